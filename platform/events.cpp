// The event queue: widgets append classic event records, WaitNextEvent runs Qt's loop until
// one matching the mask is there or the sleep ends. Activate events go first, updates last.
#include <QCoreApplication>
#include <QLocale>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QStyleHints>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <vector>

#include "platform/eventsink.h"
#include "platform/keys.h"
#include "platform/macroman.h"
#include "platform/qdport.h"
#include "platform/windows.h"

namespace {
// One instance serves the whole process: the KWQueue functions write it as Qt delivers input, and
// the wait, key and mouse calls read it. Update events are not kept in the queue; Take asks the
// windows for them.
struct EventState {
    std::deque<EventRecord> queue;
    KeyMap keys{};
    uint16_t modifiers = 0;  // Command, Shift, Option, Control as last seen
    bool buttonDown = false;
    Point mouse{0, 0};       // global
    QPointer<QObject> hook;  // owned by the application object, gone with it
    QPointer<QTimer> wake;
    QPointer<QSocketNotifier> readable;  // a descriptor whose data ends the wait
    bool woken = false;
    std::vector<KWMouseSample> script;  // the tracking loops' test script; empty = the real mouse
    size_t scriptNext = 0;              // samples GetMouse has handed out
};
EventState& S() {
    static EventState s;
    return s;
}

// A kind is tested by the mask bit of its own number: keyDown is 3, so bit 0x0008.
// kHighLevelEvent, 23, does not fit a sixteen-bit mask and has its own bit; other kinds from 16 up
// match no mask.
bool Matches(uint16_t mask, uint16_t what) {
    if (what == kHighLevelEvent) return (mask & highLevelEventMask) != 0;
    return what < 16 && (mask & (1u << what)) != 0;
}

uint16_t Mods() { return uint16_t(S().modifiers | (S().buttonDown ? 0 : btnState)); }

// Stamps the pointer, button and modifiers as they stand at the call, so callers must update the
// state first.
void Fill(EventRecord* e, uint16_t what, uintptr_t message) {
    e->what = what;
    e->message = message;
    e->when = TickCount();
    e->where = S().mouse;
    e->modifiers = Mods();
}

// Code 0x37 (55) is bit 7 of byte 6. Codes outside the map are ignored, so KeyCodeOf's -1 can be
// passed straight in.
void SetKeyBit(int code, bool down) {
    if (code < 0 || code > 127) return;
    if (down) S().keys[code >> 3] |= uint8_t(1u << (code & 7));
    else S().keys[code >> 3] &= uint8_t(~(1u << (code & 7)));
}

// The key code a Qt key event stands for, or -1.
int KeyCodeOf(const QKeyEvent* e) {
    int mod = KWModifierKeyCode(e->key());
    if (mod >= 0) return mod;
    uint8_t ch = 0, code = 0;
    if (!KWTranslateKey(e->key(), e->modifiers(), e->text(), &ch, &code) || code == 0xFF) return -1;
    return code;
}

// Suspend and resume from the application's activation. The key map also follows what the
// program's windows never see: a key let go over another widget, or after the window that
// took its press has gone (a dismissed message), would otherwise stay down for the whole run.
class StateHook : public QObject {
  public:
    // Installed on the application object, so it sees the events of all objects in the main
    // thread. It only observes: the base class's result lets each event go on to its receiver.
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
            case QEvent::ApplicationStateChange: {
                bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
                if (!active) KWReleaseHeldKeys();
                EventRecord ev;
                // The kind of message is in the high byte and the resume flag in bit 0: 0x01000001
                // on resume, 0x01000000 on suspend.
                Fill(&ev, osEvt,
                     (uintptr_t(suspendResumeMessage) << 24) | (active ? uintptr_t(resumeFlag) : uintptr_t(0)));
                KWPostEvent(ev);
                break;
            }
            case QEvent::KeyRelease: {
                auto* key = static_cast<QKeyEvent*>(e);
                // While a key is held, Qt may report repeats as release and press pairs; those
                // releases must not clear the bit.
                if (!key->isAutoRepeat()) SetKeyBit(KeyCodeOf(key), false);
                break;
            }
            case QEvent::FocusOut:
            case QEvent::WindowDeactivate: KWReleaseHeldKeys(); break;
            case QEvent::Hide:
                if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) KWReleaseHeldKeys();
                break;
            default: break;
        }
        return QObject::eventFilter(o, e);
    }
};

