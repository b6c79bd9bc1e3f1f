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
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Units/ZqUnitRecords.h"
#include "Game/Units/ZqUnitWire.h"
#include "Game/World/WorldModel.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Units/ZqUnitStoreWindow.h"
#include "UI/Windows/Units/ZqUnitTuningWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

constexpr int KeyFrames = 4;
constexpr int UnknownMastery = 99;
constexpr ZqOp TuningResult{23, 6}, RepairResult{23, 8}, BulletResult{23, 10}, PackResult{23, 12};

}  // namespace

UnitWorkshopFeature::UnitWorkshopFeature(LoginContext& context, UnitFeature& units, NpcFeature& npc,
                                         PlayWindows& windows)
    : Model(units.Units), _context(context), _units(units), _npc(npc), _windows(windows) {
    AppContext& app = context.App;
    Model.AvatarLevel = [&context] { return std::max(1, context.Combat.Level); };
    Model.MasteryOf = [&context](int code) {
        const Step3Model& step3 = context.Step3;
        const int at = ZqUnitRecords::CumIndex(code);
        if (!step3.CumLoaded || at < 0 || at >= int(step3.Masteries.size())) return UnknownMastery;
        const LocalPlayer* local = context.Local();
        return ZqUnitRecords::MasteryLevel(code, step3.Masteries[size_t(at)], local ? local->RaceSex : 0);
    };
    context.Wiring += app.Router.Add(ZoneRank::UnitWorkshop, this, &UnitWorkshopFeature::OnWorkshopPacket);
    context.Wiring += app.Frame.Add(TickRank::Units, "unit windows", [this] { TickUnitWindows(); });
    context.Wiring += npc.AddMenuTopic(NpcMenuRank::Unit, [this](const EntityRef& talking, int code) {
        const NpcAction action = ZqNpcMenu::ActionOf(code);
        if ((action != NpcAction::UnitDelivery && action != NpcAction::UnitTuning) || !talking) return false;
        const uint32_t serial = talking->Serial;
        _npc.CloseDialog();
        return action == NpcAction::UnitTuning ? OpenTuning(serial) : OpenDelivery(serial);
    });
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
    npc.SplitUnitKeys = [](std::vector<std::pair<const ItemDef*, uint8_t>>& items,
                           std::vector<ZqStep3Feed::BuyLine>& lines) { return SplitUnitKeys(items, lines); };
    npc.BuyUnit = [this](int frame) { _units.UnitBuy(frame); };
}

UnitWorkshopFeature::~UnitWorkshopFeature() {
    *_alive = false;
    _npc.SplitUnitKeys = nullptr;
    _npc.BuyUnit = nullptr;
}

bool UnitWorkshopFeature::EnsureUnitWindows() {
    if (_store) return true;
    ZqHud* hud = _context.Hud();
    if (!hud || !hud->Root() || !ZqFeatures::Units()) return false;
    Step3Model* step3 = &_context.Step3;
    LoginContext* context = &_context;
    const auto currency = [context] {
        const LocalPlayer* local = context->Local();
        return ZqStep3Data::CurrencyName(local ? local->RaceSex : 0);
    };
    _tuning = std::make_unique<ZqUnitTuningWindow>(
        hud->Ui, *hud->Root(), Model,
        ZqUnitTuningWindow::Requests{
            .HeldItem = [this]() -> std::shared_ptr<const InvItem> { return _windows.HeldBagItem(); },
            .Holding =
                [this] {
                    const ZqWindows* windows = _windows.Windows();
                    return windows && windows->Holding();
                },
            .ReleaseHeld =
                [this] {
                    if (ZqWindows* windows = _windows.Windows()) windows->DropHeld();
                },
            .Send =
                [this](const Bytes& frame) {
                    if (!_context.Step3.Send || !_context.Step3.Send(frame) || frame.size() < 4) return;
                    ++WorkshopRequests;
                    ++_units.UnitWindowRequests;
                    _context.App.Log.Info("unit", "tuning request ({0},{1}) {2} B", frame[2], frame[3],
                                          frame.size() - 4);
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
                    if (!_store || !_store->StoreVisible()) _units.UnitNpcSerial = 0;
                },
            .BarsTop = [hud] { return hud->BarsTop(); }});
    _store = std::make_unique<ZqUnitStoreWindow>(
        hud->Ui, *hud->Root(), _units.Units,
        ZqUnitStoreWindow::Requests{
            .TakeOut = [this](int slot) { _units.UnitTakeOut(slot); },
            .Currency = currency,
            .Tax = [this] { return _units.UnitTax; },
            .Closed = [this] { _units.UnitNpcSerial = 0; },
            .ShowTip = [this, hud](std::string_view key, const std::string& text, const Element& near,
                                   SpritePtr icon) { hud->ShowTip(this, key, text, near, std::move(icon)); },
            .HideTip = [this, hud](std::string_view key) { hud->HideTip(this, key); }});
    // The units that the server changes show at once in an open window.
    _context.Wiring += step3->Changed.Connect([this] {
        if (_store && _store->StoreVisible()) _store->Refresh();
    });
    HookBagLock();
    return true;
}

