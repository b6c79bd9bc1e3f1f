#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Game/Character/ItemBag.h"
#include "Game/Character/ZqUnequipDrop.h"
#include "Game/Presentation/ZqItemMoves.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "UI/Common/ZqIconCell.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {

class Step3Model;
class ZqWindows;
struct UseDecision;

/// What is in the inventory: the equipment panel with the fourteen worn slots, the money lines, the bag buttons and
/// the twenty slots of each bag window, on the frames of the windows' root. Presses pick items up and drop the held
/// object (moves, swaps, merges, equipping and taking off), right presses use items, and the bag moves are reported
/// in batches. It reads the character model and asks the rest of the client through `Requests`. Owned by the
/// windows' feature of a login.
class InventoryWindow {
public:
    static constexpr Vec2 EquipSize{228, 287};
    static constexpr Vec2 EquipAt{0, 28};
    static constexpr int SlotsPerBag = 20;
    static constexpr int BagSlots = 100;
    static constexpr float PlaceholderAlpha = 112.0f / 255.0f;
    static constexpr int TitleText = 1155;
    static constexpr int GoldText = 967;
    static constexpr std::array<std::string_view, 14> EquipIds{
        "slot_helmet", "slot_upper", "slot_lower", "slot_weapon",  "slot_shoes",   "slot_cloak",   "slot_shield",
        "slot_gloves", "slot_ring1", "slot_ring2", "slot_amulet1", "slot_amulet2", "slot_bullet1", "slot_bullet2"};
    static constexpr std::array<int, 14> PlaceholderFrames{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12};

    /// What the inventory asks; its feature binds each one.
    struct Requests {
        Hook<void(const HeldItem&)> Equip{"InventoryWindow.Requests.Equip"};
        /// The right press: uses the item by the item-use rules.
        Hook<void(const HeldItem&)> Use{"InventoryWindow.Requests.Use"};
        Hook<void(const HeldItem& held, const HeldItem& onto)> Merge{"InventoryWindow.Requests.Merge"};
        Hook<void(const HeldItem& worn, const HeldItem& bagItem)> SwapWorn{"InventoryWindow.Requests.SwapWorn"};
        Hook<void(const HeldItem&, const UseDecision&)> SendDecided{"InventoryWindow.Requests.SendDecided"};
        Hook<bool(const Bytes&)> Send{"InventoryWindow.Requests.Send"};
        Hook<bool()> CastPending{"InventoryWindow.Requests.CastPending"};
        Hook<bool()> Trading{"InventoryWindow.Requests.Trading"};
        /// The tooltip of an item at a price mode (-1 none, 1 the sell price).
        Hook<std::string(const InvItem&, int priceMode)> ItemTip{"InventoryWindow.Requests.ItemTip"};
        /// The storage's withdrawal of a held trunk item into a bag slot, -1 for the first free one.
        Hook<void(const HeldItem&, BagSlot to)> Withdraw{"InventoryWindow.Requests.Withdraw"};
    };

    InventoryWindow(ZqWindows& windows, Step3Model& model, Requests ask);
    ~InventoryWindow();
    InventoryWindow(const InventoryWindow&) = delete;
    InventoryWindow& operator=(const InventoryWindow&) = delete;

    /// Shows the model: bag buttons, money, the worn items and the shown bags' slots.
    void Refresh();

    // Presses.
    void ClickBag(int clientSlot);
    void PressBag(int clientSlot, bool shift, bool ctrl = false, bool alt = false);
    void RightBag(int clientSlot);
    void ClickEquip(std::string_view id);
    void PressEquip(std::string_view id, bool ctrl = false, bool alt = false);
    void DropWorn(const HeldItem& worn, int clientSlot);

    // Rules.
    static std::optional<std::string_view> EquipElement(ServerItemTable table);
    HeldItem EquipItem(std::string_view id) const;
    bool IsBagLocked(const InvItem* it) const;
    static int BagButtonFrame(int raceSex, bool open);
    /// Reports the bag moves when due; the windows call it every frame, and forced before a logout.
    bool FlushMoves(bool force);

