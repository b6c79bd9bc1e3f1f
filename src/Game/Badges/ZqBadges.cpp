/*
 * Holds the badge bits of the latest list by character serial and works out which icons to show
 * and where. A new list replaces the old one as a whole, and a body that fails the check leaves
 * the old one untouched. Both a new list and an effective clear raise the version, by which a
 * reader can notice the change.
 */
#include "Game/Badges/ZqBadges.h"

#include <algorithm>

#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/WorldAnswerRecords.h"
#include "Protocol/ZqWire.h"

namespace zq {

static_assert(WireSize<badge_list___entry> == ZqBadges::EntrySize);

bool ZqBadges::Valid(ByteView body) {
    const auto list = ZqMessages::TryRead<badge_list>(body);
    // The body may run past its entries, never fall short of them.
    return list && list->byVersion == Ver && list->wNum <= Max &&
           body.size() >= WireEnd(&badge_list::wNum) + WireSize<badge_list___entry> * list->wNum;
}

bool ZqBadges::OnList(ByteView body) {
    if (!Valid(body)) return false;
    const auto list = ZqWire::Read<badge_list>(body);
    _bits.clear();
    for (const badge_list___entry& entry : EntriesOf(list.Badge, list.wNum)) {
        // Only the badges that we know of stay.
        const uint8_t bits = entry.byBits & (First | Streamer);
        if (bits != 0) _bits[entry.dwSerial] = bits;
    }
    _known = true;
    ++_version;
    return true;
}

void ZqBadges::Clear() {
    // An empty list that was received still counts as known, so clearing it raises the version.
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
        // `k` only counts down on a set bit, thanks to the short circuit: bits 2 with k 0 gives
        // index 1.
        if ((bits & Order[index]) != 0 && k-- == 0) return index;
    }
    return -1;
}

glm::vec2 ZqBadges::Origin(bool plate, float iconX, float barsTop, float topText, int count) {
    if (plate) return {iconX, barsTop - Gap - H};
    // Two icons take 60 * 2 + 2 = 122 pixels, so the row starts at -61 and is centred on 0.
    const float width = static_cast<float>(W * count + Gap * std::max(0, count - 1));
    return {-width / 2, topText - 1 - H};
}

}  // namespace zq
