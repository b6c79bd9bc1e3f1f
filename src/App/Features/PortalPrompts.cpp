/*
 * Loads the portals when a map is loaded, checks on each tick whether the character stands in one,
 * and opens a prompt on entering it. Prompt holds the open choices and _inPortal the portal last
 * dealt with; together they decide whether a tick opens, keeps or closes the list. A choice comes
 * back through the ChoosePortal command to SendPortal, which closes the prompt and then sends the
 * request. While the arrival grace lasts, the tick only follows the position.
 */
#include "App/Features/PortalPrompts.h"

#include "App/Core/MapContext.h"
#include "App/Features/ShipNotices.h"
#include "Base/Format.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Op.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/ZqHud.h"
#include "View/Map/MapView.h"
#include "View/World/ZqWorldView.h"

namespace zq {

namespace {

// Fields with too few numbers keep PortalDummy's defaults, so one incomplete dummy neither fails
// the load nor drops out of the list.
std::vector<PortalDummy> DummiesOf(const MapInfo* info) {
    std::vector<PortalDummy> dummies;
    if (!info) return dummies;
    for (const MapDummyInfo& dummy : info->dummies) {
        PortalDummy out{.Name = dummy.name};
        if (dummy.local_min.size() >= 3)
            out.Min = glm::vec3(dummy.local_min[0], dummy.local_min[1], dummy.local_min[2]);
        if (dummy.local_max.size() >= 3)
            out.Max = glm::vec3(dummy.local_max[0], dummy.local_max[1], dummy.local_max[2]);
        if (dummy.matrix.size() >= 16) {
            glm::mat4 m{1};
            // glm indexes the column first, so the sixteen numbers fill one column after another:
            // number 13 lands in m[3][1], the second entry of the last column.
            for (int i = 0; i < 16; ++i)
                m[i / 4][i % 4] = dummy.matrix[static_cast<size_t>(i)];
            out.Matrix = m;
        }
        if (dummy.center.size() >= 3) out.Centre = glm::vec3(dummy.center[0], dummy.center[1], dummy.center[2]);
        dummies.push_back(std::move(out));
    }
    return dummies;
}

// Compares without regard to case, so "Gate_A" matches "gate_a". The cast to unsigned char is
// needed because std::tolower is undefined for negative values other than EOF.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

PortalPrompts::PortalPrompts(MapContext& context, ShipNotices& ship) : _context(context), _ship(ship) {
    AppContext& app = context.App;
    context.Wiring += app.Frame.Add(TickRank::Step3, "portals", [this] { TickPortals(); });
    context.Wiring += app.Life.MapLoaded.Connect([this](uint16_t map) { LoadPortals(ZqTables::Map(map)); });
    context.Wiring += app.Commands.Add(Command::ChoosePortal, [this](int index) { return SendPortal(index); });
    context.Wiring += app.GroundPressed.Connect([this] { _clickWalk = true; });
}

void PortalPrompts::LoadPortals(const MapEntry* map) {
    Portals.clear();
    _inPortal = -1;
    if (!map) return;
    const LocalPlayer& local = _context.Local;
    try {
        // The table's portals win when it has any for this map; only otherwise are they loaded
        // from the client data, with the scene's dummies to help. A failure in either is logged
        // and does not leave this method.
        if (const std::vector<ZqPortal>* table = ZqPortals::FromTable(map->index); table && !table->empty()) {
            Portals = *table;
        } else {
            const ZqWorldView* world = _context.Login.World();
            const std::vector<PortalDummy> dummies = DummiesOf(world && world->Map.Info ? &*world->Map.Info : nullptr);
            Portals = ZqPortals::Load(_context.App.Config.ClientDataRoot, map->folder, dummies);
        }
        // Starting from the portal under the character keeps the tick from taking it for one newly
        // entered.
        _inPortal = ZqPortals::At(Portals, local.Pos, local.RaceSex);
        const auto usable =
            std::ranges::count_if(Portals, [&](const ZqPortal& p) { return p.HasBox && p.Usable(local.RaceSex); });
        _context.App.Log.Info("app", "portals of {0}: {1} ({2} usable with a box)", map->code, Portals.size(), usable);
    } catch (const std::exception& failure) {
        _context.App.Log.Warning("app", "portals: {0}", failure.what());
    }
}

std::optional<glm::vec3> PortalPrompts::PortalCentre(int index) const {
    if (index < 0 || index >= static_cast<int>(Portals.size())) return std::nullopt;
    const ZqPortal& portal = Portals[static_cast<size_t>(index)];
    // An axis-aligned box gives its middle: corners (0, 0, 0) and (10, 4, 20) give (5, 2, 10).
    // Other portals take the centre of the dummy that bears their code, with z negated, so a
    // stored z of 30 becomes -30.
    if (portal.HasBox && portal.Aabb) return (portal.Min + portal.Max) * 0.5f;
    const ZqWorldView* world = _context.Login.World();
    if (!world || !world->Map.Info) return std::nullopt;
    for (const MapDummyInfo& dummy : world->Map.Info->dummies) {
        if (SameText(dummy.name, portal.Code) && dummy.center.size() >= 3)
            return glm::vec3(dummy.center[0], dummy.center[1], -dummy.center[2]);
    }
    return std::nullopt;
}

std::string PortalPrompts::DisplayName(const ZqPortal& portal) const {
    // The portal's own name is a name of the game's data, and has its translations as the maps' names do.
    if (!portal.Name.empty()) return ZqLang::Data(portal.Name);
    // Without a name of its own the portal shows the name of the map it leads to, and failing that
    // the raw LinkMap text.
    if (const MapEntry* linked = ZqTables::Map(portal.LinkMapIndex); linked && !linked->name.empty())
        return ZqLang::Data(linked->name);
    return portal.LinkMap;
}

void PortalPrompts::CloseMapMove() {
    // An empty Prompt means closed, so repeated calls neither touch the menu nor raise
    // PromptChanged again.
    if (Prompt.empty()) return;
    Prompt.clear();
    if (ZqHud* hud = _context.Login.Hud(); hud && hud->Menus) hud->Menus->CloseMapMove();
    PromptChanged.Emit();
}

void PortalPrompts::ShowMapMove() {
    ZqHud* hud = _context.Login.Hud();
    if (!hud || !hud->Menus) return;
    std::vector<MapMoveItem> items;
    for (const Choice& choice : Prompt)
        items.push_back({choice.Index, choice.Name});
    // The list answers through the command, so that a choice made after this entry has gone does nothing.
    AppContext& app = _context.App;
    hud->Menus->ShowMapMove(std::move(items), [&app](int index) { app.Commands.Run(Command::ChoosePortal, index); });
    // The destinations are this entry's: the list goes with it.
    const LoginContext& login = _context.Login;
    // Both callbacks look the HUD up afresh through the login instead of keeping the pointer from
    // above, since the screen may be gone by the time they run.
    _context.Owned.Add(
        [&login] {
            const ZqHud* shown = login.Hud();
            return shown && shown->Root() && shown->Menus->MapMoveOpen();
        },
        [&login] {
            if (ZqHud* shown = login.Hud(); shown && shown->Root()) shown->Menus->CloseMapMove();
        });
}

void PortalPrompts::TickPortals() {
    const LocalPlayer& local = _context.Local;
    if (_clickWalk && !local.Moving() && !local.Planning()) _clickWalk = false;
    // The screen may put the list away for a question of its own, such as an NPC's dialog: that answers it.
    if (const ZqHud* hud = _context.Login.Hud(); !Prompt.empty() && hud && hud->Menus && !hud->Menus->MapMoveOpen()) {
        Prompt.clear();
        PromptChanged.Emit();
    }
    const int index = ZqPortals::At(Portals, local.Pos, local.RaceSex);
    // The grace ends only when no portal at all contains the character. Until then _inPortal is
    // kept up to date, but no prompt opens.
    if (_portalGrace) {
        if (ZqPortals::AllAt(Portals, local.Pos, local.RaceSex).empty()) _portalGrace = false;
        _inPortal = index;
        return;
    }
    const bool retry = _ship.PortalRetryIsDue();
    if (retry) _ship.PortalRetryDue(index);
    if (index < 0) {
        // _inPortal is kept while the prompt stays open near the box, both to measure the distance
        // and so that stepping back in does not open the prompt anew. With LeaveReach at 20, being
        // 15 beyond the box keeps it and 25 closes it.
        if (!Prompt.empty() && StillAt(local.Pos)) return;
        CloseMapMove();
        _inPortal = -1;
        return;
    }
    // Standing on in the same portal asks nothing again, even after the prompt was closed; a due
    // retry is the exception. Going straight from portal 2 into portal 3 does open a new prompt.
    if (!retry && index == _inPortal) return;
    ShowPrompt(local.Pos, index);
    _inPortal = index;
}

bool PortalPrompts::StillAt(glm::vec3 at) const {
    if (_inPortal < 0 || _inPortal >= static_cast<int>(Portals.size())) return false;
    return Portals[static_cast<size_t>(_inPortal)].Near(at, LeaveReach);
}

void PortalPrompts::ShowPrompt(glm::vec3 at, int index) {
    const LoginContext& login = _context.Login;
    if (login.Combat.Dead || login.Session.State != SessionState::InWorld) return;
    const std::vector<const ZqPortal*> all = ZqPortals::AllAt(Portals, at, _context.Local.RaceSex);
    Prompt.clear();
    // Overlapping portals are offered together as a list, a single one as a confirmation. Each
    // choice carries the portal's Index, which SendPortal uses as a position in Portals, so the
    // two must agree.
    if (all.size() > 1) {
        std::string listed;
        for (const ZqPortal* portal : all) {
            Prompt.push_back({portal->Index, DisplayName(*portal), portal->LinkMap});
            listed += (listed.empty() ? "" : ", ") + std::to_string(portal->Index) + " " + portal->LinkMap;
        }
        _context.App.Log.Info("app", "map move window: {0}", listed);
    } else {
        const ZqPortal& portal = Portals[static_cast<size_t>(index)];
        Prompt.push_back({portal.Index, DisplayName(portal), portal.LinkMap});
        _context.App.Log.Info("app", "map move window (confirm): {0} {1}", portal.Index, portal.LinkMap);
    }
    ++Prompts;
    ShowMapMove();
    PromptChanged.Emit();
    // A walk to a point clicked on the ground would carry the character on through the portal and out of the prompt
    // it has just opened, before the player could answer it: she stops where it opened. Between two legs of its route
    // the walk stands still while the next leg's path is searched for, so a walk that is only planning stops too, or
    // the end of that search would set her off again.
    LocalPlayer& local = _context.Local;
    // A walk steered with the keys is left running. The flag is cleared either way, so one press
    // on the ground can stop the character at one prompt only.
    if (_clickWalk && (local.Moving() || local.Planning()) && local.MoveSource != "keys") local.Halt();
    _clickWalk = false;
}

bool PortalPrompts::SendPortal(int index) {
    if (index < 0 || index >= static_cast<int>(Portals.size())) return false;
    // The prompt closes before the send, so it is gone even if the request fails; PortalRequests
    // counts only those sent.
    CloseMapMove();
    const ZqPortal& portal = Portals[static_cast<size_t>(index)];
    if (!_context.Login.Send(ZqStep3Feed::BuildPortal(static_cast<uint8_t>(index)))) return false;
    ++PortalRequests;
    _context.App.Log.Info("app", "portal {1} {2} -> {3}: {0}", Op::move_potal_request_clzo, index, portal.Code,
                          portal.LinkMap);
    return true;
}

}  // namespace zq
