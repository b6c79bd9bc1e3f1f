#pragma once

#include <string>
#include <string_view>

#include "Base/Format.h"

// The number formats that Format describes.

namespace zq::detail {

std::string FormatNumber(FormatArg::Integer number, std::string_view format);
std::string FormatNumber(float number, std::string_view format);
std::string FormatNumber(double number, std::string_view format);

}  // namespace zq::detail
