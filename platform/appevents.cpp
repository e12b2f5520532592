// High-level events: the launch's documents, a second launch's hand-off over a user-only
// local socket, SIGTERM and the session's end, all queued as classic high-level events.
#include "platform/appevents.h"

#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace {
struct Handler {
    AEEventHandlerProcPtr proc;
    intptr_t refCon;
};
std::map<std::pair<OSType, OSType>, Handler> gHandlers;
std::map<uintptr_t, AppleEvent> gEvents;  // queued events by the id their record carries
uintptr_t gNextId = 1;
std::unique_ptr<QLocalServer> gServer;
int gSignalPipe[2] = {-1, -1};
std::unique_ptr<QSocketNotifier> gSignalNotifier;
struct sigaction gOldTerm {};
QMetaObject::Connection gSessionConnection;

std::string Absolute(const std::string& p) {
    std::error_code ec;
    std::filesystem::path a = std::filesystem::absolute(p, ec);
    return ec ? p : a.lexically_normal().string();
}

// A folder only this user can change: owned by the user, not writable by group or others.
bool PrivateFolder(const std::string& dir) {
    struct stat st {};
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 022) == 0;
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
bool PeerIsThisUser(qintptr fd) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    return fd >= 0 && ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred &&
           cred.uid == ::getuid();
}

// Lines of "odoc\t<path>" or "pdoc\t<path>"; a line "oapp" when the launch named nothing.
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

KWLaunchOptions KWParseLaunchArguments(int argc, char** argv) {
    KWLaunchOptions o;
    if (const char* e = std::getenv("ORRAVEL_NO_SPLASH"); e && *e && *e != '0') o.answerStartup = true;
    bool options = true;
    for (int i = 1; i < argc && argv; ++i) {
        std::string a = argv[i] ? argv[i] : "";
        if (options && a == "--") { options = false; continue; }
        if (options && a.rfind("--", 0) == 0) {
            if (a == "--no-splash") o.answerStartup = true;
            else if (a == "--ready-notice") o.readyNotice = true;
            else if (a == "--paint-notice") o.paintNotice = true;
            else if (a == "--print") o.print = true;
            else if (a == "--quit-when-idle") o.quitWhenIdle = true;
            else if (a == "--report-files") o.reportFiles = true;
            continue;
        }
        if (options && a.rfind("-", 0) == 0 && a.size() > 1) continue;  // Qt's own options
        if (!a.empty()) o.documents.push_back(Absolute(a));
    }
    return o;
}

bool KWHandOffToRunningInstance(const KWLaunchOptions& options) {
    std::string path = SocketPath();
    if (path.empty() || !QCoreApplication::instance()) return false;
    QString name = QString::fromStdString(path);
    {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(300)) {
            if (!PeerIsThisUser(probe.socketDescriptor())) return false;  // not ours: start our own run
            QByteArray msg;
            for (const std::string& d : options.documents)
                msg += (options.print ? "pdoc\t" : "odoc\t") + QByteArray::fromStdString(d) + '\n';
            if (msg.isEmpty()) msg = "oapp\n";
            probe.write(msg);
            probe.waitForBytesWritten(1000);
            probe.disconnectFromServer();
            return true;
        }
    }
    QLocalServer::removeServer(name);  // a stale socket of an ended run
    gServer = std::make_unique<QLocalServer>();
    gServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!gServer->listen(name)) { gServer.reset(); return false; }
    QObject::connect(gServer.get(), &QLocalServer::newConnection, gServer.get(), [] {
        while (QLocalSocket* s = gServer->nextPendingConnection()) {
            if (!PeerIsThisUser(s->socketDescriptor())) {
                s->abort();
                s->deleteLater();
                continue;
            }
            auto* buffer = new QByteArray;
            QObject::connect(s, &QLocalSocket::readyRead, s, [s, buffer] { *buffer += s->readAll(); });
            QObject::connect(s, &QLocalSocket::disconnected, s, [s, buffer] {
                *buffer += s->readAll();
                PostMessageLines(*buffer);
                delete buffer;
                s->deleteLater();
            });
        }
    });
    return false;
}

void KWStopListening() {
    if (!gServer) return;
    QString name = gServer->fullServerName();
    gServer->close();
    gServer.reset();
    QLocalServer::removeServer(name);
}

void KWPostLaunchEvents(const KWLaunchOptions& options) {
    if (options.documents.empty()) {
        KWPostAppleEvent(AppleEvent{kCoreEventClass, kAEOpenApplication, {}, false});
        return;
    }
    KWPostAppleEvent(AppleEvent{kCoreEventClass, options.print ? kAEPrintDocuments : kAEOpenDocuments,
                                options.documents, false});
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
            PostQuit();
        });
        struct sigaction sa {};
        sa.sa_handler = OnSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &sa, &gOldTerm);
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()); app && !gSessionConnection)
        gSessionConnection = QObject::connect(app, &QGuiApplication::commitDataRequest, app,
                                              [](QSessionManager&) { PostQuit(); });
}

void KWRemoveQuitSources() {
    if (gSignalPipe[0] >= 0) {
        ::sigaction(SIGTERM, &gOldTerm, nullptr);
        gSignalNotifier.reset();
        ::close(gSignalPipe[0]);
        ::close(gSignalPipe[1]);
        gSignalPipe[0] = gSignalPipe[1] = -1;
    }
    if (gSessionConnection) QObject::disconnect(gSessionConnection);
    gSessionConnection = {};
}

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
