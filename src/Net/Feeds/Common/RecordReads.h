#pragma once

#include <vector>

#include "Base/Bytes.h"
#include "Net/Feeds/Common/AttackResult.h"
#include "Net/Feeds/Common/FeedRecords.h"
#include "Protocol/Records/CombatResultRecords.h"
#include "Protocol/Records/Record.h"

namespace zq {

/// Reads a message through its record when the body holds every field up to `last`, the last one the caller needs;
/// what lies behind it may be missing and reads as zero. A shorter body throws `DataError` before anything is read,
/// as a body cut short does in every feed.
template <WireRecord T, class Member>
T ReadThrough(ByteView body, Member T::* last) {
    if (!Holds(body, last)) throw DataError("a message body cut short of its record");
    return DecodeRecord<T>(body);
}

/// The targets of a blow whose body ends behind its counted damage list (`byListNum`, `DamList`): no more than the
/// count names, and no more than the body holds whole.
template <WireRecord T>
std::vector<DamageEntry> TargetsOf(const T& blow, ByteView body) {
    std::vector<DamageEntry> targets;
    for (const auto& target : EntriesOf(blow.DamList, EntriesHeld(body, &T::DamList, blow.byListNum)))
        targets.push_back({.Kind = static_cast<CombatKind>(target.byDstID),
                           .Serial = target.dwDstSerial,
                           .Damage = target.wDamage,
                           .Active = target.bActive != 0,
                           .ActiveDamage = target.wActiveDamage});
    return targets;
}

}  // namespace zq
