#pragma once

#include <string_view>

#include "content/Ui/Sketch.h"

namespace zq::content {

/// Paints a word of capitals, Latin or Cyrillic, as brush strokes with a dark rim, centred on `centre` and as large
/// as fits in `room`: the lettering of the skin's banners. Letters it does not know leave a gap.
void Letter(Sketch& s, std::string_view word, vec2 centre, vec2 room, vec3 colour);

/// Whether every letter of `word` can be painted.
bool CanLetter(std::string_view word);

}  // namespace zq::content
