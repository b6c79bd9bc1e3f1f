/*
 * Reads the buddy download into entries and states, builds the buddy request frames, and keeps the
 * list in memory. Buddies holds the order, while States and New are keyed by serial, so AddNew,
 * Remove and Clear change all three together. Parse touches none of them; its caller stores what
 * it returns. Only Clear raises Changed here, so whoever calls AddNew or Remove raises it
 * afterwards.
 */
#include "Game/Party/ZqBuddyList.h"

#include <algorithm>

#include "Net/Feeds/Chat/ZqChat.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Records/BuddyRecords.h"
#include "Protocol/Records/WorkRequests.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

// Codes 1 to 6 run in step with their text ids but 7 jumps to 1685, so the id is looked up and not
// calculated.
constexpr std::pair<int, int32_t> ErrorTexts[] = {{1, 1628}, {2, 1629}, {3, 1630}, {4, 1631},
                                                  {5, 1632}, {6, 1633}, {7, 1685}};

}  // namespace

std::vector<ZqBuddyList::Entry> ZqBuddyList::Parse(ByteView body, std::map<uint32_t, State>* state) {
    using Head = _buddy_download_result_zocl;
    std::vector<Entry> list;
    const auto head = ZqWire::Read<Head>(body);
    // Reading stops at the list's length and at the first buddy that does not fit in it.
    const ByteView data = body.first(std::min<size_t>(body.size(), size_t{head.wDataSize} + 2));
    size_t at = WireSize<Head>;
    for (int record = 0; record < head.byCount; ++record) {
        const auto row = BuddyListRow::Read(data, at);
        if (!row) break;
        Entry entry{ZqText::CStr(ByteView(row->Buddy.Name)), row->Buddy.Fields.dwSerial};
        // A record without its location part means an offline buddy, which gets the default state.
        const State s = row->At ? State{true, row->At->byMapCode, row->At->byRegion} : State{};
        // The map is not emptied first, so serials from an earlier list stay unless the caller
        // clears it.
        if (state) (*state)[entry.Serial] = s;
        list.push_back(std::move(entry));
    }
    return list;
}

int32_t ZqBuddyList::ErrorTextId(int code) {
    for (const auto& [known, text] : ErrorTexts) {
        if (known == code) return text;
    }
    return OtherError;
}

Bytes ZqBuddyList::BuildDownload() {
    return ZqWire::Build(_buddy_download_request_clzo{});
}

Bytes ZqBuddyList::BuildAdd(uint16_t index, uint32_t serial, std::string_view name) {
    _buddy_add_request_clzo request{.wDstIndex = index, .dwDstSerial = serial};
    const Bytes encoded = ZqChat::Encode(name, MaxName);
    // The limit counts encoded bytes, not the characters of `name`, and keeps the copy within
    // MaxName.
    std::copy_n(encoded.begin(), std::min(encoded.size(), MaxName), request.wszDstName.begin());
    return ZqWire::Build(request);
}

Bytes ZqBuddyList::BuildAnswer(bool accept, uint16_t index, uint32_t serial) {
    return ZqWire::Build(_buddy_add_answer_clzo{
        .byAccept = static_cast<uint8_t>(accept ? 1 : 0), .wAskerIndex = index, .dwAskerSerial = serial});
}

Bytes ZqBuddyList::BuildDelete(uint32_t serial) {
    return ZqWire::Build(_buddy_del_request_clzo{.dwDelSerial = serial});
}

// The pointer goes into Buddies, so it must not be kept across a call that adds or removes
// entries.
const ZqBuddyList::Entry* ZqBuddyList::Find(uint32_t serial) const {
    const auto found = std::ranges::find(Buddies, serial, &Entry::Serial);
    return found == Buddies.end() ? nullptr : &*found;
}

const ZqBuddyList::Entry* ZqBuddyList::FindName(std::string_view name) const {
    const auto found = std::ranges::find(Buddies, name, &Entry::Name);
    return found == Buddies.end() ? nullptr : &*found;
}

// Looks up without inserting; an unknown serial reads as offline.
ZqBuddyList::State ZqBuddyList::StateOf(uint32_t serial) const {
    const auto found = States.find(serial);
    return found == States.end() ? State{} : found->second;
}

void ZqBuddyList::Clear() {
    Buddies.clear();
    States.clear();
    New.clear();
    Changed.Emit();
}

bool ZqBuddyList::AddNew(std::string name, uint32_t serial) {
    if (Find(serial)) return false;
    Buddies.insert(Buddies.begin(), Entry{std::move(name), serial});
    // Online with zero map and region until a real state replaces it.
    States[serial] = {true, 0, 0};
    New.insert(serial);
    return true;
}

void ZqBuddyList::Remove(uint32_t serial) {
    std::erase_if(Buddies, [serial](const Entry& entry) { return entry.Serial == serial; });
    States.erase(serial);
    New.erase(serial);
}

}  // namespace zq
