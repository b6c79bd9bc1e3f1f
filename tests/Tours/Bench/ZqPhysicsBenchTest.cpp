/*
 * Tests the physics bench from its command-line option to its finished report. Pure checks cover
 * the output path, the frame figures and the places of the drops. The fixture then builds a small
 * world from temporary files and steps a headless engine, with the bench's RealNow replaced so
 * that minutes of waiting pass in a few frames. Set RealNow after StartUp and before the next
 * frame, or the bench would wait by its own clock.
 */
#include <gtest/gtest.h>

#include "Base/Clock.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "Base/ThreadPool.h"
#include "Game/Player/LocalPlayer.h"
#include "Net/Session/ZqMover.h"
#include "Platform/Settings.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"
#include "Support/View/ModelFiles.h"
#include "Tours/Bench/ZqPhysicsBench.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

TEST(ZqPhysicsBenchOption, TheValueAfterTheFirstExactOptionIsTheOutputFile) {
    using Args = std::vector<std::string>;
    EXPECT_FALSE(ZqPhysicsBench::OutputOption(Args{"-zqAuto"}));
    EXPECT_FALSE(ZqPhysicsBench::OutputOption(Args{"-zqAuto", "-zqPhysBench"})) << "last, without a value";
    EXPECT_FALSE(ZqPhysicsBench::OutputOption(Args{"-zqPhysBench", ""}));
    EXPECT_FALSE(ZqPhysicsBench::OutputOption(Args{"-zqphysbench", "out.txt"})) << "the name is matched exactly";

    // The relative path must come back absolute with its folder kept, and the second occurrence of
    // the option is ignored.
    const auto output = ZqPhysicsBench::OutputOption(Args{"-zqPhysBench", "bench/out.txt", "-zqPhysBench", "b.txt"});
    ASSERT_TRUE(output);
    EXPECT_TRUE(output->is_absolute());
    EXPECT_EQ(output->filename(), "out.txt");
    EXPECT_EQ(output->parent_path().filename(), "bench");

    // With no usable value StartUp returns an empty handle and must leave no bench behind in the
    // scene.
    HeadlessEngine engine;
    EXPECT_FALSE(ZqPhysicsBench::StartUp(engine.GetScene(), Args{"-zqPhysBench"}));
    EXPECT_TRUE(engine.GetScene().FindAll<ZqPhysicsBench>(Search::All).empty());
}

TEST(ZqPhysicsBenchFigures, TheFirstOfMoreThanTwoFramesIsDroppedAndTheSlowestPercentGivesTheLowRate) {
    EXPECT_EQ(ZqPhysicsBench::Figures({}).Frames, 0);
    EXPECT_EQ(ZqPhysicsBench::Figures({}).P95Ms, 0);
    EXPECT_EQ(ZqPhysicsBench::Figures({0.02f}).Frames, 1);
    // Up to two frames nothing is dropped, so even the slow first frame of 0.5 s counts here.
    EXPECT_EQ(ZqPhysicsBench::Figures({0.5f, 0.02f}).Frames, 2);

    // The 0.5 s frame is dropped, which leaves 2 frames in 0.04 s, or 50 a second. One percent of
    // two frames is less than one, yet the slowest frame still counts, giving 1 / 0.03 for the low
    // rate.
    const auto three = ZqPhysicsBench::Figures({0.5f, 0.01f, 0.03f});
    EXPECT_EQ(three.Frames, 2);
    EXPECT_NEAR(three.AvgFps, 2 / 0.04, 1e-3);
    EXPECT_NEAR(three.P95Ms, 30, 1e-3);
    EXPECT_NEAR(three.LowFps, 1 / 0.03, 1e-3);

    // 300 frames: the 3 slowest make the 1% low, and index 285 of the sorted times the 95th percentile.
    std::vector<float> frames(301, 0.01f);
    // Once the first entry is dropped, 280 frames of 10 ms and 20 of 20 to 39 ms remain. Sorted,
    // index 280 holds 20 ms, so index 285 holds 25 ms. The last entry is a fast one again, so the
    // figures come out right only if the times are sorted.
    for (int i = 0; i < 20; ++i)
        frames[size_t(280 + i)] = 0.02f + 0.001f * float(i);
    const auto many = ZqPhysicsBench::Figures(frames);
    EXPECT_EQ(many.Frames, 300);
    EXPECT_NEAR(many.P95Ms, 25, 1e-3);
    EXPECT_NEAR(many.LowFps, 3 / (0.037 + 0.038 + 0.039), 1e-2);
}

