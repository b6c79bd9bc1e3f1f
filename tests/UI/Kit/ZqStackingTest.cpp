// Where the HUD's pieces hide the world's names: a widget's own rect and what it draws past it, and what a see-through
// piece draws, but not the empty parts of either.
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Support/SampleGame.h"
#include "Support/UI/UiFixture.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Kit/ZqUi.h"

namespace zq {
namespace {

TEST(ZqStacking, TheWorldIsHiddenWhereAWidgetOrASeeThroughPieceDrawsAndNowhereElse) {
    UiFixture ui{{1280, 720}, SampleGameFolder()};
    Element& root = ui.Ui->Screen;
    // A chat strip at the bottom left whose lines stand above it, in a tall box of which they fill the bottom.
    Element& strip = ZqUi::NewRect("strip", root, 5, 600, 300, 28);
    strip.Show<CanvasImage>(nullptr, Color::Black);
    ZqStacking::MarkWidget(strip);
    zq::Label& lines = ui.Ui->Label(strip, "Cartel lab mutants attack!", 5, -94, 420, 90, TextAnchor::LowerLeft);
    // A column of effect icons at the right that shows one icon.
    Element& column = ZqUi::NewRect("column", root, 1100, 400, 180, 24);
    ZqStacking::MarkSeeThrough(column);
    ZqUi::NewRect("icon", column, 0, 0, 24, 24).Show<CanvasImage>(nullptr, Color::White);
    Element& hidden = ZqUi::NewRect("gone", column, 48, 0, 24, 24);
    hidden.Show<CanvasImage>(nullptr, Color::White);
    hidden.SetActive(false);
    ZqUi::NewRect("clear", column, 72, 0, 24, 24).Show<CanvasImage>(nullptr, Color(1, 1, 1, 0));
    ui.Frame();
    ui.Frame();
    ASSERT_GT(lines.LastLayout().Glyphs.size(), 10u);

    std::vector<Rect> covers;
    ZqStacking::Covers(root, covers);
    struct Case {
        const char* What;
        Rect Name;
        bool Hidden;
    };
    for (const Case& c : {
             Case{"on the strip", {100, 605, 60, 16}, true},
             Case{"over the strip's line", {20, 578, 60, 16}, true},
             Case{"high in the lines' empty box", {20, 515, 60, 16}, false},
             Case{"right of the line's words", {360, 578, 40, 16}, false},
             Case{"over the shown icon", {1090, 404, 30, 16}, true},
             Case{"over a hidden icon", {1150, 404, 20, 16}, false},
             Case{"over a clear icon", {1174, 404, 20, 16}, false},
             Case{"beside the column's icons", {1220, 404, 40, 16}, false},
         })
        EXPECT_EQ(ZqStacking::Covered(covers, c.Name), c.Hidden) << c.What;
}

}  // namespace
}  // namespace zq
