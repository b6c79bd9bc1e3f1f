#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Base/Hook.h"
#include "Game/Character/ItemBag.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {

class Step3Model;
class Step4Upgrade;

/// The item upgrade window: an item, a talic and up to four jewels go in, and its button starts the upgrade. It shows
/// exactly while the upgrade model is open, draws the model's slots every frame and hands every click and drop to
/// the model through `Requests`; the model decides which slot an item belongs to and says its own refusals. Owned
/// by the upgrade feature of a login, made on first use.
class ZqUpgradeWindow {
public:
    static constexpr Vec2 Size{228, 395};
    static constexpr float RightInset = 471;
    static constexpr ZqSpriteRef Background{15, 0, 0};
    static constexpr int TextTitle = 892;
    static constexpr int TextNextLevel = 2984;
    static constexpr int TextNoSocket = 2985;
    /// Model slots: the item, the talic, then the four jewels.
    static constexpr int ItemSlot = 0, TalicSlot = 1, FirstJewelSlot = 2, Slots = 6;

    struct Requests {
        /// Puts a bag item where the model says; the slot it went to, or -1 when refused.
        Hook<int(const HeldItem& item)> Put;
        /// Empties one model slot.
        Hook<void(int slot)> Clear;
        Hook<bool()> Upgrade;
        Hook<void()> Close;
        /// The own item on the cursor, none without one, and dropping it back.
        Hook<HeldItem()> Held;
        Hook<void()> DropHeld;
        /// Whether anything at all is on the cursor: a held skill or link leaves the slots as they are.
        Hook<bool()> Holding;
        /// Runs when the window shows, so that the inventory opens beside it.
        Hook<void()> Opened;
        Hook<void(std::string_view key, std::string_view text, const Element& near)> ShowTip;
        Hook<void(std::string_view key)> HideTip;
    };

    ZqUpgradeWindow(ZqUi& ui, Element& parent, const Step4Upgrade& upgrade, const Step3Model& character,
                    Requests requests);
    ~ZqUpgradeWindow();
    ZqUpgradeWindow(const ZqUpgradeWindow&) = delete;
    ZqUpgradeWindow& operator=(const ZqUpgradeWindow&) = delete;

    /// Every frame: follows the model's open flag, then draws its slots, the level and the name.
    void UpdateUpgrade();
    /// The bag's Shift and right click: true when the item was meant for the open upgrade, whatever the model says.
    bool PutFromBag(const HeldItem& item);
    /// A press on a slot (-1 for the board): a held bag item goes where the model says, an empty hand empties the
    /// slot.
    void DropUpg(int slot);
    void ClearUpg(int slot);
    void CloseUpgrade();
    bool UpgradeVisible() const { return _frame->Visible(); }

    /// The level line: text 2984 with the next level while a socket is free, else text 2985; empty without an item.
    static std::string LevelLine(const InvItem* item);

    ZqUiWindow& Frame() const { return *_frame; }
    /// The slot rect of a model slot.
    Element* SlotRect(int slot) const;
    Element* UpgradeButton() const { return _upgBtn; }
    Element* Board() const { return _board; }

    // Read by the tours.
    std::array<uint16_t, Slots> SlotSerialsShown{};
    std::string LevelShown, NameShown;
    bool UpgradeEnabledShown = false;
    int Shown = 0;

private:
    void Build();
    void Show(bool on);
    const HeldItem& ModelSlot(int slot) const;
    std::string TipOf(const HeldItem& item) const;

    ZqUi& _ui;
    const Step4Upgrade& _model;
    const Step3Model& _character;
    Requests _requests;
    std::unique_ptr<ZqUiWindow> _frame;
    Element* _board = nullptr;
    Element* _uItem = nullptr;
    Element* _uTalic = nullptr;
    std::array<Element*, 4> _uJewels{};
    Element* _upgBtn = nullptr;
    zq::Label* _uLevel = nullptr;
    zq::Label* _uName = nullptr;
};

}  // namespace zq
