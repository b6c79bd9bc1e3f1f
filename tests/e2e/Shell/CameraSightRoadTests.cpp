// The camera as the player meets it in the running client: beside the market stalls of the home town, where the
// awning and the counter leave the boom no room at the player's pitch, the boom tilts to where it has room and the
// character stays in the picture, whole, instead of the camera standing inside her; the sky camera rises over the
// town, also from under a tree, and a portal trip does not bring the camera in close on the next map.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "App/Features/PortalPrompts.h"
#include "App/Play/ViewOptions.h"
#include "Base/ScopeExit.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Triangle.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Renderer.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Navigation/ZqPathFinder.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "RoadWalks.h"
#include "View/Characters/CharacterView.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/Map/MapView.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"
#include "server/World/ShipFeature.h"

namespace zq {
namespace {

/// The length of the boom as it stands: from the camera to the point it looks at above the character.
float Boom(ZqGameApp& app) {
    const ThirdPersonCamera& rig = *app.World()->CamRig();
    const Vec3 focus = app.World()->Avatar()->GetNode().Position() + Axis::Up * rig.HeightOffset();
    return glm::length(rig.GetNode().Position() - focus);
}

/// Alt+S as the player presses it.
void SkyKey(Hand& hand) {
    hand.Do([] { return CanvasSystem::Current().Input()->PressKey(Key::LeftAlt), true; });
    hand.Do([] { return CanvasSystem::Current().Input()->PressKey(Key::S), true; });
    hand.Do([] { return CanvasSystem::Current().Input()->ReleaseKey(Key::S), true; });
    hand.Do([] { return CanvasSystem::Current().Input()->ReleaseKey(Key::LeftAlt), true; });
}

/// Whether the sky camera has gone up; once it has, it must stand high over the character, which `fault` says when it
/// does not.
bool SkyCameraUp(ZqGameApp& app, const char* fault) {
    if (app.View.SkyCameraState() != ViewOptions::Sky::Up) return false;
    const ThirdPersonCamera& rig = *app.World()->CamRig();
    const float above = rig.GetNode().Position().y - app.World()->Avatar()->GetNode().Position().y;
    EXPECT_GT(above, 20) << fault;
    return true;
}

/// The point low on the character, by her knees, and the one that the camera looks at over her head.
std::pair<Vec3, Vec3> LowAndFocus(ZqGameApp& app) {
    const ThirdPersonCamera& rig = *app.World()->CamRig();
    const Vec3 feet = app.World()->Avatar()->GetNode().Position();
    return {feet + Axis::Up * (rig.HeightOffset() * ThirdPersonCamera::LowSight), feet + Axis::Up * rig.HeightOffset()};
}

/// What stands between the camera and a point of her among the map's colliders, the large placed objects included
/// and the surfaces that the map marks as without collision, such as a portal's veil, left out: none when the camera
/// sees the point.
std::optional<RaycastHit> Between(ZqGameApp& app, Vec3 point) {
    const Vec3 camera = app.World()->CamRig()->GetNode().Position();
    const Vec3 sight = camera - point;
    std::array<RaycastHit, 16> hits;
    for (const RaycastHit& hit :
         Physics::Current().RaycastAll({point, glm::normalize(sight)}, glm::length(sight) - 0.2f, hits,
                                       {.Layers = ZqCameraCollision::BoomMask, .Triggers = Triggers::Ignore})) {
        if (!ThirdPersonCamera::SkipHit(hit)) return hit;
    }
    return std::nullopt;
}

/// Whether the line from `from` to `to` passes through a face of a season decoration's model, either side of it; told
/// from the models' own triangles, whatever colliders they have.
bool ThroughDecor(ZqGameApp& app, Vec3 from, Vec3 to) {
    const Vec3 line = to - from;
    for (const auto& [key, item] : app.World()->Map.Environment().Decor().Items()) {
        if (!item.Model || !item.Holder->IsActiveInHierarchy()) continue;
        for (const Handle<MeshRenderer>& part : item.Model->GetAllInChildren<MeshRenderer>()) {
            if (!part->SharedMesh) continue;
            const MeshData& mesh = part->SharedMesh->Data();
            const Node& node = part->GetNode();
            for (const std::vector<uint32_t>& triangles : mesh.Submeshes) {
                for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
                    const Vec3 a = node.TransformPoint(mesh.Positions[triangles[i]]);
                    const Vec3 b = node.TransformPoint(mesh.Positions[triangles[i + 1]]);
                    const Vec3 c = node.TransformPoint(mesh.Positions[triangles[i + 2]]);
                    for (const Triangle& face : {Triangle{a, b, c}, Triangle{a, c, b}}) {
                        if (const auto t = face.Raycast(from, line); t && *t >= 0 && *t <= 1) return true;
                    }
                }
            }
        }
    }
    return false;
}

/// Adds the steps of the wheel turned by `notches` with the pointer over the middle of the screen: up and in for more
/// than 0, down and out for less.
PlayRoad& TurnTheWheel(PlayRoad& road, Hand& hand, const std::string& name, int notches) {
    return road
        .Then(name,
              [&hand, notches](ZqGameApp&) {
                  hand.Do([] {
                      return CanvasSystem::Current().Input()->MoveMouse(Vec2(CanvasSystem::Current().ScreenSize()) *
                                                                        0.5f),
                             true;
                  });
                  for (int notch = 0; notch < std::abs(notches); ++notch)
                      hand.Do([up = notches > 0] {
                          return CanvasSystem::Current().Input()->Wheel(Vec2(0, up ? 1 : -1)), true;
                      });
                  return true;
              })
        .Then(name + ", turned", [&hand](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); });
}