// Takes (or peeks at) the first event of the mask in priority order.
bool Take(uint16_t mask, EventRecord* out, bool remove) {
    // The first pass takes activate events only, the second everything else in order of arrival.
    // With a keyDown queued before an activateEvt, everyEvent yields the activateEvt first.
    auto& q = S().queue;
    for (int pass = 0; pass < 2; ++pass)
        for (auto it = q.begin(); it != q.end(); ++it) {
            if ((pass == 0) != (it->what == activateEvt) || !Matches(mask, it->what)) continue;
            if (out) *out = *it;
            if (remove) q.erase(it);
            return true;
        }
    if (mask & updateMask) {
        // The update event is made up on the spot from the window's state, so remove has no effect
        // on it: the same window is reported again for as long as it still has an update pending.
        if (OpaqueWindowPtr* w = KWWindowNeedingUpdate()) {
            if (out) Fill(out, updateEvt, uintptr_t(w));
            return true;
        }
    }
    return false;
}
}  // namespace

void KWEnsureEventHooks() {
    // The pointer clears itself when the application object deletes the hook, so repeated calls
    // install one hook for each application object.
    if (S().hook || !QCoreApplication::instance()) return;
    S().hook = new StateHook;
    S().hook->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(S().hook);
}

void KWReleaseHeldKeys() { std::fill(std::begin(S().keys), std::end(S().keys), uint8_t(0)); }

void KWPostEvent(const EventRecord& event) { S().queue.push_back(event); }
void KWPostEventFirst(const EventRecord& event) { S().queue.push_front(event); }

// The message of these two kinds is the window's address, which must not be handed out once the
// window is gone. Other kinds are left alone, as their message could equal the address by chance.
void KWForgetWindowEvents(uintptr_t window) {
    auto& q = S().queue;
    q.erase(std::remove_if(q.begin(), q.end(),
                           [&](const EventRecord& e) {
                               return (e.what == activateEvt || e.what == updateEvt) && e.message == window;
                           }),
            q.end());
}

void KWQueueKey(const QKeyEvent* e, bool down) {
    // The modifiers are taken before any return, so a key that yields no event still updates them.
    // Modifier keys themselves change only this and the key map.
    S().modifiers = KWModifiersFromQt(e->modifiers());
    int mod = KWModifierKeyCode(e->key());
    if (mod >= 0) {
        SetKeyBit(mod, down);
        return;
    }
    uint8_t ch = 0, code = 0;
    if (!KWTranslateKey(e->key(), e->modifiers(), e->text(), &ch, &code)) return;
    // 0xFF means there is a character but no key code: the event still goes out, with 0xFF in its
    // code byte, and the map is not touched.
    if (code != 0xFF) SetKeyBit(code, down);
    EventRecord ev;
    uint16_t what = down ? (e->isAutoRepeat() ? autoKey : keyDown) : keyUp;
    // Character 0x0D with key code 0x24 gives 0x0002240D.
    Fill(&ev, what, uintptr_t(ch) | (uintptr_t(code) << 8) | (uintptr_t(kKeyboardAddress) << 16));
    KWPostEvent(ev);
}

void KWTrackMouse(const QMouseEvent* e) {
    QPoint g = e->globalPosition().toPoint();
    // A Point holds the vertical coordinate first.
    S().mouse = Point{int16_t(g.y()), int16_t(g.x())};
    S().modifiers = KWModifiersFromQt(e->modifiers());
}

void KWQueueMouse(const QMouseEvent* e, bool down) {
    KWTrackMouse(e);
    if (e->button() != Qt::LeftButton) return;
    // Set before Fill, so that a mouseDown carries btnState clear and a mouseUp carries it set.
    S().buttonDown = down;
    EventRecord ev;
    Fill(&ev, down ? mouseDown : mouseUp, 0);
    KWPostEvent(ev);
}

void KWQueueWheel(const QWheelEvent* e) {
    // Fine-grained wheels and touchpads send parts of a notch: whole notches go out, the rest waits.
    static int pending = 0;
    // Three turns of 50 add up to 150: one notch goes out and 30 stays. Division truncates towards
    // zero, so turns the other way work alike.
    pending += e->angleDelta().y();
    const int notches = pending / 120;
    pending -= notches * 120;
    QPoint g = e->globalPosition().toPoint();
    S().mouse = Point{int16_t(g.y()), int16_t(g.x())};
    S().modifiers = KWModifiersFromQt(e->modifiers());
    if (notches == 0) return;
    EventRecord ev;
    // Passing through uint16_t keeps the sign out of the upper bits: one notch towards the user is
    // 0xFFFF, which the reader casts back to int16_t.
    Fill(&ev, kKWWheelEvt, uintptr_t(uint16_t(int16_t(std::clamp(notches, -32767, 32767)))));
    KWPostEvent(ev);
}

