#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "UI/Common/ZqIconCell.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {

class Step3Model;
class ZqHud;

/// The quick-link bar above the hot-key bar: the ten slots of the hot bar's current page, its page buttons and
/// number, and up to four further enabled pages stacked above it while expanded, each with a button that disables
/// its page and a zone that makes it current. Slots take the held object, pick links up and use them. It shows the
/// character model's hot bar, which keeps the server told. Owned by the HUD.
class HudLinkBar {
public:
    static constexpr float W = 481, H = 46;
    static constexpr float PageH = 46;
    static constexpr int StackRows = 4;
    static constexpr int Slots = 10;
    static constexpr float StackAlpha = 218.0f / 255.0f;
    static constexpr int ClickSound = 273002;

    explicit HudLinkBar(ZqHud& hud);

    void Update(Step3Model& st, int64_t nowMs);
    /// Above the hot-key bar whose top is at `barTop`, at the bar's scale.
    /// Centred above the bar, but never left of `minX`, where the chat line ends.
    void Layout(float barTop, float scale, float minX = 0);
    void Show(bool on);

    void LinkSlotLeftAt(int slot);
    void LinkSlotRightAt(int slot);
    /// The tooltip of an absolute slot; empty for none.
    std::string LinkTipAt(int slot) const;
    /// The icon of an absolute slot with its cool-down share and whether it is disabled; none for an empty slot.
    SpritePtr LinkSlotIconAt(const Step3Model& st, int slot, int64_t now, float& cd, bool& disabled) const;
    /// The same for a link value; and its icon alone, from the bound login's model, for the cursor that carries it.
    SpritePtr LinkIcon(const Step3Model& st, uint16_t link, int64_t now, float& cd, bool& disabled) const;
    SpritePtr LinkIcon(uint16_t link) const;
    int StackSlot(int row, int k) const;
    void ToggleLinkExpanded();

    // For the tours and tests.
    Element* LinkSlotRect(int k) const;
    Element* StackSlotRect(int row, int k) const;
    Element* StackDisableRect(int row) const;
    Element* StackSelectRect(int row) const;
    Element* LinkExpandRect() const;
    Element* LinkShowAllRect() const;
    const ZqIconCell* SlotCell(int k) const {
        return k >= 0 && k < Slots ? _cells[static_cast<size_t>(k)].get() : nullptr;
    }
    const ZqIconCell* StackCell(int row, int k) const;
    const std::array<int, StackRows>& StackRowPages() const { return _stackPage; }

    std::unique_ptr<ZqUiWindow> Link;

private:
    void BuildStack();
    void UpdateStack(Step3Model& st, int64_t now);
    void SetExpandSprite();
    void ShowSlot(ZqIconCell& cell, const Step3Model& st, int slot, int64_t now);
    void Wire(ZqIconCell& cell, std::function<int()> slot, std::string key);
    Step3Model* Model() const;

    ZqHud& _hud;
    std::array<std::unique_ptr<ZqIconCell>, Slots> _cells;
    std::array<ElementHandle, StackRows> _stackRow;
    std::array<int, StackRows> _stackPage{-1, -1, -1, -1};
    std::array<std::array<std::unique_ptr<ZqIconCell>, Slots>, StackRows> _stackCells;
    std::array<ElementHandle, StackRows> _stackNumber, _stackX, _stackSelect;
    std::array<int, StackRows> _stackNumberShown{-1, -1, -1, -1};
    ElementHandle _expand;
    bool _expandDown = false;
    int _pageShown = -1;
    ZqTips _tips;
};

}  // namespace zq
