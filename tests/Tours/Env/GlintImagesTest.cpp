/*
 * Feeds synthetic frames to an Analysis and checks which are reported as one-frame glints, flashes
 * or magenta pixels, then tests the helpers that explain, name and sum up captures. Watch ties the
 * frame tests together: it owns the records the Analysis reads and the images it saves. A frame is
 * judged against both its neighbours, so its verdict needs the next frame to be added first.
 * Logged frame numbers start at 1, record vectors at 0.
 */
#include <map>

#include <gtest/gtest.h>

#include "Tours/Env/GlintImages.h"

namespace zq {
namespace {

using namespace GlintImages;

constexpr int W = 160, H = 96;
constexpr Color32 Dark{50, 50, 50, 255}, White{255, 255, 255, 255}, Mid{128, 128, 128, 255},
    MagentaPx{220, 20, 220, 255};

Image Frame(Color32 fill = Dark) {
    return Image(W, H, fill);
}

void Dots(Image& image, int x, int y, int count) {
    for (int k = 0; k < count; ++k)
        image.At(x + k, y) = White;
}

/// Blocks 0 to n - 1 of the bottom block row lit to mid grey.
void LitBlocks(Image& image, int n) {
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16 * n; ++x)
            image.At(x, y) = Mid;
}

// Nothing but the time differs between records, so a reported frame finds no cause in them. The
// step of 1/60 s is what the log shows as 17 ms.
Records Steady(int frames) {
    Records records;
    for (int k = 0; k < frames; ++k) {
        records.Times.push_back(10 + k / 60.0f);
        records.Probe.push_back(7);
        records.State.push_back("sun 1.000/1.000/(0.000, -1.000, 0.000) amb RGBA(0.2, 0.2, 0.2, 1.000) ");
        records.Weapon.push_back({});
    }
    return records;
}

// Tests change Recs after construction and Run sees it, so a Watch must stay where it was built:
// moving it would leave Run and the save callback, which holds `this`, tied to the old object.
// Recs and Saved stand before Run so that they are destroyed after it.
struct Watch {
    Records Recs = Steady(40);
    std::map<std::string, Image> Saved;
    std::unique_ptr<Analysis> Run;

