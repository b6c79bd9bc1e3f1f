#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Sprite.h"

namespace zq {

class ZqHud;
class CanvasImage;

/// One status pill at the top right, left of the radar: a rounded label that shows while its subject runs, sizes
/// itself to its text, shows a tooltip under the pointer and may act on a click. The premium, autofarm and mutant
/// pills are three of these with their own looks and sources. Owned by the HUD's pills.
class HudPill {
public:
    static constexpr float H = 20, Pad = 8, Gap = 8, IconW = 14;
    static constexpr float RadarW = 146, RadarFolded = 30;

    /// How one pill looks and where it reads its state, every frame.
    struct Look {
        std::string Name;
        std::string TipKey;
        std::optional<Color> Ring;
        SpritePtr Icon;
        Vec4 IconRect{6, 6, 8, 8};
        Color IconColour = Color::White;
        float LabelX = 19, LabelW = 300;
        Color Text = Color::White;
        /// The width beyond the text's.
        float Extra = 27;
    };
    struct State {
        bool Wanted = false;
        std::string Text;
        /// Drawn in the alarm colour with an alarm ring.
        bool Alarm = false;
    };

    HudPill(ZqHud& hud, Look look, std::function<State()> state, std::function<std::string()> tip,
            std::function<void()> click = nullptr);

    /// The update of one frame; `y` is its distance below the top edge.
    void Tick(float y);
    void Hide();
    bool Visible() const;
    std::string ShownText() const;
    float Width() const;
    /// The left edge of the pill as last placed, in units from the screen's left.
    float Left() const;
    Element* Pill() const { return _pill.Get(); }
    void ShowTip();

private:
    ZqHud& _hud;
    Look _look;
    std::function<State()> _state;
    std::function<std::string()> _tip;
    ElementHandle _holder, _pill, _ring, _text;
    std::optional<std::string> _shown;
    std::string _lang;
    bool _alarm = false;
    bool _hover = false;
};

}  // namespace zq
