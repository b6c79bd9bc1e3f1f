#pragma once

#include "Base/Json.h"
#include "content/Toolkit/Image.h"

namespace zq::content {

/// One frame of the interface skin drawn from its description in "ui/skin.json": a style such as "panel",
/// "button", "slot", "gauge", "tab", "close", "arrow", "check", "digits", "title", "icon" or "blank", a size in
/// pixels, a colour and, for controls, a state ("normal", "hover", "pressed" or "disabled").
Image DrawControl(const Json& frame, std::string_view state);

/// "#RRGGBB" as a colour; `fallback` for anything else.
vec3 ColourOf(const Json& text, vec3 fallback);

}  // namespace zq::content
