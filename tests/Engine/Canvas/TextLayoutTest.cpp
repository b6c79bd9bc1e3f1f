/*
 * Checks text measuring and layout on real fonts, without a window. Most tests call MeasureText or
 * LayOutText directly with a style and a box and look at the size, the line count or the placed
 * glyphs; others go through a Label in the tree. Since exact widths depend on the font,
 * expectations are mostly limits and comparisons between two results. Boxes have y pointing up, as
 * on the canvas.
 */
#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasFixture.h"
#include "Engine/Canvas/Label.h"

namespace zq {
namespace {

TEST(TextLayout, MeasuringNeedsNoWindowAndGrowsWithTheText) {
    CanvasFixture ui;
    FontLibrary& fonts = ui.Canvases.Fonts();
    const TextStyle style{.Size = 12};
    const Vec2 one = MeasureText(fonts, style, "Sword");
    const Vec2 two = MeasureText(fonts, style, "Sword Sword");
    EXPECT_GT(one.x, 20);
    // Two words are more than twice as wide as one, because the space between them counts too.
    EXPECT_GT(two.x, 2 * one.x);
    EXPECT_NEAR(one.y, 14, 1.5f);
    EXPECT_GT(MeasureText(fonts, style, "Меч").x, 10);
    EXPECT_NEAR(MeasureText(fonts, style, "a\nb").y, 2 * one.y, 0.01f);
    EXPECT_EQ(MeasureText(fonts, style, "").x, 0);
    // A just-made label, hidden and never laid out, measures the same.
    Element& hidden = ui.Ui.Root().Add("Hidden");
    hidden.SetActive(false);
    EXPECT_EQ(hidden.Show<Label>("Sword", style).Measure(), one);
    // Bold takes more room; a wrapped measure keeps within its width.
    EXPECT_GT(MeasureText(fonts, {.Size = 12, .Bold = true}, "Sword").x, one.x);
    // The limit is the width of two words, so the third goes to a second line and the height
    // doubles.
    const Vec2 wrapped = MeasureText(fonts, {.Size = 12, .Wrap = true}, "Sword Sword Sword", two.x);
    EXPECT_LE(wrapped.x, two.x);
    EXPECT_NEAR(wrapped.y, 2 * one.y, 0.01f);
}

TEST(TextLayout, RichTextIsOffUnlessAsked) {
    CanvasFixture ui;
    FontLibrary& fonts = ui.Canvases.Fonts();
    const std::string name = "<color=red>GM</color>";
    const Rect box{0, 0, 400, 40};
    const TextLayoutResult plain = LayOutText(fonts, {}, name, box, 1, true);
    TextStyle rich;
    rich.Rich = true;
    const TextLayoutResult tagged = LayOutText(fonts, rich, name, box, 1, true);
    // The opening tag has 11 characters and the closing one 8, which makes 19 glyphs on top of the
    // two letters.
    EXPECT_EQ(plain.Glyphs.size(), StripTags(name).size() + 19);  // every character of the tags is shown
    ASSERT_EQ(tagged.Glyphs.size(), 2u);
    EXPECT_EQ(tagged.Glyphs[0].Tint, (Color{1, 0, 0, 1}));
    // Only known tags are removed; an unknown one is kept as the text it is.
    EXPECT_EQ(StripTags("<b>bold</b> <size=20>big</size> <unknown>"), "bold big <unknown>");
    // A size tag changes the glyphs' height; one out of range is shown as text.
    const TextLayoutResult big = LayOutText(fonts, rich, "<size=24>H</size>H", box, 1, true);
    ASSERT_EQ(big.Glyphs.size(), 2u);
    EXPECT_GT(big.Glyphs[0].Max.y - big.Glyphs[0].Min.y, 1.5f * (big.Glyphs[1].Max.y - big.Glyphs[1].Min.y));
    // The 11 characters of the refused tag and the H.
    EXPECT_EQ(LayOutText(fonts, rich, "<size=9999>H", box, 1, true).Glyphs.size(), 12u);
}

TEST(TextLayout, AlignmentWrapTruncateAndBestFit) {
    CanvasFixture ui;
    FontLibrary& fonts = ui.Canvases.Fonts();
    const Rect box{0, 0, 100, 40};
    const auto bounds = [](const TextLayoutResult& result) {
        // Starts inside out, so the first glyph sets both corners. A result with no glyphs would
        // leave this inverted rect, so only layouts that place some are measured.
        Vec2 low(1e9f), high(-1e9f);
        for (const PlacedGlyph& glyph : result.Glyphs) {
            low = glm::min(low, glyph.Min);
            high = glm::max(high, glyph.Max);
        }
        return Rect::FromMinMax(low, high);
    };
    const Rect left = bounds(LayOutText(fonts, {.Alignment = TextAnchor::UpperLeft}, "Hi", box, 1, true));
    const Rect centre = bounds(LayOutText(fonts, {.Alignment = TextAnchor::MiddleCenter}, "Hi", box, 1, true));
    const Rect right = bounds(LayOutText(fonts, {.Alignment = TextAnchor::LowerRight}, "Hi", box, 1, true));
    EXPECT_LT(left.X, 2);
    // The top edge of the box is at 40, so upper text has a high y and lower text, further down, a
    // low one.
    EXPECT_GT(left.Max().y, 36);
    EXPECT_NEAR(centre.Center().x, 50, 2);
    EXPECT_NEAR(centre.Center().y, 20, 3);
    EXPECT_GT(right.Max().x, 97);
    EXPECT_LT(right.Y, 5);

    const std::string words = "one two three four five six seven";
    const TextLayoutResult wrapped = LayOutText(fonts, {.Wrap = true}, words, {0, 0, 100, 200}, 1, true);
    EXPECT_GE(wrapped.Lines, 3);
    // The extra half pixel over the box width of 100 allows for rounding of glyph positions.
    EXPECT_LE(bounds(wrapped).Max().x, 100.5f);
    const TextLayoutResult cut = LayOutText(fonts, {.Wrap = true, .TruncateHeight = true}, words, box, 1, true);
    // A height of 40 has room for two of the lines that the wrapped layout above needs; the rest
    // is dropped and reported through Overflows.
    EXPECT_EQ(cut.Lines, 2);
    EXPECT_TRUE(cut.Overflows);
    const TextLayoutResult narrow = LayOutText(fonts, {.TruncateWidth = true}, words, box, 1, true);
    EXPECT_LE(bounds(narrow).Max().x, 100.5f);
    EXPECT_TRUE(narrow.Overflows);

    const TextLayoutResult fitted =
        LayOutText(fonts, {.Size = 30, .BestFit = true, .MinSize = 6}, "Long title", box, 1, false);
    EXPECT_LT(fitted.UsedSize, 30);
    EXPECT_GE(fitted.UsedSize, 6);
    EXPECT_LE(fitted.Size.x, 100.5f);
    EXPECT_FALSE(fitted.Overflows);
}

TEST(TextLayout, TextIsRasterisedAtItsFinalPixelSize) {
    CanvasFixture ui;
    // A touch label is set at ten times its size and scaled down: it must come out as sharp as a plain one.
    Element& plain = CanvasFixture::TopLeft(ui.Ui.Root(), "Plain", {0, 0}, {200, 30});
    plain.Show<Label>("Attack", TextStyle{.Size = 14});
    Element& touch = CanvasFixture::TopLeft(ui.Ui.Root(), "Touch", {0, 100}, {2000, 300});
    // 140 x 0.1 gives 14, and the 2000 x 300 rect shrinks to 200 x 30, so both labels end up the
    // same size on the screen.
    touch.SetScale(Vec2(0.1f));
    touch.Show<Label>("Attack", TextStyle{.Size = 140});
    ui.Frame();
    const auto& a = plain.As<Label>()->LastLayout().Glyphs;
    const auto& b = touch.As<Label>()->LastLayout().Glyphs;
    // Has to stop the test on a mismatch, because the loop uses the first list's length to index
    // both.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].Area.Size(), b[i].Area.Size()) << i;
}

}  // namespace
}  // namespace zq
