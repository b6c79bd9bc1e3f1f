/*
 * Turns clicks, the loot key and finished walks into take requests, and also merges stacks and
 * throws items. A take goes through `TakeBox`, which either sends the request or starts a walk and
 * remembers the box; the frame tick calls it again once the walk has ended, until the arrivals
 * reach their limit. A throw takes two steps: `ConfirmThrow` stores the item and its question, and
 * `AnswerThrow` consumes them. The commands registered in the constructor lead to the same
 * methods, so a key, a click and a menu answer share this state.
 */
#include "App/Features/LootFeature.h"

#include <algorithm>

#include "App/Core/LoginContext.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/BagRequests.h"
#include "Protocol/ZqWire.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/ZqHud.h"

namespace zq {

namespace {

// An add serial of this value means that the taken box goes to no existing stack; here it only
// chooses the wording of the log line.
constexpr uint16_t NewSlot = 0xFFFF;

}  // namespace

LootFeature::LootFeature(LoginContext& context) : _context(context) {
    AppContext& app = context.App;
    context.Wiring += app.Frame.Add(TickRank::Step3, "take approach", [this] { TickTakeApproach(); });
    context.Wiring += app.Commands.Add(Command::ClickBox, [this](int box) {
        // The range is checked before the cast: 65536 would otherwise narrow to 0 and pick the box
        // with index 0.
        if (box < 0 || box > 0xFFFF || !_context.Step3.Loot.Ground.contains(static_cast<uint16_t>(box))) return false;
        ClickBox(static_cast<uint16_t>(box));
        return true;
    });
    context.Wiring += app.Commands.Add(Command::LootNearest, [this](int) { return LootNearest(); });
    context.Wiring += app.Commands.Add(Command::AnswerThrow, [this](int yes) { return AnswerThrow(yes != 0); });
    // A press on the ground is a new order to walk, so the box waiting at the end of the old walk
    // is forgotten.
    context.Wiring += app.GroundPressed.Connect([this] { ForgetApproach(); });
}

bool LootFeature::TakeBox(const GroundRef& box, bool arrived) {
    LocalPlayer* local = _context.Local();
    if (!box || !local || _context.Combat.Dead || (TakeBlocked && TakeBlocked())) return false;
    Step3Loot& loot = _context.Step3.Loot;
    // A fresh request starts the count anew, while a retry after a walk keeps it, so that a box
    // which stays out of reach ends the loop.
    if (!arrived) _takeApproaches = 0;
    const TakePlan plan = loot.PlanTake(*box, local->Pos);
    if (plan.Step == TakePlan::TakeStep::Approach) {
        // The count rises before the comparison: with a limit of 4, arrivals 1 to 3 that are still
        // out of reach walk again and the fourth gives up.
        if (arrived && ++_takeApproaches >= MaxApproaches) {
            _takeAfterApproach = nullptr;
            return false;
        }
        const bool walking = local->Moving() || local->Searching() || local->CoarseSearching();
        // Repeated clicks on the box already being walked to leave the walk alone instead of
        // starting it over.
        if (_takeAfterApproach && _takeAfterApproach->Box.BoxIndex == box->Box.BoxIndex && walking) return false;
        local->MoveTo(ZqLootRules::ApproachPoint(local->Pos, box->Pos));
        _takeAfterApproach = box;
        return false;
    }
    TakePlan sent;
    if (!loot.Take(box, local->Pos, sent) || sent.Step != TakePlan::TakeStep::Send) return false;
    _context.App.Log.Info(
        "loot", "take box {0} {1}:{2} x{3} -> {4}", box->Box.BoxIndex, static_cast<int>(box->Box.Table),
        box->Box.ItemIndex, static_cast<int>(box->Box.Amount),
        sent.AddSerial == NewSlot ? std::string("new slot") : "stack " + std::to_string(sent.AddSerial));
    return true;
}

void LootFeature::ClickBox(uint16_t boxIndex) {
    ++LootClicks;
    const auto& ground = _context.Step3.Loot.Ground;
    if (const auto found = ground.find(boxIndex); found != ground.end()) TakeBox(found->second, false);
}

bool LootFeature::LootNearest() {
    const LocalPlayer* local = _context.Local();
    if (!local) return false;
    // Tries count before a box is looked for, sends only after a request went out; a press that
    // merely starts a walk raises the tries and the clicks but not the sends.
    ++LootKeyTries;
    const GroundRef box = _context.Step3.Loot.NearestLoot(local->Pos);
    if (!box) return false;
    ++LootClicks;
    if (!TakeBox(box, false)) return false;
    ++LootKeySends;
    return true;
}

void LootFeature::TickTakeApproach() {
    const LocalPlayer* local = _context.Local();
    if (!_takeAfterApproach || !local) return;
    if (local->Moving() || local->Searching() || local->CoarseSearching()) return;
    const GroundRef box = _takeAfterApproach;
    // Cleared before the retry, because `TakeBox` may set it again for another walk; clearing it
    // afterwards would lose that one.
    _takeAfterApproach = nullptr;
    const auto& ground = _context.Step3.Loot.Ground;
    const auto found = ground.find(box->Box.BoxIndex);
    // The same box, not another that took its index meanwhile.
    if (found != ground.end() && found->second == box) TakeBox(box, true);
}

// The amount moved is the smaller of the source stack and the room left on the target: 30 units
// onto a stack with room for 20 move 20. That total is cut into chunks, each of which has to fit
// the request's one-byte amount.
std::vector<Bytes> LootFeature::MergeFrames(const HeldItem& from, const HeldItem& to, int cap) {
    std::vector<Bytes> frames;
    if (!from || !to || from->Serial == to->Serial) return frames;
    const int64_t room = ZqStackRules::Room(std::max<int64_t>(0, to->Amount()), cap);
    const int64_t total = std::min<int64_t>(from->Amount(), room);
    const bool potion = from->Table == ServerItemTable::Potion;
    for (const int chunk : ZqStackRules::Chunks(total, ZqStackRules::MaxPerOp(cap))) {
        // The two requests share one layout: the stack moved from, the one moved onto and the amount.
        const _res_division_request_clzo move{
            .wStartSerial = from->Serial, .wTarSerial = to->Serial, .byMoveAmount = static_cast<uint8_t>(chunk)};
        frames.push_back(potion ? ZqWire::Build(_potionsocket_division_request_clzo{move.wStartSerial, move.wTarSerial,
                                                                                    move.byMoveAmount})
                                : ZqWire::Build(move));
    }
    return frames;
}

void LootFeature::MergeItems(const HeldItem& from, const HeldItem& to) {
    for (const Bytes& frame : MergeFrames(from, to, _context.Step3.Inventory.OverlapCap)) {
        if (_context.Send(frame)) ++MergeSends;
    }
}

void LootFeature::ConfirmThrow(const HeldItem& item) {
    if (item) ConfirmThrow(item, static_cast<int>(item->Amount()));
}

void LootFeature::ConfirmThrow(const HeldItem& item, int amount) {
    if (!item) return;
    // A second question replaces the one still waiting, since there is a single place for item,
    // serial, amount and text.
    _throwItem = item;
    _throwSerial = item->Serial;
    _throwAmount = amount;
    const ItemDef* def = item->Def();
    _throwText = ZqLang::Printf(ZqStep3Data::Text(TextThrow), def ? def->Name() : std::string("?"));
    if (ZqHud* hud = _context.Hud(); hud && hud->Menus) {
        AppContext& app = _context.App;
        // The button answers through the command and captures the application context, not this
        // feature.
        hud->Menus->Confirm(_throwText, [&app] { app.Commands.Run(Command::AnswerThrow, 1); });
    }
    ThrowAsked.Emit(_throwText);
}

bool LootFeature::AnswerThrow(bool yes) {
    if (!_throwItem) return false;
    // The question is taken out of the members first, so a second answer finds none waiting and
    // returns false.
    const HeldItem asked = std::move(_throwItem);
    _throwItem = nullptr;
    _throwText.clear();
    if (ZqHud* hud = _context.Hud(); hud && hud->Menus && hud->Menus->ConfirmOpen() && !yes) hud->Menus->CloseConfirm();
    if (!yes) return true;
    // The question names the item it was asked for: a slot that changed or emptied meanwhile throws nothing.
    const HeldItem held = _context.Step3.Items.Find(_throwSerial);
    if (held != asked) return true;
    if (_context.Step3.Loot.Throw(held, _throwAmount)) ++Throws;
    return true;
}

}  // namespace zq
