/*
 * Plays received voice packets through pooled audio sources on a headless engine and checks their
 * placement, volume, decoding and lifetime. Packets enter through OnVoice, Update then matches
 * speakers with sources according to the settings and the character positions, and a speaker's
 * Read fills audio blocks from its buffered packets. The tests therefore speak, update and only
 * then look at a source. A clock moved by hand decides when a quiet speaker loses its source and,
 * much later, its entry.
 */
#include <cmath>
#include <numbers>

#include <gmock/gmock.h>

#include "Base/Clock.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Scene/Scene.h"
#include "Support/Engine/TestEngine.h"
#include "Voice/Codec/VoiceCodec.h"
#include "Voice/Playback/VoicePlayback.h"
#include "Voice/Settings/VoiceSettings.h"

namespace zq {
namespace {

/// Twenty milliseconds of a 600 Hz tone, frame by frame, as Opus packets.
struct ToneSource {
    VoiceCodec::Encoder encoder = VoiceCodec::NewEncoder();
    std::array<uint8_t, 400> packet{};
    double phase = 0;
    Bytes Next() {
        std::array<float, 960> pcm{};
        for (float& x : pcm) {
            x = 0.3f * float(std::sin(phase));
            // A period is 80 samples, so a frame of 960 holds 12 whole ones, and the carried phase
            // joins the frames into one unbroken tone.
            phase += 2 * std::numbers::pi * 600 / 48000;
        }
        const int length = VoiceCodec::Encode(encoder.get(), pcm, packet);
        return Bytes(packet.begin(), packet.begin() + length);
    }
};

/// A playback on a headless engine's scene and a clock of the test's own.
struct Stage {
    HeadlessEngine engine;
    ManualClock clock{1000};
    // Takes the engine's scene and the clock, so it must be declared after both: it is built later
    // and destroyed first.
    VoicePlayback playback{engine.GetScene(), clock.AsClock()};
    VoiceSettings settings;
    std::map<uint32_t, Vec3> views;
    ToneSource tone;
    // The next sequence number of each speaker, starting at 0; a test raises it by hand to leave a
    // gap.
    std::map<uint32_t, uint16_t> seqs;

