#pragma once

#include "App/Features/NpcFeature.h"
#include "Game/World/WorldModel.h"
#include "Support/App/HudLoginTest.h"
#include "Support/Game/GameData.h"
#include "UI/Hud/HudNpcDialog.h"

namespace zq {

/// A login with a HUD at 1280x720 and an NPC (serial 31) standing next to the avatar, whose talk a test starts with
/// `Talk`: the dialog is open on the screen and the talk runs.
struct NpcTalkFixture : HudLoginFixture<GameData> {
    NpcTalkFixture() {
        Logins.NewLogin();
        World().OnAppear({.Kind = ObjKind::Npc, .Serial = 31, .X = 10, .Z = 10, .Arriving = true});
    }

    WorldModel& World() { return Logins.Login().Model; }
    NpcFeature& Npc() { return Logins.Feature<NpcFeature>(); }
    /// True when the dialog opened and the talk began.
    bool Talk() {
        Npc().Talk(World().TryGet(ObjKind::Npc, 31));
        return Hud.NpcDialog->DialogOpen() && Npc().Talking;
    }
};

}  // namespace zq