PlayRoad& ZoomAllTheWayOut(PlayRoad& road, Hand& hand) {
    return TurnTheWheel(road, hand, "the camera zoomed all the way out", -30);
}

/// The character walks up to the awning of the alchemist's stall, which stands right behind her as the camera looks:
/// the camera stands out of her on its boom, tilted where the awning leaves it no room at her pitch, and her model is
/// drawn. Alt+S then lifts the sky camera high over the town, and Alt+S again brings it back.
TEST(CameraSightRoad, BesideAStallTheCameraStaysOutOfTheCharacterAndTheSkyCameraRises) {
    for (const char* size : {"1280x720", "1024x640"}) {
        LocalServer server;
        PlayRoad road(server, "camstall", size);
        Hand hand;
        const glm::vec3 stall{-4094, 0, 5068};
        WalkAndRest(road, "to the alchemist's stall", stall)
            .Then("the boom grown out of her after its hold", BoomOutOfHer())
            .Then("at the stall, the camera above the counter",
                  [&](ZqGameApp& app) {
                      const ThirdPersonCamera& rig = *app.World()->CamRig();
                      EXPECT_GE(rig.CurrentDistance(), rig.MinDistance) << "the camera stands inside her";
                      EXPECT_NEAR(Boom(app), rig.CurrentDistance(), 0.01f) << "the camera on its boom";
                      EXPECT_TRUE(AvatarDrawn(app, true)) << "she is left out of the picture";
                      PlayRoad::Shot(Format("camera-stall-{0}.png", size));
                      SkyKey(hand);
                      return true;
                  })
            .Then("Alt+S pressed", [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); })
            .Then("the sky camera up over the town",
                  [&](ZqGameApp& app) {
                      if (!SkyCameraUp(app, "the open sky over the stall")) return false;
                      EXPECT_TRUE(AvatarDrawn(app, true)) << "seen from the sky";
                      PlayRoad::Shot(Format("sky-camera-{0}.png", size));
                      SkyKey(hand);
                      return true;
                  })
            .Then("Alt+S again", [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); })
            .Then("back behind the character", [&](ZqGameApp& app) {
                if (app.View.SkyCameraState() != ViewOptions::Sky::Down) return false;
                EXPECT_EQ(app.World()->CamRig()->Sky01, 0);
                return true;
            });
        EXPECT_EQ(road.Play(), "") << size << "\n" << road.Log.Text();
    }
}

/// The character walks in under the crown of a blossom tree beside the square, which the ray up from her meets a few
/// metres over her head, and the player presses Alt+S: the sky camera rises over the crown, as the camera passes
/// through it at any other time, instead of stopping under it, nearer than its near plane to the ground that it looks
/// at, where the screen shows nothing but the sky's colour.
TEST(CameraSightRoad, UnderATreeTheSkyCameraRisesOverItsCrown) {
    for (const char* size : {"1280x720", "1024x640"}) {
        LocalServer server;
        PlayRoad road(server, "camtree", size);
        Hand hand;
        const glm::vec3 tree{-3805, 0, 5032};
        WalkAndRest(road, "to the blossom tree", tree)
            .Then("under its crown",
                  [&](ZqGameApp& app) {
                      const Vec3 feet = app.World()->Avatar()->GetNode().Position();
                      const std::optional<RaycastHit> crown = Physics::Current().Raycast(
                          {feet + Vec3(0, 0.1f, 0), Axis::Up}, ViewOptions::SkyRay, {.Triggers = Triggers::Ignore});
                      EXPECT_TRUE(crown && crown->Distance < 10) << "the crown stands over her head";
                      PlayRoad::Shot(Format("camera-tree-{0}.png", size));
                      SkyKey(hand);
                      return true;
                  })
            .Then("Alt+S pressed", [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); })
            .Then("the sky camera up over the crown", [&](ZqGameApp& app) {
                if (!SkyCameraUp(app, "the camera stopped under the crown")) return false;
                PlayRoad::Shot(Format("sky-camera-tree-{0}.png", size));
                return true;
            });
        EXPECT_EQ(road.Play(), "") << size << "\n" << road.Log.Text();
    }
}

