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
    float Listener = 0;  ///< From the camera to the town's bed, in server units.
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
    // The loudness checks below read the mix a frame's block at a time and were tuned at the default look's frame
    // rate; at the plainest look's, on a loaded machine, the bed's two stretches came out too close.
    road.KeepTheDefaultLook();
    std::vector<Heard> heard;
    Subscription meter;
    std::optional<AmbientEmitter> bed;
    glm::vec3 away{0};
    float lastPhase = -1;
    int cycles = 0;
    size_t walkStart = 0;
    size_t silentStart = 0;
    int stepsAtSilence = 0;
    int steps = 0;
    const auto sound = [](ZqGameApp& app) -> WorldSound& { return FeatureOf<WorldSound>(*app.OfMap()); };
    const auto listener = [](ZqGameApp& app) {
        return ZqCoords::ToServer(app.World()->MainCamera()->GetNode().Position());
    };
    road.Then("hear the mix",
              [&](ZqGameApp& app) {
                  meter = AudioSystem::Of(Engine::Current().GetScene())
                              .MixedOffline.Connect([&](std::span<const float> block) {
                                  if (block.empty()) return;
                                  heard.push_back({Rms(block), 0});
                              });
                  (void)app;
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
                  // Away from the plaza, past the bed's reach, towards the middle of the map's rim-free ground.
                  const glm::vec3 towards = glm::normalize(glm::vec3(-1, 0, -0.25f));
                  away = bed->Pos + towards * (bed->Max + 180);
                  app.Local()->MoveTo(away);
                  walkStart = heard.size();
                  return true;
              })
        .Then("walk away from it",
              [&](ZqGameApp& app) {
                  if (!heard.empty()) heard.back().Listener = glm::distance(listener(app), bed->Pos);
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
    ASSERT_GT(silentStart, walkStart);

    // The bed fades: louder near the plaza than halfway out, and nothing of it at the edge of its reach.
    std::vector<float> near, middle;
    for (size_t i = walkStart; i < silentStart; ++i) {
        const Heard& frame = heard[i];
        if (frame.Listener <= 0) continue;
        const float share = (frame.Listener - bed->Min) / (bed->Max - bed->Min);
        if (share < 0.15f) near.push_back(frame.Rms);
        if (share > 0.55f && share < 0.75f) middle.push_back(frame.Rms);
    }
    ASSERT_FALSE(near.empty());
    ASSERT_FALSE(middle.empty());
    // A step in a frame's block lifts its loudness, and on a slow frame most blocks hold one; the quieter blocks of
    // each stretch are those of the bed alone.
    // On a busy machine a frame's block also spans more of the walk, which blurs the two stretches into each other:
    // the bed must still be clearly louder near the plaza.
    const float nearBed = Quantile(near, 0.2f);
    const float middleBed = Quantile(middle, 0.2f);
    EXPECT_GT(nearBed, 1.3f * middleBed) << nearBed << " " << middleBed;

    // Out of reach only the steps sound: a rise of the mix out of silence for each, two a loop of the run clip.
    int rises = 0;
    bool loud = false;
    const float threshold = 0.002f;
    for (size_t i = silentStart; i < heard.size(); ++i) {
        const bool now = heard[i].Rms > threshold;
        if (now && !loud) ++rises;
        loud = now;
    }
    EXPECT_NEAR(steps, 2 * cycles, 2) << cycles;
    EXPECT_NEAR(rises, steps, 2) << steps;
}

}  // namespace
}  // namespace zq