Point KWMouseGlobal() { return S().mouse; }

// Handles what is already pending, then, if asked to wait, blocks for one more round. Any Qt event
// can end that round early, so a caller that needs the full time must loop against its own
// deadline, as WaitNextEvent does.
void KWPumpEvents(uint32_t waitMs) {
    if (!QCoreApplication::instance()) return;
    KWEnsureEventHooks();
    KWFlushWindows();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (waitMs == 0) return;
    if (!S().wake) {
        S().wake = new QTimer(QCoreApplication::instance());  // wakes the wait below when the sleep ends
        S().wake->setSingleShot(true);
    }
    // Without the timer's timeout the blocking call below could sleep on with no input.
    S().wake->start(int(waitMs));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    S().wake->stop();
}

void KWWakeOnReadable(int fd) {
    if (!QCoreApplication::instance()) return;
    if (S().readable && int(S().readable->socket()) == fd) return;
    delete S().readable.data();
    S().readable = nullptr;
    if (fd < 0) return;
    S().readable = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(S().readable.data(), &QSocketNotifier::activated, S().readable.data(), [] {
        // Unread data would keep the notifier firing; the flag tells WaitNextEvent to stop
        // sleeping, and switching the notifier off keeps the loop from spinning.
        S().woken = true;
        if (S().readable) S().readable->setEnabled(false);  // once per wait; re-armed by the next
    });
}

Boolean WaitNextEvent(uint16_t mask, EventRecord* event, uint32_t sleepTicks, RgnHandle mouseRgn) {
    uint32_t deadline = TickCount() + sleepTicks;
    EventRecord scratch;
    if (!event) event = &scratch;
    // Cleared before the notifier is armed, so that data already waiting sets it again in the
    // first pump.
    S().woken = false;
    if (S().readable) S().readable->setEnabled(true);
    KWPumpEvents(0);
    for (;;) {
        // Looked at before the wake flag and the deadline, so a queued event is delivered even
        // with no sleep or when data arrived along with it.
        if (Take(mask, event, true)) return true;
        if (S().woken) break;
        // The region is in global coordinates. The event is returned without queuing, and again on
        // each call that finds nothing else, until the caller passes a region that holds the
        // pointer.
        if (mouseRgn && (mask & osMask) && !EmptyRgn(mouseRgn) && !PtInRgn(S().mouse, mouseRgn)) {
            Fill(event, osEvt, uintptr_t(mouseMovedMessage) << 24);
            return true;
        }
        uint32_t now = TickCount();
        // The signed difference stays right when the tick counter wraps: a deadline of 5 with now
        // at 0xFFFFFFFB leaves 10 ticks.
        if (int32_t(deadline - now) <= 0) break;
        // Ticks are sixtieths of a second: 10 ticks become 166 ms. Rounding down may wake a little
        // early, and the loop then goes round again.
        KWPumpEvents(std::max<uint32_t>(1, (deadline - now) * 1000 / 60));
    }
    Fill(event, nullEvent, 0);
    return false;
}

Boolean GetNextEvent(uint16_t mask, EventRecord* event) { return WaitNextEvent(mask, event, 0, nullptr); }

// Leaves the event it reports in the queue, for a later WaitNextEvent to take.
Boolean EventAvail(uint16_t mask, EventRecord* event) {
    KWPumpEvents(0);
    if (Take(mask, event, false)) return true;
    if (event) Fill(event, nullEvent, 0);
    return false;
}

Boolean KWEventsQueued(uint16_t mask) { return Take(mask, nullptr, false); }

void FlushEvents(uint16_t whichMask, uint16_t stopMask) {
    auto& q = S().queue;
    for (auto it = q.begin(); it != q.end();) {
        // The stop mask is tested first, so an event in both masks ends the flush and stays
        // queued.
        if (Matches(stopMask, it->what)) break;
        if (Matches(whichMask, it->what)) it = q.erase(it);
        else ++it;
    }
}

void GetKeys(KeyMap keys) {
    std::copy(std::begin(S().keys), std::end(S().keys), keys);
    // The modifiers last seen are laid over the copy, since one can be held without its press
    // being in the map, for example after KWReleaseHeldKeys. Bits are only added here.
    uint16_t m = S().modifiers;
    auto set = [&](int code, bool on) {
        if (on) keys[code >> 3] |= uint8_t(1u << (code & 7));
    };
    set(kVKCommand, m & cmdKey);
    set(kVKShift, m & shiftKey);
    set(kVKOption, m & optionKey);
    set(kVKControl, m & controlKey);
}
Boolean KWKeyIsDown(const KeyMap keys, int code) {
    return code >= 0 && code < 128 && (keys[code >> 3] & (1u << (code & 7)));
}
uint16_t KWCurrentModifiers() { return Mods(); }

