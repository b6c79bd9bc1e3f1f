/*
 * Holds the party's lock, positions and effects as public state, and hands requests and messages
 * back as return values, so it neither sends nor displays anything itself. Member data is keyed by
 * serial and stays until Forget or Reset removes it.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Base/Bytes.h"

namespace zq {

/// The party beyond its member list: the lock, the leader's succession, the loot mode, the members' positions and
/// effects, and the lines of shared loot and experience. One per controller, reset with each session.
class ZqPartyExtras {
public:
    static constexpr int64_t LootThrottleMs = 1000;
    static constexpr int LootModes = 3;

    struct MemberPos {
        uint8_t Map = 0;
        int16_t X = 0;
        int16_t Z = 0;
    };
    struct MemberEffect {
        uint16_t Code = 0;
        uint8_t Level = 0;
    };

    using NameOf = std::function<std::optional<std::string>(uint32_t serial)>;

    ZqPartyExtras();

    Bytes LockRequest(bool leader, int32_t& text) const;
    Bytes SuccessionRequest(bool leader, bool member, uint32_t serial, int32_t& text) const;
    // Gives an empty frame for an unknown mode or a call within LootThrottleMs of the last
    // accepted one; `nowMs` must come from the same clock each time.
    Bytes LootRequest(int mode, int64_t nowMs);

    std::optional<std::string> OnLockResult(uint8_t value);
    std::string OnSuccession(uint32_t serial, const NameOf& nameOf) const;
    std::optional<std::string> OnLootTaken(ByteView body, uint32_t selfSerial, const NameOf& nameOf,
                                           const std::function<std::string(uint8_t, uint16_t)>& itemName) const;
    void OnPosition(uint32_t serial, uint8_t map, int16_t x, int16_t z);
    void OnEffect(uint32_t serial, bool add, uint16_t code, uint8_t level);
    void OnMemberInfo(ByteView body);
    void Forget(uint32_t serial);
    std::optional<std::string> OnKillExp(float exp, bool inParty) const;
    void Reset();

    // 992 for a member, 993 for the leader of an open party and 994 once it is locked.
    int32_t LockButtonText(bool leader) const { return leader ? 993 + (Locked ? 1 : 0) : 992; }
    static int32_t LootFrame(int button, int mode, bool leader);
    static int32_t LootTip(int mode);

    bool Locked = false;
    std::map<uint32_t, MemberPos> Positions;
    std::map<uint32_t, std::vector<MemberEffect>> Effects;
    // Raised by every method that changes the state above; code that writes those fields directly
    // must raise it too.
    int Version = 0;
    std::function<std::string(int32_t)> Text;

private:
    // Far enough back that the first request passes, yet halved so that subtracting it from the
    // current time cannot overflow.
    int64_t _lastLoot = INT64_MIN / 2;
};

}  // namespace zq
