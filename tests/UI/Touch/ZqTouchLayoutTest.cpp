// The touch layout store: the default arrangement per profile, reading a stored layout back with its repairs and
// migrations, the stored form round trip, and moving a control so that it re-anchors and stays on the screen.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "Base/Json.h"
#include "UI/Touch/ZqTouchLayout.h"

namespace zq {
namespace {

using Layout = ZqTouchLayout;

// The expected places are worked out by hand and rounded to two decimals, so a comparison has to
// allow for the lost digits.
constexpr float Near = 0.01f;

Layout Farm() {
    return Layout::Default("farm", 30, 25);
}

/// A stored text of the farm defaults after `change` has edited them.
template <class Change>
std::string Stored(Change change) {
    // Each call edits a fresh copy of the defaults, so a stored text differs from them only by
    // what the change did.
    Layout layout = Farm();
    change(layout);
    return layout.ToJson();
}

TEST(ZqTouchLayout, DefaultsPlaceEveryControlWhereTheArrangementSays) {
    const Layout farm = Farm();
    // The loop below indexes Controls by the same positions, so a wrong count has to stop the test
    // here.
    ASSERT_EQ(farm.Controls.size(), 20u);
    EXPECT_EQ(farm.Version, 6);
    // The order matters as well as the ids, since the comparison goes by position.
    const std::string order[] = {"attack", "slot0",  "slot1", "slot2", "slot3", "slot4",  "slot5",
                                 "slot6",  "slot7",  "slot8", "slot9", "bar",   "pot_hp", "pot_fp",
                                 "pot_sp", "target", "lock",  "enemy", "loot",  "menu"};
    for (size_t index = 0; index < std::size(order); ++index)
        EXPECT_EQ(farm.Controls[index].Id, order[index]);

    // X and Y are the millimetres from the named corner inwards to the control's centre, so a
    // larger X at a right corner lies further left.
    struct Place {
        std::string Id;
        int32_t Corner;
        float X, Y, Size;
    };
    // Most bottom right places hang on the attack button at 14, 14. The slots 0 to 4 lie on an arc
    // of radius 20 around it: slot2 at 45 degrees gives 14 + 20 * 0.7071 = 28.14 on both axes, and
    // slot0 at -15 degrees gives 33.32 and 8.82. The slots 5 to 9 form a row with a step of 10.2,
    // from 84.3 down to 43.5.
    const Place places[] = {
        {"attack", Layout::BottomRight, 14, 14, 15},          {"slot0", Layout::BottomRight, 33.32f, 8.82f, 8.2f},
        {"slot2", Layout::BottomRight, 28.14f, 28.14f, 8.2f}, {"slot4", Layout::BottomRight, 8.82f, 33.32f, 8.2f},
        {"slot5", Layout::BottomRight, 84.3f, 6.1f, 8.2f},    {"slot9", Layout::BottomRight, 43.5f, 6.1f, 8.2f},
        {"bar", Layout::BottomRight, 72.8f, 15.2f, 6},        {"pot_hp", Layout::TopLeft, 35.75f, 4.75f, 7.5f},
        {"pot_sp", Layout::TopLeft, 54.75f, 4.75f, 7.5f},     {"target", Layout::BottomRight, 24.44f, 6.69f, 7.5f},
        {"lock", Layout::BottomRight, 7.12f, 23.83f, 6},      {"enemy", Layout::TopRight, 30.75f, 4.75f, 7.5f},
        {"menu", Layout::TopRight, 49.75f, 4.75f, 7.5f},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.Id);
        const Layout::Control* control = farm.Get(place.Id);
        // Get gives null for an id the layout lacks, and the checks below dereference the result.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->Corner, place.Corner);
        EXPECT_NEAR(control->X, place.X, Near);
        EXPECT_NEAR(control->Y, place.Y, Near);
        EXPECT_FLOAT_EQ(control->Size, place.Size);
        EXPECT_FLOAT_EQ(control->Opacity, 0.85f);
    }

