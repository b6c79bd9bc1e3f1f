#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// An autofarm session asked for in a zone. `byVer` is 1 in every autofarm and training request.
struct autofarm_start {
    static constexpr ZqOp Op{90, 10};
    uint8_t byVer = 0;
    uint16_t wZone = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byVer, r.wZone); }
};
static_assert(WireSize<autofarm_start> == 3);

/// What the client wants to hear again: 1 the zone list, 2 the session's state.
struct autofarm_query {
    static constexpr ZqOp Op{90, 12};
    uint8_t byVer = 0;
    uint8_t byWhat = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byVer, r.byWhat); }
};
static_assert(WireSize<autofarm_query> == 2);

/// The state of the autofarm session: the answer to a start, a stop for a reason, or a plain update of the day's
/// time and of how long the player has been outside the zone.
struct autofarm_state {
    static constexpr ZqOp Op{90, 13};
    uint8_t Ver = 0;
    uint8_t Event = 0;   ///< 0 a plain update, 1 the answer to a start, 2 the session ended
    uint8_t Result = 0;  ///< of a start
    uint8_t Reason = 0;  ///< of a stop
    uint8_t Active = 0;
    uint16_t Zone = 0;
    uint32_t Remain = 0;  ///< seconds left today
    uint32_t Used = 0;
    uint32_t Limit = 0;  ///< the day's seconds, 0 for no limit
    uint32_t ResetIn = 0;
    uint8_t Premium = 0;
    uint8_t Outside = 0;  ///< seconds spent outside the zone so far
    uint8_t Grace = 0;    ///< seconds allowed outside it

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Ver, r.Event, r.Result, r.Reason, r.Active, r.Zone, r.Remain, r.Used, r.Limit, r.ResetIn,
                        r.Premium, r.Outside, r.Grace);
    }
};
static_assert(WireSize<autofarm_state> == 26);

/// One farm zone: a circle on a map, with the levels it serves.
struct autofarm_zones___zone {
    uint16_t Id = 0;
    uint16_t Map = 0;
    TextField<16> MapCode{};
    TextField<24> Key{};  ///< of the zone's translated title
    TextField<48> Title{};
    uint8_t LevelMin = 0;
    uint8_t LevelMax = 0;
    float Cx = 0;
    float Cz = 0;
    float Radius = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Id, r.Map, r.MapCode, r.Key, r.Title, r.LevelMin, r.LevelMax, r.Cx, r.Cz, r.Radius);
    }
};
static_assert(WireSize<autofarm_zones___zone> == 106);

/// The farm zones of the server.
struct autofarm_zones {
    static constexpr ZqOp Op{90, 14};
    static constexpr size_t MaxZones = 32;
    uint8_t Ver = 0;
    uint8_t Count = 0;
    uint32_t Version = 0;  ///< of the list
    std::array<autofarm_zones___zone, MaxZones> Zones{};

    static constexpr auto Fields(auto& r) { return std::tie(r.Ver, r.Count, r.Version, r.Zones); }
};
static_assert(WireSize<autofarm_zones> == 6 + 106 * 32);

/// A monster that another player fights, and the seconds until it is free.
struct autofarm_engaged___entry {
    uint16_t Index = 0;
    uint32_t Serial = 0;
    uint8_t FreeIn = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.Index, r.Serial, r.FreeIn); }
};
static_assert(WireSize<autofarm_engaged___entry> == 7);

/// The monsters of the farm zone that other players are fighting.
struct autofarm_engaged {
    static constexpr ZqOp Op{90, 15};
    static constexpr size_t MaxEngaged = 48;
    uint8_t Ver = 0;
    uint8_t Count = 0;
    std::array<autofarm_engaged___entry, MaxEngaged> Entries{};

    static constexpr auto Fields(auto& r) { return std::tie(r.Ver, r.Count, r.Entries); }
};
static_assert(WireSize<autofarm_engaged> == 2 + 7 * 48);

