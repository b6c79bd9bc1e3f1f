#pragma once

#include <span>
#include <string>
#include <string_view>

#include "Game/Services/ZqGameConfig.h"
#include "Platform/Launch.h"

// The layers of the configuration. Each sets the values that it names and skips those that do not parse.
namespace zq {

void ApplySaved(ZqGameConfig& config, std::string_view json);
void ApplyEnvironment(ZqGameConfig& config, const Launch& launch);
void ApplyIni(ZqGameConfig& config, std::string_view text);
void ApplyArgs(ZqGameConfig& config, std::span<const std::string> args);

}  // namespace zq
