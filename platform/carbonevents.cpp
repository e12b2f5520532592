// Window event handlers: a list of (window, routine, event types); the window services ask it
// before they queue an update or a close-box click for a window.
#include "platform/carbonevents.h"

#include <algorithm>
#include <memory>
#include <vector>

// Keeps one list of installed handlers, each tied to a window and a set of event types, and sends
// events to them. Sending builds the event on the stack and offers it to the matching handlers in
// the order they were installed until one returns noErr, so an EventRef is good only during that
// call. Asking whether a window handles a type uses the same match but calls no handler.
struct KWCarbonEvent {
    uint32_t eventClass, kind, command;
};

struct KWEventHandler {
    WindowRef window;
    EventHandlerUPP proc;
    std::vector<EventTypeSpec> types;
    void* userData;
};

namespace {
std::vector<std::unique_ptr<KWEventHandler>>& Handlers() {
    static std::vector<std::unique_ptr<KWEventHandler>> h;
    return h;
}
bool Wants(const KWEventHandler& h, WindowRef w, uint32_t cls, uint32_t kind) {
    if (h.window != w) return false;
    for (const EventTypeSpec& t : h.types)
        if (t.eventClass == cls && t.eventKind == kind) return true;
    return false;
}
}  // namespace

OSStatus InstallWindowEventHandler(WindowRef window, EventHandlerUPP handler, uint32_t numTypes,
                                   const EventTypeSpec* types, void* userData, EventHandlerRef* outRef) {
    // A null types is accepted only with numTypes 0, and such a handler matches no event.
    if (!window || !handler || (numTypes && !types)) return paramErr;
    auto h = std::make_unique<KWEventHandler>();
    h->window = window;
    h->proc = handler;
    h->types.assign(types, types + numTypes);
    h->userData = userData;
    // The reference is the address of the heap record, so it stays good as the list grows, until
    // the handler is removed.
    if (outRef) *outRef = h.get();
    Handlers().push_back(std::move(h));
    return noErr;
}

OSStatus RemoveEventHandler(EventHandlerRef handler) {
    auto& hs = Handlers();
    // The reference is compared but not read through, so null simply ends in paramErr.
    auto it = std::find_if(hs.begin(), hs.end(), [&](const auto& h) { return h.get() == handler; });
    if (it == hs.end()) return paramErr;
    hs.erase(it);
    return noErr;
}

void KWRemoveWindowHandlers(WindowRef w) {
    auto& hs = Handlers();
    hs.erase(std::remove_if(hs.begin(), hs.end(), [&](const auto& h) { return h->window == w; }), hs.end());
}

uint32_t GetEventClass(EventRef e) { return e ? e->eventClass : 0; }
uint32_t GetEventKind(EventRef e) { return e ? e->kind : 0; }
uint32_t KWGetEventCommand(EventRef e) { return e ? e->command : 0; }

bool KWWindowHandles(WindowRef w, uint32_t cls, uint32_t kind) {
    for (const auto& h : Handlers())
        if (Wants(*h, w, cls, kind)) return true;
    return false;
}

bool KWSendWindowEvent(WindowRef w, uint32_t cls, uint32_t kind, uint32_t command) {
    KWCarbonEvent ev{cls, kind, command};
    // A copy: a handler may remove handlers (closing its window) while it runs.
    std::vector<KWEventHandler> targets;
    for (const auto& h : Handlers())
        if (Wants(*h, w, cls, kind)) targets.push_back(*h);
    for (const KWEventHandler& h : targets)
        if (h.proc(nullptr, &ev, h.userData) == noErr) return true;
    return false;
}
