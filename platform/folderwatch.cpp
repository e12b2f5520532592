// The folder watch: one non-blocking inotify descriptor, a record per folder asked for or above
// one (its watch, the moment it was last set up, each name's last event), drained on request.
// An epoll set holding the descriptor says whether anything is queued at a lower cost than a
// read that finds nothing: the set learns of an event inside the call that queued it, so its
// answer is as fresh as the read's.
#include "platform/folderwatch.h"

#include <cerrno>
#include <cstdint>
#include <pthread.h>
#include <string_view>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <unordered_map>

namespace {
// What can change what a name of the folder names or holds. IN_CLOSE_WRITE is left out: it
// follows every read-write descriptor's close, ours included, and says nothing a write did not.
// A folder only above the ones asked for is watched for its entries alone: watching the
// writes and attributes of a folder's files costs every access to them, by any process, a
// look at the folder's watches.
constexpr uint32_t kAboveMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
constexpr uint32_t kWatchMask = kAboveMask | IN_MODIFY | IN_ATTRIB;
constexpr uint32_t kSelfEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;
constexpr size_t kMaxNames = 4096;  // names remembered per folder; past it the folder starts again

struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class T>
using ByName = std::unordered_map<std::string, T, Hash, std::equal_to<>>;

struct Folder {
    int wd = -1;             // -1 when not watched
    bool served = false;     // asked for (kWatchMask), not only above one that was (kAboveMask)
    bool trusted = false;    // watched on a trusted file system, a real folder, and so is every one above it
    bool stale = false;      // moved, deleted or reached another way: set up again when next asked for
    uint64_t since = 0;      // set up at this moment: nothing learnt before it counts
    ByName<uint64_t> names;  // the moment of each name's last event
    uint64_t latest = 0;     // the latest of those: what was learnt after it needs no look at a name
};

struct Watch {
    int fd = -2;     // -2 until first asked for, -1 when inotify is not to be had
    int ready = -1;  // the epoll set holding fd; -1 where none is to be had (every drain reads)
    uint64_t moment = 1;
    uint64_t lost = 0;       // the moment of the last overflow of the queue
    ByName<Folder> folders;  // by path; records stay (their addresses are kept in `last`)
    std::unordered_map<int, std::string> byWd;
    std::string lastPath;  // the folder asked for last, to spare the lookup
    Folder* last = nullptr;
    bool (*trustedType)(long) = nullptr;
};
Watch& W() {
    static auto* w = new Watch;  // outlives every exit path
    return *w;
}

// File systems where every change made through them raises its event at the watched folder.
bool BuiltInTrusted(long type) {
    switch (uint32_t(type)) {
        case 0xEF53:      // ext2, ext3, ext4
        case 0x58465342:  // xfs
        case 0x9123683E:  // btrfs
        case 0x01021994:  // tmpfs
        case 0xF2F52010:  // f2fs
            return true;
        default: return false;
    }
}

std::string_view FolderPart(std::string_view path) {
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    return slash == 0 ? std::string_view("/") : path.substr(0, slash);
}
std::string_view LeafPart(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
// Only plain absolute paths are watched: no ".", "..", doubled or trailing slash.
bool PlainPath(std::string_view p) {
    if (p.empty() || p[0] != '/') return false;
    if (p == "/") return true;
    if (p.back() == '/' || p.find("//") != std::string_view::npos) return false;
    for (size_t at = 0; at != std::string_view::npos; at = p.find('/', at + 1)) {
        std::string_view part = p.substr(at + 1, p.find('/', at + 1) - at - 1);
        if (part == "." || part == "..") return false;
    }
    return true;
}

Folder* Lookup(std::string_view folder) {
    Watch& w = W();
    if (w.last && w.lastPath == folder) return w.last;
    auto it = w.folders.find(folder);
    if (it == w.folders.end()) return nullptr;
    w.lastPath.assign(folder);
    w.last = &it->second;
    return w.last;
}

// Marks a folder and every folder below it stale: what their paths name may have changed.
// O(folders), and only on events about folders, which are rare.
void StaleFrom(std::string_view top) {
    for (auto& [path, f] : W().folders) {
        std::string_view p = path;
        if (p == top ||
            (p.size() > top.size() && p.compare(0, top.size(), top) == 0 && (top == "/" || p[top.size()] == '/')))
            f.stale = true;
    }
}

// Watches folder and, first, every folder above it, so that a change to the path after its
// part was looked at is an event. The path must be a real folder at every step: the one above
// has no link, and lstat shows this one is a folder, not a link to one.
Folder& SetUp(const std::string& folder, bool served) {
    Watch& w = W();
    Folder& f = w.folders[folder];
    served = served || f.served;
    if (f.since != 0 && !f.stale && f.served == served) return f;
    f.served = served;
    f.trusted = f.stale = false;
    f.names.clear();
    f.since = ++w.moment;
    bool ok = w.fd >= 0 && PlainPath(folder);
    if (ok && folder != "/") ok = SetUp(std::string(FolderPart(folder)), false).trusted;
    struct statfs fs;
    ok = ok && ::statfs(folder.c_str(), &fs) == 0 && (w.trustedType ? w.trustedType : BuiltInTrusted)(long(fs.f_type));
    if (ok) {
        int wd = ::inotify_add_watch(w.fd, folder.c_str(), served ? kWatchMask : kAboveMask);
        if (f.wd >= 0 && f.wd != wd) {
            ::inotify_rm_watch(w.fd, f.wd);
            w.byWd.erase(f.wd);
        }
        f.wd = wd;
        if (wd >= 0) w.byWd[wd] = folder;
        struct stat st;
        ok = wd >= 0 && ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    f.trusted = ok;
    return f;
}

void Take(const struct inotify_event* e) {
    Watch& w = W();
    if (e->mask & IN_Q_OVERFLOW) {  // events were lost: nothing learnt before counts
        w.lost = ++w.moment;
        for (auto& entry : w.folders) entry.second.stale = true;
        return;
    }
    auto at = w.byWd.find(e->wd);
    if (at == w.byWd.end()) return;
    const std::string path = at->second;
    Folder& f = w.folders[path];
    const bool self = (e->mask & kSelfEvents) || e->len == 0 || e->name[0] == 0;
    if (self) {
        if (e->mask & IN_IGNORED) {
            f.wd = -1;
            w.byWd.erase(at);
        }
        StaleFrom(path);
        ++w.moment;
        return;
    }
    std::string_view name(e->name);
    if (e->mask & IN_ISDIR) StaleFrom(path == "/" ? "/" + std::string(name) : path + "/" + std::string(name));
    if (f.names.size() >= kMaxNames) {
        f.names.clear();
        f.since = ++w.moment;
        return;
    }
    auto it = f.names.find(name);
    if (it == f.names.end()) it = f.names.emplace(std::string(name), 0).first;
    it->second = f.latest = ++w.moment;
}

// One read takes every event queued when it ran, unless the buffer filled: a read that came
// back with room for the largest event left found the queue empty.
void Drain() {
    Watch& w = W();
    if (w.ready >= 0) {
        struct epoll_event e;
        int n;
        do n = ::epoll_wait(w.ready, &e, 1, 0);
        while (n < 0 && errno == EINTR);
        if (n == 0) return;  // nothing queued
    }
    alignas(struct inotify_event) char buf[16384];
    constexpr size_t kLargest = sizeof(struct inotify_event) + 256;
    for (;;) {
        ssize_t n = ::read(w.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // EAGAIN: empty
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const struct inotify_event*>(buf + at);
            Take(e);
            at += ssize_t(sizeof(struct inotify_event) + e->len);
        }
        if (size_t(n) + kLargest <= sizeof buf) return;
    }
}

// A child made by fork shares the descriptor's queue with its parent: a read in either would
// take events the other then never sees. The child starts again with a descriptor of its own.
void ForgetInChild() { KWWatchReset(); }

bool Open() {
    Watch& w = W();
    if (w.fd == -2) {
        w.fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        static const bool registered = ::pthread_atfork(nullptr, nullptr, ForgetInChild) == 0;
        if (!registered && w.fd >= 0) {
            ::close(w.fd);
            w.fd = -1;
        }
        if (w.fd >= 0) {
            w.ready = ::epoll_create1(EPOLL_CLOEXEC);
            struct epoll_event e {};
            e.events = EPOLLIN;
            if (w.ready >= 0 && ::epoll_ctl(w.ready, EPOLL_CTL_ADD, w.fd, &e) != 0) {
                ::close(w.ready);
                w.ready = -1;
            }
        }
    }
    if (w.fd < 0) w.fd = -1;
    return w.fd >= 0;
}
}  // namespace

uint64_t KWWatchNow(const std::string& path) { return KWWatchNowIn(FolderPart(path)); }

uint64_t KWWatchNowIn(std::string_view folder) {
    if (!Open()) return 0;
    Folder* f = Lookup(folder);
    if (!f || f->stale || !f->served) f = &SetUp(std::string(folder), true);
    if (!f->trusted) return 0;  // asks the system as before, at no cost for the watch
    Drain();
    return f->served && f->trusted && !f->stale ? W().moment : 0;
}

uint64_t KWWatchLast(const std::string& path) {
    Folder* f = W().fd >= 0 ? Lookup(FolderPart(path)) : nullptr;
    return f && f->served && f->trusted && !f->stale ? W().moment : 0;
}

bool KWWatchUnchangedSince(const std::string& path, uint64_t since) {
    return KWWatchUnchangedSinceIn(FolderPart(path), LeafPart(path), since);
}

bool KWWatchUnchangedSinceIn(std::string_view folder, std::string_view leaf, uint64_t since) {
    Watch& w = W();
    if (since == 0 || w.fd < 0 || since < w.lost) return false;
    Folder* f = Lookup(folder);
    if (!f || !f->served || !f->trusted || f->stale || since < f->since) return false;
    if (f->latest <= since) return true;
    auto it = f->names.find(leaf);
    return it == f->names.end() || it->second <= since;
}

uint64_t KWWatchEvents() { return W().moment; }

void KWSetWatchFileSystemTest(bool (*trusted)(long type)) { W().trustedType = trusted; }

void KWWatchReset() {
    Watch& w = W();
    if (w.ready >= 0) ::close(w.ready);
    if (w.fd >= 0) ::close(w.fd);
    w.ready = -1;
    w.fd = -2;
    w.folders.clear();
    w.byWd.clear();
    w.last = nullptr;
    w.lastPath.clear();
    ++w.moment;  // moments handed out before mean nothing to the folders set up after
}
