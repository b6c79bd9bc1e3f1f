#include "App/Session/TextTemplates.h"

#include <cctype>

#include "Game/Tables/ZqStep3Data.h"

namespace zq::TextTemplates {

std::string UseFmt(std::optional<std::string_view> text, const std::vector<Argument>* arguments) {
    if (!text || text->find('%') == std::string_view::npos) return std::string(text.value_or(""));
    const std::string_view in = *text;
    std::string out;
    size_t next = 0;
    for (size_t at = 0; at < in.size(); ++at) {
        if (in[at] != '%' || at + 1 == in.size()) {
            out += in[at];
            continue;
        }
        const char letter = in[at + 1];
        if (letter == 'd' || letter == 's' || letter == 'u') {
            if (arguments && next < arguments->size()) out += (*arguments)[next++].value_or("");
            ++at;
        } else if (letter == '%') {
            out += '%';
            ++at;
        } else {
            out += '%';  // the character after it is read as any other
        }
    }
    return out;
}

std::string Width(std::optional<std::string_view> text) {
    const std::string_view in = text.value_or("");
    std::string out;
    for (size_t at = 0; at < in.size(); ++at) {
        out += in[at];
        if (in[at] != '%') continue;
        size_t end = at + 1;
        while (end < in.size() && std::isdigit(static_cast<unsigned char>(in[end])))
            ++end;
        if (end > at + 1 && end < in.size() && (in[end] == 's' || in[end] == 'd')) at = end - 1;
    }
    return out;
}

std::string Fmt(int32_t id, const std::vector<Argument>& arguments) {
    const std::string text = Width(ZqStep3Data::Text(id));
    return UseFmt(text, &arguments);
}

}  // namespace zq::TextTemplates
