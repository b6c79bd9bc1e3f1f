/*
 * Defines one shared set of text and tint colours for the race manager windows, each made from a
 * hex string.
 */
#pragma once

#include "UI/Kit/ZqUiKit.h"

namespace zq {

/// The race manager windows' own colours.
namespace RaceWindowColors {

inline const Color Head = ZqUiKit::Hex("#92ACD4");
inline const Color Cell = ZqUiKit::Hex("#EEEAE3");
inline const Color Own = ZqUiKit::Hex("#FFC869");
inline const Color NoGuild = ZqUiKit::Hex("#797979");
inline const Color Yellow = ZqUiKit::Hex("#FFFF00");
inline const Color Green = ZqUiKit::Hex("#00FF00");
inline const Color Lbl = ZqUiKit::Hex("#C3C1BE");
inline const Color Val = ZqUiKit::Hex("#C4A791");
inline const Color Row = ZqUiKit::Hex("#C5B3A5");
inline const Color Pick = ZqUiKit::Hex("#64FF64");
inline const Color Plain = ZqUiKit::Hex("#E3E0D9");
inline const Color Name = ZqUiKit::Hex("#C4C4C4");
// The 0.4 keeps the tint partly see-through, so the race mark on the tab stays visible.
inline const Color HighlightTint = ZqUiKit::Hex("#FFD86A", 0.4f);

}  // namespace RaceWindowColors

}  // namespace zq
