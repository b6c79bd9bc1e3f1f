#pragma once

#include <string>

#include "UI/Kit/ZqSpriteRef.h"

namespace zq {

class Element;
class ZqUi;

/// The thin experience bar across the bottom of the HUD, with the percentage at its left, that stands in for the
/// hot-key bar's gauge while the touch scheme is on. The HUD makes it under its root and lays it out with itself.
class ZqTouchExpStrip {
public:
    static constexpr float Height = 22;
    static constexpr ZqSpriteRef FillRef{4, 11, 1};
    static constexpr ZqSpriteRef StripRef{4, 11, 2};
    static constexpr ZqSpriteRef DigitsRef{1, 7, 3};
    /// Where the percentage ends, from the left edge.
    static constexpr float TextRight = 151;

    Element& Root;
    /// The percentage as last drawn.
    std::string Text;

    ZqTouchExpStrip(ZqUi& ui, Element& parent);

    /// For a screen of sw x sh HUD units.
    void Layout(float sw, float sh);
    /// `expRate` in hundredths of a per cent, 0 to 10000.
    void Set(int expRate);

    Element& Fill() const { return _fill; }
    Element& TextRect() const { return _text; }

private:
    ZqUi& _ui;
    Element& _fill;
    Element& _strip;
    Element& _text;
    float _sw = 0;
};

}  // namespace zq
