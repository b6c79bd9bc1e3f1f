#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "App/Registry/RankedChain.h"
#include "Game/Keys/ZqEscStack.h"

namespace zq {

/// What Esc and close-all can close, in the order in which close-all walks it. Each feature signs its windows in.
enum class CloseRank : int {
    Bag1,
    Bag2,
    Bag3,
    Bag4,
    Bag5,
    Inventory,
    Skill,
    Force,
    Shop,
    Party,
    Guild,
    Options,
    Map,
    Npc,
    CharMenu,
    MapMove,
    CharInfo,
    Macro,
    Trunk,
    Upgrade,
    Journal,
    DungeonBriefing,
    MauTuning,
    MauDelivery,
    Mail,
    AuctionRegister,
    AuctionBuy,
    Exchange,
    OreProcessing,
    PvpReward,
    LeaderBoard,
    RunForArchon,
    ArchonElection,
    ElectionResult,
    GuildRanking,
    CircleZone,
    GuildName,
    DungeonGate,
    Buddy,
    ItemCombine,
    ItemMake,
    Leon,
    Summoner,
    CashShop,
    BugReport,
    ServerMenu,
};

/// One window that Esc can close.
struct Closable {
    int32_t Id = 0;
    std::string Name;  ///< As the key-action log shows it: "window " and the name.
    std::function<bool()> IsOpen;
    std::function<void()> Close;
    bool WasOpen = false;

    /// A window of an object that its feature makes and forgets: each use asks `owner` for the object of the moment,
    /// so the entry stays good across a new one, and a missing object is a closed window.
    template <class W>
    static Closable Of(int32_t id, std::string name, std::function<W*()> owner, bool (W::*open)() const,
                       void (W::*close)()) {
        return {.Id = id,
                .Name = std::move(name),
                .IsOpen =
                    [owner, open] {
                        W* w = owner();
                        return w && (w->*open)();
                    },
                .Close =
                    [owner, close] {
                        if (W* w = owner()) (w->*close)();
                    }};
    }
};

/// The windows, the item on the cursor and the target, as Esc undoes them newest first. The controller owns one.
class CloseRegistry {
public:
    Subscription Add(CloseRank rank, Closable closable) { return _chain.Add(rank, std::move(closable)); }

    /// The tracking pass of a frame: pushes each window that has opened since the last pass, and the held object
    /// and the target when they are new. `held` and `target` are 0 when there is none.
    void Track(uintptr_t held, uintptr_t target);
    /// One Esc press. `cancelTarget`, `endAim` and `dropHeld` answer whether there was something to undo. The note
    /// names what was undone, or is empty when nothing was.
    std::string EscapeOne(const std::function<bool()>& cancelTarget, const std::function<bool()>& endAim,
                          const std::function<bool()>& dropHeld);
    void CloseAll();
    Closable* Find(int32_t id);

    ZqEscStack& Stack() { return _stack; }
    int Count() const { return _chain.Count(); }
    /// Calls `visit(rank, closable)` for each window signed in, in close-all order.
    template <class Visit>
    void Each(Visit visit) {
        _chain.Walk([&](CloseRank rank, Closable& closable) { return visit(rank, closable), false; });
    }

    static constexpr int32_t EscAimId = 1;

private:
    /// The window half of the tracking pass.
    void TrackWindows();
    bool CloseWindow(int32_t id, std::string* note);

    ZqEscStack _stack;
    RankedChain<CloseRank, Closable> _chain;
    uintptr_t _lastHeld = 0;
    uintptr_t _lastTarget = 0;
};

}  // namespace zq
