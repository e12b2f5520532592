// Open-file limit through getrlimit/setrlimit; file holds through flock, which another
// process (or another open of the same file) sees, and which ends with the process.
#include "platform/process.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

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
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? OSErr(fnfErr) : OSErr(ioErr);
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
