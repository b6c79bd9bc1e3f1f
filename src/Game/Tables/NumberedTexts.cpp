/*
 * Turns a JSON object into a map from id to text, which stays empty when the file is missing or
 * malformed.
 */
#include "Game/Tables/NumberedTexts.h"

#include "Base/Text.h"
#include "Game/Tables/DataFile.h"

namespace zq {

NumberedTexts ReadNumberedTexts(std::string_view name, const Path& folder) {
    NumberedTexts texts;
    const auto read = [&](const Json& root) {
        for (const auto& [key, value] : root.Members()) {
            // Members whose key is no int32_t are skipped.
            if (const auto id = ParseInt<int32_t>(key)) texts[*id] = value.IsString() ? value.ToStr() : "";
        }
    };
    ReadDataFile(name, read, {.Folder = folder});
    return texts;
}

}  // namespace zq