TEST(ZqPhysicsBenchFigures, DropsLieOnACircleOfFortyAroundTheCentre) {
    const Vec3 centre{100, 7, -50};
    for (const int box : {900, 901, 949}) {
        // The distance is measured flat, and the height must be that of the centre. Neighbouring
        // box numbers must not land on the same spot.
        const Vec3 place = ZqPhysicsBench::DropPlace(box, centre);
        EXPECT_NEAR(glm::length(Vec3(place.x, 0, place.z) - Vec3(centre.x, 0, centre.z)), 40, 1e-3f);
        EXPECT_FLOAT_EQ(place.y, 7);
    }
    EXPECT_NE(ZqPhysicsBench::DropPlace(900, centre), ZqPhysicsBench::DropPlace(901, centre));
}

/// A world with a modelled avatar, player skeletons for every race, one of the bench's monsters and the drop model.
class ZqPhysicsBenchRun : public testing::Test {
protected:
    // The members are built before this body runs, so the view exists before its model files do.
    // They only have to be there by the time a test first asks for a model.
    ZqPhysicsBenchRun() {
        _data.Write("monsters.json", R"({"monsters": [{"index": 0, "name": "Rat", "glb": "Character/Monster/rat.glb"},
            {"index": 1, "name": "Flem", "glb": "Character/Monster/FLEM.glb"}]})");
        // The six empty entries put the weapon at position 6, equal to its part number. Its model
        // and file lists run side by side, so model 9 belongs to the box file.
        _data.Write("items.json", R"({"parts": [{}, {}, {}, {}, {}, {}, {"part": 6, "name": "WEAPON",
            "model": [0, 0, 0, 9], "glb": ["", "", "", "Item/bench_box.glb"]}]})");
        _content.Write("out/Character/Monster/FLEM.glb", ModelFileWriter::Box(8, 10, "flem"));
        _content.Write("out/Item/bench_box.glb", ModelFileWriter::Box(2, 2, "box"));
        for (const char* skeleton : {"Zivoror_Male", "Zivoror_Female", "Rivo_Male", "Rivo_Female", "Davadezi"})
            _content.Write(std::string("out/Character/Player/") + skeleton + "_skeleton.glb",
                           ModelFileWriter::Box(6, 16, "body"));
    }

    /// Runs frames until the bench ends, or for at most `seconds` of the fixed clock. The bench's waits run on the
    /// same clock, and the workers finish what they hold before each frame, so that model loads take the same
    /// frames however busy the machine is.
    bool RunUntilFinished(const Handle<ZqPhysicsBench>& bench, double seconds) {
        bench->RealNow = [this] { return double(_engine.GetScene().Time.Unscaled); };
        // The limit is counted in frames at 60 a second, so 120 s allows 7200 frames. A bench that
        // never ends makes this return false instead of hanging the test.
        for (int frame = 0; frame < int(seconds * 60) && !bench->Finished; ++frame) {
            ThreadPool::Shared().WaitIdle();
            _engine.Step();
        }
        return bench->Finished;
    }

    // The order of these members matters: the view takes the engine's scene and the content
    // folder, so both must stand above it. They are then also destroyed after it.
    GameData _data;
    TempDir _content;
    TempDir _out;
    HeadlessEngine _engine;
    ZqWorldView _view{_engine.GetScene(), _content / "out"};
    ManualClock _ms;
    ZqMover _mover{1, [](Bytes) { return true; }};
};

TEST_F(ZqPhysicsBenchRun, WithoutAWorldTheFileSaysSoAfterFiveMinutes) {
    double now = 0;
    const Handle<ZqPhysicsBench> bench = ZqPhysicsBench::StartUp(
        _engine.GetScene(), std::vector<std::string>{"-zqPhysBench", (_out / "bench.txt").string()});
    ASSERT_TRUE(bench);
    bench->RealNow = [&now] { return now; };
    // Some frames run at time 0 before the clock jumps, so that the wait is counted from 0 and
    // ends exactly at 300.
    _engine.Frames(3);
    now = 299.9;
    _engine.Frames(2);
    EXPECT_FALSE(bench->Finished) << "no avatar yet, and still within the wait";
    now = 300;
    _engine.Frames(2);
    ASSERT_TRUE(bench->Finished);
    EXPECT_EQ(Files::ReadText(_out / "bench.txt"), "# no world / avatar after 300 s\n");

    // A file that cannot be written is said in the log, and the run still ends.
    ConsoleCapture log;
    // The output path is the temporary folder itself, which cannot be opened as a file to write.
    const Handle<ZqPhysicsBench> blocked =
        ZqPhysicsBench::StartUp(_engine.GetScene(), std::vector<std::string>{"-zqPhysBench", _out.Root().string()});
    now = 0;
    blocked->RealNow = [&now] { return now; };
    _engine.Frames(2);
    now = 300;
    _engine.Frames(2);
    EXPECT_TRUE(blocked->Finished);
    EXPECT_NE(log.Text().find("[zq] phys bench log: "), std::string::npos) << log.Text();
}

