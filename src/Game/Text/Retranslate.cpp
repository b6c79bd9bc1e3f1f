// The part of ZqLang that recognises a text on screen and finds it in the current language.

#include "Game/Tables/LazyTable.h"
#include "Game/Tables/Lookup.h"
#include "Game/Text/LanguageFiles.h"
#include "Game/Text/ZqLang.h"

namespace zq::ZqLang {
namespace {

const ReverseTables& ReverseOf(std::string_view code) {
    static TextMap<ReverseTables> byLanguage;
    static uint32_t generation = TableGeneration;
    if (generation != TableGeneration) byLanguage.clear();
    generation = TableGeneration;

    const auto [entry, isNew] = byLanguage.try_emplace(std::string(code));
    if (isNew) entry->second = ReadReverseTables(LangDir(), code);
    return entry->second;
}

std::optional<std::string> RetranslateWhole(std::string_view text, std::string_view from) {
    // Texts that a language lacks were shown in English.
    for (const std::string_view shownIn : {from, EnglishCode}) {
        if (const int32_t* id = ValueOf(ReverseOf(shownIn).Ids, text)) return Text(*id);
    }
    if (const std::string* source = ValueOf(ReverseOf(from).DataSources, text)) return Data(*source);
    if (from != EnglishCode) return std::nullopt;

    std::string translated = Data(text);
    return translated == text ? std::nullopt : std::optional(std::move(translated));
}

/// The text before a running number at its end, and before the one blank that may set it off; else empty.
std::string_view WithoutTrailingNumber(std::string_view text) {
    std::string_view name = TrimEnd(text, "0123456789");
    if (name.size() == text.size()) return {};
    if (name.ends_with(' ')) name.remove_suffix(1);
    return TrimEnd(name) == name ? name : std::string_view();
}

}  // namespace

std::optional<std::string> Retranslate(std::string_view text, std::string_view from) {
    if (from == Code()) return std::nullopt;
    for (std::string_view name = text; !name.empty(); name = WithoutTrailingNumber(name)) {
        if (auto translated = RetranslateWhole(name, from)) return translated->append(text.substr(name.size()));
    }
    return std::nullopt;
}

}  // namespace zq::ZqLang
