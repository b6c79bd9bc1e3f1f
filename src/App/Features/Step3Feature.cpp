/*
 * Connects one login's item, ability and trade models to the session, the combat model and the
 * HUD. The constructor registers two packet handlers, a frame tick and the trade command, then
 * fills in the callbacks through which the models send, show notices and read the clock. Both
 * packet handlers deal with a few messages themselves and leave the rest to their feed's
 * `Dispatch`. The base download concerns both: the Step4 handler takes only the storage size and
 * returns false, so that the Step3 handler can still set up the character from it.
 */
#include "App/Features/Step3Feature.h"

#include <algorithm>

#include "App/Core/LoginContext.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Exchange/Step4Model.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/World/WorldModel.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Feeds/Character/ZqStep4Feed.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/DownloadRecords.h"
#include "Protocol/Records/ItemRecords.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/ZqWindows.h"
#include "View/Sound/ZqSound.h"

namespace zq {

namespace {

constexpr int OkBox = 4;

}  // namespace

Step3Feature::Step3Feature(LoginContext& context) : _context(context) {
    AppContext& app = context.App;
    context.Wiring += app.Router.Add(ZoneRank::Step4, this, &Step3Feature::OnStep4Packet);
    context.Wiring += app.Router.Add(ZoneRank::Step3, this, &Step3Feature::OnStep3Packet);
    context.Wiring += app.Frame.Add(TickRank::Step3, "step3", [this] { TickStep3(); });
    // The command carries the serial as an int, and the cast back restores the unsigned value: -1
    // becomes 0xFFFFFFFF again. A player who is not in the model comes out as an empty reference,
    // which `TradeAsk` turns down.
    context.Wiring += app.Commands.Add(Command::TradeAsk, [this](int serial) {
        return TradeAsk(_context.Model.TryGet(ObjKind::Player, static_cast<uint32_t>(serial)));
    });
    WireStep3();
    WireStep4();
}

void Step3Feature::WireStep3() {
    LoginContext& login = _context;
    CombatModel& combat = login.Combat;
    // The item table loads in the background from here on, so that reach, ammunition and item names are known once
    // the character is in the world.
    ZqStep3Data::Preload();
    Step3Model& step3 = login.Step3;
    step3.Message = [&combat](const std::string& text) { combat.Message(text); };
    step3.Send = [&login](const Bytes& frame) { return login.Send(frame); };
    // Without the HUD's message box a notice that wants an answer goes to the system lines. One notice is shown at a
    // time: the keys answer only the newest box, so an older one left under it would stay for good.
    step3.Box = [this, &login, &combat](const std::string& text) {
        ZqHud* hud = login.Hud();
        if (!hud || !hud->Root()) return combat.Message(text);
        if (Notice) Notice->Close();
        Notice = ZqUiKit::Message(_context.Owned, hud->Ui, *hud->Root(), text, OkBox);
    };
    step3.LevelOfAvatar = [&combat] { return combat.Level; };
    // Whole milliseconds with the fraction cut off: 2.0507 s gives 2050.
    step3.CooldownNowMs = [&login] { return int64_t(double(login.App.Clock.Real) * 1000); };
    step3.RealNow = [&login] { return login.App.Clock.Real; };
    step3.Points = [&combat](int hp, int fp, int sp) { combat.OnSelfPoints(hp, fp, sp, -1); };
    // What the trade window offers stays in the bag until the trade ends.
    login.Wiring += step3.Locks.Add([&login](const InvItem& item) {
        // The lock is handed an `InvItem`, while `IsOffered` wants the held item, hence the lookup
        // by serial. An item that is not found is not locked.
        const HeldItem held = login.Step3.Items.Find(item.Serial);
        return held && login.Step4.Trade.IsOffered(held);
    });
    step3.Trading = [&login] { return login.Step4.Trade.Trading; };
    // Read through `this` at each call, so a class index that the base download sets later is seen
    // without wiring again.
    step3.Abilities.ClassIndexOf = [this] { return ClassIndex; };
    login.Wiring +=
        step3.ObjectHeard.Connect([&combat](CombatKind kind, uint32_t serial) { combat.Heard(kind, serial); });
    // The last flush before the session ends passes true, where the one in `TickStep3` passes
    // false each frame.
    login.Wiring += login.Session.BeforeLogout.Connect([&step3] { step3.HotBar.FlushLinks(true); });
    login.Wiring += step3.Store.ShopOpened.Connect([this, &login] {
        ++ShopOpens;
        login.App.Commands.Run(Command::OpenWindow, int(ZqWindows::Kind::Shop));
    });
    step3.Abilities.ClassHistory = ClassHistory;
}

void Step3Feature::WireStep4() {
    LoginContext& login = _context;
    Step4Model& step4 = login.Step4;
    login.Wiring += step4.Upgrade.UpgradeSound.Connect([](int sound) { ZqSound::Play(sound, 1); });
    // A trade still open at logout is cancelled from `BeforeLogout`.
    login.Wiring += login.Session.BeforeLogout.Connect([&step4] { step4.Trade.CancelTrade(); });
}

// True ends the message's way through the zone chain, false lets later handlers see it too. Item
// insertions, equip answers and attack errors are therefore used here and still passed on.
bool Step3Feature::OnStep3Packet(ZqOp op, ByteView body) {
    Step3Model& step3 = _context.Step3;
    switch (op.Key()) {
        case Op::base_download_result_zocl.Key(): OnBaseDownload(body); return true;
        case Op::insert_item_inform_zocl.Key():
            if (const auto inserted = ZqMessages::TryRead<_insert_item_inform_zocl>(body)) OnItemInserted(*inserted);
            return false;
        case Op::equip_part_result_zocl.Key(): {
            const auto equipped = ZqMessages::TryRead<_equip_part_result_zocl>(body);
            // The serial comes from `EquipItem`, not from the answer. With `PendingEquip` at 812,
            // code 0 reports 812 as equipped; another code or an unreadable body reports nothing.
            if (equipped && equipped->byErrCode == 0 && PendingEquip != NoEquip) step3.Inventory.Equipped(PendingEquip);
            // Cleared whatever the outcome, so that a refused item is not taken for the subject of
            // a later answer.
            PendingEquip = NoEquip;
            return false;
        }
        case Op::attack_error_result.Key(): step3.Casting.OnAttackError(); return false;
        case Op::stun_inform.Key(): {
            const auto stun = ZqMessages::TryRead<stun_inform>(body);
            if (!stun) return false;
            _context.Model.OnStun(ObjKind(stun->byObjKind), stun->dwObjSerial);
            return true;
        }
        default: return ZqStep3Feed::Dispatch(op, body, step3);
    }
}

// Only the class history is read from the body. The rest comes from the session's `Base`,
// `AvatarSerial` and `Selected`, which must be filled before this runs; without a selected
// character its values fall back to 0.
void Step3Feature::OnBaseDownload(ByteView body) {
    ZqSession& session = _context.Session;
    Step3Model& step3 = _context.Step3;
    const auto& selected = session.Selected;
    step3.SelfSerial = session.AvatarSerial;
    step3.SelfIndex = session.Base.ZoneIndex;
    step3.RaceSex = selected ? selected->RaceSex : 0;
    using Base = _base_download_result_zocl;
    // A body that does not reach this field leaves the history as it was, at first three `NoClass`
    // entries.
    if (Holds(body, &Base::wClassHistory)) {
        const Base base = DecodeRecord<Base>(body);
        std::copy(base.wClassHistory.begin(), base.wClassHistory.end(), ClassHistory.begin());
    }
    step3.Abilities.ClassHistory = ClassHistory;
    // Reset first, so that an unknown class code or a missing selection does not keep an earlier
    // character's index.
    ClassIndex = -1;
    if (selected) {
        // `found` points into the class table, so its distance from the start is the index: the
        // third entry gives 2.
        if (const ClassDef* found = ZqField::ClassByCode(selected->ClassCode))
            ClassIndex = int(found - ZqField::Classes().data());
    }
    step3.InitBase(session.Base, selected ? selected->Rizazi : 0, selected ? selected->Gold : 0);
}

void Step3Feature::OnItemInserted(const _insert_item_inform_zocl& inserted) {
    Step3Model& step3 = _context.Step3;
    step3.Inventory.Insert(inserted.byStorageCode, ServerItemTable(inserted.byTableCode), inserted.wItemIndex,
                           inserted.wSerial, inserted.dwDur);
    // `Insert` does not take this value, so it is set on the item afterwards, and only if the
    // insertion left one under that serial.
    if (const HeldItem item = step3.Items.Find(inserted.wSerial)) item->Upt = inserted.dwUpt;
}

bool Step3Feature::OnStep4Packet(ZqOp op, ByteView body) {
    Step4Model& step4 = _context.Step4;
    if (op == Op::base_download_result_zocl) {
        // The base download carries the size of the account storage.
        using Base = _base_download_result_zocl;
        if (Holds(body, &Base::byUseTrunkSlotNum)) {
            const uint8_t slots = DecodeRecord<Base>(body).byUseTrunkSlotNum;
            step4.Trunk.TrunkSlotsAllowed = slots;
            // 40 slots mean that there is a storage, 0 that there is none. A body too short for
            // the field changes neither value.
            step4.Trunk.HasTrunk = slots != 0;
        }
        return false;
    }
    const auto ask =
        op == Op::d_trade_ask_inform_zocl ? ZqMessages::TryRead<_d_trade_ask_inform_zocl>(body) : std::nullopt;
    if (ask) {
        // The feed goes first, because the lines below name or decline the request that it has put
        // on `Trade`. Its result is returned even when the request is declined.
        const bool known = ZqStep4Feed::Dispatch(op, body, step4);
        if (const EntityRef asker = _context.Model.TryGet(ObjKind::Player, ask->dwAskerSerial)) {
            step4.Trade.SetAskedName(asker->Name);
        } else if (step4.Trade.Asked) {
            step4.Trade.AnswerTrade(false);  // dropped: somebody out of sight gets no answer
        }
        return known;
    }
    return ZqStep4Feed::Dispatch(op, body, step4);
}

void Step3Feature::TickStep3() {
    // Without a local character neither the hot bar nor the potions are ticked.
    if (!_context.Local()) return;
    _context.Step3.HotBar.FlushLinks(false);
    _context.Step3.Inventory.TickPotion(_context.App.Clock.Real);
}

bool Step3Feature::TradeAsk(const EntityRef& entity) {
    if (!entity || entity->Kind != ObjKind::Player) return false;
    return _context.Step4.Trade.AskTrade(entity->Index, entity->Serial, entity->Name,
                                         Step4Trade::BlocksTrade(entity->StateFlag));
}

bool Step3Feature::UseTool(const HeldItem& item) {
    constexpr auto ToolTable = ServerItemTable(11);
    constexpr uint16_t UpgradeTool = 3;
    // Table and index must both match: index 3 of another table is no upgrade tool, nor is index 4
    // of table 11.
    if (!item || item->Table != ToolTable || item->Index != UpgradeTool) return false;
    _context.Step4.Upgrade.OpenUpgrade(item);
    return true;
}

bool Step3Feature::EquipItem(const HeldItem& item) {
    if (!item) return false;
    // Looked up again by serial, so that the check uses the item's present storage. An item that
    // has left the bag, or is already worn, is refused.
    const HeldItem held = _context.Step3.Items.Find(item->Serial);
    if (!held || held->Storage != StorageCode::Bag) return false;
    CombatModel& combat = _context.Combat;
    // `Equip` gets only the serial, so the item's table and index are entered in the combat
    // model's bag beforehand.
    combat.Bag[held->Serial] = {.Table = held->Table, .Index = held->Index};
    // Kept for the answer, where `OnStep3Packet` uses it to tell the inventory which item was put
    // on.
    PendingEquip = held->Serial;
    return combat.Equip(held->Serial);
}

}  // namespace zq
