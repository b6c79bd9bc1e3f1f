/*
 * The three skill bars are exercised from plain slot access up to drops of whatever the cursor
 * holds. Set, Fill, Drop and ParseBar change slots, while Get and Codes read them back with and
 * without the gaps. DropHeld sits on top: it works out the skill, asks whether it may stand there,
 * and returns a text number or 0. The version counter tells outsiders when something changed.
 * Tests that work with bare codes need the skill table written first.
 */
#include <gtest/gtest.h>

#include "Game/Autofarm/ZqFarmBars.h"
#include "Support/Game/GameData.h"
#include "Support/Game/Skills.h"

namespace zq {
namespace {

// Reads slot by slot through Get, so gaps show up as Empty; Codes leaves them out and could not
// prove positions.
std::vector<uint16_t> Slots(const ZqFarmBars& bars, int bar) {
    std::vector<uint16_t> slots;
    for (int slot = 0; slot < ZqFarmBars::Slots; ++slot)
        slots.push_back(bars.Get(bar, slot));
    return slots;
}

constexpr uint16_t E = ZqFarmBars::Empty;

TEST(FarmBars, IgnoreArgumentsOutOfRangeAndCountOnlyRealChanges) {
    ZqFarmBars bars;
    // Bars run from 0 to 2 and slots from 0 to 9. Outside that, Get answers Empty and Set does
    // nothing, so the version stays at 0.
    for (const auto& [bar, slot] : {std::pair{3, 0}, {0, 10}, {-1, 0}}) {
        EXPECT_EQ(bars.Get(bar, slot), E);
        bars.Set(bar, slot, 5);
    }
    EXPECT_EQ(bars.Version(), 0);
    bars.Set(0, 1, 5);
    bars.Set(0, 1, 5);
    EXPECT_EQ(bars.Version(), 1);
    EXPECT_EQ(bars.Codes(0), std::vector<uint16_t>{5});
    // Clearing raises the version even though bar 2 held nothing, whereas setting a slot to the
    // code it already holds does not.
    bars.ClearBar(2);
    EXPECT_EQ(bars.Version(), 2);
    bars.Set(0, 4, 9);
    EXPECT_EQ(bars.Codes(0), (std::vector<uint16_t>{5, 9}));  // the cache follows the change
}

TEST(FarmBars, FillPacksAndDropSwapsOrReplaces) {
    ZqFarmBars bars;
    // Repeated and empty codes are skipped and the rest move up, so 7 goes from the fourth place
    // to slot 1. Codes beyond the tenth are dropped, as 11 and 12 are below.
    bars.Fill(0, {5, 5, E, 7});
    EXPECT_EQ(Slots(bars, 0), (std::vector<uint16_t>{5, 7, E, E, E, E, E, E, E, E}));
    bars.Fill(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    EXPECT_EQ(bars.Get(1, 9), 10);

    bars.Fill(2, {});
    bars.Set(2, 0, 100);
    bars.Set(2, 4, 200);
    // 100 already stands in slot 0, so it trades places with the 200 in slot 4. A code thus never
    // stands twice on this bar. Dropping it again where it now stands changes nothing and gives
    // false.
    EXPECT_TRUE(bars.Drop(2, 4, 100, -1));
    EXPECT_EQ(bars.Get(2, 0), 200);
    EXPECT_EQ(bars.Get(2, 4), 100);
    EXPECT_FALSE(bars.Drop(2, 4, 100, -1));
    EXPECT_TRUE(bars.Drop(2, 0, 300, -1));  // a new code pushes the old one out
    EXPECT_EQ(bars.Codes(2), (std::vector<uint16_t>{300, 100}));
    EXPECT_FALSE(bars.Drop(2, 1, E, -1));
}

TEST(FarmBars, TextKeepsPositionsAndParsingDropsWhatIsNotACode) {
    ZqFarmBars bars;
    EXPECT_EQ(bars.BarText(0), "");
    bars.Set(0, 1, 12);
    EXPECT_EQ(bars.BarText(0), ",12");
    ZqFarmBars back;
    back.ParseBar(0, bars.BarText(0));
    EXPECT_EQ(Slots(back, 0), Slots(bars, 0));

    // Bad entries keep their place as gaps: the second 5, 65535 (the empty mark) and x leave slots
    // 1, 3 and 4 empty. Blanks around 7 are ignored, and 11 would be the eleventh slot, so it is
    // cut.
    back.ParseBar(1, "5,5,9,65535,x, 7 ,1,2,3,4,11");
    EXPECT_EQ(Slots(back, 1), (std::vector<uint16_t>{5, E, 9, E, E, 7, 1, 2, 3, 4}));
    const int before = back.Version();
    // An empty text still counts as one change.
    back.ParseBar(2, "");
    EXPECT_EQ(back.Version(), before + 1);
}

TEST(FarmBars, TellWhichBarASkillBelongsOn) {
    const SfDef attack = SkillMaker::Attack(1);
    const SfDef area = SkillMaker::Make(SfDef::SkillType, 2, {0, 0, 0, 0, 1}, true);
    const SfDef buff = SkillMaker::SelfBuff(3);
    const SfDef debuff = SkillMaker::Debuff(4);
    const SfDef classBuff = SkillMaker::SelfBuff(5, SfDef::ClassSkillType);
    SfDef helpTab = SkillMaker::Attack(6);
    helpTab.Tab = 2;

    struct Case {
        const SfDef* Sf;
        int Farm;
        int Training;
    };
    // The farm takes all of these skills except null, while training refuses the area attack, the
    // class buff and the attack on tab 2 with -1. Both agree on the bar where both accept a skill.
    for (const Case& c : {Case{&attack, 0, 0},
                          {&area, 0, -1},
                          {&buff, 1, 1},
                          {&debuff, 2, 2},
                          {&classBuff, 1, -1},
                          {&helpTab, 0, -1},
                          {nullptr, -1, -1}}) {
        EXPECT_EQ(ZqFarmBars::BarOf(c.Sf, false), c.Farm);
        EXPECT_EQ(ZqFarmBars::BarOf(c.Sf, true), c.Training);
    }
}

TEST(FarmBars, RefuseDropsInTheirOrder) {
    ZqFarmBars bars;
    SfDef passive = SkillMaker::Attack(1);
    passive.Active = false;
    const SfDef area = SkillMaker::Make(SfDef::SkillType, 2, {0, 0, 0, 0, 1}, true);
    int asked = 0;
    // The comma operator counts the call and then returns the refusal, so the test can tell
    // whether the check was reached.
    const ZqFarmBars::UsableCheck refuse = [&](const SfDef&) { return ++asked, ZqFarmBars::TextOtherClass; };
    const ZqFarmBars::UsableCheck allow = [](const SfDef&) { return 0; };
    // Starts as true so that the later EXPECT_FALSE shows refused drops reset it.
    bool done = true;

    // A passive skill is refused before the usable check is asked, so the count stays 0. The check
    // comes next, then the training rule, and the bar's own kind last.
    EXPECT_EQ(bars.DropHeld(0, 0, &passive, false, refuse, done), ZqFarmBars::TextPassive);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(bars.DropHeld(0, 0, &area, false, refuse, done), ZqFarmBars::TextOtherClass);
    EXPECT_EQ(bars.DropHeld(0, 0, &area, true, allow, done), ZqFarmBars::TextNoMastery);
    EXPECT_EQ(bars.DropHeld(1, 0, &area, false, allow, done), ZqFarmBars::TextBuffOnly);
    EXPECT_FALSE(done);
    EXPECT_EQ(bars.DropHeld(0, 3, &area, false, allow, done), 0);
    EXPECT_TRUE(done);
    EXPECT_EQ(bars.Get(0, 3), area.Code());

    EXPECT_EQ(bars.DropHeld(0, 0, HeldMacroItem{1}, false, allow, done), ZqFarmBars::TextMacroItem);
    // The leading hex digit decides: 6 gives the macro text, 4 just "not a skill".
    EXPECT_EQ(bars.DropHeld(0, 0, HeldLink{.Value = 0x6001}, false, allow, done), ZqFarmBars::TextMacroItem);
    EXPECT_EQ(bars.DropHeld(0, 0, HeldLink{.Value = 0x4001}, false, allow, done), ZqFarmBars::TextNotSf);
    EXPECT_EQ(bars.DropHeld(0, 0, HeldMacroSlot{.Link = 0x00010307, .Serial = 4}, false, allow, done),
              ZqFarmBars::TextNotSf);
    EXPECT_EQ(bars.DropHeld(0, 0, HeldScenario{}, false, allow, done), ZqFarmBars::TextNotSf);
}

TEST(FarmBars, MoveWithinABarWithoutChecksButTestADragFromElsewhere) {
    const GameData data;
    data.Write("skills.json", R"({"skill": [{"i": 7, "active": 1, "attack": 1, "dst": [0, 0, 0, 1]}],
                                  "force": [{"i": 2, "active": 1, "dst": [1], "blocks": [{"kind": 3}]}]})");
    ZqFarmBars bars;
    // Both codes must be found in the table above: 0x0007 is skill 7, an attack, and 0x1002 is
    // force 2, a buff.
    bars.Set(0, 0, 0x0007);
    bars.Set(0, 5, 0x1002);  // a buff that stands on the attack bar from an old text
    bool done = false;

    const HeldFarmSlot inBar{.Bar = 0, .Slot = 5, .Code = 0x1002};
    // The record still matches slot 5, so this is a move within the bar. It passes although a buff
    // would be refused on bar 0. The empty check function means that nothing is asked about
    // usability.
    EXPECT_EQ(bars.DropHeld(0, 1, inBar, false, {}, done), 0);
    EXPECT_TRUE(done);
    EXPECT_EQ(bars.Get(0, 1), 0x1002);

    // The slot changed meanwhile, so the drag is tested like a new skill.
    EXPECT_EQ(bars.DropHeld(0, 2, inBar, false, {}, done), ZqFarmBars::TextAttackOnly);
    // The record comes from the training bars and the target does not, so the same bar number does
    // not make it a move. It is tested and passes as an attack.
    const HeldFarmSlot fromTraining{.Training = true, .Bar = 0, .Slot = 0, .Code = 0x0007};
    EXPECT_EQ(bars.DropHeld(0, 3, fromTraining, false, {}, done), 0);
    EXPECT_EQ(bars.Get(0, 3), 0x0007);
    EXPECT_EQ(bars.Get(0, 0), 0xFFFF);  // swapped with the empty target slot

    EXPECT_EQ(bars.DropHeld(0, 4, HeldLink{.Value = 0x0007}, false, {}, done), 0);
    // Slot 4 already holds this skill. The drop returns 0 all the same, because 0 means "not
    // refused" and not "changed".
    EXPECT_EQ(bars.DropHeld(0, 4, HeldMacroSlot{.Link = 0x00070007}, false, {}, done), 0);
    EXPECT_EQ(bars.Get(0, 4), 0x0007);
    EXPECT_EQ(ZqFarmBars::TrainingBarOfCode(0x1002), 1);
    // Force 3 is not in the table, so no bar can be named for it.
    EXPECT_EQ(ZqFarmBars::TrainingBarOfCode(0x1003), -1);
    const HeldFarmSlot scenario{.Bar = 2, .Slot = 3, .Code = 0x1002, .Scenario = 1};
    EXPECT_EQ(scenario.ToString(), "scenario 2 bar 2 slot 3 1002");
}

}  // namespace
}  // namespace zq
