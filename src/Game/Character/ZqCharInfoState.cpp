#include "Game/Character/ZqCharInfoState.h"

namespace zq {

bool ZqServerResist::Read(ByteView body) {
    if (body.size() < BodySize) return false;
    for (size_t k = 0; k < Values.size(); ++k) {
        const auto low = static_cast<uint16_t>(body[2 * k]);
        const auto high = static_cast<uint16_t>(body[2 * k + 1]);
        Values[k] = static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
    }
    Set = true;
    ++Version;
    return true;
}

void ZqServerResist::Clear() {
    Values = {};
    Set = false;
    ++Version;
}

}  // namespace zq
