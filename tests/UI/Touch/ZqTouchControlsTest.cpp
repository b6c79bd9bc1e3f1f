// The touch buttons' view: placement from the stored layout with its hidden controls, caption sizes and the top
// corner rectangles, the per-frame contents of slot, bar, potion and attack buttons, the pressed look, hit testing
// with its tie rule, and a layout that is replaced between placement and refresh.
#include <map>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Label.h"
#include "Platform/Settings.h"
#include "Support/UI/UiFixture.h"
#include "UI/Touch/ZqTouchControls.h"

namespace zq {
namespace {

constexpr Vec2i Screen{1280, 720};

void ForgetSaved() {
    Settings& settings = Settings::Current();
    for (const std::string_view profile : ZqTouchLayout::Profiles)
        settings.DeleteKey(ZqTouchLayout::PrefKey(profile));
    settings.DeleteKey(ZqTouchLayout::ProfilePref);
    settings.DeleteKey(ZqTouchControls::SlotLockPref);
}

struct TouchControlsTest : testing::Test {
    UiFixture Ui{Screen};
    std::optional<int> Page = 0;
    SpritePtr Icon = ZqTouchArt::MakeCircle(8);
    /// Slots that hold something, with their cooldown.
    std::map<int, float> Filled;
    std::map<int, int> Potions;
    bool Weapon = false;
    std::unique_ptr<ZqTouchControls> View;

    TouchControlsTest() {
        ForgetSaved();
        ZqTouchControls::Sources sources;
        sources.LinkPage = [this] { return Page; };
        sources.SlotIcon = [this](int slot, float& cd, bool&) -> SpritePtr {
            const auto found = Filled.find(slot);
            if (found == Filled.end()) return nullptr;
            cd = found->second;
            return Icon;
        };
        sources.Potion = [this](int kind, float&, int& count) -> SpritePtr {
            const auto found = Potions.find(kind);
            if (found == Potions.end()) return nullptr;
            count = found->second;
            return Icon;
        };
        sources.Weapon = [this] { return Weapon ? Icon : nullptr; };
        View = std::make_unique<ZqTouchControls>(Ui.Canvases, 96, false, nullptr, std::move(sources));
        Place();
    }
    ~TouchControlsTest() override { ForgetSaved(); }

