/*
 * Runs the ore window at an NPC: ore is dropped in the slot, cut into results, and the results are
 * taken into the bag or disposed of. Each step sends a request through Send, which marks the
 * shared ore model as waiting; the matching answer handler clears the mark and only then changes
 * bag, purse and result list. Cut and into-bag answers do not say which request they belong to, so
 * both are matched by queues in sending order. The model lives in the NPC stubs feature, and the
 * window is built on first opening and reused.
 */
#include "App/Features/OreFeature.h"

#include <algorithm>

#include "App/Core/LoginContext.h"
#include "App/Features/NpcStubsFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Session/TextTemplates.h"
#include "Base/Format.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Items/InvItem.h"
#include "Game/Ore/ZqOreProc.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/ExchangeRecords.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Ore/ZqOreProcWindow.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

constexpr int OkBox = 4;
// Slots per bag page, used to turn a slot number into the page and place shown to the player.
constexpr int BagPage = 20;
// Upper limit for one request; a larger stack needs several cuts.
constexpr int MostPerCut = 255;

}  // namespace

OreFeature::OreFeature(LoginContext& login, NpcStubsFeature& stubs, PlayWindows& windows)
    : _login(login), _stubs(stubs), _windows(windows) {
    // The ore in the slot stays in the bag until it is cut, so the bag must not give it away meanwhile.
    _login.Wiring += login.Step3.Locks.Add([this](const InvItem& item) {
        const ZqOreProc& ore = _stubs.OreProc;
        return _window && _window->Open() && ore.HasOre() && item.Serial == ore.OreSerial;
    });
    _login.Wiring += stubs.AddWindow(NpcStubsFeature::Service::Ore,
                                     {.Open = [this](const EntityRef& npc) { return OpenOreProc(npc); },
                                      .IsOpen = [this] { return _window && _window->Open(); },
                                      .Close = [this] { CloseOreProc(); },
                                      .OnAnswer =
                                          [this](ZqOp op, ByteView body) {
                                              if (op == Op::ore_cutting_result_zocl) OnOreCut(body);
                                              if (op == Op::ore_into_bag_result_zocl) OnOreIntoBag(body);
                                              if (op == Op::cutting_complete_result_zocl) OnOreDispose(body);
                                          }});
}

OreFeature::~OreFeature() = default;

void OreFeature::Say(int text) {
    _login.Combat.Message(ZqStep3Data::Text(text));
}

// Fails without a HUD root or an NPC. The window is made only once, but the NPC is replaced at
// each opening, because the cut and dispose requests are built from it.
bool OreFeature::OpenOreProc(const EntityRef& npc) {
    ZqHud* hud = _login.Hud();
    if (!hud || !hud->Root() || !npc) return false;
    ZqOreProc& ore = _stubs.OreProc;
    if (!_window) {
        ZqOreProcWindow::Requests ask{
            .OreDropped = [this](const HeldItem& item) { OreDrop(item); },
            .OreClicked = [&ore] { ore.ClearOre(); },
            .ProcessPressed = [this] { OreProcess(); },
            .DisposePressed = [this] { OreDispose(); },
            .Close = [this] { CloseOreProc(); },
            .ResultClicked = [this](int index) { OreTake(index); },
            .Held = [this] { return _windows.HeldBagItem(); },
            .DropHeld = [this] { _windows.DropHeld(); },
            .Tips = {.Show =
                         [this](std::string_view key, std::string_view text, const Element& near, SpritePtr icon) {
                             // The HUD is looked up at each call, and the window's address serves
                             // as the tip's owner.
                             if (ZqHud* shown = _login.Hud()) shown->ShowTip(_window.get(), key, text, near, icon);
                         },
                     .Hide =
                         [this](std::string_view key) {
                             if (ZqHud* shown = _login.Hud()) shown->HideTip(_window.get(), key);
                         }},
        };
        _window = std::make_unique<ZqOreProcWindow>(hud->Ui, *hud->Root(), ore, _login.Step3, std::move(ask));
    }
    _npc = npc;
    _window->Show();
    return true;
}

