/*
 * Judges a text by its letters first and by a short word list second. Foreign tests for Hangul
 * whatever the shown language is, and tries the Portuguese and Spanish marks only when that
 * language is not on the list of Latin ones.
 */
#include "Game/Text/ForeignText.h"

#include <algorithm>
#include <array>

#include "Base/Text.h"
#include "Platform/Pattern.h"

namespace zq::ZqLang {
namespace {

bool LooksPortugueseOrSpanish(std::string_view text) {
    static const Pattern accent("[ãõçñ¿¡ÃÕÇÑáéíóúâêôàÁÉÍÓÚÂÊÔÀ]");
    static const Pattern word(
        R"(\b(você|voce|vocês|não|nao|pessoal|mande|usted|ustedes|está|isso|muito|obrigado|aqui|seja|bienvenido|hola)"
        R"(|gracias|também|tambem|porque|então|entao|ainda|agora|uma|pelo|pela|meu|minha|para|com|que|los|las|del)\b)",
        Pattern::Case::Ignore);

    // The accent of this loan word would otherwise count, and a single accent is enough to settle
    // the matter.
    const std::string withoutLoanWords = ReplaceAll(text, "café", "");
    if (accent.IsMatch(withoutLoanWords)) return true;

    // One such word can be English too.
    CaseBlindSet words;
    for (const Pattern::Match& match : word.FindAll(withoutLoanWords)) {
        words.emplace(match.Text());
    }
    // The set holds distinct words whatever their case: "Para para" counts once and fails, "para
    // com" counts twice and passes.
    return words.size() >= 2;
}

}  // namespace

bool HasHangul(std::string_view text) {
    static const Pattern hangul(R"([\x{AC00}-\x{D7A3}\x{1100}-\x{11FF}\x{3130}-\x{318F}])");
    return hangul.IsMatch(text);
}

bool LatinNonEnglish(std::string_view code) {
    constexpr std::array<std::string_view, 11> Codes = {"cs", "de", "es", "fr", "it", "nl",
                                                        "pl", "pt", "ro", "tr", "id"};
    // Codes are compared exactly, so "DE" or "pt-BR" would not be found.
    return std::ranges::count(Codes, code) > 0;
}

std::optional<std::string_view> Foreign(std::string_view text, std::string_view code) {
    if (HasHangul(text)) return "hangul";
    if (!LatinNonEnglish(code) && LooksPortugueseOrSpanish(text)) return "pt/es";
    return std::nullopt;
}

}  // namespace zq::ZqLang
