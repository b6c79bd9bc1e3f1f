// The painter of the interface's art: a fill measures only the pixels in its shape's box, and must paint exactly what
// measuring every pixel paints.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Ui/Sketch.h"

namespace zq::content {
namespace {

TEST(Sketch, AFillWithinItsShapesBoxPaintsWhatAFillOfEveryPixelPaints) {
    struct Case {
        std::string Name;
        Shape Painted;
    };
    const std::vector<Case> cases = {
        {"circle", Circle({20.3f, 17.8f}, 9.6f)},
        {"box with round corners", Box({30, 20}, {12.5f, 6.2f}, 4)},
        {"slanted capsule", Capsule({6, 34}, {41.7f, 5.2f}, 2.6f)},
        {"capsule thinner than a pixel", Capsule({9.5f, 24}, {38.5f, 24}, 0.3f)},
        {"triangle", Triangle({4, 44}, {22, 3.5f}, {45, 30})},
        {"ring", Ring({24, 24}, 14.5f, 3)},
        {"box turned about a pivot off its centre", Turned(Box({30, 22}, {16, 3}), {18, 26}, 30)},
        {"capsule turned back about a far pivot", Turned(Capsule({20, 10}, {34, 14}, 3), {40, 6}, -40)},
        {"joined", Joined(Circle({12, 12}, 6), Box({34, 36}, {8, 5}))},
        {"cut", Cut(Circle({24, 24}, 16), Box({24, 30}, {20, 4}))},
        {"over the picture's edge", Circle({-3, 46}, 12)},
    };
    // A gradient with an outline, over a background that shows through where the cover is partial.
    const Ink ink{
        .Top = {0.9f, 0.7f, 0.2f, 1}, .Bottom = {0.3f, 0.1f, 0.6f, 0.8f}, .Line = {0, 0, 0, 1}, .LineWidth = 1.5f};
    const vec4 background(0.1f, 0.2f, 0.3f, 0.5f);
    for (const Case& c : cases) {
        ASSERT_TRUE(c.Painted.Bounded()) << c.Name;
        for (const bool inCell : {false, true}) {
            SCOPED_TRACE(c.Name + (inCell ? " in a cell" : ""));
            Sketch boxed(48, 48, background), everywhere(48, 48, background);
            if (inCell) {
                boxed.Within(7, 5, 30, 36);
                everywhere.Within(7, 5, 30, 36);
            }
            boxed.Fill(c.Painted, ink);
            everywhere.Fill([&c](vec2 p) { return c.Painted(p); }, ink);
            EXPECT_NE(everywhere.Picture().Pixels(), Sketch(48, 48, background).Picture().Pixels())
                << "the shape paints something";
            EXPECT_EQ(boxed.Picture().Pixels(), everywhere.Picture().Pixels());
        }
    }
}

}  // namespace
}  // namespace zq::content
