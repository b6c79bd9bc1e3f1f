// The one tooltip of the HUD: its delay, its owner pairs, where it stands beside its element, its icon and socket
// icons, and the guard that hides it once the element is gone, the pointer has left or something is held.
#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "Support/UI/PlainPlates.h"
#include "UI/Common/ZqTooltip.h"
#include "UI/Hud/HudNotices.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Kit/ZqUiSkin.h"

namespace zq {
namespace {

class HudTooltip : public testing::Test {
protected:
    void SetUp() override {
        _canvases.SetScreenSize({1280, 720});
        Hud = std::make_unique<ZqHud>(_skin, "DejaVu Sans");
        HudLogin login;
        PlainPlates(login);
        login.InWorld = [] { return true; };
        login.Combat = &Combat;
        login.World = &World;
        Hud->Bind(std::move(login));
        Hud->PointerAt = [this] { return Pointer; };
        Frames();
    }
    void TearDown() override {
        Hud.reset();
        ZqUi::Defs.clear();
    }

    void Frames(double seconds = 1.0 / 60) {
        const double until = _now + seconds;
        while (_now < until - 1e-9) {
            _now += 1.0 / 60;
            _canvases.Frame(_now);
            Hud->Frame(1.0f / 60, _now);
        }
    }
    Element& Cell(float x, float y, float w = 40, float h = 40) {
        return ZqUi::NewRect("cell", *Hud->Root(), x, y, w, h);
    }
    ZqTooltip& Tip() { return *Hud->Tooltip; }
    Vec4 Rect() const {
        const RectLayout& layout = Hud->Tooltip->Panel()->Layout();
        return {layout.Position.x, -layout.Position.y, layout.SizeDelta.x, layout.SizeDelta.y};
    }

