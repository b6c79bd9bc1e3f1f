#pragma once

#include "content/Toolkit/Image.h"

/// The interface skin's own colours: deep blue panels trimmed with brass, warm text and bright accents.
namespace zq::content::skin {

constexpr vec3 Night = Rgb(0x23263A);
constexpr vec3 Dusk = Rgb(0x3B3F5C);
constexpr vec3 Brass = Rgb(0xD9A441);
constexpr vec3 Accent = Rgb(0x3B86C9);

}  // namespace zq::content::skin
