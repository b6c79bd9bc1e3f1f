#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/SessionScope.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/VoiceFeature.h"
#include "App/Shell/ClientMain.h"
#include "App/Startup/LoadingGate.h"
#include "Base/Format.h"
#include "Base/ScopeExit.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Camera.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/World/WorldModel.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"
#include "View/Characters/CharacterView.h"
#include "View/Sound/ZqSound.h"
#include "View/World/ZqWorldView.h"
#include "Voice/Playback/VoicePlayback.h"
#include "Voice/Settings/VoiceSettings.h"
#include "e2e/Shell/ClientRun.h"
#include "e2e/Voice/OtherVoice.h"

namespace zq {
namespace {

using Status = VoiceClient::Status;

/// The strength of one frequency in each channel of a stretch of the recorded stereo mix, as a sine's amplitude.
struct Tone {
    double Left = 0, Right = 0;
    double Both() const { return std::hypot(Left, Right); }
};

Tone Strength(const std::vector<float>& mix, size_t from, size_t to, double hz) {
    Tone tone;
    for (int channel = 0; channel < 2; ++channel) {
        // Goertzel's recurrence over the stretch's samples of one channel.
        const double k = 2 * std::cos(2 * std::numbers::pi * hz / 48000);
        double s1 = 0, s2 = 0;
        size_t n = 0;
        for (size_t i = from * 2 + size_t(channel); i < to * 2 && i < mix.size(); i += 2, ++n) {
            const double s = mix[i] + k * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
        (channel == 0 ? tone.Left : tone.Right) = n ? 2 * std::sqrt(std::max(power, 0.0)) / double(n) : 0;
    }
    return tone;
}

/// The strength of one frequency in the loudest quarter second of a stretch. On a busy machine the voice can break
/// up for a moment in its buffers; a gap lowers a whole stretch's average, but not the loudness of its clean parts.
Tone Loudest(const std::vector<float>& mix, size_t from, size_t to, double hz) {
    constexpr size_t Window = 12000;
    Tone loudest;
    for (size_t at = from; at + Window <= to; at += Window / 2) {
        const Tone tone = Strength(mix, at, at + Window, hz);
        if (tone.Both() > loudest.Both()) loudest = tone;
    }
    return loudest;
}

/// Two players' voices in the recorded mix of the running client against the local server: a tone said by another
/// player of the same race comes out at its frequency, panned to his side and fading with distance on Nearby and
/// flat on Party, while a player of another race beside the avatar is not heard at all; then the player logs out in
/// the middle of a call, and the call ends cleanly on the other side.
TEST(VoiceHeardInWorld, AToneFadesAndPansWithDistanceOnNearbyIsFlatOnPartyAndAnotherRaceIsNotHeard) {
    // Without a sound device the engine mixes each frame's share itself and hands the mix out: that is the
    // recording, sample for sample what speakers would have played.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const ScopeExit restore([sfx = ZqSound::SfxVolume, bgm = ZqSound::BgmVolume] {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ZqSound::BgmOn = ZqSound::SfxOn = true;
        ZqSound::SfxVolume = sfx;
        ZqSound::BgmVolume = bgm;
    });
    std::vector<float> mix;
    Subscription recorder;
    bool recording = false;
    LocalServer server;
    GameFolder game;
    TempDir home;
    HeadlessClient bob(server), carl(server);
    bob.EnterWorld("bobear", "pw", "Bob");
    carl.EnterWorld("carlear", "pw", "Carl", 2);  // another race
    OtherVoice bobVoice(bob, 440), carlVoice(carl, 660);
    ScopedPlatform platform(OffscreenAutoLogin(server, game, home, "martaear", "pw", "Marta"));
    VoiceSettings::ClearCurrent();
    MemoryLog log;

