/*
 * Defines a palette of constants, each a hex colour with an optional finish. Models refer to them
 * by name, so changing one value here repaints every model that uses it, weapons, clothes and
 * heads alike.
 */
#pragma once

#include "content/Toolkit/Mesh.h"

namespace zq::content {

/// Paints that many models share.
inline constexpr Paint Steel{0xC3CDDC, Finish::Metal};
inline constexpr Paint Iron{0x596074, Finish::Metal};
inline constexpr Paint Gold{0xF2BE45, Finish::Metal};
inline constexpr Paint Copper{0xCD7B45, Finish::Metal};
inline constexpr Paint Wood{0x96623A};
inline constexpr Paint DarkWood{0x5C3D2B};
inline constexpr Paint Ivory{0xFAF1DC};
inline constexpr Paint Ink{0x2A2233};
inline constexpr Paint Crimson{0xC9403F};
inline constexpr Paint Blush{0xF0907F};
inline constexpr Paint Glint{0xFFFFFF, Finish::Glow};
inline constexpr Paint Aether{0x4FE3F2, Finish::Glow};
inline constexpr Paint Flame{0xFFB43C, Finish::Glow};

}  // namespace zq::content
