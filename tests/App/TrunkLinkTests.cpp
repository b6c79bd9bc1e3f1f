// An item that links to the account storage: the storage opens from afar and the talk on the screen gives way.
#include <gtest/gtest.h>

#include "App/Features/ItemUseFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/TrunkWindowFeature.h"
#include "Game/World/WorldModel.h"
#include "Support/App/LoginFixture.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/UI/UiFixture.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Trunk/ZqTrunkWindow.h"

namespace zq {
namespace {

TEST(TrunkLink, TheTrunkServiceOpensTheStorageFromAfarAndEndsTheTalkOtherServicesDoNot) {
    GameData data;
    ConsoleCapture console;
    MemoryLog log;
    UiFixture ui{{1280, 720}};
    ZqHud hud{*ui.Skin, ""};
    LoginFixture logins{log};
    logins.Answers.Screen = &hud;
    logins.NewLogin();
    WorldModel& world = logins.Login().Model;
    world.OnAppear({.Kind = ObjKind::Npc, .Serial = 31, .X = 10, .Z = 10, .Arriving = true});
    NpcFeature& npc = logins.Feature<NpcFeature>();
    ItemUseFeature& use = logins.Feature<ItemUseFeature>();
    TrunkWindowFeature& trunk = logins.Feature<TrunkWindowFeature>();
    npc.Talk(world.TryGet(ObjKind::Npc, 31));
    ASSERT_TRUE(hud.NpcDialog->DialogOpen());

    use.NpcLinkOpened.Emit("elsewhere");
    EXPECT_TRUE(npc.Talking) << "a service that is not the storage leaves the talk";
    EXPECT_TRUE(!trunk.Window() || trunk.Window()->TrunkMode() == ZqTrunkWindow::Hidden);

    use.NpcLinkOpened.Emit("trunk");
    ASSERT_NE(trunk.Window(), nullptr);
    EXPECT_EQ(trunk.Window()->TrunkMode(), ZqTrunkWindow::Create) << "without a storage yet, it opens to make one";
    EXPECT_TRUE(trunk.Window()->Remote()) << "no keeper to walk away from";
    EXPECT_FALSE(npc.Talking);
    EXPECT_FALSE(hud.NpcDialog->DialogOpen());
}

}  // namespace
}  // namespace zq