TEST_F(ZqPhysicsBenchRun, ACrowdRunsThroughEveryLevelAndTheLevelAndSettingAreLeftAsTheyWere) {
    // Low differs from Off, the level the bench runs last, so a level that was not put back would
    // show at the end.
    ZqPhysicsFx::Set(PhysicsLevel::Low, false);
    // The fallback -7 marks a key that is not stored, so a key newly written by the bench would be
    // noticed as well.
    const int stored = Settings::Current().GetInt(ZqPhysicsFx::PrefKey, -7);
    LocalPlayer local(_mover, _ms.AsClock(), {300, 0, 300}, 0);
    const Handle<CharacterView> avatar = _view.SpawnAvatar(local);
    // The logs folder does not exist yet, so the report appears only if the bench creates it.
    const Path output = _out / "logs" / "bench.txt";
    const Handle<ZqPhysicsBench> bench =
        ZqPhysicsBench::StartUp(_engine.GetScene(), std::vector<std::string>{"-zqPhysBench", output.string()});
    ASSERT_TRUE(bench);
    ConsoleCapture log;

    // Waiting for the avatar, 3 s of settling, the crowd's models, and four levels of 12 s.
    ASSERT_TRUE(RunUntilFinished(bench, 120));
    ASSERT_TRUE(avatar->HasModel());
    const std::string text = Files::ReadText(output);
    // The pieces are views into text, which must outlive them. The ten are three lines about the
    // run, the column header, four levels, the closing line and an empty piece after the last line
    // break.
    const std::vector<std::string_view> lines = Split(text, "\n");
    ASSERT_EQ(lines.size(), 10u) << text;
    EXPECT_TRUE(lines[0].starts_with("# physics bench ")) << lines[0];
    EXPECT_TRUE(lines[0].find("1280x720") != std::string::npos) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("# map  at (300.0, 0.0, 300.0); vsync ")) << lines[1];
    EXPECT_EQ(lines[2], "# crowd: 50 characters with a model (avatar + 49), monsters 1");
    EXPECT_EQ(lines[3], ZqPhysicsBench::Header);
    const char* levels[] = {"Off", "Low", "High", "Off"};
    for (int level = 0; level < 4; ++level) {
        const std::vector<std::string_view> cells = Split(lines[size_t(4 + level)], "|");
        ASSERT_EQ(cells.size(), 15u) << lines[size_t(4 + level)];
        EXPECT_EQ(Trim(cells[0]), levels[level]);
        // 10 s measured at 60 frames a second, less the first frame.
        EXPECT_NEAR(std::stoi(std::string(Trim(cells[4]))), 599, 2) << lines[size_t(4 + level)];
        EXPECT_EQ(Trim(cells[1]), "60.0");
        EXPECT_GE(std::stoi(std::string(Trim(cells[8]))), 50) << "every body is counted";
    }
    // Level is the row in the order of the run, not a PhysicsLevel: 0 and 3 are both Off. A cell
    // that is no number throws and fails the test.
    const auto column = [&](int level, int cell) {
        return std::stoi(std::string(Trim(Split(lines[size_t(4 + level)], "|")[size_t(cell)])));
    };
    EXPECT_EQ(column(0, 12), 0) << "nothing tumbles while physics is off";
    EXPECT_GT(column(2, 12), 0) << "drops tumble at High";
    EXPECT_GT(column(2, 13), 0) << "heavy hits throw sparks at High";
    EXPECT_EQ(column(1, 13), 0) << "but not at Low";
    EXPECT_EQ(lines[8], "# done");
    EXPECT_NE(log.Text().find(Format("[zq] phys bench {0}", lines[6])), std::string::npos) << "each level is logged";
    EXPECT_EQ(lines[9], "");

    EXPECT_EQ(ZqPhysicsFx::Level(), PhysicsLevel::Low);
    EXPECT_EQ(Settings::Current().GetInt(ZqPhysicsFx::PrefKey, -7), stored) << "the bench never saves a level";
    EXPECT_TRUE(bench->Spawned.empty());
    // The list of spawned things is empty at once, but the nodes are counted only after one more
    // frame, which lets their removal take effect.
    _engine.Frames(1);
    size_t benchNodes = 0;
    _view.WorldRoot->Visit([&](Node& node) { benchNodes += node.Name.find("bench ") != std::string::npos; },
                           Search::All);
    EXPECT_EQ(benchNodes, 0u) << "the crowd and the drops are gone";
}

}  // namespace
}  // namespace zq
