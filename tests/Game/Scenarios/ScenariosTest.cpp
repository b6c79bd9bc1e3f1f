/*
 * Covers saved skill bars, the plan made from them and the run that casts the plan. Build turns
 * filled bars into ordered steps, asking ZqScenarioDebuffs through a callback whether a debuff is
 * due. ZqScenarioRun then works through such steps, one Tick at a time, and learns time, cooldowns
 * and idleness only from its host. The Host here answers with plain fields, so a test moves the
 * clock by assignment.
 */
#include <gtest/gtest.h>

#include "Game/Scenarios/ZqScenarios.h"
#include "Support/Game/Skills.h"

namespace zq {
namespace {

TEST(Scenarios, SaveOnlyFilledBarsAndReadBackOnlyValidPieces) {
    ZqScenarios scenarios;
    scenarios.Item(4)->Set(2, 1, 8195);
    // The code sits in the second slot, so the empty first slot still leaves its comma. Bars
    // without a code are not written at all.
    EXPECT_EQ(scenarios.Serialize(), "v=1;s4d=,8195;");
    // None of the four appended pieces may leave a trace: the result must serialize exactly as
    // before.
    const ZqScenarios back = ZqScenarios::Parse(scenarios.Serialize() + "s5a=1;sXa=1;s0c=1;s10a=1;");
    EXPECT_EQ(back.Serialize(), scenarios.Serialize());
    EXPECT_EQ(back.FirstCode(4), 8195);
    EXPECT_TRUE(back.IsEmpty(0));
    EXPECT_TRUE(back.IsEmpty(9));
    EXPECT_EQ(ZqScenarios::PrefKey("host", 3), "zq.scenario.host.3");
}

TEST(Scenarios, PlanDueBuffsNeededDebuffsAndAttacks) {
    const SfDef buff = SkillMaker::SelfBuff(1);
    const SfDef debuff = SkillMaker::Debuff(2);
    const SfDef attack = SkillMaker::Attack(3);
    ZqFarmBars bars;
    bars.Set(ZqFarmBars::Buff, 0, buff.Code());
    bars.Set(ZqFarmBars::Debuff, 0, debuff.Code());
    bars.Set(ZqFarmBars::Attack, 0, attack.Code());
    // Steps keep the pointers returned here, so the three skills must outlive the plan; the test
    // compares addresses to tell which skill was chosen.
    const auto sfOf = [&](uint16_t code) -> const SfDef* {
        for (const SfDef* sf : {&buff, &debuff, &attack}) {
            if (sf->Code() == code) return sf;
        }
        return nullptr;
    };
    // With the flag false only the self buff remains of the three filled bars.
    EXPECT_EQ(ZqScenarioPlan::Build(&bars, false, sfOf, {}, {}, {}).size(), 1u);

    ZqScenarioDebuffs debuffs;
    debuffs.Cast(77, debuff.Code(), 0, 10);
    const auto needed = [&](const SfDef& sf) { return debuffs.Needed(77, sf.Code(), 5); };
    const std::vector<ScenarioStep> plan = ZqScenarioPlan::Build(&bars, true, sfOf, {}, {}, needed);
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_TRUE(plan[0].Self);
    EXPECT_EQ(plan[1].Sf, &attack);
    // A debuff cast at 0 for 10 seconds is due again from 9, one second before it ends.
    EXPECT_FALSE(debuffs.Needed(77, debuff.Code(), 8.9));
    EXPECT_TRUE(debuffs.Needed(77, debuff.Code(), 9));
    // Casting on target 78 drops what was known of 77, whose debuff would otherwise still hold at
    // 1. A duration of 0 does not mean already over: the entry still holds at 14.9.
    debuffs.Cast(78, attack.Code(), 0, 0);
    EXPECT_TRUE(debuffs.Needed(77, debuff.Code(), 1));
    EXPECT_FALSE(debuffs.Needed(78, attack.Code(), 14.9));
}

struct Host : IScenarioHost {
    double Time = 0;
    double Whole = 0;
    double Own = 0;
    bool Idle = true;
    std::vector<int32_t> Casts;
    double Now() override { return Time; }
    bool Dead() override { return false; }
    bool CanAct() override { return true; }
    bool ActionIdle() override { return Idle; }
    bool TargetAlive() override { return true; }
    double CooldownLeft(const SfDef&) override { return Whole; }
    double OwnCooldownLeft(const SfDef&) override { return Own; }
    MacroCast Cast(const ScenarioStep& step) override {
        Casts.push_back(step.Sf->Index);
        return MacroCast::Sent;
    }
};

TEST(Scenarios, RunWaitsForShortDelaysAndSkipsLongOnes) {
    const SfDef a = SkillMaker::Attack(1);
    const SfDef b = SkillMaker::Attack(2);
    Host host;
    struct Case {
        double Whole, Own;
        size_t Casts;
        int Skips;
    };
    // A skill's own cooldown is waited for at 0.8 but skipped at 1.5. If only the whole cooldown
    // is left, 3 is still waited for and 7 is skipped. One tick can skip both steps, but it casts
    // at most one.
    for (const Case c : {Case{0.8, 0.8, 0, 0}, {1.5, 1.5, 0, 2}, {7, 0, 0, 2}, {3, 0, 0, 0}, {0, 0, 1, 0}}) {
        host.Casts.clear();
        host.Whole = c.Whole;
        host.Own = c.Own;
        ZqScenarioRun run(0, {{&a, false, 0}, {&b, false, 0}});
        run.Tick(&host);
        EXPECT_EQ(host.Casts.size(), c.Casts) << c.Whole << " " << c.Own;
        EXPECT_EQ(run.Skips, c.Skips) << c.Whole << " " << c.Own;
    }

    host.Whole = host.Own = 0;
    host.Casts.clear();
    ZqScenarioRun run(0, {{&a, false, 0}, {&b, false, 0}});
    run.Tick(&host);
    host.Idle = false;
    host.Time = 0.6;
    run.Tick(&host);
    EXPECT_EQ(host.Casts.size(), 1u);  // waits for the character to be idle again
    // The host is still not idle, yet the second step goes out: 5.6 seconds after the first cast
    // the wait has run out, so a stuck action cannot hold up the run forever.
    host.Time = 5.6;
    run.Tick(&host);
    EXPECT_EQ(host.Casts, (std::vector<int32_t>{1, 2}));
    host.Time = 6.2;
    host.Idle = true;
    run.Tick(&host);
    EXPECT_TRUE(run.Done);
    EXPECT_EQ(run.End, "end");
    EXPECT_EQ(run.Progress(), 1);

    ZqScenarioRun empty(1, {});
    // No steps count as complete, which avoids a progress of 0 divided by 0.
    EXPECT_EQ(empty.Progress(), 1);
    empty.Tick(&host);
    EXPECT_EQ(empty.End, "end");
}

}  // namespace
}  // namespace zq
