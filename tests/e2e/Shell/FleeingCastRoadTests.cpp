#include <cmath>
#include <cstdlib>
#include <regex>

#include <gtest/gtest.h>

#include "App/Features/CastEntry.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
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

constexpr float ChaseLength = 300;

/// Where the first herd of a map grazes.
glm::vec3 HerdMeadow(LocalServer& server, int map) {
    return server.With([map](ServerContext& context, ServerFeatures&) {
        const MapPlace* place = context.Content.Map(map);
        if (!place || place->Fields.empty()) return glm::vec3{};
        const Point3& at = place->Fields.front().At;
        return glm::vec3{at[0], at[1], at[2]};
    });
}

/// The way from `from` nearest to `forward`, in steps of an eighth of a turn, along which no wall stands for the
/// length of the chase.
glm::vec3 OpenWay(LocalServer& server, int map, glm::vec3 from, glm::vec3 forward) {
    return server.With([&](ServerContext& context, ServerFeatures&) {
        for (const int turn : {0, 1, -1, 2, -2, 3, -3, 4}) {
            const float angle = float(turn) * glm::pi<float>() / 4;
            const glm::vec3 way{forward.x * std::cos(angle) - forward.z * std::sin(angle), 0,
                                forward.x * std::sin(angle) + forward.z * std::cos(angle)};
            const glm::vec3 to = from + ChaseLength * way;
            if (!context.Content.WallBetween(map, {from.x, from.y, from.z}, {to.x, from.y, to.z})) return way;
        }
        return forward;
    });
}

/// What the road saw of the cast that went after a monster running away.
struct FleeSeen {
    int Approaches = 0;
    int MostReapproaches = 0;
    int CastsSent = 0;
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
        hand.Wait(20);
        hand.Do([&] {
            // Ahead of the camera where the chase has room, so that it runs into the picture.
            const Handle<Camera> camera = app.World()->MainCamera();
            if (!camera) return false;
            glm::vec3 forward = ZqCoords::DirToServer(camera->GetNode().Forward());
            forward.y = 0;
            const glm::vec3 ahead =
                OpenWay(server, login.Session.Base.MapIndex, app.Local()->Pos, glm::normalize(forward));
            const glm::vec3 at = app.Local()->Pos + 45.0f * ahead;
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
            keep = login.Combat.Loop.SfReach(strike, login.Step3.Abilities.LevelOf(strike), monster.get()) + 25;
            server.Command(Format("/monster flee {0} {1} {2:0.0}", serial, login.Session.Base.ZoneIndex, keep));
            return true;
        });
        hand.Do([&] {
            return !monster->Moving && ZqCoords::DistXZ(app.Local()->Pos, monster->Pos) >= keep - 5 &&
                   // The hot key takes the same slot again only after half a second.
                   app.App.Clock.Real > pressedAt + 0.6;
        });
        hand.Do([size] { return PlayRoad::Shot(Format("flee-ahead-{0}.png", size)), true; });
        hand.Tap(Key::F1);
        hand.Do([&] { return cast.Approaches == 1; });
        hand.Do([&] { return cast.Reapproaches >= 2 || cast.CastsSent > 0; });
        hand.Do([size] { return PlayRoad::Shot(Format("flee-follow-{0}.png", size)), true; });
        hand.Do([&] { return cast.CastsSent > 0; });
        hand.Wait(8);
        hand.Do([size] { return PlayRoad::Shot(Format("flee-cast-{0}.png", size)), true; });
        // Nothing follows the cast: no further walk after the monster, no second cast.
        hand.Wait(60);
        hand.Do([&] {
            seen.Approaches = cast.Approaches;
            seen.CastsSent = cast.CastsSent;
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

/// A hot key on a monster that the server makes run from the avatar: the avatar walks after it, follows it four
/// times more as it keeps its lead, and then casts at it out of reach, once; the cast never waits behind a blow here.
TEST(FleeingCastRoad, AFleeingMonsterIsFollowedFourTimesThenCastAtOutOfReach) {
    for (const auto& [size, account] : {std::pair{"1280x720", "fleeing1"}, std::pair{"1024x640", "fleeing2"}}) {
        SCOPED_TRACE(size);
        const FleeSeen seen = PlayFlee(size, account);
        EXPECT_EQ(seen.Unfinished, "");
        EXPECT_EQ(seen.Approaches, 1);
        EXPECT_EQ(seen.MostReapproaches, CastEntry::MaxReapproaches) << "at most four walks after it";
        EXPECT_EQ(seen.ReapproachesAtCast, CastEntry::MaxReapproaches) << "no cast while the avatar still followed";
        EXPECT_EQ(seen.CastsSent, 1);
        EXPECT_FALSE(seen.Parked);
        EXPECT_EQ(seen.Logged, 1);
        EXPECT_GE(seen.Distance, seen.Range) << "the cast went out of reach";
    }
}

}  // namespace
}  // namespace zq
