#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// One worn part as the looks carry it.
struct _other_shape___part {
    uint16_t wItemIndex = 0;
    uint8_t byLevel = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wItemIndex, r.byLevel); }
};
static_assert(WireSize<_other_shape___part> == 3);

/// A player's whole looks; the last six bytes, the unit's parts, come only in the long form.
struct _other_shape_all_zocl {
    static constexpr ZqOp Op{3, 31};
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    uint16_t wEquipVer = 0;
    uint8_t byRaceSex = 0;
    uint8_t byFace = 0;
    uint8_t byHair = 0;
    std::array<_other_shape___part, 8> ModelPerPart{};
    uint8_t byGuildGrade = 0;
    uint32_t dwGuildSerial = 0;
    TextField<17> wszName{};
    uint8_t byReserved = 0;
    uint8_t byHonorGuildRank = 0;
    uint8_t bySpecialPart = 0;
    uint8_t byUnitFrame = 0;
    std::array<uint8_t, 6> byUnitParts{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wIndex, r.dwSerial, r.wEquipVer, r.byRaceSex, r.byFace, r.byHair, r.ModelPerPart,
                        r.byGuildGrade, r.dwGuildSerial, r.wszName, r.byReserved, r.byHonorGuildRank, r.bySpecialPart,
                        r.byUnitFrame, r.byUnitParts);
    }
};
static_assert(WireSize<_other_shape_all_zocl> == 67);

/// A player in view refused to the looks request that named it.
struct other_shape_failure {
    static constexpr ZqOp Op{3, 33};
    uint16_t wIndex = 0;
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wIndex, r.byErrCode); }
};
static_assert(WireSize<other_shape_failure> == 3);

/// One worn part of a player in view changed.
struct other_shape_change {
    static constexpr ZqOp Op{3, 34};
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    uint16_t wEquipVer = 0;
    uint8_t byPartIndex = 0;
    _other_shape___part Part;

    static constexpr auto Fields(auto& r) { return std::tie(r.wIndex, r.dwSerial, r.wEquipVer, r.byPartIndex, r.Part); }
};
static_assert(WireSize<other_shape_change> == 12);

/// A player's worn parts without the name; the unit's parts come only in the long form.
struct _other_shape_part_zocl {
    static constexpr ZqOp Op{3, 32};
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    uint16_t wEquipVer = 0;
    std::array<_other_shape___part, 8> ModelPerPart{};
    uint8_t byHonorGuildRank = 0;
    uint8_t bySpecialPart = 0;
    uint8_t byUnitFrame = 0;
    std::array<uint8_t, 6> byUnitParts{};

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wIndex, r.dwSerial, r.wEquipVer, r.ModelPerPart, r.byHonorGuildRank, r.bySpecialPart,
                        r.byUnitFrame, r.byUnitParts);
    }
};
static_assert(WireSize<_other_shape_part_zocl> == 41);

/// A group whisper that could not be delivered to one of its names.
struct chat_multi_far_failure {
    static constexpr ZqOp Op{2, 103};
    TextField<17> wszName{};
    uint8_t byErrCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wszName, r.byErrCode); }
};
static_assert(WireSize<chat_multi_far_failure> == 18);

/// A line of chat heard: who said it and the text, which its size counts and a zero closes. It goes on the wire as
/// long as its text.
struct _chat_message_receipt_udp {
    static constexpr ZqOp Op{2, 10};
    static constexpr size_t MaxText = 255;
    uint8_t Type = 0;
    uint32_t SenderSerial = 0;
    TextField<17> Sender{};
    uint8_t Race = 0;
    uint8_t Filtered = 0;
    uint8_t bySize = 0;
    std::array<uint8_t, MaxText + 1> Text{};  ///< the text and its closing zero

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Type, r.SenderSerial, r.Sender, r.Race, r.Filtered, r.bySize, r.Text);
    }
};
static_assert(WireSize<_chat_message_receipt_udp> == 281);

/// An announcement heard: its type and the sender's race come first, then who sent it and the text, which its size
/// counts and a zero closes. It goes on the wire as long as its text.
struct _announ_message_receipt_udp {
    static constexpr ZqOp Op{2, 11};
    static constexpr size_t MaxText = 255;
    uint8_t Type = 0;
    uint8_t Race = 0;
    uint32_t SenderSerial = 0;
    TextField<17> Sender{};
    uint8_t bySize = 0;
    std::array<uint8_t, MaxText + 1> Text{};  ///< the text and its closing zero

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Type, r.Race, r.SenderSerial, r.Sender, r.bySize, r.Text);
    }
};
static_assert(WireSize<_announ_message_receipt_udp> == 280);

/// An invitation to a party of players on other maps, by the invitee's name.
struct away_party_invitation {
    static constexpr ZqOp Op{16, 31};
    TextField<17> wszDstName{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wszDstName); }
};
static_assert(WireSize<away_party_invitation> == 17);

struct _away_party_invitation_result_zocl {
    static constexpr ZqOp Op{16, 32};
    uint8_t byRetCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byRetCode); }
};
static_assert(WireSize<_away_party_invitation_result_zocl> == 1);

/// The question put to an invitee, naming the party's boss.
struct away_party_join_invitation_question {
    static constexpr ZqOp Op{16, 33};
    uint16_t wBossIndex = 0;
    uint32_t dwBossSerial = 0;
    TextField<17> wszBossName{};

    static constexpr auto Fields(auto& r) { return std::tie(r.wBossIndex, r.dwBossSerial, r.wszBossName); }
};
static_assert(WireSize<away_party_join_invitation_question> == 23);

/// The invitee's answer: 0 accepts, 1 declines.
struct _away_party_join_invitation_answer_clzo {
    static constexpr ZqOp Op{16, 34};
    uint8_t byAnswer = 0;
    uint16_t wBossIndex = 0;
    uint32_t dwBossSerial = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byAnswer, r.wBossIndex, r.dwBossSerial); }
};
static_assert(WireSize<_away_party_join_invitation_answer_clzo> == 7);

/// A player in view made a gesture.
struct gesture_inform {
    static constexpr ZqOp Op{13, 23};
    uint32_t dwSerial = 0;
    uint8_t byGesture = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.byGesture); }
};
static_assert(WireSize<gesture_inform> == 5);

}  // namespace zq