    void Speak(uint32_t serial, VoiceChannel channel, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            playback.OnVoice(serial, channel, seqs[serial]++, tone.Next());
    }
    void Update(float nearMeters = 30) {
        playback.Update(
            settings,
            [this](uint32_t serial) -> std::optional<Vec3> {
                const auto at = views.find(serial);
                // A serial without an entry in views counts as not in view, and its voice plays
                // flat even on the nearby channel.
                return at == views.end() ? std::nullopt : std::optional(at->second);
            },
            nearMeters);
    }
};

TEST(VoicePlayback, PlacesNearbyVoicesAtTheirCharactersAndPlaysChannelsFlat) {
    Stage stage;
    stage.views[7] = {10, 0, 4};
    stage.views[8] = {1, 0, 1};
    // Index 2 is the party channel, so speaker 8 ends up at 50 / 100 = 0.5.
    stage.settings.volume[2] = 50;
    stage.Speak(7, VoiceChannel::Nearby);
    stage.Speak(8, VoiceChannel::Party);
    stage.Speak(9, VoiceChannel::Nearby);
    stage.Update(1.5f);
    const Handle<AudioSource> near = stage.playback.SourceOf(7);
    ASSERT_TRUE(near);
    EXPECT_EQ(near->SpatialBlend, 1);
    EXPECT_EQ(near->MinDistance, 2);
    EXPECT_EQ(near->MaxDistance, 3);  // never below 3 m
    // The source stands 1.5 m above the character's own position.
    EXPECT_EQ(near->GetNode().Position(), Vec3(10, 1.5f, 4));
    EXPECT_EQ(near->GetNode().Name, "voice 7");
    const Handle<AudioSource> party = stage.playback.SourceOf(8);
    EXPECT_EQ(party->SpatialBlend, 0);  // in view, but a channel
    EXPECT_FLOAT_EQ(stage.playback.Speaker(8)->Volume, 0.5f);
    EXPECT_EQ(stage.playback.SourceOf(9)->SpatialBlend, 0);  // not in view
    stage.Update(40);
    EXPECT_EQ(near->MaxDistance, 40);
}

TEST(VoicePlayback, DecodesConcealsAndLimitsIntoTheSourceBlock) {
    Stage stage;
    stage.Speak(7, VoiceChannel::Party, 4);
    stage.Update();
    const std::shared_ptr<VoiceSpeaker> speaker = stage.playback.Speaker(7);
    ASSERT_TRUE(speaker);
    std::vector<float> block(2 * 960);
    double energy = 0;
    for (int i = 0; i < 4; ++i) {
        // Read takes the block's content as gains and leaves the samples in its place, so the
        // block needs refilling before each call, or the last output would scale the next.
        std::ranges::fill(block, 1.0f);  // the source's gains on a constant 1.0
        speaker->Read(block, 2);
        stage.clock.Advance(20);
        for (size_t k = 0; k < block.size(); k += 2) {
            EXPECT_EQ(block[k], block[k + 1]);
            EXPECT_LT(std::fabs(block[k]), VoiceLimiter::Ceiling);
            energy += double(block[k]) * block[k];
        }
    }
    EXPECT_GT(speaker->FramesDecoded, 1);
    EXPECT_GT(energy, 1.0);
    EXPECT_EQ(speaker->Blocks, 4);
    // A gap in the middle of a spurt is concealed, not skipped.
    stage.seqs[7] += 1;
    // Frames 0 to 3 went out above, so these are 5, 6 and 7, and frame 4 never arrives.
    stage.Speak(7, VoiceChannel::Party, 3);
    for (int i = 0; i < 6; ++i) {
        std::ranges::fill(block, 1.0f);
        speaker->Read(block, 2);
        stage.clock.Advance(20);
    }
    EXPECT_GE(speaker->FramesConcealed, 1);
}

TEST(VoicePlayback, LetsGoOfMutedSilentAndForgottenSpeakers) {
    Stage stage;
    stage.playback.SelfSerial = 5;
    stage.Speak(5, VoiceChannel::Nearby);
    EXPECT_EQ(stage.playback.DroppedSelf, 1);
    EXPECT_FALSE(stage.playback.Speaker(5));

    bool muted = false;
    stage.playback.IsMuted = [&](uint32_t serial) { return muted && serial == 7; };
    stage.Speak(7, VoiceChannel::Nearby);
    stage.Update();
    ASSERT_TRUE(stage.playback.SourceOf(7));
    muted = true;
    // Muting takes effect in Update without a new packet. The speaker's voice is not forgotten:
    // once unmuted, the next Update gives it a source again with no further Speak.
    stage.Update();
    EXPECT_FALSE(stage.playback.SourceOf(7));
    EXPECT_EQ(stage.playback.DroppedMuted, 1);
    muted = false;
    stage.Update();
    const Handle<AudioSource> source = stage.playback.SourceOf(7);
    ASSERT_TRUE(source);
    // Two seconds without a packet cost the speaker its source but not its entry. The entry goes
    // at the later check, 2000 + 28001 = 30001 ms after the only packet.
    stage.clock.Advance(2000);
    stage.Update();
    EXPECT_FALSE(stage.playback.SourceOf(7));
    EXPECT_TRUE(stage.playback.Speaker(7));
    stage.clock.Advance(28001);
    stage.Update();
    EXPECT_FALSE(stage.playback.Speaker(7));
    EXPECT_EQ(stage.playback.SourcesMade(), 1);  // the source went back to the pool
}

TEST(VoicePlayback, ASourceTakenBackFromThePoolStartsWhereItsNewSpeakerStands) {
    Stage stage;
    const NodeHandle ears = stage.engine.GetScene().Create("ears");
    ears->Add<AudioListener>();
    // The mix of one block as the mixer makes it, the share of the left and the right ear.
    const auto sides = [&] {
        std::vector<float> block(2 * 4800);
        AudioSystem::Of(stage.engine.GetScene()).Mixer.Mix(block);
        // Sums squares for each ear, so the factor 4 in the checks below means twice the
        // amplitude.
        double left = 0, right = 0;
        for (size_t i = 0; i + 1 < block.size(); i += 2) {
            left += block[i] * block[i];
            right += block[i + 1] * block[i + 1];
        }
        return std::pair{left, right};
    };
    // The height of -1.5 cancels the lift of the source above its character, which puts the voice
    // at height 0.
    stage.views[7] = {4, -1.5f, 0};
    stage.Speak(7, VoiceChannel::Nearby, 6);
    stage.Update();
    // The first half of each name is where the speaker stands, the second is the ear: rightLeft is
    // the left ear's share of a speaker on the right.
    const auto [rightLeft, rightRight] = sides();
    EXPECT_GT(rightRight, 4 * rightLeft) << "a speaker on the right";
    // Longer than the two seconds after which a quiet speaker's source returns to the pool.
    stage.clock.Advance(2500);
    stage.Update();
    ASSERT_FALSE(stage.playback.SourceOf(7));

    // Back from the pool for the same speaker, who now stands on the left: heard there from the first block on.
    stage.views[7] = {-4, -1.5f, 0};
    stage.Speak(7, VoiceChannel::Nearby, 6);
    stage.Update();
    ASSERT_TRUE(stage.playback.SourceOf(7));
    EXPECT_EQ(stage.playback.SourcesMade(), 1);
    // A source that still had its old position or ear gains would put this block's energy in the
    // right ear.
    const auto [leftLeft, leftRight] = sides();
    EXPECT_GT(leftLeft, 4 * leftRight) << "the first block came from where he stood before";
}

// The limits are separate: 64 of the 70 speakers are held, and 48 of those have no source. The
// packets of the six beyond the limit do not count in FramesIn.
TEST(VoicePlayback, PlaysSixteenAtOnceAndHoldsSixtyFourSpeakers) {
    Stage stage;
    for (uint32_t serial = 1; serial <= 70; ++serial)
        stage.Speak(serial, VoiceChannel::Race);
    stage.Update();
    EXPECT_EQ(stage.playback.SourcesMade(), 16);
    std::vector<std::shared_ptr<VoiceSpeaker>> talking;
    stage.playback.Talking(talking);
    EXPECT_EQ(talking.size(), 64u);
    EXPECT_EQ(stage.playback.FramesIn, 64);
}

}  // namespace
}  // namespace zq