    // What is heard in each stretch, and when it starts and ends in the recording.
    struct Stretch {
        std::string What;
        VoiceChannel Channel;
        Vec3 Offset;  ///< from the avatar, in metres along the camera's right and forward
        bool Bob = true;
        size_t From = 0, To = 0;
    };
    // The first stretch lets his voice settle in, and is not measured.
    std::vector<Stretch> stretches{
        {"warm", VoiceChannel::Nearby, {4, 0, 0}},  {"right", VoiceChannel::Nearby, {4, 0, 0}},
        {"left", VoiceChannel::Nearby, {-4, 0, 0}}, {"far", VoiceChannel::Nearby, {0, 0, 20}},
        {"party", VoiceChannel::Party, {0, 0, 20}}, {"carl", VoiceChannel::Nearby, {3, 0, 0}, false},
    };
    enum Step { Voice, Others, Party, Place, Arrive, Talk, Quiet, Call, Answer, Logout, Done } at = Voice;
    size_t current = 0;
    Vec3 target{0};
    double waitUntil = 0;
    uint32_t account = 0;
    bool carlReached = false;
    ClientHooks hooks{.ExtraLog = &log};
    hooks.EachFrame = [&](ZqGameApp& app) {
        const double now = app.App.Clock.Real;
        if (now > 3 * TestPatience.count()) return app.App.Quit(1);
        bob.Pump();
        carl.Pump();
        bobVoice.Client.Update();
        carlVoice.Client.Update();
        // The world's music, ambience and footsteps are off, as the player can switch them, so that the mix holds
        // the voices alone.
        ZqSound::BgmOn = ZqSound::SfxOn = false;
        ZqSound::BgmVolume = ZqSound::SfxVolume = 0;
        if (!std::exchange(recording, true)) {
            // A silent source, so that the engine mixes every frame even while nobody talks.
            Engine::Current().GetScene().Create("mix clock")->Add<AudioSource>();
            recorder =
                AudioSystem::Of(Engine::Current().GetScene()).MixedOffline.Connect([&](std::span<const float> block) {
                    mix.insert(mix.end(), block.begin(), block.end());
                });
        }
        if (at == Done || now < waitUntil) return;
        if (at == Logout) {
            // Out of the world: the voice of that login is gone, and the call ended on the other side.
            if (app.Session() && app.Session()->State == SessionState::InWorld) return;
            if (bobVoice.Client.Call() || (app.OfLogin() && FeatureOf<VoiceFeature>(*app.OfLogin()).Client())) return;
            at = Done;
            return app.App.Quit(0);
        }
        SessionScope* login = app.Login();
        const ZqWorldView* world = app.World();
        if (!login || !app.OfLogin() || !app.Gate.WorldComplete || !app.Local() || !world || !world->Avatar()) return;
        VoiceFeature& voice = FeatureOf<VoiceFeature>(*app.OfLogin());
        const Stretch* stretch = current < stretches.size() ? &stretches[current] : nullptr;
        switch (at) {
            case Voice:
                account = login->Session.AccountSerial;
                VoiceSettings::Current().enabled = true;
                VoiceSettings::Current().AddConsent(account);
                if (voice.Client() && voice.Client()->State() == Status::Connected) at = Others;
                return;
            case Others:
                if (bobVoice.Client.State() == Status::Off) bobVoice.Start();
                if (carlVoice.Client.State() == Status::Off) carlVoice.Start();
                if (bobVoice.Client.State() == Status::Connected && carlVoice.Client.State() == Status::Connected) {
                    server.Command(
                        Format("/party invite {0} {1}", bob.Session.Base.ZoneIndex, login->Session.Base.ZoneIndex));
                    at = Party;
                }
                return;
            case Party:
                if (login->Step3.Group.PartyAsk) login->Step3.Group.AnswerParty(true);
                if (login->Step3.Group.Party.size() == 2) at = Place;
                return;
            case Place: {
                if (!stretch) {
                    at = Call;
                    return;
                }
                // Beside the avatar as the camera sees it, on the avatar's height.
                const Quat turn = world->MainCamera()->GetNode().Rotation();
                Vec3 right = turn * Vec3(1, 0, 0), forward = turn * Vec3(0, 0, 1);
                right.y = forward.y = 0;
                right = glm::normalize(right);
                forward = glm::normalize(forward);
                const Vec3 avatar = world->Avatar()->GetNode().Position();
                target = avatar + right * stretch->Offset.x + forward * stretch->Offset.z;
                const Vec3 onServer = ZqCoords::ToServer(target);
                // Onto the avatar's map: a player of another race starts in another town.
                server.Command(Format("/gm as {0} jump {1} {2} {3} {4}", stretch->Bob ? "Bob" : "Carl",
                                      server.MapCode(login->Session.Base.MapIndex), onServer.x,
                                      ZqCoords::ToServer(avatar).y, onServer.z));
                at = Arrive;
                return;
            }
            case Arrive: {
                const uint32_t serial = (stretch->Bob ? bob : carl).Session.AvatarSerial;
                const EntityRef other = login->Model.TryGet(ObjKind::Player, serial);
                const CharacterView* view = other ? world->ViewOf(other.get()) : nullptr;
                if (!view || ZqCoords::DistXZ(view->GetNode().Position(), target) > 0.5f) return;
                (stretch->Bob ? bobVoice : carlVoice).Begin();
                stretches[current].From = mix.size() / 2;
                at = Talk;
                return;
            }
            case Talk:
                if (!stretch->Bob && voice.Playback() && voice.Playback()->Speaker(carl.Session.AvatarSerial))
                    carlReached = true;
                // Two and a half seconds of the mix, whatever the frames took.
                if (mix.size() / 2 < stretch->From + 120000) return;
                stretches[current].To = mix.size() / 2;
                waitUntil = now + 0.6;
                at = Quiet;
                return;
            case Quiet:
                ++current;
                at = Place;
                return;
            case Call:
                if (!bobVoice.Client.Call()) bobVoice.Client.CallByName("Marta");
                if (voice.Client()->Incoming()) at = Answer;
                return;
            case Answer:
                if (voice.Client()->Incoming()) voice.Answer(VoiceProto::AnswerAccept);
                if (!bobVoice.Client.Call() || bobVoice.Client.Call()->State != VoiceCall::Phase::Active) return;
                app.Session()->Logout();
                at = Logout;
                return;
            case Logout:
            case Done: return;
        }
    };
    // The speakers keep talking through their stretch, a fifth of a second ahead of the mix that plays it: on a busy
    // machine one frame of the client may mix that much at once.
    const auto talking = [&] {
        if (at != Talk || current >= stretches.size()) return;
        const Stretch& stretch = stretches[current];
        const auto mixed = int64_t(mix.size() / 2 - stretch.From);
        (stretch.Bob ? bobVoice : carlVoice).SayUntil(stretch.Channel, mixed / VoiceCodec::FrameSamples + 10);
    };
    const auto frame = hooks.EachFrame;
    hooks.EachFrame = [&](ZqGameApp& app) {
        talking();
        frame(app);
    };
    EXPECT_EQ(RunClient(hooks), 0) << log.Text();
    ASSERT_EQ(at, Done);
    EXPECT_TRUE(log.Has("CALL_ANSWER call")) << "the call was answered";
    bobVoice.Client.Dispose();
    carlVoice.Client.Dispose();