/// The character walks from the square into each house of the home town until its wall stops her, and in the smaller
/// window also into the two houses by the west gate from behind, off the way out, and once more into the west cottage
/// with the path finder given so little time in a frame that her route takes many frames; the player turns the camera
/// round her in quarter turns, the boom at last pointing into the house: at every turn the camera stands out of her on
/// a boom of at least its shortest length and her model is drawn, where pressed under the eaves she used to stop too
/// close for any boom and the screen showed the wall or the roof from inside her head.
TEST(CameraSightRoad, AgainstEveryTownHouseTheCameraStaysOutOfTheCharacter) {
    struct House {
        const char* name;
        glm::vec2 at;
    };
    const House houses[] = {
        {"the cottage by the inn", {-4106, 5140}}, {"the inn by the stalls", {-4033, 5158}},
        {"the east cottage", {-3873, 5050}},       {"the east inn", {-3863, 4972}},
        {"the south inn", {-3946, 4845}},          {"the south cottage", {-4021, 4822}},
        {"the west cottage", {-4185, 4924}},       {"the west inn", {-4198, 5002}},
    };
    const glm::vec2 square{-4030, 4990};
    struct Round {
        const char* size;
        std::vector<House> houses;
        float side;  ///< 1 from the square, -1 from behind.
        /// The path finder's time in a frame, in milliseconds: the last round gives it so little that each search
        /// takes many frames, as on a loaded machine, while she stands and waits for her route.
        float searchBudget = ZqPathFinder::FrameBudgetMs;
    };
    const Round rounds[] = {{"1280x720", {std::begin(houses), std::end(houses)}, 1},
                            {"1024x640", {houses[0], houses[7]}, -1},
                            {"1024x640", {houses[6]}, 1, 0.001f}};
    for (const Round& round : rounds) {
        const float budget = std::exchange(ZqPathFinder::FrameBudgetMs, round.searchBudget);
        const ScopeExit restore([budget] { ZqPathFinder::FrameBudgetMs = budget; });
        LocalServer server;
        PlayRoad road(server, "camhouse", round.size);
        for (const House& house : round.houses) {
            const glm::vec2 out = glm::normalize(square - house.at) * round.side;
            const glm::vec2 before = house.at + out * 70.0f;
            const glm::vec2 inside = house.at + out * 10.0f;
            const auto number =
                Format("{0}-{1}{2}", &house - round.houses.data(), round.size, &round == &rounds[2] ? "-searched" : "");
            WalkAndRest(road, Format("before {0}", house.name), {before.x, 0, before.y})
                .Then(Format("into {0}", house.name),
                      [inside](ZqGameApp& app) {
                          app.Local()->MoveTo(glm::vec3(inside.x, app.Local()->Pos.y, inside.y));
                          return true;
                      })
                .Then(Format("stopped by {0}", house.name), CameraAtRest());
            TurnRound(road, house.name, 4, 90, "quarters", [&house, number](ZqGameApp& app, int turn) {
                const ThirdPersonCamera& rig = *app.World()->CamRig();
                const glm::vec3 pos = app.Local()->Pos;
                EXPECT_LT(glm::distance(glm::vec2(pos.x, pos.z), house.at), 60)
                    << house.name << ": she did not reach the house; her last plan: " << app.Local()->LastPlan;
                EXPECT_GE(rig.CurrentDistance(), rig.MinDistance)
                    << house.name << ", " << turn << " quarters: the camera stands inside her";
                EXPECT_NEAR(Boom(app), rig.CurrentDistance(), 0.01f) << house.name << ": off its boom";
                EXPECT_FALSE(rig.TargetHidden()) << house.name << ", " << turn << " quarters: she is hidden";
                EXPECT_TRUE(AvatarDrawn(app, true)) << house.name << ": she is left out of the picture";
                if (turn == 3) PlayRoad::Shot(Format("camera-house-{0}.png", number));
                return true;
            });
        }
        EXPECT_EQ(road.Play(), "") << round.size << "\n" << road.Log.Text();
    }
}

