#include "App/Features/Step3Feature.h"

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
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/ZqWindows.h"
#include "View/Sound/ZqSound.h"

namespace zq {

namespace {

constexpr uint16_t Op(uint8_t type, uint8_t sub) {
    return ZqOp{type, sub}.Key();
}

constexpr int OkBox = 4;
constexpr size_t InsertSize = 14;
constexpr size_t StunSize = 7;
constexpr size_t TradeAskSize = 6;
// The base download carries the account storage's size at this offset.
constexpr size_t TrunkSlotsAt = 231;

}  // namespace

Step3Feature::Step3Feature(LoginContext& context) : _context(context) {
    AppContext& app = context.App;
    context.Wiring += app.Router.Add(ZoneRank::Step4, this, &Step3Feature::OnStep4Packet);
    context.Wiring += app.Router.Add(ZoneRank::Step3, this, &Step3Feature::OnStep3Packet);
    context.Wiring += app.Frame.Add(TickRank::Step3, "step3", [this] { TickStep3(); });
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
    step3.CooldownNowMs = [&login] { return int64_t(double(login.App.Clock.Real) * 1000); };
    step3.RealNow = [&login] { return login.App.Clock.Real; };
    step3.Points = [&combat](int hp, int fp, int sp) { combat.OnSelfPoints(hp, fp, sp, -1); };
    // What the trade window offers stays in the bag until the trade ends.
    login.Wiring += step3.Locks.Add([&login](const InvItem& item) {
        const HeldItem held = login.Step3.Items.Find(item.Serial);
        return held && login.Step4.Trade.IsOffered(held);
    });
    step3.Trading = [&login] { return login.Step4.Trade.Trading; };
    step3.Abilities.ClassIndexOf = [this] { return ClassIndex; };
    login.Wiring +=
        step3.ObjectHeard.Connect([&combat](CombatKind kind, uint32_t serial) { combat.Heard(kind, serial); });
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
    login.Wiring += login.Session.BeforeLogout.Connect([&step4] { step4.Trade.CancelTrade(); });
}

bool Step3Feature::OnStep3Packet(ZqOp op, ByteView body) {
    Step3Model& step3 = _context.Step3;
    switch (op.Key()) {
        case Op(3, 4): OnBaseDownload(body); return true;
        case Op(17, 15):
            if (body.size() == InsertSize) OnItemInserted(body);
            return false;
        case Op(7, 10):
            if (body.size() == 1 && body[0] == 0 && PendingEquip != NoEquip) step3.Inventory.Equipped(PendingEquip);
            PendingEquip = NoEquip;
            return false;
        case Op(5, 6): step3.Casting.OnAttackError(); return false;
        case Op(17, 16):
            if (body.size() != StunSize) return false;
            {
                ByteReader in(body);
                const uint8_t kind = in.U8();
                in.Skip(2);
                _context.Model.OnStun(ObjKind(kind), in.U32());
            }
            return true;
        default: return ZqStep3Feed::Dispatch(op, body, step3);
    }
}

void Step3Feature::OnBaseDownload(ByteView body) {
    ZqSession& session = _context.Session;
    Step3Model& step3 = _context.Step3;
    const auto& selected = session.Selected;
    step3.SelfSerial = session.AvatarSerial;
    step3.SelfIndex = session.Base.ZoneIndex;
    step3.RaceSex = selected ? selected->RaceSex : 0;
    if (body.size() > 10) {
        ByteReader in(body);
        in.Skip(5);
        for (uint16_t& code : ClassHistory)
            code = in.U16();
    }
    step3.Abilities.ClassHistory = ClassHistory;
    ClassIndex = -1;
    if (selected) {
        if (const ClassDef* found = ZqField::ClassByCode(selected->ClassCode))
            ClassIndex = int(found - ZqField::Classes().data());
    }
    step3.InitBase(session.Base, selected ? selected->Rizazi : 0, selected ? selected->Gold : 0);
}

void Step3Feature::OnItemInserted(ByteView body) {
    Step3Model& step3 = _context.Step3;
    ByteReader in(body);
    const uint8_t storage = in.U8();
    const auto table = ServerItemTable(in.U8());
    const uint16_t index = in.U16();
    const uint32_t amount = in.U32();
    const uint16_t serial = in.U16();
    const uint32_t upgrade = in.U32();
    step3.Inventory.Insert(storage, table, index, serial, amount);
    if (const HeldItem item = step3.Items.Find(serial)) item->Upt = upgrade;
}

bool Step3Feature::OnStep4Packet(ZqOp op, ByteView body) {
    Step4Model& step4 = _context.Step4;
    if (op.Key() == Op(3, 4)) {
        if (body.size() > TrunkSlotsAt) {
            step4.Trunk.TrunkSlotsAllowed = body[TrunkSlotsAt];
            step4.Trunk.HasTrunk = body[TrunkSlotsAt] != 0;
        }
        return false;
    }
    if (op.Key() == Op(18, 3) && body.size() == TradeAskSize) {
        const bool known = ZqStep4Feed::Dispatch(op, body, step4);
        ByteReader in(body);
        in.Skip(2);
        if (const EntityRef asker = _context.Model.TryGet(ObjKind::Player, in.U32())) {
            step4.Trade.SetAskedName(asker->Name);
        } else if (step4.Trade.Asked) {
            step4.Trade.AnswerTrade(false);  // dropped: somebody out of sight gets no answer
        }
        return known;
    }
    return ZqStep4Feed::Dispatch(op, body, step4);
}

void Step3Feature::TickStep3() {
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
    if (!item || item->Table != ToolTable || item->Index != UpgradeTool) return false;
    _context.Step4.Upgrade.OpenUpgrade(item);
    return true;
}

bool Step3Feature::EquipItem(const HeldItem& item) {
    if (!item) return false;
    const HeldItem held = _context.Step3.Items.Find(item->Serial);
    if (!held || held->Storage != StorageCode::Bag) return false;
    CombatModel& combat = _context.Combat;
    combat.Bag[held->Serial] = {.Table = held->Table, .Index = held->Index};
    PendingEquip = held->Serial;
    return combat.Equip(held->Serial);
}

}  // namespace zq
