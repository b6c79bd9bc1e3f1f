#pragma once

#include <cstdint>

namespace zq {

/// A pouch of money that lies on the ground in place of an item. Held by its ground item, shared with the views.
struct ZqMoneyBox {
    static constexpr uint8_t Gold = 1;  ///< Any other currency is the viewer's race currency.

    uint8_t Tier = 0;
    uint8_t Currency = 0;
    uint32_t Amount = 0;

    bool operator==(const ZqMoneyBox&) const = default;
};

}  // namespace zq
