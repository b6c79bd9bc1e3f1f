#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <regex>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "App/Features/CastEntry.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Core/FrameTime.h"
#include "Engine/Render/Camera.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "StrikeSkill.h"
#include "UI/Hud/ZqHud.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

/// How many of the avatar's longest steps (the most that game time moves in one frame, however slowly frames come)
/// the fleeing monster keeps beyond the skill's reach: each follow then lasts at least this many frames and a second,
/// in which the server hears of the walk and the client sees the monster hop away before the avatar stops.
constexpr float LeadSteps = 3;
/// Room for the initial walk, the four follows and the monster's lead at the end.
constexpr float ChaseLength = 480;
constexpr int RightButton = 1, MiddleButton = 2;
/// Where the camera's tilt begins, a spot of ground left of the avatar at either window size, and how far it goes.
constexpr Vec2 TiltFrom{160, 260};
constexpr float TiltPixels = 60;

/// Where the first herd of a map grazes.
glm::vec3 HerdMeadow(LocalServer& server, int map) {
    return server.With([map](ServerContext& context, ServerFeatures&) {
        const MapPlace* place = context.Content.Map(map);
        if (!place || place->Fields.empty()) return glm::vec3{};
        const Point3& at = place->Fields.front().At;
        return glm::vec3{at[0], at[1], at[2]};
    });
}

/// Where the map's tall placed objects stand, in server units: trees, bushes, rocks and the like, whose crown the
/// camera trailing the avatar could end up in. Flowers and grass stay low.
std::vector<glm::vec2> TallThings(const ZqWorldView& world) {
    constexpr std::string_view Tall[] = {"oak",  "blossom_tree", "fir",      "palm", "cactus", "toadstool",
                                         "bush", "boulder",      "crystals", "lamp", "cargo"};
    std::vector<glm::vec2> found;
    for (const auto& [key, cell] : world.Map.Cells()) {
        for (const MapEntityInfo* entity : cell.Entities) {
            if (!entity || entity->pos.size() < 3) continue;
            const std::string_view glb = entity->glb;
            const bool tall = std::ranges::any_of(
                Tall, [glb](std::string_view kind) { return glb.ends_with(Format("/{0}.glb", kind)); });
            // The scene's files flip the server's z.
            if (tall) found.push_back({entity->pos[0], -entity->pos[2]});
        }
    }
    return found;
}

/// Which way the chase runs, and whether the camera turns round to look along it.
struct Chase {
    glm::vec3 Way{};
    bool TurnRound = false;
};

/// A way from `from` within a sixteenth of a turn of where the camera looks, or of the opposite, along which no wall
/// stands for the length of the chase and, where one can be found, nothing tall stands beside it either, from where
/// the camera trails behind the avatar to the chase's end.
Chase OpenWay(LocalServer& server, const ZqWorldView& world, int map, glm::vec3 from, glm::vec3 forward) {
    constexpr float Behind = 100, Aside = 45;
    const std::vector<glm::vec2> tall = TallThings(world);
    Chase best{forward, false};
    size_t fewest = std::numeric_limits<size_t>::max();
    for (const bool round : {false, true}) {
        const glm::vec3 look = round ? -forward : forward;
        for (const int turn : {0, 1, -1}) {
            const float angle = float(turn) * glm::pi<float>() / 8;
            const glm::vec3 way{look.x * std::cos(angle) - look.z * std::sin(angle), 0,
                                look.x * std::sin(angle) + look.z * std::cos(angle)};
            const glm::vec3 to = from + ChaseLength * way;
            const bool walled = server.With([&](ServerContext& context, ServerFeatures&) {
                return context.Content.WallBetween(map, {from.x, from.y, from.z}, {to.x, from.y, to.z});
            });
            if (walled) continue;
            const glm::vec2 start{from.x, from.z};
            const glm::vec2 along{way.x, way.z};
            const size_t beside = std::ranges::count_if(tall, [&](glm::vec2 thing) {
                const float t = std::clamp(glm::dot(thing - start, along), -Behind, ChaseLength);
                return glm::distance(thing, start + t * along) < Aside;
            });
            if (beside < fewest) {
                fewest = beside;
                best = {way, round};
            }
            if (beside == 0) return best;
        }
    }
    return best;
}

/// Where the camera looks, on the ground.
glm::vec3 CameraForward(ZqGameApp& app) {
    const Handle<Camera> camera = app.World()->MainCamera();
    if (!camera) return {};
    glm::vec3 forward = ZqCoords::DirToServer(camera->GetNode().Forward());
    forward.y = 0;
    return glm::length(forward) > 0 ? glm::normalize(forward) : forward;
}

