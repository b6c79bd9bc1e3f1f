#pragma once

#include <optional>
#include <string_view>

// Guesses whether a text of the content was left untranslated.
namespace zq::ZqLang {

bool HasHangul(std::string_view text);
/// Whether a language is written in Latin letters, in which accents prove nothing.
bool LatinNonEnglish(std::string_view code);
/// "hangul" or "pt/es" for a text that looks like one of those, when shown in the language `code`.
std::optional<std::string_view> Foreign(std::string_view text, std::string_view code = "en");

}  // namespace zq::ZqLang
