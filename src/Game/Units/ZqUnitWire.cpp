#include "Game/Units/ZqUnitWire.h"

#include "Protocol/ZqWire.h"

namespace zq::ZqUnitWire {

Bytes BuildSell(uint8_t slot) {
    const uint8_t body[] = {slot};
    return ZqWire::Build({23, 3}, body);
}

}  // namespace zq::ZqUnitWire
