// Esc and the NPC dialog of a login: one entry closes the dialog on the screen and ends the talk.
#include <gtest/gtest.h>

#include "App/Features/NpcFeature.h"
#include "Game/World/WorldModel.h"
#include "Support/App/LoginFixture.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/UI/UiFixture.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/ZqHud.h"

namespace zq {
namespace {

TEST(NpcDialogEsc, OneEscClosesTheDialogAndEndsTheTalk) {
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
    npc.Talk(world.TryGet(ObjKind::Npc, 31));
    ASSERT_TRUE(hud.NpcDialog->DialogOpen());
    ASSERT_TRUE(npc.Talking);
    logins.App.Close.Track(0, 0);

    EXPECT_EQ(logins.App.Close.EscapeOne({}, {}, {}), "window npc");
    EXPECT_FALSE(hud.NpcDialog->DialogOpen());
    EXPECT_FALSE(npc.Talking) << "the talk ends with the dialog";
    EXPECT_EQ(logins.App.Close.EscapeOne({}, {}, {}), "") << "nothing else of the talk is left for Esc";
}

}  // namespace
}  // namespace zq
