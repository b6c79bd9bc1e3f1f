/*
 * Steps macro runs by hand with a clock the tests set themselves, so no real time passes. Action
 * runs ask a fake host for steps and cooldowns and cast through it, while chat runs send their
 * lines to a callback. ZqMacroRuns sits above both: it starts and stops them by launcher item and
 * keeps the items' cooldowns.
 */
#include <gtest/gtest.h>

#include "Game/Items/InvItem.h"
#include "Game/Macros/ZqMacroChat.h"
#include "Game/Macros/ZqMacroRuns.h"
#include "Support/Game/Skills.h"

namespace zq {
namespace {

struct Host : IMacroActionHost {
    double Time = 0;
    std::map<int, const SfDef*> Sfs;
    double Cooldown = 0;
    MacroCast Answer = MacroCast::Sent;
    std::vector<int32_t> Casts;
    double Now() override { return Time; }
    bool Dead() override { return false; }
    bool CanAct() override { return true; }
    bool ActionIdle() override { return true; }
    // Tests for the key first, since operator[] would insert a null entry for each missing step.
    const SfDef* StepSf(int step) override { return Sfs.contains(step) ? Sfs[step] : nullptr; }
    const InvItem* StepItem(int) override { return nullptr; }
    double CooldownLeft(const SfDef&) override { return Cooldown; }
    // The comma records the cast before answering, so a refused cast is listed too.
    MacroCast Cast(const SfDef& sf) override { return Casts.push_back(sf.Index), Answer; }
    void Use(const InvItem&) override {}
    double ItemDelay(const InvItem&) override { return 0.5; }
};

TEST(MacroRuns, PlayStepsInTurn) {
    Host host;
    ZqMacroActionRun empty(1);
    empty.Tick(&host);
    EXPECT_EQ(empty.End, "end");

    const SfDef a = SkillMaker::Attack(1);
    const SfDef b = SkillMaker::Attack(2);
    // Both steps belong to set 1; the gap between them has to be passed over.
    host.Sfs = {{10, &a}, {13, &b}};
    ZqMacroActionRun run(1);
    host.Cooldown = 0.7;
    run.Tick(&host);
    EXPECT_TRUE(host.Casts.empty());
    host.Cooldown = 3;
    run.Tick(&host);
    EXPECT_EQ(host.Casts, std::vector<int32_t>{1});
    // The cast at 0 blocks the run at 0.4, and at 0.5 it acts again.
    host.Time = 0.4;
    run.Tick(&host);
    EXPECT_EQ(host.Casts.size(), 1u);
    host.Time = 0.5;
    host.Answer = MacroCast::NoTarget;
    run.Tick(&host);
    EXPECT_EQ(run.Skips, 1);
    EXPECT_TRUE(run.Done);  // no target skips on at once, to the end of the set
}

TEST(MacroRuns, RepeatChatLinesAndCoolTheirItems) {
    ZqMacroChat chat;
    chat.SetLine(1, 3, "Buying ore");
    std::vector<std::string> said;
    const auto send = [&](const std::string& line) { said.push_back(line); };
    ZqMacroRuns runs;
    EXPECT_EQ(runs.Activate(4, 0, chat.AnyLine(1)), ZqMacroRuns::Use::Started);
    EXPECT_EQ(runs.Activate(4, 1, true), ZqMacroRuns::Use::Cooling);
    // Three ticks give two lines: 9.9 is too early for the repeat, 10 is due.
    runs.Chat->Tick(0, false, chat, send);
    runs.Chat->Tick(9.9, false, chat, send);
    runs.Chat->Tick(10, false, chat, send);
    EXPECT_EQ(said, (std::vector<std::string>{"Buying ore", "Buying ore"}));
    EXPECT_TRUE(runs.Disabled(4));
    EXPECT_EQ(runs.Activate(3, 12, true), ZqMacroRuns::Use::Stopped);
    // The stop at 12 starts 30 seconds of cooling, so 29.5 remain at 12.5 and are rounded up.
    EXPECT_EQ(runs.SecsLeft(4, 12.5), 30);
    EXPECT_EQ(runs.Activate(4, 20, true), ZqMacroRuns::Use::Cooling);
    EXPECT_EQ(runs.Activate(3, 20, false), ZqMacroRuns::Use::Empty);
    EXPECT_EQ(runs.Activate(5, 20, true), ZqMacroRuns::Use::Bad);

    ZqMacroChatRun run(0);
    run.Tick(0, false, chat, send);
    EXPECT_TRUE(run.Done);  // a set without lines ends at once
    // Items 0 and 1 drive action runs, so having no chat lines doesn't make them Empty.
    EXPECT_EQ(runs.Activate(0, 0, false), ZqMacroRuns::Use::Started);
    EXPECT_EQ(runs.Activate(1, 0, false), ZqMacroRuns::Use::Stopped);
    EXPECT_EQ(runs.Action, nullptr);
}

}  // namespace
}  // namespace zq
