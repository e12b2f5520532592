// High-level events: the launch's documents, a second launch's hand-off over a user-only
// local socket, the quit signals (SIGTERM, SIGINT, SIGHUP) and the session's end, all queued as
// classic high-level events.
#include "platform/appevents.h"

#include <QApplication>
#include <QDialog>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/tcp.h"

namespace {
struct Handler {
    AEEventHandlerProcPtr proc;
    intptr_t refCon;
};
std::map<std::pair<OSType, OSType>, Handler> gHandlers;
std::map<uintptr_t, AppleEvent> gEvents;  // queued events by the id their record carries
uintptr_t gNextId = 1;
// The hand-off socket: a listening AF_UNIX socket and the connections of later launches, each
// watched by a notifier of the event loop. A connection that has ended waits, disabled, for
// the next accept or the end of listening to be freed (never inside its own notifier's signal).
struct HandOffPeer {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    QByteArray bytes;  // the peer has ended once fd is -1
};
std::string gListenPath;
int gListenFd = -1;
std::unique_ptr<QSocketNotifier> gListenNotifier;
std::vector<std::unique_ptr<HandOffPeer>> gPeers;
int gSignalPipe[2] = {-1, -1};
std::unique_ptr<QSocketNotifier> gSignalNotifier;
// The signals that end a session as a quit does: a logout or a kill (SIGTERM), Control-C in the
// terminal the program was started from (SIGINT), and that terminal closed (SIGHUP).
constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};
bool gCaught[std::size(kQuitSignals)] = {};
QMetaObject::Connection gSessionConnection;
bool gTerminating = false;

std::string Absolute(const std::string& p) {
    std::error_code ec;
    std::filesystem::path a = std::filesystem::absolute(p, ec);
    return ec ? p : a.lexically_normal().string();
}

// A folder only this user can change: owned by the user, not writable by group or others.
bool PrivateFolder(const std::string& dir) {
    struct stat st {};
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 022) == 0;
}

// A private folder of this user: the runtime folder, else /tmp/orravel-<uid> made 0700. A
// folder that others could write takes no socket: they could bind one there first.
std::string SocketPath() {
    std::string dir;
    if (const char* rt = std::getenv("XDG_RUNTIME_DIR"); rt && *rt) {
        dir = rt;
    } else {
        dir = "/tmp/orravel-" + std::to_string(::getuid());
        ::mkdir(dir.c_str(), 0700);
        struct stat st {};
        if (::lstat(dir.c_str(), &st) != 0 || (st.st_mode & 077) != 0) return std::string();
    }
    if (!PrivateFolder(dir)) return std::string();
    return dir + "/orravel-instance";
}

// The other end of a local socket runs as this user (the kernel's word, not the peer's).
bool PeerIsThisUser(int fd) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred &&
           cred.uid == ::getuid();
}

// The socket's address; false when the path does not fit one.
bool SocketAddress(const std::string& path, sockaddr_un* addr) {
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr->sun_path) return false;
    std::memcpy(addr->sun_path, path.c_str(), path.size());
    return true;
}

int Milliseconds(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// A connection to a running program's socket within `ms`; -1 when none listens there.
int ConnectTo(const sockaddr_un& addr, int ms) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) return fd;
        if (errno == EINTR) continue;
        // A full backlog: the other run is busy; try again until the time is up.
        if (errno != EAGAIN || Milliseconds(deadline) == 0) break;
        ::usleep(1000);
    }
    ::close(fd);
    return -1;
}

// Writes the whole message within `ms`; false when the other end went or took too long.
bool SendAll(int fd, const QByteArray& msg, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    qsizetype sent = 0;
    while (sent < msg.size()) {
        ssize_t n = ::send(fd, msg.constData() + sent, size_t(msg.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN && KWWaitReady(fd, POLLOUT, Milliseconds(deadline))) continue;
        return false;
    }
    return true;
}

void FreeEndedPeers() {
    for (size_t i = 0; i < gPeers.size();)
        if (gPeers[i]->fd < 0) gPeers.erase(gPeers.begin() + long(i));
        else ++i;
}

void PostMessageLines(const QByteArray& bytes) {
    AppleEvent open{kCoreEventClass, kAEOpenDocuments, {}, false};
    AppleEvent print{kCoreEventClass, kAEPrintDocuments, {}, false};
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.startsWith("odoc\t")) open.paths.push_back(line.mid(5).toStdString());
        else if (line.startsWith("pdoc\t")) print.paths.push_back(line.mid(5).toStdString());
    }
    if (!open.paths.empty()) KWPostAppleEvent(open);
    if (!print.paths.empty()) KWPostAppleEvent(print);
}

void OnSignal(int) {
    char c = 'q';
    if (gSignalPipe[1] >= 0) (void)!::write(gSignalPipe[1], &c, 1);
}