    explicit Watch(bool save = false, bool strip = false) {
        Scene scene;
        scene.SunHeight = 0.5f;
        scene.PartAt = [](double, double) { return std::string(" | Body [CharacterPBR]"); };
        if (save) scene.Save = [this](const std::string& file, const Image& image) { Saved[file] = image; };
        Run = std::make_unique<Analysis>("spot_zivoror_m", ProbeStats::Rect{100, 50, W, H}, Recs, strip, scene);
    }
    /// Adds frames, the one at `at` (1-based) changed by `plant`.
    Watch& Frames(int count, int at, const std::function<void(Image&)>& plant) {
        for (int k = 1; k <= count; ++k) {
            Image image = Frame();
            if (k == at) plant(image);
            Run->Add(image);
        }
        return *this;
    }
};

// Logged positions are the spot's centre plus the crop's origin (100, 50), halves rounded up:
// pixels 150 to 155 centre on 152.5, giving 252.5 and a logged 253. The fault goes into frame 5 of
// 10 so that it has clean neighbours on both sides.
TEST(GlintWatch, FlagsOneFrameFaultsWithTheirFigures) {
    struct Case {
        const char* What;
        std::function<void(Image&)> Plant;
        int Hits;
        std::string Logged;
    };
    const std::vector<Case> cases = {
        {"clean frames", [](Image&) {}, 0, ""},
        {"three white pixels are too few", [](Image& i) { Dots(i, 80, 40, 3); }, 0, ""},
        {"four white pixels for one frame", [](Image& i) { Dots(i, 80, 40, 4); }, 1,
         "\n  frame 5: 4 px at (182,90), sun height 0.50 | Body [CharacterPBR] | render state unchanged"
         " | frame time 17 ms"},
        {"a lit area is a flash", [](Image& i) { LitBlocks(i, 5); }, 1,
         "\n  frame 5: flash, 5 blocks brighter than both neighbour frames\n  frame 5: 5 px at (140,58)"},
        {"four glint pixels with a flash are the flash",
         [](Image& i) {
             // Four glint pixels lose to five lit blocks, while the six of the next case win.
             // Either way the frame is one hit.
             LitBlocks(i, 5);
             Dots(i, 150, 80, 4);
         },
         1, "flash, 5 blocks"},
        {"six glint pixels with a flash are the glint",
         [](Image& i) {
             LitBlocks(i, 5);
             Dots(i, 150, 80, 6);
         },
         1, "\n  frame 5: 6 px at (253,130)"},
        {"magenta and a glint are two hits",
         [](Image& i) {
             i.At(3, 3) = MagentaPx;
             Dots(i, 80, 40, 5);
         },
         2, "\n  frame 5: 1 NaN / Inf px (magenta)\n  frame 5: 5 px at"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Watch watch;
        watch.Frames(10, 5, c.Plant);
        EXPECT_EQ(watch.Run->Hits, c.Hits);
        EXPECT_EQ(watch.Run->Frame, 10);
        // An empty text needs its own branch, since find("") succeeds in any log.
        if (c.Logged.empty())
            EXPECT_EQ(watch.Run->Log, "");
        else
            EXPECT_NE(watch.Run->Log.find(c.Logged), std::string::npos) << watch.Run->Log;
    }
}

TEST(GlintWatch, ASpeckThatMovesOrStaysIsNoGlint) {
    Watch moving;
    for (int k = 0; k < 10; ++k) {
        Image image = Frame();
        // The run is 6 pixels wide and steps by 10, say from 60-65 to 70-75, so neighbouring
        // frames share no lit pixel and must still be matched.
        Dots(image, 20 + 10 * k, 40, 6);
        moving.Run->Add(image);
    }
    EXPECT_EQ(moving.Run->Hits, 0) << moving.Run->Log;

    Watch steady;
    for (int k = 0; k < 10; ++k) {
        Image image = Frame();
        Dots(image, 80, 40, 6);
        steady.Run->Add(image);
    }
    EXPECT_EQ(steady.Run->Hits, 0) << steady.Run->Log;
}

TEST(GlintWatch, AFastWeaponExplainsAGlintBesideIt) {
    Watch watch;
    // The glint of frame 5 lies at (181.5, 90); the weapon beside it jumps 31 pixels into frame index 3 (frame 4).
    watch.Recs.Weapon[2] = {150, 80, 10, 10};
    watch.Recs.Weapon[3] = {181, 80, 10, 10};
    watch.Recs.Weapon[4] = {181, 80, 10, 10};
    // Frame 4 uses weapon record 3. The weapon has moved from x 150 to 181, and the glint at
    // (181.5, 90) touches it, so FastWeapon rises instead of Hits.
    watch.Frames(10, 4, [](Image& i) { Dots(i, 80, 40, 4); });
    EXPECT_EQ(watch.Run->Hits, 0);
    EXPECT_EQ(watch.Run->FastWeapon, 1);
    EXPECT_NE(watch.Run->Log.find("frame 4: fast weapon motion (31 px / frame), not counted"), std::string::npos)
        << watch.Run->Log;
    EXPECT_NE(Summary(watch.Recs, watch.Run->FastWeapon).find(" | 1 fast-weapon-motion frames not counted"),
              std::string::npos);
}

TEST(GlintWatch, KeepsFourImagesEightStripCropsAndAShortLog) {
    Watch watch(true, true);
    watch.Recs = Steady(200);
    for (int k = 1; k <= 200; ++k) {
        Image image = Frame();
        if (k % 4 == 0) Dots(image, 80, 40, 4);
        if (k == 31) image.At(0, 0) = {9, 8, 7, 0};
        watch.Run->Add(image);
    }
    // Frames 4, 8, ... 200 hold 50 glints, but frame 200 has no following frame to be judged
    // against.
    EXPECT_EQ(watch.Run->Hits, 49);
    ASSERT_EQ(watch.Saved.size(), 4u);
    // A saved image shows the glint frame in the middle with a neighbour on each side, so the same
    // spot lies at x = 80, W + 80 and 2 * W + 80.
    const Image& first = watch.Saved.at("glint_spot_zivoror_m_f4.png");
    ASSERT_EQ(first.Width, 3 * W);
    EXPECT_EQ(first.At(W + 80, 40), White);
    EXPECT_EQ(first.At(80, 40), Dark);
    EXPECT_EQ(first.At(2 * W + 80, 40), Dark);
    EXPECT_EQ(watch.Saved.count("glint_spot_zivoror_m_f20.png"), 0u);
    // Frames 31 to 38, and the images are opaque.
    ASSERT_EQ(watch.Run->Strip.size(), 8u);
    const Image strip = SideBySide({&watch.Run->Strip[0], &watch.Run->Strip[1]});
    EXPECT_EQ(strip.Width, 2 * W);
    // Strip[0] is frame 31, whose pixel (0, 0) was planted with alpha 0.
    EXPECT_EQ(SideBySide({&watch.Run->Strip[0]}).At(0, 0).A, 255);
    EXPECT_LE(watch.Run->Log.size(), Analysis::LogLimit + 200);
    EXPECT_GT(watch.Run->Log.size(), Analysis::LogLimit);
}

TEST(GlintWatch, ACropOfAnotherSizeIsRefused) {
    Watch watch;
    EXPECT_THROW(watch.Run->Add(Image(W, H - 1)), std::invalid_argument);
}

TEST(GlintRecords, ExplainWhatChangedAroundAFrame) {
    Records r;
    r.State = {"a b c", "a x c", "a b c"};
    // Tokens are split at spaces and compared by position with the frames before and after, so the
    // first and last frames give an empty text.
    EXPECT_EQ(StateDiff(r, 2), " | state: b -> x -> b");
    EXPECT_EQ(StateDiff(r, 1), "");
    EXPECT_EQ(StateDiff(r, 3), "");
    r.State = {"a b c", "a b c t", "a b c u"};
    // A token the earlier frame lacks is shown as "?". In the next two cases the states differ,
    // but the following frame has no token at that position, so the list stays empty.
    EXPECT_EQ(StateDiff(r, 2), " | state: ? -> t -> u");
    r.State = {"a b c", "a b c t", "a b c"};
    EXPECT_EQ(StateDiff(r, 2), " | state: ");
    r.State = {"a b c", "a b", "a b"};
    EXPECT_EQ(StateDiff(r, 2), " | state: ");
    r.State = {"s", "s", "s"};
    EXPECT_EQ(StateDiff(r, 2), " | render state unchanged");
    r.State = {"1 2 3 4 5 6 7 8", "a b c d e f g h", "1 2 3 4 5 6 7 8"};
    EXPECT_EQ(StateDiff(r, 2),
              " | state: 1 -> a -> 1; 2 -> b -> 2; 3 -> c -> 3; 4 -> d -> 4; 5 -> e -> 5; "
              "6 -> f -> 6");

    // The value changes at index 2, which is frame 3, so frames 2 to 4 are near. Frames out of
    // range give false.
    r.Probe = {5, 5, 6, 6, 6};
    for (const auto& [f, near] : std::vector<std::pair<int, bool>>{
             {1, false}, {2, true}, {3, true}, {4, true}, {5, false}, {0, false}, {-3, false}, {99, false}})
        EXPECT_EQ(ProbeNear(r, f), near) << f;

    r.Weapon = {{100, 100, 10, 10}, {131, 100, 10, 10}, {131, 100, 10, 10}};
    float move = -1;
    // The frame here is a 0-based index. The weapon's right edge is at 141, and a point 20 pixels
    // beyond it still counts as beside the weapon, while 24 does not. `move` is written even when
    // the answer is false.
    EXPECT_TRUE(FastWeaponAt(r, 1, 131 + 10 + 20, 100, move));
    EXPECT_FLOAT_EQ(move, 31);
    EXPECT_FALSE(FastWeaponAt(r, 1, 131 + 10 + 24, 100, move));
    EXPECT_FALSE(FastWeaponAt(r, 0, 131, 100, move));
    EXPECT_EQ(move, 0);
    EXPECT_FALSE(FastWeaponAt(r, 2, 131, 100, move));
    r.Weapon = {{100, 100, 10, 10}, {130, 100, 10, 10}, {0, 0, 0, 0}};
    EXPECT_FALSE(FastWeaponAt(r, 1, 131, 100, move));
    EXPECT_FLOAT_EQ(move, 30);
}

TEST(GlintRecords, SummariseTheCapture) {
    EXPECT_EQ(Summary(Steady(600), 0), " | 600 frames, capture interval mean 16.7 ms max 16.7 ms");
    EXPECT_EQ(Summary(Records{}, 0), " | 0 frames, capture interval mean 0.0 ms max 0.0 ms");
    // The intervals become 16.7 and 116.7 ms, hence the mean of 66.7.
    Records gap = Steady(3);
    gap.Times[2] += 0.1f;
    EXPECT_EQ(Summary(gap, 0), " | 3 frames, capture interval mean 66.7 ms max 116.7 ms");
}

TEST(GlintCases, FollowTheSpotsSets) {
    BenchSpot all;
    all.name = "square";
    const std::vector<AvatarCase> every = AvatarCases(all);
    // Empty sets mean everything: 5 races x 2 outfits x 4 times x 3 views x 2 motions. The motion
    // varies fastest and the race slowest, so noon starts at 3 x 2 = 6 and armour at 4 x 6 = 24.
    ASSERT_EQ(every.size(), 240u);
    EXPECT_EQ(every.front().Name, "square_zivoror_m_starter_dawn_front_idle");
    EXPECT_EQ(every[1].Name, "square_zivoror_m_starter_dawn_front_run");
    EXPECT_EQ(every[6].Name, "square_zivoror_m_starter_noon_front_idle");
    EXPECT_EQ(every[24].Name, "square_zivoror_m_armour_dawn_front_idle");
    EXPECT_EQ(every.back().Name, "square_davadezi_armour_night_side_run");

    BenchSpot short_ = all;
    // Race 9 does not exist and is skipped without an error, although RaceName throws for such an
    // index.
    short_.races = {0, 9};
    short_.views = {0};
    short_.times = {"Noon"};
    std::vector<std::string> names;
    for (const AvatarCase& c : AvatarCases(short_))
        names.push_back(c.Name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "square_zivoror_m_starter_noon_front_idle", "square_zivoror_m_starter_noon_front_run",
                         "square_zivoror_m_armour_noon_front_idle", "square_zivoror_m_armour_noon_front_run"}));

