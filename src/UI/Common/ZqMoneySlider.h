#pragma once

#include <cstdint>
#include <functional>

#include "Engine/Canvas/Element.h"

namespace zq {

class ZqUi;

/// A slider for a whole amount of money from 0 to `Max`, which may be large: a track with a knob and a one-step
/// button at each end. It knows no money rules; its owner sets the range and hears of what the player changes.
/// Lives on the track's element and goes with it.
class ZqMoneySlider final : public Behaviour {
public:
    static constexpr float Height = 15;
    static constexpr float ButtonW = 12;
    static constexpr float FallbackKnobW = 11;

    int64_t Value = 0;
    int64_t Max = 0;
    std::function<void(int64_t)> Changed;

    ZqMoneySlider(Element& track, float thumbW);

    /// A slider `w` units wide in all, at (x, y) under `parent`, with its value and maximum at 0.
    static ZqMoneySlider& Create(ZqUi& ui, Element& parent, float x, float y, float w,
                                 std::function<void(int64_t)> changed);

    /// A new range, with the knob moved to `value`; never tells `Changed`.
    void Setup(int64_t max, int64_t value);
    /// Clamps into 0..Max and moves the knob; tells `Changed` when the value changed and `notify` is set.
    void Set(int64_t value, bool notify);
    /// The value under a point `p` units from the track's left edge, as a press or a drag there sets it.
    int64_t ValueAt(float p) const;

    Element& Track() const { return _track; }
    Element* Thumb() const { return _thumb.Get(); }
    float ThumbWidth() const { return _thumbW; }

private:
    void FromPointer(const PointerEvent& event);

    Element& _track;
    ElementHandle _thumb;
    float _thumbW;
};

}  // namespace zq
