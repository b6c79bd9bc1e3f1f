#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

// The animus companions: the answer to a recall, and how one comes, stands, moves and goes in the world.

struct _animus_recall_result_zocl {
    static constexpr ZqOp Op{22, 2};
    uint8_t byErrCode = 0;
    uint32_t dwAnimusSerial = 0;
    uint16_t wHP = 0;
    uint16_t wFP = 0;
    uint32_t dwExp = 0;
    uint16_t wLeftFP = 0;  ///< The summoner's own force points afterwards.

    static constexpr auto Fields(auto& r) {
        return std::tie(r.byErrCode, r.dwAnimusSerial, r.wHP, r.wFP, r.dwExp, r.wLeftFP);
    }
};
static_assert(WireSize<_animus_recall_result_zocl> == 15);

/// One animus item of the animus download.
struct _animus_download_result_zocl___list {
    uint8_t byItemIndex = 0;
    uint32_t dwExp = 0;
    uint32_t dwParam = 0;  ///< The packed points.
    std::array<uint8_t, 5> byUnread{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byItemIndex, r.dwExp, r.dwParam, r.byUnread); }
};
static_assert(WireSize<_animus_download_result_zocl___list> == 14);

/// The own animus items; the server cuts the body after `byAnimusNum` of them.
struct _animus_download_result_zocl {
    static constexpr ZqOp Op{3, 15};
    uint8_t byAnimusNum = 0;
    std::array<_animus_download_result_zocl___list, 4> AnimusList{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byAnimusNum, r.AnimusList); }
};
static_assert(WireSize<_animus_download_result_zocl> == 57);

struct _animus_create_zocl {
    static constexpr ZqOp Op{3, 18};
    uint16_t wIndex = 0;
    uint16_t wRecIndex = 0;
    uint32_t dwSerial = 0;
    std::array<int16_t, 3> zPos{};
    uint8_t byLv = 0;
    uint32_t dwMasterSerial = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wIndex, r.wRecIndex, r.dwSerial, r.zPos, r.byLv, r.dwMasterSerial);
    }
};
static_assert(WireSize<_animus_create_zocl> == 19);

/// An animus already in view; its two indexes come in the opposite order to its creation's.
struct _animus_fixpositon_zocl {
    static constexpr ZqOp Op{4, 13};
    uint16_t wRecIndex = 0;
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    std::array<int16_t, 3> zCur{};
    uint8_t byLv = 0;
    uint16_t wUnread = 0;
    uint32_t dwMasterSerial = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wRecIndex, r.wIndex, r.dwSerial, r.zCur, r.byLv, r.wUnread, r.dwMasterSerial);
    }
};
static_assert(WireSize<_animus_fixpositon_zocl> == 21);

/// An animus that comes into view while it walks: as one already there, with where it goes and how fast.
struct animus_real_move {
    static constexpr ZqOp Op{4, 24};
    uint16_t wRecIndex = 0;
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    std::array<int16_t, 3> zCur{};
    std::array<int16_t, 2> zTar{};  ///< X and Z.
    uint8_t byLv = 0;
    uint16_t wUnread = 0;
    uint32_t dwMasterSerial = 0;
    float fSpeed = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.wRecIndex, r.wIndex, r.dwSerial, r.zCur, r.zTar, r.byLv, r.wUnread, r.dwMasterSerial,
                        r.fSpeed);
    }
};
static_assert(WireSize<animus_real_move> == 29);

struct _animus_move_zocl {
    static constexpr ZqOp Op{4, 7};
    uint32_t dwSerial = 0;
    std::array<int16_t, 3> zCur{};
    std::array<int16_t, 2> zTar{};  ///< X and Z.
    float fSpeed = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.dwSerial, r.zCur, r.zTar, r.fSpeed); }
};
static_assert(WireSize<_animus_move_zocl> == 18);

struct _animus_destroy_zocl {
    static constexpr ZqOp Op{3, 26};
    uint16_t wIndex = 0;
    uint32_t dwSerial = 0;
    uint8_t byDestroyCode = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.wIndex, r.dwSerial, r.byDestroyCode); }
};
static_assert(WireSize<_animus_destroy_zocl> == 7);

}  // namespace zq
