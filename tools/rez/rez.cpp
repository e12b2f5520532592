// orravel-rez: compiles the text sources of resources/ into one resource fork file.
// Usage: orravel-rez -o OUT SOURCE...   (format described in resources/README.md)
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/appledouble.h"
#include "platform/macroman.h"
#include "platform/resources.h"

namespace {
// Turns each source line into words and the words into bytes of the resource that is open,
// gathering the resources of all sources in one fork. The fork is serialised and written only
// after the last source has compiled, so a mistake in a source stops the program before the output
// is touched. The sources share that fork: their order decides what a like field can copy, and a
// type and id may be used together only once across them all. Path and line go along to the
// helpers for error messages and for finding files beside the source.
struct Source {
    std::string path;
    int line = 0;
};

[[noreturn]] void Fail(const Source& src, const std::string& why) {
    std::fprintf(stderr, "%s:%d: %s\n", src.path.c_str(), src.line, why.c_str());
    std::exit(1);
}

// Splits a line into words; "quoted strings" keep their quotes, '#' starts a comment.
std::vector<std::string> Words(const Source& src, const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Only a # outside quotes gets here, since a quoted word is consumed whole below: "a # b"
        // stays one word.
        if (c == '#') break;
        size_t start = i;
        if (c == '"' || c == '\'') {
            // A backslash takes the next character with it, so \" does not close the word. A
            // backslash at the very end carries i past the line's length, which is why the check
            // below is >= and not ==.
            for (++i; i < line.size() && line[i] != c; ++i)
                if (line[i] == '\\') ++i;
            if (i >= line.size()) Fail(src, "unterminated quote");
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '#') ++i;
        }
        out.push_back(line.substr(start, i - start));
    }
    return out;
}

// A quoted UTF-8 text with \" \\ \n \r \t \xHH escapes, as Mac Roman bytes.
std::vector<uint8_t> Text(const Source& src, const std::string& word) {
    if (word.size() < 2 || word[0] != '"' || word.back() != '"') Fail(src, "expected a quoted string: " + word);
    std::string utf8;
    std::vector<uint8_t> out;
    // Converts the UTF-8 gathered so far and empties it. Bytes are gathered first because one
    // character may span several, which cannot be converted singly.
    auto flush = [&] {
        bool lossless = true;
        std::string mac = Utf8ToMacRoman(utf8, &lossless);
        if (!lossless) Fail(src, "character without a Mac Roman form in " + word);
        out.insert(out.end(), mac.begin(), mac.end());
        utf8.clear();
    };
    for (size_t i = 1; i + 1 < word.size(); ++i) {
        if (word[i] != '\\') {
            utf8 += word[i];
            continue;
        }
        char e = word[++i];
        if (e == 'x') {
            // Text before the escape must go out first to keep the order; the byte itself skips
            // the conversion, so \x41 adds 0x41 as it stands.
            flush();
            out.push_back(uint8_t(std::strtoul(word.substr(i + 1, 2).c_str(), nullptr, 16)));
            i += 2;
        } else {
            utf8 += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
        }
    }
    flush();
    return out;
}

// Base 0 lets a source write decimal, 0x hex or octal with a leading 0, so 010 is 8. Both bounds
// are allowed values. errno is cleared first because strtol sets it on overflow but does not reset
// it on success.
long Number(const Source& src, const std::string& w, long lo, long hi) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(w.c_str(), &end, 0);
    if (w.empty() || *end || errno || v < lo || v > hi) Fail(src, "bad number " + w);
    return v;
}

// Packs the first character into the highest byte: 'PICT' becomes 0x50494354. The length check
// counts bytes, so a character that takes two bytes in UTF-8 fills two of the four places.
ResType Type(const Source& src, const std::string& w) {
    if (w.size() != 6 || w[0] != '\'' || w[5] != '\'') Fail(src, "a type is four characters in single quotes: " + w);
    return uint32_t(uint8_t(w[1])) << 24 | uint32_t(uint8_t(w[2])) << 16 | uint32_t(uint8_t(w[3])) << 8 | uint8_t(w[4]);
}

// Appends the low bytes of v, highest first. A negative number arrives as its two's complement, so
// -2 in two bytes gives FF FE.
void Put(std::vector<uint8_t>& d, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) d.push_back(uint8_t(v >> (8 * i)));
}

// Lets file and strings name their input relative to the source, not to the working directory:
// a/b.r gives a, and a bare b.r gives the current folder.
std::string FolderOf(const std::string& path) {
    size_t s = path.rfind('/');
    return s == std::string::npos ? "." : path.substr(0, s);
}

