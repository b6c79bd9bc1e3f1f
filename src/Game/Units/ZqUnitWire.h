#pragma once

#include <cstdint>

#include "Base/Bytes.h"

/// Requests about battle units.
namespace zq::ZqUnitWire {

/// Sells the battle unit of a slot at a unit store.
Bytes BuildSell(uint8_t slot);

}  // namespace zq::ZqUnitWire
