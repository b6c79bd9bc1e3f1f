#include <algorithm>
#include <span>

#include <gtest/gtest.h>

#include "App/Features/WorldSound.h"
#include "Base/Bytes.h"
#include "Engine/Audio/AudioSource.h"
#include "Support/App/LoginFixture.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"
#include "View/Characters/ZqMotionClock.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

/// A mono 16-bit WAV of one second of a square wave.
Bytes Wav() {
    ByteWriter data;
    for (int i = 0; i < 22050; ++i)
        data.I16(int16_t(i / 50 % 2 ? 8000 : -8000));
    ByteWriter file;
    file.FixedText("RIFF", 4).U32(uint32_t(36 + data.Size())).FixedText("WAVEfmt ", 8).U32(16);
    file.U16(1).U16(1).U32(22050).U32(44100).U16(2).U16(16).FixedText("data", 4).U32(uint32_t(data.Size()));
    file.Append(data.View());
    return file.Take();
}

/// One map entry in the world over two maps: "Gridded" with three music areas in a row (two of group 1, then one of
/// group 2) and an ambience of a bed at its origin and a bird far east, and "Bare" without either.
class WorldSoundTest : public ::testing::Test {
protected:
    WorldSoundTest() {
        _data.Write("maps.json", R"({"maps": [{"index": 0, "code": "Gridded", "folder": "Gridded"},
                                              {"index": 1, "code": "Bare", "folder": "Bare"}]})");
        _data.Write("bgm_areas.json", R"({"maps": {"Gridded": {"w": 3, "h": 1, "bounds_xz": [0, 0, 300, 100],
            "rle": [1, 0, 1, 1, 1, 2], "areas": [{"name": "west", "bgm_group": 1},
            {"name": "middle", "bgm_group": 1}, {"name": "east", "bgm_group": 2}]}}})");
        _data.Write("sounds.json", R"({"files": {"277000": "Snd/step.wav", "277003": "Snd/step.wav",
            "277006": "Snd/step.wav", "277009": "Snd/step.wav", "277012": "Snd/step.wav"}, "bgm": {"groups": []}, "ambient": {"maps": {"Gridded": {
            "names": [{"file": "Snd/bed.wav"}, {"file": "Snd/bird.wav"}],
            "entities": [{"name": 0, "flags": 5, "min_dist": 10, "max_dist": 50},
                         {"name": 1, "flags": 1, "max_dist": 100, "event_time_s": 0.2, "pos": [1000, 0, 0]}]}}}})");
        _client.Write("Snd/bed.wav", Wav());
        _client.Write("Snd/bird.wav", Wav());
        _client.Write("Snd/step.wav", Wav());
        ZqSound::SfxVolume = 0.2f;
        ZqSound::Create(_client.Root());
        _login.NewLogin().Session.State = SessionState::InWorld;
        _login.NewMap();
    }
    ~WorldSoundTest() override { ZqSound::Instance = nullptr; }

    WorldSound& Sound() { return _login.MapFeature<WorldSound>(); }
    void At(int map, float x) {
        _login.Login().Session.Base.MapIndex = uint16_t(map);
        _login.Map().Local.Pos = {x, 0, 50};
        Sound().CheckArea();
    }

    GameData _data;
    TempDir _client;
    HeadlessEngine _engine;
    MemoryLog _log;
    LoginFixture _login{_log};
};

TEST_F(WorldSoundTest, TheMusicFollowsTheAreasGroups) {
    At(0, 400);
    EXPECT_EQ(Sound().CurrentBgmGroup(), WorldSoundMemory::NoChoice) << "outside every area right after the start";
    EXPECT_FALSE(Sound().CurrentArea());
    EXPECT_FALSE(_log.Has("BGM group"));

    At(0, 50);
    EXPECT_EQ(Sound().CurrentBgmGroup(), 1);
    EXPECT_EQ(_log.Count("area 'west' -> BGM group 1"), 1);
    EXPECT_EQ(ZqSound::BgmKey(), "group:1");
    At(0, 150);
    EXPECT_EQ(Sound().CurrentArea(), "middle");
    EXPECT_EQ(_log.Count("BGM group"), 1) << "the same group goes on";
    At(0, 250);
    EXPECT_EQ(_log.Count("area 'east' -> BGM group 2"), 1);

    // The lobby's music played in between: the area's is chosen again, although its group is remembered.
    ZqSound::PlayLobbyBgm();
    At(0, 250);
    EXPECT_EQ(_log.Count("area 'east' -> BGM group 2"), 2);

    At(1, 50);
    EXPECT_EQ(Sound().CurrentBgmGroup(), -1) << "a map without areas is silent";
    EXPECT_EQ(_log.Count("area '' -> BGM group -1"), 1);
    At(1, 60);
    EXPECT_EQ(_log.Count("BGM group -1"), 1);

    // The choice outlives the map entry.
    _login.NewMap();
    EXPECT_EQ(Sound().CurrentBgmGroup(), -1);
}

