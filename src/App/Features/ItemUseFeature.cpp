/*
 * Carries an item use from the right click to the server's answer. UseItem gathers the character's
 * state, has ZqItemUse decide on it, and CarryOut then shows texts, opens a window, takes a worn
 * piece off first, asks for confirmation or sends the request. Most requests start a timed wait
 * that remembers the item, the kind and the decision. OnItemUsePacket reads these back when the
 * answer comes, ends the wait through Result and applies the change to the models. Only one such
 * wait exists at a time, so handlers must check its kind before they end it.
 */
#include "App/Features/ItemUseFeature.h"

#include <cmath>

#include "App/Core/LoginContext.h"
#include "App/Features/Step3Feature.h"
#include "App/Session/TextTemplates.h"
#include "Base/Scheduler.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Exchange/Step4Model.h"
#include "Game/Nuclear/ZqNuclear.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Ship/ZqShip.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/UnitRecords.h"
#include "UI/Hud/HudNotices.h"
#include "UI/Hud/HudRadar.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"

namespace zq {
namespace {

/// The result code that leads an answer; an empty body reads as 0.
template <WireMessage Answer>
uint8_t CodeOf(ByteView body) {
    // The code is taken as the first entry of the record's field list, so this fits only answers
    // whose result code is declared first.
    Answer answer = DecodeRecord<Answer>(body);
    return std::get<0>(Answer::Fields(answer));
}

std::string ResultTextOf(ZqOp answer, int code) {
    return ZqItemUse::ResultText(answer.Type, answer.Sub, code);
}

// Box kinds handed to ZqUiKit::Message: the first for a plain notice, the second for a question
// whose OK carries an action.
constexpr int OkBox = 4, ConfirmBox = 3;
constexpr int TextTownRefusedHere = 2247, TextTownRefused = 832, TextRecoveryRefused = 2152;
constexpr int TextRadarWait = 2812, TextRadarOn = 2699, TextAnimusFull = 2831, TextAnimusRefused = 637;
constexpr int TextClassRefine = 2070;
// Refusal codes with a text of their own; other codes of the same answers get the general refusal
// text or one looked up by code.
constexpr int TownHereCode = 60, RadarWaitCode = 8, AnimusFullCode = 23;
constexpr uint8_t AnimusStorage = StorageCode::Animus;
constexpr int PotionTable = 13, RadarTable = 34, MaxBags = 5;

// The action is taken by value so that it lives in the coroutine's own frame. A reference would
// dangle, since the caller has returned by the time the next frame resumes this.
Task<> Later(std::function<void()> action) {
    co_await NextFrame();
    action();
}

// The clamp comes before the cast because converting a float outside the int16 range is undefined:
// 40000.0 becomes 32767. With the default rounding mode halves go to the even number, so 2.5 gives
// 2.
int16_t Short(float value) {
    return static_cast<int16_t>(std::clamp(std::nearbyint(value), -32768.0f, 32767.0f));
}

std::vector<TextTemplates::Argument> Args(const std::vector<std::string>& texts) {
    return {texts.begin(), texts.end()};
}

}  // namespace

// Joins the feature to the login. The packet route and the busy query are kept in the login's
// Wiring, so they last as long as it does. The hooks are plain questions that BuildUseContext asks
// anew for each use.
ItemUseFeature::ItemUseFeature(LoginContext& context, Step3Feature& step3) : _context(context), _step3(step3) {
    AppContext& app = context.App;
    context.Wiring += app.Router.Add(ZoneRank::ItemUse, this, &ItemUseFeature::OnItemUsePacket);
    context.Wiring += app.Queries.Add(Query::UseBusy, [this] { return UseBusy(); });
    // The windows that hold an object on the cursor and the guild room's topic answer these through the registry.
    HoldingHook = [&app] { return app.Queries.Any(Query::Holding); };
    InGuildRoomHook = [&app] { return app.Queries.Any(Query::InGuildRoom); };
    context.Step3.ItemCooldown = [this](const InvItem& item) { return ItemCooldownOf(item); };
    // Some items refuse to be used aboard the transport ship.
    OnShipHook = [&context] { return ZqShip::Aboard(context.Session.Base.MapIndex); };
}

// A question still on screen may hold an OK that calls back into this object, so no box is left
// open behind it.
ItemUseFeature::~ItemUseFeature() {
    for (const auto& box : _boxes)
        if (box->Open()) box->Close();
}

// Seconds of real time. The deadlines of this class are all set and compared on this one clock.
double ItemUseFeature::Now() const {
    return _context.App.Clock.Real;
}

// The wait is a deadline rather than a flag, so a request that is never answered stops blocking by
// itself once BusySeconds have passed.
bool ItemUseFeature::UseBusy() const {
    return _useBusyUntil > Now();
}

// Both halves are needed: the kind stays set after a wait has ended, so the kind alone would match
// an old request.
bool ItemUseFeature::Waits(UseKind kind) const {
    return UseBusy() && _useKind == kind;
}

void ItemUseFeature::Say(const std::string& text) const {
    if (!text.empty()) _context.Combat.Message(text);
}

void ItemUseFeature::SayId(int32_t id, const std::vector<std::string>& args) const {
    Say(TextTemplates::Fmt(id, Args(args)));
}

// Shows a message box, with an optional action for OK. The box may be answered much later, so
// whatever the action needs must be captured by value.
void ItemUseFeature::Box(int32_t id, const std::vector<std::string>& args, int type, std::function<void()> ok) const {
    const std::string text = TextTemplates::Fmt(id, Args(args));
    ZqHud* hud = _context.Hud();
    if (!hud || !hud->Root()) {
        // Without a screen to ask on, the box is a line; a question that nobody can answer sends nothing.
        Say(text);
        return;
    }
    // An answer given after the login has gone must not act on it: the OK holds the login's wiring, not the feature.
    if (ok) {
        auto link = std::make_shared<Subscription::Link>();
        _context.Wiring += Subscription(link);
        // The old callable is moved into the new one before the assignment replaces it, so the
        // same name can safely be reused here.
        ok = [link, ok = std::move(ok)] {
            if (link->Connected) ok();
        };
    }
    // Boxes closed since the last call are dropped here, which keeps the list down to those the
    // destructor still has to close.
    std::erase_if(_boxes, [](const auto& box) { return !box->Open(); });
    _boxes.push_back(ZqUiKit::Message(_context.Owned, hud->Ui, *hud->Root(), text, type, std::move(ok)));
}

void ItemUseFeature::NextFrame(std::function<void()> action) {
    _context.Tasks.Spawn(Later(std::move(action)));
}

// Takes a snapshot of all that the decision depends on, so that ZqItemUse needs no access to the
// models. The few questions that depend on the item are left as callbacks. They point into this
// feature and the login's character, so the context is for immediate use and must not be stored.
UseContext ItemUseFeature::BuildUseContext() const {
    const LoginContext& login = _context;
    const CombatModel& combat = login.Combat;
    const Step3Model& step3 = login.Step3;
    // A hook that nobody has set counts as "no" instead of throwing on the call.
    const auto hook = [](const Hook<bool()>& ask) { return ask && ask(); };
    UseContext c;
    c.Busy = UseBusy();
    c.Holding = hook(HoldingHook);
    c.Dead = combat.Dead;
    c.Stunned = login.Model.SelfStunned();
    c.NoHpPotion = step3.Effects.HasState(Step3Effects::StateNoHpPotion);
    c.NoFpPotion = step3.Effects.HasState(Step3Effects::StateNoFpPotion);
    c.NoSpPotion = step3.Effects.HasState(Step3Effects::StateNoSpPotion);
    c.Trading = login.Step4.Trade.Trading;
    c.InBattle = combat.InBattle();
    c.RidingUnit = hook(RidingUnitHook);
    c.OnShip = hook(OnShipHook);
    c.InGuildRoom = hook(InGuildRoomHook);
    c.UnitDelivered = hook(UnitDeliveredHook);
    c.Casting = step3.Casting.Pending != nullptr;
    c.RaceSex = step3.RaceSex;
    c.Level = combat.Level;
    c.LevelBonus = step3.Abilities.EquipLevelBonus();
    c.Hp = combat.Hp, c.MaxHp = combat.MaxHp, c.Fp = combat.Fp, c.MaxFp = combat.MaxFp;
    c.Sp = combat.Sp, c.MaxSp = combat.MaxSp;
    c.Rizazi = step3.Rizazi;
    c.BagNum = step3.BagNum;
    c.FreeBagSlots = step3.Inventory.FreeBagSlots();
    // Potions cool down by kind, not by item: drinking one holds back every other potion of the
    // same kind until its ready time. A kind never drunk has no entry and is ready.
    c.PotionCooling = [this](int kind) {
        const auto found = _potionReadyAt.find(kind);
        return found != _potionReadyAt.end() && found->second > Now();
    };
    const Step3Model* character = &step3;
    c.ForceKnown = [character](const InvItem& item) {
        return character->Abilities.ForceItemOf(Step3Abilities::ForceRecordOf(item.Index)) != nullptr;
    };
    // A force without a record counts as refused, so an unknown item index cannot pass as usable.
    c.ForceRefused = [character](const InvItem& item) {
        const SfDef* force = ZqStep3Data::Sf(SfDef::ForceType, Step3Abilities::ForceRecordOf(item.Index));
        return !force || !force->UsableBy(character->RaceSex);
    };
    // Owned means that an item of the same table and index already lies in the animus storage.
    // Serials are not compared, since the question is about the sort of item and not this very
    // piece.
    c.AnimusOwned = [character](const InvItem& item) {
        bool owned = false;
        character->Items.ForEach([&](const HeldItem& held) {
            owned = owned || (held->Storage == AnimusStorage && held->Table == item.Table && held->Index == item.Index);
        });
        return owned;
    };
    // Without the hook both skills read as -1.
    c.TowerSkill = PlacementSkillHook ? PlacementSkillHook(true) : -1;
    c.TrapSkill = PlacementSkillHook ? PlacementSkillHook(false) : -1;
    c.SiegeKitInUse = SiegeKitSerial;
    c.RaceLeader = ZqNuclear::IsLeader(ZqNuclear::BossCode(login.Model.SelfStateFlag));
    c.SelfIndex = step3.SelfIndex;
    c.SelfSerial = login.Session.AvatarSerial;
    for (const HeldItem& item : step3.Inventory.InStorage(StorageCode::Embellishment))
        c.Embellish.push_back(item);
    c.Weapon = step3.Inventory.EquipOf(ServerItemTable(6));
    c.Shield = step3.Inventory.EquipOf(ServerItemTable(5));
    if (const LocalPlayer* local = login.Local()) {
        c.X = Short(local->Pos.x), c.Y = Short(local->Pos.y), c.Z = Short(local->Pos.z);
    }
    // A dead target is treated as no target, and the target fields then keep their defaults.
    if (const EntityRef& target = combat.Target; target && !target->Dead) {
        const bool self = target->Kind == ObjKind::Player && target->Serial == login.Session.AvatarSerial;
        // Classes: 4 monster, 1 the player, 2 same race, 3 other race. RaceSex values that differ
        // at most in the lowest bit count as one race: 4 ^ 5 is 1 and gives 2, while 3 ^ 4 is 7
        // and gives 3.
        c.TargetClass = target->Kind == ObjKind::Monster ? 4 : self ? 1 : (target->RaceSex ^ step3.RaceSex) < 2 ? 2 : 3;
        c.TargetKind = target->Kind == ObjKind::Monster ? CombatKind::Monster : CombatKind::Player;
        c.TargetIndex = target->Index;
        c.TargetSerial = target->Serial;
    }
    return c;
}

// Entry point of a right click. The decision is kept in LastUse and is carried out even when the
// log skips it.
void ItemUseFeature::UseItem(const ItemRef& item) {
    if (!item) return;
    // This hook has the first say; when it returns true the click is used up and no decision is
    // made.
    if (FieldUseItem && FieldUseItem(item)) return;
    const UseContext context = BuildUseContext();
    UseDecision decision = ZqItemUse::Decide(item, &context);
    LastUse = decision;
    if (_useLog.ShouldLog(item.get(), &decision)) {
        const ItemDef* def = item->Def();
        _context.App.Log.Info("use", "right click {0} (table {1} #{2} serial {3}): {4}{5}",
                              def ? def->Name() : std::string("?"), int(item->Table), item->Index, item->Serial,
                              decision.ToString(), decision.Silent() ? " (no use; logged once per item)" : "");
    }
    CarryOut(item, decision);
}

// A text and a notice box do not end the use, so a decision can speak and still send. After them
// the first match wins: a window, a piece to take off first, an unequip, nothing to send, a direct
// send, and last a question.
void ItemUseFeature::CarryOut(const ItemRef& item, const UseDecision& decision) {
    if (decision.Text > 0) SayId(decision.Text, decision.TextArgs);
    if (decision.Box > 0) Box(decision.Box, {}, OkBox);
    if (!decision.Open.empty()) return OpenForUse(item, decision);
    if (decision.PreUnequip) {
        PreUnequip(item, decision);
        return;
    }
    if (decision.Kind == UseKind::Unequip) return SendUnequip(item, decision);
    if (decision.Frame.empty()) return;
    if (decision.Confirm < 1) return SendUse(item, decision);
    // The item and the decision are copied into the OK, because both arguments are gone by the
    // time the player answers.
    Box(decision.Confirm, decision.ConfirmArgs, ConfirmBox, [this, item, decision] { SendUse(item, decision); });
}

// First half of a two-step use: asks for the worn piece to come off and parks the real use in
// _afterUnequip. The answer to the unequip runs it. No wait starts here; that is left to the
// SendUse that follows. Returns false if the piece is no longer held or the request was not made.
bool ItemUseFeature::PreUnequip(const ItemRef& item, const UseDecision& decision) {
    Step3Model& step3 = _context.Step3;
    const HeldItem worn = step3.Items.Find(decision.PreUnequip->Serial);
    const int bag = step3.CurrentBag();
    if (!worn || !step3.Inventory.Unequip(worn, -1, bag)) return false;
    _afterUnequip = [this, item, decision] { SendUse(item, decision); };
    LastUseRequest = Op::off_part_request_clzo;
    return true;
}

void ItemUseFeature::SendUse(const ItemRef& item, const UseDecision& decision) {
    Step3Model& step3 = _context.Step3;
    if (!item) return;
    // The item is looked up again by serial, since a confirm box or an unequip may lie between the
    // decision and this point. An item that has since left the bag sends nothing.
    const HeldItem held = step3.Items.Find(item->Serial);
    if (!held || held->Storage != StorageCode::Bag) return;
    // Forces and equipment build their requests in their own models and ignore the decision's
    // frame, which is why SwapWorn can pass an Equip decision without one. Other kinds send the
    // frame as it was built.
    switch (decision.Kind) {
        case UseKind::Force:
            if (!step3.Inventory.Use(held, CombatKind::Player, 0, 0)) return;
            LastUseRequest = Op::force_inven_change_request_clzo;
            break;
        case UseKind::Equip:
            _step3.EquipItem(held);
            LastUseRequest = Op::equip_part_request_clzo;
            break;
        default:
            if (!step3.SendFrame(decision.Frame)) return;
            // The request's op is read back from the frame itself, so it names what was really
            // sent.
            LastUseRequest = ZqItemUse::OpOf(ByteView(decision.Frame.data(), decision.Frame.size()));
            break;
    }
    ++UseRequests;
    // From here on the request is out; these are its side effects on this side.
    switch (decision.Kind) {
        case UseKind::SiegeKit:
            // A deploy claims the kit as soon as it is requested, ahead of the answer, and the
            // next use context already reports it as in use. A refused deploy sets this back to
            // -1.
            SiegeKitSerial = decision.Release ? -1 : held->Serial;
            if (!decision.Release) SiegeKitIndex = held->Index;
            if (SiegeRequestedHook) SiegeRequestedHook(item, decision.Release);
            if (LocalPlayer* local = _context.Local(); local && local->Moving()) local->Halt();
            _context.Combat.StopAttack();
            _context.App.Log.Info("siege", "{0}",
                                  decision.Release
                                      ? Format("{0} release requested", Op::release_siege_mode_request_clzo)
                                      : Format("{0} deploy requested: kit serial {1} "
                                               "index {2}",
                                               Op::transform_siege_mode_request_clzo, held->Serial, held->Index));
            break;
        case UseKind::Potion: ++step3.Inventory.Potions; break;
        default: break;
    }
    if (decision.Nuclear && NukeControlHook) NukeControlHook(item);
    // These kinds start no wait, because their answers do not call Result here and the wait could
    // only run out. A trap waits only when it is nuclear: Trap with Nuclear false returns, with
    // Nuclear true goes on.
    const bool waits = decision.Kind != UseKind::UnitKey && decision.Kind != UseKind::Town &&
                       decision.Kind != UseKind::SiegeKit && (decision.Kind != UseKind::Trap || decision.Nuclear);
    if (!waits) return;
    // Kept for the answer's handler, which gets only the packet and needs to know which item and
    // decision it belongs to.
    _useItem = item;
    _useKind = decision.Kind;
    _useDecision = decision;
    _useBusyUntil = Now() + BusySeconds;
}

void ItemUseFeature::SendUnequip(const ItemRef& item, const UseDecision& decision) {
    // The frame serves only as a sign that there is something to send; the request itself is made
    // by Inventory.Unequip with the current bag.
    if (decision.Frame.empty() || !item) return;
    Step3Model& step3 = _context.Step3;
    const HeldItem worn = step3.Items.Find(item->Serial);
    const int bag = step3.CurrentBag();
    if (!worn || !step3.Inventory.Unequip(worn, -1, bag)) return;
    ++UseRequests;
    LastUseRequest = Op::off_part_request_clzo;
    _useItem = item;
    _useKind = UseKind::Unequip;
    _useDecision = decision;
    _useBusyUntil = Now() + BusySeconds;
}

// Puts a bag item in the place of a worn one, with a decision built here instead of by Decide. The
// worn item's storage picks the kind, and anything neither worn nor an embellishment is ignored.
void ItemUseFeature::SwapWorn(const ItemRef& worn, const ItemRef& bagItem) {
    if (!worn || !bagItem) return;
    const HeldItem held = _context.Step3.Items.Find(bagItem->Serial);
    if (!held || held->Storage != StorageCode::Bag) return;
    UseDecision decision;
    if (worn->Storage == StorageCode::Embellishment) {
        decision.Kind = UseKind::Embellish;
        // OnEmbellishResult needs the swapped piece and its slot to move both items once the
        // server agrees.
        decision.Swap = worn;
        decision.EmbSlot = worn->Slot;
        decision.Frame = ZqItemUse::BuildEmbellish(bagItem->Serial, worn->Serial);
    } else if (worn->Storage == StorageCode::Worn) {
        decision.Kind = UseKind::Equip;
    } else {
        return;
    }
    SendUse(bagItem, decision);
}

// Opens what the decision names. The upgrade window opens directly here; the other names go out
// through UseWindowRequested. A name with "map:" does both: it toggles the minimap and is still
// emitted.
void ItemUseFeature::OpenForUse(const ItemRef& item, const UseDecision& decision) {
    const std::string& name = decision.Open;
    if (name == "upgrade") {
        if (const HeldItem held = _context.Step3.Items.Find(item->Serial)) _context.Step4.Upgrade.OpenUpgrade(held);
        return;
    }
    if (name.starts_with("map:")) {
        if (ZqHud* hud = _context.Hud(); hud && hud->Radar) hud->Radar->ToggleMinimap();
    } else if (name == "classrefine") {
        // The request goes out only on OK, so this returns early; falling through would emit it
        // before the player has answered.
        Box(TextClassRefine, {}, ConfirmBox, [this, item] { UseWindowRequested.Emit(item, "classrefine"); });
        return;
    }
    // The make windows, the big map, the tower's placement and the class change answer through the signal.
    if (!name.starts_with("map:") && name != "make" && name != "make4") {
        const ItemDef* def = item->Def();
        _context.App.Log.Info("use", "window '{0}' requested by {1}: handed to the feature that opens it", name,
                              def ? def->Name() : std::string("?"));
    }
    UseWindowRequested.Emit(item, name);
}

// Starts the same wait as SendUse for a request the caller has sent itself; this sends nothing.
// AnsweredFor with the same kind ends it.
void ItemUseFeature::SentFor(UseKind kind, ZqOp request) {
    ++UseRequests;
    LastUseRequest = request;
    _useKind = kind;
    _useBusyUntil = Now() + BusySeconds;
}

void ItemUseFeature::AnsweredFor(UseKind kind) {
    if (Waits(kind)) Result();
}

// Ends the wait but keeps the item, kind and decision, so a handler can still read them
// afterwards. Waits turns false from here on, so handlers ask it before this call.
void ItemUseFeature::Result() {
    _useBusyUntil = -1;
    ++UseResults;
}

// Cooldown to show on an item. Potions share one per kind, radar items all show the HUD's running
// scan, and anything else, or a radar without a HUD, has none.
ZqItemCooldown ItemUseFeature::ItemCooldownOf(const InvItem& item) const {
    if (static_cast<int>(item.Table) == PotionTable) {
        const int kind = ZqItemUse::Data::Potion(item.Index).Kind;
        if (const auto found = _potionCooldown.find(kind); found != _potionCooldown.end()) return found->second;
        return ZqItemCooldown::None;
    }
    const ZqHud* hud = _context.Hud();
    if (static_cast<int>(item.Table) == RadarTable && hud && hud->Notices) return hud->Notices->Scan.Cooldown();
    return ZqItemCooldown::None;
}

void ItemUseFeature::OnPotionResult(ByteView body) {
    using Potion = _use_potion_result_zocl;
    // A body too short to hold the code counts as a failure here, unlike in CodeOf, where it would
    // read as success.
    const bool ok = Holds(body, &Potion::byErrCode) && DecodeRecord<Potion>(body).byErrCode == 0;
    if (ok && _useItem) {
        const ZqItemUse::Data::PotionEntry potion = ZqItemUse::Data::Potion(_useItem->Index);
        const int delay = std::max(potion.CooldownMs, 0);
        // The same delay is stored twice: in seconds to gate the next use, in milliseconds for
        // display. At 10.0 s with a delay of 1500 ms, the kind is ready at 11.5 and the shown
        // cooldown ends at 11500. With no delay the ready time is now, which no longer counts as
        // cooling.
        _potionReadyAt[potion.Kind] = Now() + delay / 1000.0;
        if (delay > 0) {
            const auto nowMs = static_cast<int64_t>(Now() * 1000);
            _potionCooldown[potion.Kind] = ZqItemCooldown(nowMs + delay, delay);
        }
    }
    // Listeners hear of the answer while the wait is still on, and they hear of failures too.
    if (_useItem) PotionAnswered.Emit(_useItem->Serial, ok);
    Result();
}

void ItemUseFeature::OnEmbellishResult(uint8_t code) {
    // Must be read before Result, which ends the wait. Without it, an answer nobody here waits for
    // would move the item of an earlier use.
    const bool embellishing = Waits(UseKind::Embellish);
    Result();
    if (code != 0 || !embellishing || !_useItem) return;
    Step3Model& step3 = _context.Step3;
    const HeldItem used = step3.Items.Find(_useItem->Serial);
    if (!used) return;
    // The bag slot is saved before the used item moves, because the replaced piece goes there.
    // Using bag slot 7 for worn slot 2 sends the old piece to bag slot 7 and the new one to slot
    // 2.
    const int from = used->Slot;
    if (_useDecision.Swap) {
        if (const HeldItem off = step3.Items.Find(_useDecision.Swap->Serial)) {
            off->Storage = StorageCode::Bag;
            off->Slot = from;
        }
    }
    used->Storage = StorageCode::Embellishment;
    used->Slot = _useDecision.EmbSlot;
    // Called once both items are in place, so the change counts as one step.
    step3.Bump();
}

// Handles the server's answers to item uses. False does not mean that the op was unknown: several
// cases, such as the potion and unequip answers, do their part here and still return false.
bool ItemUseFeature::OnItemUsePacket(ZqOp op, ByteView body) {
    Step3Model& step3 = _context.Step3;
    switch (op.Key()) {
        case Op::goto_base_portal_result.Key(): {
            const uint8_t code = CodeOf<goto_base_portal_result>(body);
            // A granted return needs nothing here; only refusals are counted and told.
            if (code == 0) return false;
            ++TownRefusals;
            _context.App.Log.Info("use", "town return refused: code {0}", code);
            SayId(code == TownHereCode ? TextTownRefusedHere : TextTownRefused);
            return true;
        }
        case Op::transform_siege_mode_result_zocl.Key(): {
            const uint8_t code = CodeOf<_transform_siege_mode_result_zocl>(body);
            // A refused deploy gives up the claim that SendUse made on the kit. The hook below
            // hears of either outcome.
            if (code != 0) {
                SiegeKitSerial = -1;
                SayId(ZqItemUse::SiegeText(code), {std::to_string(code)});
            }
            if (SiegeResultHook) SiegeResultHook(Op::transform_siege_mode_result_zocl, code);
            return true;
        }
        case Op::release_siege_mode_result_zocl.Key(): {
            const uint8_t code = CodeOf<_release_siege_mode_result_zocl>(body);
            if (code != 0) SayId(ZqItemUse::SiegeText(code), {std::to_string(code)});
            if (code == 0) SiegeKitSerial = -1;
            if (SiegeResultHook) SiegeResultHook(Op::release_siege_mode_result_zocl, code);
            return true;
        }
        case Op::use_potion_result_zocl.Key():
            if (!Waits(UseKind::Potion)) return false;
            OnPotionResult(body);
            return false;
        case Op::equip_part_result_zocl.Key():
            if (Waits(UseKind::Equip)) Result();
            return false;
        case Op::embellish_result_zocl.Key(): OnEmbellishResult(CodeOf<_embellish_result_zocl>(body)); return true;
        case Op::off_part_result_zocl.Key():
            if (Waits(UseKind::Unequip)) Result();
            if (_afterUnequip) {
                // The parked use is taken out before it runs, so it can run only once, and a
                // refused unequip drops it. It waits for the next frame, when the handling of this
                // packet is over.
                std::function<void()> after = std::exchange(_afterUnequip, nullptr);
                if (CodeOf<_off_part_result_zocl>(body) == 0) NextFrame(std::move(after));
            }
            return false;
        case Op::add_bag_result_zocl.Key(): {
            const uint8_t code = CodeOf<_add_bag_result_zocl>(body);
            Result();
            if (code != 0) {
                Say(ResultTextOf(Op::add_bag_result_zocl, code));
            } else {
                // The count grows by one per granted bag and stops at MaxBags: 3 becomes 4, 5
                // stays 5.
                step3.BagNum = std::min(MaxBags, step3.BagNum + 1);
                step3.Bump();
            }
            return true;
        }
        case Op::use_recover_lossexp_item_result.Key():
            Result();
            if (CodeOf<use_recover_lossexp_item_result>(body) != 0) SayId(TextRecoveryRefused);
            return true;
        case Op::exchange_item_result_zocl.Key(): {
            using Box = _exchange_item_result_zocl;
            // Inside this case Box names the record and hides the method of that name.
            const Box box = DecodeRecord<Box>(body);
            Result();
            if (box.byErrCode != 0) {
                // A refusal tells how many boxes it takes where the body holds the number.
                const uint32_t need = Holds(body, &Box::dwDur) ? box.dwDur : 0;
                Say(ZqItemUse::BoxResultText(box.byErrCode, static_cast<int>(need)));
            } else if (Holds(body, &Box::dwUpt)) {
                // The item is added only when the body reaches the last field read here; a shorter
                // success changes nothing in the inventory.
                step3.Inventory.Received(ServerItemTable(box.byTableCode), box.wItemIndex, box.wSerial, box.dwDur,
                                         box.dwUpt);
            }
            return true;
        }
        case Op::use_fire_cracker_item_result.Key(): {
            const uint8_t code = CodeOf<use_fire_cracker_item_result>(body);
            Result();
            if (code != 0) Say(ResultTextOf(Op::use_fire_cracker_item_result, code));
            return true;
        }
        case Op::set_item_check_result_zocl.Key(): {
            using Set = _set_item_check_result_zocl;
            // A body that is cut short is ignored, yet still reported as handled.
            if (Holds(body, &Set::byEffectNum)) {
                const Set set = DecodeRecord<Set>(body);
                step3.OnSetResult(set.byResult, set.dwSetIndex, set.byEffectNum);
            }
            return true;
        }
        case Op::use_radar_result_zocl.Key(): {
            using Radar = _use_radar_result_zocl;
            const Radar radar = DecodeRecord<Radar>(body);
            const uint8_t code = radar.byErrCode;
            Result();
            ZqHud* hud = _context.Hud();
            HudNotices* notices = hud ? hud->Notices.get() : nullptr;
            if (code == RadarWaitCode) {
                // The seconds left come from the HUD's scan; without a HUD the text says 1.
                SayId(TextRadarWait, {std::to_string(notices ? notices->Scan.DelayLeftSec(NowMs()) : 1)});
            } else if (code != 0) {
                Say(ResultTextOf(Op::use_radar_result_zocl, code));
            } else {
                SayId(TextRadarOn);
                // The scan starts only when the body really carries its delay.
                if (notices && Holds(body, &Radar::dwDelaySec))
                    notices->StartRadarScan(NowMs(), static_cast<int>(radar.dwDelaySec));
            }
            return true;
        }
        case Op::npclink_check_item_result_zocl.Key(): {
            const uint8_t code = CodeOf<_npclink_check_item_result_zocl>(body);
            // Clears the kind unless this is a success that was waited for. Result keeps the kind,
            // so the test further down can still tell: a success nobody waited for finds None
            // there and opens nothing.
            if (code != 0 || !Waits(UseKind::NpcLink)) _useKind = UseKind::None;
            Result();
            if (code != 0) {
                Say(ZqItemUse::NpcLinkText(code));
            } else if (_useKind == UseKind::NpcLink && _useItem) {
                if (const auto service = ZqItemUse::Data::NpcLinkService(_useItem->Index)) {
                    _context.App.Log.Info("use", "npc link '{0}' opened by item serial {1}", *service,
                                          _useItem->Serial);
                    // The storage opens through its feature's command, without a keeper to walk away from.
                    if (*service == "trunk")
                        _context.App.Commands.Run(Command::OpenTrunk, -1);
                    else
                        NpcLinkOpened.Emit(*service);
                }
            }
            return true;
        }
        case Op::unit_delivery_result_zocl.Key(): {
            using Delivery = _unit_delivery_result_zocl;
            const Delivery delivery = DecodeRecord<Delivery>(body);
            const uint8_t code = delivery.byRetCode;
            if (code != 0) {
                // Codes without a text pass silently. No wait is ended in this case, since a unit
                // key never starts one in SendUse.
                if (const int32_t text = ZqItemUse::UnitDeliveryText(code); text > 0)
                    SayId(text, {std::to_string(code)});
            } else if (Holds(body, &Delivery::dwPayDalant)) {
                _context.App.Log.Info("use", "MAU delivered: slot {0} unit serial {1} paid {2}", delivery.bySlotIndex,
                                      delivery.dwParkingUnitSerial, delivery.dwPayDalant);
            }
            return false;
        }
        case Op::force_inven_change_result_zocl.Key():
            if (Waits(UseKind::Force)) Result();
            return false;
        case Op::animus_inven_change_result_zocl.Key(): {
            const uint8_t code = CodeOf<_animus_inven_change_result_zocl>(body);
            // Read before Result, as the item may be moved only if this answer belongs to a use
            // made here.
            const bool animus = Waits(UseKind::Animus);
            Result();
            if (code != 0) {
                SayId(code == AnimusFullCode ? TextAnimusFull : TextAnimusRefused, {std::to_string(code)});
            } else if (animus && _useItem) {
                if (const HeldItem used = step3.Items.Find(_useItem->Serial)) {
                    // The item moves on this side without waiting for a new list, so AnimusOwned
                    // finds it at the next use.
                    used->Storage = AnimusStorage;
                    used->Slot = 0;
                    step3.Bump();
                }
            }
            return true;
        }
        default: return false;
    }
}

}  // namespace zq
