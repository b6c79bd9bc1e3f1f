#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Text.h"
#include "Game/Tables/NumberedTexts.h"
#include "Platform/Files.h"

// The readers of the language folder. They keep no state, so any thread may call them.
namespace zq {

constexpr std::string_view EnglishCode = "en";

struct Language {
    std::string Code;
    std::string Name;
    std::string Short;
};

/// The translations of the texts that the data tables hold.
struct DataTranslations {
    TextMap<std::string> Fix;                ///< From a text as the tables have it to proper English.
    TextMap<std::string> All;                ///< From English, over all sections but the item descriptions.
    TextMap<TextMap<std::string>> Sections;  ///< From English, by section.
};

/// The way back from what a language shows. Where a text has several origins, the first counts.
struct ReverseTables {
    TextMap<int32_t> Ids;
    TextMap<std::string> DataSources;
};

/// The languages that have a text table in the folder, and English.
std::vector<Language> ReadLanguageList(const Path& folder);
NumberedTexts ReadUiTexts(const Path& folder, std::string_view code);
DataTranslations ReadDataTranslations(const Path& folder, std::string_view code);
ReverseTables ReadReverseTables(const Path& folder, std::string_view code);

}  // namespace zq
