#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Format.h"

namespace zq {

/// Which C-style placeholders a text is filled by. In every style each placeholder takes the next argument, whatever
/// its letter; one without an argument gives nothing; "%%" gives "%"; and any other "%" stands as it is.
struct FillRules {
    enum class Decoration {
        None,         ///< A bare letter only.
        IgnoreWidth,  ///< "%5d" and "%5s" count as bare.
        Apply,        ///< Flags, width, precision and length.
    };

    std::string_view Letters;
    Decoration Decorations = Decoration::None;
};

namespace FillStyle {

/// All of C's letters, but only x and X (64-bit hexadecimal) and e, f, g and G (always fixed point) convert their
/// argument, which throws DataError when it is no number. The others write it as it is.
constexpr FillRules Full = {"diouxXeEfgGcsSp", FillRules::Decoration::Apply};
constexpr FillRules Bare = {"dsu"};
constexpr FillRules BareOrWidth = {"dsu", FillRules::Decoration::IgnoreWidth};
constexpr FillRules NumberOrText = {"ds"};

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
