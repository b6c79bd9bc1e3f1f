/*
 * Feeds small synthetic frames to the image checks of the visual QA and compares the issues,
 * report lines and picture crops that come out. The still-view tests alter plain grey frames and
 * pass them to QaStatic. The fly-through tests build reduced luminance frames, offer them to a
 * FlyQueue and let QaFly empty it. Both collect their results in Found, whose sink keeps the crops
 * in memory, so only the folder sink test writes pictures to disk. Several cases come in pairs
 * that sit just below and just above a limit, so a changed limit shows up as a failing case.
 */
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "Platform/Files.h"
#include "Support/TempDir.h"
#include "Tours/Env/QaImages.h"

namespace zq {
namespace {

using namespace QaImages;

// The capitals and colons in the mode matter: report lines must keep them, while crop names must
// turn them into lower case and underscores.
const std::string Spot = "bridge", Mode = "Improved:Defaults:Winter:Modern:Noon";
constexpr Color32 GreyPx{100, 100, 100, 255}, White{255, 255, 255, 255}, Black{0, 0, 0, 255},
    MagentaPx{220, 20, 220, 255};

/// Eight still frames of 40 x 25 (1000 pixels: more than one flipping pixel is z-fighting, more than 20 black ones
/// a black area), with `change` applied to frame k.
std::vector<QaFrame> Still(const std::function<void(QaFrame&, int)>& change) {
    std::vector<QaFrame> frames;
    for (int k = 0; k < 8; ++k) {
        // Each frame starts again from plain grey, so a change made to frame k does not carry over
        // into frame k + 1.
        QaFrame f{std::vector<Color32>(40 * 25, GreyPx), 40, 25, 0};
        change(f, k);
        frames.push_back(std::move(f));
    }
    return frames;
}

// Receives all that one analysis puts out. The sink holds a pointer to this object, so it must not
// be used after the object has moved or gone.
struct Found {
    std::vector<QaIssue> Issues;
    std::vector<std::string> Lines;
    std::map<std::string, Image> Crops;
    CropSink Sink() {
        return [this](const std::string& name, const Image& crop) { Crops[name] = crop; };
    }
    // Joins kind, count and detail with spaces, which is why a number can seem doubled: "21 21 px"
    // is a count of 21 followed by the detail "21 px".
    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        for (const QaIssue& i : Issues)
            kinds.push_back(i.Kind + " " + std::to_string(i.Count) + " " + i.Detail);
        return kinds;
    }
};

TEST(QaStatic, EachPlantedFaultGivesItsIssue) {
    struct Case {
        const char* Name;
        std::function<void(QaFrame&, int)> Change;
        std::vector<std::string> Expected;
    };
    const auto alternate = [](int count) {
        // The pixels lie in row 7 at columns 3, 8, 13 and so on. With two of them the expected
        // example is (8,7), the later one.
        return [count](QaFrame& f, int k) {
            for (int p = 0; p < count; ++p)
                f.P[7 * 40 + 3 + 5 * p] = k % 2 ? White : Black;
        };
    };
    const auto firstFrame = [](Color32 colour, int count) {
        return [colour, count](QaFrame& f, int k) {
            // Only frame 0 is painted. The expected counts of 21 therefore show that magenta and
            // black are counted in the first frame, not summed or averaged over the eight.
            for (int p = 0; k == 0 && p < count; ++p)
                f.P[p] = colour;
        };
    };
    const Case cases[] = {
        {"clean", [](QaFrame&, int) {}, {}},
        // One pixel that flips six times stays below 0.1 % of the frame; two do not.
        {"one alternating pixel", alternate(1), {}},
        {"two alternating pixels",
         alternate(2),
         {"z-fight / alternating pixels 2 2 px flip sign 4+ times in 8 frames, e.g. (8,7)"}},
        {"a pixel that darkens once", [](QaFrame& f, int k) { f.P[0] = k < 3 ? White : Black; }, {}},
        {"20 magenta pixels", firstFrame(MagentaPx, 20), {}},
        {"21 magenta pixels", firstFrame(MagentaPx, 21), {"magenta (missing shader) 21 21 px"}},
        {"20 black pixels", firstFrame(Black, 20), {}},
        {"21 black pixels", firstFrame(Black, 21), {"pure black area 21 2.1 % of the frame is (0,0,0)"}},
        // Every pixel wavers by less than a flip's step: flicker, but no z-fighting.
        {"wavering frame",
         [](QaFrame& f, int k) {
             // The step is 10 of 255 levels on each pixel, which gives the expected mean change of
             // 10 / 255 = 0.0392.
             for (Color32& p : f.P)
                 p = k % 2 ? Color32{110, 110, 110, 255} : GreyPx;
         },
         {"flicker (static) 1 mean change 0.0392"}},
    };
    for (const Case& c : cases) {
        Found found;
        QaStatic(Spot, Mode, Still(c.Change), found.Issues, found.Lines, found.Sink());
        EXPECT_EQ(found.Kinds(), c.Expected) << c.Name;
        // One line for each issue and then the summary, which is written even when nothing was
        // found.
        EXPECT_EQ(found.Lines.size(), c.Expected.size() + 1) << c.Name;
        ASSERT_FALSE(found.Lines.empty());
        for (const QaIssue& i : found.Issues) {
            EXPECT_EQ(i.Spot, Spot);
            EXPECT_EQ(i.Mode, Mode);
        }
    }

    Found found;
    QaStatic(Spot, Mode, Still(alternate(1)), found.Issues, found.Lines, found.Sink());
    // One pixel in 1000 swings between black and white at each step, so the mean change is 1 /
    // 1000. The summary still names the single z-fighting pixel and the 0.1 % of black, though
    // both are too little for an issue.
    EXPECT_EQ(found.Lines.back(),
              "QA bridge | " + Mode + " | static | mean change 0.0010 | z-fight px 1 | magenta 0 | black 0.1 %");
    EXPECT_TRUE(found.Crops.empty());
}

TEST(QaStatic, TheZFightCropShowsFramesThreeToFiveEvenOnATinyScreen) {
    Found found;
    QaStatic(Spot, Mode, Still([](QaFrame& f, int k) {
                 // Two pixels are needed here, because one alone raises no issue and so gives no
                 // crop.
                 f.P[7 * 40 + 3] = f.P[7 * 40 + 9] = k % 2 ? White : Black;
                 f.P[0] = {uint8_t(k), 0, 0, 255};  // tells the frames apart
             }),
             found.Issues, found.Lines, found.Sink());
    EXPECT_EQ(found.Lines.front(), "QA bridge | " + Mode +
                                       " | z-fight / alternating pixels | 2 | 2 px flip sign 4+ times in 8 frames, "
                                       "e.g. (9,7)");
    ASSERT_EQ(found.Crops.count("zfight_bridge_improved_defaults_winter_modern_noon"), 1u);
    const Image& crop = found.Crops.begin()->second;
    // Three tiles of 160 x 160 side by side. The size does not shrink with the frame, which is
    // only 40 x 25 here.
    ASSERT_EQ(crop.Width, 480);
    ASSERT_EQ(crop.Height, 160);
    for (int t = 0; t < 3; ++t) {
        // Red holds the frame index, so tile 0 must show index 2, the third frame, and tile 2 must
        // show index 4.
        EXPECT_EQ(crop.At(160 * t, 0).R, 2 + t) << "tile " << t;
        // Tile t shows frame 2 + t, which is odd when t is odd, hence white in the middle tile
        // only. The pixel keeps its own position (9,7), so each tile starts at the frame's corner.
        EXPECT_EQ(crop.At(160 * t + 9, 7), t % 2 ? White : Black) << "tile " << t;
        // Beyond the 40 x 25 frame the tile stays black.
        EXPECT_EQ(crop.At(160 * t + 100, 100), Black) << "tile " << t;
    }
    // A single frame has no successor to compare it with, so the analysis refuses it.
    EXPECT_THROW(AnalyseStatic({Still([](QaFrame&, int) {}).front()}), std::invalid_argument);
}

/// A reduced frame of one grey, with `bright` pixels at 255.
Reduced Flat(uint8_t grey = 51, std::vector<std::pair<int, int>> bright = {}) {
    Reduced r{std::vector<uint8_t>(QW * QH, grey), 0, 0};
    // The pairs are x, then y. Against the default grey of 51 a bright pixel is a step of 204
    // levels, or 0.8.
    for (auto [x, y] : bright)
        r.Lum[y * QW + x] = 255;
    return r;
}

// Fills rows of three from (x, y) downwards: 6 pixels make two full rows, 5 leave the second row
// one short.
std::vector<std::pair<int, int>> Blob(int pixels, int x, int y) {
    std::vector<std::pair<int, int>> blob;
    for (int p = 0; p < pixels; ++p)
        blob.push_back({x + p % 3, y + p / 3});
    return blob;
}

// Runs a whole flight through a fresh queue. The frames are taken by value because each is moved
// into the queue, and QaFly must leave that queue empty.
Found Fly(std::vector<Reduced> frames) {
    Found found;
    FlyQueue queue;
    for (Reduced& f : frames)
        queue.Offer(std::move(f));
    QaFly(Spot, Mode, queue, found.Issues, found.Lines, found.Sink());
    EXPECT_TRUE(queue.Frames().empty());
    return found;
}

TEST(QaFly, AOneFrameBlobIsFoundWithTheFrameAfterIt) {
    // The blob is in the second frame but is reported as frame 3, since it takes the following
    // frame to show that it has gone. The place is given in full-size pixels: the middle of the
    // blob's top row, (201,100), doubled.
    const Found six = Fly({Flat(), Flat(51, Blob(6, 200, 100)), Flat()});
    EXPECT_EQ(six.Kinds(), std::vector<std::string>{"one-frame spike / blob 1 1 of 3 frames"});
    EXPECT_EQ(six.Lines.front(), "QA bridge | " + Mode + " | spike frame 3 | 6 half-res px at (402,200)");
    EXPECT_EQ(six.Lines.back(), "QA bridge | " + Mode +
                                    " | fly | 3 frames | spikes 1 | pop-in 0 | magenta frames 0 | sky offset max "
                                    "0.0000 m");
    ASSERT_EQ(six.Crops.count("spike_bridge_improved_defaults_winter_modern_noon_3"), 1u);
    EXPECT_EQ(six.Crops.begin()->second.At(120 + 60, 60).R, 255);  // the blob, in the middle tile

    struct Case {
        const char* Name;
        std::vector<Reduced> Frames;
    };
    // Each case breaks one condition of a spike: too few pixels, too near the top edge (rows 9 and
    // 10), a change that lasts, something bright close by in the frame before, or no frame after
    // it.
    const Case quiet[] = {
        {"five pixels", {Flat(), Flat(51, Blob(5, 200, 100)), Flat()}},
        {"at row 10", {Flat(), Flat(51, Blob(6, 200, 9)), Flat()}},
        {"still there after", {Flat(), Flat(51, Blob(6, 200, 100)), Flat(51, Blob(6, 200, 100))}},
        {"a bright neighbour before", {Flat(51, {{215, 110}}), Flat(51, Blob(6, 200, 100)), Flat()}},
        {"two frames only", {Flat(), Flat(51, Blob(6, 200, 100))}},
    };
    for (const Case& c : quiet)
        EXPECT_TRUE(Fly(c.Frames).Issues.empty()) << c.Name;
}

TEST(QaFly, OnlyTheFirstSpikesGetLinesAndCrops) {
    // One grey frame and six pairs of blob and grey make 13 frames. The spikes are reported at
    // frames 3, 5, 7, 9, 11 and 13.
    std::vector<Reduced> frames{Flat()};
    for (int s = 0; s < 6; ++s) {
        frames.push_back(Flat(51, Blob(6, 300, 200)));
        frames.push_back(Flat());
    }
    const Found found = Fly(std::move(frames));
    EXPECT_EQ(found.Kinds(), std::vector<std::string>{"one-frame spike / blob 6 6 of 13 frames"});
    // Crops stop after the fourth spike, frame 9, and lines after the fifth, frame 11. The sixth
    // appears only in the count.
    EXPECT_EQ(found.Crops.size(), 4u);
    EXPECT_EQ(found.Crops.count("spike_bridge_improved_defaults_winter_modern_noon_9"), 1u);
    int spikeLines = 0;
    for (const std::string& line : found.Lines)
        spikeLines += line.find("| spike frame ") != std::string::npos;
    EXPECT_EQ(spikeLines, 5);
    EXPECT_NE(found.Lines[4].find("spike frame 11 "), std::string::npos);
}

/// Makes block (i, j) of a reduced frame white.
Reduced WithBlocks(Reduced r, std::vector<std::pair<int, int>> blocks) {
    // Blocks are given as row, then column, the opposite order to the x, y pairs of Flat and Blob.
    for (auto [i, j] : blocks)
        for (int y = QB * i; y < QB * i + QB; ++y)
            for (int x = QB * j; x < QB * j + QB; ++x)
                r.Lum[y * QW + x] = 255;
    return r;
}

/// Makes the first `count` blocks in row order 0.04 brighter, leaving those that the pop-in tests light alone.
Reduced Brighter(Reduced r, int count) {
    // The loop runs until `count` blocks are lit, not until the image ends, so `count` must be at
    // least two below the number of blocks.
    for (int b = 0, lit = 0; lit < count; ++b) {
        const int i = b / (QW / QB), j = b % (QW / QB);
        // Keeping these two out makes the sums exact: 1798 blocks here and the two popping ones
        // are 1800 changed blocks, with no block counted twice.
        if ((i == 10 && j == 10) || (i == 30 && j == 60)) continue;
        ++lit;
        for (int y = QB * i; y < QB * i + QB; ++y)
            for (int x = QB * j; x < QB * j + QB; ++x)
                r.Lum[y * QW + x] += 10;
    }
    return r;
}

TEST(QaFly, PopInNeedsTwoNewBlocksAndNoCameraCut) {
    // Two frames are too few for a spike, so the pop-in is the only possible find. The count of 1
    // is the number of frames, not of blocks.
    const Found two = Fly({Flat(), WithBlocks(Flat(), {{10, 10}, {30, 60}})});
    EXPECT_EQ(two.Kinds(), std::vector<std::string>{"pop-in 1 1 of 2 frames"});
    // The example is the centre of block (30, 60) in full-size pixels. With blocks of 8 that is 2
    // * (60 * 8 + 4) = 968 across and 2 * (30 * 8 + 4) = 488 down. The median is zero because
    // nearly all blocks stayed the same.
    EXPECT_EQ(two.Lines.front(),
              "QA bridge | " + Mode + " | pop-in frame 2 | 2 blocks, e.g. (968,488), median block change 0.000");
    ASSERT_EQ(two.Crops.count("pop_bridge_improved_defaults_winter_modern_noon_2"), 1u);

    struct Case {
        const char* Name;
        std::vector<Reduced> Frames;
    };
    // In the border case only one of the two blocks would have to be refused, as one block alone
    // is no pop-in. In the neighbour case the old bright blocks lie two blocks away from the new
    // ones.
    const Case quiet[] = {
        {"one block", {Flat(), WithBlocks(Flat(), {{10, 10}})}},
        {"in the border", {Flat(), WithBlocks(Flat(), {{1, 10}, {30, 78}})}},
        {"near an old bright block",
         {WithBlocks(Flat(), {{12, 12}, {30, 62}}), WithBlocks(Flat(), {{10, 10}, {30, 60}})}},
        // Everything changed by 0.04: a cut, so the new blocks are not tested.
        {"camera cut", {Flat(), WithBlocks(Flat(61), {{10, 10}, {30, 60}})}},
        // 1800 of the 3600 blocks changed, the two new ones among them, is a cut already.
        {"half the blocks changed", {Flat(), WithBlocks(Brighter(Flat(), 1798), {{10, 10}, {30, 60}})}},
        {"one frame", {WithBlocks(Flat(), {{10, 10}, {30, 60}})}},
    };
    for (const Case& c : quiet)
        EXPECT_TRUE(Fly(c.Frames).Issues.empty()) << c.Name;
    // One block fewer is no cut: the pop-in test runs.
    EXPECT_EQ(Fly({Flat(), WithBlocks(Brighter(Flat(), 1797), {{10, 10}, {30, 60}})}).Kinds(),
              std::vector<std::string>{"pop-in 1 1 of 2 frames"});
}

TEST(QaFly, MagentaAndLaggingSkyFramesAreCountedInOrder) {
    std::vector<Reduced> frames;
    for (int k = 0; k < 4; ++k) {
        Reduced r = Flat();
        // Six magenta pixels make a magenta frame and five do not, so only the first frame counts.
        r.Magenta = k == 0 ? 6 : 5;
        // An offset of 0.0125 m counts as lagging and 0.002 m does not. The issue prints the
        // largest offset with three decimals, 0.013, and the summary with four.
        r.Sky = k == 2 ? 0.0125f : k == 3 ? 0.002f : 0;
        frames.push_back(std::move(r));
    }
    const Found found = Fly(std::move(frames));
    EXPECT_EQ(found.Kinds(), (std::vector<std::string>{
                                 "magenta (missing shader) 1 1 frames",
                                 "sky not following the camera (clouds jitter) 1 1 of 4 frames, max offset 0.013 m"}));
    EXPECT_EQ(found.Lines.back(), "QA bridge | " + Mode +
                                      " | fly | 4 frames | spikes 0 | pop-in 0 | magenta frames 1 | sky offset max "
                                      "0.0125 m");
    // Nothing captured still gives the summary.
    EXPECT_EQ(Fly({}).Lines, std::vector<std::string>{"QA bridge | " + Mode +
                                                      " | fly | 0 frames | spikes 0 | pop-in 0 | magenta frames 0 | "
                                                      "sky offset max 0.0000 m"});
}

TEST(QaFly, FramesAreReducedToLuminanceBytesAndTheQueueStopsAt600) {
    Image scaled(QW, QH, Color32{10, 20, 30, 255});
    scaled.At(5, 0) = MagentaPx;
    scaled.At(6, 1) = {205, 37, 205, 0};    // still magenta: alpha is ignored
    scaled.At(7, 1) = {205, 38, 205, 255};  // too green
    const Reduced r = Reduce(scaled);
    // The weights add up to 256, so the shift by 8 divides by their sum and white stays 255. Here
    // 4630 >> 8 gives 18, and the magenta pixel below gives 26120 >> 8 = 102.
    EXPECT_EQ(r.Lum[0], (77 * 10 + 151 * 20 + 28 * 30) >> 8);
    EXPECT_EQ(r.Lum[5], (77 * 220 + 151 * 20 + 28 * 220) >> 8);
    EXPECT_EQ(r.Magenta, 2);
    // Reduce does no scaling of its own: the picture must already measure QW x QH.
    EXPECT_THROW(Reduce(Image(320, 180)), std::invalid_argument);

    // The frames carry no luminance. Their running number goes into Sky, so that the last one kept
    // can be told by its value.
    FlyQueue queue;
    for (int k = 0; k < 600; ++k)
        ASSERT_TRUE(queue.Offer({{}, float(k), 0}));
    EXPECT_FALSE(queue.Offer({{}, 600, 0}));
    EXPECT_EQ(queue.Frames().size(), 600u);
    // The frame numbered 600 was refused and did not push out an older one.
    EXPECT_EQ(queue.Frames().back().Sky, 599);
}

TEST(QaImages, CropsGoIntoTheShotsFolderOnlyWhenOneIsGiven) {
    // Without a folder the sink itself is empty, so callers can test it before they go to the
    // trouble of a crop.
    EXPECT_FALSE(FolderSink(""));
    const TempDir dir;
    // The test does not create the "shots" folder, so the sink has to do it.
    const CropSink sink = FolderSink((dir / "shots").string());
    Image crop(360, 120, Color32{7, 8, 9, 255});
    sink("pop_x_2", Image(4, 4));
    sink("pop_x_2", crop);  // replaces the older file
    const Bytes file = Files::ReadBytes(dir / "shots" / "qa_pop_x_2.png");
    const Image read = Image::Decode(file);
    // A width of 360 proves the second write won, as the first picture was 4 wide.
    EXPECT_EQ(read.Width, 360);
    EXPECT_EQ(read.At(10, 10), (Color32{7, 8, 9, 255}));
}

TEST(QaImages, TagsAndIssueLines) {
    EXPECT_EQ(ViewTag(Spot, Mode), "bridge_improved_defaults_winter_modern_noon");
    std::vector<QaIssue> issues;
    std::vector<std::string> lines;
    // One call adds to both lists, so the issues and the report lines stay in step.
    QaAdd(issues, lines, "pop-in", "cave", "Original", 3, "3 of 9 frames");
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].Count, 3);
    EXPECT_EQ(lines, std::vector<std::string>{"QA cave | Original | pop-in | 3 | 3 of 9 frames"});
}

}  // namespace
}  // namespace zq
