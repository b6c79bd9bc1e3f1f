#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "Engine/Canvas/Element.h"
#include "UI/Kit/ZqSpriteRef.h"

namespace zq {

class ZqUi;

/// The slider of the classic skin: a track between a one-step button at each end, with a thumb whose centre follows
/// the pointer. It holds a whole number from 0 to `Max`, which may be a large amount of money, and tells `Changed`
/// of every change that the player makes. The options pages and the money windows differ only in its `Look`. Lives
/// on the track's element and goes with it.
class ZqSlider final : public Behaviour {
public:
    struct Look {
        std::string_view Name;
        ZqSpriteRef Track, Thumb, LeftNormal, LeftDown, RightNormal, RightDown;
        float Height = 11;
        /// The width of each step button; 0 takes the left button's sprite, else `FallbackArrow`.
        float ArrowW = 0;
        float FallbackArrow = 11;
        float FallbackThumbW = 9;
        /// The thumb's height when its sprite has none; unset, the thumb is as high as the slider.
        std::optional<float> FallbackThumbH;
        /// Fills that stand in for a missing track or thumb sprite; unset, nothing is drawn.
        std::optional<Color> TrackFill, ThumbFill;
    };
    /// The options pages' slider.
    static const Look Stepped;
    /// The money slider of the reward and exchange windows.
    static const Look Money;

    int64_t Value = 0;
    int64_t Max = 0;
    /// The owner's own slot; the slider never reads it.
    std::any Tag;
    std::function<void(int64_t)> Changed;

    ZqSlider(Element& track, float arrowW, float thumbW);

    /// A slider of `w` units in all at (x, y) under `parent`, its value 0.
    static ZqSlider& Create(ZqUi& ui, Element& parent, float x, float y, float w, int64_t max,
                            std::function<void(int64_t)> changed, const Look& look = Stepped);

    /// A new range, with the thumb moved to `value`; never tells `Changed`.
    void Setup(int64_t max, int64_t value);
    /// Clamps into 0..Max and moves the thumb; tells `Changed` when the value changed and `notify` is set.
    void Set(int64_t v, bool notify);
    /// The value under a point of the track, `x` units from its left edge, as a press or a drag there sets it.
    int64_t ValueAt(float x) const;
    void FromPointer(const PointerEvent& event);

    Element& Track() const { return _track; }
    Element* Thumb() const { return _thumb.Get(); }
    float ArrowWidth() const { return _arrowW; }
    float ThumbWidth() const { return _thumbW; }

private:
    Element& _track;
    ElementHandle _thumb;
    float _arrowW;
    float _thumbW;
};

}  // namespace zq