// Empties the slot but leaves results, the waiting mark and queued cuts alone, so an answer that
// arrives after closing is still handled.
void OreFeature::CloseOreProc() {
    _stubs.OreProc.ClearOre();
    if (_window) _window->Hide();
}

// Puts the dropped ore in the slot, asking for a quantity when there is a choice. A null item is
// never looked up in the locks; it goes to CheckOre as not listed.
void OreFeature::OreDrop(const HeldItem& item) {
    // The auction signs its listings in to the character model; an ore that stands in a listing stays out of the slot.
    const bool listed =
        item && item->Storage == StorageCode::Bag && _login.Step3.Locks.Locked(*item, ItemLocks::Why::Listed);
    switch (ZqOreProc::CheckOre(item.get(), listed)) {
        case ZqOreProc::OreCheck::NotOre: return;
        case ZqOreProc::OreCheck::Listed: Say(TextListed); return;
        case ZqOreProc::OreCheck::Ok: break;
    }
    // A stack of 300 offers at most 255, a stack of 40 offers 40. With a single piece, or no
    // screen to ask on, the ore goes in at once with the largest amount, at least 1.
    const int64_t most = std::min<int64_t>(item->Amount(), MostPerCut);
    ZqHud* hud = _login.Hud();
    if (most <= 1 || !hud || !hud->Root()) {
        _stubs.OreProc.PutOre(*item, static_cast<int32_t>(std::max<int64_t>(1, most)));
        return;
    }
    // The answer comes later, so the callback holds its own copy of the item handle and limits the
    // chosen number again.
    ZqUiKit::Quantity(_login.Owned, hud->Ui, *hud->Root(), ZqUiKit::MouseTopLeft(hud->Ui), most, most,
                      [this, item, most](int64_t chosen) {
                          _stubs.OreProc.PutOre(*item, static_cast<int32_t>(std::min(chosen, most)));
                      });
}

// Nothing is counted or marked unless the frame went out; a mark without a request would block
// OreTake and OreDispose with no answer due to clear it.
bool OreFeature::Send(const Bytes& frame, const std::string& what, int waiting) {
    if (!_stubs.SendStub(frame, what)) return false;
    ++Requests;
    _stubs.OreProc.Waiting = waiting;
    _stubs.OreSent();
    return true;
}

void OreFeature::OreProcess() {
    ZqOreProc& ore = _stubs.OreProc;
    // The ore is looked up again by serial, since it may have left the bag after it was put in the
    // slot; then the press does nothing.
    const HeldItem item = ore.HasOre() ? _login.Step3.Items.Find(ore.OreSerial) : nullptr;
    if (!item) return;
    const ZqOreProc::CutCheck check = ore.CheckCut(item->Def(), _login.Step3.Rizazi);
    if (check == ZqOreProc::CutCheck::NoOre) return;
    if (check != ZqOreProc::CutCheck::Ok) {
        const std::string text = ZqStep3Data::Text(ZqOreProc::CutText(check));
        // Only the text about missing money has a placeholder, filled with the currency name for
        // the character's race.
        _login.Combat.Message(check == ZqOreProc::CutCheck::NoMoney
                                  ? ZqLang::Printf(text, ZqStep3Data::CurrencyName(_login.Step3.RaceSex))
                                  : text);
        return;
    }
    const uint8_t npcIndex = _npc ? static_cast<uint8_t>(_npc->Index) : 0;
    // The serial is queued only when the send succeeded. An entry without a request would shift
    // every later answer to the wrong ore.
    if (Send(ZqOreProc::BuildCut(npcIndex, ore.OreSerial, ore.OreCount),
             Format("{0} ore cutting {1} x{2}", Op::ore_cutting_request_clzo, ore.OreSerial, ore.OreCount), 9))
        _cutSerials.push_back(ore.OreSerial);
}

