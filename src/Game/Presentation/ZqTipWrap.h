#pragma once

#include <functional>
#include <string>
#include <string_view>

/// The word wrapping of tooltip texts: plain lines broken at a character count, and the marked sections that the
/// tooltip breaks to the width of its widest plain line.
namespace zq::ZqTipText {

/// The marks around a section that the tooltip wraps.
constexpr char WrapOpen = 2;
constexpr char WrapClose = 3;

/// Breaks a text at spaces into lines of at most `width` characters.
std::string Wrap(std::string_view s, int width);
/// Word-wraps the marked sections so that none is wider than the widest plain line or `minWidth`.
using Width = std::function<float(std::string_view)>;
std::string ResolveWrap(std::string_view text, const Width& width, float minWidth);

}  // namespace zq::ZqTipText
