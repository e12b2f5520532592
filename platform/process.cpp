// Open-file limit through getrlimit/setrlimit; file holds through flock, which another process
// (or another open of the same file) sees; companions through QProcess and /proc.
#include "platform/process.h"

#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/appledouble.h"
#include "platform/files.h"

int32_t KWRaiseOpenFileLimit() {
    struct rlimit lim {};
    if (::getrlimit(RLIMIT_NOFILE, &lim) != 0) return errno;
    // Linux refuses RLIM_INFINITY for this limit; the hard limit is the most we may ask.
    if (lim.rlim_cur == lim.rlim_max) return 0;
    lim.rlim_cur = lim.rlim_max;
    return ::setrlimit(RLIMIT_NOFILE, &lim) == 0 ? 0 : errno;
}

OSErr KWHoldFile(const FSSpec* spec, int32_t* token) {
    *token = -1;
    std::string path;
    if (OSErr err = KWPathFromFSSpec(spec, &path)) return err;
    OSErr err = noErr;
    int fd = KWOpenRegularFile(path, O_RDONLY, &err);  // a pipe must not hold the start
    if (fd < 0) return err;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        ::close(fd);
        return e == EWOULDBLOCK ? OSErr(fBsyErr) : OSErr(ioErr);
    }
    *token = fd;
    return noErr;
}

void KWReleaseFile(int32_t* token) {
    if (*token >= 0) ::close(*token);  // closing the descriptor drops the hold
    *token = -1;
}

bool KWIsExecutableFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

OSErr KWLaunchProgram(const std::string& path, const std::vector<std::string>& args, int32_t* pid) {
    if (pid) *pid = 0;
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return fnfErr;
    if (!KWIsExecutableFile(path)) return permErr;
    QStringList list;
    for (const std::string& a : args) list << QString::fromStdString(a);
    qint64 started = 0;
    if (!QProcess::startDetached(QString::fromStdString(path), list, QString(), &started)) return ioErr;
    if (pid) *pid = int32_t(started);
    return noErr;
}

std::vector<int32_t> KWRunningProcesses() {
    std::vector<int32_t> out;
    if (DIR* d = ::opendir("/proc")) {
        while (dirent* e = ::readdir(d)) {
            char* end = nullptr;
            long id = std::strtol(e->d_name, &end, 10);
            if (end && *end == 0 && id > 0) out.push_back(int32_t(id));
        }
        ::closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool KWProcessProgram(int32_t pid, std::string* path) {
    char buf[4096];
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return false;
    path->assign(buf, size_t(n));
    return true;
}
