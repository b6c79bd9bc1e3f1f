#pragma once

#include <functional>
#include <set>
#include <string>

#include "App/Registry/RankedChain.h"
#include "Base/NetLog.h"

namespace zq {

/// The guarded ticks of a frame, in the order in which they run. The controller's own frame code, which is not
/// guarded, runs between the three blocks: the lobby block, and the in-world blocks before and after the avatar moves.
enum class TickRank : int {
    // Every frame once start-up is over.
    Loading,
    Display,
    TimedQuit,
    Voice,
    /// The touch buttons and stick, before the in-world input step, which leaves the touches they took alone.
    Touch,
    /// The crafting and combine windows' tickers, which run while there is a login, in the world or not.
    MakeTicker,
    CombineTicker,
    // In the world, before the combat model and the avatar.
    /// The gamepad writes the stick that the input step walks by.
    Pad,
    Input,
    Siege,
    Animus,
    Units,
    Field,
    Nuke,
    Jump,
    Esc,
    Cursor,
    Obstacles,
    Shadows,
    // In the world, after the avatar and the world model.
    Step3,
    /// The parked cast and the cast after its approach walk, then the other approaches of the play topics.
    Casts,
    Automation,
    Autofarm,
    Training,
    Scenario,
    Windows,
    Windows4,
    Windows5,
    Quest,
    Mail,
    ShopRange,
    Auction,
    NpcStubs,
    Ground,
    Sound,
    Revive,
    Carrier,
    BuffAura,
    RankAura,
};

/// Named ticks in rank order, each run under a profiler scope and a guard. Owned by the controller for the whole run.
class FrameSchedule {
public:
    using Tick = std::function<void()>;

    explicit FrameSchedule(INetLog& log) : _log(log) {}

    /// A tick marked `holdable` is skipped while the loading screen holds the input.
    Subscription Add(TickRank rank, std::string name, Tick tick, bool holdable = false) {
        return _chain.Add(rank, Entry{std::move(name), std::move(tick), holdable});
    }

    /// Runs the ticks of ranks `first` to `last`, both included.
    void Run(TickRank first, TickRank last, bool inputHeld = false);

    /// Runs `tick` under the profiler scope `part`. A failure is logged at Error the first time that `part` fails,
    /// and is silent after that; the caller goes on in every case.
    void Guard(const std::string& part, const Tick& tick);

    int Count() const { return _chain.Count(); }
    bool Has(TickRank rank) const { return _chain.Has(rank); }
    const std::set<std::string, std::less<>>& LoggedGuards() const { return _logged; }

private:
    struct Entry {
        std::string Name;
        Tick Run;
        bool Holdable = false;
    };

    INetLog& _log;
    RankedChain<TickRank, Entry> _chain;
    std::set<std::string, std::less<>> _logged;  // never cleared: one line per tick for the whole run
};

}  // namespace zq