namespace {
bool ScriptedButton() {
    const auto& s = S();
    // scriptNext counts samples handed out, so the current one is the one before it; ahead of the
    // first GetMouse, sample 0 counts.
    size_t at = s.scriptNext == 0 ? 0 : s.scriptNext - 1;
    return at < s.script.size() && s.script[at].down;
}
}  // namespace

void KWSetMouseScript(const KWMouseSample* samples, int count) {
    S().script.assign(samples, samples + std::max(count, 0));
    S().scriptNext = 0;
}

Boolean StillDown() {
    KWPumpEvents(0);  // the window shows what the tracking loop drew so far
    if (!S().script.empty()) return ScriptedButton();
    // An unread mouseUp ends the drag even if a new press has already set buttonDown again.
    for (const EventRecord& e : S().queue)
        if (e.what == mouseUp) return false;
    return S().buttonDown;
}
Boolean WaitMouseUp() {
    Boolean down = StillDown();
    // StillDown leaves the mouseUp queued; here it is removed, so the main event loop does not see
    // it.
    if (!down) FlushEvents(mUpMask, 0);
    return down;
}
void GetMouse(Point* local) {
    if (!local) return;
    if (auto& s = S(); !s.script.empty()) {
        *local = s.script[std::min(s.scriptNext, s.script.size() - 1)].where;
        // Stops one past the size: with three samples the fourth call repeats the last point and
        // moves the count to 4, from which ScriptedButton reads the button as up.
        if (s.scriptNext <= s.script.size()) ++s.scriptNext;
        return;
    }
    KWPumpEvents(0);
    *local = S().mouse;
    GlobalToLocal(local);
}
// Milliseconds to ticks: 400 ms gives 24.
uint32_t GetDblTime() { return uint32_t(QGuiApplication::styleHints()->mouseDoubleClickInterval() * 60 / 1000); }
uint32_t KWScrollRepeatDelay() { return 30; }  // half a second, as the toolkit's scroll bars wait
uint32_t KWScrollRepeatRate() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    const double perSecond = QGuiApplication::styleHints()->keyboardAutoRepeatRateF();
#else
    const double perSecond = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
#endif
    // A rate of 25 a second gives 2 ticks. Rates above 60 would round to 0 and are held at 1;
    // without a rate, 3 ticks make twenty steps a second.
    return perSecond > 0 ? std::clamp(uint32_t(60 / perSecond), 1u, 30u) : 3u;
}
void KWTrackingWait(uint32_t ticks) {
    if (!S().script.empty() || ticks == 0) return;
    // One wait is capped at 60 ticks, a second, and ends sooner when input arrives.
    KWPumpEvents(std::min<uint32_t>(ticks, 60) * 1000 / 60);
}

Boolean KWGetNumberParts(KWNumberParts* parts) {
    if (!parts) return false;
    QLocale loc;
    // Each separator field holds one byte, so text that does not convert to exactly one Mac Roman
    // byte gives way to the fallback.
    auto one = [](const QString& s, uint8_t fallback) {
        std::string mr = Utf8ToMacRoman(s.toStdString());
        return mr.size() == 1 ? uint8_t(mr[0]) : fallback;
    };
    parts->decimalSeparator = one(loc.decimalPoint(), '.');
    parts->thousandsSeparator = one(loc.groupSeparator(), ',');
    const QString symbol = loc.currencySymbol(QLocale::CurrencySymbol);
    std::string cur = Utf8ToMacRoman(symbol.toStdString());
    // A locale without a currency of its own (C, POSIX) writes amounts as dollars do, the
    // sign in front; any other puts it where its own amounts have it.
    const QString sample = loc.toCurrencyString(1.0);
    // Searching for an empty symbol would find it at 0, hence the explicit -1. In "$1.00" the
    // symbol is at 0, before the 1, and leads; in "1,00 €" it comes after and does not.
    const qsizetype at = symbol.isEmpty() ? -1 : sample.indexOf(symbol);
    parts->currencyLeads = at < 0 || at < sample.indexOf(QLatin1Char('1'));
    if (cur.empty()) cur = "$";
    // A Str15 has room for 15 bytes after its length byte; a longer symbol is cut.
    size_t n = std::min<size_t>(cur.size(), 15);
    parts->currency[0] = uint8_t(n);
    std::copy(cur.begin(), cur.begin() + long(n), parts->currency + 1);
    return true;
}