void PostQuit() { KWPostAppleEvent(AppleEvent{kCoreEventClass, kAEQuitApplication, {}, false}); }
}  // namespace

void KWPostHandOffMessage(const uint8_t* bytes, size_t size) {
    PostMessageLines(QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size)));
}

KWLaunchOptions KWParseLaunchArguments(int argc, char** argv) {
    KWLaunchOptions o;
    if (const char* e = std::getenv("ORRAVEL_NO_SPLASH"); e && *e && *e != '0') o.answerStartup = true;
    bool options = true;
    for (int i = 1; i < argc && argv; ++i) {
        std::string a = argv[i] ? argv[i] : "";
        if (options && a == "--") {
            options = false;
            continue;
        }
        if (options && a.rfind("--", 0) == 0) {
            if (a == "--no-splash") o.answerStartup = true;
            else if (a == "--ready-notice") o.readyNotice = true;
            else if (a == "--paint-notice") o.paintNotice = true;
            else if (a == "--print") o.print = true;
            else if (a == "--quit-when-idle") o.quitWhenIdle = true;
            else if (a == "--report-files") o.reportFiles = true;
            else if (a == "--answer-alerts") o.answerAlerts = true;
            continue;
        }
        if (options && a.rfind("-", 0) == 0 && a.size() > 1) continue;  // Qt's own options
        if (!a.empty()) o.documents.push_back(Absolute(a));
    }
    return o;
}

bool KWAsksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc && argv && argv[i]; ++i) {
        const std::string a = argv[i];
        if (a == "--") return false;
        if (a == "--help" || a == "-h") return true;
    }
    return false;
}

