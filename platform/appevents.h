// The required high-level events of the program: open application, open and print documents,
// quit. They come from the command line, from a second launch, from SIGTERM, SIGINT and SIGHUP
// and the session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/types.h"

constexpr OSType kCoreEventClass = FOUR_CC("aevt");
constexpr OSType kAEOpenApplication = FOUR_CC("oapp");
constexpr OSType kAEOpenDocuments = FOUR_CC("odoc");
constexpr OSType kAEPrintDocuments = FOUR_CC("pdoc");
constexpr OSType kAEQuitApplication = FOUR_CC("quit");
constexpr OSErr errAEDescNotFound = -1701;
constexpr OSErr errAENoSuchObject = -1728;

// One queued event: its id, the documents it names (absolute POSIX paths) and whether it
// carries a parameter that no handler reads.
struct AppleEvent {
    OSType eventClass = kCoreEventClass;
    OSType eventID = 0;
    std::vector<std::string> paths;
    bool extraParameter = false;
};
using AEEventHandlerProcPtr = OSErr (*)(const AppleEvent* event, AppleEvent* reply, intptr_t refCon);

// The start-up options the command line gave besides the documents.
struct KWLaunchOptions {
    bool answerStartup = false;  // --no-splash (or ORRAVEL_NO_SPLASH=1): the start-up message is answered
    bool readyNotice = false;    // --ready-notice: "ready" on standard output at the first idle turn
    bool paintNotice = false;    // --paint-notice: "painted" once the main window shows its list
    bool print = false;          // --print: the documents are printed, not opened
    // Test switches: --quit-when-idle chooses File > Quit at the first idle turn;
    // --report-files prints "open-files N" and each left-open file at the end of the run;
    // --answer-alerts answers each alert with its first button as it comes, its text printed
    // on standard output as "alert <text>" (dialogs are not alerts and still wait).
    bool quitWhenIdle = false;
    bool reportFiles = false;
    bool answerAlerts = false;
    std::vector<std::string> documents;
};
// Reads argv (paths are made absolute; an unknown option is ignored).
KWLaunchOptions KWParseLaunchArguments(int argc, char** argv);
// --help or -h among the options (before a "--"): the caller prints its usage and starts nothing.
bool KWAsksForHelp(int argc, char** argv);

// Single instance: when another run of the same user listens, hands it the documents (as an
// open- or print-documents event) and answers true; this run should then end. Otherwise it
// starts listening for later launches and answers false. The socket lives in the user's
// runtime folder ($XDG_RUNTIME_DIR, else a private folder in /tmp), readable by the user only.
bool KWHandOffToRunningInstance(const KWLaunchOptions& options);
void KWStopListening();
// Posts the events a later launch's message names: lines of "odoc\t<path>" or "pdoc\t<path>"
// (a line "oapp" when the launch named nothing; any other line is ignored).
void KWPostHandOffMessage(const uint8_t* bytes, size_t size);

// Queues the events of this launch: open application, or open / print documents.
void KWPostLaunchEvents(const KWLaunchOptions& options);
// Queues one event (also used by the quit sources and by tests).
void KWPostAppleEvent(const AppleEvent& event);
// SIGTERM, SIGINT and SIGHUP (those two unless the starter ignored them) and the session's end
// become the quit event.
void KWInstallQuitSources();
// Whether a quit event waits in the queue (for waits that take only some kinds of event).
bool KWQuitPending();
// The run's end: the quit sources close, and the quit signals are ignored from then on.
void KWRemoveQuitSources();
// What a quit signal and the session's end do: the quit event is queued, and from then on the run
// is ending. The toolkit's own modal dialogs (file and print dialogs) and an open pop-up are
// dismissed as cancelled at once.
void KWTerminate();
// The run is ending at the system's word: nobody is there to answer, so every modal loop ends
// as cancelled and nothing is asked, or saved, before the quit. Cleared when quit sources are
// installed or removed (a run in the same process starts afresh).
bool KWTerminating();

// The Apple Event Manager's part the program uses.
[[nodiscard]] OSErr AEInstallEventHandler(OSType eventClass, OSType eventID, AEEventHandlerProcPtr handler,
                                          intptr_t refCon);
void AERemoveAllEventHandlers();
// Runs the handler of a high-level event record; errAEEventNotHandled when none matches.
[[nodiscard]] OSErr AEProcessAppleEvent(const EventRecord* event);
// The event a high-level event record carries, null when it is gone.
const AppleEvent* KWAppleEventOf(const EventRecord* event);
// The direct object: the count of documents, and the nth (1-based) as an FSSpec.
[[nodiscard]] OSErr AECountItems(const AppleEvent* event, int32_t* count);
[[nodiscard]] OSErr AEGetNthFSSpec(const AppleEvent* event, int32_t index, FSSpec* spec);
// errAEDescNotFound when the event carries no unread parameter, else noErr.
[[nodiscard]] OSErr AEGetMissedKeywordAttribute(const AppleEvent* event);
// Drops every queued high-level event and its record (the end of a run, tests).
void KWForgetAppleEvents();
