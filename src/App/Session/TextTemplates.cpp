/*
 * Fills text templates by handing them to FillList with their arguments as plain texts, in one
 * style for UseFmt and another, which also takes widths, for Fmt. Width only rewrites a template
 * and fills nothing.
 */
#include "App/Session/TextTemplates.h"

#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"

namespace zq::TextTemplates {
namespace {

std::string Filled(const FillRules& rules, std::string_view text, const std::vector<Argument>* arguments) {
    std::vector<FormatArg> args;
    if (arguments) {
        args.reserve(arguments->size());
        // A missing argument still uses up its place, as an empty text.
        for (const Argument& argument : *arguments)
            args.emplace_back(argument ? std::string_view(*argument) : std::string_view());
    }
    return FillList(rules, text, args);
}

}  // namespace

std::string UseFmt(std::optional<std::string_view> text, const std::vector<Argument>* arguments) {
    return Filled(FillStyle::Bare, text.value_or(""), arguments);
}

std::string Width(std::optional<std::string_view> text) {
    const std::string_view in = text.value_or("");
    std::string out;
    for (size_t at = 0; at < in.size(); ++at) {
        out += in[at];
        if (in[at] != '%') continue;
        const size_t end = in.find_first_not_of("0123456789", at + 1);
        // Jumps to the last digit, so that the loop's own step lands on the letter: in "%03d" end
        // is 3, at becomes 2, and "%d" comes out. "%5u" keeps its width, as only s and d are
        // matched.
        if (end != std::string_view::npos && end > at + 1 && (in[end] == 's' || in[end] == 'd')) at = end - 1;
    }
    return out;
}

std::string Fmt(int32_t id, const std::vector<Argument>& arguments) {
    return Filled(FillStyle::BareOrWidth, ZqStep3Data::Text(id), &arguments);
}

}  // namespace zq::TextTemplates