    GameData _data{{"--data", SampleGameFolder().string()}};
    InputSystem _input;
    CanvasSystem _canvases{&_input};
    ZqUiSkin _skin{SampleGameFolder() / "Assets" / "out", false};
    double _now = 0;
    std::optional<Vec2> Pointer;
    bool Focused = true;
    GameClock Clock;
    WorldModel World{Clock};
    CombatModel Combat{World, Clock, [] { return int64_t{0}; }};
    std::unique_ptr<ZqHud> Hud;
};

TEST_F(HudTooltip, ANewPairWaitsAThirdOfASecondAndTheSamePairChangesItsTextAtOnce) {
    Element& a = Cell(100, 100);
    Element& b = Cell(160, 100);
    const int owner = 0;
    Hud->ShowTip(&owner, "a", "First", a);
    Frames(0.25);
    EXPECT_FALSE(Tip().Shown());
    Frames(0.1);
    EXPECT_TRUE(Tip().Shown());
    Hud->ShowTip(&owner, "a", "First, longer now", a);
    Frames();
    EXPECT_TRUE(Tip().Shown());
    EXPECT_EQ(Tip().ShownText(), "First, longer now");

    // Another cell restarts the wait; the same key of another owner is another pair.
    Hud->ShowTip(&owner, "b", "Second", b);
    Frames();
    EXPECT_FALSE(Tip().Shown());
    Hud->HideTip(&owner, "a");
    Hud->HideTip("b");
    Frames(0.4);
    EXPECT_TRUE(Tip().Shown()) << "only its own pair hides it";
    Hud->ShowTip("b", "", b);
    Frames();
    EXPECT_TRUE(Tip().Shown()) << "an empty text of another pair hides nothing";
    Hud->HideTip(&owner, "b");
    EXPECT_FALSE(Tip().TipOwner());
    Hud->HideTip("anything");
    Frames();
    EXPECT_FALSE(Tip().Shown());
}

// The tooltip is drawn over everything, a notice at the top included: a notice keeps the middle of its row under it,
// rather than moving along the row whenever the pointer rests on something up there.
TEST_F(HudTooltip, ATooltipAtTheTopLeavesTheNoticeInTheMiddle) {
    Element& icon = Cell(600, 0);
    ZqStacking::MarkSeeThrough(icon);
    Hud->Notices->ShowNotice("The airship for Ether dock waits at Hearthvale dock.");
    Frames();
    const auto middle = [&] {
        const std::optional<zq::Rect> at = Hud->Notices->NoticeWindowRect();
        return at ? at->X + at->Width / 2 : -1.0f;
    };
    ASSERT_NEAR(middle(), 640, 1);
    Hud->ShowTip("i", "Hi", icon);
    Frames(0.4);
    ASSERT_TRUE(Tip().Shown());
    ASSERT_LT(Rect().y, 20) << "the tooltip stands in the notice's row";
    EXPECT_NEAR(middle(), 640, 1);
}

TEST_F(HudTooltip, ItStandsBesideItsElementAndInsideTheScreen) {
    Element& middle = Cell(300, 200);
    Element& edge = Cell(1240, 100);
    Element& low = Cell(300, 700, 40, 20);
    Frames();
    Hud->ShowTip("m", "Hi", middle);
    Frames(0.4);
    // Right of the element, 4 apart, level with its top; a short text still makes 180 units.
    EXPECT_EQ(Rect(), Vec4(344, 200, 180, Rect().w));

    Hud->ShowTip("e", "Hi", edge);
    EXPECT_EQ(Rect().x, 1240 - 180 - 4);

    // Low on the screen a tall tooltip is pushed up until its border, which stands out of the panel by the outline's
    // reach, meets the screen's bottom; in a corner its border stays on the screen on the left and the top as well.
    const std::vector<GraphicEffect>& effects = Tip().Panel()->GetGraphic()->Effects();
    ASSERT_EQ(effects.size(), 1u);
    const Vec2 reach = glm::abs(effects[0].Distance);
    std::string tall;
    for (int i = 0; i < 12; ++i)
        tall += "line " + std::to_string(i) + "\n";
    Hud->ShowTip("l", tall, low);
    EXPECT_NEAR(Rect().y + Rect().w + reach.y, Hud->SH(), 0.51f);
    Element& corner = Cell(0, 0, 1, 1);
    std::string wide(120, 'w');
    Hud->ShowTip("c", wide + "\n" + tall + tall + tall + tall, corner);
    EXPECT_GE(Rect().x, reach.x);
    EXPECT_GE(Rect().y, reach.y);

    // With an icon the text starts at 91 and the panel is at least 88 high.
    const SpritePtr icon = _skin.Get(4, 5, 0);
    ASSERT_NE(icon, nullptr);
    Hud->ShowTip("i", "Potion", middle, icon);
    EXPECT_GE(Rect().w, 88);
    EXPECT_GE(Rect().z, 180);
    const Element* text = nullptr;
    for (size_t i = 0; i < Tip().Panel()->ChildCount(); ++i) {
        const Element& child = Tip().Panel()->Child(i);
        if (child.ActiveSelf() && child.As<zq::Label>()) text = &child;
    }
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Layout().Position.x, 91);
}

TEST_F(HudTooltip, ASocketRunDrawsATalicAndAnEmptySocketOnItsLine) {
    Element& cell = Cell(300, 200);
    Hud->ShowTip("s",
                 "Sword\nSockets \x04"
                 "3-\x04",
                 cell);
    Frames(0.4);
    std::vector<const Element*> icons;
    for (size_t i = 0; i < Tip().Panel()->ChildCount(); ++i) {
        const Element& child = Tip().Panel()->Child(i);
        if (child.Name == "talic" || child.Name == "socket") icons.push_back(&child);
    }
    ASSERT_EQ(icons.size(), 2u);
    const float talicX = icons[0]->Layout().Position.x, socketX = icons[1]->Layout().Position.x;
    EXPECT_NEAR(socketX - talicX, 26 + 4.5f, 0.51f);
    EXPECT_EQ(icons[0]->Layout().Position.y, icons[1]->Layout().Position.y);
    EXPECT_LT(-icons[0]->Layout().Position.y, 12 + 40) << "on the second line, not the first";
    EXPECT_GT(-icons[0]->Layout().Position.y, 12);
    EXPECT_EQ(Tip().ShownText().find('\x04'), std::string::npos);
    // A new text takes the old icons away.
    Hud->ShowTip("s", "Sword", cell);
    for (size_t i = 0; i < Tip().Panel()->ChildCount(); ++i)
        EXPECT_NE(Tip().Panel()->Child(i).Name, "talic");
}

TEST_F(HudTooltip, TheGuardHidesItWhenItsElementGoesThePointerLeavesOrSomethingIsHeld) {
    Element& cell = Cell(300, 200);
    Frames();
    Hud->ShowTip("g", "Guarded", cell);
    Frames(0.4);
    ASSERT_TRUE(Tip().Shown());
    // Without a mouse it stays until its owner hides it.
    Frames(1);
    EXPECT_TRUE(Tip().Shown());
    const zq::Rect area = cell.ScreenRect();
    Pointer = area.Center();
    Frames();
    EXPECT_TRUE(Tip().Shown());
    // While the program's window is not in focus the mouse passing over it leaves the tooltip alone.
    Hud->Focused = [this] { return Focused; };
    Focused = false;
    Pointer = area.Center() + Vec2(0, area.Height);
    Frames();
    EXPECT_TRUE(Tip().Shown());
    EXPECT_EQ(Tip().TipGuardHits, 0);
    Focused = true;
    Frames();
    EXPECT_FALSE(Tip().Shown());
    EXPECT_EQ(Tip().TipGuardHits, 1);

    Pointer.reset();
    Hud->ShowTip("g", "Guarded", cell);
    cell.SetActive(false);
    Frames(0.4);
    EXPECT_FALSE(Tip().Shown());
    EXPECT_EQ(Tip().TipGuardHits, 2);

    bool holding = true;
    Tip().Holding = [&holding] { return holding; };
    cell.SetActive(true);
    Hud->ShowTip("g", "Guarded", cell);
    EXPECT_FALSE(Tip().TipOwner()) << "no tooltip while an item is dragged";
    holding = false;
    Hud->ShowTip("g", "Guarded", cell);
    Frames(0.4);
    holding = true;
    Frames();
    EXPECT_FALSE(Tip().Shown());

    // A language change hides it too, and so does leaving the world.
    holding = false;
    Hud->ShowTip("g", "Guarded", cell);
    ZqLang::Set("uk");
    ZqLang::Set("en");
    EXPECT_FALSE(Tip().TipOwner());
}

}  // namespace
}  // namespace zq