void OreFeature::OreTake(int index) {
    ZqOreProc& ore = _stubs.OreProc;
    // One request at a time: the index sent refers to the present result list, which a pending
    // answer may still change.
    if (ore.Waiting != 0 || index < 0 || index >= static_cast<int>(ore.Results.size())) return;
    const ZqOreProc::Result result = ore.Results[index];
    uint16_t serial = 0xFFFF;
    int32_t amount = 0;
    // IntoBagTarget picks the stack and the amount that goes there. A serial left at 0xFFFF means
    // a new slot, and failure is shown as a full bag.
    if (!ZqOreProc::IntoBagTarget(&_login.Step3, result.Res, result.Amount, serial, amount)) {
        if (ZqHud* hud = _login.Hud(); hud && hud->Root())
            ZqUiKit::Message(_login.Owned, hud->Ui, *hud->Root(), ZqStep3Data::Text(TextBagFull), OkBox);
        return;
    }
    const std::string target = serial == 0xFFFF ? std::string("new slot") : Format("stack {0}", serial);
    // Remembers what was asked, because OnOreIntoBag takes the kind, the amount and the target
    // stack from this entry rather than from the answer.
    if (Send(ZqOreProc::BuildIntoBag(static_cast<uint16_t>(index), serial, amount),
             Format("{0} ore into bag res {1} x{2} -> {3}", Op::ore_into_bag_request_clzo, index, amount, target), 11))
        ore.PendingInto.push_back({.Res = index, .Kind = result.Res, .Serial = serial, .Amount = amount});
}

void OreFeature::OreDispose() {
    ZqOreProc& ore = _stubs.OreProc;
    if (ore.Waiting != 0 || ore.Results.empty() || !_npc) return;
    const StoreEntry* store = ZqTables::Store(_npc->StoreIndex);
    // The race comes from the NPC's store record; a missing store or a race of 3 and above falls
    // back to 0.
    const int race = store && store->race < 3 ? store->race : 0;
    Send(ZqOreProc::BuildDispose(race),
         Format("{0} dispose {1} results", Op::cutting_complete_request_clzo, ore.Results.size()), 13);
}

void OreFeature::OnOreCut(ByteView body) {
    ZqOreProc& ore = _stubs.OreProc;
    ore.Waiting = 0;
    ++_stubs.NpcStubAnswers;
    uint16_t cut = 0xFFFF;
    // The entry is taken off before the body is parsed, so that an unreadable or failed answer
    // still uses up its own request and the next answer meets the right ore.
    if (!_cutSerials.empty()) {
        cut = _cutSerials.front();
        _cutSerials.pop_front();
    }
    ZqOreProc::CutResult result;
    if (!ZqOreProc::ParseCut(body, result)) return;
    if (result.Err != 0) {
        Say(TextCutFailed);
        ore.Touch();
        return;
    }
    Step3Model& step3 = _login.Step3;
    // The answer is about the ore that the request named, whatever the slot holds by now.
    if (const HeldItem item = cut != 0xFFFF ? step3.Items.Find(cut) : nullptr) {
        // Left is what remains of the whole stack: cutting 255 of 300 leaves 45 and sets that
        // amount, while 0 removes the item.
        if (result.Left > 0) {
            step3.OnItemAmount(item->Storage, cut, result.Left);
        } else {
            step3.OnItemDelete(item->Storage, cut);
        }
    } else {
        Say(TextOreGone);
    }
    // Cutting is paid in Rizazi, so the gold is handed back unchanged.
    step3.OnMoney(step3.Gold, result.LeftRizazi);
    // The slot is emptied only if it still holds the ore that was cut; another ore put in
    // meanwhile stays.
    if (ore.OreSerial == cut) {
        ore.OreCount = 0;
        ore.OreSerial = 0xFFFF;
    }
    for (const ZqOreProc::Result& got : result.Got) {
        // Stops at the first kind the list cannot take; kinds after it are not added either.
        if (!ore.AddResult(got.Res, got.Amount)) {
            Say(TextResultsFull);
            break;
        }
    }
    step3.Touch();
    ore.Touch();
    Say(TextCut);
    _login.App.Log.Info("npc", "{0} ore cut: {1} result kind(s), cost {2}, ore left {3}", Op::ore_cutting_result_zocl,
                        result.Got.size(), result.Cost, result.Left);
}

