#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// Who a blow or an ability is aimed at: the kind of character, its index in the zone and its serial.
struct _CHRID {
    uint8_t byID = 0;
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byID, r.wIndex, r.dwSerial); }
};
static_assert(WireSize<_CHRID> == 7);

/// A special shell of the ridden unit at a target, with the serials of up to three items that it uses up (0xFFFF for
/// none).
struct _thorw_unit_request_clzo {
    static constexpr ZqOp Op{17, 102};
    _CHRID idDst{};
    uint8_t byAttackSerial = 0;
    std::array<uint16_t, 3> wConsumeSerial{};

    static constexpr auto Fields(auto& r) { return std::tie(r.idDst, r.byAttackSerial, r.wConsumeSerial); }
};
static_assert(WireSize<_thorw_unit_request_clzo> == 14);

/// A blow of the weapon in hand.
struct _attack_gen_request_clzo {
    static constexpr ZqOp Op{5, 1};
    uint32_t dwAttackSerial = 0;
    uint16_t wBulletSerial = 0;
    uint8_t byID = 0;
    uint8_t byAttPart = 0;
    uint16_t wIndex = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwAttackSerial, r.wBulletSerial, r.byID, r.byAttPart, r.wIndex);
    }
};
static_assert(WireSize<_attack_gen_request_clzo> == 10);

/// An attack skill at a target and the ground around it, with up to three items that it uses up.
struct _attack_skill_request_clzo {
    static constexpr ZqOp Op{5, 2};
    uint32_t dwAttackSerial = 0;
    uint16_t wBulletSerial = 0;
    uint8_t byID = 0;
    uint16_t wSkillIndex = 0;
    int16_t zAreaX = 0;
    int16_t zAreaZ = 0;
    uint8_t byEffectCode = 0;
    uint16_t wIndex = 0;
    std::array<uint16_t, 3> wConsumeSerial{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwAttackSerial, r.wBulletSerial, r.byID, r.wSkillIndex, r.zAreaX, r.zAreaZ, r.byEffectCode,
                        r.wIndex, r.wConsumeSerial);
    }
};
static_assert(WireSize<_attack_skill_request_clzo> == 22);

/// An attack force at a target and the ground around it, with up to three items that it uses up.
struct _attack_force_request_clzo {
    static constexpr ZqOp Op{5, 3};
    uint32_t dwAttackSerial = 0;
    uint8_t byID = 0;
    int16_t zAreaX = 0;
    int16_t zAreaZ = 0;
    uint16_t wForceSerial = 0;
    uint16_t wIndex = 0;
    std::array<uint16_t, 3> wConsumeSerial{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwAttackSerial, r.byID, r.zAreaX, r.zAreaZ, r.wForceSerial, r.wIndex, r.wConsumeSerial);
    }
};
static_assert(WireSize<_attack_force_request_clzo> == 19);

/// A helping force of the force storage cast on a target.
struct _force_request_clzo {
    static constexpr ZqOp Op{17, 1};
    uint16_t wForceSerial = 0;
    _CHRID idDst{};
    uint8_t byAttackSerial = 0;
    std::array<uint16_t, 3> wConsumeSerial{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wForceSerial, r.idDst, r.byAttackSerial, r.wConsumeSerial);
    }
};
static_assert(WireSize<_force_request_clzo> == 16);

/// A helping skill used on a target.
struct _skill_request_clzo {
    static constexpr ZqOp Op{17, 4};
    uint8_t bySkillIndex = 0;
    _CHRID idDst{};
    uint8_t byAttackSerial = 0;
    std::array<uint16_t, 3> wConsumeSerial{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.bySkillIndex, r.idDst, r.byAttackSerial, r.wConsumeSerial);
    }
};
static_assert(WireSize<_skill_request_clzo> == 15);

/// A class skill used on a target.
struct _class_skill_request_clzo {
    static constexpr ZqOp Op{17, 7};
    uint16_t wSkillIndex = 0;
    _CHRID idDst{};
    uint8_t byAttackSerial = 0;
    std::array<uint16_t, 3> wConsumeSerial{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wSkillIndex, r.idDst, r.byAttackSerial, r.wConsumeSerial);
    }
};
static_assert(WireSize<_class_skill_request_clzo> == 16);

/// A force orb of a storage learnt into the force storage.
struct _force_inven_change_request_clzo {
    static constexpr ZqOp Op{13, 2};
    uint8_t byStorageCode = 0;
    uint16_t wItemSerial = 0;
    std::array<uint8_t, 3> byUnread{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byStorageCode, r.wItemSerial, r.byUnread); }
};
static_assert(WireSize<_force_inven_change_request_clzo> == 6);

/// The monster that the animus is to fight.
struct _animus_target_request_clzo {
    static constexpr ZqOp Op{22, 7};
    _CHRID idDst{};

    static constexpr auto Fields(auto& r) { return std::tie(r.idDst); }
};
static_assert(WireSize<_animus_target_request_clzo> == 7);

}  // namespace zq
