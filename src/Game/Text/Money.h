#pragma once

#include <cstdint>
#include <string>

#include "Base/Format.h"

namespace zq {

/// An amount with its digits grouped by commas in every language: "1,234,567".
inline std::string Money(int64_t amount) {
    return ToText(amount, "#,0");
}

}  // namespace zq
