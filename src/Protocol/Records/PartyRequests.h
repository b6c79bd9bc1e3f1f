#pragma once

#include "Protocol/Records/Record.h"

// The party's requests and the answers that the server builds for them.

namespace zq {

/// An invitation to a party, by the index of the player asked.
struct _party_join_invitation_clzo {
    static constexpr ZqOp Op{16, 1};
    uint16_t wDstIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wDstIndex); }
};
static_assert(WireSize<_party_join_invitation_clzo> == 2);

/// The question put to the player invited, naming who asks.
struct _party_join_invitation_question_zocl {
    static constexpr ZqOp Op{16, 2};
    uint16_t wSrcIndex = 0;
    uint32_t dwSrcSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wSrcIndex, r.dwSrcSerial); }
};
static_assert(WireSize<_party_join_invitation_question_zocl> == 6);

/// A player by index and serial.
struct _CLID {
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wIndex, r.dwSerial); }
};

/// One member of a party's list as a newcomer gets it.
struct _party_join_joiner_result_zocl___MEMBER {
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    TextField<17> wszAvatorName{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wIndex, r.dwSerial, r.wszAvatorName); }
};

/// The party's members for a newcomer; only as many members come as `byListNum` says.
struct _party_join_joiner_result_zocl {
    static constexpr ZqOp Op{16, 7};
    static constexpr size_t MaxMembers = 8;
    uint8_t byLootShareMode = 0;
    uint8_t byListNum = 0;
    std::array<_party_join_joiner_result_zocl___MEMBER, MaxMembers> List{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byLootShareMode, r.byListNum, r.List); }
};
static_assert(WireSize<_party_join_joiner_result_zocl> == 186);

/// A newcomer to the party, for the members already in it.
struct _party_join_member_result_zocl {
    static constexpr ZqOp Op{16, 8};
    uint32_t dwJoinerSerial = 0;
    TextField<17> wszJoinerName{};
    uint8_t byLootShareMode = 0;
    uint16_t wIndex = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.dwJoinerSerial, r.wszJoinerName, r.byLootShareMode, r.wIndex);
    }
};
static_assert(WireSize<_party_join_member_result_zocl> == 24);

struct _party_leave_compulsion_request_clzo {
    static constexpr ZqOp Op{16, 11};
    uint32_t dwExiterSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwExiterSerial); }
};
static_assert(WireSize<_party_leave_compulsion_request_clzo> == 4);

struct _party_succession_request_clzo {
    static constexpr ZqOp Op{16, 15};
    uint32_t dwSuccessorSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSuccessorSerial); }
};
static_assert(WireSize<_party_succession_request_clzo> == 4);

/// Not zero locks the party against newcomers.
struct _party_lock_request_clzo {
    static constexpr ZqOp Op{16, 17};
    uint8_t bLock = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bLock); }
};
static_assert(WireSize<_party_lock_request_clzo> == 1);

struct _alter_party_loot_share_request_clzo {
    static constexpr ZqOp Op{16, 28};
    uint8_t byLootShareMode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byLootShareMode); }
};
static_assert(WireSize<_alter_party_loot_share_request_clzo> == 1);

/// Not zero refuses invitations to a party.
struct _party_req_block_report_clzo {
    static constexpr ZqOp Op{13, 30};
    uint8_t bBlock = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bBlock); }
};
static_assert(WireSize<_party_req_block_report_clzo> == 1);

struct _whisper_block_report_clzo {
    static constexpr ZqOp Op{13, 31};
    /// Not zero refuses whispers.
    uint8_t bBlock = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.bBlock); }
};
static_assert(WireSize<_whisper_block_report_clzo> == 1);

/// A request to join the party of the player whose index it names.
struct _party_join_application_clzo {
    static constexpr ZqOp Op{16, 4};
    uint16_t wBossIndex = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wBossIndex); }
};
static_assert(WireSize<_party_join_application_clzo> == 2);

/// The question put to the party's boss, naming who asks to join.
struct _party_join_application_question_zocl {
    static constexpr ZqOp Op{16, 5};
    _CLID idApplicant{};

    static constexpr auto Fields(auto& r) { return std::tie(r.idApplicant); }
};
static_assert(WireSize<_party_join_application_question_zocl> == 6);

}  // namespace zq