/// What the road saw of the cast that went after a monster running away.
struct FleeSeen {
    int Approaches = 0;
    int MostReapproaches = 0;
    int CastsSent = 0;
    /// The server's answers to the cast: one, because the cast went out once.
    int Answers = 0;
    /// How often the avatar had followed it when the cast went out.
    int ReapproachesAtCast = -1;
    bool Parked = false;
    /// What the cast entry logged when it gave up following: how far the monster was, and how far the skill reaches.
    float Distance = 0;
    float Range = 0;
    int Logged = 0;
    std::string Unfinished;
};

FleeSeen PlayFlee(const std::string& size, const std::string& account) {
    LocalServer server;
    PlayRoad road(server, account, size);
    Hand hand;
    FleeSeen seen;
    bool prepared = false;
    uint32_t serial = 0;
    EntityRef monster;
    const SfDef* strike = nullptr;
    float keep = 0;
    double pressedAt = 0;
    int answersBefore = 0;
    Chase chase;
    glm::vec3 look{};
    road.Then("the hand's steps", [&](ZqGameApp& app) {
        InputSystem& input = *CanvasSystem::Current().Input();
        SessionScope& login = *app.Login();
        CastEntry& cast = FeatureOf<CastEntry>(*app.OfLogin());
        seen.MostReapproaches = std::max(seen.MostReapproaches, cast.Reapproaches);
        seen.Parked = seen.Parked || cast.ParkedCasts > 0;
        if (cast.CastsSent > 0 && seen.ReapproachesAtCast < 0) seen.ReapproachesAtCast = cast.Reapproaches;
        if (prepared) return hand.Frame(input);
        if (!app.Hud || !app.Hud->Visible()) return false;
        strike = StrikeSkill(login.Step3, login.Combat);
        if (!strike) {
            app.App.Quit(2);
            return false;
        }
        prepared = true;
        login.Step3.HotBar.Links[0] = strike->Code();
        // The open meadow of the home map's herd, where the chase has room.
        const glm::vec3 meadow = HerdMeadow(server, login.Session.Base.MapIndex);
        server.Command(Format("/move setpos {0} {1:0.0} {2:0.0} {3:0.0}", login.Session.Base.ZoneIndex, meadow.x,
                              meadow.y, meadow.z));
        hand.Do([&app, meadow] { return ZqCoords::DistXZ(app.Local()->Pos, meadow) < 1 && !app.Local()->Moving(); });
        // The camera backs off a few notches, so that the chase stays in the picture.
        for (int notch = 0; notch < 4; ++notch) {
            hand.Steps.push_back([](InputSystem& in) { return in.Wheel({0, -1}), true; });
            hand.Wait(2);
        }
        // A drag down with the right button on open ground lowers its look towards the horizon, so that the monster
        // stays in the picture at its distance.
        hand.Steps.push_back([](InputSystem& in) { return in.MoveMouse(TiltFrom), true; });
        hand.Steps.push_back([](InputSystem& in) { return in.PressMouse(RightButton), true; });
        for (int step = 1; step <= 4; ++step) {
            hand.Steps.push_back([step](InputSystem& in) {
                return in.MoveMouse(TiltFrom + Vec2(0, TiltPixels * float(step) / 4)), true;
            });
        }
        hand.Steps.push_back([](InputSystem& in) { return in.ReleaseMouse(RightButton), true; });
        hand.Wait(20);
        hand.Do([&] {
            // Where the chase has room, ahead of the camera or behind it, so that it runs into the picture.
            const glm::vec3 forward = CameraForward(app);
            if (glm::length(forward) == 0) return false;
            chase = OpenWay(server, *app.World(), login.Session.Base.MapIndex, app.Local()->Pos, forward);
            look = chase.TurnRound ? -forward : forward;
            return true;
        });
        // A click of the middle button turns the camera round.
        for (const bool press : {true, false}) {
            hand.Steps.push_back([&chase, press](InputSystem& in) {
                if (chase.TurnRound && press) in.PressMouse(MiddleButton);
                if (chase.TurnRound && !press) in.ReleaseMouse(MiddleButton);
                return true;
            });
        }
        hand.Do([&] { return glm::dot(CameraForward(app), look) > 0.98f; });
        hand.Do([&] {
            const glm::vec3 at = app.Local()->Pos + 45.0f * chase.Way;
            const std::string answer = server.Command(Format("/monster spawn 00001 {0} {1:0.0} {2:0.0} {3:0.0}",
                                                             login.Session.Base.MapIndex, at.x, at.y, at.z));
            serial = static_cast<uint32_t>(std::strtoul(answer.c_str() + 1, nullptr, 10));
            return true;
        });
        hand.Do([&] {
            monster = login.Model.TryGet(ObjKind::Monster, serial);
            if (!monster) return false;
            login.Combat.Select(monster);
            return true;
        });
        // The first press only turns combat mode on.
        hand.Tap(Key::F1);
        hand.Do([&] {
            if (!login.Combat.CombatMode || cast.LastCastRefusal != CastEntry::CombatModeRefusal) return false;
            pressedAt = app.App.Clock.Real;
            return true;
        });
        // The monster takes to its heels, well beyond the skill's reach, and the road waits until it stands there.
        hand.Do([&] {
            const float reach = login.Combat.Loop.SfReach(strike, login.Step3.Abilities.LevelOf(strike), monster.get());
            keep = reach + LeadSteps * app.Local()->Speed() * static_cast<float>(FrameTime::LongestStep);
            server.Command(Format("/monster flee {0} {1} {2:0.0}", serial, login.Session.Base.ZoneIndex, keep));
            return true;
        });
        hand.Do([&] {
            return !monster->Moving && ZqCoords::DistXZ(app.Local()->Pos, monster->Pos) >= keep - 5 &&
                   // The hot key takes the same slot again only after half a second.
                   app.App.Clock.Real > pressedAt + 0.6;
        });
        hand.Do([size] { return PlayRoad::Shot(Format("flee-ahead-{0}.png", size)), true; });
        hand.Do([&] {
            answersBefore = login.Step3.Casting.CastResults;
            return true;
        });
        hand.Tap(Key::F1);
        hand.Do([&] { return cast.Approaches == 1; });
        hand.Do([&] { return cast.Reapproaches >= 2 || cast.CastsSent > 0; });
        hand.Do([size] { return PlayRoad::Shot(Format("flee-follow-{0}.png", size)), true; });
        hand.Do([&] { return cast.CastsSent > 0; });
        hand.Do([size] { return PlayRoad::Shot(Format("flee-cast-{0}.png", size)), true; });
        // Nothing follows the cast once the server has answered it: no further walk after the monster, no second
        // cast, nothing waiting.
        hand.Do([&] { return login.Step3.Casting.CastResults > answersBefore && !cast.CastWaiting(); });
        hand.Do([&] {
            seen.Approaches = cast.Approaches;
            seen.CastsSent = cast.CastsSent;
            seen.Answers = login.Step3.Casting.CastResults - answersBefore;
            return true;
        });
        return false;
    });
    seen.Unfinished = road.Play();
    const std::string log = road.Log.Text();
    const std::regex given(R"(after the approach: distance ([0-9.]+) / range ([0-9.]+))");
    for (auto line = std::sregex_iterator(log.begin(), log.end(), given); line != std::sregex_iterator(); ++line) {
        ++seen.Logged;
        seen.Distance = std::stof((*line)[1]);
        seen.Range = std::stof((*line)[2]);
    }
    return seen;
}