void UnitWorkshopFeature::HookBagLock() {
    // One rule for each inventory window, which may outlive this feature.
    InventoryWindow* inventory = _windows.Inventory();
    if (!inventory || inventory == _lockHooked) return;
    _lockHooked = inventory;
    inventory->BagLocks.push_back([this, alive = _alive](const InvItem& item) { return *alive && KeyLocked(item); });
}

bool UnitWorkshopFeature::KeyLocked(const InvItem& item) const {
    if (!_tuning || !_tuning->TuningVisible() || !Model.Key) return false;
    return Model.Key->Storage != StorageCode::Trunk && Model.Key->Serial == item.Serial;
}

bool UnitWorkshopFeature::OpenTuning(uint32_t npcSerial) {
    if (!EnsureUnitWindows()) return false;
    _units.UnitNpcSerial = npcSerial;
    _tuning->OpenTuning();
    _context.App.Log.Info("unit", "workshop of NPC {0} opened", npcSerial);
    return true;
}

void UnitWorkshopFeature::RefreshAll() {
    if (_tuning) _tuning->Refresh();
    if (_store) _store->Refresh();
}

void UnitWorkshopFeature::MoneyOrError(int code, uint32_t rizazi, uint32_t gold, bool setGold) {
    if (code != 0) {
        _units.UnitSay(ZqUnitWire::ResultText(code), code);
        return;
    }
    _context.Step3.OnMoney(setGold ? gold : _context.Step3.Gold, rizazi);
}

bool UnitWorkshopFeature::OnWorkshopPacket(ZqOp op, ByteView body) {
    if (op.Type != 23 || !_tuning) return false;
    uint32_t rizazi = 0, gold = 0;
    switch (op.Key()) {
        case TuningResult.Key(): MoneyOrError(Model.OnTuningResult(body, rizazi, gold), rizazi, gold, true); break;
        case BulletResult.Key(): MoneyOrError(Model.OnBulletResult(body, rizazi, gold), rizazi, gold, true); break;
        case PackResult.Key(): MoneyOrError(Model.OnPackResult(body, rizazi, gold), rizazi, gold, true); break;
        case RepairResult.Key(): {
            const int code = Model.OnRepairResult(body, rizazi);
            MoneyOrError(code, rizazi, 0, false);
            if (code == 0) _context.Say(ZqStep3Data::Text(RepairedText));
            break;
        }
        default: return false;
    }
    ++WorkshopResults;
    _context.App.Log.Info("unit", "({0},{1}) result {2}", op.Type, op.Sub, body.empty() ? -1 : int(body[0]));
    _context.Step3.Touch();
    RefreshAll();
    return true;
}

bool UnitWorkshopFeature::OpenDelivery(uint32_t npcSerial) {
    if (!EnsureUnitWindows()) return false;
    _units.UnitNpcSerial = npcSerial;
    _store->OpenStore();
    _context.App.Log.Info("unit", "storehouse of NPC {0} opened", npcSerial);
    return true;
}

void UnitWorkshopFeature::CloseAll() {
    if (_tuning) _tuning->CloseTuning();
    if (_store) _store->CloseStore();
    _units.UnitNpcSerial = 0;
}

void UnitWorkshopFeature::TickUnitWindows() {
    Model.TaxRate = _units.UnitTax;
    const bool tuning = _tuning && _tuning->TuningVisible();
    if (!tuning && (!_store || !_store->StoreVisible())) return;
    HookBagLock();
    if (_tuning) _tuning->Tick();
    if (_units.UnitNpcSerial != 0) {
        const EntityRef npc = _context.Model.TryGet(ObjKind::Npc, _units.UnitNpcSerial);
        const LocalPlayer* local = _context.Local();
        if (!npc || !local || std::hypot(local->Pos.x - npc->Pos.x, local->Pos.z - npc->Pos.z) >= UnitNpcRange) {
            CloseAll();
            return;
        }
    }
    if (++Frames % 15 == 0) RefreshAll();
}

std::vector<int> UnitWorkshopFeature::SplitUnitKeys(std::vector<std::pair<const ItemDef*, uint8_t>>& items,
                                                    std::vector<ZqStep3Feed::BuyLine>& lines) {
    std::vector<int> frames;
    if (items.size() != lines.size()) return frames;
    std::vector<std::pair<const ItemDef*, uint8_t>> keptItems;
    std::vector<ZqStep3Feed::BuyLine> keptLines;
    for (size_t i = 0; i < items.size(); ++i) {
        const ItemDef* def = items[i].first;
        if (def && def->Table == ClientItemTable::UnitKey && def->Index >= 0 && def->Index < KeyFrames) {
            frames.insert(frames.end(), std::max<int>(1, items[i].second), def->Index);
            continue;
        }
        keptItems.push_back(items[i]);
        keptLines.push_back(lines[i]);
    }
    if (!frames.empty()) {
        items = std::move(keptItems);
        lines = std::move(keptLines);
    }
    return frames;
}

}  // namespace zq
