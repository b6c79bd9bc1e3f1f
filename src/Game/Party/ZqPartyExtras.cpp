/*
 * Checks and builds the party requests, takes in the server's party messages, and words the lines
 * that follow from them. A request changes no party state by itself: Locked, for one, moves only
 * when OnLockResult brings the answer. Positions and effects arrive singly through OnPosition and
 * OnEffect or together through OnMemberInfo. An empty frame or an empty optional tells the caller
 * that there is nothing to send or show.
 */
#include "Game/Party/ZqPartyExtras.h"

#include <algorithm>

#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/PartyRecords.h"
#include "Protocol/Records/PartyRequests.h"
#include "Protocol/ZqWire.h"

namespace zq {

namespace {
constexpr size_t MaxEffects = 16;
}

ZqPartyExtras::ZqPartyExtras() : Text([](int32_t id) { return ZqStep3Data::Text(id); }) {}

// Asks for the opposite of the current lock. Either a frame comes back with `text` 0, or no frame
// with the id of the reason.
Bytes ZqPartyExtras::LockRequest(bool leader, int32_t& text) const {
    text = 0;
    if (!leader) {
        text = 440;
        return {};
    }
    return ZqWire::Build(_party_lock_request_clzo{.bLock = static_cast<uint8_t>(Locked ? 0 : 1)});
}

Bytes ZqPartyExtras::SuccessionRequest(bool leader, bool member, uint32_t serial, int32_t& text) const {
    text = !leader ? 426 : !member ? 427 : 0;
    if (text != 0) return {};
    return ZqWire::Build(_party_succession_request_clzo{.dwSuccessorSerial = serial});
}

Bytes ZqPartyExtras::LootRequest(int mode, int64_t nowMs) {
    // A refused call does not move the time: after a send at 5000, one at 5400 is dropped and one
    // at 6000 passes.
    if (mode < 0 || mode >= LootModes || nowMs - _lastLoot < LootThrottleMs) return {};
    _lastLoot = nowMs;
    return ZqWire::Build(_alter_party_loot_share_request_clzo{.byLootShareMode = static_cast<uint8_t>(mode)});
}

std::optional<std::string> ZqPartyExtras::OnLockResult(uint8_t value) {
    // 255 is a refusal, so the lock and Version stay untouched; any other non-zero value means
    // locked.
    if (value == 255) return Text(564);
    Locked = value != 0;
    ++Version;
    return std::nullopt;
}

std::string ZqPartyExtras::OnSuccession(uint32_t serial, const NameOf& nameOf) const {
    if (serial == 255) return Text(563);
    const std::optional<std::string> name = nameOf ? nameOf(serial) : std::nullopt;
    return name ? ZqLang::Printf(Text(429), *name) : Text(430);
}

std::optional<std::string> ZqPartyExtras::OnLootTaken(
    ByteView body, uint32_t selfSerial, const NameOf& nameOf,
    const std::function<std::string(uint8_t, uint16_t)>& itemName) const {
    const auto loot = ZqMessages::TryRead<take_loot_item_inform>(body);
    // The own loot gives no line here, and neither does a member whose name cannot be found.
    if (!loot || !nameOf || loot->dwMemberSerial == selfSerial) return std::nullopt;
    const std::optional<std::string> name = nameOf(loot->dwMemberSerial);
    if (!name) return std::nullopt;
    const std::string item = itemName ? itemName(loot->byTableCode, loot->wItemIndex) : std::string();
    return ZqLang::Printf(Text(1399), *name, loot->byAmount, item);
}

void ZqPartyExtras::OnPosition(uint32_t serial, uint8_t map, int16_t x, int16_t z) {
    Positions[serial] = {map, x, z};
    ++Version;
}

void ZqPartyExtras::OnEffect(uint32_t serial, bool add, uint16_t code, uint8_t level) {
    std::vector<MemberEffect>& list = Effects[serial];
    // The old entry goes before the size check, so a code already held can be renewed at a new
    // level even with 16 effects listed.
    std::erase_if(list, [code](const MemberEffect& e) { return e.Code == code; });
    if (add && list.size() < MaxEffects) list.push_back({code, level});
    ++Version;
}

void ZqPartyExtras::OnMemberInfo(ByteView body) {
    using Info = _party_member_info_upd;
    // Must come before the effect count is worked out: that subtraction is unsigned and would wrap
    // on a body ending before byEffectNum.
    if (!Holds(body, &Info::byEffectNum)) return;
    const auto info = ZqWire::Read<Info>(body);
    OnPosition(info.dwMemSerial, info.byMapCode, info.zX, info.zZ);
    // A count past the effects that came reads those that came.
    const size_t came = (body.size() - WireEnd(&Info::byEffectNum)) / EntryWireSize<_party_member_info_upd___EFFECT>;
    std::vector<MemberEffect>& list = Effects[info.dwMemSerial];
    list.clear();
    for (const _party_member_info_upd___EFFECT& effect :
         EntriesOf(info.Effect, std::min<size_t>(info.byEffectNum, came)))
        list.push_back({effect.wEffectCode, effect.byEffectLv});
    // OnPosition has already raised Version once, so readers should compare for a difference and
    // not for a step of one.
    ++Version;
}

void ZqPartyExtras::Forget(uint32_t serial) {
    Positions.erase(serial);
    Effects.erase(serial);
    ++Version;
}

std::optional<std::string> ZqPartyExtras::OnKillExp(float exp, bool inParty) const {
    if (!inParty) return std::nullopt;
    // As the float that the server sent, so that 12.3 reads "12.3" and not the digits of its widened double.
    return ZqLang::Printf(Text(2647), exp);
}

void ZqPartyExtras::Reset() {
    Locked = false;
    Positions.clear();
    Effects.clear();
    // Version goes on rising instead of restarting, so a view that remembers an older number still
    // sees the change.
    ++Version;
}

int32_t ZqPartyExtras::LootFrame(int button, int mode, bool leader) {
    if (!leader) return 9 + 2 * mode;
    // Each button has two frames, the odd one for the chosen mode. With mode 1, button 1 gives 11
    // and button 2 gives 12; members who do not lead get 11 on every button.
    return 9 + 2 * button - (button != mode ? 1 : 0);
}

int32_t ZqPartyExtras::LootTip(int mode) {
    return 995 + std::clamp(mode, 0, 2);
}

}  // namespace zq