    // The other profile swaps which target button sits next to the attack button.
    const Layout pvp = Layout::Default("pvp", 30, 25);
    // The enemy button takes over the list position that target has in the farm profile, not only
    // its place on the screen.
    EXPECT_EQ(pvp.Controls[15].Id, "enemy");
    EXPECT_EQ(pvp.Get("enemy")->Corner, Layout::BottomRight);
    EXPECT_EQ(pvp.Get("target")->Corner, Layout::TopRight);
    // A profile name that is not known falls back to the target button.
    EXPECT_EQ(Layout::MainTarget("something"), "target");
}

TEST(ZqTouchLayout, StoredFormRoundTripsInItsMemberOrder) {
    // The three edits change a corner with its position, a size and an opacity, so a reader that
    // just returned the defaults would fail the comparison below.
    Layout layout = Farm();
    Layout::MoveTo(*layout.Get("loot"), {20, 20}, {150, 70});
    // Resize and Fade take a difference, not a new value: the size goes from 15 to 18, and the
    // menu's opacity from 0.85 to 0.35.
    Layout::Resize(*layout.Get("attack"), 3);
    Layout::Fade(*layout.Get("menu"), -0.5f);
    const std::string text = layout.ToJson();
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // check. It pins the member order and that whole numbers are written without a fraction.
    EXPECT_EQ(text.rfind(R"({"version":6,"controls":[{"id":"attack","corner":3,"x":14,"y":14,"size":18,)", 0), 0u)
        << text;
    EXPECT_EQ(Layout::FromJson(text, Farm()), layout);
    EXPECT_EQ(Layout::PrefKey("pvp"), "zq.touch.layout.pvp");
}

TEST(ZqTouchLayout, UnusableTextsGiveTheDefaults) {
    const Layout defaults = Farm();
    // Besides broken JSON, these are valid texts of the wrong shape: a root that is no object, no
    // controls, and controls that are an object instead of an array.
    const std::string texts[] = {
        "",
        "{not json",
        "[1, 2]",
        "null",
        R"({"version":6})",
        R"({"version":6,"controls":{}})",
        Stored([](Layout& layout) {
            // Version 3 is too old to migrate, while version 4 still is. The moved attack button
            // would show up in the result if any of this text were used.
            layout.Version = 3;
            layout.Get("attack")->X = 40;
        }),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Layout::FromJson(text, defaults), defaults);
    }
}

TEST(ZqTouchLayout, ReadingRepairsControls) {
    const Layout defaults = Farm();
    // The text is parsed again because a Layout can't hold an entry that is not a control; that
    // one is added to the JSON below.
    Json root = MiniJson::Parse(Stored([](Layout& layout) {
        std::erase_if(layout.Controls, [](const Layout::Control& control) { return control.Id == "lock"; });
        layout.Get("attack")->X = 40;
        // This second attack entry differs in X, so the result tells which of the two was kept.
        layout.Controls.push_back(Layout::Control{.Id = "attack", .X = 99, .Size = 15});
        layout.Controls.push_back(Layout::Control{.Id = "jump", .Size = 10});
        layout.Controls.push_back(Layout::Control{.Id = "", .Size = 10});
        layout.Get("slot3")->Size = 40;
        layout.Get("bar")->Size = 40;
        layout.Get("loot")->Opacity = 0;
        layout.Get("menu")->Corner = 7;
        layout.Get("slot1")->Size = 1;
    }));
    Json controls = root["controls"];
    controls.Add(Json(3.0));  // not a control at all
    root.Set("controls", controls);
    const Layout read = Layout::FromJson(MiniJson::Write(root), defaults);

    // 23 entries go in: 19 defaults without lock, three pushed controls and the number. The
    // duplicate, the unknown id, the empty id and the number drop out, and the missing lock is
    // added, which makes 20 again.
    ASSERT_EQ(read.Controls.size(), defaults.Controls.size());
    EXPECT_EQ(read.Controls.back().Id, "lock");  // appended after the stored ones
    EXPECT_EQ(*read.Get("lock"), *defaults.Get("lock"));
    EXPECT_FLOAT_EQ(read.Get("attack")->X, 40);  // the first of two stays
    EXPECT_EQ(read.Get("jump"), nullptr);
    // Sizes out of range are clamped, not reset to the default. The bar has a lower limit of its
    // own, 11 instead of 26, because its size is that of one slot and its width grows with
    // several.
    EXPECT_FLOAT_EQ(read.Get("slot3")->Size, 26);
    EXPECT_FLOAT_EQ(read.Get("bar")->Size, 11);
    EXPECT_FLOAT_EQ(read.Get("slot1")->Size, 5);
    EXPECT_FLOAT_EQ(read.Get("loot")->Opacity, 0.2f);
    // The corner 7 becomes 3, which is BottomRight, and not the menu's default TopRight.
    EXPECT_EQ(read.Get("menu")->Corner, 3);
}

