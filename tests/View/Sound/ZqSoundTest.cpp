#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Audio/TestSounds.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"
#include "Support/View/SoundFixture.h"
#include "Support/Waiting.h"
#include "View/Sound/WavDecoder.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

TEST(WavDecoder, ChunksFormatsAndOrder) {
    const Bytes odd{1, 2, 3};
    const auto clip = DecodeWav(Wav(16384, 100, 16, odd), "odd");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Frames(), 100u);
    EXPECT_FLOAT_EQ(clip->Samples()[0], 0.5f);
    EXPECT_FALSE(DecodeWav(Wav(0, 100, 24), "deep"));
    EXPECT_FALSE(DecodeWav(Wav(0, 100, 16, {}, true), "data first"));
    const Bytes whole = Wav(100, 100);
    EXPECT_EQ(DecodeWav(ByteView(whole).first(whole.size() - 51), "cut")->Frames(), 74u);
    EXPECT_FALSE(DecodeWav(ByteView(whole).first(43), "short"));
    // A channel count of nothing is no sound.
    ByteWriter none(whole.size());
    none.BytesAt(0, whole);
    none.WriteAt<uint16_t>(22, 0);
    EXPECT_FALSE(DecodeWav(none.View(), "no channels"));
}

TEST(ZqSound, SixteenVoicesAtMostAndRollOff) {
    SoundFixture sound;
    for (int id = 1; id <= 17; ++id)
        ZqSound::Play(id);
    EXPECT_EQ(ZqSound::Played, 16);
    ZqSound::Play(3);  // an id that has a voice restarts it
    EXPECT_EQ(ZqSound::Played, 17);
    EXPECT_NEAR(sound.PeakAfter(2), std::min(1.0f, 16 * 0.5f * 0.2f), 0.02f);
    for (int id = 1; id <= 17; ++id)
        ZqSound::Stop(id);
    sound.PeakAfter(2);

    // Full within 5 server units, half at 45 of 100, nothing from 85 on; a repeat within 0.2 s is ignored.
    const Vec3 ears(0);
    const struct {
        float Units;
        float Peak;
    } places[] = {{4, 0.1f}, {45, 0.05f}, {85, 0}};
    for (const auto& place : places) {
        ZqSound::Play3D(18, Vec3(place.Units * 0.1f, 0, 0), ears, 100);
        EXPECT_NEAR(sound.PeakAfter(15), place.Peak, 0.005f) << place.Units;
        ZqSound::Stop(18);
        sound.PeakAfter(1);
    }
    const int played = ZqSound::Played;
    ZqSound::Play3D(19, Vec3(0), ears, 100);
    ZqSound::Play3D(19, Vec3(0), ears, 100);
    EXPECT_EQ(ZqSound::Played, played + 1);
}

TEST(ZqSound, PathsStayInTheClientFolder) {
    SoundFixture sound;
    ConsoleCapture log;
    EXPECT_EQ(ZqSound::Instance->Clip(90), nullptr);
    EXPECT_EQ(ZqSound::Instance->Clip(91), nullptr);
    EXPECT_EQ(ZqSound::FileClip("../outside.wav"), nullptr);
    EXPECT_NE(ZqSound::FileClip("snd/1.WAV"), nullptr);
    EXPECT_EQ(log.Count("leaves the client folder"), 2);
    EXPECT_EQ(ZqSound::Missing, 2);
}

TEST(ZqSound, MusicFadesBetweenGroups) {
    SoundFixture sound;
    ZqSound::PlayBgmGroup(1);
    // A list waits five seconds, then fades in over one.
    EXPECT_LT(sound.PeakAfter(290), 0.01f);
    // The track loads on a worker, which a busy machine can hold back for any number of these quick frames, and the
    // fade counts from the moment the track starts: so wait for that, however many frames it takes.
    ASSERT_TRUE(Eventually([&] {
        sound.PeakAfter(1);
        return ZqSound::LastBgm == "Snd/Bgm/one.mp3";
    }));
    sound.Peaks.clear();
    sound.Engine.Frames(100);
    const std::vector<float> rising = sound.Peaks;
    ASSERT_GT(rising.size(), 90u);
    const float full = 0.5f * 0.4f;
    EXPECT_NEAR(rising.back(), full, 0.02f);
    const auto middle = std::ranges::find_if(rising, [&](float peak) { return peak > full / 2; });
    ASSERT_NE(middle, rising.end());
    EXPECT_GT(middle - rising.begin(), 20);  // half way up only after about half a second

    ZqSound::PlayBgmGroup(2);
    EXPECT_EQ(ZqSound::BgmKey(), "group:2");
    const float start = sound.PeakAfter(2);
    const float later = sound.PeakAfter(30);
    EXPECT_GT(start, later + 0.05f);
    EXPECT_LT(sound.PeakAfter(40), 0.01f);

    ConsoleCapture log;
    ZqSound::PlayBgmGroup(3);
    sound.Engine.Frames(400);
    EXPECT_EQ(log.Count("[zq] bgm missing Snd/Bgm/none.mp3"), 1);
}

}  // namespace
}  // namespace zq
