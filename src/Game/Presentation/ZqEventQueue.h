#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Base/Signal.h"

namespace zq {

/// Decides an event's icon, and which older event it replaces.
enum class EventKind : uint8_t {
    Trade = 1,
    Party = 2,
    Guild = 3,
    Quest = 4,
    ClassChange = 5,
    Revive = 6,
    Buddy = 7,
    Mail = 8,
    Auction = 9,
    Race = 11,
    Death = 12,
    Any = 255,  ///< Only for `RemoveKind`.
};

/// A question or notice that waits for the player. Shared, since the HUD may hold it after its removal.
struct ZqGameEvent {
    int32_t Id = 0;
    EventKind Kind{};
    bool Question = false;
    std::function<std::string()> Text;  ///< Asked when drawn, so that it follows the language.
    std::function<void()> Yes;
    std::function<void()> No;
    bool Blink = true;
    int64_t AddedMs = 0;
    std::any Tag;  ///< Free for the feature that added the event.
};

using GameEventPtr = std::shared_ptr<ZqGameEvent>;

/// The events that the HUD shows as a scrolling column of icons, newest first. The controller owns the one list.
class ZqEventQueue {
public:
    static constexpr int VisibleSlots = 3;
    static constexpr int64_t BlinkStopMs = 5000;
    static constexpr int64_t BlinkPeriodMs = 600;

    Signal<const GameEventPtr&> Added;
    Signal<const GameEventPtr&> Removed;

    GameEventPtr Add(EventKind kind, bool question, std::function<std::string()> text, std::function<void()> yes,
                     std::function<void()> no, int64_t nowMs, bool replaceKind = true);

    /// These tell whether anything was removed.
    bool Remove(GameEventPtr event);
    bool RemoveKind(EventKind kind);
    /// Remove the event, then run its action, unless it was already gone.
    bool Accept(GameEventPtr event);
    bool Decline(GameEventPtr event);
    void Clear();

    /// The newest event of a kind, or null.
    GameEventPtr Find(EventKind kind) const;
    bool Has(EventKind kind) const { return Find(kind) != nullptr; }
    bool Contains(const GameEventPtr& event) const;

    /// Stops the event's blinking.
    void Hovered(const GameEventPtr& event);
    /// Stops the newest event's blinking once it has had its time.
    void Tick(int64_t nowMs);

    void Scroll(int delta);
    bool CanScrollUp() const { return _first > 0; }
    bool CanScrollDown() const { return _first < Count() - VisibleSlots; }
    GameEventPtr AtSlot(int slot) const;
    /// The visible slot of an event, or -1.
    int SlotOf(const GameEventPtr& event) const;

    int Count() const { return static_cast<int>(_list.size()); }
    const std::vector<GameEventPtr>& Items() const { return _list; }
    /// The index of the event in the top slot.
    int First() const { return _first; }
    /// Counts additions, so that the HUD notices a new event.
    int32_t AddSerial() const { return _counter; }
    const GameEventPtr& LastAdded() const { return _newest; }

    /// Whether the icon shows its lit frame now.
    static bool BlinkOn(const GameEventPtr& event, int64_t nowMs);
    /// The unlit icon frame of a kind; the lit one follows it.
    static int Frame(EventKind kind);

private:
    bool Answer(const GameEventPtr& event, std::function<void()> ZqGameEvent::* action);

    std::vector<GameEventPtr> _list;
    int32_t _counter = 0;
    GameEventPtr _newest;
    int _first = 0;
};

}  // namespace zq
