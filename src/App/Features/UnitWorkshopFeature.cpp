/*
 * Joins the unit workshop and storehouse windows of an NPC to the server. An NPC menu choice opens
 * a window, the window's actions leave as request frames, and the answers change the unit state,
 * the money and the bag before the windows are drawn again. The tuning model works on the same
 * `Units` state as the unit feature, so a change made by an answer is seen by riding and by both
 * windows. `UnitNpcSerial` ties the open windows to one NPC, and the frame tick closes them when
 * the avatar gets too far from it. Unit keys bought at a store are split from the other goods
 * through hooks set on the NPC feature.
 */
#include "App/Features/UnitWorkshopFeature.h"

#include <algorithm>
#include <cmath>

#include "App/Core/LoginContext.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/UnitFeature.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Services/ZqFeatures.h"
#include "Game/Ship/ZqShip.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Units/ZqUnitRecords.h"
#include "Game/Units/ZqUnitWire.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/UnitRecords.h"
#include "Protocol/Records/UnitRequestRecords.h"
#include "Protocol/ZqWire.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Units/ZqUnitStoreWindow.h"
#include "UI/Windows/Units/ZqUnitTuningWindow.h"

namespace zq {
namespace {

// Key items with an index of 0 to 3 stand for the unit frame of the same number; `SplitUnitKeys`
// leaves a higher index among the ordinary goods.
constexpr int KeyFrames = 4;
// Given in place of a mastery level while the masteries are not loaded or the code has no entry
// among them.
constexpr int UnknownMastery = 99;
/// The item table of the unit keys.
constexpr uint8_t UnitKeyTable = 19;

/// The result code of a workshop answer for the log, or -1 where the body has none.
template <WireMessage Answer>
int Code(ByteView body) {
    // The body must reach as far as the code before it is decoded, so a cut-off answer gives -1
    // and not a made-up code.
    return Holds(body, &Answer::byRetCode) ? int{DecodeRecord<Answer>(body).byRetCode} : -1;
}

}  // namespace

UnitWorkshopFeature::UnitWorkshopFeature(LoginContext& context, UnitFeature& units, NpcFeature& npc,
                                         PlayWindows& windows)
    : Model(units.Units), _context(context), _units(units), _npc(npc), _windows(windows) {
    AppContext& app = context.App;
    // No unit is taken out aboard the transport ship.
    OnShipHook = [&context] { return ZqShip::Aboard(context.Session.Base.MapIndex); };
    // The key in the tuning window stays in the bag while the window shows it.
    context.Wiring += context.Step3.Locks.Add([this](const InvItem& item) { return KeyLocked(item); });
    // The level never goes below 1, even while the combat model still holds 0.
    Model.AvatarLevel = [&context] { return std::max(1, context.Combat.Level); };
    Model.MasteryOf = [&context](int code) {
        const Step3Model& step3 = context.Step3;
        // The index is checked at both ends: a negative one means no mastery for this code, and
        // one past the list would read outside it.
        const int at = ZqUnitRecords::CumIndex(code);
        if (!step3.CumLoaded || at < 0 || at >= int(step3.Masteries.size())) return UnknownMastery;
        const LocalPlayer* local = context.Local();
        return ZqUnitRecords::MasteryLevel(code, step3.Masteries[size_t(at)], local ? local->RaceSex : 0);
    };
    context.Wiring += app.Router.Add(ZoneRank::UnitWorkshop, this, &UnitWorkshopFeature::OnWorkshopPacket);
    context.Wiring += app.Frame.Add(TickRank::Units, "unit windows", [this] { TickUnitWindows(); });
    context.Wiring += npc.AddMenuTopic(NpcMenuRank::Unit, [this](const EntityRef& talking, int code) {
        const NpcAction action = ZqNpcMenu::ActionOf(code);
        // Returning false leaves every other menu code to the other topics, and so does a missing
        // NPC.
        if ((action != NpcAction::UnitDelivery && action != NpcAction::UnitTuning) || !talking) return false;
        // The serial is taken before the dialog closes, so nothing afterwards depends on
        // `talking`.
        const uint32_t serial = talking->Serial;
        _npc.CloseDialog();
        return action == NpcAction::UnitTuning ? OpenTuning(serial) : OpenDelivery(serial);
    });
    // `Close` uses the window without a check of its own, so it may run only after `IsOpen` has
    // said true, which also proves that the window was made. The same holds for the delivery entry
    // below.
    context.Wiring +=
        app.Close.Add(CloseRank::MauTuning, Closable{.Id = TuningCloseId,
                                                     .Name = "mau tuning",
                                                     .IsOpen = [this] { return _tuning && _tuning->TuningVisible(); },
                                                     .Close = [this] { _tuning->CloseTuning(); }});
    context.Wiring +=
        app.Close.Add(CloseRank::MauDelivery, Closable{.Id = DeliveryCloseId,
                                                       .Name = "mau delivery",
                                                       .IsOpen = [this] { return _store && _store->StoreVisible(); },
                                                       .Close = [this] { _store->CloseStore(); }});
    // These two hooks belong to the NPC feature, not to `Wiring`, so the destructor has to clear
    // them by hand.
    npc.SplitUnitKeys = [](std::vector<std::pair<const ItemDef*, uint8_t>>& items,
                           std::vector<ZqStep3Feed::BuyLine>& lines) { return SplitUnitKeys(items, lines); };
    npc.BuyUnit = [this](int frame) { UnitBuy(frame); };
}

UnitWorkshopFeature::~UnitWorkshopFeature() {
    // `BuyUnit` holds `this`, so the NPC feature must not keep it once this object is gone.
    _npc.SplitUnitKeys = nullptr;
    _npc.BuyUnit = nullptr;
}

bool UnitWorkshopFeature::EnsureUnitWindows() {
    // The store window is made last, so its presence means that the tuning window exists too and
    // that the `Changed` handler below has been connected, once only.
    if (_store) return true;
    ZqHud* hud = _context.Hud();
    // Nothing is made until the HUD has its root and units are on. The caller gets false and the
    // next opening tries again.
    if (!hud || !hud->Root() || !ZqFeatures::Units()) return false;
    Step3Model* step3 = &_context.Step3;
    LoginContext* context = &_context;
    // Looks the player up on each call, so the name follows the current race; without a player,
    // race 0 is used.
    const auto currency = [context] {
        const LocalPlayer* local = context->Local();
        return ZqStep3Data::CurrencyName(local ? local->RaceSex : 0);
    };
    _tuning = std::make_unique<ZqUnitTuningWindow>(
        hud->Ui, *hud->Root(), Model,
        ZqUnitTuningWindow::Requests{
            .HeldItem = [this]() -> std::shared_ptr<const InvItem> { return _windows.HeldBagItem(); },
            .Holding = [this] { return _windows.Holding(); },
            .ReleaseHeld = [this] { _windows.DropHeld(); },
            .Send =
                [this](const Bytes& frame) {
                    // A frame that was not sent is neither counted nor logged. The sent one is
                    // read back only to get its op and size for the log.
                    if (!_context.Step3.Send || !_context.Step3.Send(frame)) return;
                    const std::optional<FrameView> sent = ZqWire::TryRead(frame);
                    if (!sent) return;
                    ++WorkshopRequests;
                    ++UnitWindowRequests;
                    _context.App.Log.Info("unit", "tuning request {0} {1} B", sent->Op, sent->Body.size());
                },
            .Say =
                [this](const std::string& text) {
                    if (!text.empty()) _context.Say(text);
                },
            .Rizazi = [step3] { return int64_t(step3->Rizazi); },
            .Currency = currency,
            .ShowTip = [this, hud](std::string_view key, const std::string& text, const Element& near,
                                   SpritePtr icon) { hud->ShowTip(this, key, text, near, std::move(icon)); },
            .HideTip = [this, hud](std::string_view key) { hud->HideTip(this, key); },
            .KeyChanged = [step3] { step3->Touch(); },
            .TuningClosed =
                [this] {
                    // Both windows share the one NPC serial. While the storehouse is still open it
                    // needs the serial for its range check, so closing the tuning window leaves it
                    // in place.
                    if (!_store || !_store->StoreVisible()) UnitNpcSerial = 0;
                },
            .BarsTop = [hud] { return hud->BarsTop(); }});
    _store = std::make_unique<ZqUnitStoreWindow>(
        hud->Ui, *hud->Root(), _units.Units,
        ZqUnitStoreWindow::Requests{
            .TakeOut = [this](int slot) { UnitTakeOut(slot); },
            .Currency = currency,
            .Tax = [this] { return UnitTax; },
            .Closed = [this] { UnitNpcSerial = 0; },
            .ShowTip = [this, hud](std::string_view key, const std::string& text, const Element& near,
                                   SpritePtr icon) { hud->ShowTip(this, key, text, near, std::move(icon)); },
            .HideTip = [this, hud](std::string_view key) { hud->HideTip(this, key); }});
    // The units that the server changes show at once in an open window.
    _context.Wiring += step3->Changed.Connect([this] {
        // Hidden windows are skipped, since `Changed` can fire at times when no unit window is
        // open.
        if (_store && _store->StoreVisible()) _store->Refresh();
    });
    return true;
}

bool UnitWorkshopFeature::KeyLocked(const InvItem& item) const {
    // The lock holds only while the window is visible, so closing it frees the key without any
    // further step.
    if (!_tuning || !_tuning->TuningVisible() || !Model.Key) return false;
    // A key lying in the trunk locks nothing in the bag, even if a bag item has the same serial.
    return Model.Key->Storage != StorageCode::Trunk && Model.Key->Serial == item.Serial;
}

bool UnitWorkshopFeature::OpenTuning(uint32_t npcSerial) {
    if (!EnsureUnitWindows()) return false;
    UnitNpcSerial = npcSerial;
    _tuning->OpenTuning();
    _context.App.Log.Info("unit", "workshop of NPC {0} opened", npcSerial);
    return true;
}

void UnitWorkshopFeature::RefreshAll() {
    if (_tuning) _tuning->Refresh();
    if (_store) _store->Refresh();
}

// Any code but 0 is shown as text and leaves the money alone. With `setGold` false the gold
// already held is passed on: a player with 500 gold keeps 500 although the call carries a 0.
void UnitWorkshopFeature::MoneyOrError(int code, uint32_t rizazi, uint32_t gold, bool setGold) {
    if (code != 0) {
        _units.UnitSay(ZqUnitWire::ResultText(code), code);
        return;
    }
    _context.Step3.OnMoney(setGold ? gold : _context.Step3.Gold, rizazi);
}

bool UnitWorkshopFeature::OnWorkshopPacket(ZqOp op, ByteView body) {
    // A key sold at a store is answered whether or not units are on.
    if (op == Op::unit_sell_result_zocl) {
        OnSellResult(body);
        return true;
    }
    // With units off all other messages are passed on unread.
    if (!ZqFeatures::Units()) return false;
    // The shop, the bag, item use and the economy read these too.
    switch (op.Key()) {
        case Op::unit_frame_buy_result_zocl.Key(): OnBuyResult(body); return false;
        case Op::unit_delivery_result_zocl.Key(): OnDelivered(body); return false;
        case Op::economy_rate_inform_zocl.Key(): OnTax(body); return false;
        default: break;
    }
    // From here on only messages of the unit type count, and only once the tuning window has been
    // made; anything else goes on to the other handlers.
    if (op.Type != Op::unit_frame_buy_result_zocl.Type || !_tuning) return false;
    uint32_t rizazi = 0, gold = 0;
    int logged = -1;
    switch (op.Key()) {
        case Op::unit_part_tuning_result_zocl.Key():
            MoneyOrError(Model.OnTuningResult(body, rizazi, gold), rizazi, gold, true);
            logged = Code<_unit_part_tuning_result_zocl>(body);
            break;
        case Op::unit_bullet_fill_result_zocl.Key():
            MoneyOrError(Model.OnBulletResult(body, rizazi, gold), rizazi, gold, true);
            logged = Code<_unit_bullet_fill_result_zocl>(body);
            break;
        case Op::unit_pack_fill_result_zocl.Key():
            MoneyOrError(Model.OnPackResult(body, rizazi, gold), rizazi, gold, true);
            logged = Code<_unit_pack_fill_result_zocl>(body);
            break;
        case Op::unit_frame_repair_result_zocl.Key(): {
            const int code = Model.OnRepairResult(body, rizazi);
            // A repair changes only the Rizazi, so the gold is given as 0 and marked as not to be
            // set.
            MoneyOrError(code, rizazi, 0, false);
            if (code == 0) _context.Say(ZqStep3Data::Text(RepairedText));
            logged = Code<_unit_frame_repair_result_zocl>(body);
            break;
        }
        default: return false;
    }
    // Reached by the four workshop answers only, refused ones included, so the windows are also
    // redrawn after a refusal. True ends the routing of the message here.
    ++WorkshopResults;
    _context.App.Log.Info("unit", "{0} result {1}", op, logged);
    _context.Step3.Touch();
    RefreshAll();
    return true;
}

bool UnitWorkshopFeature::OpenDelivery(uint32_t npcSerial) {
    if (!EnsureUnitWindows()) return false;
    UnitNpcSerial = npcSerial;
    _store->OpenStore();
    _context.App.Log.Info("unit", "storehouse of NPC {0} opened", npcSerial);
    return true;
}

// Works with windows that were never made, and clears the serial even when no window was open to
// do so.
void UnitWorkshopFeature::CloseAll() {
    if (_tuning) _tuning->CloseTuning();
    if (_store) _store->CloseStore();
    UnitNpcSerial = 0;
}

void UnitWorkshopFeature::TickUnitWindows() {
    // Copied before the early return, so the model has the current rate in the very frame in which
    // a window opens.
    Model.TaxRate = UnitTax;
    const bool tuning = _tuning && _tuning->TuningVisible();
    if (!tuning && (!_store || !_store->StoreVisible())) return;
    if (_tuning) _tuning->Tick();
    // A serial of 0 means that no NPC is tied to the windows, so they stay open wherever the
    // avatar goes.
    if (UnitNpcSerial != 0) {
        const EntityRef npc = _context.Model.TryGet(ObjKind::Npc, UnitNpcSerial);
        const LocalPlayer* local = _context.Local();
        // The distance is taken on the ground and height is ignored: 3 off in x and 4 in z make 5.
        // A missing NPC or player closes the windows too, as does standing exactly at the range.
        if (!npc || !local || std::hypot(local->Pos.x - npc->Pos.x, local->Pos.z - npc->Pos.z) >= UnitNpcRange) {
            CloseAll();
            return;
        }
    }
    // Frames count only while a window is open, and every 15th one redraws, about four times a
    // second at 60 frames per second.
    if (++Frames % 15 == 0) RefreshAll();
}

// Takes the unit keys out of a purchase and returns their frames, one entry per key to buy. Item 2
// bought three times gives {2, 2, 2}, and the rest stays in both lists in its old order.
std::vector<int> UnitWorkshopFeature::SplitUnitKeys(std::vector<std::pair<const ItemDef*, uint8_t>>& items,
                                                    std::vector<ZqStep3Feed::BuyLine>& lines) {
    std::vector<int> frames;
    // The lists run in parallel, item i with line i. With unequal lengths the pairs cannot be
    // trusted, so both are left as they are and no frame is returned.
    if (items.size() != lines.size()) return frames;
    std::vector<std::pair<const ItemDef*, uint8_t>> keptItems;
    std::vector<ZqStep3Feed::BuyLine> keptLines;
    for (size_t i = 0; i < items.size(); ++i) {
        const ItemDef* def = items[i].first;
        if (def && def->Table == ClientItemTable::UnitKey && def->Index >= 0 && def->Index < KeyFrames) {
            // An amount of 0 counts as one key.
            frames.insert(frames.end(), std::max<int>(1, items[i].second), def->Index);
            continue;
        }
        keptItems.push_back(items[i]);
        keptLines.push_back(lines[i]);
    }
    // The lists are replaced only if a key was found; otherwise the caller keeps its own
    // untouched.
    if (!frames.empty()) {
        items = std::move(keptItems);
        lines = std::move(keptLines);
    }
    return frames;
}

bool UnitWorkshopFeature::Send(const Bytes& frame) const {
    return _context.Step3.Send && _context.Step3.Send(frame);
}

bool UnitWorkshopFeature::UnitTakeOut(int slot) {
    // The refusal is checked before the slot, so the player gets its text whichever slot was
    // chosen. An empty ship hook counts as not being aboard.
    if (const int32_t refusal = ZqUnitDelivery::Check(_units.Units, OnShipHook && OnShipHook()); refusal != 0) {
        _context.Say(ZqStep3Data::Text(refusal));
        return false;
    }
    const LocalPlayer* local = _context.Local();
    if (!local || slot < 0 || slot >= ZqUnitState::SlotCount) return false;
    const EntityRef npc = UnitNpcSerial ? _context.Model.TryGet(ObjKind::Npc, UnitNpcSerial) : nullptr;
    // Without an NPC the store is sent as 0xFF. Otherwise only the low byte travels, so an index
    // of 258 goes out as 2.
    const uint8_t store = npc ? uint8_t(npc->StoreIndex & 0xFF) : 0xFF;
    if (!UnitDeliver(slot, store)) return false;
    ++UnitWindowRequests;
    _context.App.Log.Info("unit", "{0} delivery slot {1} store {2}", Op::unit_delivery_request_clzo, slot, store);
    return true;
}

// Sends the request with the avatar's present position and checks only that there is an avatar.
// The slot is cut to a byte here, so the range and refusal checks are the caller's task, as in
// `UnitTakeOut`.
bool UnitWorkshopFeature::UnitDeliver(int slot, uint8_t storeIndex) {
    const LocalPlayer* local = _context.Local();
    if (!local) return false;
    return Send(ZqUnitDelivery::Build(uint8_t(slot), storeIndex, local->Pos.x, local->Pos.y, local->Pos.z));
}

bool UnitWorkshopFeature::UnitBuy(int frame) {
    // The frame travels as one byte, and a larger number would wrap round to another frame.
    if (frame < 0 || frame > 0xFF) return false;
    // Remembers which frame was asked for until `OnBuyResult` sets it back to -1.
    UnitBuyFrame = frame;
    if (!Send(ZqWire::Build(_unit_frame_buy_request_clzo{.byFrameCode = uint8_t(frame)}))) return false;
    ++UnitWindowRequests;
    _context.App.Log.Info("unit", "{0} buy frame {1}", Op::unit_frame_buy_request_clzo, frame);
    return true;
}

// The units feature puts the delivered unit out; here the money follows.
void UnitWorkshopFeature::OnDelivered(ByteView body) {
    // A refusal is told by its code however short its body; the money comes only with a whole answer.
    using Delivery = _unit_delivery_result_zocl;
    // A body too short even for the code gives 0 here, but then the full read below fails as well,
    // so nothing is shown or paid.
    const uint8_t code = Holds(body, &Delivery::byRetCode) ? DecodeRecord<Delivery>(body).byRetCode : 0;
    if (code != 0) _units.UnitSay(ZqUnitWire::ResultText(code), code);
    const auto delivery = ZqMessages::TryRead<Delivery>(body);
    if (!delivery || code != 0) return;
    // The answer's `dwLeftDalant` goes in as the Rizazi; the gold is passed on unchanged.
    _context.Step3.OnMoney(_context.Step3.Gold, delivery->dwLeftDalant);
    RefreshAll();
}

void UnitWorkshopFeature::OnTax(ByteView body) {
    using Economy = _economy_rate_inform_zocl;
    // A message that ends before the rate leaves the tax as it was.
    if (!Holds(body, &Economy::fTaxRate)) return;
    const float tax = DecodeRecord<Economy>(body).fTaxRate;
    // A rate that is not a number would turn every fee into nonsense; the last good one stays.
    if (std::isfinite(tax) && tax >= 0) UnitTax = tax;
}

void UnitWorkshopFeature::OnBuyResult(ByteView body) {
    const int code = ZqUnitWire::ApplyBuy(body, &_units.Units);
    // Above 0 is a refusal and 0 a purchase. A negative code changes no money and no bag, and only
    // the remembered frame is cleared.
    if (code > 0) {
        _units.UnitSay(ZqUnitWire::ResultText(code), code);
        _context.App.Log.Info("unit", "{0} buy refused {1}", Op::unit_frame_buy_result_zocl, code);
    } else if (code == 0) {
        const auto bought = DecodeRecord<_unit_frame_buy_result_zocl>(body);
        Step3Model& step3 = _context.Step3;
        step3.OnMoney(bought.dwLeftGold, bought.dwLeftDalant);
        const uint16_t serial = bought.wKeySerial;
        // The bag may already hold the key, as this message goes to other readers too; inserting
        // it again would double the serial.
        if (!step3.Items.Contains(serial))
            step3.Inventory.Insert(0, ServerItemTable(UnitKeyTable), bought.byKeyIndex, serial, 1, -1,
                                   bought.bySlotIndex);
        // The key's `Upt` carries the number of its unit slot, so it is also set on a key that was
        // already there.
        if (const HeldItem key = step3.Items.Find(serial)) key->Upt = bought.bySlotIndex;
        step3.Touch();
        RefreshAll();
        _context.App.Log.Info("unit", "{0} bought frame {1} into slot {2}", Op::unit_frame_buy_result_zocl,
                              bought.byFrameCode, bought.bySlotIndex);
    }
    UnitBuyFrame = -1;
}

void UnitWorkshopFeature::OnSellResult(ByteView body) {
    uint16_t key = 0;
    uint32_t rizazi = 0, gold = 0;
    const int code = ZqUnitWire::ApplySell(body, &_units.Units, key, rizazi, gold);
    // A refusal reaches the store with zeros, a sale with the new money and the key's serial. A
    // negative code is only logged, and the store hears nothing.
    if (code >= 1) {
        _units.UnitSay(ZqUnitWire::ResultText(code), code);
        _context.Step3.Store.OnUnitSell(false, 0, 0, 0);
    } else if (code == 0) {
        _context.Step3.Store.OnUnitSell(true, rizazi, gold, key);
    }
    // The sale's code is logged as a signed byte.
    _context.App.Log.Info("unit", "{0} sell {1}", Op::unit_sell_result_zocl,
                          int8_t(Code<_unit_sell_result_zocl>(body)));
}

}  // namespace zq
