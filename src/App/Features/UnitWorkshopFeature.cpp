#include "App/Features/UnitWorkshopFeature.h"

#include <algorithm>
#include <cmath>

#include "App/Core/LoginContext.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/UnitFeature.h"
#include "Game/Character/Step3Model.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/World/WorldModel.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Units/ZqUnitStoreWindow.h"

namespace zq {
namespace {

constexpr int KeyFrames = 4;
constexpr int FirstCurrencyText = 10;

}  // namespace

UnitWorkshopFeature::UnitWorkshopFeature(LoginContext& context, UnitFeature& units, NpcFeature& npc,
                                         PlayWindows& windows)
    : _context(context), _units(units), _npc(npc), _windows(windows) {
    AppContext& app = context.App;
    context.Wiring += app.Frame.Add(TickRank::Units, "unit windows", [this] { TickUnitWindows(); });
    context.Wiring += npc.AddMenuTopic(NpcMenuRank::Unit, [this](const EntityRef& talking, int code) {
        if (ZqNpcMenu::ActionOf(code) != NpcAction::UnitDelivery || !talking) return false;
        const uint32_t serial = talking->Serial;
        _npc.CloseDialog();
        return OpenDelivery(serial);
    });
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
    _npc.SplitUnitKeys = nullptr;
    _npc.BuyUnit = nullptr;
}

bool UnitWorkshopFeature::EnsureUnitWindows() {
    if (_store) return true;
    ZqHud* hud = _context.Hud();
    if (!hud || !hud->Root()) return false;
    Step3Model* step3 = &_context.Step3;
    LoginContext* context = &_context;
    _store = std::make_unique<ZqUnitStoreWindow>(
        hud->Ui, *hud->Root(), _units.Units,
        ZqUnitStoreWindow::Requests{.TakeOut = [this](int slot) { _units.UnitTakeOut(slot); },
                                    .Currency =
                                        [context] {
                                            const LocalPlayer* local = context->Local();
                                            const int race = local ? std::min(2, local->RaceSex / 2) : 0;
                                            return ZqStep3Data::Text(FirstCurrencyText + race);
                                        },
                                    .Tax = [this] { return _units.UnitTax; },
                                    .Closed = [this] { _units.UnitNpcSerial = 0; }});
    // The units that the server changes show at once in an open window.
    _context.Wiring += step3->Changed.Connect([this] {
        if (_store && _store->StoreVisible()) _store->Refresh();
    });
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
    if (_store) _store->CloseStore();
    _units.UnitNpcSerial = 0;
}

void UnitWorkshopFeature::TickUnitWindows() {
    if (!_store || !_store->StoreVisible()) return;
    if (_units.UnitNpcSerial != 0) {
        const EntityRef npc = _context.Model.TryGet(ObjKind::Npc, _units.UnitNpcSerial);
        const LocalPlayer* local = _context.Local();
        if (!npc || !local || std::hypot(local->Pos.x - npc->Pos.x, local->Pos.z - npc->Pos.z) >= UnitNpcRange) {
            CloseAll();
            return;
        }
    }
    if (++Frames % 15 == 0) _store->Refresh();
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