/// The player stands a little way from each of the trees that stand by the home town's gates, zooms the camera all the
/// way out with the wheel and turns it round her in eighths: at every turn the camera stands clear of the crowns, and
/// no crown stands between it and her, where it used to pass through them and show a crown from inside, or a crown
/// hiding her whole.
TEST(CameraSightRoad, ZoomedOutBesideATreeNoCrownStandsBetweenTheCameraAndTheCharacter) {
    for (const char* size : {"1280x720", "1024x640"}) {
        LocalServer server;
        PlayRoad road(server, "camcrown", size);
        Hand hand;
        const glm::vec2 square{-4030, 4990};
        const glm::vec2 trees[] = {{-4160, 5129}, {-4207, 5047}, {-3980, 5165}, {-3890, 5103}};
        // The large placed objects: the trees and whatever else the camera used to pass through.
        constexpr LayerMask Crowns = 1u << 28;
        ZoomAllTheWayOut(road, hand).Then("out to the longest boom", [](ZqGameApp& app) {
            const ThirdPersonCamera& rig = *app.World()->CamRig();
            EXPECT_FLOAT_EQ(rig.Distance(), rig.MaxDistance);
            return true;
        });
        for (const glm::vec2& tree : trees) {
            const auto number = &tree - trees;
            const glm::vec2 spot = tree + glm::normalize(square - tree) * 100.0f;
            WalkAndRest(road, Format("a little way from tree {0}", number), {spot.x, 0, spot.y});
            TurnRound(road, Format("tree {0}", number), 8, 45, "eighths", [number, size](ZqGameApp& app, int turn) {
                const ThirdPersonCamera& rig = *app.World()->CamRig();
                const Vec3 camera = rig.GetNode().Position();
                const Vec3 focus = app.World()->Avatar()->GetNode().Position() + Axis::Up * rig.HeightOffset();
                const Vec3 sight = camera - focus;
                EXPECT_FALSE(Physics::Current().CheckSphere(camera, 0.15f, {.Layers = Crowns}))
                    << "tree " << number << ", " << turn << " eighths: the camera inside a crown";
                EXPECT_FALSE(
                    Physics::Current().Raycast({focus, glm::normalize(sight)}, glm::length(sight), {.Layers = Crowns}))
                    << "tree " << number << ", " << turn << " eighths: a crown hides her";
                EXPECT_TRUE(AvatarDrawn(app, true)) << "she is left out of the picture";
                if (turn == 0) PlayRoad::Shot(Format("camera-crown-{0}-{1}.png", number, size));
                return true;
            });
        }
        EXPECT_EQ(road.Play(), "") << size << "\n" << road.Log.Text();
    }
}

/// The character stands under the front of each stall of the market in turn, where the awning reaches out over her
/// and the counter stands at her side, and the player turns the camera round her in quarters: at every turn the camera
/// sees her whole, her knees as well as her head, where it used to stand over the awning, which hid her below the
/// waist, and never nearer to her than its shortest boom.
TEST(CameraSightRoad, UnderAStallsAwningTheCameraSeesHerWhole) {
    for (const char* size : {"1280x720", "1024x640"}) {
        LocalServer server;
        PlayRoad road(server, "camawning", size);
        const glm::vec2 stalls[] = {{-4094, 5068}, {-4109, 5011}};
        for (const glm::vec2& stall : stalls) {
            const auto number = &stall - stalls;
            WalkAndRest(road, Format("to stall {0}", number), {stall.x, 0, stall.y});
            TurnRound(road, Format("stall {0}", number), 4, 90, "quarters", [number, size](ZqGameApp& app, int turn) {
                const ThirdPersonCamera& rig = *app.World()->CamRig();
                const auto [low, focus] = LowAndFocus(app);
                const auto knees = Between(app, low);
                EXPECT_FALSE(knees) << "stall " << number << ", " << turn
                                    << " quarters: " << (knees ? knees->Collider->GetNode().Name : "")
                                    << " hides her below the waist, " << knees->Distance << " from her knees";
                EXPECT_FALSE(Between(app, focus)) << "stall " << number << ": her head is hidden";
                EXPECT_GE(rig.CurrentDistance(), rig.MinDistance) << "the camera stands inside her";
                EXPECT_TRUE(AvatarDrawn(app, true)) << "she is left out of the picture";
                if (turn == 0) PlayRoad::Shot(Format("camera-awning-{0}-{1}.png", number, size));
                return true;
            });
        }
        EXPECT_EQ(road.Play(), "") << size << "\n" << road.Log.Text();
    }
}

