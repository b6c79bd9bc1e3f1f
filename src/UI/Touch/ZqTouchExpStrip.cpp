/*
 * Draws the bar in two steps: Layout stores the screen width, and Set scales the fill by it, so
 * Layout has to run before Set.
 */
#include "UI/Touch/ZqTouchExpStrip.h"

#include <algorithm>

#include "Base/Format.h"
#include "UI/Kit/ZqUi.h"

namespace zq {

ZqTouchExpStrip::ZqTouchExpStrip(ZqUi& ui, Element& parent)
    : Root(ZqUi::NewRect("touch_exp", parent, 0, 0, 0, Height)),
      _ui(ui),
      _fill(ui.Sprite(Root, FillRef, 0, 14, 0, 6)),
      // Made after the fill, so that it is drawn over it.
      _strip(ui.Sprite(Root, StripRef, 0, 11, 0, 11)),
      _text(ZqUi::NewRect("exp_text", Root, 0, 0, 0, 9)) {}

void ZqTouchExpStrip::Layout(float sw, float sh) {
    _sw = sw;
    ZqUi::Place(Root, 0, sh - Height);
    Root.SetSize({sw, Height});
    _strip.SetSize({sw, 11});
}

void ZqTouchExpStrip::Set(int expRate) {
    _fill.SetSize({ZqUi::Round(std::clamp(float(expRate) / 10000, 0.0f, 1.0f) * _sw), 6});
    // Capped below 100, so 10000 fills the bar but reads "99.99%". The box is as wide as the
    // text's glyphs, which keeps its right end at TextRight.
    Text = Format("{0:F2}%", std::min(double(expRate) / 100, 99.99));
    const Vec2 glyph = ZqUi::DigitFont(DigitsRef);
    const float n = float(Text.size());
    ZqUi::Place(_text, TextRight - n * glyph.x, 0);
    _text.SetSize({n * glyph.x, glyph.y});
    _ui.DrawDigits(_text, DigitsRef, glyph, Text, "right");
}

}  // namespace zq
