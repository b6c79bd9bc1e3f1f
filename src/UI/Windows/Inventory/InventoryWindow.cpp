/*
 * Builds the icon cells of the worn slots and the bags, repaints them from the character model,
 * and turns presses on them into pick-ups, drops, equips, bag moves and shop actions. The cells
 * are made once at construction, and Refresh then only updates them. A press reads the modifier
 * keys and goes by what the cursor holds: an empty hand picks up or acts on the item, and a full
 * one drops, which ends the hold. Bag slots are numbered through all the bags, so slot k of bag b
 * is b * SlotsPerBag + k. A move within the bags changes the model at once and is recorded in
 * Moves until FlushMoves passes it on; other changes go through the requests in _ask or through
 * the model's inventory.
 */
#include "UI/Windows/Inventory/InventoryWindow.h"

#include <algorithm>

#include "Base/Format.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Items/UseDecision.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/RaceCode.h"
#include "UI/Common/HudIcons.h"
#include "UI/Kit/ZqLangUi.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {

namespace {

constexpr Color MoneyColor = Color::FromBytes(199, 189, 182, 255);
constexpr Color MoneyLabelColor = Color::FromBytes(186, 172, 159, 255);
constexpr Color TitleColor = Color::FromBytes(195, 193, 190, 255);
constexpr int BagButtonGroup = 1;
constexpr int PlaceholderGroup = 2;
constexpr ZqSpriteRef ListedMark{1, 7, 14};
constexpr int ItemLink = 4;
// The price modes are handed to the ItemTip request. Worn items use PriceNone throughout; bag
// items switch to PriceSell while the shop is selling.
constexpr int PriceNone = -1;
constexpr int PriceSell = 1;

// Replaces the first occurrence only. A text without the searched part comes back unchanged, so a
// translation that lacks the placeholder still gives a usable title.
std::string Replace(std::string text, std::string_view what, std::string_view with) {
    if (const size_t at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

}  // namespace

// The inventory window and every bag window must exist in `windows` before this runs, since Build
// dereferences them without a check.
InventoryWindow::InventoryWindow(ZqWindows& windows, Step3Model& model, Requests ask)
    : _windows(windows), _model(model), _ask(std::move(ask)) {
    Build();
    // A change of language rewords texts that were set from the tables. The money is skipped while
    // there is no inventory window, and TitleBag makes the same check for each bag.
    _language = ZqLangUi::Changed().Connect([this] {
        if (_windows.InventoryWindow()) RefreshMoney();
        for (int b = 0; b < ZqWindows::Bags; ++b)
            TitleBag(b);
    });
}

InventoryWindow::~InventoryWindow() {
    // The equip window's elements hang under the inventory's root, so they would stay there after
    // this object is gone unless the root is destroyed here.
    if (_equip) _equip->Root.Destroy();
}

// Without a canvas or an input system all three keys read as up, so a click counts as a plain one.
// The Press methods take the keys as arguments and so do not depend on this.
InventoryWindow::Modifiers InventoryWindow::Keys() {
    const InputSystem* input = CanvasSystem::Exists() ? CanvasSystem::Current().Input() : nullptr;
    if (!input) return {};
    return {.Shift = input->Shift(), .Ctrl = input->Ctrl(), .Alt = input->Alt()};
}

// Every named element is optional: a layout without it just loses that button or mark. The later
// refreshes repeat the same checks, so both must be kept together when a name changes.
void InventoryWindow::Build() {
    ZqUiWindow& inventory = *_windows.InventoryWindow();
    if (inventory.Has("close_button")) inventory.Button("close_button", [this] { _windows.SetInventory(false); });
    BuildEquip();
    for (int b = 0; b < ZqWindows::Bags; ++b) {
        if (inventory.Has("bag_button")) {
            ZqUiMouse& relay = inventory.Mouse("bag_button", b);
            relay.PressActs = true;
            relay.Left = [this, b](PointerEvent&) { _windows.ToggleBag(b); };
            // Gives the button its first picture. Later changes come through the signal connected
            // below and through Refresh.
            RefreshBagButton(b);
        }
        BuildBag(b);
    }
    if (inventory.Has("single_bag_toggle")) inventory.Sprite("single_bag_toggle");
    // The button shows the bag's state at once, not at the next rebuild of the windows.
    _bagShown = _windows.BagShownChanged.Connect([this](int b) { RefreshBagButton(b); });
}

// Makes one cell for each entry of EquipIds, with the same index in EquipIds, PlaceholderFrames
// and _equipCells. EquipCell and Refresh rely on that shared order.
void InventoryWindow::BuildEquip() {
    ZqUiWindow& inventory = *_windows.InventoryWindow();
    _equip = std::make_unique<ZqUiWindow>(inventory.Ui, "CGUIEquipWindow", inventory.Root, EquipSize);
    _equip->SetPos(EquipAt);
    for (size_t i = 0; i < EquipIds.size(); ++i) {
        const std::string id(EquipIds[i]);
        Element& slot = _equip->Rect(id);
        CanvasImage& placeholder = ZqIconCell::IconImage(slot, "placeholder");
        placeholder.SetSprite(inventory.Ui.Skin.Get(ZqUiSkin::Inventory, PlaceholderGroup, PlaceholderFrames[i]));
        placeholder.SetTint(Color(1, 1, 1, PlaceholderAlpha));
        auto cell = std::make_unique<ZqIconCell>(inventory.Ui, slot);
        cell->Mouse().Left = [this, id](PointerEvent&) { ClickEquip(id); };
        // The tip looks the item up when it is asked for and not now, so it follows whatever is
        // worn in the slot later.
        cell->SetTip(&_windows.Tips, id, [this, id] { return TipOf(EquipItem(id), PriceNone); });
        _equipCells[i] = std::move(cell);
    }
}

// A filled format: a language change cannot read its number back, so the title is set again then.
void InventoryWindow::TitleBag(int b) {
    // Bags count from 0 in the code and from 1 on screen: bag 0 puts "1" in place of the title's
    // %d.
    ZqUiWindow* bag = _windows.Bag(b);
    if (!bag || !bag->Has("title")) return;
    bag->Text("title", Replace(ZqStep3Data::Text(TitleText), "%d", std::to_string(b + 1)), 0, TitleColor,
              TextAnchor::MiddleCenter);
}

// Creates the cells and overlays of one bag. A layout without "slot" leaves the bag's entries in
// _bagCells null, which RefreshBag and the probes allow for.
void InventoryWindow::BuildBag(int b) {
    ZqUiWindow& bag = *_windows.Bag(b);
    TitleBag(b);
    for (int k = 0; bag.Has("slot") && k < SlotsPerBag; ++k) {
        // The handlers keep this running number and not the item, so each press reads what lies in
        // the slot at that moment.
        const int s = b * SlotsPerBag + k;
        // Only the first copy draws by itself.
        bag.Sprite("slot", k);
        auto cell = std::make_unique<ZqIconCell>(bag.Ui, bag.Rect("slot", k));
        ZqUiMouse& relay = cell->Mouse();
        relay.Left = [this, s](PointerEvent&) { ClickBag(s); };
        relay.RightDown = [this, s](PointerEvent&) { RightBag(s); };
        cell->SetTip(&_windows.Tips, "bag" + std::to_string(s), [this, s] {
            // Asked again for each tip, because the shop can start or stop selling while the bag
            // stays open.
            const bool selling = ShopSelling();
            return TipOf(_model.Inventory.BagAt(s), selling ? PriceSell : PriceNone);
        });
        _bagCells[static_cast<size_t>(s)] = std::move(cell);
    }
    // The marks are made after the slots, so that every copy draws above its slot and the slot's own children, as
    // the layout lists them.
    for (const std::string_view overlay : {"slot_unusable_overlay", "slot_lock_overlay", "slot_mark_overlay"}) {
        if (!bag.Has(overlay)) continue;
        for (int k = 0; k < SlotsPerBag; ++k) {
            CanvasImage& image = bag.Sprite(overlay, k);
            // The overlays start hidden and take no pointer hits; otherwise they would cover the
            // slot below and swallow its clicks.
            image.SetEnabled(false);
            image.Owner()->HitTarget = false;
            if (overlay == "slot_lock_overlay") {
                image.SetTint(Color(1, 1, 1, ZqWindows::PendingAlpha));
                // Only the lock overlay is remembered, since RefreshBag switches it for each slot.
                // The pointer does not own the image, which belongs to the bag window.
                _locks[static_cast<size_t>(b * SlotsPerBag + k)] = &image;
            }
        }
    }
}

// An empty slot gives an empty text without asking for a tip, so the request can count on a real
// item.
std::string InventoryWindow::TipOf(const HeldItem& item, int priceMode) const {
    if (!item) return {};
    return _ask.ItemTip(*item, priceMode);
}

int InventoryWindow::CurrentBag() const {
    return _windows.CurrentBag();
}

// Refresh ------------------------------------------------------------------------------------------------------------

void InventoryWindow::Refresh() {
    ++RefreshesShown;
    ZqUiWindow& inventory = *_windows.InventoryWindow();
    if (inventory.Has("bag_button")) {
        for (int b = 0; b < ZqWindows::Bags; ++b) {
            // Buttons beyond the number of bags that the character has are hidden: with BagNum 2,
            // buttons 0 and 1 show and the rest do not.
            const bool shown = b < _model.BagNum;
            inventory.Show("bag_button", shown, b);
            if (shown) RefreshBagButton(b);
        }
    }
    RefreshMoney();
    ZqUiSkin& skin = inventory.Ui.Skin;
    // Which item is worn where changes only with the items; the sweeps run on with the clock.
    if (_model.InventoryVersion != _equipVersion) {
        // The version is stored with the looked-up items, so the search through all items runs
        // once per change and not on every refresh.
        _equipVersion = _model.InventoryVersion;
        for (size_t i = 0; i < EquipIds.size(); ++i)
            _equipItems[i] = EquipItem(EquipIds[i]);
    }
    for (size_t i = 0; i < EquipIds.size(); ++i) {
        const HeldItem& worn = _equipItems[i];
        const SpritePtr icon = worn ? HudIcons::Item(skin, worn->Def()) : nullptr;
        ZqIconCell& cell = *_equipCells[i];
        cell.Set(icon, 0, icon ? _model.Abilities.ItemCooldownFraction(worn.get()) : 0);
        // The placeholder depends on the item and not on its icon: a worn item whose icon is not
        // found leaves the slot blank instead of making it look empty.
        ZqIconCell::IconImage(*cell.Slot(), "placeholder").SetEnabled(worn == nullptr);
        cell.RefreshTip();
    }
    for (int b = 0; b < ZqWindows::Bags; ++b)
        if (_windows.BagVisible(b)) RefreshBag(b);
}

// A slot shows the first that applies of three things: the item in it, a purchase waiting in the
// cart, or the worn item on its way off into this slot. The last two are previews, so they are
// drawn faded.
void InventoryWindow::RefreshBag(int b) {
    ZqUiSkin& skin = _windows.Bag(b)->Ui.Skin;
    const ZqStoreCart& cart = _model.Store.Cart;
    for (int k = 0; k < SlotsPerBag; ++k) {
        const int s = b * SlotsPerBag + k;
        ZqIconCell* cell = _bagCells[static_cast<size_t>(s)].get();
        if (!cell) continue;
        const HeldItem item = _model.Inventory.BagAt(s);
        const CartBuyLine* buy = item ? nullptr : cart.BuyAt(s);
        // Consulted only when the slot has neither an item nor a pending purchase, so a reserved
        // slot never hides real contents.
        const HeldItem off =
            item || buy || !_model.Inventory.ReservedForUnequip(s) ? nullptr : _model.Inventory.PendingOffItem();
        SpritePtr icon;
        int64_t count = 0;
        if (item) {
            icon = HudIcons::Item(skin, item->Def());
            count = item->Amount();
        } else if (buy) {
            icon = HudIcons::Item(skin, buy->Def);
            // A preview shows its amount only for items that overlap; for others the count stays
            // 0. A real item passes its amount as it is.
            count = buy->Def && buy->Def->Overlap() ? buy->Amount : 0;
        } else if (off) {
            icon = HudIcons::Item(skin, off->Def());
            const ItemDef* def = off->Def();
            count = def && def->Overlap() ? off->Amount() : 0;
        }
        // An item put up for sale in the cart still lies in its slot, so it keeps its cooldown and
        // count and is only faded.
        const bool selling = item && cart.Selling(item);
        const float alpha = off || buy || selling ? ZqWindows::PendingAlpha : 1.0f;
        cell->Set(icon, count, item ? _model.Abilities.ItemCooldownFraction(item.get()) : 0, false, alpha);
        cell->RefreshTip();
        const bool listed = item && _model.Locks.Locked(*item, ItemLocks::Why::Listed);
        // An item in the sale cart is already faded and a listed one has its own mark, so the lock
        // is left for the remaining reasons, although IsBagLocked covers those two as well.
        if (CanvasImage* lock = _locks[static_cast<size_t>(s)])
            lock->SetEnabled(item && !selling && !listed && IsBagLocked(item.get()));
        Element& slot = *cell->Slot();
        if (listed) {
            CanvasImage& mark = ZqIconCell::IconImage(slot, "listed");
            // The mark is given its size and sprite the first time a slot needs it; afterwards it
            // is only switched on and off.
            if (!mark.GetSprite()) {
                mark.Owner()->SetSize({14, 14});
                mark.SetSprite(skin.Get(ListedMark));
            }
            mark.SetEnabled(true);
            // Moved to the end again each time so that it draws above the other children of the
            // slot.
            mark.Owner()->SetAsLastSibling();
        } else {
            // Searches the children by name instead of calling IconImage, so slots that never held
            // a listed item do not gain a mark.
            for (size_t i = 0; i < slot.ChildCount(); ++i)
                if (slot.Child(i).Name == "listed") slot.Child(i).As<CanvasImage>()->SetEnabled(false);
        }
    }
}

// Rewrites a money line only if its amount or its words changed since the last call. If either
// value element is missing, neither line is touched.
void InventoryWindow::RefreshMoney() {
    ZqUiWindow& inventory = *_windows.InventoryWindow();
    if (!inventory.Has("rizazi_value") || !inventory.Has("gold_value")) return;
    const int race = RaceOfCode(_model.RaceSex);
    // The words of the money are read again each time: a change of language rewords them in place, and their
    // amounts must make room for the new words although the amounts stay as they were.
    std::string currency = ZqStep3Data::CurrencyName(_model.RaceSex);
    if (_model.Rizazi != _rizaziShown || race != _raceShown || currency != _currencyWords) {
        inventory.Text("rizazi_value", ZqUi::Money(_model.Rizazi), 0, MoneyColor, TextAnchor::MiddleRight);
        PlaceMoney("currency_label", "rizazi_value", 318, currency);
        _rizaziShown = _model.Rizazi;
        _raceShown = race;
        _currencyWords = std::move(currency);
    }
    std::string gold = ZqStep3Data::Text(GoldText);
    if (_model.Gold != _goldShown || gold != _goldWords) {
        inventory.Text("gold_value", ZqUi::Money(_model.Gold), 0, MoneyColor, TextAnchor::MiddleRight);
        PlaceMoney("gold_label", "gold_value", 335, gold);
        _goldShown = _model.Gold;
        _goldWords = std::move(gold);
    }
}

// Sets the label right-aligned and then places the amount to its left, so the label's text must be
// set before it is measured. The amount's box ends 10 px before the words: for words 40 px wide it
// starts at 212 - 40 - 10 - 120 = 42 and ends at 162, while the words begin at 172.
void InventoryWindow::PlaceMoney(std::string_view labelId, std::string_view valueId, float y,
                                 const std::string& label) {
    ZqUiWindow& inventory = *_windows.InventoryWindow();
    if (!inventory.Has(labelId)) return;
    Label& text = inventory.Text(labelId, label, 0, MoneyLabelColor, TextAnchor::MiddleRight);
    ZqUi::Place(inventory.Rect(labelId), 132, y);
    inventory.Rect(labelId).SetSize({80, 14});
    const float w = text.Measure().x;
    ZqUi::Place(inventory.Rect(valueId), 212 - w - 10 - 120, y);
    inventory.Rect(valueId).SetSize({120, 14});
}

// Frames come in pairs, open then closed, one pair for every two codes. Code 3 closed gives 1 + 2
// * (3 / 2) = 3, and code 4 open gives 4. Codes outside 0 to 4 are pulled to the nearest end, so
// the frame stays within 0 to 5.
int InventoryWindow::BagButtonFrame(int raceSex, bool open) {
    return (open ? 0 : 1) + 2 * (std::clamp(raceSex, 0, 4) / 2);
}

void InventoryWindow::RefreshBagButton(int b) {
    ZqUiWindow& inventory = *_windows.InventoryWindow();
    if (b < 0 || b >= ZqWindows::Bags || !inventory.Has("bag_button")) return;
    const int frame = BagButtonFrame(_model.RaceSex, _windows.BagVisible(b));
    // Refresh calls this for each shown bag, so an unchanged frame leaves the element alone. The
    // stored frame is also what BagButtonShown reports.
    if (frame == _bagButtonFrames[static_cast<size_t>(b)]) return;
    _bagButtonFrames[static_cast<size_t>(b)] = frame;
    inventory.SetSprite("bag_button", {ZqUiSkin::Inventory, BagButtonGroup, frame}, b);
    inventory.Rect("bag_button", b).HitTarget = true;
}

// Presses -------------------------------------------------------------------------------------------------------------

void InventoryWindow::ClickBag(int clientSlot) {
    const Modifiers keys = Keys();
    PressBag(clientSlot, keys.Shift, keys.Ctrl, keys.Alt);
}

void InventoryWindow::PickBag(const HeldItem& item, int clientSlot) {
    const uint8_t storage = item->Storage;
    ZqWindows* windows = &_windows;
    Step3Model* model = &_model;
    // The check below keeps the serial and not the item, so it looks the item up afresh. It still
    // holds after a move to another visible bag, and fails once the item is gone or lies in
    // another storage.
    const uint16_t serial = item->Serial;
    // Open while the inventory, or the bag window that the item lies in now, is shown.
    _windows.PickUp(_windows.HeldItemOf(*item,
                                        [windows, model, serial, storage] {
                                            if (windows->InventoryVisible()) return true;
                                            const HeldItem now = model->Items.Find(serial);
                                            return now && now->Storage == storage &&
                                                   windows->BagVisible(now->Slot / SlotsPerBag);
                                        }),
                    clientSlot, DragSource::Bag);
}

// The order of the tests matters: shop goods come first, then slots taken by a pending purchase,
// then locked items, and only then the normal pick-up or drop. Every path that starts with
// something held ends with DropHeld.
void InventoryWindow::PressBag(int clientSlot, bool shift, bool ctrl, bool alt) {
    const HeldPtr held = _windows.Hold.Held();
    const HeldItem slotItem = _model.Inventory.BagAt(clientSlot);
    // Goods dragged from the shop have no item yet, so they must be handled before the general
    // case below, which just drops a hold without an item.
    if (held && held->Source() == DragSource::Shop && !held->Item()) {
        ShopDrop(clientSlot);
        _windows.DropHeld();
        return;
    }
    // The slot looks filled but holds only a cart line. A press with an empty hand takes the
    // purchase back, while a drop on it is refused by ending the hold.
    if (!slotItem && _model.Store.Cart.BuyAt(clientSlot)) {
        if (held) {
            _windows.DropHeld();
        } else {
            TakeBackBuy(clientSlot, shift);
            _windows.ForceRefresh();
        }
        return;
    }
    // A locked item can be neither picked up nor swapped or merged with, so this stands before all
    // of those.
    if (slotItem && IsBagLocked(slotItem.get())) {
        if (held) _windows.DropHeld();
        return;
    }
    if (!held) {
        if (!slotItem) return;
        // Shift offers the item to each open use in turn, and the first that takes it ends the
        // press. An open shop ends it in any case, so the trunk is tried only without one. If none
        // takes it, the press goes on as if shift were up, and a plain one picks the item up.
        if (shift) {
            if (ToUpgrade(*slotItem)) return;
            if (ShiftBag(*slotItem)) return;
            if (_windows.IsOpen(ZqWindows::Kind::Shop)) {
                ShiftSell(slotItem);
                return;
            }
            if (ShiftTrunk(*slotItem)) return;
        }
        if (ctrl) {
            _ask.Equip(slotItem);
        } else if (alt) {
            _model.HotBar.ToggleLink(ItemLink, slotItem->Serial);
        } else {
            PickBag(slotItem, clientSlot);
        }
        return;
    }
    const HeldItem item = held->Item();
    if (!item) {
        _windows.DropHeld();
        return;
    }
    switch (item->Storage) {
        case StorageCode::Worn:
        case StorageCode::Embellishment: DropWorn(item, clientSlot); break;
        // A withdrawal cannot swap: onto an occupied slot it asks for the first free one instead
        // of the slot pressed.
        case StorageCode::Trunk: _ask.Withdraw(item, slotItem ? BagSlot::FirstFree : BagSlot{clientSlot}); break;
        case StorageCode::Bag: {
            // Two different stacks of the same kind are merged instead of swapped. The same kind
            // that does not stack falls through to the swap below.
            if (slotItem && slotItem != item && slotItem->Table == item->Table && slotItem->Index == item->Index) {
                const ItemDef* def = item->Def();
                if (def && def->Stackable()) {
                    const int64_t room =
                        ZqStackRules::Room(std::max<int64_t>(0, slotItem->Amount()), _model.Inventory.OverlapCap);
                    // A stack that fits whole is used up by the merge, so its recorded move is
                    // forgotten first. With room for 30, a held stack of 30 is forgotten, while
                    // one of 31 leaves a rest and keeps its record.
                    if (item->Amount() <= room) Moves.Forget(_model, item->Serial);
                    _ask.Merge(item, slotItem);
                    break;
                }
            }
            if (slotItem && slotItem != item) {
                // The other item takes the old slot before the held one's slot is overwritten:
                // dragging from 3 to 7 sends the item in 7 to 3 and then the held one to 7. In the
                // opposite order both would end up in 7.
                slotItem->Slot = item->Slot;
                Moves.Record(StorageCode::Bag, slotItem->Serial, static_cast<uint8_t>(slotItem->Slot));
            }
            item->Slot = clientSlot;
            Moves.Record(StorageCode::Bag, item->Serial, static_cast<uint8_t>(clientSlot));
            _model.Touch();
            _windows.ForceRefresh();
            break;
        }
        default: break;
    }
    _windows.DropHeld();
}

// The lock is tested first, so a locked item can neither go to the upgrade nor be used. The
// upgrade comes before the use, so a press it accepts does not also use the item up.
void InventoryWindow::RightBag(int clientSlot) {
    const HeldItem item = _model.Inventory.BagAt(clientSlot);
    if (!item) return;
    if (IsBagLocked(item.get())) return;
    if (ToUpgrade(*item)) return;
    _ask.Use(item);
}

void InventoryWindow::ClickEquip(std::string_view id) {
    const Modifiers keys = Keys();
    PressEquip(id, keys.Ctrl, keys.Alt);
}

// With something held, only an item from the bag has an effect here; anything else is just put
// down. With an empty hand, ctrl takes the item off, alt toggles its hot bar link and a plain
// press picks it up.
void InventoryWindow::PressEquip(std::string_view id, bool ctrl, bool alt) {
    const HeldPtr held = _windows.Hold.Held();
    if (held) {
        const HeldItem item = held->Item();
        if (item && item->Storage == StorageCode::Bag) DropOnEquip(item, id);
        _windows.DropHeld();
        return;
    }
    const HeldItem worn = EquipItem(id);
    if (!worn) return;
    if (ctrl) {
        _model.Inventory.Unequip(worn, -1, CurrentBag());
        _windows.ForceRefresh();
    } else if (alt) {
        _model.HotBar.ToggleLink(ItemLink, worn->Serial);
    } else {
        ZqWindows* windows = &_windows;
        _windows.PickUp(_windows.HeldItemOf(*worn, [windows] { return windows->InventoryVisible(); }), -1,
                        DragSource::Equip);
    }
}

// Tables 8 to 10 go by the embellishment rules, even on an ordinary slot. Tables 0 to 7 are
// equipped from any slot that is not an embellishment position; the slot pressed is not matched to
// the item. Everything else is ignored.
void InventoryWindow::DropOnEquip(const HeldItem& item, std::string_view id) {
    const int table = static_cast<int>(item->Table);
    const int pos = ZqUnequipDrop::EmbPosOf(id);
    if (table >= 8 && table <= 10) {
        const bool trading = _ask.Trading();
        // The decision is stored before it is acted on, and an empty one means there is nothing to
        // do. A text of 1 or more is a refusal; otherwise the hook, if set, takes the place of the
        // request.
        LastEmbellishDrop = ZqUnequipDrop::EmbellishDrop(item, pos, EquipItem(id), trading);
        if (!LastEmbellishDrop) return;
        if (LastEmbellishDrop->Text >= 1) {
            _windows.Refuse(LastEmbellishDrop->Text);
        } else if (EmbellishDropHook) {
            EmbellishDropHook(item, *LastEmbellishDrop);
        } else {
            _ask.SendDecided(item, *LastEmbellishDrop);
        }
    } else if (table >= 0 && table <= 7 && pos < 0) {
        _ask.Equip(item);
    }
}

// Leaves the choice between refusing, swapping and unequipping to Decide, then carries it out. The
// refresh runs whatever the outcome, and the caller ends the hold.
void InventoryWindow::DropWorn(const HeldItem& worn, int clientSlot) {
    const bool casting = _ask.CastPending();
    const bool trading = _ask.Trading();
    LastWornDrop = ZqUnequipDrop::Decide(&_model, worn, clientSlot, casting, trading);
    switch (LastWornDrop.Act) {
        case ZqUnequipDrop::Act::Refuse: _windows.Refuse(LastWornDrop.Text); break;
        case ZqUnequipDrop::Act::Swap:
            if (SwapWornHook)
                SwapWornHook(worn, LastWornDrop.Target);
            else
                _ask.SwapWorn(worn, LastWornDrop.Target);
            break;
        case ZqUnequipDrop::Act::Unequip: _model.Inventory.Unequip(worn, LastWornDrop.Slot, CurrentBag()); break;
        case ZqUnequipDrop::Act::None: break;
    }
    _windows.ForceRefresh();
}

// Rules --------------------------------------------------------------------------------------------------------------

std::optional<std::string_view> InventoryWindow::EquipElement(ServerItemTable table) {
    switch (table) {
        case ServerItemTable::Upper: return "slot_upper";
        case ServerItemTable::Lower: return "slot_lower";
        case ServerItemTable::Gloves: return "slot_gloves";
        case ServerItemTable::Shoes: return "slot_shoes";
        case ServerItemTable::Helmet: return "slot_helmet";
        case ServerItemTable::Shield: return "slot_shield";
        case ServerItemTable::Weapon: return "slot_weapon";
        case ServerItemTable::Cloak: return "slot_cloak";
        default: return std::nullopt;
    }
}

// Worn gear is searched first by slot name. Only names that are embellishment positions go on to
// the second storage; for the rest a negative position means that the slot is empty.
HeldItem InventoryWindow::EquipItem(std::string_view id) const {
    const HeldItem worn = _model.Items.FindIf(
        [id](const InvItem& it) { return it.Storage == StorageCode::Worn && EquipElement(it.Table) == id; });
    if (worn) return worn;
    const int pos = ZqUnequipDrop::EmbPosOf(id);
    if (pos < 0) return nullptr;
    return ZqUnequipDrop::EmbAt(_model.Inventory.InStorage(StorageCode::Embellishment), pos);
}

bool InventoryWindow::IsBagLocked(const InvItem* it) const {
    if (!it) return false;
    // The sale cart and every rule that features keep on the character model, the auction's listings among them:
    // what the model holds in place is what the bag shows locked.
    return _model.ItemLocked(*it);
}

// Hands the recorded bag moves over for sending and returns what Flush reports. PressBag has
// already changed the model by then, so nothing is redrawn here.
bool InventoryWindow::FlushMoves(bool force) {
    return Moves.Flush(_model, force, _ask.Send);
}

// Probes -------------------------------------------------------------------------------------------------------------

const ZqIconCell* InventoryWindow::BagCell(int clientSlot) const {
    return clientSlot >= 0 && clientSlot < BagSlots ? _bagCells[static_cast<size_t>(clientSlot)].get() : nullptr;
}

const ZqIconCell* InventoryWindow::EquipCell(std::string_view id) const {
    // The position found in EquipIds is the cell's index, as BuildEquip filled both in the same
    // order.
    const auto at = std::ranges::find(EquipIds, id);
    return at == EquipIds.end() ? nullptr : _equipCells[static_cast<size_t>(at - EquipIds.begin())].get();
}

Element* InventoryWindow::BagSlotRect(int clientSlot) const {
    const ZqIconCell* cell = BagCell(clientSlot);
    return cell ? cell->Slot() : nullptr;
}

Element* InventoryWindow::EquipSlotRect(std::string_view id) const {
    const ZqIconCell* cell = EquipCell(id);
    return cell ? cell->Slot() : nullptr;
}

Element* InventoryWindow::BagButtonRect(int b) const {
    ZqUiWindow& inventory = *_windows.InventoryWindow();
    return inventory.Has("bag_button") && b >= 0 && b < ZqWindows::Bags ? &inventory.Rect("bag_button", b) : nullptr;
}

Element* InventoryWindow::BagCloseRect(int b) const {
    ZqUiWindow* bag = _windows.Bag(b);
    return bag && bag->Has("close_button") ? &bag->Rect("close_button") : nullptr;
}

Element* InventoryWindow::InventoryCloseRect() const {
    ZqUiWindow& inventory = *_windows.InventoryWindow();
    return inventory.Has("close_button") ? &inventory.Rect("close_button") : nullptr;
}

// Gives the tint's alpha: PendingAlpha for previews and items for sale. It does not tell whether
// an icon is shown; BagIconSprite does, by returning null for a disabled one.
float InventoryWindow::BagIconAlpha(int clientSlot) const {
    const ZqIconCell* cell = BagCell(clientSlot);
    return cell ? ZqIconCell::IconImage(*cell->Slot(), "icon").Tint().A : 0;
}

SpritePtr InventoryWindow::BagIconSprite(int clientSlot) const {
    const ZqIconCell* cell = BagCell(clientSlot);
    if (!cell) return nullptr;
    const CanvasImage& icon = ZqIconCell::IconImage(*cell->Slot(), "icon");
    return icon.Enabled() ? icon.GetSprite() : nullptr;
}

// Reports the frame last set and not one worked out afresh, so it shows what is really on the
// button. A bag number out of range gives -1.
int InventoryWindow::BagButtonShown(int b) const {
    return b >= 0 && b < ZqWindows::Bags ? _bagButtonFrames[static_cast<size_t>(b)] : -1;
}

}  // namespace zq