    // For the tours and tests.
    Element* BagSlotRect(int clientSlot) const;
    Element* EquipSlotRect(std::string_view id) const;
    Element* BagButtonRect(int b) const;
    /// The close buttons of bag window b and of the inventory; null where the layout has none.
    Element* BagCloseRect(int b) const;
    Element* InventoryCloseRect() const;
    float BagIconAlpha(int clientSlot) const;
    SpritePtr BagIconSprite(int clientSlot) const;
    int BagButtonShown(int b) const;
    const ZqIconCell* BagCell(int clientSlot) const;
    const ZqIconCell* EquipCell(std::string_view id) const;
    void RefreshBagButton(int b);

    // Hooks that the features of other windows bind.
    Hook<bool(const InvItem&)> ShiftBag{"InventoryWindow.ShiftBag"};
    Hook<bool(const InvItem&)> ShiftTrunk{"InventoryWindow.ShiftTrunk"};
    Hook<bool(const InvItem&)> ToUpgrade{"InventoryWindow.ToUpgrade"};
    /// Optional by design: each replaces the sending of the requests' `SendDecided` and `SwapWorn`, for a window that
    /// handles an embellishment drop or a swap of worn items itself; none does, so the requests send.
    OptionalHook<void(const HeldItem&, const UseDecision&)> EmbellishDropHook;
    OptionalHook<void(const HeldItem&, const HeldItem&)> SwapWornHook;
    /// The shop's drop of a held good on a slot, and its taking back of a buy line; both answer whether they acted.
    Hook<bool(int slot)> ShopDrop{"InventoryWindow.ShopDrop"};
    Hook<bool(int slot, bool shift)> TakeBackBuy{"InventoryWindow.TakeBackBuy"};
    /// The shop's Shift sale of a bag item while it is shown.
    Hook<bool(const HeldItem&)> ShiftSell{"InventoryWindow.ShiftSell"};
    /// Whether the shop is shown in its sell mode, when the bag tips show the sell price.
    Hook<bool()> ShopSelling{"InventoryWindow.ShopSelling"};

    ZqItemMoves Moves;
    ZqUnequipDrop::Result LastWornDrop;
    std::optional<UseDecision> LastEmbellishDrop;
    int RefreshesShown = 0;

private:
    struct Modifiers {
        bool Shift = false, Ctrl = false, Alt = false;
    };
    static Modifiers Keys();
    void Build();
    void BuildEquip();
    void BuildBag(int b);
    void TitleBag(int b);
    void RefreshBag(int b);
    void RefreshMoney();
    void PlaceMoney(std::string_view labelId, std::string_view valueId, float y, const std::string& label);
    void PickBag(const HeldItem& item, int clientSlot);
    void DropOnEquip(const HeldItem& held, std::string_view id);
    std::string TipOf(const HeldItem& item, int priceMode) const;
    int CurrentBag() const;

    ZqWindows& _windows;
    Step3Model& _model;
    Requests _ask;
    std::unique_ptr<ZqUiWindow> _equip;
    std::array<std::unique_ptr<ZqIconCell>, 14> _equipCells;
    std::array<std::unique_ptr<ZqIconCell>, BagSlots> _bagCells;
    std::array<CanvasImage*, BagSlots> _locks{};
    std::array<int, 5> _bagButtonFrames{-1, -1, -1, -1, -1};
    std::array<HeldItem, 14> _equipItems;
    int32_t _equipVersion = -1;
    int64_t _rizaziShown = -1, _goldShown = -1;
    int _raceShown = -1;
    /// The words of the race's money and of gold that the purse was laid out for.
    std::string _currencyWords, _goldWords;
    Subscription _bagShown;
    /// Lays the purse out again for the words of a new language.
    Subscription _language;
};

}  // namespace zq
