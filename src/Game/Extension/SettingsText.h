#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The saved form of the automatic-play settings: "key=value" items joined by ";", begun by a version item.
namespace zq::SettingsText {

using Getter = std::function<std::optional<std::string>(std::string_view key)>;
using Setter = std::function<void(std::string_view key, std::string_view value)>;

struct Item {
    std::string_view Key;
    std::string_view Value;
};

/// The items of a text; a piece without "=", or with "=" first, is left out.
std::vector<Item> Items(std::string_view text);

/// A 32-bit decimal, or nothing.
std::optional<int32_t> Number(std::string_view value);

/// Appends each comma-separated piece that is an unsigned 16-bit decimal and not yet in the list.
void AppendCodes(std::string_view value, std::vector<uint16_t>& into);

/// "zq." + feature + "." + server + "." + the character serial.
std::string Key(std::string_view feature, std::string_view server, uint32_t charSerial);

}  // namespace zq::SettingsText