    void Place() {
        View->UpdateScreen(Screen, {0, 0, float(Screen.x), float(Screen.y)});
        Ui.Frame();
    }
    ZqTouchControls::Btn& B(std::string_view id) { return View->Buttons()[size_t(View->IndexOf(id))]; }
    Vec2 Px(std::string_view id) { return B(id).At * View->Ppm(); }
};

TEST_F(TouchControlsTest, ButtonsSitWhereTheirControlsSayAndAMissingControlHidesOnlyItsButtons) {
    ASSERT_EQ(View->Buttons().size(), 28u);
    const Vec2 screenMm = Vec2(Screen) / View->Ppm();
    for (const ZqTouchControls::Btn& b : View->Buttons()) {
        const int bar = ZqTouchControls::BarOf(b.Id);
        const ZqTouchLayout::Control* control = View->Layout.Get(bar < 0 ? std::string_view(b.Id) : "bar");
        ASSERT_NE(control, nullptr) << b.Id;
        Vec2 want = ZqTouchLayout::CentreMm(*control, screenMm);
        if (bar >= 0) want += ZqTouchLayout::BarSlotOffset(bar, control->Size);
        EXPECT_NEAR(b.At.x, want.x, 0.01f) << b.Id;
        EXPECT_NEAR(b.At.y, want.y, 0.01f) << b.Id;
        EXPECT_TRUE(b.Rt->IsActive()) << b.Id;
    }
    std::erase_if(View->Layout.Controls, [](const auto& c) { return c.Id == "bar" || c.Id == "pot_sp"; });
    View->MarkDirty();
    Place();
    for (const ZqTouchControls::Btn& b : View->Buttons()) {
        const bool gone = b.Id == "pot_sp" || ZqTouchControls::BarOf(b.Id) >= 0;
        EXPECT_EQ(b.Rt->IsActive(), !gone) << b.Id;
        EXPECT_EQ(b.Shown, !gone) << b.Id;
    }
    // A hidden button is never hit, not even at its old centre.
    EXPECT_NE(View->HitButton(Px("bar4")), View->IndexOf("bar4"));
    EXPECT_EQ(View->HitButton(Px("pot_fp")), View->IndexOf("pot_fp"));
}

TEST_F(TouchControlsTest, CaptionsScaleWithTheButtonAndTopCornersGiveTheirHudRectangles) {
    const struct {
        float Size;
        float Font;
    } cases[] = {{5, 16}, {8.2f, 20}, {15, 35}, {26, 35}};
    for (const auto& c : cases) {
        View->Layout.Get("attack")->Size = c.Size;
        View->MarkDirty();
        Place();
        EXPECT_EQ(B("attack").Caption->Style().Size, c.Font) << c.Size;
    }
    // Top corners: everything anchored at the top left goes into one HUD rectangle; none without such a button.
    for (auto& control : View->Layout.Controls)
        control.Corner = control.Id == "menu" ? ZqTouchLayout::TopLeft : ZqTouchLayout::BottomRight;
    View->HudScale = 2;
    View->MarkDirty();
    Place();
    ASSERT_TRUE(View->TopLeftHud.has_value());
    EXPECT_FALSE(View->TopRightHud.has_value());
    const ZqTouchControls::Btn& menu = B("menu");
    const float k = View->Ppm() / 2;
    EXPECT_NEAR(View->TopLeftHud->X, k * (menu.At.x - menu.Size / 2), 0.01f);
    EXPECT_NEAR(View->TopLeftHud->Y, k * (720 / View->Ppm() - menu.At.y - menu.Size / 2), 0.01f);
    EXPECT_NEAR(View->TopLeftHud->Width, k * menu.Size, 0.01f);
}

TEST_F(TouchControlsTest, AWindowAtTheRightEdgeFindsRoomAboveTheBottomRightButtonsOnlyBelowTheTopRightOnes) {
    // The default arrangement at a desktop's density: the bottom-right rect holds the attack button, the slot arc
    // and row, the bar and the lock, and the top-right one the row of three beside the radar.
    ASSERT_TRUE(View->BottomRightHud && View->TopRightHud);
    const float k = View->Ppm();
    const ZqTouchControls::Btn& arcTop = B("slot4");
    EXPECT_NEAR(View->BottomRightHud->Y, k * (720 / k - arcTop.At.y - arcTop.Size / 2), 0.01f);
    EXPECT_NEAR(View->BottomRightHud->Max().y, 720 - k * (B("slot9").At.y - B("slot9").Size / 2), 0.01f);
    EXPECT_NEAR(View->BottomRightHud->Max().x, k * (B("lock").At.x + B("lock").Size / 2), 0.01f) << "the lock";
    EXPECT_LE(View->BottomRightHud->X, k * (B("bar0").At.x - B("bar0").Size / 2) + 0.01f) << "the bar counts too";
    const struct {
        float H;
        bool Room;
    } cases[] = {{44, true}, {560, false}};
    for (const auto& c : cases) {
        const std::optional<float> top = View->AboveBottomRightHud(c.H);
        ASSERT_EQ(top.has_value(), c.Room) << c.H;
        if (!top) continue;
        EXPECT_EQ(*top, std::floor(View->BottomRightHud->Y) - 6 - c.H);
        EXPECT_GE(*top, std::ceil(View->TopRightHud->Max().y) + 6);
    }
    // Without buttons at the bottom right nothing needs to move.
    for (auto& control : View->Layout.Controls)
        if (control.Corner == ZqTouchLayout::BottomRight) control.Corner = ZqTouchLayout::BottomLeft;
    View->MarkDirty();
    Place();
    EXPECT_FALSE(View->BottomRightHud);
    EXPECT_FALSE(View->AboveBottomRightHud(44));
}

TEST_F(TouchControlsTest, RefreshShowsTheLinkedSlotsPotionsAndWeapon) {
    Page = 4;
    EXPECT_EQ(View->LinkOf("slot3"), 43);
    EXPECT_EQ(View->LinkOf("bar3"), 3);
    EXPECT_EQ(View->BarLabel(3), "1-4");
    EXPECT_EQ(View->LinkOf("attack"), -1);
    Filled[43] = 0.5f;
    Potions[0] = 12;
    View->Refresh();
    EXPECT_TRUE(B("slot3").Icon->Enabled());
    EXPECT_TRUE(B("slot3").Cd->Enabled());
    EXPECT_FLOAT_EQ(B("slot3").Cd->Fill().Amount, 0.5f);
    EXPECT_EQ(B("slot3").Bg->Tint(), ZqTouchControls::BtnFill);
    // An empty slot: the faint disc, and its number only while the layout editor is on.
    EXPECT_FALSE(B("slot4").Icon->Enabled());
    EXPECT_EQ(B("slot4").Bg->Tint(), ZqTouchControls::EmptyFill);
    EXPECT_EQ(B("slot4").Caption->Text(), "");
    View->Editing = true;
    View->Refresh();
    EXPECT_EQ(B("slot4").Caption->Text(), "5");
    EXPECT_EQ(B("bar0").Caption->Text(), "1-1");
    EXPECT_EQ(B("slot3").Caption->Text(), "");
    View->Editing = false;

    EXPECT_EQ(B("pot_hp").Count->Text(), "12");
    EXPECT_EQ(B("pot_hp").Caption->Text(), "");
    EXPECT_EQ(B("pot_fp").Caption->Text(), "FP");
    EXPECT_EQ(B("pot_fp").Count->Text(), "");
    EXPECT_EQ(B("pot_fp").Bg->Tint(), ZqTouchControls::EmptyFill);

    EXPECT_EQ(B("attack").Caption->Text(), "Attack");
    Weapon = true;
    View->Refresh();
    EXPECT_EQ(B("attack").Caption->Text(), "");
    EXPECT_TRUE(B("attack").Icon->Enabled());
    EXPECT_EQ(B("attack").Bg->Tint(), ZqTouchControls::AttackFill);
    // The weapon taken off again: the caption comes back and the weapon's icon goes.
    Weapon = false;
    View->Refresh();
    EXPECT_EQ(B("attack").Caption->Text(), "Attack");
    EXPECT_FALSE(B("attack").Icon->Enabled());
    EXPECT_EQ(B("attack").ShownIcon, nullptr);

    // Without a character the slots use the first page and the bar the second.
    Page.reset();
    EXPECT_EQ(View->LinkOf("slot3"), 3);
    EXPECT_EQ(View->LinkOf("bar0"), 10);
    EXPECT_EQ(View->BarLabel(0), "2-1");
}

TEST_F(TouchControlsTest, APressedButtonIsSmallerAndOpaqueAndTheLockShowsItsState) {
    const float opacity = View->Layout.Get("loot")->Opacity;
    B("loot").Pressed = true;
    View->Refresh();
    EXPECT_FLOAT_EQ(B("loot").Rt->Alpha(), std::min(1.0f, opacity));
    EXPECT_EQ(B("loot").Rt->Layout().Scale, Vec2(0.94f));
    B("loot").Pressed = false;
    View->Refresh();
    EXPECT_FLOAT_EQ(B("loot").Rt->Alpha(), opacity * 0.9f);
    EXPECT_EQ(B("loot").Rt->Layout().Scale, Vec2(1));

    EXPECT_EQ(B("lock").Icon->GetSprite(), View->Art().LockOn);
    View->ToggleSlotLock();
    View->Refresh();
    EXPECT_EQ(B("lock").Icon->GetSprite(), View->Art().LockOff);
    EXPECT_EQ(Settings::Current().GetInt(ZqTouchControls::SlotLockPref, -1), 0);
}

TEST_F(TouchControlsTest, HitsGoToTheNearestButtonByItsSizeAndTiesToTheEarlier) {
    EXPECT_EQ(View->HitButton(Px("attack")), View->IndexOf("attack"));
    EXPECT_EQ(View->HitButton({1, 1}), -1);
    // Two buttons of one size put on one spot: the earlier in creation order wins.
    ZqTouchLayout::Control& loot = *View->Layout.Get("loot");
    loot = *View->Layout.Get("target");
    loot.Id = "loot";
    View->MarkDirty();
    Place();
    EXPECT_EQ(View->HitButton(Px("target")), View->IndexOf("target"));
    // Just inside the margin of 1 mm past the rim, and just outside it.
    const ZqTouchControls::Btn& attack = B("attack");
    const float reach = (attack.Size / 2 + 1) * View->Ppm();
    EXPECT_EQ(View->HitButton(Px("attack") + Vec2(0, reach - 0.5f)), View->IndexOf("attack"));
    EXPECT_NE(View->HitButton(Px("attack") + Vec2(0, reach + 0.5f)), View->IndexOf("attack"));
    View->SetShown(false);
    EXPECT_EQ(View->HitButton(Px("attack")), -1);
}

TEST_F(TouchControlsTest, ALayoutReplacedBeforeTheRefreshIsPlacedFirst) {
    // A layout with fewer controls, in another order, replaces the current one in the middle of a frame.
    std::vector<ZqTouchLayout::Control> few(View->Layout.Controls.end() - 3, View->Layout.Controls.end());
    View->Layout.Controls = few;
    View->Refresh();
    int shown = 0;
    for (const ZqTouchControls::Btn& b : View->Buttons()) {
        if (b.Shown) ++shown;
        EXPECT_LT(b.Control, 3) << b.Id;
        if (b.Shown) EXPECT_EQ(View->Layout.Controls[size_t(b.Control)].Id, b.Id);
    }
    EXPECT_EQ(shown, 3);
}

TEST_F(TouchControlsTest, ProfilesKeepTheirOwnLayoutsAndASteadyFrameDoesNotPlaceAgain) {
    View->Layout.Get("attack")->Size = 20;
    View->SwitchProfile("pvp");
    EXPECT_EQ(View->Profile(), "pvp");
    EXPECT_EQ(Settings::Current().GetString(ZqTouchLayout::ProfilePref), "pvp");
    EXPECT_NE(View->Layout.Get("attack")->Size, 20);
    View->SwitchProfile("farm");
    EXPECT_EQ(View->Layout.Get("attack")->Size, 20);
    Place();
    const int placed = View->Placements;
    Place();
    View->Refresh();
    EXPECT_EQ(View->Placements, placed);
    // A turned phone places every button again.
    View->UpdateScreen({720, 1280}, {0, 0, 720, 1280});
    EXPECT_EQ(View->Placements, placed + 1);
}

TEST_F(TouchControlsTest, AnOldStoredLayoutTakesWhatItLacksFromTheDefaultsOfTheScreenItIsShownOn) {
    // Version 4, without a lock: the migration puts the top-right buttons at their default places, and the lock is
    // appended, both of which depend on the screen and the HUD's scale.
    ZqTouchLayout old = View->Defaults("farm");
    old.Version = 4;
    std::erase_if(old.Controls, [](const ZqTouchLayout::Control& c) { return c.Id == "lock"; });
    Settings::Current().SetString(ZqTouchLayout::PrefKey("farm"), old.ToJson());
    ZqTouchControls view(Ui.Canvases, 96, false, nullptr, {});
    view.HudScale = 2;
    view.UpdateScreen(Screen, {0, 0, float(Screen.x), float(Screen.y)});
    const ZqTouchLayout defaults = view.Defaults("farm");
    EXPECT_EQ(view.Layout.Version, ZqTouchLayout::LayoutVersion);
    for (const std::string_view id : {"enemy", "loot", "menu", "lock"})
        EXPECT_EQ(*view.Layout.Get(id), *defaults.Get(id)) << id;
}

}  // namespace
}  // namespace zq
