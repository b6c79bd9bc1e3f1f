#pragma once

#include <any>
#include <functional>

#include "Engine/Canvas/Element.h"

namespace zq {

class ZqUi;

/// The stepped slider of the classic skin: a track between a left and a right arrow, with a thumb whose centre
/// follows the pointer. It holds a whole number from 0 to `Max` and tells `Changed` of every change that the player
/// makes. Lives on the track's element and goes with it.
class ZqSlider final : public Behaviour {
public:
    static constexpr float Height = 11;
    static constexpr float FallbackArrow = 11;
    static constexpr float FallbackThumb = 9;

    int Value = 0;
    int Max = 10;
    /// The owner's own slot; the slider never reads it.
    std::any Tag;
    std::function<void(int)> Changed;

    ZqSlider(Element& track, float arrowW, float thumbW);

    /// A slider of `w` units in all at (x, y) under `parent`, its value 0.
    static ZqSlider& Create(ZqUi& ui, Element& parent, float x, float y, float w, int max,
                            std::function<void(int)> changed);

    /// Clamps to 0..Max and moves the thumb; tells `Changed` when the value changed and `notify` is set.
    void SetValue(int v, bool notify);
    /// The value under a point of the track, `x` units from its left edge, as a press or a drag there sets it.
    int ValueAt(float x) const;
    void FromPointer(const PointerEvent& event);

    Element& Track() const { return _track; }
    Element* Thumb() const { return _thumb.Get(); }
    float ArrowWidth() const { return _arrowW; }

private:
    Element& _track;
    ElementHandle _thumb;
    float _arrowW;
    float _thumbW;
};

}  // namespace zq
