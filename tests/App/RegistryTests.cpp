#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "App/Registry/CloseRegistry.h"
#include "App/Registry/Commands.h"
#include "App/Registry/FrameSchedule.h"
#include "App/Registry/ZoneRouter.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

TEST(ZoneRouterTest, HandlersSeeMessagesInRankOrderAndTheFirstThatConsumesEndsTheWalk) {
    ZoneRouter router;
    std::vector<std::string> seen;
    const auto note = [&](std::string name, bool consume) {
        return [&seen, name, consume](ZqOp, ByteView) {
            seen.push_back(name);
            return consume;
        };
    };
    // Signed in out of order: the rank decides, not the order of signing in.
    Subscription step3 = router.Add(ZoneRank::Step3, note("step3", true));
    Subscription revive = router.Add(ZoneRank::Revive, note("revive", false));
    Subscription notice = router.Add(ZoneRank::Notice, note("notice", false));
    Subscription siege = router.Add(ZoneRank::Siege, note("siege", true));

    EXPECT_TRUE(router.Route({4, 1}, {}));
    EXPECT_EQ(seen, (std::vector<std::string>{"notice", "revive", "step3"}));

    // A handler that is gone passes the message on to the next.
    seen.clear();
    step3.Disconnect();
    EXPECT_TRUE(router.Route({4, 1}, {}));
    EXPECT_EQ(seen, (std::vector<std::string>{"notice", "revive", "siege"}));

    // A handler may take itself out while it runs; the walk it is in goes on.
    seen.clear();
    siege.Disconnect();
    Subscription self;
    self = router.Add(ZoneRank::Premium, [&](ZqOp, ByteView) {
        seen.push_back("premium");
        self.Disconnect();
        return false;
    });
    EXPECT_FALSE(router.Route({4, 1}, {}));
    EXPECT_EQ(seen, (std::vector<std::string>{"premium", "notice", "revive"}));
    EXPECT_EQ(router.Count(), 2);
    EXPECT_EQ(ZoneRankName(ZoneRank::Siege), "siege");
    EXPECT_EQ(ZoneRankName(ZoneRank::Revive), "revive");
}

TEST(FrameScheduleTest, AFailingTickLogsOnceWhileTheOthersRunAndHeldTicksWait) {
    MemoryLog log;
    FrameSchedule schedule(log);
    std::vector<std::string> ran;
    Subscriptions held;
    held += schedule.Add(TickRank::Quest, "quest", [&] { ran.push_back("quest"); });
    held += schedule.Add(TickRank::Step3, "step3", [&]() -> void { throw std::runtime_error("no character"); });
    held += schedule.Add(TickRank::Input, "input", [&] { ran.push_back("input"); }, true);
    held += schedule.Add(TickRank::Mail, "mail", [&] { ran.push_back("mail"); });

    for (int frame = 0; frame < 5; ++frame)
        schedule.Run(TickRank::Step3, TickRank::RankAura);
    EXPECT_EQ(ran.size(), 10u) << "quest and mail ran every frame";
    EXPECT_EQ(log.CountAt(NetLogLevel::Error), 1) << log.Text();
    EXPECT_TRUE(log.Has("step3: no character")) << log.Text();

    ran.clear();
    schedule.Run(TickRank::Input, TickRank::Shadows, true);
    EXPECT_TRUE(ran.empty()) << "input waits while the loading screen holds it";
    schedule.Run(TickRank::Input, TickRank::Shadows, false);
    EXPECT_EQ(ran, (std::vector<std::string>{"input"}));
}

/// Three windows over plain flags, as a feature would sign them in.
struct Windows {
    bool Inventory = false, Result = false, Broken = false;
    CloseRegistry Registry;
    Subscriptions Held;

    Windows() {
        Held += Registry.Add(CloseRank::Inventory, {.Id = 0,
                                                    .Name = "inventory",
                                                    .IsOpen = [this] { return Inventory; },
                                                    .Close = [this] { Inventory = false; }});
        Held += Registry.Add(CloseRank::ElectionResult, {.Id = 123,
                                                         .Name = "election result",
                                                         .IsOpen = [this] { return Result; },
                                                         .Close = [this] { Result = false; }});
        Held += Registry.Add(CloseRank::Shop, {.Id = 7, .Name = "shop", .IsOpen = [this]() -> bool {
                                                   if (Broken) throw std::runtime_error("no shop");
                                                   return false;
                                               }});
    }
};

