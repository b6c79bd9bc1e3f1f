// What the camera rig costs a frame where the home town leaves its boom little room: under a stall's awning, just
// beyond the dark hole's door arch, pressed against a cottage and in the open square, with the player turning the
// camera round the character all the while, so that the pull-in, the search for a tilt and the line to her knees run
// in turn.

#include <stdexcept>

#include "Budget.h"
#include "Game/Navigation/ZqCoords.h"
#include "HomeView.h"
#include "View/World/ThirdPersonCamera.h"

namespace zq {
namespace {

/// Where she stands, in server units.
constexpr Vec3 Spots[] = {{-4094, 0, 5068}, {-4232, 0, 5117}, {-4099, 0, 5125}, {-4030, 0, 4990}};
constexpr int FramesPerSpot = 240;
constexpr float TurnPerFrame = 3;

}  // namespace

ZQ_BUDGET("camera") {
    HeadlessEngine engine;
    HomeMap home(engine);
    if (!home.Load(Spots[3])) throw std::runtime_error("the home map did not load");
    const NodeHandle target = engine.GetScene().Create("target");
    const Handle<ThirdPersonCamera> rig = engine.GetScene().Create("camera")->Add<ThirdPersonCamera>();
    rig->Target = target;
    rig->RaceSex = 3;
    rig->ReadInput = false;
    int held = 0;
    const auto round = [&] {
        for (const Vec3& spot : Spots) {
            const float ground = MapView::GroundAt({spot.x, 3000, spot.z}, 0, 5000).value_or(0);
            target->SetPosition(ZqCoords::ToVantor({spot.x, ground, spot.z}));
            for (int frame = 0; frame < FramesPerSpot; ++frame) {
                rig->Turn(TurnPerFrame);
                rig->Step(1.0f / 60);
                held += rig->CurrentDistance() < rig->Distance() - 0.01f;
            }
        }
    };
    round();
    // The rounds must meet what they are about: a boom that something holds in for a good share of the frames.
    report.AtLeast("camera: frames of a round with the boom held in", held, 200, "frames");
    const double ms = BestCpuMs(round, 3);
    constexpr int Frames = FramesPerSpot * int(std::size(Spots));
    report.AtMost("camera: a frame of the rig turning round her by stalls, an arch and a cottage", ms / Frames, 0.05,
                  "ms");
    report.AtMost("camera: allocations in a frame of the rig",
                  static_cast<double>(CountAllocations([&] { rig->Step(1.0f / 60); })), 0, "calls");
}

}  // namespace zq
