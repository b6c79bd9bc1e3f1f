#pragma once

#include "App/Features/NpcFeature.h"
#include "Game/World/WorldModel.h"
#include "Support/App/LoginFixture.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/UI/UiFixture.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/ZqHud.h"

namespace zq {

/// A login with a HUD at 1280x720 and an NPC (serial 31) standing next to the avatar, whose talk a test starts with
/// `Talk`: the dialog is open on the screen and the talk runs.
struct NpcTalkFixture {
    NpcTalkFixture() {
        logins.Answers.Screen = &hud;
        logins.NewLogin();
        World().OnAppear({.Kind = ObjKind::Npc, .Serial = 31, .X = 10, .Z = 10, .Arriving = true});
    }

    WorldModel& World() { return logins.Login().Model; }
    NpcFeature& Npc() { return logins.Feature<NpcFeature>(); }
    /// True when the dialog opened and the talk began.
    bool Talk() {
        Npc().Talk(World().TryGet(ObjKind::Npc, 31));
        return hud.NpcDialog->DialogOpen() && Npc().Talking;
    }

    GameData data;
    ConsoleCapture console;
    MemoryLog log;
    UiFixture ui{{1280, 720}};
    ZqHud hud{*ui.Skin, ""};
    LoginFixture logins{log};
};

}  // namespace zq