TEST(ZqTouchLayout, OlderVersionsMigrateToSix) {
    const Layout defaults = Farm();
    const Layout five = Layout::FromJson(Stored([](Layout& layout) { layout.Version = 5; }), defaults);
    EXPECT_EQ(five.Version, 6);
    // The step from version 5 shifts the bar by 3.8, half the 7.6 between two of its slots: 72.8 -
    // 3.8 = 69.0. The text held the version 6 place, so the shift shows that the migration goes by
    // the version number alone.
    EXPECT_NEAR(five.Get("bar")->X, 69.0f, Near);

    // A version 4 layout with its attack button moved: the buttons next to it follow it, the top ones go home.
    const Layout four = Layout::FromJson(Stored([](Layout& layout) {
                                             layout.Version = 4;
                                             layout.Get("attack")->X = 20;
                                             layout.Get("attack")->Y = 20;
                                             for (const char* id : {"target", "enemy", "loot", "menu", "lock"}) {
                                                 // The point 70, 30 is left of and below the middle
                                                 // of the screen, so this changes the corner of these
                                                 // controls too, and the migration has to restore it
                                                 // along with X and Y.
                                                 Layout::MoveTo(*layout.Get(id), {70, 30}, {150, 70});
                                             }
                                         }),
                                         defaults);
    EXPECT_EQ(four.Version, 6);
    // The target button sits 12.75 from the attack button's centre at -35 degrees: 20 + 10.44 =
    // 30.44 across and 20 - 7.31 = 12.69 up. Both axes are 6 more than the default, just as the
    // attack button moved from 14 to 20.
    EXPECT_NEAR(four.Get("target")->X, 20 + 12.75f * std::cos(35 * 3.14159265f / 180), Near);
    EXPECT_NEAR(four.Get("target")->Y, 12.69f, Near);
    EXPECT_NEAR(four.Get("lock")->X, 13.12f, Near);
    EXPECT_NEAR(four.Get("lock")->Y, 29.83f, Near);
    for (const char* id : {"enemy", "loot", "menu"})
        EXPECT_EQ(*four.Get(id), *defaults.Get(id)) << id;
    // Version 4 passes through the version 5 step as well, so the bar is shifted here too.
    EXPECT_NEAR(four.Get("bar")->X, 69.0f, Near);

    // A version above six stays as it is.
    const Layout seven = Layout::FromJson(Stored([](Layout& layout) { layout.Version = 7; }), defaults);
    EXPECT_EQ(seven.Version, 7);
    EXPECT_FLOAT_EQ(seven.Get("bar")->X, 72.8f);
}

