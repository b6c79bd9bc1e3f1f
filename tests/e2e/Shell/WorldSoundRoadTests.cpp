#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/WorldSound.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioSystem.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "PlayRoad.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/Sound/ZqSound.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

/// What the engine mixed in one frame, beside what the game did in it.
struct Heard {
    float Rms = 0;
    int Steps = 0;    ///< The footsteps the game had counted when the block was mixed.
    int Started = 0;  ///< The sounds the sound player had started by then.
};

float Rms(std::span<const float> block) {
    double sum = 0;
    for (const float sample : block)
        sum += double{sample} * sample;
    return block.empty() ? 0 : float(std::sqrt(sum / double(block.size())));
}

/// The value below which the given share of the values lies.
float Quantile(std::vector<float> values, float share) {
    if (values.empty()) return 0;
    const auto at = values.begin() + std::ptrdiff_t(share * float(values.size() - 1));
    std::ranges::nth_element(values, at);
    return *at;
}

float Median(std::vector<float> values) {
    return Quantile(std::move(values), 0.5f);
}

/// The sound of the world as the engine mixes it: without a sound device the mix is made frame by frame, and the test
/// hears every block. The area's music plays on entering; with the music off, the town's bed fades as the avatar
/// walks away from the plaza and stops beyond its reach; out there only the footsteps are heard, two in every loop
/// of the run clip.
TEST(WorldSoundRoad, MusicAFadingBedAndTwoFootstepsARunCycle) {
    setenv("SDL_AUDIODRIVER", "none", 1);
    LocalServer server;
    PlayRoad road(server, "listener", "1024x640");
    // The steps are counted below from the mix a frame's block at a time, at the default look's frame rate.
    road.KeepTheDefaultLook();
    std::vector<Heard> heard;
    Subscription meter;
    std::optional<AmbientEmitter> bed;
    glm::vec3 away{0};
    float lastPhase = -1;
    int cycles = 0;
    std::vector<float> plaza, middle;
    size_t silentStart = 0;
    int stepsAtSilence = 0;
    int steps = 0;
    const auto sound = [](ZqGameApp& app) -> WorldSound& { return FeatureOf<WorldSound>(*app.OfMap()); };
    const auto listener = [](ZqGameApp& app) {
        return ZqCoords::ToServer(app.World()->MainCamera()->GetNode().Position());
    };
    // Gathers the mix for three seconds or more while the avatar stands and the camera, which hears, takes the bed at a
    // weight within the given range; the first half second after a stop is left out, for the last step's sound to end.
    double stillSince = -1;
    size_t blocksSeen = 0;
    const auto listenStill = [&](ZqGameApp& app, std::vector<float>& into, float least, float most) {
        if (app.Local()->Moving()) return false;
        const double now = app.App.Clock.Real;
        if (stillSince < 0) stillSince = now, blocksSeen = heard.size();
        const float weight = bed->Weight(listener(app));
        for (; blocksSeen < heard.size(); ++blocksSeen)
            if (now - stillSince >= 0.5 && weight >= least && weight <= most) into.push_back(heard[blocksSeen].Rms);
        // On a machine whose frames come slowly, it listens on until a dozen blocks are in, so that the fade is
        // judged on enough of them.
        if (now - stillSince < 3.5 || into.size() < 12) return false;
        stillSince = -1;
        return true;
    };
    road.Then("hear the mix",
              [&](ZqGameApp& app) {
                  meter = AudioSystem::Of(Engine::Current().GetScene())
                              .MixedOffline.Connect([&, game = &app](std::span<const float> block) {
                                  if (block.empty()) return;
                                  heard.push_back(
                                      {Rms(block), game->OfMap() ? sound(*game).Footsteps : 0, ZqSound::Played});
                              });
                  return true;
              })
        .Then("the area's music",
              [&](ZqGameApp& app) {
                  const WorldSound& world = sound(app);
                  if (world.CurrentBgmGroup() < 0 || !world.CurrentArea() || heard.size() < 120) return false;
                  EXPECT_TRUE(ZqSound::PlaysGroup(world.CurrentBgmGroup()));
                  std::vector<float> last;
                  for (size_t i = heard.size() - 60; i < heard.size(); ++i)
                      last.push_back(heard[i].Rms);
                  if (Median(last) < 0.01f) return false;
                  // From here on the ambience and the steps are heard alone.
                  ZqSound::BgmOn = false;
                  return true;
              })
        .Then("stand in the plaza",
              [&](ZqGameApp& app) {
                  WorldSound& world = sound(app);
                  for (const AmbientEmitter& emitter : world.AmbientSet()) {
                      if (emitter.IsLooping() && emitter.IsSpherical()) bed = emitter;
                  }
                  if (!bed) return false;
                  app.Local()->MoveTo(bed->Pos);
                  return true;
              })
        .Then("the bed plays",
              [&, tries = 0](ZqGameApp& app) mutable {
                  LocalPlayer& local = *app.Local();
                  if (local.Moving() || local.Searching()) return false;
                  if (bed->Weight(listener(app)) < 1) {
                      // Stopped short, as a busy frame or a passer-by can make it: on towards the bed. What hears is
                      // the camera, behind the avatar: every other try the avatar walks so as to bring the camera over
                      // the bed, for a camera that stands off it farther than the bed's full reach.
                      const glm::vec3 ear = listener(app);
                      const glm::vec3 under = bed->Pos - glm::vec3(ear.x - local.Pos.x, 0, ear.z - local.Pos.z);
                      local.MoveTo(++tries % 2 ? bed->Pos : glm::vec3(under.x, bed->Pos.y, under.z));
                      return false;
                  }
                  app.Local()->Halt();
                  return true;
              })
        .Then("listen in the plaza", [&](ZqGameApp& app) { return listenStill(app, plaza, 0.85f, 1); })
        .Then("walk out to where the bed is faint",
              [&](ZqGameApp& app) {
                  // Away from the plaza, towards the middle of the map's rim-free ground, to stand where the bed is
                  // heard at about a quarter of its strength.
                  const glm::vec3 towards = glm::normalize(glm::vec3(-1, 0, -0.25f));
                  away = bed->Pos + towards * (bed->Max + 180);
                  LocalPlayer& local = *app.Local();
                  if (!local.Moving() && !local.Searching()) local.MoveTo(away);
                  if (bed->Weight(listener(app)) > 0.25f) return false;
                  local.Halt();
                  return true;
              })
        .Then("listen out there", [&](ZqGameApp& app) { return listenStill(app, middle, 0.1f, 0.4f); })
        .Then("walk away from it",
              [&](ZqGameApp& app) {
                  LocalPlayer& local = *app.Local();
                  if (!local.Moving() && !local.Searching()) local.MoveTo(away);
                  if (bed->Weight(listener(app)) > 0) return false;
                  silentStart = heard.size();
                  stepsAtSilence = sound(app).Footsteps;
                  return true;
              })
        .Then("run on, hearing the steps", [&](ZqGameApp& app) {
            const WorldSound& world = sound(app);
            const Handle<CharacterView> avatar = app.World()->Avatar();
            const CharacterRig* rig = avatar ? avatar->Rig().Get() : nullptr;
            const AnimationState* state = rig ? rig->CurrentState() : nullptr;
            if (state && rig->CurrentClip() == rig->Run) {
                const float phase = std::fmod(state->Time, state->Length());
                if (lastPhase >= 0 && phase < lastPhase) ++cycles;
                lastPhase = phase;
            }
            steps = world.Footsteps - stepsAtSilence;
            if (!app.Local()->Moving()) {
                // Back and forth, until a few loops are heard.
                app.Local()->MoveTo(app.Local()->Pos + glm::vec3(app.Local()->Pos.x < away.x ? 140 : -140, 0, 0));
            }
            return cycles >= 5;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    ZqSound::BgmOn = true;
    unsetenv("SDL_AUDIODRIVER");
    // The bed fades: heard standing still, so that no step is in the mix, it is clearly louder in the plaza than
    // farther out, where it plays at a tenth to two fifths of its strength.
    ASSERT_GE(plaza.size(), 10u);
    ASSERT_GE(middle.size(), 10u);
    EXPECT_GT(Median(plaza), 2 * Median(middle)) << Median(plaza) << " " << Median(middle);

    // Out of reach only the steps sound, two a loop of the run clip, and every step starts a sound, even where frames
    // that come slowly bring two steps of the run closer than the sound player's repeat time. Each sound started is
    // heard in the block mixed in its frame or in one of the two after it, and every rise of the mix out of silence
    // follows a start as closely. The mix is matched to the starts block by block, since on a slow machine a step's
    // sound can run into the next one's block.
    EXPECT_NEAR(steps, 2 * cycles, 2) << cycles;
    const float threshold = 0.002f;
    const auto loudNear = [&](size_t at) {
        for (size_t i = at; i < std::min(at + 3, heard.size()); ++i)
            if (heard[i].Rms > threshold) return true;
        return false;
    };
    const auto startNear = [&](size_t at) {
        for (size_t i = at - 2; i <= at; ++i)
            if (heard[i].Started > heard[i - 1].Started) return true;
        return false;
    };
    int starts = 0, unheardStarts = 0, stepsLeftOut = 0, rises = 0, risesWithoutStart = 0;
    for (size_t i = silentStart + 1; i < heard.size(); ++i) {
        const bool started = heard[i].Started > heard[i - 1].Started;
        const bool stepped = heard[i].Steps > heard[i - 1].Steps;
        if (started) {
            ++starts;
            if (!loudNear(i)) ++unheardStarts;
        } else if (stepped) {
            ++stepsLeftOut;
        }
        if (heard[i].Rms > threshold && heard[i - 1].Rms <= threshold) {
            ++rises;
            if (!startNear(i)) ++risesWithoutStart;
        }
    }
    EXPECT_GE(starts, cycles) << steps;
    EXPECT_LE(starts, steps) << steps;
    EXPECT_EQ(unheardStarts, 0) << starts;
    EXPECT_EQ(stepsLeftOut, 0) << steps << " " << starts;
    EXPECT_GE(rises, 1);
    EXPECT_EQ(risesWithoutStart, 0) << rises;
}

}  // namespace
}  // namespace zq