/// A hot key on a monster that the server keeps out of reach of the avatar, at any frame rate: the avatar walks after
/// it, follows it four times more as it keeps its lead, and then casts at it out of reach, once; the cast never waits
/// behind a blow here.
TEST(FleeingCastRoad, AFleeingMonsterIsFollowedFourTimesThenCastAtOutOfReach) {
    for (const auto& [size, account] : {std::pair{"1280x720", "fleeing1"}, std::pair{"1024x640", "fleeing2"}}) {
        SCOPED_TRACE(size);
        const FleeSeen seen = PlayFlee(size, account);
        EXPECT_EQ(seen.Unfinished, "");
        EXPECT_EQ(seen.Approaches, 1);
        EXPECT_EQ(seen.MostReapproaches, CastEntry::MaxReapproaches) << "at most four walks after it";
        EXPECT_EQ(seen.ReapproachesAtCast, CastEntry::MaxReapproaches) << "no cast while the avatar still followed";
        EXPECT_EQ(seen.CastsSent, 1);
        EXPECT_EQ(seen.Answers, 1);
        EXPECT_FALSE(seen.Parked);
        EXPECT_EQ(seen.Logged, 1);
        EXPECT_GE(seen.Distance, seen.Range) << "the cast went out of reach";
    }
}

}  // namespace
}  // namespace zq
