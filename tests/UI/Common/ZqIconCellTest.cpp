// The icon cell of the windows and the HUD: count, sweep, dimming and a tooltip that stays up while the cell
// refreshes under the pointer.
#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Label.h"
#include "Support/UI/UiFixture.h"
#include "UI/Common/ZqIconCell.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq {
namespace {

// Looks at direct children only and returns the first match. Null means the cell has not created
// that part, which the sweep checks rely on.
Element* Child(Element& slot, std::string_view name) {
    for (size_t i = 0; i < slot.ChildCount(); ++i)
        if (slot.Child(i).Name == name) return &slot.Child(i);
    return nullptr;
}

// An empty sprite will do, since the cell tests only need a non-null picture.
SpritePtr Picture() {
    return std::make_shared<Sprite>();
}

TEST(ZqIconCell, ShowsIconCountSweepAndDimmingAndWritesOnlyChanges) {
    UiFixture ui;
    Element& slot = ZqUi::NewRect("slot", ui.Ui->Screen, 10, 10, 36, 36);
    ZqIconCell cell(*ui.Ui, slot);
    EXPECT_EQ(Child(slot, "cd"), nullptr) << "no sweep until one is needed";
    cell.Clear();
    EXPECT_EQ(Child(slot, "cd"), nullptr);
    // This reference is used until the end of the test, so Set has to update the existing image
    // and not replace it.
    const CanvasImage& icon = *Child(slot, "icon")->As<CanvasImage>();
    EXPECT_FALSE(icon.Enabled());

    const SpritePtr sprite = Picture();
    // The arguments are sprite, count, sweep fraction, disabled and alpha. The first sweep above 0
    // creates the "cd" child, which comes later than the count, so the cell must move the count
    // back to the end.
    cell.Set(sprite, 1, 0.25f, true, 0.5f);
    EXPECT_TRUE(icon.Enabled());
    EXPECT_EQ(icon.Tint().R, ZqIconCell::DisabledShade);
    EXPECT_EQ(icon.Tint().A, 0.5f);
    const Label& count = *Child(slot, "count")->As<Label>();
    EXPECT_EQ(count.Text(), "") << "a single item shows no count";
    const CanvasImage& sweep = *Child(slot, "cd")->As<CanvasImage>();
    EXPECT_TRUE(sweep.Enabled());
    EXPECT_EQ(sweep.Fill(), (ImageFill{FillMethod::Radial, 0.25f, false}));
    EXPECT_EQ(sweep.Tint().A, ZqIconCell::SweepAlpha);
    EXPECT_EQ(slot.Child(slot.ChildCount() - 1).Name, "count") << "the count stays in front of the sweep";

    cell.Set(sprite, 2, 0);
    EXPECT_EQ(count.Text(), "2");
    EXPECT_FALSE(sweep.Enabled());
    // A null sprite wins over the other values: neither the 40 nor the half sweep may show.
    cell.Set(nullptr, 40, 0.5f);
    EXPECT_EQ(count.Text(), "") << "an empty slot shows neither count nor sweep";
    EXPECT_FALSE(sweep.Enabled() || icon.Enabled());
}

TEST(ZqIconCell, ACountThatDoesNotFitShrinksButNeverBelowEight) {
    UiFixture ui;
    Element& slot = ZqUi::NewRect("slot", ui.Ui->Screen, 10, 10, 64, 64);
    Label& count = ZqIconCell::CountText(*ui.Ui, slot);
    EXPECT_EQ(&ZqIconCell::CountText(*ui.Ui, slot), &count) << "found again by name";
    ZqIconCell::SetCount(count, 9999, 64);
    EXPECT_EQ(count.Style().Size, 12) << "four digits fit a wide slot";
    // Measured while the style is still size 12, since both widths below are fractions of it.
    const float wide = count.Measure().x;
    // The test adds 2 for the margin the count leaves free. Half the width would give size 6,
    // which is raised to 8; nine tenths gives 10.8, which is rounded down to 10.
    ZqIconCell::SetCount(count, 9999, wide / 2 + 2);
    EXPECT_EQ(count.Style().Size, 8) << "half the room would be size 6";
    ZqIconCell::SetCount(count, 9999, wide * 0.9f + 2);
    EXPECT_EQ(count.Style().Size, std::floor(12 * 0.9f));
}

TEST(ZqIconCell, ATipStaysUpWithItsNewTextWhileTheCellRefreshesUnderThePointer) {
    UiFixture ui;
    Element& slot = ZqUi::NewRect("slot", ui.Ui->Screen, 100, 100, 40, 40);
    ZqIconCell cell(*ui.Ui, slot);
    std::vector<std::string> shown;
    int hidden = 0;
    bool holding = false;
    // The callbacks only record, so the test can tell a tip shown again with new text from one
    // that was hidden first.
    const ZqTips tips{
        .Show = [&](std::string_view key, std::string_view text, const Element&,
                    SpritePtr) { shown.push_back(std::string(key) + ":" + std::string(text)); },
        .Hide = [&](std::string_view) { ++hidden; },
        .Suppressed = [&] { return holding; },
    };
    int level = 1;
    // The text is a function and not a string, so each refresh reads the current level.
    cell.SetTip(&tips, "sf0_3", [&] { return "level " + std::to_string(level); });
    int presses = 0;
    cell.Mouse().Left = [&](PointerEvent&) { ++presses; };
    cell.Set(Picture(), 1);

    ui.Input.MoveMouse(ui.At({120, 120}));
    ui.Frame();
    // Must stop the test on failure, as back() below needs a non-empty list.
    ASSERT_EQ(shown, (std::vector<std::string>{"sf0_3:level 1"}));
    // Two refreshes take the level from 1 to 3. The new text must arrive without a Hide in
    // between, which would make the tip flicker.
    for (int refresh = 0; refresh < 2; ++refresh) {
        ++level;
        cell.Set(Picture(), 1);
        cell.RefreshTip();
        ui.Frame();
    }
    EXPECT_EQ(hidden, 0);
    EXPECT_TRUE(cell.TipShown());
    EXPECT_EQ(shown.back(), "sf0_3:level 3");

    ui.Input.PressMouse(0);
    ui.Frame();
    EXPECT_EQ(presses, 1) << "the press acts at once";
    ui.Input.ReleaseMouse(0);
    holding = true;
    // Suppression is looked at on a refresh, so a tip that is already up goes away without the
    // pointer moving.
    cell.RefreshTip();
    EXPECT_EQ(hidden, 1) << "no tip while something is held";
    ui.Input.MoveMouse(ui.At({400, 400}));
    ui.Frame();
    EXPECT_FALSE(cell.TipShown());
}

}  // namespace
}  // namespace zq
