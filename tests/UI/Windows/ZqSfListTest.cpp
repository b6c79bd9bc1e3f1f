// The skill and force lists on a skill table of the test's own, driven by pointer events: sections by grade that open
// and close, scrolling clamped to what is listed, rows kept across refreshes so that a tip stays up, and the presses
// that pick a skill up, link it, cast it or use a dropped force item.
#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Label.h"
#include "Game/Character/Step3Model.h"
#include "Game/Tables/SfDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Support/LogCapture.h"
#include "Support/UI/Quiet.h"
#include "Support/UI/UiFixture.h"
#include "UI/Common/ZqHeldKinds.h"
#include "UI/Windows/Skills/ZqSfList.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

std::string Skill(int index, int tab, int grade, int active = 1) {
    return Format(R"({{"i": {0}, "key": {0}, "tab": {1}, "grade": {2}, "active": {3}, "race": [1, 1, 1, 1, 0],
                      "name": "Skill {0}"}})",
                  index, tab, grade, active);
}

class SfListTest : public testing::Test {
protected:
    SfListTest() {
        // Tab 0: two of grade 1, six of grade 2, one passive; tab 2: one fixed skill. Forces for race-sex 0 on tab 0.
        std::string skills;
        for (const auto& [index, grade, active] :
             {std::tuple{0, 1, 1}, {1, 1, 1}, {2, 2, 1}, {3, 2, 1}, {4, 2, 1}, {5, 2, 1}, {6, 2, 1}, {7, 2, 0}})
            skills += Skill(index, 0, grade, active) + ",";
        skills += Skill(8, 2, 1);
        Ui.Data.Write("skills.json", R"({"skill": [)" + skills + R"(], "force": [)" + Skill(0, 1, 1) + "]}");
        Model.RaceSex = 0;
        Model.Send = [](const Bytes&) { return true; };
        Skills = std::make_unique<ZqSfList>(Windows, Model, SfDef::SkillType,
                                            ZqSfList::Requests{.Cast =
                                                                   [this](const SfDef& sf) {
                                                                       Cast.push_back(sf.Index);
                                                                       return true;
                                                                   },
                                                               .UseItem = [this](const HeldItem& it) { Used = it; },
                                                               .Alt = [this] { return Ui.Input.Alt(); },
                                                               .NowMs = [] { return int64_t{1000}; }});
        Windows.Refresh[1] = [this] { Skills->RefreshSf(); };
        Windows.Tips.Show = [this](std::string_view key, std::string_view, const Element&, SpritePtr) {
            TipsShown.emplace_back(key);
            TipUp = std::string(key);
        };
        Windows.Tips.Hide = [this](std::string_view key) {
            if (TipUp == key) TipUp.clear();
        };
        Windows.SetOpen(ZqWindows::Kind::Skill, true);
        Frame();
    }
    void Frame() {
        Ui.Frame();
        Windows.Update(Ui.Now);
        Windows.TickDrag({.InWorld = true, .HudVisible = true, .Focused = true}, ++Frames);
    }
    /// Presses where a rect is; the rects that the last refresh placed are laid out by the next frame.
    void Press(const Element* at, int button = 0) {
        ASSERT_NE(at, nullptr);
        Ui.Frame();
        Ui.Input.MoveMouse(at->ScreenRect().Center());
        Frame();
        Ui.Input.PressMouse(button);
        Ui.Input.ReleaseMouse(button);
        Frame();
        Frame();
    }
    const SfDef* Def(int index) const { return ZqStep3Data::Sf(SfDef::SkillType, index); }
    std::vector<int> Shown() const {
        std::vector<int> shown;
        for (const SfDef* sf : Skills->RowsShown)
            shown.push_back(sf->Index);
        return shown;
    }

    ConsoleCapture _console;
    UiFixture Ui{{1280, 720}};
    ZqWindowLayout Layout;
    Step3Model Model{[] { return int64_t{1000}; }};
    ZqWindows Windows{*Ui.Ui, Ui.Ui->Screen, Layout, &Model};
    std::unique_ptr<ZqSfList> Skills;
    std::vector<int> Cast;
    HeldItem Used;
    std::vector<std::string> TipsShown;
    std::string TipUp;
    uint64_t Frames = 0;
};

