#include <cmath>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/DungeonFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PortalPrompts.h"
#include "App/Features/WindowsFeature.h"
#include "Game/Character/Step3Model.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqTables.h"
#include "Game/World/WorldModel.h"
#include "PlayRoad.h"
#include "UI/Windows/Dungeon/ZqDungeonGateWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

constexpr uint16_t GateStore = 91;
constexpr int GateMenu = 32;

HeldItem KeyOf(const Step3Model& model) {
    return model.Items.FindIf([](const InvItem& item) { return int(item.Table) == DungeonFeature::KeyTableA; });
}

/// The road to a gate: a key from the server, a walk to the gatekeeper and the gate's window.
PlayRoad& ToTheGate(PlayRoad& road, LocalServer& server, EntityRef& keeper) {
    return road
        .Then("a key",
              [&](ZqGameApp& app) {
                  server.Command(Format("/player give {0} idgky01 1", app.Session()->Base.ZoneIndex));
                  return true;
              })
        .Then("walk to the gatekeeper",
              [&](ZqGameApp& app) {
                  if (!KeyOf(app.Login()->Step3)) return false;
                  for (const EntityRef& entity : app.Login()->Model.Entities()) {
                      if (entity->Kind == ObjKind::Npc && entity->StoreIndex == GateStore) keeper = entity;
                  }
                  return keeper && app.App.Commands.Run(Command::ClickNpc, int(keeper->Serial));
              })
        .Then("the gate", [&](ZqGameApp& app) {
            if (FeatureOf<NpcFeature>(*app.OfLogin()).Talking != keeper) return false;
            return app.App.Commands.Run(Command::NpcMenu, GateMenu) &&
                   FeatureOf<DungeonFeature>(*app.OfLogin()).GateOpen();
        });
}

/// The gatekeeper's gate takes a key from the bag, the server opens a dark hole and the key is gone on both sides;
/// walking into the dungeon door then takes the player into the dungeon's map.
TEST(DungeonGate, AKeyOpensADarkHoleAndTheDoorLeadsIntoIt) {
    LocalServer server;
    PlayRoad road(server, "delver", "1280x720");
    EntityRef keeper;
    int home = -1;
    ToTheGate(road, server, keeper)
        .Then("the key in the slot",
              [&](ZqGameApp& app) {
                  DungeonFeature& gate = FeatureOf<DungeonFeature>(*app.OfLogin());
                  ZqWindows* windows = FeatureOf<WindowsFeature>(*app.OfLogin()).Windows();
                  const HeldItem key = KeyOf(app.Login()->Step3);
                  // Picked up from the bag and put down on the gate's slot.
                  windows->PickUp(windows->HeldItemOf(*key), key->Slot, DragSource::Bag);
                  gate.GateDropHeld();
                  if (gate.GateKey() != key->Serial) return false;
                  EXPECT_TRUE(gate.GateOpen()) << "the gate stays open beside its keeper";
                  EXPECT_TRUE(gate.Window()->Key().IconShown()) << "the key shows in its slot";
                  PlayRoad::Shot("dungeon-gate-1280.png");
                  home = app.Session()->Base.MapIndex;
                  return gate.OpenGateRequest();
              })
        .Then("the hole opens",
              [&](ZqGameApp& app) {
                  DungeonFeature& gate = FeatureOf<DungeonFeature>(*app.OfLogin());
                  if (gate.HoleIndex == DungeonFeature::NoHole) return false;
                  EXPECT_FALSE(KeyOf(app.Login()->Step3)) << "the key was used up";
                  EXPECT_FALSE(gate.GateOpen()) << "the gate closed";
                  return true;
              })
        .Then("walk into the dungeon door",
              [&](ZqGameApp& app) {
                  PortalPrompts& portals = FeatureOf<PortalPrompts>(*app.OfMap());
                  for (const ZqPortal& portal : portals.Portals) {
                      if (!portal.Code.starts_with("dp_bd")) continue;
                      const auto centre = portals.PortalCentre(portal.Index);
                      if (centre) app.Local()->MoveTo(*centre);
                      return centre.has_value();
                  }
                  return false;
              })
        .Then("inside the dungeon", [&](ZqGameApp& app) {
            if (app.Session()->Base.MapIndex == home || !app.MapReady()) return false;
            if (app.Session()->State != SessionState::InWorld) return false;
            EXPECT_EQ(app.Session()->MapInMode, DungeonFeature::DungeonMapIn);
            EXPECT_TRUE(FeatureOf<PortalPrompts>(*app.OfMap()).Prompt.empty()) << "the door offered no map move";
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    const auto [opened, entered, keys] = server.With([](ServerContext& context, ServerFeatures& features) {
        int left = 0;
        if (const CharacterRecord* character = context.Accounts.FindCharacter("Marta")) {
            for (const StoredItem& item : character->Items)
                left += item.Table == DungeonFeature::KeyTableA ? 1 : 0;
        }
        return std::tuple{features.DarkHole.Opened, features.DarkHole.Entered, left};
    });
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(keys, 0) << "the server's bag agrees";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

TEST(DungeonGate, TheGateWindowAtTheSmallerScreen) {
    LocalServer server;
    PlayRoad road(server, "delver2", "1024x640");
    EntityRef keeper;
    ToTheGate(road, server, keeper).Then("look at it", [&](ZqGameApp& app) {
        if (!FeatureOf<DungeonFeature>(*app.OfLogin()).GateOpen()) return false;
        const ZqDungeonGateWindow* window = FeatureOf<DungeonFeature>(*app.OfLogin()).Window();
        const Vec2 at = window->Frame().Pos();
        EXPECT_GE(at.x, 0);
        EXPECT_LE(at.x + ZqDungeonGateWindow::Size.x, 1024);
        PlayRoad::Shot("dungeon-gate-1024.png");
        return true;
    });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
}

}  // namespace
}  // namespace zq
