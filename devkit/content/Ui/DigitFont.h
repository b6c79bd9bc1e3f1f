#pragma once

#include "content/Ui/Sketch.h"

namespace zq::content {

/// One glyph of the skin's digit style, drawn from segments and strokes in the cell from `left` that is `w` wide and
/// `h` high: a digit, '%', '.', '/', ':', '-', or one of the letters A, P, M and F. Any other character draws nothing.
void DigitGlyph(Sketch& s, char c, float left, float w, float h, vec3 colour);

/// The glyphs of a digit strip side by side, each filling its cell: the ten digits and, in a strip of 18, then the
/// percent sign, the point, the slash, the colon, the letters A, P and M and the minus sign, in the order that the
/// interface cuts them. `count` is held between 10 and 18.
void DigitStrip(Sketch& s, vec2 size, vec3 colour, int count);

/// The key of each hot-bar slot, "F1" to "F10", centred over slots of `cell` units every `step`.
void SlotKeyLabels(Sketch& s, vec2 size, vec3 colour, int count, float step, float cell);

}  // namespace zq::content
