#include "Game/Badges/ZqBadges.h"

#include <algorithm>

namespace zq {

bool ZqBadges::Valid(ByteView body) {
    if (body.size() < HeadSize || body[0] != Ver) return false;
    const size_t count = ByteReader(body).U16At(1);
    return count <= Max && body.size() >= HeadSize + EntrySize * count;
}

bool ZqBadges::OnList(ByteView body) {
    if (!Valid(body)) return false;
    const ByteReader in(body);
    const size_t count = in.U16At(1);
    _bits.clear();
    for (size_t entry = 0; entry < count; ++entry) {
        const size_t at = HeadSize + EntrySize * entry;
        // Only the badges that we know of stay.
        const uint8_t bits = in.U8At(at + 4) & (First | Streamer);
        if (bits != 0) _bits[in.U32At(at)] = bits;
    }
    _known = true;
    ++_version;
    return true;
}

void ZqBadges::Clear() {
    if (!_known && _bits.empty()) return;
    _bits.clear();
    _known = false;
    ++_version;
}

uint8_t ZqBadges::BitsOf(uint32_t serial) const {
    const auto found = _bits.find(serial);
    return found == _bits.end() ? 0 : found->second;
}

int ZqBadges::CountOf(uint8_t bits) {
    return static_cast<int>(std::ranges::count_if(Order, [bits](uint8_t bit) { return (bits & bit) != 0; }));
}

int ZqBadges::Nth(uint8_t bits, int k) {
    for (int index = 0; index < static_cast<int>(Order.size()); ++index) {
        if ((bits & Order[index]) != 0 && k-- == 0) return index;
    }
    return -1;
}

glm::vec2 ZqBadges::Origin(bool plate, float iconX, float barsTop, float topText, int count) {
    if (plate) return {iconX, barsTop - Gap - H};
    const float width = static_cast<float>(W * count + Gap * std::max(0, count - 1));
    return {-width / 2, topText - 1 - H};
}

}  // namespace zq
