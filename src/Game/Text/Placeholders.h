#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Format.h"

namespace zq {

/// How the C-style placeholders of a text are filled. The game's fillers differ only in these options; in every
/// style each placeholder takes the next argument, whatever its letter; one without an argument gives nothing; "%%"
/// gives "%"; and any other "%" stands as it is, with what follows it read as plain text.
struct FillRules {
    enum class Decoration {
        None,         ///< A bare letter only.
        IgnoreWidth,  ///< "%5d" and "%5s" count as bare.
        PadLeft,      ///< A width of digits before d or s pads on the left with blanks.
        Apply,        ///< Flags, width, precision and length.
    };

    std::string_view Letters;
    Decoration Decorations = Decoration::None;
    /// Blanks and line breaks at the end of the filled text are dropped.
    bool TrimEnd = false;
};

namespace FillStyle {

/// The UI texts and most game texts: all of C's letters, but only x and X (64-bit hexadecimal) and e, f, g and G
/// (always fixed point) convert their argument, which throws DataError when it is no number. The others write it
/// as it is.
constexpr FillRules Full = {"diouxXeEfgGcsSp", FillRules::Decoration::Apply};
/// The controller's templates of the numbered texts: d, s and u, bare.
constexpr FillRules Bare = {"dsu"};
/// The same after the widths of d and s were dropped.
constexpr FillRules BareOrWidth = {"dsu", FillRules::Decoration::IgnoreWidth};
constexpr FillRules NumberOrText = {"ds"};
/// The crafting window's lines, such as "%3d %s".
constexpr FillRules Make = {"ds", FillRules::Decoration::PadLeft};
/// The cash shop's texts, which the data often ends with blank lines.
constexpr FillRules CashShop = {"dsu", FillRules::Decoration::None, true};

}  // namespace FillStyle

/// `Fill` with the arguments in a list.
std::string FillList(const FillRules& rules, std::string_view text, std::span<const FormatArg> args);

/// Fills the placeholders of a game text. The text may be anything: it never reaches C's printf.
template <class... Args>
std::string Fill(const FillRules& rules, std::string_view text, const Args&... args) {
    return FillList(rules, text, std::array<FormatArg, sizeof...(Args)>{FormatArg(args)...});
}

/// The placeholders of a text in the full style, "%%" included, as views into it.
std::vector<std::string_view> Placeholders(std::string_view text);

}  // namespace zq