namespace {
// Reads what a later launch sent; its end (or a failure) posts the events its lines name.
void ReadPeer(HandOffPeer* peer) {
    if (peer->fd < 0) return;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(peer->fd, buf, sizeof buf);
        if (n > 0) {
            peer->bytes.append(buf, qsizetype(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;  // more to come
        break;
    }
    peer->notifier->setEnabled(false);
    ::close(peer->fd);
    peer->fd = -1;
    PostMessageLines(peer->bytes);
}

void AcceptPeers() {
    FreeEndedPeers();
    for (;;) {
        int fd = ::accept4(gListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        if (!PeerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        auto peer = std::make_unique<HandOffPeer>();
        peer->fd = fd;
        peer->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        HandOffPeer* p = peer.get();
        QObject::connect(p->notifier.get(), &QSocketNotifier::activated, p->notifier.get(), [p] { ReadPeer(p); });
        gPeers.push_back(std::move(peer));
    }
}

// Binds and listens at `path` with the socket readable and writable by the user alone.
int Listen(const sockaddr_un& addr) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    const mode_t old = ::umask(077);  // the socket's node is made with the user's bits only
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::umask(old);
    if (!bound || ::listen(fd, 50) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
}  // namespace

bool KWHandOffToRunningInstance(const KWLaunchOptions& options) {
    std::string path = SocketPath();
    sockaddr_un addr;
    if (path.empty() || !QCoreApplication::instance() || !SocketAddress(path, &addr)) return false;
    if (int fd = ConnectTo(addr, 300); fd >= 0) {
        if (!PeerIsThisUser(fd)) {  // not ours: start our own run
            ::close(fd);
            return false;
        }
        QByteArray msg;
        for (const std::string& d : options.documents)
            msg += (options.print ? "pdoc\t" : "odoc\t") + QByteArray::fromStdString(d) + '\n';
        if (msg.isEmpty()) msg = "oapp\n";
        SendAll(fd, msg, 1000);
        ::close(fd);
        return true;
    }
    ::unlink(path.c_str());  // a stale socket of an ended run
    gListenFd = Listen(addr);
    if (gListenFd < 0) return false;
    gListenPath = path;
    gListenNotifier = std::make_unique<QSocketNotifier>(gListenFd, QSocketNotifier::Read);
    QObject::connect(gListenNotifier.get(), &QSocketNotifier::activated, gListenNotifier.get(), [] { AcceptPeers(); });
    return false;
}

void KWStopListening() {
    if (gListenFd < 0) return;
    for (auto& peer : gPeers)
        if (peer->fd >= 0) ::close(peer->fd);
    gPeers.clear();
    gListenNotifier.reset();
    ::close(gListenFd);
    gListenFd = -1;
    ::unlink(gListenPath.c_str());
    gListenPath.clear();
}

void KWPostLaunchEvents(const KWLaunchOptions& options) {
    if (options.documents.empty()) {
        KWPostAppleEvent(AppleEvent{kCoreEventClass, kAEOpenApplication, {}, false});
        return;
    }
    KWPostAppleEvent(
        AppleEvent{kCoreEventClass, options.print ? kAEPrintDocuments : kAEOpenDocuments, options.documents, false});
}

void KWPostAppleEvent(const AppleEvent& event) {
    uintptr_t id = gNextId++;
    gEvents[id] = event;
    EventRecord ev{};
    ev.what = kHighLevelEvent;
    ev.message = id;
    ev.when = TickCount();
    ev.modifiers = KWCurrentModifiers();
    KWPostEvent(ev);
}

void KWInstallQuitSources() {
    if (gSignalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) == 0) {
        gSignalNotifier = std::make_unique<QSocketNotifier>(gSignalPipe[0], QSocketNotifier::Read);
        QObject::connect(gSignalNotifier.get(), &QSocketNotifier::activated, gSignalNotifier.get(), [] {
            char buf[16];
            (void)!::read(gSignalPipe[0], buf, sizeof buf);
            KWTerminate();
        });
        struct sigaction sa {};
        sa.sa_handler = OnSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (size_t i = 0; i < std::size(kQuitSignals); ++i) {
            // An interrupt or hang-up the starter chose to ignore (nohup, a background start)
            // stays ignored: the program then outlives the terminal, as it was asked to.
            struct sigaction old {};
            gCaught[i] = ::sigaction(kQuitSignals[i], nullptr, &old) == 0 &&
                         (kQuitSignals[i] == SIGTERM || old.sa_handler != SIG_IGN);
            if (gCaught[i]) ::sigaction(kQuitSignals[i], &sa, nullptr);
        }
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()); app && !gSessionConnection)
        gSessionConnection =
            QObject::connect(app, &QGuiApplication::commitDataRequest, app, [](QSessionManager&) { KWTerminate(); });
    gTerminating = false;
}

void KWRemoveQuitSources() {
    if (gSignalPipe[0] >= 0) {
        // The run is ending: a quit signal from here to the exit finds it ending and is ignored,
        // not the default's end halfway through the last closes. Ignored before the pipe closes,
        // so that a late handler never writes into a descriptor opened again under its number.
        for (size_t i = 0; i < std::size(kQuitSignals); ++i)
            if (gCaught[i]) ::signal(kQuitSignals[i], SIG_IGN);
        gSignalNotifier.reset();
        ::close(gSignalPipe[0]);
        ::close(gSignalPipe[1]);
        gSignalPipe[0] = gSignalPipe[1] = -1;
    }
    if (gSessionConnection) QObject::disconnect(gSessionConnection);
    gSessionConnection = {};
    gTerminating = false;
}

void KWTerminate() {
    const bool again = gTerminating;
    gTerminating = true;
    if (!again) PostQuit();  // one quit: a second signal finds the first still queued or running
    // The dialogs the toolkit runs itself (file and print dialogs) turn their own loops: each is
    // cancelled, and an open pop-up closed, so the code that opened them goes on to the quit.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    for (int i = 0; i < 8 && QApplication::activePopupWidget(); ++i) QApplication::activePopupWidget()->close();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
}

bool KWTerminating() { return gTerminating; }

OSErr AEInstallEventHandler(OSType cls, OSType id, AEEventHandlerProcPtr handler, intptr_t refCon) {
    if (!handler) return paramErr;
    gHandlers[{cls, id}] = Handler{handler, refCon};
    return noErr;
}
void AERemoveAllEventHandlers() { gHandlers.clear(); }

const AppleEvent* KWAppleEventOf(const EventRecord* event) {
    if (!event || event->what != kHighLevelEvent) return nullptr;
    auto it = gEvents.find(event->message);
    return it == gEvents.end() ? nullptr : &it->second;
}

OSErr AEProcessAppleEvent(const EventRecord* event) {
    const AppleEvent* ae = KWAppleEventOf(event);
    if (!ae) return errAEEventNotHandled;
    AppleEvent copy = *ae;
    gEvents.erase(event->message);  // one run per event, whatever the handler does
    auto h = gHandlers.find({copy.eventClass, copy.eventID});
    if (h == gHandlers.end()) return errAEEventNotHandled;
    AppleEvent reply;
    return h->second.proc(&copy, &reply, h->second.refCon);
}

OSErr AECountItems(const AppleEvent* event, int32_t* count) {
    if (!event || !count) return paramErr;
    *count = int32_t(event->paths.size());
    return noErr;
}

OSErr AEGetNthFSSpec(const AppleEvent* event, int32_t index, FSSpec* spec) {
    if (!event || !spec || index < 1 || size_t(index) > event->paths.size()) return errAENoSuchObject;
    OSErr err = KWFSSpecFromPath(event->paths[size_t(index - 1)], spec);
    return err == fnfErr ? noErr : err;  // a missing file is the opener's to report
}

OSErr AEGetMissedKeywordAttribute(const AppleEvent* event) {
    return (event && event->extraParameter) ? noErr : errAEDescNotFound;
}

void KWForgetAppleEvents() { gEvents.clear(); }

bool KWQuitPending() {
    for (const auto& [id, e] : gEvents)
        if (e.eventClass == kCoreEventClass && e.eventID == kAEQuitApplication) return true;
    return false;
}
