/*
 * Each frame the player's position is tested against the map's door portals, and stepping into one
 * asks DungeonFeature to enter the hole it knows. DungeonFeature also keeps the refusal that the
 * same tick reads to ask again. The cauldron runs on a command instead, which checks level, race
 * and sex before PortalPrompts sends the portal.
 */
#include "App/Features/DarkHoleDoors.h"

#include "App/Core/MapContext.h"
#include "App/Features/DungeonFeature.h"
#include "App/Features/PortalPrompts.h"
#include "Base/Text.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"
#include "Net/Session/ZqSession.h"

namespace zq {

DarkHoleDoors::DarkHoleDoors(MapContext& context, DungeonFeature& dungeon, PortalPrompts& portals)
    : _context(context), _dungeon(dungeon), _portals(portals) {
    AppContext& app = context.App;
    context.Wiring += app.Frame.Add(TickRank::NpcStubs, "dungeon doors", [this] { TickDoors(); });
    context.Wiring += app.Commands.Add(Command::EnterCauldron, [this](int) { return EnterCauldron(); });
}

int DarkHoleDoors::CauldronPortal(const std::vector<ZqPortal>& portals, uint8_t raceSex) {
    for (size_t i = 0; i < portals.size(); ++i) {
        if (ContainsIgnoreCase(portals[i].Code, CauldronCode) && portals[i].Usable(raceSex)) return int(i);
    }
    return -1;
}

// At level 39 a portal whose code contains CauldronCode, in any case, is refused; from 40 up the
// code is not looked at.
bool DarkHoleDoors::LevelAllows(const ZqPortal& portal, int level) {
    return level >= DungeonFeature::CauldronLevel || !ContainsIgnoreCase(portal.Code, CauldronCode);
}

bool DarkHoleDoors::EnterCauldron() {
    CombatModel& combat = _context.Login.Combat;
    if (combat.Level < DungeonFeature::CauldronLevel) {
        combat.Message(
            Fill(FillStyle::Bare, ZqStep3Data::Text(DungeonFeature::TextCauldronLevel), DungeonFeature::CauldronLevel));
        return false;
    }
    const int index = CauldronPortal(_portals.Portals, _context.Local.RaceSex);
    if (index < 0) {
        _context.App.Log.Info("npc", "cauldron: no DPGOTO_CAULDRON01 portal on this map");
        return false;
    }
    return _portals.SendPortal(index);
}

// Returning early while dead or out of the world leaves InHole as it was, so resuming in the same
// door is no new walk in.
void DarkHoleDoors::TickDoors() {
    const LocalPlayer& local = _context.Local;
    if (_context.Login.Combat.Dead || _context.Login.Session.State != SessionState::InWorld) return;
    bool inside = false;
    for (const ZqPortal& portal : _portals.Portals) {
        if (StartsWithIgnoreCase(portal.Code, HolePrefix) && portal.Contains(local.Pos)) {
            inside = true;
            break;
        }
    }
    if (inside && !InHole) {
        _retries = 0;
        _dungeon.SendEnter();
    } else if (inside && _retries < MostRetries && _dungeon.EnterRefusedAtDoor(RetryAfter)) {
        // The server hears of her steps a little after she takes them: standing in the door, she asks again.
        ++_retries;
        // A sent request clears the stored refusal, so the next retry needs a fresh one.
        _dungeon.SendEnter();
    }
    // Set even if nothing was sent, so one walk in asks once, not every frame.
    InHole = inside;
}

}  // namespace zq
