#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Sprite.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Units/ZqUnitButton.h"

namespace zq {

class ZqUnitTuning;
struct InvItem;

/// The battle-unit workshop: a unit loaded by its key item, its six parts, two magazines and eight spare packs
/// exchanged from a strip of candidates, the fee, repair, and the commit that sends its requests one after another.
/// It shows the tuning model that its owner hands it and keeps nothing of its own; the workshop feature owns it.
class ZqUnitTuningWindow {
public:
    static constexpr float W = 228, H = 571;
    static constexpr int BulletPage = 6;
    static constexpr int UnitPartsPack = 19;
    static constexpr int Parts = 6, Mags = 2, Packs = 8, Strip = 5;
    static constexpr int NoMoneyText = 485, FinishedText = 486;
    /// The smallest size a value text is drawn at; a longer one is cut.
    static constexpr float LeastFontPx = 11;
    /// The window's place, where it is drawn smaller when the screen leaves less than its height above the bars.
    static constexpr Vec2 At{300, 0};

    struct Requests {
        /// The bag item on the cursor; null when nothing or something else is held.
        Hook<std::shared_ptr<const InvItem>()> HeldItem;
        /// Whether anything is held on the cursor.
        Hook<bool()> Holding;
        Hook<void()> ReleaseHeld;
        Hook<void(const Bytes&)> Send;
        Hook<void(const std::string&)> Say;
        Hook<int64_t()> Rizazi;
        /// The name of the player's currency; unset or empty gives text 10.
        Hook<std::string()> Currency;
        Hook<void(std::string_view key, const std::string& text, const Element& near, SpritePtr icon)> ShowTip;
        Hook<void(std::string_view key)> HideTip;
        Hook<void()> KeyChanged;
        Hook<void()> TuningClosed;
        /// The top of the HUD's bars along the bottom of the screen, which the window leaves clear; unset, none.
        Hook<float()> BarsTop;
    };

    ZqUnitTuningWindow(ZqUi& ui, Element& parent, ZqUnitTuning& tuning, Requests requests);
    ~ZqUnitTuningWindow();
    ZqUnitTuningWindow(const ZqUnitTuningWindow&) = delete;
    ZqUnitTuningWindow& operator=(const ZqUnitTuningWindow&) = delete;

    void OpenTuning();
    void CloseTuning();
    void Refresh();
    /// Every frame while shown: sends the next request of a running commit and says when it is done.
    void Tick();
    bool TuningVisible() const;
    /// The scale the window is drawn at: below 1 only where the screen is too short for it above the bars.
    float Scale() const;

    void PressFrame();
    void PressRepair();
    void PressAmmo(int target);
    void PressConfirm();
    void PressCandidate(int k);
    void PressPart(int k);
    void PressCategory(int k);
    void PressTab(int tab);

    std::optional<std::string> CandidateTip(int j) const;
    std::optional<std::string> AmmoTip(int code) const;

    // What the tests and tours read.
    ZqUiWindow& Layout() { return *_window; }
    Element* FrameSlot() const { return _frame.Get(); }
    Element* CandidateSlot(int k) const { return _candidates[size_t(k)].Get(); }
    Element* PartSlot(int k) const { return _parts[size_t(k)].Get(); }
    Element* MagazineSlot(int k) const { return _mags[size_t(k)].Get(); }
    Element* PackSlot(int j) const { return _packs[size_t(j)].Get(); }
    Element* TabImage(int tab) const { return _tabs[size_t(tab)].Get(); }
    Element* CategoryIcon(int k) const { return _categoryIcons[size_t(k)].Get(); }
    Element* ConfirmButton() const { return _confirm.Img.Get(); }
    Element* RepairButton() const { return _repair.Img.Get(); }
    bool ConfirmEnabled() const { return _confirm.On; }
    bool RepairEnabled() const { return _repair.On; }
    bool CancelEnabled() const { return _cancel.On; }
    std::string TextOf(std::string_view name) const;
    /// The element of that name, with its place and size in the window.
    const Element* Named(std::string_view name) const { return _window->Root.Find(name); }
    bool IconShown(const Element* slot) const;

    ZqUnitTuning& Tuning;
    int Sent = 0;

private:
    struct Slot {
        ElementHandle Rect, Holder, Mark;
    };

    Element& MakeSlot(Element& parent, std::string name, float x, float y, float w, float h,
                      std::string_view backing = {});
    void Backing(Element& parent, std::string_view id, float x, float y, float w, float h);
    void Tip(Element& slot, std::string key, std::function<std::optional<std::string>()> text);
    void Relay(Element& slot, std::function<void()> left);
    void SetIcon(const ElementHandle& slot, SpritePtr sprite) const;
    void Place();
    SpritePtr UnitIcon(int page, const struct ItemDef* item) const;
    std::string Currency() const;
    void RefreshInfo();
    void PlaceFacts(int row, const ElementHandle& middle, const ElementHandle& right);
    void RefreshWeapons();
    void RefreshCategories();
    void RefreshSlots();
    void RefreshFee();

    ZqUi& _ui;
    Requests _requests;
    std::unique_ptr<ZqUiWindow> _window;
    ElementHandle _partsPanel, _ammoPanel, _categoryBox, _partHighlight, _ammoHighlight;
    ElementHandle _frame;
    std::array<ElementHandle, 2> _tabs, _tabTexts;
    ElementHandle _frameName, _defence, _armour, _mobility, _feeLabel, _feeValue, _categoryLabel;
    std::array<ElementHandle, 4> _infoLabels;
    std::array<ElementHandle, 2> _weaponName, _weaponAttack, _weaponRounds;
    std::array<std::array<ElementHandle, 3>, 2> _weaponRows;
    std::array<ElementHandle, Parts> _categoryIcons;
    std::array<ElementHandle, Strip> _candidates;
    std::array<ElementHandle, Parts> _parts, _partHolders, _partMarks;
    std::array<ElementHandle, Mags> _mags, _magHolders, _magFrames;
    std::array<ElementHandle, Packs> _packs, _packHolders, _packFrames;
    std::array<ElementHandle, 5> _lines;
    ZqUnitButton _repair, _confirm, _cancel, _prev, _next;
};

}  // namespace zq
