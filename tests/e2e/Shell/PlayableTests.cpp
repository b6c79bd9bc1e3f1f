// A new character of the sample game reaches each feature by play alone: what it needs is bought with money won in
// the field, and the server's own rules and timetable move it on. No console line is given.
#include <cmath>

#include <gtest/gtest.h>

#include "App/Features/NpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/PortalPrompts.h"
#include "App/Features/ServerEventsFeature.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Ship/ZqShip.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/World/WorldModel.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "UI/Windows/ZqWindows.h"
#include "server/People/StoreFeature.h"

namespace zq {
namespace {

float Flat(glm::vec3 a, glm::vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

/// The stand-in as `zqserver` starts by default, with the starting money of a new character.
void AsPlayed(ServerOptions& options) {
    options.StartMoney = ServerOptions{}.StartMoney;
}

/// The purse as the client and as the server have it, as "rizazi N gold M".
std::string ClientPurse(ZqGameApp& app) {
    return Format("rizazi {0} gold {1}", app.Login()->Step3.Rizazi, app.Login()->Step3.Gold);
}
std::string ServerPurse(LocalServer& server, ZqGameApp& app) {
    const uint32_t avatar = app.Session()->AvatarSerial;
    return server.With([avatar](ServerContext&, ServerFeatures& features) {
        const ZoneClient* client = features.Clients.ByAvatar(avatar);
        return client ? Format("rizazi {0} gold {1}", client->Character->Rizazi, client->Character->Gold)
                      : std::string("gone");
    });
}

/// Where the first herd of the player's map grazes, as the sample game places it.
std::optional<glm::vec3> HerdOf(LocalServer& server, ZqGameApp& app) {
    const int map = app.Session()->Base.MapIndex;
    return server.With([map](ServerContext& context, ServerFeatures&) -> std::optional<glm::vec3> {
        const MapPlace* place = context.Content.Map(map);
        if (!place || place->Fields.empty()) return std::nullopt;
        const Point3& at = place->Fields.front().At;
        return glm::vec3(at[0], at[1], at[2]);
    });
}

/// The living monster nearest the avatar, or null.
EntityRef NearestMonster(ZqGameApp& app) {
    EntityRef nearest;
    const glm::vec3 at = app.Local()->Pos;
    for (const EntityRef& entity : app.Login()->Model.Entities()) {
        if (entity->Kind != ObjKind::Monster || entity->Dead) continue;
        if (!nearest || Flat(entity->Pos, at) < Flat(nearest->Pos, at)) nearest = entity;
    }
    return nearest;
}

/// Fells monsters of the field one after another with the client's attack and takes each one's loot, until `kills`
/// have fallen and their boxes are taken.
class Hunt {
public:
    explicit Hunt(int kills) : _kills(kills) {}

    bool operator()(ZqGameApp& app) {
        SessionScope& login = *app.Login();
        if (_taken == _kills) return true;
        if (_prey && !_prey->Dead && login.Model.TryGet(ObjKind::Monster, _prey->Serial)) {
            if (!login.Combat.Attacking) {
                login.Combat.Select(_prey);
                login.Combat.AutoAttack = true;
                login.Combat.StartAttack();
            }
            return false;
        }
        if (_prey) {
            // The prey fell: its box is taken once it lies on the ground.
            if (!app.App.Commands.Run(Command::LootNearest, 0)) return false;
            _prey = nullptr;
            ++_taken;
            return false;
        }
        _prey = NearestMonster(app);
        return false;
    }

private:
    int _kills;
    int _taken = 0;
    EntityRef _prey;
};

/// Two monsters of the field near the home town fall to the client's attack: the first leaves an item, the second a
/// pouch of money, both taken by the loot key's command. The purse grows by the pouch and agrees with the server's,
/// and the daily hunt task and the weekly chain's hunting stage count both kills in the server menu's models.
TEST(Playable, FightingEarnsMoneyAndMovesTheDailyHunt) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "hunter", "1024x640");
    uint32_t before = 0;
    size_t held = 0;
    road.Then("to the herd",
              [&](ZqGameApp& app) {
                  const std::optional<glm::vec3> herd = HerdOf(server, app);
                  if (!herd || app.Login()->Step3.Rizazi == 0) return false;
                  before = app.Login()->Step3.Rizazi;
                  EXPECT_EQ(before, ServerOptions{}.StartMoney) << "a new character's money";
                  held = app.Login()->Step3.Inventory.InStorage(StorageCode::Bag).size();
                  app.Local()->MoveTo(glm::vec3(herd->x, app.Local()->Pos.y, herd->z));
                  return true;
              })
        .Then("near the herd", [&](ZqGameApp& app) { return NearestMonster(app) != nullptr; })
        .Then("two monsters felled and their loot taken", Hunt(2))
        .Then("an item and money in hand, as the server has them",
              [&](ZqGameApp& app) {
                  const Step3Model& step3 = app.Login()->Step3;
                  if (step3.Rizazi <= before || step3.Inventory.InStorage(StorageCode::Bag).size() <= held) return false;
                  return ClientPurse(app) == ServerPurse(server, app);
              })
        .Then("the hunt task and the hunting stage count the kills", [&](ZqGameApp& app) {
            const ServerEventsFeature& events = FeatureOf<ServerEventsFeature>(*app.OfLogin());
            const auto weekly = events.Chains.Find(1);
            return events.Daily.Entries[0].Progress == 2 && weekly && weekly->StageAt(1) &&
                   weekly->StageAt(1)->Progress == 2;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
