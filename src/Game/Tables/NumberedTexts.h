#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Platform/Files.h"

namespace zq {

using NumberedTexts = std::unordered_map<int32_t, std::string>;

/// Reads a data file of texts whose keys are their ids. A value that is no text counts as the empty text.
NumberedTexts ReadNumberedTexts(std::string_view name, const Path& folder = {});

}  // namespace zq
