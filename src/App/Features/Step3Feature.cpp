#include "App/Features/Step3Feature.h"

#include "App/Core/ZqGameApp.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Feeds/Character/ZqStep4Feed.h"
#include "View/Sound/ZqSound.h"

namespace zq {

namespace {

constexpr uint16_t Op(uint8_t type, uint8_t sub) {
    return ZqOp{type, sub}.Key();
}

constexpr size_t InsertSize = 14;
constexpr size_t StunSize = 7;
constexpr size_t TradeAskSize = 6;
// The base download carries the account storage's size at this offset.
constexpr size_t TrunkSlotsAt = 231;

}  // namespace

Step3Feature::Step3Feature(ZqGameApp& app) : _app(app) {
    AppContext& context = app.App;
    _subscriptions += context.Router.Add(ZoneRank::Step4, this, &Step3Feature::OnStep4Packet);
    _subscriptions += context.Router.Add(ZoneRank::Step3, this, &Step3Feature::OnStep3Packet);
    _subscriptions += context.Frame.Add(TickRank::Step3, "step3", [this] { TickStep3(); });
    _subscriptions += context.Life.NewLogin.Connect([this] {
        NewStep3();
        NewStep4();
    });
}

void Step3Feature::NewStep3() {
    SessionScope& login = *_app.Login();
    ZqSession& session = login.Session;
    CombatModel& combat = login.Combat;
    // The item table loads in the background from here on, so that reach, ammunition and item names are known once
    // the character is in the world.
    ZqStep3Data::Preload();
    login.Step3 = std::make_unique<Step3Model>([&session] { return session.NowMs(); });
    Step3Model& step3 = *login.Step3;
    step3.Message = [&combat](const std::string& text) { combat.Message(text); };
    step3.Send = [this](const Bytes& frame) { return _app.Zone.SendFrame(frame); };
    // Without the HUD's message box a notice that wants an answer goes to the system lines.
    step3.Box = [&combat](const std::string& text) { combat.Message(text); };
    step3.LevelOfAvatar = [&combat] { return combat.Level; };
    step3.CooldownNowMs = [this] { return int64_t(double(_app.App.Clock.Real) * 1000); };
    step3.RealNow = [this] { return _app.App.Clock.Real; };
    step3.Points = [&combat](int hp, int fp, int sp) { combat.OnSelfPoints(hp, fp, sp, -1); };
    step3.CurrentBag = [] { return 0; };
    step3.ItemLocked = [&login](const InvItem& item) {
        if (!login.Step4) return false;
        const HeldItem held = login.Step3->Items.Find(item.Serial);
        return held && login.Step4->Trade.IsOffered(held);
    };
    step3.Trading = [&login] { return login.Step4 && login.Step4->Trade.Trading; };
    step3.Abilities.ClassIndexOf = [this] { return ClassIndex; };
    login.Wiring +=
        step3.ObjectHeard.Connect([&combat](CombatKind kind, uint32_t serial) { combat.Heard(kind, serial); });
    login.Wiring += session.BeforeLogout.Connect([&login] {
        if (login.Step3) login.Step3->HotBar.FlushLinks(true);
    });
    PendingEquip = NoEquip;
    ClassHistory.fill(NoClass);
    step3.Abilities.ClassHistory = ClassHistory;
    ClassIndex = -1;
}

void Step3Feature::NewStep4() {
    SessionScope& login = *_app.Login();
    ZqSession& session = login.Session;
    login.Step4 = std::make_unique<Step4Model>(*login.Step3, [&session] { return session.NowMs(); });
    login.Wiring += login.Step4->Upgrade.UpgradeSound.Connect([](int sound) { ZqSound::Play(sound, 1); });
    login.Wiring += session.BeforeLogout.Connect([&login] {
        if (login.Step4) login.Step4->Trade.CancelTrade();
    });
}

bool Step3Feature::OnStep3Packet(ZqOp op, ByteView body) {
    SessionScope* login = _app.Login();
    if (!login || !login->Step3) return false;
    Step3Model& step3 = *login->Step3;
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
                login->Model.OnStun(ObjKind(kind), in.U32());
            }
            return true;
        default: return ZqStep3Feed::Dispatch(op, body, step3);
    }
}

void Step3Feature::OnBaseDownload(ByteView body) {
    SessionScope& login = *_app.Login();
    ZqSession& session = login.Session;
    Step3Model& step3 = *login.Step3;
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
    Step3Model& step3 = *_app.Login()->Step3;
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
    SessionScope* login = _app.Login();
    if (!login || !login->Step4) return false;
    Step4Model& step4 = *login->Step4;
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
        if (const EntityRef asker = login->Model.TryGet(ObjKind::Player, in.U32())) {
            step4.Trade.SetAskedName(asker->Name);
        } else if (step4.Trade.Asked) {
            step4.Trade.AnswerTrade(false);  // dropped: somebody out of sight gets no answer
        }
        return known;
    }
    return ZqStep4Feed::Dispatch(op, body, step4);
}

void Step3Feature::TickStep3() {
    SessionScope* login = _app.Login();
    if (!login || !login->Step3 || !_app.Local()) return;
    login->Step3->HotBar.FlushLinks(false);
    login->Step3->Inventory.TickPotion(_app.App.Clock.Real);
}

bool Step3Feature::EquipItem(const HeldItem& item) {
    SessionScope* login = _app.Login();
    if (!item || !login || !login->Step3) return false;
    const HeldItem held = login->Step3->Items.Find(item->Serial);
    if (!held || held->Storage != StorageCode::Bag) return false;
    login->Combat.Bag[held->Serial] = {.Table = held->Table, .Index = held->Index};
    PendingEquip = held->Serial;
    return login->Combat.Equip(held->Serial);
}

}  // namespace zq
