/*
 * Plays one scripted client session against a local server and checks the potion stacks on both
 * sides. The test first queues named steps on the road, then Play runs them in order. A step
 * returns false while its condition does not hold yet and true to let the next one start. The
 * steps share the box key and the server's last amounts through captured locals, and each step
 * reads the client's bag afresh.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "App/Features/LootFeature.h"
#include "App/Play/GroundItems.h"
#include "Game/Character/Step3Model.h"
#include "Game/Player/LocalPlayer.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/ZqHud.h"

namespace zq {
namespace {

// Server-side table number: stored items are compared with it directly, client items through
// ServerItemTable.
constexpr uint8_t Potions = 13;

// A walk can still be waiting on either search while nothing moves yet, so all three must be over
// before a position counts as final.
bool Still(const LocalPlayer& local) {
    return !local.Moving() && !local.Searching() && !local.CoarseSearching();
}

// Matches by table alone, so any other item of that table in the bag would count as a stack and
// upset the size checks below.
std::vector<HeldItem> PotionsOf(const Step3Model& step3) {
    std::vector<HeldItem> found;
    for (const HeldItem& item : step3.Inventory.InStorage(StorageCode::Bag)) {
        if (item->Table == ServerItemTable(Potions)) found.push_back(item);
    }
    return found;
}

/// Two stacks bought one after the other with the starting money merge into one, that one is thrown to the ground once
/// the player agrees, and a click on its box from further than reach walks the avatar up to it and takes it back; each
/// time the bag agrees with the server's.
TEST(LootRoad, MergeThrowAndTakeBackFromAfarKeepTheBagInStepWithTheServer) {
    LocalServer server(AsPlayed);
    PlayRoad road(server, "looter", "1024x640");
    Hand hand;
    // Gives one entry per stack, so comparing with {10} checks both the number of stacks and the
    // amount: two unmerged fives would give {5, 5}.
    const auto serverPotions = [&server] {
        return server.With([](ServerContext& context, ServerFeatures&) {
            std::vector<uint32_t> amounts;
            context.Clients->ForEach([&](ZoneClient& client) {
                if (!client.Character) return;
                for (const StoredItem& item : client.Character->Items) {
                    if (item.Storage == StorageCode::Bag && item.Table == Potions) amounts.push_back(item.Dur);
                }
            });
            return amounts;
        });
    };
    uint16_t box = 0xFFFF;
    // Stays empty unless the last step completes, so the comparison after Play fails on a road
    // that stopped early.
    std::vector<uint32_t> taken;
    // Each purchase puts its goods on a slot of their own, so two of them give two stacks.
    Purchase first{.Item = ItemCoded(server, "ipbhp01"), .Count = 5}, second = first;
    BuyFromTheMerchant(road, first, hand);
    BuyFromTheMerchant(road, second, hand);
    road.Then("merge them",
              [&](ZqGameApp& app) {
                  const std::vector<HeldItem> held = PotionsOf(app.Login()->Step3);
                  if (held.size() < 2) return false;
                  FeatureOf<LootFeature>(*app.OfLogin()).MergeItems(held[0], held[1]);
                  return true;
              })
        .Then("one stack of ten",
              [&](ZqGameApp& app) {
                  const std::vector<HeldItem> held = PotionsOf(app.Login()->Step3);
                  // Until the merge shows in the bag there are still two stacks of 5, and the step
                  // keeps waiting.
                  return held.size() == 1 && held[0]->Amount() == 10;
              })
        .Then("ask to throw it",
              [&](ZqGameApp& app) {
                  EXPECT_EQ(serverPotions(), std::vector<uint32_t>{10});
                  LootFeature& loot = FeatureOf<LootFeature>(*app.OfLogin());
                  // Index 0 is valid because the step before waited for exactly one stack.
                  loot.ConfirmThrow(PotionsOf(app.Login()->Step3)[0]);
                  EXPECT_FALSE(loot.ThrowQuestion().empty());
                  return true;
              })
        .Then("agree to throw it",
              [&](ZqGameApp& app) {
                  EXPECT_TRUE(app.Hud->Menus->ConfirmOpen()) << "the question is on the screen";
                  EXPECT_TRUE(PotionsOf(app.Login()->Step3).size() == 1) << "nothing goes before the answer";
                  PlayRoad::Shot("throw-question-1024.png");
                  // Enter answers yes, as the keys do.
                  app.Hud->Menus->ConfirmKey(true);
                  return true;
              })
        .Then("the box lies on the ground",
              [&](ZqGameApp& app) {
                  const Step3Model& step3 = app.Login()->Step3;
                  // Waiting for a non-empty ground also makes begin() below valid to read.
                  if (!PotionsOf(step3).empty() || step3.Loot.Ground.empty()) return false;
                  box = step3.Loot.Ground.begin()->first;
                  return true;
              })
        .Then("it lies at the feet",
              [&, frames = 0](ZqGameApp& app) mutable {
                  // A view of its own, dressed over a few frames.
                  if (!FeatureOf<GroundItems>(*app.OfLogin()).BoxView(box) || ++frames < 30) return false;
                  // The || skips ++frames while the box has no view, so this is reached on the
                  // 30th call that finds one.
                  PlayRoad::Shot("ground-box-near-1024.png");
                  app.Local()->MoveTo(app.Local()->Pos + glm::vec3(45, 0, 0));
                  return true;
              })
        .Then("walk away from it",
              [&](ZqGameApp& app) {
                  if (!Still(*app.Local())) return false;
                  PlayRoad::Shot("ground-box-1024.png");
                  const GroundRef item = app.Login()->Step3.Loot.Ground.at(box);
                  // Distance on the ground plane, height left out; it proves the click comes from
                  // out of reach, so taking the box needs a walk.
                  EXPECT_GT(std::hypot(item->Pos.x - app.Local()->Pos.x, item->Pos.z - app.Local()->Pos.z),
                            ZqLootRules::TakeRange);
                  return app.App.Commands.Run(Command::ClickBox, box);
              })
        .Then("walk up and take it", [&](ZqGameApp& app) {
            const std::vector<HeldItem> held = PotionsOf(app.Login()->Step3);
            if (held.size() != 1 || held[0]->Amount() != 10 || app.Login()->Step3.Loot.Ground.contains(box))
                return false;
            taken = serverPotions();
            return true;
        });
    // An empty string means the whole road was played.
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(taken, std::vector<uint32_t>{10});
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
    EXPECT_NE(road.Log.Text().find("take box"), std::string::npos);
}

}  // namespace
}  // namespace zq