/// A blow at a monster that another player is fighting, refused.
struct autofarm_refused {
    static constexpr ZqOp Op{90, 16};
    uint8_t Ver = 0;
    uint8_t Reason = 0;
    uint16_t Index = 0;
    uint32_t Serial = 0;
    uint8_t FreeIn = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.Ver, r.Reason, r.Index, r.Serial, r.FreeIn); }
};
static_assert(WireSize<autofarm_refused> == 9);

/// The digest that tells one device from another, so that it runs one session at a time.
struct autofarm_machine {
    static constexpr ZqOp Op{90, 17};
    uint8_t byVer = 0;
    std::array<uint8_t, 32> byDigest{};

    static constexpr auto Fields(auto& r) { return std::tie(r.byVer, r.byDigest); }
};
static_assert(WireSize<autofarm_machine> == 33);

/// A training asked for at a dummy.
struct training_start {
    static constexpr ZqOp Op{90, 18};
    uint8_t byVer = 0;
    uint16_t wDummy = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byVer, r.wDummy); }
};
static_assert(WireSize<training_start> == 3);

/// What the client wants to hear again: 1 the dummy list, 2 the training's state.
struct training_query {
    static constexpr ZqOp Op{90, 22};
    uint8_t byVer = 0;
    uint8_t byWhat = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.byVer, r.byWhat); }
};
static_assert(WireSize<training_query> == 2);

/// The state of the training session, as the autofarm's, with the monster that stands as the session's dummy.
struct training_state {
    static constexpr ZqOp Op{90, 23};
    uint8_t Ver = 0;
    uint8_t Event = 0;
    uint8_t Result = 0;
    uint8_t Reason = 0;
    uint8_t Active = 0;
    uint16_t Dummy = 0;
    uint32_t Remain = 0;
    uint32_t Used = 0;
    uint32_t Limit = 0;
    uint32_t ResetIn = 0;
    uint8_t Premium = 0;
    uint8_t Away = 0;  ///< seconds spent away from the dummy so far
    uint8_t Grace = 0;
    uint16_t MonIndex = 0;
    uint32_t MonSerial = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Ver, r.Event, r.Result, r.Reason, r.Active, r.Dummy, r.Remain, r.Used, r.Limit, r.ResetIn,
                        r.Premium, r.Away, r.Grace, r.MonIndex, r.MonSerial);
    }
};
static_assert(WireSize<training_state> == 32);

/// One training dummy: where it stands, how near the player must be, the race it serves (255 any) and the monster
/// that stands as it (0xFFFF and 0xFFFFFFFF when none does).
struct training_dummies___dummy {
    uint16_t Id = 0;
    uint16_t Map = 0;
    float X = 0;
    float Y = 0;
    float Z = 0;
    uint16_t Radius = 0;
    uint8_t Race = 0;
    uint16_t Rec = 0;
    uint16_t MonIndex = 0;
    uint32_t MonSerial = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.Id, r.Map, r.X, r.Y, r.Z, r.Radius, r.Race, r.Rec, r.MonIndex, r.MonSerial);
    }
};
static_assert(WireSize<training_dummies___dummy> == 27);

/// The training dummies of the server.
struct training_dummies {
    static constexpr ZqOp Op{90, 24};
    static constexpr size_t MaxDummies = 32;
    uint8_t Ver = 0;
    uint8_t Count = 0;
    uint32_t Version = 0;
    std::array<training_dummies___dummy, MaxDummies> Dummies{};

    static constexpr auto Fields(auto& r) { return std::tie(r.Ver, r.Count, r.Version, r.Dummies); }
};
static_assert(WireSize<training_dummies> == 6 + 27 * 32);

/// A buff of the trainee's own that ran out during the training (`What` 0), so that the client casts it again.
struct training_removed {
    static constexpr ZqOp Op{90, 25};
    uint8_t Ver = 0;
    uint8_t What = 0;
    uint8_t Code = 0;  ///< the skill or force type
    uint16_t Index = 0;

    static constexpr auto Fields(auto& r) { return std::tie(r.Ver, r.What, r.Code, r.Index); }
};
static_assert(WireSize<training_removed> == 5);

}  // namespace zq
