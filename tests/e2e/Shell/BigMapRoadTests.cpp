#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/PortalPrompts.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Image.h"
#include "Game/World/WorldModel.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "Platform/Files.h"
#include "PlayRoad.h"
#include "Support/TempDir.h"
#include "UI/Hud/HudRadar.h"
#include "UI/Hud/ZqHud.h"
#include "View/Map/Environment/ZqDayNight.h"

namespace zq {
namespace {

constexpr uint16_t GateStore = 91;

/// A place to look for on the big map and the colour that marks it there.
struct Sought {
    std::string What;
    Vec2 Ground;  ///< Server x and z.
    Color32 Mark;
};

bool Near(Color32 seen, Color32 mark) {
    constexpr int Slack = 40;
    return std::abs(int(seen.R) - int(mark.R)) <= Slack && std::abs(int(seen.G) - int(mark.G)) <= Slack &&
           std::abs(int(seen.B) - int(mark.B)) <= Slack;
}

std::string Named(Color32 c) {
    return "(" + std::to_string(c.R) + ", " + std::to_string(c.G) + ", " + std::to_string(c.B) + ")";
}

/// What a new character in her home town looks for first: the dungeon door, the airship quay and the gatekeeper.
std::vector<Sought> PlacesOf(ZqGameApp& app) {
    std::vector<Sought> places;
    const PortalPrompts& portals = FeatureOf<PortalPrompts>(*app.OfMap());
    for (const ZqPortal& portal : portals.Portals) {
        const auto centre = portals.PortalCentre(portal.Index);
        if (!centre) continue;
        if (portal.Code.starts_with("dp_bd"))
            places.push_back({"the dungeon door", {centre->x, centre->z}, {192, 64, 255, 255}});
        // The quay's mark is a ring round a dot of the ways' blue.
        if (portal.Code == "dpgoto_transport01")
            places.push_back({"the quay", {centre->x, centre->z}, {77, 166, 255, 255}});
    }
    for (const EntityRef& entity : app.Login()->Model.Entities()) {
        if (entity->Kind == ObjKind::Npc && entity->StoreIndex == GateStore)
            places.push_back({"the gatekeeper", {entity->Pos.x, entity->Pos.z}, {255, 230, 51, 255}});
    }
    return places;
}

/// A new character opens the big map by its key and finds on it, where each stands, the door of the dark hole, the
/// airship's quay and the gatekeeper: the screen is read back at the points that the big map gives them.
class BigMapRoad : public testing::TestWithParam<NpcScreen> {};

TEST_P(BigMapRoad, ANewCharacterSeesTheDoorTheQuayAndTheGatekeeperOnTheBigMap) {
    const NpcScreen& screen = GetParam();
    LocalServer server;
    PlayRoad road(server, "seeker" + screen.Lang, screen.Size, {"-zqLang", screen.Lang});
    TempDir folder;
    const Path shot = folder.Root() / "bigmap.png";
    Hand hand;
    std::vector<Sought> places;
    std::vector<Vec2> points;
    road.Then("the big map by its key",
              [&](ZqGameApp& app) {
                  if (!app.Hud || !app.Hud->Visible() || !app.MapReady()) return false;
                  hand.Tap(Key::M);
                  hand.Do([&app] { return app.Hud->Radar->OpenPictureArea() != nullptr; });
                  hand.Wait(3);
                  return true;
              })
        .Then("opened; where the places lie on it", [&](ZqGameApp& app) {
            if (!hand.Frame(*CanvasSystem::Current().Input())) return false;
            places = PlacesOf(app);
            EXPECT_EQ(places.size(), 3u) << "a door, a quay and a gatekeeper stand in every home town";
            const Rect area = app.Hud->Radar->OpenPictureArea()->ScreenRect();
            for (const Sought& place : places) {
                const std::optional<Vec2> at = app.Hud->Radar->ToBigMap(place.Ground.x, place.Ground.y);
                EXPECT_TRUE(at) << place.What << " lies on the big map's picture";
                if (!at) return true;
                // The picture's points run from its top left, the screen's from its bottom left.
                points.push_back({area.X + at->x * area.Width / HudRadar::BigArea,
                                  area.Y + area.Height - at->y * area.Height / HudRadar::BigArea});
            }
            return true;
        });
    // By day, then by night: the marks are the picture's own, whatever the light of the world around.
    for (const float time : {0.42f, 0.0f}) {
        const std::string when = time > 0 ? "day" : "night";
        road.Then("the screen taken by " + when,
                  [&, time, when, frames = 0](ZqGameApp&) mutable {
                      ZqDayNight::TimeOverride = time;
                      if (++frames < 5) return false;
                      Files::Remove(shot);
                      Engine::Current().GetGraphics().SaveScreenshot(shot);
                      PlayRoad::Shot("bigmap-places-" + when + "-" + screen.Tag() + ".png");
                      return true;
                  })
            .Then("each place is marked in its colour by " + when, [&, when](ZqGameApp&) {
                if (!Files::IsFile(shot)) return false;
                const std::string bytes = Files::ReadText(shot);
                const Image picture = Image::Decode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
                for (size_t i = 0; i < points.size(); ++i) {
                    const Color32 seen = picture.At(int(points[i].x), int(points[i].y));
                    EXPECT_TRUE(Near(seen, places[i].Mark))
                        << places[i].What << " by " << when << " at " << points[i].x << ", " << points[i].y << " shows "
                        << Named(seen) << ", not its mark " << Named(places[i].Mark);
                }
                return true;
            });
    }
    const bool played = road.Play() == "";
    ZqDayNight::TimeOverride.reset();
    EXPECT_TRUE(played) << road.Log.Text();
}

INSTANTIATE_TEST_SUITE_P(Screens, BigMapRoad, NpcScreens, NpcScreenName);

}  // namespace
}  // namespace zq