// One field line of a resource body.
void Field(const Source& src, const std::vector<std::string>& w, const KWResFork& fork, KWResItem* item, int* strings) {
    const std::string& k = w[0];
    auto need = [&](size_t n) {
        if (w.size() != n + 1) Fail(src, k + " takes " + std::to_string(n) + " value(s)");
    };
    std::vector<uint8_t>& d = item->data;
    if (k == "i8" || k == "u8") {
        need(1);
        Put(d, uint64_t(Number(src, w[1], k == "i8" ? -128 : 0, k == "i8" ? 127 : 255)), 1);
    } else if (k == "i16" || k == "u16") {  // a row of words: settings blocks are long runs of them
        if (w.size() < 2) Fail(src, k + " takes at least one value");
        for (size_t i = 1; i < w.size(); ++i)
            Put(d, uint64_t(Number(src, w[i], k == "i16" ? -32768 : 0, k == "i16" ? 32767 : 65535)), 2);
    } else if (k == "i32" || k == "u32") {
        need(1);
        Put(d, uint64_t(Number(src, w[1], k == "i32" ? INT32_MIN : 0, k == "i32" ? INT32_MAX : UINT32_MAX)), 4);
    } else if (k == "f32") {
        need(1);
        float f = std::strtof(w[1].c_str(), nullptr);
        uint32_t bits;
        // Copies the bit pattern, so 1.0 is stored as 3F 80 00 00.
        std::memcpy(&bits, &f, 4);
        Put(d, bits, 4);
    } else if (k == "type") {
        need(1);
        Put(d, Type(src, w[1]), 4);
    } else if (k == "rect" || k == "point") {
        need(k == "rect" ? 4 : 2);
        for (size_t i = 1; i < w.size(); ++i) Put(d, uint64_t(Number(src, w[i], -32768, 32767)), 2);
    } else if (k == "pstring" || k == "string") {
        need(1);
        std::vector<uint8_t> t = Text(src, w[1]);
        if (t.size() > 255) Fail(src, "a length-prefixed string holds at most 255 characters");
        d.push_back(uint8_t(t.size()));
        d.insert(d.end(), t.begin(), t.end());
        // Here only string adds to the item count of a 'STR#'; pstring writes the same bytes
        // without being counted.
        if (k == "string") ++*strings;
    } else if (k == "text") {
        need(1);
        std::vector<uint8_t> t = Text(src, w[1]);
        d.insert(d.end(), t.begin(), t.end());
    } else if (k == "hex") {
        for (size_t i = 1; i < w.size(); ++i) {
            if (w[i].size() % 2) Fail(src, "hex bytes come in pairs: " + w[i]);
            for (size_t j = 0; j < w[i].size(); j += 2)
                d.push_back(uint8_t(Number(src, "0x" + w[i].substr(j, 2), 0, 255)));
        }
    } else if (k == "like") {  // the bytes of a resource given earlier, so that equal blocks are written once
        need(2);
        const ResType type = Type(src, w[1]);
        const int16_t id = int16_t(Number(src, w[2], -32768, 32767));
        const KWResItem* from = nullptr;
        // The open resource already stands in the fork with its type and id, so it is skipped lest
        // it match itself. Resources from sources compiled before this one are found too.
        for (const KWResItem& it : fork.items)
            if (&it != item && it.type == type && it.id == id) from = &it;
        if (!from) Fail(src, "like names no earlier resource: " + w[1] + " " + w[2]);
        d.insert(d.end(), from->data.begin(), from->data.end());
    } else if (k == "fill") {
        need(1);
        d.resize(d.size() + size_t(Number(src, w[1], 0, 1 << 24)), 0);
    } else if (k == "align") {
        need(1);
        // Pads from the start of this resource's own data, not of the fork: 5 bytes aligned to 4
        // get three zeros, and 8 get none.
        long a = Number(src, w[1], 1, 16);
        while (d.size() % size_t(a)) d.push_back(0);
    } else if (k == "file") {
        need(1);
        std::vector<uint8_t> name = Text(src, w[1]);
        std::string path = FolderOf(src.path) + "/" + std::string(name.begin(), name.end());
        std::vector<uint8_t> bytes;
        if (KWReadWholeFile(path, &bytes) != noErr) Fail(src, "cannot read " + path);
        d.insert(d.end(), bytes.begin(), bytes.end());
    } else if (k == "strings") {  // one 'STR#' item per line of a UTF-8 text file beside the source
        need(1);
        std::vector<uint8_t> name = Text(src, w[1]);
        std::string path = FolderOf(src.path) + "/" + std::string(name.begin(), name.end());
        std::ifstream lines(path);
        if (!lines) Fail(src, "cannot read " + path);
        std::string l;
        while (std::getline(lines, l)) {
            // The added quotes let Text accept the line and handle its escapes. An empty line
            // still counts as an item, of length 0.
            std::vector<uint8_t> t = Text(src, "\"" + l + "\"");
            if (t.size() > 255) Fail(src, "a length-prefixed string holds at most 255 characters");
            d.push_back(uint8_t(t.size()));
            d.insert(d.end(), t.begin(), t.end());
            ++*strings;
        }
    } else if (k == "image") {
        Fail(src, "'PICT' from an image file is not yet supported; use file with ready bytes");
    } else Fail(src, "unknown field " + k);
}