    EXPECT_EQ(RaceName(4), "davadezi");
    EXPECT_THROW(RaceName(5), std::out_of_range);
    EXPECT_THROW(RaceName(-1), std::out_of_range);

    EXPECT_TRUE(OnlyLets(std::nullopt, "a"));
    EXPECT_TRUE(OnlyLets("a,b", "b"));
    EXPECT_FALSE(OnlyLets("a, b", "b"));
    EXPECT_FALSE(OnlyLets("ab", "a"));

    EXPECT_FLOAT_EQ(CameraDistance(1, 20), 3.5f);
    EXPECT_FLOAT_EQ(CameraDistance(0, 20), 2.0f);
    EXPECT_FLOAT_EQ(CameraDistance(1, 60), 6.0f);
    EXPECT_EQ(SettleSeconds(0), 6);
    EXPECT_EQ(SettleSeconds(1), 1.5);
}

TEST(GlintCases, TermsAndDebugValues) {
    // From 8 pixels, a drop to 2 counts as removed and a drop to 3 does not. The negative count is
    // passed over.
    EXPECT_EQ(TermText(8, {2, 3, -1, 8, 0, 9}), " | removed by: specular (8->2), catchlight (8->0)");
    EXPECT_EQ(TermText(8, {3, 3, 3, 3, 3, 3}), " | removed by: no single term (not ZQ/CharacterPBR)");
    EXPECT_EQ(DbgOff(-1)[0], Vec4(0));
    EXPECT_EQ(DbgOff(-1)[1], Vec4(0));
    // The six switches run on through both vectors, so index 5 is component 1 of the second.
    EXPECT_EQ(DbgOff(2)[0], Vec4(0, 0, 1, 0));
    EXPECT_EQ(DbgOff(5)[1], Vec4(0, 1, 0, 0));
    // The verdict field decides, so a case named FAIL that passed is not counted.
    EXPECT_EQ(RunSummary(3, 5, {"GLINTS a | FAIL | hits 5", "GLINTS b | PASS | hits 0", "GLINTS FAIL | PASS | hits 0"}),
              "# glints: 3 cases, 5 hits, 1 failing cases");
    EXPECT_EQ(RunSummary(4, 6, {"GLINTS a | FAIL | hits 5", "GLINTS b | PASS | hits 0"}, 1),
              "# glints: 4 cases, 6 hits, 2 failing cases")
        << "a failing ghost case of a pass spot counts too";
}

}  // namespace
}  // namespace zq
