#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Base/Hook.h"
#include "Engine/Canvas/Events.h"
#include "Engine/Canvas/Sprite.h"

namespace zq {

class CanvasImage;
class Element;
class Label;
class ZqUi;
class ZqUiMouse;

/// Where the icon cells of the windows and the HUD show their tooltips: the one tip of the in-world screen, keyed by
/// a name. The owner of each window binds both.
struct ZqTips {
    Hook<void(std::string_view key, std::string_view text, const Element& near, SpritePtr icon)> Show{"ZqTips.Show"};
    Hook<void(std::string_view key)> Hide{"ZqTips.Hide"};
    /// While this holds no tip shows, as while something is held. Optional: only the windows that share the held
    /// object (the play windows, the hot bar) give way to it.
    OptionalHook<bool()> Suppressed;
};

/// One slot that shows an item or a skill: its icon, the stack count, the cool-down sweep, a disabled look and its
/// tooltip, on a rect that the window made (a layout element or a rect of its own). The cell keeps its children and
/// writes only what changed, so a window refreshes its cells in place, and a tip that is up stays up with its new
/// text. Its owner keeps it as long as the rect.
class ZqIconCell {
public:
    static constexpr float CountPx = 12;
    static constexpr float CountHeight = 12;
    static constexpr float SweepAlpha = 0.6f;
    static constexpr float DisabledShade = 0.45f;

    ZqIconCell(ZqUi& ui, Element& slot);
    ~ZqIconCell();
    ZqIconCell(const ZqIconCell&) = delete;
    ZqIconCell& operator=(const ZqIconCell&) = delete;

    /// Shows an icon (none for an empty slot) with its count (nothing below 2), the share of its cool-down still to
    /// run (0 for none), dimmed when it cannot be used now, at an alpha (below 1 for what is not settled yet).
    void Set(const SpritePtr& icon, int64_t count = 0, float cooldown = 0, bool disabled = false, float alpha = 1);
    void Clear() { Set(nullptr); }
    /// The slot's relay: its press acts at once, and a held object may be dropped on it.
    ZqUiMouse& Mouse();
    /// The tip of this cell under `key`; `text` is asked at each showing, and an empty text shows none.
    void SetTip(const ZqTips* tips, std::string key, std::function<std::string()> text);
    /// Shows the tip again with its current text when it is up for this cell.
    void RefreshTip();
    bool TipShown() const { return _tipUp; }
    Element* Slot() const { return _slot.Get(); }
    const SpritePtr& IconShown() const { return _icon; }
    int64_t CountShown() const { return _count; }
    float CooldownShown() const { return _cooldown; }
    bool DisabledShown() const { return _disabled; }

    // The slot decorations, shared by every slot of the windows and the HUD.
    /// The slot's child image of that name, made on first use over the whole slot; it takes no hits.
    static CanvasImage& IconImage(Element& slot, std::string_view name);
    /// The dark radial sweep "cd" over the icon, filled to `fraction` clockwise from the top; off at 0 or without
    /// an icon, and not made until it is first needed.
    static void CooldownSweep(Element& slot, const SpritePtr& icon, float fraction);
    /// The slot's count text "count", made on first use along its lower edge, right-aligned.
    static Label& CountText(ZqUi& ui, Element& slot);
    /// The count of an amount (nothing below 2), made smaller (never below 8) when its digits do not fit.
    static void SetCount(Label& text, int64_t amount, float slotWidth);

private:
    void ShowTip();

    ZqUi& _ui;
    ElementHandle _slot;
    CanvasImage* _iconImage = nullptr;
    Label* _countText = nullptr;
    const ZqTips* _tips = nullptr;
    std::string _tipKey;
    std::function<std::string()> _tipText;
    bool _tipUp = false;
    bool _hovered = false;

    SpritePtr _icon;
    int64_t _count = -1;
    float _cooldown = -1;
    bool _disabled = false;
    float _alpha = -1;
};

}  // namespace zq
