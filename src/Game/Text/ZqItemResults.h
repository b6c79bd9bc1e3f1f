#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Protocol/ZqOp.h"

/// What the player is told for the result code of an item message, from "ui/item_results.json".
namespace zq::ZqItemResults {

/// The id of the game text, or -1.
int32_t TextId(int type, int sub, int code);
/// The finished text; nothing when the code says nothing.
std::optional<std::string> Text(int type, int sub, int code);
/// The text of a result code of one message.
inline std::optional<std::string> Text(ZqOp answer, int code) {
    return Text(answer.Type, answer.Sub, code);
}
/// Puts the value in place of every "%d".
std::string Fmt(std::string_view text, int value);

}  // namespace zq::ZqItemResults
