#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Engine/Canvas/Events.h"
#include "Engine/Canvas/Sprite.h"
#include "Engine/Core/Math.h"

namespace zq {

class Element;
class Label;
class ZqUi;

/// The one tooltip of the client, which the HUD owns and every window and HUD element borrows: a dark panel beside
/// the element that the pointer rests on, shown after a short delay, sized to its text, with an optional icon and
/// socket icons on the line where the text had its socket run. It belongs to an (owner, key) pair at a time, and a
/// guard hides it once its element is gone or the pointer has left it.
class ZqTooltip {
public:
    static constexpr double ShowDelay = 0.3;
    static constexpr float SocketW = 15;
    static constexpr float TalicW = 24;
    static constexpr float SocketGap = 2;
    static constexpr float MinWidth = 180;

    /// Who the tooltip belongs to; the pair, not the owner alone, names it.
    struct Owner {
        const void* Object = nullptr;
        std::string Key;
        bool operator==(const Owner&) const = default;
    };

    ZqTooltip(ZqUi& ui, Element& root);
    ~ZqTooltip();
    ZqTooltip(const ZqTooltip&) = delete;
    ZqTooltip& operator=(const ZqTooltip&) = delete;

    /// Shows, or for the same pair refreshes, the tooltip beside `near`; an empty text hides it.
    void Show(const void* owner, std::string_view key, std::string_view text, const Element& near,
              SpritePtr icon = nullptr);
    /// Hides it when it belongs to that pair or to nobody.
    void Hide(const void* owner, std::string_view key);
    void HideAny();
    /// Once a frame: the guard, then shown exactly once its time has come. `pointer` is the mouse in screen pixels
    /// where a mouse counts (a focused window with one), none elsewhere.
    void Frame(double now, std::optional<Vec2> pointer);
    /// One line's width as the tooltip draws it, in UI units.
    float TipWidth(std::string_view line) const;

    const std::optional<Owner>& TipOwner() const { return _owner; }
    bool Shown() const;
    /// The panel, for the tours and tests.
    Element* Panel() const { return _tip.Get(); }
    const std::string& ShownText() const { return _shownText; }

    /// How often the guard has hidden a tooltip.
    int TipGuardHits = 0;
    /// Whether an object is held on the cursor: no tooltip then.
    Hook<bool()> Holding{"ZqTooltip.Holding"};
    /// The icon of talic 0 to 12, none when it has none.
    Hook<SpritePtr(int talic)> TalicIcon{"ZqTooltip.TalicIcon"};

private:
    void DrawSockets(const std::string& run, const std::string& text, const std::string& prefix, int line, float textX);

    ZqUi& _ui;
    ElementHandle _tip;
    ElementHandle _tipIcon;
    zq::Label* _tipText = nullptr;
    zq::Label* _probe = nullptr;
    std::optional<Owner> _owner;
    ElementHandle _tipNear;
    double _tipShowAt = std::numeric_limits<double>::max();
    double _now = 0;
    std::vector<ElementHandle> _tipSockets;
    std::string _shownText;
    Subscription _languageChanged;
};

}  // namespace zq