TEST_F(WorldSoundTest, ABedFadesStopsOutOfReachAndWhenTheWorldIsLeft) {
    At(0, 50);
    EXPECT_EQ(_log.Count("map ambience Gridded: 2 sound entities"), 1);
    At(0, 60);
    EXPECT_EQ(_log.Count("map ambience"), 1) << "read once per map";

    WorldSound& sound = Sound();
    sound.TickAmbientAt(0.01f, {30, 0, 0});
    Handle<AudioSource> bed = sound.EmitterVoice(0);
    ASSERT_TRUE(bed);
    EXPECT_TRUE(bed->Loop);
    EXPECT_TRUE(bed->IsPlaying());
    EXPECT_FLOAT_EQ(bed->Volume, 0.5f * 0.2f);
    EXPECT_EQ(sound.AmbientStarts, 1);
    EXPECT_EQ(sound.AmbientActive, 1);
    sound.TickAmbientAt(0.01f, {20, 0, 0});
    EXPECT_FLOAT_EQ(bed->Volume, 0.75f * 0.2f);
    EXPECT_EQ(sound.AmbientStarts, 1);

    sound.TickAmbientAt(0.01f, {60, 0, 0});
    EXPECT_FALSE(bed) << "out of reach";
    EXPECT_EQ(sound.AmbientActive, 0);
    sound.TickAmbientAt(0.01f, {0, 0, 0});
    bed = sound.EmitterVoice(0);
    ASSERT_TRUE(bed);
    EXPECT_EQ(sound.AmbientStarts, 2);

    // Back in the lobby or at the character list, the bed is not heard.
    _login.App.Life.StateChanged.Emit(SessionState::CharSelect);
    EXPECT_FALSE(bed);
    sound.TickAmbientAt(0.01f, {0, 0, 0});
    bed = sound.EmitterVoice(0);
    ASSERT_TRUE(bed);
    _login.NewMap();
    EXPECT_EQ(Sound().AmbientSet().size(), 2u) << "the next entry of the map reads nothing again";
    // A retired entry goes a frame later; the fixture lets it go with the next login.
    _login.NewLogin();
    EXPECT_FALSE(bed) << "nor after its map entry";
}

TEST_F(WorldSoundTest, ABirdSingsEveryHalfSecondOnAverage) {
    At(0, 50);
    WorldSound& sound = Sound();
    std::vector<float> plays;
    for (int tick = 0; tick < 2000; ++tick) {
        const int before = sound.AmbientStarts;
        sound.TickAmbientAt(0.005f, {1000, 0, 60});
        if (sound.AmbientStarts > before) plays.push_back(float(tick) * 0.005f);
    }
    ASSERT_GT(plays.size(), 12u);
    for (size_t i = 1; i < plays.size(); ++i) {
        EXPECT_GE(plays[i] - plays[i - 1], 0.375f - 0.006f);
        EXPECT_LE(plays[i] - plays[i - 1], 0.625f + 0.006f);
    }
    EXPECT_NEAR((plays.back() - plays.front()) / float(plays.size() - 1), 0.5f, 0.06f);
    EXPECT_FALSE(sound.EmitterVoice(0)) << "the bed is out of reach";
    sound.TickAmbientAt(0.005f, {1000, 0, 101});
    EXPECT_EQ(sound.AmbientActive, 0);
}

// The clips' marks time the steps, however slowly the frames come: every mark passed is counted once, and every
// frame that passes one plays a step, although the sample's run brings its two steps closer than the sound player's
// repeat time for positioned sounds. The clips are as long as the sample's run and walk.
TEST_F(WorldSoundTest, EveryMarkedStepSoundsAtAnyFrameTime) {
    const struct {
        float Length;
        std::span<const float> Marks;
    } clips[] = {{16 / 30.0f, WorldSound::RunMarks}, {20 / 30.0f, WorldSound::WalkMarks}};
    const float frameTimes[] = {1 / 60.0f, 1 / 30.0f, 0.04f, 0.05f, 0.1f, 0.25f, 1 / 3.0f};
    FrameTime& time = _engine.GetScene().Time;
    const Vec3 feet(0);
    for (const auto& clip : clips) {
        for (const float dt : frameTimes) {
            SCOPED_TRACE(testing::Message() << clip.Length << " s clip, frames of " << dt << " s");
            _login.NewMap();
            WorldSound& sound = Sound();
            ZqMotionClock clock;
            clock.Start(ZqMotionClock::EndTickOf(clip.Length), true, false, {}, 1);
            sound.StepTo(clock.ClipTime(), clip.Marks, feet, feet);
            const int played = ZqSound::Played;
            int loops = 0, framesWithSteps = 0;
            while (loops < 6) {
                time.Advance(dt);
                const float before = clock.ClipTime();
                clock.Step(dt, {});
                loops += clock.ClipTime() < before;
                const int steps = sound.Footsteps;
                sound.StepTo(clock.ClipTime(), clip.Marks, feet, feet);
                framesWithSteps += sound.Footsteps > steps;
            }
            // A mark beyond the clip's end comes with each wrap.
            const auto markedSoFar = [&](float mark) { return mark < clip.Length && mark <= clock.ClipTime(); };
            EXPECT_EQ(sound.Footsteps, loops * 2 + std::ranges::count_if(clip.Marks, markedSoFar));
            EXPECT_EQ(ZqSound::Played - played, framesWithSteps);
            if (dt <= 0.1f) EXPECT_EQ(framesWithSteps, sound.Footsteps) << "each step in a frame of its own";
        }
    }
}

TEST(WorldSoundSteps, MarksPassWithinTheFramesTimeAndAcrossTheLoop) {
    const struct {
        float Mark, Previous, Now;
        bool Passed;
    } cases[] = {
        {0.3f, 0.25f, 0.35f, true}, {0.3f, 0.3f, 0.4f, false}, {0.3f, 0.2f, 0.3f, true},  {0.8f, 0.3f, 0.7f, false},
        {0.05f, 0.9f, 0.1f, true},  {0.95f, 0.9f, 0.1f, true}, {0.5f, 0.9f, 0.1f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorldSound::MarkPassed(c.Mark, c.Previous, c.Now), c.Passed) << c.Mark << " " << c.Previous;
    EXPECT_EQ(WorldSound::StepSound(false, 2), 277006);
    EXPECT_EQ(WorldSound::StepSound(true, 2), 277084);
    EXPECT_EQ(WorldSound::StepSound(false, 7), 277012);
}

}  // namespace
}  // namespace zq
