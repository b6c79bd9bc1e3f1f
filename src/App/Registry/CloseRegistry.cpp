#include "App/Registry/CloseRegistry.h"

namespace zq {

namespace {

bool AnswersOpen(const Closable& closable) {
    try {
        return closable.IsOpen && closable.IsOpen();
    } catch (...) {
        return false;  // a query that fails counts as closed, and the pass goes on
    }
}

}  // namespace

void CloseRegistry::TrackWindows() {
    _chain.Walk([&](CloseRank, Closable& closable) {
        const bool open = AnswersOpen(closable);
        if (open && !closable.WasOpen) _stack.Push(ZqEscStack::Kind::Window, closable.Id);
        closable.WasOpen = open;
        return false;
    });
}

void CloseRegistry::Track(uintptr_t held, uintptr_t target) {
    // A target chosen in the same frame as a window opened goes beneath it: a click on a near NPC selects him and
    // then opens his dialog, which is the newer of the two and the one that Esc closes first.
    if (target != 0 && target != _lastTarget) _stack.Push(ZqEscStack::Kind::Target, 0);
    _lastTarget = target;
    TrackWindows();
    if (held != 0 && held != _lastHeld) _stack.Push(ZqEscStack::Kind::Held, 0);
    _lastHeld = held;
}

Closable* CloseRegistry::Find(int32_t id) {
    Closable* found = nullptr;
    _chain.Walk([&](CloseRank, Closable& closable) {
        if (closable.Id != id) return false;
        found = &closable;
        return true;
    });
    return found;
}

bool CloseRegistry::CloseWindow(int32_t id, std::string* note) {
    Closable* closable = Find(id);
    if (!closable || !closable->IsOpen || !closable->IsOpen()) return false;
    closable->Close();
    closable->WasOpen = false;
    if (note) *note = "window " + closable->Name;
    return true;
}

std::string CloseRegistry::EscapeOne(const std::function<bool()>& cancelTarget, const std::function<bool()>& endAim,
                                     const std::function<bool()>& dropHeld) {
    // A window that opened after this frame's tracking pass, such as an NPC's dialog on the walk's arrival, is the
    // newest thing on the screen: it goes on the stack first, so that this press closes it rather than what lies under.
    TrackWindows();
    std::string note;
    _stack.Escape([&](ZqEscStack::Kind kind, int32_t id) {
        switch (kind) {
            case ZqEscStack::Kind::Target:
                if (!cancelTarget || !cancelTarget()) return false;
                _lastTarget = 0;
                note = "target";
                return true;
            case ZqEscStack::Kind::Held:
                if (id == EscAimId) {
                    if (!endAim || !endAim()) return false;
                    note = "sf";
                    return true;
                }
                if (!dropHeld || !dropHeld()) return false;
                _lastHeld = 0;
                note = "held";
                return true;
            case ZqEscStack::Kind::Window: return CloseWindow(id, &note);
        }
        return false;
    });
    return note;
}

void CloseRegistry::CloseAll() {
    _stack.CloseAll([this](int32_t id) { CloseWindow(id, nullptr); });
    // The stack lost its held and target entries with the windows; what is still held or selected goes back on it at
    // the next tracking pass, so that Esc can still undo it.
    _lastHeld = 0;
    _lastTarget = 0;
    _chain.Walk([&](CloseRank, Closable& closable) {
        if (AnswersOpen(closable)) {
            closable.Close();
            closable.WasOpen = false;
        }
        return false;
    });
}

}  // namespace zq
