#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zq {

/// The marks that tooltip texts carry: wrapped sections between characters 2 and 3, and one socket run between two
/// characters 4 (a "-" for an empty socket, a base-16 digit 0 to c for the talic set in it). Rules without drawing;
/// the widths come from the caller's text measure.
namespace ZqTipText {

inline constexpr char WrapOpen = '\x02';
inline constexpr char WrapClose = '\x03';
inline constexpr char SocketMark = '\x04';
/// From one socket icon to the next: a talic's width and a gap.
inline constexpr float SocketStep = 26;

using Width = std::function<float(std::string_view)>;

/// Fills each wrapped section into lines no wider than the widest unmarked line, or `minWidth` when that is more;
/// the marks are dropped. A section without its closing mark runs to the end.
std::string ResolveWrap(std::string_view text, const Width& width, float minWidth);

/// The socket run cut out of a tooltip text.
struct Sockets {
    /// One character a socket.
    std::string Run;
    /// The text of the run's line before the run.
    std::string Prefix;
    /// The run's line, from 0.
    int Line = -1;
};

/// Takes the first socket run out of `text` and leaves blanks of `blankWidth` in its place, enough for the icons;
/// none, and the text untouched, without a closed run.
std::optional<Sockets> TakeSockets(std::string& text, float blankWidth);

/// The talic of a run's character: 0 to 12, -1 for an empty socket, none for anything else.
std::optional<int> TalicOf(char c);

}  // namespace ZqTipText

}  // namespace zq
