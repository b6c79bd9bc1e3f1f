/*
 * Turns the JSON files of a language folder into the language list and into maps for translating
 * forwards and back. For the code "ru", the numbered UI texts come from "ru.json" and the data
 * translations from "data.ru.json", which ForEachSection walks for both directions. Data texts
 * take two steps: the English file leads from a table's text to proper English, and the file of
 * another language is keyed by that English.
 */
#include "Game/Text/LanguageFiles.h"

#include "Game/Services/ZqFs.h"
#include "Game/Tables/DataFile.h"
#include "Game/Tables/Lookup.h"
#include "Game/Text/ZqLang.h"

namespace zq {
namespace {

constexpr std::string_view ListFile = "languages.json";

// English must stay first, because ReadLanguageList takes the front entry when a list lacks
// English.
std::vector<Language> BuiltInLanguages() {
    return {{"en", "English", "EN"}, {"ru", "Русский", "RU"}, {"uk", "Українська", "UK"}};
}

std::string UiFile(std::string_view code) {
    return Format("{0}.json", code);
}

std::vector<Language> ListedLanguages(const Path& folder) {
    std::vector<Language> languages;
    const auto read = [&](const Json& root) {
        for (const Json& entry : root["languages"].Items()) {
            // Trimming and lower case come before the duplicate test, so " RU" after "ru" is
            // dropped and the first entry's names stay.
            const std::string code = ToLower(Trim(entry.Str("code")));
            if (code.empty() || FirstWith(languages, &Language::Code, code)) continue;
            // An entry with nothing but the code "de" gets the name "de" and the short form "DE".
            languages.push_back({code, entry.Str("name", code), entry.Str("short", ToUpper(code))});
        }
    };
    ReadDataFile(ListFile, read, {.Folder = folder});
    return languages;
}

bool HasUiTexts(const Path& folder, std::string_view code) {
    // A code becomes part of file names, so it must not lead into another folder.
    return code.find_first_of("/\\") == std::string_view::npos && ZqFs::Exists(folder / UiFile(code));
}

/// Calls `visit(name, entries)` for each section of a language's data translations.
template <class Visit>
void ForEachSection(const Path& folder, std::string_view code, Visit visit) {
    const auto read = [&](const Json& root) {
        for (const auto& [name, section] : root.Members()) {
            if (section.IsObject()) visit(name, section.Members());
        }
    };
    ReadDataFile(Format("data.{0}.json", code), read, {.Folder = folder});
}

std::string TextOrEmpty(const Json& value) {
    return value.IsString() ? value.ToStr() : "";
}

}  // namespace

std::vector<Language> ReadLanguageList(const Path& folder) {
    std::vector<Language> languages = ZqFs::Exists(folder / ListFile) ? ListedLanguages(folder) : BuiltInLanguages();
    // English stays even without a file; any other language needs its UI file, a built-in one too.
    std::erase_if(languages, [&](const Language& language) {
        return language.Code != EnglishCode && !HasUiTexts(folder, language.Code);
    });
    if (!FirstWith(languages, &Language::Code, EnglishCode)) {
        languages.insert(languages.begin(), BuiltInLanguages().front());
    }
    return languages;
}

NumberedTexts ReadUiTexts(const Path& folder, std::string_view code) {
    return ReadNumberedTexts(UiFile(code), folder);
}

DataTranslations ReadDataTranslations(const Path& folder, std::string_view code) {
    DataTranslations translations;
    ForEachSection(folder, EnglishCode, [&](const std::string&, std::span<const JsonMember> entries) {
        for (const auto& [source, english] : entries) {
            translations.Fix[source] = english.IsString() ? english.ToStr() : source;
        }
    });
    // English needs no second step, so All and Sections stay empty for it.
    if (code == EnglishCode) return translations;

    ForEachSection(folder, code, [&](const std::string& name, std::span<const JsonMember> entries) {
        TextMap<std::string>& section = translations.Sections[name];
        for (const auto& [english, value] : entries) {
            std::string translated = TextOrEmpty(value);
            // An empty or non-string value leaves no entry, so a lookup misses instead of finding
            // an empty text.
            if (translated.empty()) continue;
            // The copy into All must come before the move below. When sections share a key, the
            // last one read wins in All, while Sections keeps both.
            if (name != ZqLang::ItemDescSection) translations.All[english] = translated;
            section[english] = std::move(translated);
        }
    });
    return translations;
}

ReverseTables ReadReverseTables(const Path& folder, std::string_view code) {
    ReverseTables reverse;
    const auto readIds = [&](const Json& root) {
        for (const auto& [key, value] : root.Members()) {
            const auto id = ParseInt<int32_t>(key);
            const std::string text = TextOrEmpty(value);
            // try_emplace keeps the first origin: if 5 and then 9 both read "OK", that text leads
            // back to 5.
            if (id && !IsBlank(text)) reverse.Ids.try_emplace(text, *id);
        }
    };
    ReadDataFile(UiFile(code), readIds, {.Folder = folder});

    // For English the source is the text as the tables have it; for another language it is the
    // English text.
    ForEachSection(folder, code, [&](const std::string&, std::span<const JsonMember> entries) {
        for (const auto& [source, value] : entries) {
            const std::string text = TextOrEmpty(value);
            if (!text.empty()) reverse.DataSources.try_emplace(text, source);
        }
    });
    return reverse;
}

}  // namespace zq