TEST(CloseRegistryTest, EscUndoesTheNewestFirstAndDropsWhatIsAlreadyGone) {
    Windows windows;
    CloseRegistry& registry = windows.Registry;
    bool targeted = false;
    const auto cancel = [&] { return std::exchange(targeted, false); };

    windows.Inventory = true;
    windows.Broken = true;  // a failing query counts as closed and does not stop the pass
    registry.Track(0, 0);
    targeted = true;
    registry.Track(0, 0xA1);
    registry.Track(0, 0xA1);  // the same target again pushes nothing
    EXPECT_EQ(registry.Stack().Count(), 2);

    EXPECT_EQ(registry.EscapeOne(cancel, {}, {}), "target");
    EXPECT_EQ(registry.EscapeOne(cancel, {}, {}), "window inventory");
    EXPECT_FALSE(windows.Inventory);
    EXPECT_EQ(registry.EscapeOne(cancel, {}, {}), "") << "nothing left to undo";

    // A window closed by its own button leaves a stale entry, which the next Esc skips within the same press.
    windows.Inventory = true;
    targeted = true;
    registry.Track(0, 0xB2);
    targeted = true;
    registry.Track(0, 0xC3);
    windows.Inventory = false;
    EXPECT_EQ(registry.EscapeOne(cancel, {}, {}), "target");
    EXPECT_EQ(registry.EscapeOne(cancel, {}, {}), "");
    EXPECT_EQ(registry.Stack().Count(), 0);

    // The election result is never stacked, so Esc leaves it; close-all closes it.
    windows.Result = true;
    registry.Track(0, 0);
    EXPECT_EQ(registry.EscapeOne(cancel, {}, {}), "");
    EXPECT_TRUE(windows.Result);
    registry.CloseAll();
    EXPECT_FALSE(windows.Result);

    // Close-all shuts the windows but leaves the selected target, which the next Esc still drops.
    windows.Inventory = true;
    targeted = true;
    registry.Track(0, 0xD4);
    registry.CloseAll();
    EXPECT_FALSE(windows.Inventory);
    registry.Track(0, 0xD4);
    EXPECT_EQ(registry.EscapeOne(cancel, {}, {}), "target");
    EXPECT_FALSE(targeted);
}

TEST(CommandRegistryTest, CommandsAndQueriesAnswerOnlyWhileSignedIn) {
    CommandRegistry commands;
    QueryRegistry queries;
    std::vector<int> runs;
    EXPECT_FALSE(commands.Run(Command::RecallTarget, 2));
    EXPECT_FALSE(queries.Any(Query::CastPending)) << "an unanswered question is false";
    {
        // The command acts on its argument and says whether it did something.
        Subscription command = commands.Add(Command::RecallTarget, [&](int slot) {
            runs.push_back(slot);
            return slot < 5;
        });
        Subscription no = queries.Add(Query::CastPending, [] { return false; });
        Subscription yes = queries.Add(Query::CastPending, [] { return true; });
        EXPECT_TRUE(commands.Has(Command::RecallTarget));
        EXPECT_FALSE(commands.Has(Command::RememberTarget));
        EXPECT_TRUE(commands.Run(Command::RecallTarget, 2));
        EXPECT_FALSE(commands.Run(Command::RecallTarget, 7)) << "it ran, and did nothing";
        EXPECT_FALSE(commands.Run(Command::RememberTarget, 2)) << "another name reaches nobody";
        EXPECT_TRUE(queries.Any(Query::CastPending));
        EXPECT_FALSE(queries.Any(Query::AvatarCannotAct));
    }
    EXPECT_FALSE(commands.Run(Command::RecallTarget, 2));
    EXPECT_FALSE(queries.Any(Query::CastPending));
    EXPECT_EQ(runs, (std::vector<int>{2, 7}));
}

}  // namespace
}  // namespace zq
