/*
 * Runs a conversation with an NPC from the click to the end of the talk or the shop. A click talks
 * at once or starts a walk whose target is remembered, and a tick finishes the job when the player
 * stands still. Talking opens the dialog through a signal and tells the server; a menu choice then
 * closes the dialog, leads to the shop or goes to the registered topics. The shop window opens
 * only when the store model signals it, and a second tick closes it when the player leaves the
 * merchant's range.
 */
#include "App/Features/NpcFeature.h"

#include <cmath>
#include <utility>

#include "App/Core/LoginContext.h"
#include "App/Features/PlayWindows.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Exchange/Step4Model.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {

namespace {

constexpr int TrunkCreateCode = 6;
constexpr int TrunkOpenCode = 18;
// A store with this race value talks to every race.
constexpr int AnyRace = 255;

// Distance on the ground plane; height is ignored, so (0, 5, 0) and (3, 9, 4) are 5 apart.
float Flat(glm::vec3 a, glm::vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

NpcFeature::NpcFeature(LoginContext& context, PlayWindows& windows) : _context(context), _windows(windows) {
    AppContext& app = context.App;
    context.Wiring += app.Frame.Add(TickRank::Step3, "npc talk", [this] { TickTalkApproach(); });
    context.Wiring += app.Frame.Add(TickRank::ShopRange, "shop range", [this] { TickShopRange(); });
    // The result tells whether the NPC exists, not whether a talk began: a click that only starts
    // a walk also returns true.
    context.Wiring += app.Commands.Add(Command::ClickNpc, [this](int serial) {
        const EntityRef npc = _context.Model.TryGet(ObjKind::Npc, static_cast<uint32_t>(serial));
        if (npc) ClickNpc(npc);
        return npc != nullptr;
    });
    context.Wiring += app.Commands.Add(Command::NpcMenu, [this](int code) {
        if (!Talking) return false;
        NpcMenu(Talking, code);
        return true;
    });
    context.Wiring += app.Commands.Add(Command::NpcDialogClosed, [this](int) {
        CloseDialog();
        return true;
    });
    // The in-world screen draws the dialog of the NPC being talked to, and hides it when the talk ends.
    context.Wiring += DialogOpened.Connect([this](const EntityRef& npc) {
        if (ZqHud* hud = _context.Hud(); hud && hud->NpcDialog) hud->NpcDialog->OpenDialog(npc);
    });
    context.Wiring += DialogClosed.Connect([this] {
        if (ZqHud* hud = _context.Hud(); hud && hud->NpcDialog) hud->NpcDialog->Forget();
    });
    context.Wiring += app.Queries.Add(Query::NpcTradeOpen, [this] { return ShopVisible(); });
    // Esc closes the dialog through the in-world screen's entry, whose close ends the talk here.
    context.Wiring += app.GroundPressed.Connect([this] {
        // A press on the ground gives the walk another goal, so its end must no longer start a
        // talk or a shop.
        _talkAfterApproach = nullptr;
        _shopAfterApproach = nullptr;
    });
    context.Wiring += context.Step3.Store.ShopOpened.Connect([this] { OnShopOpened(); });
}

void NpcFeature::ClickNpc(const EntityRef& npc) {
    if (!npc) return;
    // The NPC is selected even when there is no local player to walk or talk.
    _context.Combat.Select(npc);
    LocalPlayer* local = _context.Local();
    if (!local) return;
    if (Flat(local->Pos, npc->Pos) <= ClickTalkRange) {
        _talkAfterApproach = nullptr;
        Talk(npc);
        return;
    }
    Approach(*local, npc, ApproachWithin);
    _talkAfterApproach = npc;
}

void NpcFeature::Approach(LocalPlayer& local, const EntityRef& npc, float within) {
    // The walk aims at a point ApproachDistance away from the NPC on the player's side. For an NPC
    // at x = 10 and a player at x = 20 on the same z, that is x = 10 + ApproachDistance.
    glm::vec3 direction{local.Pos.x - npc->Pos.x, 0, local.Pos.z - npc->Pos.z};
    const float length = std::hypot(direction.x, direction.z);
    // A player standing on the NPC has no direction to normalize; zero avoids the division and
    // makes the NPC's own position the target.
    direction = length < 0.00001f ? glm::vec3{0} : direction / length;
    const glm::vec3 point = npc->Pos + direction * ApproachDistance;
    local.MoveToNear(point, npc->Pos, within);
}

void NpcFeature::TickTalkApproach() {
    const LocalPlayer* local = _context.Local();
    if ((!_talkAfterApproach && !_shopAfterApproach) || !local) return;
    // A path search still running counts as walking. Otherwise a walk not yet begun would look
    // finished and the wish would be dropped at the start.
    if (local->Moving() || local->Searching() || local->CoarseSearching()) return;
    // The target is cleared before the range test, so each walk gets one try; ending too far away
    // drops the talk.
    if (const EntityRef npc = std::exchange(_talkAfterApproach, nullptr)) {
        if (Flat(local->Pos, npc->Pos) <= NpcTalkRange) Talk(npc);
    }
    if (const EntityRef npc = std::exchange(_shopAfterApproach, nullptr)) {
        // A walk that ends short of the shop's range opens nothing, as the shop would close again at once.
        if (!ShopOutOfRange(local->Pos, npc->Pos, BlockRadiusOf(npc))) {
            OpenShop(npc);
        } else {
            _context.App.Log.Info("npc", "the shop of {0} stays shut: the walk ended {1:0.0} units from him", npc->Name,
                                  Flat(local->Pos, npc->Pos));
        }
    }
}

void NpcFeature::OpenShop(const EntityRef& npc) {
    // The merchant is remembered for the range tick. This only asks the server; the window waits
    // for the store model's ShopOpened signal.
    _shopNpc = npc;
    _shopRange.Opening();
    _context.Send(ZqStep3Feed::BuildShopOpen(npc->StoreIndex));
    _context.App.Log.Info("npc", "{0} shop of {1} (store {2})", Op::limit_item_num_request_clzo, npc->Name,
                          npc->StoreIndex);
}

void NpcFeature::Talk(const EntityRef& npc) {
    if (!npc) return;
    const StoreEntry* store = ZqTables::Store(npc->StoreIndex);
    const int race = RaceOfCode(_context.Step3.RaceSex);
    // An NPC without a store entry passes this check and can be talked to.
    if (store && store->race != AnyRace && store->race != race) {
        _context.Combat.Message(ZqStep3Data::Text(TextOtherRace));
        return;
    }
    TrunkMenuPrelude(npc);
    // Set before the signal, so that whoever handles it can already use the menu command, which
    // refuses while nobody is talked to.
    Talking = npc;
    DialogOpened.Emit(npc);
    if (_context.Send(ZqStep3Feed::BuildNpcTalk(npc->StoreIndex))) ++NpcTalks;
    _context.App.Log.Info("npc", "{0} talk to {1} (store {2})", Op::npc_dialog_request_clzo, npc->Name,
                          npc->StoreIndex);
}

void NpcFeature::TrunkMenuPrelude(const EntityRef& npc) {
    const StoreEntry* store = npc ? ZqTables::Store(npc->StoreIndex) : nullptr;
    if (!store) return;
    // The creation cost is asked for only when the menu offers a trunk entry, and before the
    // dialog opens.
    const bool trunkMenu =
        std::ranges::any_of(store->menu, [](int32_t code) { return code == TrunkCreateCode || code == TrunkOpenCode; });
    if (trunkMenu) _context.Step4.Trunk.RequestCreateCost();
}

void NpcFeature::CloseDialog() {
    if (!Talking) return;
    // Cleared before the signal: if a handler closes the dialog again, that call stops at the
    // check above and the signal is not repeated.
    Talking = nullptr;
    DialogClosed.Emit();
}

void NpcFeature::NpcMenu(const EntityRef& npc, int code) {
    if (!npc) return;
    ++NpcMenuClicks;
    switch (ZqNpcMenu::ActionOf(code)) {
        case NpcAction::None: return;
        case NpcAction::Close: CloseDialog(); return;
        case NpcAction::Shop: {
            // The talk reaches farther than the shop stays open, so a player who talks from beyond the shop's range
            // walks into it first, and the shop opens where he stops.
            LocalPlayer* local = _context.Local();
            if (local && ShopOutOfRange(local->Pos, npc->Pos, BlockRadiusOf(npc))) {
                Approach(*local, npc, ShopApproachWithin);
                _shopAfterApproach = npc;
            } else {
                OpenShop(npc);
            }
            // This stays the last step: the menu command passes Talking itself by reference, so
            // closing the dialog also empties `npc`. A pending shop walk survives, as it has its
            // own field.
            CloseDialog();
            return;
        }
        default: break;
    }
    // The remaining codes are offered to the topics; one that none of them takes is counted and
    // answered with a message.
    const bool taken = _topics.Walk([&](NpcMenuRank, const MenuTopic& topic) { return topic(npc, code); });
    if (taken) return;
    ++NpcMenuMissing;
    _context.Combat.Message(
        ZqLang::F(TextNotAvailable, "%s: not available in this client yet", ZqNpcMenu::Label(code)));
}

bool NpcFeature::ShopVisible() const {
    const ZqWindows* windows = _windows.Windows();
    return windows && windows->IsOpen(ZqWindows::Kind::Shop);
}

void NpcFeature::SetShopOpen(bool open) {
    if (ZqWindows* windows = _windows.EnsureWindows()) windows->SetOpen(ZqWindows::Kind::Shop, open);
    // Only closing writes the model's flag here; opening starts from the model's own signal.
    if (!open) _context.Step3.Store.ShopOpen = false;
}

void NpcFeature::OnShopOpened() {
    ++ShopOpens;
    SetShopOpen(true);
}

void NpcFeature::TickShopRange() {
    if (!_windows.Windows()) return;
    const LocalPlayer* local = _context.Local();
    const glm::vec3 npc = _shopNpc ? _shopNpc->Pos : glm::vec3{0};
    const std::optional<glm::vec3> player = local ? std::optional(local->Pos) : std::nullopt;
    if (_shopRange.Tick(ShopVisible(), player, npc, BlockRadiusOf(_shopNpc))) {
        _context.App.Log.Info("npc", "shop closed: {0:0.0} units from its merchant", player ? Flat(*player, npc) : 0);
        SetShopOpen(false);
    }
    // The merchant is let go once the range watch is no longer armed.
    if (!_shopRange.Armed) _shopNpc = nullptr;
}

float NpcFeature::BlockRadiusOf(const EntityRef& entity) const {
    const LocalPlayer* local = _context.Local();
    if (!entity || !local || !local->Obstacles) return 0;
    const auto key = static_cast<int64_t>(entity->Key());
    for (const auto& circle : local->Obstacles->Items) {
        if (circle.Key == key) return circle.R;
    }
    // An NPC without an obstacle circle counts as a point, with radius 0.
    return 0;
}

bool NpcFeature::ShopOutOfRange(glm::vec3 player, glm::vec3 npc, float blockRadius) {
    return ZqNpcWindowRange::OutOfRange(player, npc, blockRadius);
}

bool NpcFeature::Buy(uint16_t store, const std::vector<std::pair<const ItemDef*, uint8_t>>& items,
                     std::span<const ZqStep3Feed::BuyLine> list) {
    if (SplitUnitKeys && BuyUnit) {
        // A unit key is no good of the store: each one buys a unit of its frame, and the rest goes on as a purchase.
        std::vector<std::pair<const ItemDef*, uint8_t>> kept = items;
        // Works on copies, so the caller's lists stay whole and serve the plain purchase below
        // when no unit key is found.
        std::vector<ZqStep3Feed::BuyLine> lines(list.begin(), list.end());
        const std::vector<int> frames = SplitUnitKeys(kept, lines);
        for (const int frame : frames)
            BuyUnit(frame);
        // Of three lines with one unit key, the key goes to BuyUnit and the other two to the
        // store. If only keys were bought, no purchase is sent and the result is true.
        if (!frames.empty()) return lines.empty() || _context.Step3.Store.BuyList(kept, lines, store);
    }
    return _context.Step3.Store.BuyList(items, list, store);
}

}  // namespace zq
