#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// What the player is told for the result code of an item message, from "ui/item_results.json".
namespace zq::ZqItemResults {

/// The id of the game text, or -1.
int32_t TextId(int type, int sub, int code);
/// The finished text; nothing when the code says nothing.
std::optional<std::string> Text(int type, int sub, int code);
/// Puts the value in place of every "%d".
std::string Fmt(std::string_view text, int value);

}  // namespace zq::ZqItemResults
