#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// The guild's result codes and membership classes, shared by the guild board and the guild NPC's services.
namespace zq::ZqGuildNpc {

/// The game text of a result code; 0 for code 0, 1614 for a code without a text of its own.
int32_t ErrorTextId(int code);
/// None for code 0; text 1614 is filled with the code.
std::optional<std::string> ErrorText(int code);
/// The membership state of a roster class byte.
uint8_t StateOfClass(uint8_t cls);

}  // namespace zq::ZqGuildNpc
