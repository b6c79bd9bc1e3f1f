#pragma once

#include <string_view>

#include "content/Ui/Sketch.h"

namespace zq::content {

/// Draws the picture named `glyph` ("sword", "flask", "ring"...) into the sketch's current 64 x 64 cell, in the
/// given main colour. An unknown name draws a question mark, so that a missing icon stands out.
void DrawIcon(Sketch& sketch, std::string_view glyph, vec3 colour);

/// Whether `DrawIcon` knows the name.
bool KnownIcon(std::string_view glyph);

}  // namespace zq::content