void Compile(const std::string& path, KWResFork* fork) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "orravel-rez: cannot open %s\n", path.c_str());
        std::exit(1);
    }
    Source src{path, 0};
    std::string line;
    // Points into fork->items and so must not outlive the adding of another item. A new resource
    // is refused while one is open, and end clears the pointer.
    KWResItem* cur = nullptr;
    int strings = 0;
    size_t countAt = 0;
    while (std::getline(in, line)) {
        ++src.line;
        std::vector<std::string> w = Words(src, line);
        if (w.empty()) continue;
        if (w[0] == "resource") {
            if (cur) Fail(src, "resource inside a resource (missing end)");
            if (w.size() < 3) Fail(src, "resource 'TYPE' id [\"name\"] [attributes]");
            fork->items.emplace_back();
            cur = &fork->items.back();
            cur->type = Type(src, w[1]);
            cur->id = int16_t(Number(src, w[2], -32768, 32767));
            // Looks through the whole fork, so a clash with an earlier source is caught too. The
            // same id under another type is allowed.
            for (const KWResItem& it : fork->items)
                if (&it != cur && it.type == cur->type && it.id == cur->id)
                    Fail(src, "duplicate resource " + w[1] + " " + w[2]);
            for (size_t i = 3; i < w.size(); ++i) {
                if (w[i][0] == '"') {
                    cur->name = Text(src, w[i]);
                    cur->hasName = true;
                } else if (w[i] == "purgeable") cur->attrs |= resPurgeable;
                else if (w[i] == "protected") cur->attrs |= resProtected;
                else if (w[i] == "preload") cur->attrs |= resPreload;
                else if (w[i] == "locked") cur->attrs |= resLocked;
                else if (w[i] == "sysheap") cur->attrs |= resSysHeap;
                else Fail(src, "unknown attribute " + w[i]);
            }
            strings = 0;
            countAt = 0;
            if (cur->type == FOUR_CC("STR#")) Put(cur->data, 0, 2);  // item count, filled in at end
        } else if (w[0] == "end") {
            if (!cur) Fail(src, "end without resource");
            // The count is known only now; it goes over the two placeholder bytes, high byte
            // first, so 258 items give 01 02.
            if (cur->type == FOUR_CC("STR#")) {
                cur->data[countAt] = uint8_t(strings >> 8);
                cur->data[countAt + 1] = uint8_t(strings);
            }
            cur = nullptr;
        } else {
            if (!cur) Fail(src, "field outside a resource");
            Field(src, w, *fork, cur, &strings);
        }
    }
    if (cur) Fail(src, "missing end at end of file");
}
}  // namespace

int main(int argc, char** argv) {
    std::string out;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) out = argv[++i];
        else sources.push_back(argv[i]);
    }
    if (out.empty() || sources.empty()) {
        std::fprintf(stderr, "usage: orravel-rez -o OUT SOURCE...\n");
        return 2;
    }
    KWResFork fork;
    for (const std::string& s : sources) Compile(s, &fork);
    std::vector<uint8_t> bytes;
    // Serialising in memory first means a fork over the limits leaves the output file as it was.
    if (KWSerialiseResFork(fork, &bytes) != noErr) {
        std::fprintf(stderr, "orravel-rez: the resources exceed the fork's limits\n");
        return 1;
    }
    if (KWWriteFileSafely(out, bytes.data(), bytes.size()) != noErr) {
        std::fprintf(stderr, "orravel-rez: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