/// The player stands eight metres from the decorated tree in the home town's square, zooms the camera all the way out
/// and turns it to look at her across the tree, and a little to either side: the tree's crown never stands between
/// the camera and her, where the camera used to look through the tree, which had nothing to keep the boom out, and
/// the tree hid her whole.
TEST(CameraSightRoad, BesideTheDecoratedTreeTheTreeNeverHidesHer) {
    for (const char* size : {"1280x720", "1024x640"}) {
        LocalServer server;
        PlayRoad road(server, "camdecor", size);
        Hand hand;
        const glm::vec2 tree{-3970, 5026};
        const glm::vec2 spot = tree + glm::vec2(-48, -64);
        ZoomAllTheWayOut(road, hand).Then("the decorated tree stands", [](ZqGameApp& app) {
            return app.World()->Map.Environment().Decor().SeasonDecorShown() > 0;
        });
        WalkAndRest(road, "eight metres from the decorated tree", {spot.x, 0, spot.y});
        for (const float aside : {0.0f, -5.0f, 5.0f}) {
            road.Then(Format("the camera looking across the tree, {0} degrees aside", aside),
                      [&, aside](ZqGameApp& app) {
                          const Vec3 across =
                              ZqCoords::ToVantor({spot.x, 0, spot.y}) - ZqCoords::ToVantor({tree.x, 0, tree.y});
                          app.World()->CamRig()->SetYaw(glm::degrees(std::atan2(across.x, across.z)) + aside);
                          return true;
                      })
                .Then(Format("{0} degrees aside, at rest", aside), CameraAtRest())
                .Then(Format("{0} degrees aside, the boom grown out", aside), BoomOutOfHer())
                .Then(Format("{0} degrees aside, the tree not before her", aside), [aside, size](ZqGameApp& app) {
                    const ThirdPersonCamera& rig = *app.World()->CamRig();
                    const Vec3 camera = rig.GetNode().Position();
                    const auto [low, focus] = LowAndFocus(app);
                    EXPECT_FALSE(ThroughDecor(app, focus, camera))
                        << aside << " degrees aside: the tree hides her head";
                    EXPECT_FALSE(ThroughDecor(app, low, camera)) << aside << " degrees aside: the tree hides her below";
                    EXPECT_GE(rig.CurrentDistance(), rig.MinDistance) << "the camera stands inside her";
                    EXPECT_TRUE(AvatarDrawn(app, true)) << "she is left out of the picture";
                    PlayRoad::Shot(Format("camera-decor-{0}-{1}.png", aside, size));
                    return true;
                });
        }
        // Nearer the tree the boom is turned up over her past the top of the star on the tree: it stays before the
        // star, not beyond it.
        const glm::vec2 near = tree + glm::vec2(-30, -40);
        WalkAndRest(road, "five metres from the decorated tree", {near.x, 0, near.y});
        road.Then("the camera turned up towards the star",
                  [](ZqGameApp& app) {
                      const Vec3 focus = LowAndFocus(app).second;
                      std::optional<Vec3> nearest;
                      for (const auto& [key, item] : app.World()->Map.Environment().Decor().Items()) {
                          if (!item.Dress || !item.Dress->Star || !item.Holder->IsActiveInHierarchy()) continue;
                          const Vec3 star =
                              item.Dress->Star->TransformPoint(item.Dress->StarShape->LocalBounds().Center);
                          if (!nearest || glm::distance(star, focus) < glm::distance(*nearest, focus)) nearest = star;
                      }
                      if (!nearest) {
                          ADD_FAILURE() << "no dressed tree with a star";
                          return true;
                      }
                      const Vec3 back = glm::normalize(*nearest + Axis::Up * 0.25f - focus);
                      ThirdPersonCamera& rig = *app.World()->CamRig();
                      rig.SetYaw(glm::degrees(std::atan2(-back.x, -back.z)));
                      rig.SetPitch(glm::degrees(std::asin(back.y)));
                      return true;
                  })
            .Then("towards the star, at rest", CameraAtRest())
            .Then("towards the star, the star not before her", [size](ZqGameApp& app) {
                const Vec3 camera = app.World()->CamRig()->GetNode().Position();
                EXPECT_FALSE(ThroughDecor(app, LowAndFocus(app).second, camera)) << "the star hides her head";
                EXPECT_TRUE(AvatarDrawn(app, true)) << "she is left out of the picture";
                PlayRoad::Shot(Format("camera-decor-star-{0}.png", size));
                return true;
            });
        EXPECT_EQ(road.Play(), "") << size << "\n" << road.Log.Text();
    }
}

/// Whether the boom at the player's own pitch would have room, whatever stands behind: out of her, and for a boom
/// wanted that long, far enough out that her head does not fill the picture.
bool RoomAtHerPitch(ZqGameApp& app) {
    const ThirdPersonCamera& rig = *app.World()->CamRig();
    const Vec3 back = Euler(rig.CurrentPitch(), rig.CurrentYaw(), 0) * Vec3(0, 0, -1);
    const float free =
        ZqCameraCollision::Free(LowAndFocus(app).second, back, rig.Distance(), ThirdPersonCamera::SkipHit);
    return !rig.Cramped(free, rig.Distance());
}

