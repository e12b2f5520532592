// Alias records: u16 version 1, then two length-prefixed (u16, big-endian) UTF-8 paths, the
// absolute one and the one relative to the from-file's folder ("" when none).
#include "platform/aliases.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/files.h"

namespace {
constexpr uint16_t kAliasVersion = 1;

// Starts past the leading slash, so the path must be absolute. Empty parts are dropped: "/a//b/"
// gives "a" and "b".
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 1;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// Compares whole folder names, climbs out of what is left of fromFolder, then descends to the
// target: from "/u/lists" to "/u/docs/a.txt" gives "../docs/a.txt".
std::string Relative(const std::string& fromFolder, const std::string& target) {
    std::vector<std::string> a = Split(fromFolder), b = Split(target);
    size_t common = 0;
    while (common < a.size() && common < b.size() && a[common] == b[common]) ++common;
    std::string rel;
    for (size_t i = common; i < a.size(); ++i) rel += "../";
    for (size_t i = common; i < b.size(); ++i) rel += b[i] + (i + 1 < b.size() ? "/" : "");
    return rel;
}

void PutString(std::vector<uint8_t>& v, const std::string& s) {
    v.push_back(uint8_t(s.size() >> 8));
    v.push_back(uint8_t(s.size()));
    v.insert(v.end(), s.begin(), s.end());
}

// Both the length and the characters are checked against the end of v before they are read. On
// false, *at and *s are unchanged.
bool GetString(const std::vector<uint8_t>& v, size_t* at, std::string* s) {
    if (*at + 2 > v.size()) return false;
    size_t n = size_t(v[*at]) << 8 | v[*at + 1];
    if (*at + 2 + n > v.size()) return false;
    s->assign(v.begin() + long(*at + 2), v.begin() + long(*at + 2 + n));
    *at += 2 + n;
    return true;
}

// stat follows symbolic links, so a link whose target is gone counts as missing.
bool Exists(const std::string& p) {
    struct stat st;
    return !p.empty() && ::stat(p.c_str(), &st) == 0;
}

// A null file and a failed lookup both give "", which the callers take as having no relative path.
std::string FolderOfFile(const FSSpec* file) {
    std::string folder;
    if (!file || KWPathFromFolderID(file->parID, &folder) != noErr) return "";
    return folder;
}
}  // namespace

OSErr NewAlias(const FSSpec* fromFile, const FSSpec* target, Handle* alias) {
    *alias = nullptr;
    std::string abs;
    if (OSErr err = KWPathFromFSSpec(target, &abs)) return err;
    std::string from = FolderOfFile(fromFile);
    std::vector<uint8_t> v = {uint8_t(kAliasVersion >> 8), uint8_t(kAliasVersion)};
    PutString(v, abs);
    // An empty string is still written, because ResolveAlias reads two strings and rejects a
    // record with only one.
    PutString(v, from.empty() ? std::string() : Relative(from, abs));
    Handle h = NewHandle(int32_t(v.size()));
    if (!h) return MemError();
    h->data = std::move(v);
    *alias = h;
    return noErr;
}

OSErr ResolveAlias(const FSSpec* fromFile, Handle alias, FSSpec* target, Boolean* wasChanged) {
    if (wasChanged) *wasChanged = false;
    if (!alias) return nilHandleErr;
    const std::vector<uint8_t>& v = alias->data;
    size_t at = 2;
    std::string abs, rel;
    if (v.size() < 2 || (v[0] << 8 | v[1]) != kAliasVersion || !GetString(v, &at, &abs) || !GetString(v, &at, &rel))
        return paramErr;
    // The absolute path wins whenever something exists there, even if the relative path leads to
    // another file; wasChanged then stays false.
    if (Exists(abs)) return KWFSSpecFromPath(abs, target);
    std::string from = FolderOfFile(fromFile);
    if (!rel.empty() && !from.empty()) {
        // The root folder already ends in a slash, so it is dropped to avoid "//name".
        std::string p = (from == "/" ? "" : from) + "/" + rel;
        if (Exists(p)) {
            // Resolves the "../" steps and any links. realpath allocates its result, which is
            // freed here; if it fails, the joined path is used as it is.
            char* real = ::realpath(p.c_str(), nullptr);
            std::string found = real ? real : p;
            ::free(real);
            if (wasChanged) *wasChanged = true;
            return KWFSSpecFromPath(found, target);
        }
    }
    return fnfErr;
}
