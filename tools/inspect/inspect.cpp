// orravel-inspect: prints a file's Finder info and resource map, or dumps one resource.
// Usage: orravel-inspect FILE [--hex 'TYPE' ID | --text 'TYPE' ID | --bars FIRST LAST]
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tools/inspect/datafile_view.h"
#include "platform/appledouble.h"
#include "platform/macroman.h"
#include "platform/resources.h"

// Inspects a file through its AppleDouble sidecar, or through its own bytes when it has none. With
// a file name alone, main prints the Finder info, the data part's view, the dates and the resource
// map; with a mode, a type and an id, it finds one resource in the parsed fork and prints it. The
// --bars mode goes to InspectDataFile before a sidecar is looked for. Types, names and texts are
// converted from Mac Roman to UTF-8 on the way out. A failure in main's own steps ends in Fail
// with status 1, and a wrong argument count gives status 2.
void PrintDataPartView(const std::string& path, const std::vector<uint8_t>& finderInfo);  // listviews.cpp

namespace {
// Takes the high byte first and converts each byte alone. A byte outside ASCII becomes several
// UTF-8 bytes, so the result can be longer than four.
std::string FourCC(uint32_t t) {
    std::string s;
    for (int i = 3; i >= 0; --i) {
        uint8_t c = uint8_t(t >> (8 * i));
        s += MacRomanToUtf8(&c, 1);
    }
    return s;
}

// Because it does not return, callers need no else branch after it, and main can end with a call
// to it.
[[noreturn]] void Fail(const std::string& file, const std::string& why) {
    std::fprintf(stderr, "orravel-inspect: %s: %s\n", file.c_str(), why.c_str());
    std::exit(1);
}

// Joins the names of the set bits in table order, as in "system heap, locked". Bits outside the
// table are not shown, and an empty result tells the caller to leave out the parentheses.
std::string Attrs(uint8_t a) {
    std::string s;
    const struct {
        uint8_t bit;
        const char* name;
    } names[] = {{resSysHeap, "system heap"},
                 {resPurgeable, "purgeable"},
                 {resLocked, "locked"},
                 {resProtected, "protected"},
                 {resPreload, "preload"}};
    for (auto& n : names)
        if (a & n.bit) s += std::string(s.empty() ? "" : ", ") + n.name;
    return s;
}

// What the program keeps in resources of a type, for the listing's readers.
const char* TypeMeaning(uint32_t type) {
    static const struct {
        const char* type;
        const char* meaning;
    } known[] = {
        {"GNRL", "settings blocks"}, {"alis", "aliases of files"}, {"wind", "window bounds and column layouts"},
        {"otim", "market hours"},    {"STR ", "strings"},          {"STR#", "string lists"},
        {"Prnt", "page format"},     {"styl", "text styles"},      {"TEXT", "texts"},
        {"text", "journal text"},    {"trdu", "trades"},           {"PICT", "pictures"},
        {"MENU", "menus"},           {"DLOG", "dialogs"},          {"DITL", "dialog items"},
        {"ALRT", "alerts"},          {"CNTL", "controls"},         {"ICON", "icons"},
        {"snd ", "sounds"},          {"PAT#", "pattern lists"},    {"vers", "version"}};
    // The keys are plain ASCII, so they compare equal to FourCC's converted text. Trailing blanks
    // count: 'STR ' matches only with its blank. An unknown type gives an empty string, not null,
    // since the caller looks at meaning[0].
    for (const auto& k : known)
        if (FourCC(type) == k.type) return k.meaning;
    return "";
}

// A comma goes in where the digits still to come are a multiple of three, except at the front: for
// 312000 that holds at i = 0, which is skipped, and at i = 3, giving "312,000".
std::string Grouped(size_t n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// The resource map as a reader wants it: by type, each type with what it holds and its count,
// then its resources by id with their sizes, names and attributes.
void PrintResourceMap(const KWResFork& fork) {
    // Pointers into the fork are sorted, so the resource data is not copied and the fork keeps its
    // own order.
    std::vector<const KWResItem*> items;
    size_t bytes = 0;
    for (const KWResItem& it : fork.items) {
        items.push_back(&it);
        bytes += it.data.size();
    }
    // Equal types must end up side by side, because both the type count and the grouping below
    // look for runs. Being stable, the sort keeps resources with the same type and id in fork
    // order.
    std::stable_sort(items.begin(), items.end(), [](const KWResItem* a, const KWResItem* b) {
        return a->type != b->type ? FourCC(a->type) < FourCC(b->type) : a->id < b->id;
    });
    size_t types = 0;
    // Counts the places where a run of one type starts.
    for (size_t i = 0; i < items.size(); ++i) types += i == 0 || items[i]->type != items[i - 1]->type;
    std::printf("resource part: %zu resource%s of %zu type%s, %s bytes of data\n", items.size(),
                items.size() == 1 ? "" : "s", types, types == 1 ? "" : "s", Grouped(bytes).c_str());
    // The loop has no step of its own: the inner loop moves i to end, the start of the next type's
    // run.
    for (size_t i = 0; i < items.size();) {
        size_t end = i;
        while (end < items.size() && items[end]->type == items[i]->type) ++end;
        const char* meaning = TypeMeaning(items[i]->type);
        std::printf("\n'%s'%s%s: %zu\n", FourCC(items[i]->type).c_str(), meaning[0] ? "  " : "", meaning, end - i);
        std::printf("  %6s  %10s  %s\n", "id", "size", "name, attributes");
        for (; i < end; ++i) {
            const KWResItem& it = *items[i];
            // hasName keeps a resource with an empty name, shown as "", apart from one with no
            // name.
            std::string name = it.hasName ? "\"" + MacRomanToUtf8(it.name.data(), it.name.size()) + "\"" : "";
            const std::string attrs = Attrs(it.attrs);
            if (!attrs.empty()) name += (name.empty() ? "" : "  ") + ("(" + attrs + ")");
            std::printf("  %6d  %10s%s%s\n", it.id, (Grouped(it.data.size()) + " B").c_str(), name.empty() ? "" : "  ",
                        name.c_str());
        }
    }
}

// Prints 16 bytes a row after their offset. Places past the end are filled with three blanks, the
// width of one byte, so that the text column of a short last row stays in line. Bytes outside 32
// to 126 show as dots.
void Hex(const std::vector<uint8_t>& d) {
    for (size_t i = 0; i < d.size(); i += 16) {
        std::printf("%08zx ", i);
        for (size_t j = i; j < i + 16; ++j) j < d.size() ? std::printf(" %02x", d[j]) : std::printf("   ");
        std::printf("  ");
        for (size_t j = i; j < i + 16 && j < d.size(); ++j) std::putchar(d[j] >= 32 && d[j] < 127 ? d[j] : '.');
        std::printf("\n");
    }
}

// Needs ten bytes: four each for type and creator, then two for the flags, high byte first.
// Shorter info prints nothing.
void PrintFinderInfo(const std::vector<uint8_t>& f) {
    if (f.size() < 10) return;
    uint32_t type = uint32_t(f[0]) << 24 | uint32_t(f[1]) << 16 | uint32_t(f[2]) << 8 | f[3];
    uint32_t creator = uint32_t(f[4]) << 24 | uint32_t(f[5]) << 16 | uint32_t(f[6]) << 8 | f[7];
    std::printf("type '%s' creator '%s' flags 0x%04x\n", FourCC(type).c_str(), FourCC(creator).c_str(),
                unsigned(f[8] << 8 | f[9]));
}

// Expects four signed 32-bit big-endian second counts in the order of the names below.
void PrintDates(const std::vector<uint8_t>& d) {
    if (d.size() < 16) return;
    const char* names[] = {"created", "modified", "backed up", "accessed"};
    for (int i = 0; i < 4; ++i) {
        int32_t v = int32_t(uint32_t(d[4 * i]) << 24 | uint32_t(d[4 * i + 1]) << 16 | uint32_t(d[4 * i + 2]) << 8 |
                            d[4 * i + 3]);
        // The lowest value marks a date that was not set, so it must not be converted into a
        // real-looking one.
        if (v == INT32_MIN) {
            std::printf("%s: never\n", names[i]);
            continue;
        }
        // Widened before the shift to Unix time, since the sum can pass the 32-bit range.
        time_t t = time_t(int64_t(v) + kADEpochFromUnix);
        char buf[32];
        std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", std::gmtime(&t));
        std::printf("%s: %s UTC\n", names[i], buf);
    }
}
}  // namespace

const char kUsage[] =
    "usage: orravel-inspect FILE [--hex 'TYPE' ID | --text 'TYPE' ID | --bars FIRST LAST]\n"
    "  FILE alone       Finder info, the data part's view (list files, the intraday store),\n"
    "                   file dates and the resource map\n"
    "  --hex TYPE ID    one resource as hex\n"
    "  --text TYPE ID   one resource as text ('STR ', 'STR#' or raw)\n"
    "  --bars FIRST LAST  a security data file's header and bar records FIRST..LAST\n";

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Handled first because the bars need only the data part, so this works for a file without its
    // sidecar. Text that is no number reads as 0, which InspectDataFile clamps or treats as an
    // empty range.
    if (argc == 5 && std::string(argv[2]) == "--bars")
        return InspectDataFile(argv[1], std::strtol(argv[3], nullptr, 10), std::strtol(argv[4], nullptr, 10));
    // Only the argument count is checked here; the mode and type are checked after the resource
    // part has been parsed.
    if (argc != 2 && argc != 5) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string file = argv[1];
    std::vector<uint8_t> bytes, fork;
    if (KWReadWholeFile(file, &bytes) != noErr) Fail(file, "cannot be read");
    AppleDouble ad;
    // These four bytes are the AppleDouble signature, so a sidecar can also be named directly.
    bool isSidecar = bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 5 && bytes[2] == 0x16 && bytes[3] == 7;
    std::vector<uint8_t> side;
    // After the swap, bytes holds the sidecar in place of the data part. PrintDataPartView
    // therefore gets the path and reads the file again.
    if (!isSidecar && KWReadWholeFile(ADSidecarPath(file), &side) == noErr) {
        bytes.swap(side);
        isSidecar = true;
    }
    if (isSidecar) {
        if (OSErr err = ADParse(bytes.data(), bytes.size(), &ad))
            Fail(file, "damaged sidecar (error " + std::to_string(err) + ")");
        if (argc == 2) {
            if (const ADEntry* e = ADFind(ad, kADFinderInfo)) PrintFinderInfo(e->bytes);
            if (const ADEntry* e = ADFind(ad, kADFinderInfo); e && file.find("/._") == std::string::npos)
                PrintDataPartView(file, e->bytes);
            if (const ADEntry* e = ADFind(ad, kADFileDates)) PrintDates(e->bytes);
        }
        if (const ADEntry* e = ADFind(ad, kADResourceFork)) fork = e->bytes;
    } else {
        fork.swap(bytes);
    }
    const bool plainFile = !isSidecar;  // no sidecar: the file itself can only be a plain fork
    // For a plain listing an absent resource part is a normal result with status 0, and whatever
    // the sidecar offered has been printed by now. A request for one resource cannot be met, so it
    // fails.
    if (fork.empty()) {
        if (argc == 2) {
            std::printf("no resource part\n");
            return 0;
        }
        Fail(file, "no resource part");
    }
    KWResFork parsed;
    if (OSErr err = KWParseResFork(fork.data(), fork.size(), &parsed)) {
        // A data or list file whose sidecar is gone is no damaged fork: say what is missing.
        if (plainFile)
            Fail(file, "has no sidecar (" + ADSidecarPath(file) +
                           ") and is no resource file itself: it has no Finder info or resources to show. A "
                           "data or list file keeps them in its sidecar; copy the file together with its "
                           "sidecar, or restore both from a backup (a data file's bars can still be listed "
                           "with --bars FIRST LAST).");
        Fail(file, "damaged resource part (error " + std::to_string(err) + ")");
    }
    if (argc == 2) {
        PrintResourceMap(parsed);
        return 0;
    }
    // The length is counted in bytes, and a type such as 'STR ' must be quoted in the shell to
    // keep its blank.
    std::string mode = argv[2], t = argv[3];
    if ((mode != "--hex" && mode != "--text") || t.size() != 4)
        Fail(file, "expected --hex or --text, a four-character type and an id");
    // Each char goes through uint8_t first; where char is signed, a byte above 127 would otherwise
    // set the higher bits of the type.
    uint32_t type =
        uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 | uint8_t(t[3]);
    long id = std::strtol(argv[4], nullptr, 10);
    // The first match in fork order is printed and ends the run.
    for (const KWResItem& it : parsed.items) {
        if (it.type != type || it.id != id) continue;
        if (mode == "--hex") {
            Hex(it.data);
            return 0;
        }
        // Text: 'STR ' is one length-prefixed string, 'STR#' a counted list, others raw text.
        const std::vector<uint8_t>& d = it.data;
        // The length byte is held to what follows it: a length of 10 in a 6-byte resource prints 5
        // characters. An empty 'STR ' falls through to the raw branch and prints a blank line.
        if (type == FOUR_CC("STR ") && !d.empty()) {
            std::printf("%s\n", MacRomanToUtf8(d.data() + 1, std::min<size_t>(d[0], d.size() - 1)).c_str());
        } else if (type == FOUR_CC("STR#") && d.size() >= 2) {
            // Each string takes its length byte plus its characters, so 0 2 1 'A' 2 'B' 'C' is
            // read at offsets 2 and 4. The test on at stops a count larger than the data, and it
            // keeps the subtraction below from wrapping.
            size_t n = size_t(d[0] << 8 | d[1]), at = 2;
            for (size_t i = 1; i <= n && at < d.size(); ++i) {
                size_t len = std::min<size_t>(d[at], d.size() - at - 1);
                std::printf("%zu\t%s\n", i, MacRomanToUtf8(d.data() + at + 1, len).c_str());
                at += 1 + len;
            }
        } else {
            // Classic Mac text ends lines with a carriage return. Replacing it after the
            // conversion is fine, because that byte does not occur inside a multi-byte UTF-8
            // character.
            std::string text = MacRomanToUtf8(d.data(), d.size());
            for (char& c : text)
                if (c == '\r') c = '\n';
            std::printf("%s\n", text.c_str());
        }
        return 0;
    }
    // Reached only when no item had both the type and the id.
    Fail(file, "no resource '" + t + "' " + argv[4]);
}