/// The character walks out of the home town through the arch of the dungeon's door and stops just beyond it, with the
/// arch's stone top behind her as the camera looks; the player turns the camera round her in eighths: at every turn the
/// camera stands on its boom at the player's own pitch, out of her, with her head in sight, drawn in as far as the
/// stones ask, where it used to swing up over her head or down under the stones for a longer boom. Once she walks on,
/// clear of the arch, the boom comes out to its whole length again.
TEST(CameraSightRoad, BeyondTheDoorsArchTheBoomComesOutAgain) {
    for (const char* size : {"1280x720", "1024x640"}) {
        LocalServer server;
        PlayRoad road(server, "camarch", size);
        const glm::vec2 town{-4170, 5075}, arch{-4215, 5105};
        const glm::vec2 beyond = arch + glm::normalize(arch - town) * 22.0f;
        const glm::vec2 onwards = arch + glm::normalize(arch - town) * 120.0f;
        WalkAndRest(road, "up to the door's arch", {town.x, 0, town.y})
            .Then("the camera looking the way she walks", [&](ZqGameApp& app) {
                ThirdPersonCamera& rig = *app.World()->CamRig();
                const Vec3 ahead =
                    ZqCoords::ToVantor({beyond.x, 0, beyond.y}) - ZqCoords::ToVantor({town.x, 0, town.y});
                rig.SetYaw(glm::degrees(std::atan2(ahead.x, ahead.z)));
                return true;
            });
        WalkAndRest(road, "through the arch", {beyond.x, 0, beyond.y});
        int held = 0;
        TurnRound(road, "beyond the arch", 8, 45, "eighths", [&held, size](ZqGameApp& app, int turn) {
            const ThirdPersonCamera& rig = *app.World()->CamRig();
            const glm::vec3 pos = app.Local()->Pos;
            const auto head = Between(app, LowAndFocus(app).second);
            if (RoomAtHerPitch(app)) {
                EXPECT_FLOAT_EQ(rig.BoomPitch(), rig.CurrentPitch())
                    << turn << " eighths: the boom swung off the player's pitch at " << pos.x << " " << pos.z
                    << ", though there it stands out of her";
            }
            held += rig.CurrentDistance() < rig.Distance() - 0.01f;
            EXPECT_GE(rig.CurrentDistance(), rig.MinDistance) << turn << " eighths: the camera stands inside her";
            EXPECT_FALSE(rig.TargetHidden()) << turn << " eighths: she is left out of the picture";
            EXPECT_NEAR(Boom(app), rig.CurrentDistance(), 0.01f) << turn << " eighths: off its boom";
            EXPECT_FALSE(head) << turn << " eighths: her head is hidden by "
                               << (head ? head->Collider->GetNode().Name : "") << " at " << (head ? head->Distance : 0)
                               << " of " << rig.CurrentDistance();
            if (turn % 2 == 0) PlayRoad::Shot(Format("camera-arch-{0}-{1}.png", turn, size));
            return true;
        });
        WalkAndRest(road, "on, clear of the arch", {onwards.x, 0, onwards.y})
            .Then("the boom out again", [&held, since = -1.0](ZqGameApp& app) mutable {
                const ThirdPersonCamera& rig = *app.World()->CamRig();
                // The boom waits out its hold and grows at its own pace; ten seconds are many times what that takes.
                if (since < 0) since = app.App.Clock.Real;
                if (rig.CurrentDistance() < rig.Distance() - 0.01f && app.App.Clock.Real - since < 10) return false;
                EXPECT_GT(held, 0) << "the arch never held the boom in";
                EXPECT_NEAR(rig.CurrentDistance(), rig.Distance(), 0.01f) << "the boom stays held in";
                EXPECT_FLOAT_EQ(rig.BoomPitch(), rig.CurrentPitch());
                return true;
            });
        EXPECT_EQ(road.Play(), "") << size << "\n" << road.Log.Text();
    }
}