    // The recording, each stretch without its first and last half second, while the voice settles in its buffers,
    // by its loudest quarter second.
    std::map<std::string, std::pair<Tone, Tone>> heard;  // 440 and 660 Hz
    for (const Stretch& stretch : stretches) {
        ASSERT_GT(stretch.To, stretch.From + 48000) << stretch.What;
        heard[stretch.What] = {Loudest(mix, stretch.From + 24000, stretch.To - 24000, 440),
                               Loudest(mix, stretch.From + 24000, stretch.To - 24000, 660)};
    }
    const Tone right = heard["right"].first, left = heard["left"].first, far = heard["far"].first,
               party = heard["party"].first;
    // At its frequency: far stronger than beside it.
    const Tone beside = Loudest(mix, stretches[1].From + 24000, stretches[1].To - 24000, 520);
    EXPECT_GT(right.Both(), 0.02);
    EXPECT_GT(right.Both(), 10 * beside.Both());
    // Panned to his side.
    EXPECT_GT(right.Right, 2 * right.Left);
    EXPECT_GT(left.Left, 2 * left.Right);
    // Fading with distance on Nearby: weaker than beside the avatar, and than the same voice from the same place on
    // Party, which is flat and has no roll-off.
    const double near = (right.Both() + left.Both()) / 2;
    EXPECT_LT(far.Both(), 0.7 * party.Both());
    EXPECT_LT(far.Both(), 0.9 * near);
    EXPECT_GT(far.Both(), 0.05 * near);
    EXPECT_NEAR(party.Left / party.Right, 1.0, 0.15);
    // Carl of the other race, three metres away, is not heard at all: none of his voice reached the client.
    EXPECT_FALSE(carlReached);
    EXPECT_LT(heard["carl"].second.Both(), 0.02 * right.Both());
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
