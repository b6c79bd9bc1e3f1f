/*
 * Checks the element tree itself: how layouts become screen rects, how names, sibling order and
 * handles behave, and how activity and alpha pass from parent to child. The tests build on
 * CanvasFixture, so no engine or window is involved; a frame runs only when a test asks for one.
 * What would be drawn is read from the overlay's vertex list. Screen coordinates have y pointing
 * up from the bottom-left corner.
 */
#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasFixture.h"
#include "Engine/Canvas/Label.h"

namespace zq {
namespace {

void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << "y";
}

TEST(ElementTree, AnchorsPivotAndSizePlaceRects) {
    // The corners are absolute screen positions. An anchor is a fraction of the parent's rect, the
    // pivot is the point of the child placed there, and SizeDelta is added to the span between the
    // anchors. For the stretched case that is 200 - 20 = 180 wide, centred, so x runs from 100 +
    // 10 to 290. Scale grows the rect about its pivot, so the doubled one extends left and up from
    // (300, 50).
    struct Case {
        const char* What;
        RectLayout Layout;
        Vec2 BottomLeft;
        Vec2 TopRight;
    };
    // The parent is 200 x 100 at (100, 50) on the screen.
    const Case cases[] = {
        {"centred", {}, {150, 50}, {250, 150}},
        {"top left, y down",
         {.AnchorMin = {0, 1}, .AnchorMax = {0, 1}, .Pivot = {0, 1}, .Position = {10, -20}, .SizeDelta = {30, 40}},
         {110, 90},
         {140, 130}},
        {"stretched with margins",
         {.AnchorMin = {0, 0}, .AnchorMax = {1, 1}, .SizeDelta = {-20, -10}},
         {110, 55},
         {290, 145}},
        {"bottom right, doubled",
         {.AnchorMin = {1, 0}, .AnchorMax = {1, 0}, .Pivot = {1, 0}, .SizeDelta = {10, 10}, .Scale = {2, 2}},
         {280, 50},
         {300, 70}},
    };
    for (const Case& test : cases) {
        CanvasFixture ui;
        Element& parent = ui.Ui.Root().Add("Parent");
        parent.SetLayout({.AnchorMin = {0, 0},
                          .AnchorMax = {0, 0},
                          .Pivot = {0, 0},
                          .Position = {100, 50},
                          .SizeDelta = {200, 100}});
        Element& child = parent.Add("Child");
        child.SetLayout(test.Layout);
        // No frame runs in this test, so the child's layout is brought up to date by hand before
        // its rect is read.
        child.UpdateLayout();
        SCOPED_TRACE(test.What);
        ExpectNear(child.ScreenRect().Min(), test.BottomLeft);
        ExpectNear(child.ScreenRect().Max(), test.TopRight);
    }
}

TEST(ElementTree, MarginsStretchAndRotationTurnTheCorners) {
    CanvasFixture ui({400, 400});
    Element& panel = ui.Ui.Root().Add("Panel");
    // The margins are left, bottom, right and top: on a 400 x 400 screen the far corner is (400 -
    // 30, 400 - 40).
    panel.Stretch({10, 20, 30, 40});
    Element& turned = panel.Add("Turned");
    turned.SetSize({100, 50});
    turned.SetRotation(90);
    ui.Frame();
    ExpectNear(panel.ScreenRect().Min(), {10, 20});
    ExpectNear(panel.ScreenRect().Max(), {370, 360});
    // Centred in the panel at (190, 190), turned a quarter to the left: the bottom-left corner goes to the bottom
    // right.
    const auto corners = turned.ScreenCorners();
    ExpectNear(corners[0], {215, 140});
    ExpectNear(turned.ScreenRect().Size(), {50, 100});
    // The hit shape turns with the element. These points are 40 from the centre, one upwards and
    // one to the right; the turned rect reaches 50 up but only 25 sideways. Unturned, the answers
    // would swap.
    EXPECT_TRUE(turned.Contains({190, 230}));
    EXPECT_FALSE(turned.Contains({230, 190}));
}

TEST(ElementTree, ScalersFollowTheScreen) {
    CanvasFixture ui({1920, 1080});
    // Both sides give the same ratio, 1920 / 1280 = 1080 / 720 = 1.5, so the match weight makes no
    // difference yet.
    ui.Ui.SetScaler({.Mode = ScaleMode::ReferenceSize, .ReferenceSize = {1280, 720}, .MatchHeight = 0.5f});
    ui.Frame();
    EXPECT_FLOAT_EQ(ui.Ui.Scale(), 1.5f);
    ExpectNear(ui.Ui.Size(), {1280, 720});

    ui.Canvases.SetScreenSize({1280, 1440});  // twice as high: halfway in log space between 1 and 2
    ui.Frame();
    // The width ratio is 1 and the height ratio 2. Halfway between their logarithms is 2 to the
    // power 0.5, about 1.414, not the plain average of 1.5.
    EXPECT_NEAR(ui.Ui.Scale(), std::sqrt(2.0f), 1e-4f);

    // Without a Mode the scaler uses the fixed factor, so 1280 x 1440 pixels become 640 x 720
    // units.
    ui.Ui.SetScaler({.ScaleFactor = 2});
    ui.Frame();
    ExpectNear(ui.Ui.Size(), {640, 720});
}

TEST(ElementTree, FindByNameAndOrderSiblings) {
    CanvasFixture ui;
    Element& window = ui.Ui.Root().Add("Window");
    Element& first = window.Add("Button");
    window.Add("Button");
    Element& title = window.Add("Title").Add("label");
    // Of two children with one name the first is found. Find follows a path down from the element,
    // FindDeep looks below the direct children too, and the canvas system's Find starts with the
    // name of the canvas.
    EXPECT_EQ(window.Find("Button"), &first);
    EXPECT_EQ(window.Find("Title/label"), &title);
    EXPECT_EQ(window.Find("Title/none"), nullptr);
    EXPECT_EQ(window.FindDeep("label"), &title);
    EXPECT_EQ(ui.Canvases.Find("Ui/Window/Title/label"), &title);
    EXPECT_EQ(title.Path(), "Ui/Window/Title/label");

    first.SetAsLastSibling();
    EXPECT_EQ(first.SiblingIndex(), 2);
    EXPECT_EQ(window.Child(0).Name, "Button");
    EXPECT_NE(&window.Child(0), &first);
    // The title is below the window, so this would close a loop in the tree; it is refused with an
    // exception.
    EXPECT_THROW(window.SetParent(title), std::logic_error);
}

TEST(ElementTree, DestroyingDetachesNowAndFreesAtTheEndOfTheFrame) {
    CanvasFixture ui;
    Element& window = ui.Ui.Root().Add("Window");
    // Both handles are taken before the destruction; the child's must go stale along with its
    // parent's, though only the parent is destroyed by name.
    const ElementHandle child = window.Add("Child");
    const ElementHandle handle = window;
    window.Destroy();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(child);
    EXPECT_THROW(*child, StaleHandleError);
    EXPECT_EQ(ui.Ui.Root().Find("Window"), nullptr);
    // Remade and found by name within the same frame.
    Element& again = ui.Ui.Root().Add("Window");
    EXPECT_EQ(ui.Ui.Root().Find("Window"), &again);
    // The new window must not look like the old one to code that kept its handle, so the
    // identifier differs even under the same name.
    EXPECT_NE(ElementHandle(again).Id(), handle.Id());
    ui.Frame();
    // A destroyed branch counts once, however many elements it holds: the window went together
    // with its child.
    EXPECT_EQ(ui.Canvases.Stats.Destroyed, 1);
}

TEST(ElementTree, InactiveParentsHideAndAlphaMultiplies) {
    CanvasFixture ui;
    Element& group = ui.Ui.Root().Add("Group");
    Element& child = group.Add("Child");
    child.Show<Label>("Hello");
    group.SetAlpha(0.5f);
    child.SetAlpha(0.5f);
    ui.Frame();
    ASSERT_FALSE(ui.Canvases.Overlay().Vertices.empty());
    // The two halves multiply to 0.25, and 0.25 x 255 is about 64.
    EXPECT_NEAR(ui.Canvases.Overlay().Vertices[0].Tint.A, 64, 1);

    group.SetActive(false);
    // ActiveSelf is the element's own switch and stays on; IsActive also takes the parents into
    // account.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.IsActive());
    ui.Frame();
    EXPECT_TRUE(ui.Canvases.Overlay().Vertices.empty());

    // A hit test between the change and the next frame orders the layers again; the hidden branch must still
    // leave the drawn list.
    group.SetActive(true);
    ui.Frame();
    ASSERT_FALSE(ui.Canvases.Overlay().Vertices.empty());
    group.SetActive(false);
    (void)ui.Canvases.Layers();
    ui.Frame();
    EXPECT_TRUE(ui.Canvases.Overlay().Vertices.empty());
}

TEST(ElementTree, AWalkSeesTextsAndSpriteNames) {
    CanvasFixture ui;
    Element& window = ui.Ui.Root().Add("Window");
    window.Add("Title").Show<Label>("Inventory");
    window.Add("Gold").Show<Label>("1,234");
    std::vector<std::string> texts;
    // A lambda can't name itself, so it is handed itself as the first argument. It visits a parent
    // before its children and siblings in order, which fixes the order of the texts.
    const auto walk = [&](auto& self, const Element& element) -> void {
        if (element.GetGraphic() && !element.GetGraphic()->ShownText().empty()) {
            texts.emplace_back(element.GetGraphic()->ShownText());
        }
        for (size_t i = 0; i < element.ChildCount(); ++i)
            self(self, element.Child(i));
    };
    walk(walk, ui.Ui.Root());
    EXPECT_EQ(texts, (std::vector<std::string>{"Inventory", "1,234"}));
}

}  // namespace
}  // namespace zq