TEST(ZqTouchLayout, MoveToClampsAndAnchorsToTheNearestCorner) {
    // To is the wanted centre in millimetres from the bottom left of the screen; X and Y are the
    // expected distances from the chosen corner.
    struct Case {
        Vec2 To;
        int32_t Corner;
        float X, Y;
    };
    // With size 8 the centre stays at least 4 from each edge, so 200, 3 is clamped to 146, 4 and
    // stored as 4, 4 from the bottom right. A centre exactly in the middle, 75, 35, goes to the
    // left and the bottom.
    const Case cases[] = {
        {{200, 3}, Layout::BottomRight, 4, 4},  {{10, 60}, Layout::TopLeft, 10, 10},
        {{75, 35}, Layout::BottomLeft, 75, 35}, {{140, 50}, Layout::TopRight, 10, 20},
        {{-5, -5}, Layout::BottomLeft, 4, 4},
    };
    for (const Case& test : cases) {
        Layout::Control control{.Id = "loot", .Size = 8};
        Layout::MoveTo(control, test.To, {150, 70});
        EXPECT_EQ(control.Corner, test.Corner) << test.To.x << "," << test.To.y;
        EXPECT_FLOAT_EQ(control.X, test.X);
        EXPECT_FLOAT_EQ(control.Y, test.Y);
    }

    // The bar keeps its whole width inside horizontally, and only one slot's height vertically: on a 70 mm screen a
    // drag to the bottom must not pin it near the middle.
    Layout::Control bar{.Id = "bar", .Size = 6};
    // Half the bar's width of 66.8 is 33.4, so X is held at 33.4 from the right edge instead of
    // 10. Vertically half of size 6 counts, which lets Y stay at 3.
    Layout::MoveTo(bar, {140, 3}, {150, 70}, Layout::BarWidth(6));
    EXPECT_EQ(bar.Corner, Layout::BottomRight);
    EXPECT_NEAR(bar.X, 33.4f, Near);
    EXPECT_FLOAT_EQ(bar.Y, 3);
}

TEST(ZqTouchLayout, GeometryHelpers) {
    EXPECT_TRUE(Layout::Arc(0, 10, 0, 90).empty());
    // A single item has no step to its neighbour and goes to the middle of the arc: 90 degrees at
    // radius 10 is 0, 10.
    const auto one = Layout::Arc(1, 10, 0, 180);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0].x, 0, 1e-4f);
    EXPECT_NEAR(one[0].y, 10, 1e-4f);
    // Slot 4 is the middle one of the bar, so offsets count from the bar's centre. With size 6 the
    // step is 7.6, which puts slot 0 at -4 * 7.6 = -30.4, and the width is 8 * 7.6 + 6 = 66.8.
    EXPECT_EQ(Layout::BarSlotOffset(4, 6), Vec2(0, 0));
    EXPECT_FLOAT_EQ(Layout::BarSlotOffset(0, 6).x, -30.4f);
    EXPECT_FLOAT_EQ(Layout::BarWidth(6), 66.8f);
    EXPECT_EQ(Layout::Slot(7), "slot7");
    EXPECT_EQ(Layout::BarSlot(8), "bar8");

    const Vec2 screen{150, 70};
    const Layout::Control top{.Corner = Layout::TopRight, .X = 10, .Y = 5};
    // Screen points count upwards from the bottom left, so a top right control is subtracted on
    // both axes: 150 - 10 and 70 - 5.
    EXPECT_EQ(Layout::CentreMm(top, screen), Vec2(140, 65));
    const Layout::Control left{.Corner = Layout::BottomLeft, .X = 10, .Y = 5};
    EXPECT_EQ(Layout::CentreMm(left, screen), Vec2(10, 5));

    Layout::Control bar{.Id = "bar", .Size = 10};
    // 10 + 5 would be 15, but Resize keeps to the same limit of 11 for the bar that reading a
    // stored layout applies.
    Layout::Resize(bar, 5);
    EXPECT_FLOAT_EQ(bar.Size, 11);
    Layout::Fade(bar, 2);
    EXPECT_FLOAT_EQ(bar.Opacity, 1);
}

}  // namespace
}  // namespace zq
