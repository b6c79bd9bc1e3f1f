#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/PortalPrompts.h"
#include "Engine/Render/Renderer.h"
#include "Game/Navigation/ZqPortals.h"
#include "Game/Player/LocalPlayer.h"
#include "PlayRoad.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"

// The walks that the roads share: into a portal, and to a spot where the camera then comes to rest; and the camera
// turned round her there.
namespace zq {

/// Walks into the first portal of this map that the avatar may take and whose code ends in `suffix`; the portal, or
/// null while there is none.
inline const ZqPortal* WalkIntoPortal(ZqGameApp& app, std::string_view suffix = {}) {
    PortalPrompts& portals = FeatureOf<PortalPrompts>(*app.OfMap());
    for (const ZqPortal& portal : portals.Portals) {
        if (!portal.Usable(app.Local()->RaceSex) || !portal.Code.ends_with(suffix)) continue;
        const auto centre = portals.PortalCentre(portal.Index);
        if (!centre) continue;
        app.Local()->MoveTo(*centre);
        return &portal;
    }
    return nullptr;
}

/// A step that is done once the avatar stands still and the camera has come to rest behind her: the boom's length and
/// the camera's place the same, to a millimetre, over `Frames` frames in a row. She does not stand still while her
/// route is still being searched: on a slow machine that search takes many frames, in which she waits where she stands
/// before she sets off. A camera that is still moving after `Patience` seconds of the client's clock, counted from the
/// end of the last search, fails the test, saying how it moved, and ends the road at this step.
struct CameraAtRest {
    static constexpr int Frames = 10;
    static constexpr double Patience = 30;
    static constexpr float Still = 0.001f;

    bool operator()(ZqGameApp& app) {
        const ThirdPersonCamera& rig = *app.World()->CamRig();
        const Vec3 place = rig.GetNode().Position();
        const float boom = rig.CurrentDistance();
        const bool planning = app.Local()->Searching() || app.Local()->CoarseSearching();
        if (since < 0 || planning) since = app.App.Clock.Real;
        moved = glm::length(place - lastPlace);
        stretched = boom - lastBoom;
        const bool still = !app.Local()->Moving() && !planning && moved < Still && std::abs(stretched) < Still;
        lastPlace = place;
        lastBoom = boom;
        resting = still ? resting + 1 : 0;
        if (resting >= Frames) return true;
        if (app.App.Clock.Real - since > Patience && !failed) {
            failed = true;
            ADD_FAILURE() << "the camera did not come to rest in " << Patience << " s: in its last frame it moved "
                          << moved << " and its boom changed by " << stretched
                          << (app.Local()->Moving() ? ", walking" : "")
                          << (app.Local()->Planning() ? ", planning" : "");
            app.App.Quit(1);
        }
        return false;
    }

    double since = -1;
    Vec3 lastPlace{0};
    float lastBoom = -1;
    float moved = 0, stretched = 0;
    int resting = 0;
    bool failed = false;
};

/// A step that is done once the boom has grown back to at least `MinDistance` after a pull, or after `Patience` seconds
/// of the client's clock, when the next step's checks say what is wrong: a boom pulled in holds its length for a moment
/// before it grows, which a camera at rest for some frames does not tell apart from a boom that stays inside her.
struct BoomOutOfHer {
    static constexpr double Patience = 10;

    bool operator()(ZqGameApp& app) {
        if (since < 0) since = app.App.Clock.Real;
        const ThirdPersonCamera& rig = *app.World()->CamRig();
        return rig.CurrentDistance() >= rig.MinDistance || app.App.Clock.Real - since > Patience;
    }

    double since = -1;
};

/// A step that is done once a walk just asked for has begun, or is being planned, or she already stands at its end: on
/// a slow machine the walk may set off some frames after it was asked for, which a camera at rest for some frames would
/// take for its end. After `Patience` seconds of the client's clock the next step's checks say what is wrong.
struct WalkBegun {
    static constexpr double Patience = 10;
    static constexpr float There = 1;

    bool operator()(ZqGameApp& app) {
        if (since < 0) since = app.App.Clock.Real;
        const glm::vec3 pos = app.Local()->Pos;
        return app.Local()->Moving() || app.Local()->Planning() ||
               glm::distance(glm::vec2(pos.x, pos.z), glm::vec2(spot.x, spot.z)) < There ||
               app.App.Clock.Real - since > Patience;
    }

    glm::vec3 spot;
    double since = -1;
};

/// Adds the steps of a walk to `spot` on the ground where the avatar stands, and of the wait for the camera there.
inline PlayRoad& WalkAndRest(PlayRoad& road, const std::string& name, glm::vec3 spot) {
    return road
        .Then(name,
              [spot](ZqGameApp& app) {
                  app.Local()->MoveTo(glm::vec3(spot.x, app.Local()->Pos.y, spot.z));
                  return true;
              })
        .Then(name + ", begun", WalkBegun{spot})
        .Then(name + ", the camera at rest", CameraAtRest());
}

/// Whether the character's model is drawn (`drawn`), or none of it is; a weapon in its holster may be left out.
inline bool AvatarDrawn(ZqGameApp& app, bool drawn) {
    const auto parts = app.World()->Avatar()->GetNode().GetAllInChildren<Renderer>(Search::All);
    const auto off = [](const Handle<Renderer>& part) { return part->ForcedOff; };
    return !parts.empty() && (drawn ? !std::ranges::all_of(parts, off) : std::ranges::all_of(parts, off));
}

/// Adds the steps of the player turning the camera round her `turns` times by `degrees` (a `part` of a whole turn,
/// such as "quarters"), each followed by the wait for the camera to come to rest and for its boom to grow out of her
/// again, and by `check` with the number of the turn.
inline PlayRoad& TurnRound(PlayRoad& road, const std::string& where, int turns, float degrees, const char* part,
                           const std::function<bool(ZqGameApp&, int)>& check) {
    for (int turn = 0; turn < turns; ++turn) {
        const std::string turned = Format("{0}, turned {1} {2}", where, turn, part);
        road.Then(Format("{0}, camera turned {1} {2}", where, turn, part),
                  [degrees](ZqGameApp& app) {
                      app.World()->CamRig()->Turn(degrees);
                      return true;
                  })
            .Then(turned + ", at rest", CameraAtRest())
            .Then(turned + ", the boom grown out", BoomOutOfHer())
            .Then(turned + ", seen", [check, turn](ZqGameApp& app) { return check(app, turn); });
    }
    return road;
}

}  // namespace zq