void OreFeature::OnOreIntoBag(ByteView body) {
    ZqOreProc& ore = _stubs.OreProc;
    ore.Waiting = 0;
    ++_stubs.NpcStubAnswers;
    ZqOreProc::Pending pending;
    // As with cuts, the entry is used up before any check. With an empty queue the default entry
    // stays, and the amount check below is meant for requests that carry a real amount.
    if (!ore.PendingInto.empty()) {
        pending = ore.PendingInto.front();
        ore.PendingInto.pop_front();
    }
    const auto into = ZqMessages::TryRead<_ore_into_bag_result_zocl>(body);
    if (!into || pending.Amount <= 0) return;
    if (into->byErrCode != 0) {
        Say(TextIntoBagFailed);
        return;
    }
    const uint16_t answered = into->wSerial;
    Step3Model& step3 = _login.Step3;
    // The kind that was asked for, though an earlier answer may have moved it in the list meanwhile.
    const int32_t res = pending.Kind;
    HeldItem target;
    int text = TextNewSlot;
    // If the target stack still exists it grows: 30 in the stack plus 5 taken gives 35. Otherwise
    // a new item is inserted under the serial from the answer, unless the bag already holds that
    // serial, which would make a duplicate.
    if (pending.Serial != 0xFFFF && (target = step3.Items.Find(pending.Serial))) {
        step3.OnItemAmount(target->Storage, target->Serial, target->Dur + static_cast<uint32_t>(pending.Amount));
        text = TextStacked;
    } else if (res >= 0 && !step3.Items.Contains(answered)) {
        step3.Inventory.Insert(StorageCode::Bag, ServerItemTable{ZqOreProc::TableResource}, static_cast<uint16_t>(res),
                               answered, static_cast<uint32_t>(pending.Amount));
    }
    // Finds the item again to learn its slot for the message. Slot 45 reads as page 3 (45 / 20 +
    // 1), place 6 (45 % 20 + 1).
    if ((target = step3.Items.Find(text == TextStacked ? pending.Serial : answered))) {
        const ItemDef* def = target->Def();
        _login.Combat.Message(TextTemplates::Fmt(
            text, {std::to_string(pending.Amount), def ? def->Name() : std::string(),
                   std::to_string(target->Slot / BagPage + 1), std::to_string(target->Slot % BagPage + 1)}));
    }
    step3.Touch();
    ZqSound::Play(SoundIntoBag, 1);
    // Taken off by kind, not by the index sent, since the list may have moved.
    if (res >= 0) ore.TakeResult(res, pending.Amount);
    ore.Touch();
}

void OreFeature::OnOreDispose(ByteView body) {
    ZqOreProc& ore = _stubs.OreProc;
    ore.Waiting = 0;
    ++_stubs.NpcStubAnswers;
    const auto left = ZqMessages::TryRead<_cutting_complete_result_zocl>(body);
    if (!left) return;
    // Only 1 is a refusal, and it keeps the results; any other value updates the gold, leaves
    // Rizazi as it was and empties the list.
    if (left->byResult == 1) {
        Say(TextDisposeRefused);
        return;
    }
    Step3Model& step3 = _login.Step3;
    step3.OnMoney(left->dwLeftGold, step3.Rizazi);
    ore.Results.clear();
    ore.Touch();
    Say(TextDisposed);
}

}  // namespace zq
