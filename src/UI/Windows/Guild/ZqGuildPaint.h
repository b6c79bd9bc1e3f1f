#pragma once

#include <string>
#include <string_view>

#include "Game/Guild/ZqGuildBoard.h"

namespace zq {

/// The figures of the guild window that need no canvas: padded numbers, the text of a running case with its line
/// count, and the width of the agree bar.
namespace ZqGuildPaint {

/// Spaces before the text up to `width` characters.
std::string PadLeft(std::string text, size_t width);
/// What the case page says of a case; trailing line feeds are dropped.
std::string CaseText(const ZqGuildBoard::Case& vote, const std::string& currency);
int Lines(std::string_view text);
/// Of a bar 270 wide, the agree votes' part, rounded to the nearest unit with halves to even.
float AgreeWidth(int agree, int disagree);

}  // namespace ZqGuildPaint

}  // namespace zq