/// The character walks through the home quay's portal onto the airship's deck and astern as far as she can, towards
/// the portal home's arch and the cabin behind it, in the middle of the deck and to one side; the player turns the
/// camera to look forward over her, with the arch and the cabin behind the camera. At every spot the camera stands out
/// of her and out of the ship, far enough back that her head does not fill the picture, with her drawn and her head in
/// sight, at the player's own pitch wherever that leaves the camera out of her and never straight over her head, where
/// it used to swing up over her and look down at the planks, or stand in her hair under the cabin's eaves; and the
/// wheel turned all the way in brings it to the shortest boom and out again.
TEST(CameraSightRoad, OnTheAirshipsDeckTheCabinBehindTheCameraLeavesHerInView) {
    for (const char* size : {"1280x720", "1024x640"}) {
        LocalServer server;
        PlayRoad road(server, "camdeck", size);
        Hand hand;
        road.Then("into the home quay's portal",
                  [](ZqGameApp& app) { return WalkIntoPortal(app, "transport01") != nullptr; })
            .Then("aboard",
                  [](ZqGameApp& app) {
                      PortalPrompts& portals = FeatureOf<PortalPrompts>(*app.OfMap());
                      return !portals.Prompt.empty() &&
                             app.App.Commands.Run(Command::ChoosePortal, portals.Prompt.front().Index);
                  })
            .Then("on the deck", [](ZqGameApp& app) {
                return app.Session()->Base.MapIndex == ShipFeature::ShipMap && app.MapReady() &&
                       app.Session()->State == SessionState::InWorld;
            });
        // On the deck, in server units: the portal home's arch stands at z 68 before the cabin's front wall at z 52,
        // whose roof reaches to z 56; the bow lies towards +z.
        const glm::vec2 spots[] = {{0, 90}, {0, 80}, {0, 56}, {24, 58}};
        float before = 0;
        for (const glm::vec2& spot : spots) {
            const auto where = Format("{0} {1}", spot.x, spot.y);
            WalkAndRest(road, Format("astern to {0}", where), {spot.x, 0, spot.y})
                .Then(Format("at {0}, the camera looking forward", where),
                      [](ZqGameApp& app) {
                          app.World()->CamRig()->SetYaw(180);
                          return true;
                      })
                .Then(Format("at {0}, at rest", where), CameraAtRest())
                .Then(Format("at {0}, the boom out of her", where), BoomOutOfHer())
                .Then(Format("at {0}, she is in view", where), [where, size, &before](ZqGameApp& app) {
                    const ThirdPersonCamera& rig = *app.World()->CamRig();
                    const Vec3 camera = rig.GetNode().Position();
                    const glm::vec3 pos = app.Local()->Pos;
                    const auto head = Between(app, LowAndFocus(app).second);
                    // Nearer, her head fills the picture.
                    EXPECT_GT(rig.CurrentDistance(), ThirdPersonCamera::HeadFillsBelow)
                        << where << ": the camera in her hair, at " << pos.x << " " << pos.z;
                    EXPECT_FALSE(rig.TargetHidden()) << where << ": she is left out of the picture";
                    EXPECT_TRUE(AvatarDrawn(app, true)) << where << ": she is not drawn";
                    EXPECT_FALSE(Physics::Current().CheckSphere(camera, 0.1f, {.Layers = ZqCameraCollision::Mask}))
                        << where << ": the camera inside the ship";
                    EXPECT_FALSE(head) << where << ": her head is hidden by "
                                       << (head ? head->Collider->GetNode().Name : "");
                    EXPECT_LT(rig.BoomPitch(), 70) << where << ": the camera over her head, at " << pos.x << " "
                                                   << pos.z << ", its boom " << rig.CurrentDistance();
                    if (RoomAtHerPitch(app)) {
                        EXPECT_FLOAT_EQ(rig.BoomPitch(), rig.CurrentPitch())
                            << where << ": the boom swung off the player's pitch, though there it stands out of her";
                    }
                    before = rig.CurrentDistance();
                    PlayRoad::Shot(Format("camera-deck-{0}-{1}.png", where, size));
                    return true;
                });
            TurnTheWheel(road, hand, Format("at {0}, the wheel all the way in", where), 30)
                .Then(Format("at {0}, in, at rest", where), CameraAtRest())
                .Then(Format("at {0}, at the shortest boom", where), [where, &before](ZqGameApp& app) {
                    const ThirdPersonCamera& rig = *app.World()->CamRig();
                    EXPECT_NEAR(rig.CurrentDistance(), rig.MinDistance, 0.01f)
                        << where << ": the wheel left the camera at " << rig.CurrentDistance() << " of " << before;
                    EXPECT_FALSE(rig.TargetHidden()) << where << ": she is left out of the picture";
                    return true;
                });
            TurnTheWheel(road, hand, Format("at {0}, the wheel back out", where), -6)
                .Then(Format("at {0}, out again", where), [where, since = -1.0](ZqGameApp& app) mutable {
                    const ThirdPersonCamera& rig = *app.World()->CamRig();
                    // The boom waits out its hold before it grows; ten seconds are many times that.
                    if (since < 0) since = app.App.Clock.Real;
                    const bool out = rig.CurrentDistance() > rig.MinDistance + 0.1f;
                    if (!out && app.App.Clock.Real - since < 10) return false;
                    EXPECT_TRUE(out) << where << ": the wheel does not zoom out";
                    return true;
                });
            // Back to the boom the road began with, for the next spot.
            road.Then(Format("at {0}, the boom as before", where), [](ZqGameApp& app) {
                app.World()->CamRig()->SetDistance(6);
                return true;
            });
        }
        EXPECT_EQ(road.Play(), "") << size << "\n" << road.Log.Text();
    }
}

