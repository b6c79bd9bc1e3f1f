/*
 * Keeps the player's pending questions and notices, newest first, with a window of three slots
 * that scrolls over them. Additions and removals go through Add and Remove, which change the list
 * before they emit their signal, so handlers see the new state. Accept and Decline remove an event
 * before they run its action.
 */
#include "Game/Presentation/ZqEventQueue.h"

#include <algorithm>
#include <utility>

#include "Game/Tables/Lookup.h"

namespace zq {

GameEventPtr ZqEventQueue::Add(EventKind kind, bool question, std::function<std::string()> text,
                               std::function<void()> yes, std::function<void()> no, int64_t nowMs, bool replaceKind) {
    // Runs before the insertion, as it would otherwise remove the new event too; handlers thus get
    // `Removed` for the old one before `Added`.
    if (replaceKind) RemoveKind(kind);

    const auto event = std::make_shared<ZqGameEvent>();
    event->Id = ++_counter;
    event->Kind = kind;
    event->Question = question;
    event->Text = std::move(text);
    event->Yes = std::move(yes);
    event->No = std::move(no);
    event->AddedMs = nowMs;

    _list.insert(_list.begin(), event);
    _newest = event;
    // Scrolls to the top so that the new event is visible.
    _first = 0;
    Added.Emit(event);
    return event;
}

// The pointer is taken by value, so the event outlives its erasure even if the caller passed an
// element of the list.
bool ZqEventQueue::Remove(GameEventPtr event) {
    if (std::erase(_list, event) == 0) return false;
    // Moves nothing by itself, but clamps the top index to the shorter list.
    Scroll(0);
    Removed.Emit(event);
    return true;
}

bool ZqEventQueue::RemoveKind(EventKind kind) {
    // A copy, because a handler of `Removed` may change the list.
    const std::vector<GameEventPtr> oldestFirst(_list.rbegin(), _list.rend());
    bool removed = false;
    for (const GameEventPtr& event : oldestFirst) {
        if (kind == EventKind::Any || event->Kind == kind) removed |= Remove(event);
    }
    return removed;
}

bool ZqEventQueue::Accept(GameEventPtr event) {
    return Answer(event, &ZqGameEvent::Yes);
}

bool ZqEventQueue::Decline(GameEventPtr event) {
    return Answer(event, &ZqGameEvent::No);
}

bool ZqEventQueue::Answer(const GameEventPtr& event, std::function<void()> ZqGameEvent::* action) {
    // Removal comes first, so a second answer finds nothing and the action cannot run twice. The
    // action may also add an event of the same kind without it being mistaken for this one.
    if (!Remove(event)) return false;
    if (const auto& run = *event.*action) run();
    return true;
}

void ZqEventQueue::Clear() {
    RemoveKind(EventKind::Any);
    // Remove leaves this pointer alone, so the last event would otherwise live on here. The
    // counter keeps its value.
    _newest.reset();
}

GameEventPtr ZqEventQueue::Find(EventKind kind) const {
    const GameEventPtr* event = FirstWith(_list, &ZqGameEvent::Kind, kind);
    return event ? *event : nullptr;
}

bool ZqEventQueue::Contains(const GameEventPtr& event) const {
    return std::ranges::find(_list, event) != _list.end();
}

void ZqEventQueue::Hovered(const GameEventPtr& event) {
    if (event) event->Blink = false;
}

void ZqEventQueue::Tick(int64_t nowMs) {
    if (_newest && nowMs - _newest->AddedMs >= BlinkStopMs) _newest->Blink = false;
}

void ZqEventQueue::Scroll(int delta) {
    // With five events the top index runs from 0 to 2. The inner max keeps the upper bound from
    // going negative when fewer than three remain.
    _first = std::clamp(_first + delta, 0, std::max(0, Count() - VisibleSlots));
}

GameEventPtr ZqEventQueue::AtSlot(int slot) const {
    return slot >= 0 && slot < VisibleSlots ? ValueAt(_list, _first + slot) : nullptr;
}

int ZqEventQueue::SlotOf(const GameEventPtr& event) const {
    for (int slot = 0; slot < VisibleSlots; ++slot) {
        if (event && AtSlot(slot) == event) return slot;
    }
    return -1;
}

bool ZqEventQueue::BlinkOn(const GameEventPtr& event, int64_t nowMs) {
    // The first 600 ms are unlit: 700 ms after the addition gives 1 and is lit, 1300 ms gives 2
    // and is not.
    return event && event->Blink && (nowMs - event->AddedMs) / BlinkPeriodMs % 2 != 0;
}

int ZqEventQueue::Frame(EventKind kind) {
    switch (kind) {
        case EventKind::Trade: return 0;
        case EventKind::Party: return 2;
        case EventKind::Quest: return 4;
        case EventKind::Guild: return 12;
        case EventKind::Buddy: return 14;
        case EventKind::Race: return 16;
        case EventKind::Mail: return 18;
        // Kinds without an icon pair of their own share this one.
        default: return 6;
    }
}

}  // namespace zq
