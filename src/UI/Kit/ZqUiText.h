#pragma once

#include <string_view>

#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Label.h"
#include "UI/Kit/ZqUi.h"

namespace zq {

/// Sizing, fitting and placing one-line labels made by `ZqUi::Label`, in UI units from the parent's top-left corner,
/// y down. `Fit` is the window's own choice of a size with a floor and a cut; `ZqTextFit`, by contrast, shrinks every
/// translated text on its own and never cuts it, and the canvas's best fit drops what does not fit without a mark.
namespace ZqUiText {

inline constexpr std::string_view Ellipsis = "\u2026";

/// The text's width at its size, in whole units and never below 1, so that a rect sized to it never vanishes.
float Width(const zq::Label& label);
/// The x of the right edge of a rect made by `ZqUi::NewRect`.
float RightEdge(const Element& rect);
/// Sets the text at `px`, then a unit smaller, until it fits `width` or reaches `leastPx`. A text still too wide is
/// cut, by UTF-16 units and without the blanks before the cut, and ends in an ellipsis, rather than drawn too small
/// to read. The size chosen holds when the text is laid out again: the label's language shrinker starts from it.
void Fit(zq::Label& label, float width, float leastPx, float px = ZqUi::FontPx);
/// Sizes the text's rect to its width and `h`, aligned top left, and puts it at x on row y; with `right` its right
/// edge stands at x.
void Place(zq::Label& label, float x, float y, float h, bool right = false);
/// Sizes the text's rect as `Place` does and centres it between x `from` and x `to`, moved by `shift`, on row y.
void CentreBetween(zq::Label& label, float from, float to, float y, float h, float shift = 0);

}  // namespace ZqUiText

}  // namespace zq
