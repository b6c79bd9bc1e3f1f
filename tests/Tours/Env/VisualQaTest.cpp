/*
 * Checks how the visual QA ranks its issues and runs its two capture passes on a small rendered
 * scene. The ranking test works on hand-made issues alone. The pass tests draw a grey wall, and in
 * one case a magenta ball, run the static pass and then the fly pass to their end, and read the
 * issues and lines that both append to the same lists.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Primitives.h"
#include "Support/Engine/TestEngine.h"
#include "Tours/Env/QaPasses.h"
#include "Tours/Env/ZqEnvBench.h"
#include "Tours/Env/ZqVisualQa.h"

namespace zq {
namespace {

using QaImages::QaIssue;

TEST(VisualQaRanking, GroupsOfKindAndSpotRankByTheirHitsAndTiesKeepTheirOrder) {
    // The two bridge pop-ins with hits and the one with none fold into a single group: 2 + 3 + 0 =
    // 5, with "Original" named once. It ties with the cave's 5 and stays ahead because it came
    // first. The issue without hits still counts among the 7.
    const std::vector<QaIssue> issues = {
        {"pop-in", "bridge", "Original", "", 2},
        {"magenta (missing shader)", "bridge", "Original", "", 30},
        {"pop-in", "cave", "Original", "", 5},
        {"pop-in", "bridge", "Improved", "", 3},
        {"flicker (static)", "cave", "Improved", "", 1},
        {"pop-in", "bridge", "Original", "", 0},
        {"z-fight / alternating pixels", "cave", "Original", "", 1},
    };
    const std::vector<std::string> expected = {
        "# visual QA ranking (kind | spot | modes | hits):",
        "#   magenta (missing shader) | bridge | Original | 30",
        "#   pop-in | bridge | Original, Improved | 5",
        "#   pop-in | cave | Original | 5",
        "#   flicker (static) | cave | Improved | 1",
        "#   z-fight / alternating pixels | cave | Original | 1",
        "# visual QA: 7 issues, 42 hits",
    };
    EXPECT_EQ(ZqVisualQa::Ranking(issues), expected);
    // Without issues the heading and the totals remain.
    EXPECT_EQ(ZqVisualQa::Ranking({}), (std::vector<std::string>{"# visual QA ranking (kind | spot | modes | hits):",
                                                                 "# visual QA: 0 issues, 0 hits"}));
}

/// A drawn scene: a grey wall filling the view, with a flat magenta ball in the middle when asked.
class QaPassesTest : public testing::Test {
protected:
    QaPassesTest() {
        // The camera looks along +z at the wall, and the ball at the origin lies between them.
        // Unlit materials keep the colours flat.
        _engine.AddCamera({0, 0, -3});
        _engine.AddMesh(Primitives::Cube(), UnlitMaterial(Color(0.5f, 0.5f, 0.5f, 1)),
                        {.Position = {0, 0, 2}, .Scale = {20, 20, 0.1f}});
    }
    void Ball() { _engine.AddMesh(Primitives::Sphere(), UnlitMaterial(Color(1, 0, 1, 1)), {.Position = {0, 0, 0}}); }

    OffscreenEngine _engine{{320, 180}};
    QaPasses _passes{[] { return nullptr; }};
    std::vector<QaIssue> _issues;
    std::vector<std::string> _lines;
    int _placed = 0;
    // Counts its calls only. The camera never moves, so a still view and a flight show the same
    // picture.
    QaPasses::Place _place = [this] { ++_placed; };
};

TEST_F(QaPassesTest, AStillCleanViewGivesNoIssueAndThePassesPaceTheirFrames) {
    // A rate unlike the 60 of the pass, so that a missing restore would show.
    _engine.TargetFrameRate = 25;
    _engine.Finish(_passes.QaStatic("spot", "Original", _place, _issues, _lines));
    EXPECT_EQ(_placed, QaPasses::StaticFrames) << "placed before every captured frame";
    EXPECT_EQ(_engine.TargetFrameRate, 25) << "60 for the pass, then back";

    // The counter runs on across passes and has to start again for the second one.
    _placed = 0;
    _engine.Finish(_passes.QaFly("spot", "Original", _place, _issues, _lines));
    EXPECT_FALSE(_passes.Capturing());
    EXPECT_EQ(_engine.TargetFrameRate, 25);
    // Eight seconds of a fixed 1/60 s step; the capture begins and ends within a frame of the pass.
    EXPECT_NEAR(_passes.FramesCaptured, 480, 2);
    EXPECT_EQ(_passes.FramesDropped, 0);
    EXPECT_GE(_placed, _passes.FramesCaptured);
    EXPECT_TRUE(_issues.empty()) << _lines.front();
    // A pass that finds nothing adds its summary and no more, so two passes give two lines.
    ASSERT_EQ(_lines.size(), 2u);
    EXPECT_EQ(_lines[0], "QA spot | Original | static | mean change 0.0000 | z-fight px 0 | magenta 0 | black 0.0 %");
    EXPECT_TRUE(_lines[1].starts_with("QA spot | Original | fly | 480 frames | spikes 0 | pop-in 0 | magenta frames 0"))
        << _lines[1];
}

TEST_F(QaPassesTest, AMissingShaderIsFoundByBothPassesWithItsFigures) {
    // The ball must be there before the static pass begins, because that pass takes its magenta
    // count from the first frame.
    Ball();
    _engine.Finish(_passes.QaStatic("spot", "Original", _place, _issues, _lines));
    _engine.Finish(_passes.QaFly("spot", "Original", _place, _issues, _lines));
    // Both passes append to one list, so index 0 is the static pass, counting pixels, and index 1
    // is the fly pass, counting frames.
    ASSERT_EQ(_issues.size(), 2u) << _lines.front();
    EXPECT_EQ(_issues[0].Kind, "magenta (missing shader)");
    EXPECT_GT(_issues[0].Count, 20) << "pixels of the first still frame";
    EXPECT_EQ(_issues[1].Kind, "magenta (missing shader)");
    EXPECT_NEAR(_issues[1].Count, 480, 2) << "every frame of the run";
    EXPECT_EQ(_issues[1].Detail, std::to_string(_issues[1].Count) + " frames");
}

}  // namespace
}  // namespace zq