TEST_F(SfListTest, GradesMakeSectionsThatOpenAndCloseAndTheScrollStaysWithinWhatIsListed) {
    // Only the first section starts open: header, two rows, header.
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Skills->ContentHeight(), 2 * ZqSfList::HeaderHeight + 2 * ZqSfList::RowHeight);
    ASSERT_NE(Skills->SectionRow(1), nullptr);

    // Pressing the second header opens it, sorted by grade, then index; the list is taller than its area now.
    Press(Skills->SectionRow(1));
    EXPECT_EQ(Shown().front(), 0);
    EXPECT_EQ(Skills->ContentHeight(), 2 * ZqSfList::HeaderHeight + 8 * ZqSfList::RowHeight);
    EXPECT_LT(Shown().size(), 8u) << "only the rows that meet the area are shown";
    const float most = Skills->ContentHeight() - ZqSfList::ListHeight;
    Skills->ScrollSf(1000);
    Frame();
    EXPECT_EQ(Skills->Scroll(), most);
    EXPECT_EQ(Shown().back(), 7);

    // The wheel moves 11 a step; up at the top stays at 0.
    Skills->ScrollSf(-1000);
    Frame();
    EXPECT_EQ(Skills->Scroll(), 0);

    // Pressing the first header closes the first section; another tab starts at its top.
    Press(Skills->SectionRow(0));
    EXPECT_EQ(Shown(), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    Skills->ScrollSf(50);
    Skills->SelectSfTab(2);
    Frame();
    EXPECT_EQ(Skills->Scroll(), 0);
    EXPECT_EQ(Shown(), (std::vector<int>{8})) << "tab 2 has no headers";
    EXPECT_EQ(Skills->SectionRow(0), nullptr);
}

TEST_F(SfListTest, RowsAreKeptAcrossRefreshesSoThatATipStaysUp) {
    Element* row = Skills->SfRow(Def(1));
    ASSERT_NE(row, nullptr);
    Ui.Frame();
    Ui.Input.MoveMouse(row->ScreenRect().Center());
    Frame();
    ASSERT_EQ(TipUp, "sf0_1");
    const int made = Skills->RowsMade;
    const size_t shows = TipsShown.size();
    for (int i = 0; i < 6; ++i) {
        Ui.Now += 0.5;  // the windows' half-second clock
        Frame();
    }
    EXPECT_GE(Skills->RefreshesShown, 6);
    EXPECT_EQ(Skills->SfRow(Def(1)), row) << "the same row, filled in place";
    EXPECT_EQ(Skills->RowsMade, made);
    EXPECT_EQ(TipUp, "sf0_1") << "the tip stayed up";
    EXPECT_EQ(TipsShown.size(), shows) << "and was not shown again with the same text";
}

TEST_F(SfListTest, APressPicksUpAltLinksARightPressCastsAndAForceItemDroppedOnForcesIsUsed) {
    Press(Skills->SfRow(Def(0)));
    ASSERT_TRUE(Windows.Holding());
    EXPECT_EQ(std::get<const SfDef*>(Windows.Hold.Held()->Model()), Def(0));
    // A right press with something held only ends the hold.
    Press(Skills->SfRow(Def(1)), 1);
    EXPECT_FALSE(Windows.Holding());
    EXPECT_TRUE(Cast.empty());
    Press(Skills->SfRow(Def(1)), 1);
    EXPECT_EQ(Cast, std::vector<int>{1});
    EXPECT_EQ(Skills->SfUses, 1);

    // A passive skill is not picked up, but Alt still links it.
    Press(Skills->SectionRow(1));
    Skills->ScrollSf(1000);
    Frame();
    Press(Skills->SfRow(Def(7)));
    EXPECT_FALSE(Windows.Holding());
    Ui.Input.PressKey(Key::LeftAlt);
    Press(Skills->SfRow(Def(7)));
    Ui.Input.ReleaseKey(Key::LeftAlt);
    EXPECT_NE(std::ranges::find(Model.HotBar.Links, Step3HotBar::LinkValue(0, 7)), Model.HotBar.Links.end());

    // The force list: a held force item dropped on a row is used, any other held object is only dropped.
    ZqSfList forces(Windows, Model, SfDef::ForceType,
                    {.Cast = Quiet{}, .UseItem = [this](const HeldItem& it) { Used = it; }, .Alt = Quiet{}});
    Windows.Refresh[2] = [&forces] { forces.RefreshSf(); };
    Windows.SetOpen(ZqWindows::Kind::Force, true);
    Windows.SetOpen(ZqWindows::Kind::Skill, false);
    Frame();
    const SfDef* force = ZqStep3Data::Sf(SfDef::ForceType, 0);
    ASSERT_NE(forces.SfRow(force), nullptr);
    auto item = std::make_shared<InvItem>(InvItem{
        .Storage = StorageCode::Bag, .Table = ServerItemTable::Force, .Index = 0, .Serial = 9, .Dur = 1, .Slot = 0});
    Model.Items.Put(item);
    Windows.PickUp(Windows.HeldItemOf(*item), 0, DragSource::Bag);
    Press(forces.SfRow(force));
    EXPECT_EQ(Used, item);
    EXPECT_FALSE(Windows.Holding());
    Windows.Refresh[2] = nullptr;

    // Race-sex 4 has no forces.
    Model.RaceSex = 4;
    EXPECT_TRUE(forces.SfRows(0).empty());
}

}  // namespace
}  // namespace zq
