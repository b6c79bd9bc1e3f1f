/*
 * Runs the mixer without a sound device by pulling blocks of samples from it and measuring their
 * pitch, peak and smoothness. Voices are started on the test's thread, while one test mixes on a
 * second thread to check where voices are freed. The microphone test feeds a recording through
 * SDL's disk driver.
 */
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "Base/ScopeExit.h"
#include "Engine/Audio/AudioMixer.h"
#include "Engine/Audio/Microphone.h"
#include "Engine/Audio/TestSounds.h"
#include "Support/TempDir.h"
#include "Support/Waiting.h"

namespace zq {
namespace {

std::vector<float> Mixed(AudioMixer& mixer, double seconds) {
    // Truncating to whole frames comes before multiplying by the channels, so a block never ends
    // in the middle of a frame.
    std::vector<float> block(static_cast<size_t>(seconds * AudioMixer::Rate) * AudioMixer::Channels);
    mixer.Update();
    mixer.Mix(block);
    return block;
}

int RisingCrossings(std::span<const float> block) {
    int count = 0;
    // Steps over interleaved stereo and so looks at the left channel alone, starting at the second
    // frame because each test needs the one before.
    for (size_t index = 2; index < block.size(); index += 2) {
        count += block[index - 2] < 0 && block[index] >= 0;
    }
    return count;
}

TEST(AudioMixer, KeepsPitchAndLengthAtAnyRate) {
    for (const int rate : {8000, 22050, 48000, 96000}) {
        AudioMixer mixer;
        const auto voice = mixer.Start({.Clip = AudioClip::FromSamples("tone", Tone(400, 1, rate), 1, rate)});
        // 400 cycles a second for 0.99 seconds give 396 crossings, whatever rate the clip was
        // recorded at. The next 0.02 seconds pass its end.
        EXPECT_NEAR(RisingCrossings(Mixed(mixer, 0.99)), 396, 1) << rate;
        EXPECT_TRUE(voice->IsPlaying());
        Mixed(mixer, 0.02);
        EXPECT_FALSE(voice->IsPlaying());
        EXPECT_EQ(Peak(Mixed(mixer, 0.01)), 0);
    }
}

TEST(AudioMixer, LoopsWithoutAGapAndStopsWithoutAClick) {
    AudioMixer mixer;
    const auto clip = AudioClip::FromSamples("steady", {0.5f, -0.25f, 0.5f, -0.25f}, 2, 11025);
    const auto voice = mixer.Start({.Clip = clip, .Loop = true});
    const std::vector<float> steady = Mixed(mixer, 0.1);
    for (size_t index = 0; index < steady.size(); ++index) {
        ASSERT_NEAR(steady[index], index % 2 == 0 ? 0.5f : -0.25f, 1e-6f);
    }

    voice->Stop();
    const std::vector<float> ending = Mixed(mixer, 0.1);
    // Compares neighbours of the same channel: the voice has to fade in small steps and reach 0
    // within the block.
    for (size_t index = 2; index < ending.size(); index += 2) {
        ASSERT_NEAR(ending[index], ending[index - 2], 0.01f);
    }
    EXPECT_EQ(ending.back(), 0);

    // A loop with no samples can never move forward, so it has to end by itself.
    const auto empty = mixer.Start({.Clip = AudioClip::FromSamples("empty", {}, 1, 8000), .Loop = true});
    Mixed(mixer, 0.01);
    EXPECT_FALSE(empty->IsPlaying());
}

TEST(AudioMixer, StreamsAnMp3ToItsEndOrRoundAgain) {
    const TempDir folder;
    WriteToneMp3(folder / "tone.mp3", 6);
    EXPECT_FALSE(AudioClip::Stream(folder.Write("text.mp3", "not a sound")));

    for (const bool loop : {false, true}) {
        AudioMixer mixer;
        const auto voice = mixer.Start({.Clip = AudioClip::Stream(folder / "tone.mp3"), .Loop = loop});
        for (int piece = 0; piece < 28; ++piece) {
            const float peak = Peak(Mixed(mixer, 0.25));
            // Piece 24 starts at 24 * 0.25 = 6 seconds, just where the tone ends or begins anew,
            // so its peak is not judged.
            if (piece != 24) EXPECT_NEAR(peak, piece < 24 || loop ? 0.5f : 0, 0.08f) << piece;
        }
        EXPECT_EQ(voice->IsPlaying(), loop);
    }
}

TEST(AudioMixer, FreesVoicesOnlyOnTheMainThread) {
    AudioMixer mixer;
    int freed = 0;
    const auto noteFreed = [&freed, main = std::this_thread::get_id()](void*) {
        EXPECT_EQ(std::this_thread::get_id(), main);
        ++freed;
    };
    const std::jthread audio([&](const std::stop_token& stop) {
        std::vector<float> block(64);
        while (!stop.stop_requested()) {
            mixer.Mix(block);
        }
    });

    int started = 0;
    for (int round = 0; round < 1000; ++round) {
        // The deleter runs even for a null pointer, once the last copy is gone. The callback holds
        // a copy, so this reports when and on which thread the voice's callback is destroyed.
        const std::shared_ptr<void> witness(nullptr, noteFreed);
        // If no voice is given, the witness dies here on the main thread and is counted all the
        // same, so started goes up either way.
        if (const auto voice = mixer.Start({.Callback = [witness](std::span<float>, int) {}})) voice->Stop();
        ++started;
    }
    EXPECT_TRUE(Eventually([&] {
        mixer.Update();
        return freed == started;
    }));
}

TEST(Microphone, RecordsWhatTheDeviceHears) {
    const TempDir folder;
    ByteWriter heard;
    for (int sample = 0; sample < 48000; ++sample) {
        heard.F32(0.25f);
    }
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", folder.Write("in.raw", heard.View()).c_str(), 1);
    const ScopeExit restore([] { unsetenv("SDL_AUDIODRIVER"); });

    const auto microphone = Microphone::Start("", 48000);
    ASSERT_TRUE(microphone);
    EXPECT_TRUE(Eventually([&] {
        float samples[2] = {};
        // The read starts 100 past Length(), so the position has to be accepted beyond the end
        // too. It is repeated because the device delivers in its own time.
        microphone->Read(microphone->Length() + 100, samples);
        return samples[1] == 0.25f;
    }));
}

}  // namespace
}  // namespace zq
