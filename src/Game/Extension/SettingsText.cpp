/*
 * Splits saved settings text into items, reads numbers and code lists out of the values, and
 * builds the key they are stored under.
 */
#include "Game/Extension/SettingsText.h"

#include <algorithm>
#include <optional>

#include "Base/Text.h"

namespace zq::SettingsText {

std::vector<Item> Items(std::string_view text) {
    std::vector<Item> items;
    // The items view into `text`, which must outlive them. "a=1;b;=2;c=x=y" yields a with "1" and
    // c with "x=y".
    for (const std::string_view piece : Split(text, ";")) {
        const size_t equals = piece.find('=');
        if (equals == std::string_view::npos || equals == 0) continue;
        items.push_back({piece.substr(0, equals), piece.substr(equals + 1)});
    }
    return items;
}

std::optional<int32_t> Number(std::string_view value) {
    return ParseInt<int32_t>(value);
}

void AppendCodes(std::string_view value, std::vector<uint16_t>& into) {
    for (const std::string_view piece : Split(value, ",")) {
        const std::optional<uint16_t> code = ParseInt<uint16_t>(piece);
        // Codes already in `into` count as duplicates too; "5,5,70000" adds just 5.
        if (code && std::ranges::find(into, *code) == into.end()) into.push_back(*code);
    }
}

std::string Key(std::string_view feature, std::string_view server, uint32_t charSerial) {
    return "zq." + std::string(feature) + "." + std::string(server) + "." + std::to_string(charSerial);
}

}  // namespace zq::SettingsText