/// The player turns the camera with a drag of the right button, then walks by clicks on the ground ahead of her, to her
/// left and behind her to the right: she turns to each walk, and the camera stays at the yaw that the drag gave it, so
/// that what she clicks next stands where she saw it.
TEST(CameraSightRoad, AClickWalkLeavesTheCameraWhereThePlayerTurnedIt) {
    for (const char* size : {"1280x720", "1024x640"}) {
        LocalServer server;
        PlayRoad road(server, "camwalk", size);
        Hand hand;
        Vec2 screen{0};
        float turned = 0;
        glm::vec3 from{0};
        float swung = 0;
        // Pointer positions count from the screen's lower left corner.
        const auto ground = [&screen](float x, float y) {
            return [&screen, x, y] { return std::optional<Vec2>(Vec2(screen.x * x, screen.y * y)); };
        };
        road.Then("the camera dragged round",
                  [&](ZqGameApp&) {
                      screen = Vec2(CanvasSystem::Current().ScreenSize());
                      const Vec2 middle = screen * Vec2(0.5f, 0.6f);
                      hand.Do([&, middle] { return CanvasSystem::Current().Input()->MoveMouse(middle), true; });
                      hand.Do([] { return CanvasSystem::Current().Input()->PressMouse(1), true; });
                      for (int step = 1; step <= 10; ++step) {
                          const Vec2 to = middle + Vec2(20.0f * float(step), 0);
                          hand.Do([to] { return CanvasSystem::Current().Input()->MoveMouse(to), true; });
                      }
                      hand.Do([] { return CanvasSystem::Current().Input()->ReleaseMouse(1), true; });
                      return true;
                  })
            .Then("dragged", [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); })
            .Then("turned", [&](ZqGameApp& app) {
                const ThirdPersonCamera& rig = *app.World()->CamRig();
                // The camera eases after the drag; the walks start once it has come to rest.
                if (std::abs(std::remainder(rig.CurrentYaw() - rig.Yaw(), 360.0f)) > 0.001f) return false;
                turned = rig.Yaw();
                EXPECT_GT(std::abs(turned), 10) << "the drag turns the camera";
                return true;
            });
        for (const auto& [name, x, y] : {std::tuple{"ahead", 0.5f, 0.8f}, std::tuple{"to the left", 0.2f, 0.5f},
                                         std::tuple{"behind to the right", 0.75f, 0.25f}}) {
            road.Then(Format("a click on the ground {0}", name),
                      [&, x, y](ZqGameApp& app) {
                          from = app.Local()->Pos;
                          hand.ClickPoint(ground(x, y));
                          return true;
                      })
                .Then(Format("clicked {0}", name),
                      [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); })
                .Then(Format("walked {0}, the camera as turned", name), [&, name, settled = 0](ZqGameApp& app) mutable {
                    const ThirdPersonCamera& rig = *app.World()->CamRig();
                    swung = std::max({swung, std::abs(rig.Yaw() - turned), std::abs(rig.CurrentYaw() - turned)});
                    if (app.Local()->Moving() || ++settled < 20) return false;
                    EXPECT_GT(glm::distance(from, app.Local()->Pos), 10) << "she walked " << name;
                    EXPECT_LT(swung, 0.01f) << "the camera turned as she walked " << name;
                    PlayRoad::Shot(Format("camera-walk-{0}-{1}.png", name, size));
                    return true;
                });
        }
        EXPECT_EQ(road.Play(), "") << size << "\n" << road.Log.Text();
    }
}

/// The player walks into a portal of the home town, where what stands around it pulls the boom in, and takes it: on
/// the next map the camera stands as far behind her as it stood before the trip from her first frame there, instead of
/// arriving close in and easing out again.
TEST(CameraSightRoad, AfterAPortalTripTheCameraKeepsItsDistance) {
    LocalServer server;
    PlayRoad road(server, "camportal", "1280x720");
    int homeMap = -1;
    float before = 0, least = 1e9f;
    road.Then("the boom at rest in the town", CameraAtRest())
        .Then("walk into a portal",
              [&](ZqGameApp& app) {
                  before = app.World()->CamRig()->CurrentDistance();
                  homeMap = app.Session()->Base.MapIndex;
                  return WalkIntoPortal(app) != nullptr;
              })
        .Then("the map-move prompt shows",
              [&](ZqGameApp& app) { return !FeatureOf<PortalPrompts>(*app.OfMap()).Prompt.empty(); })
        .Then("choose its destination",
              [&](ZqGameApp& app) {
                  PortalPrompts& portals = FeatureOf<PortalPrompts>(*app.OfMap());
                  // What stands around the portal has pulled the boom in on her way into it.
                  EXPECT_LT(app.World()->CamRig()->CurrentDistance(), before - 1) << "nothing behind at the portal";
                  return app.App.Commands.Run(Command::ChoosePortal, portals.Prompt.front().Index);
              })
        .Then("the next map",
              [&](ZqGameApp& app) {
                  return app.Session()->Base.MapIndex != homeMap && app.MapReady() &&
                         app.Session()->State == SessionState::InWorld;
              })
        .Then("standing where she arrived", [&, frames = 0](ZqGameApp& app) mutable {
            const ThirdPersonCamera& rig = *app.World()->CamRig();
            least = std::min(least, rig.CurrentDistance());
            if (++frames < 120) return false;
            EXPECT_FALSE(app.Local()->Moving());
            EXPECT_GT(least, before - 0.05f) << "before the trip " << before << ", after " << least << ", at "
                                             << app.Local()->Pos.x << " " << app.Local()->Pos.z;
            PlayRoad::Shot("camera-after-portal-1280x720.png");
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
}

}  // namespace
}  // namespace zq
