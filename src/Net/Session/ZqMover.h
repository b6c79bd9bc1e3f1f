#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "Base/Bytes.h"
#include "Protocol/ZqMoveCrypt.h"

namespace zq {

enum class MoveType : uint8_t { Walk, Run, Fly };

/// Sends the player's own moves, stops and targets, at the pace that the server accepts.
/// Positions are in server units. Every sending call answers whether its frame was queued.
class ZqMover {
public:
    using SendFrame = std::function<bool(Bytes frame)>;

    static constexpr int64_t MinIntervalMs = 500;
    static constexpr int64_t ModeChangeIntervalMs = 200;
    /// A queued move this close to the last target repeats it and is dropped.
    static constexpr float SameTargetDist = 10.0f;

    ZqMover(uint8_t plusKey, SendFrame send);

    /// Asks to move from (cx, cy, cz) towards (tx, tz). A move that is not yet due waits for `Flush` when
    /// `queue` is set and is dropped otherwise; `refresh` lets a queued move repeat the last target.
    bool Move(int64_t nowMs, float cx, float cy, float cz, float tx, float tz, MoveType type, uint8_t direct = 0,
              bool refresh = false, bool queue = true);

    /// A move outside the rate limit, for leaps.
    bool MoveClassChange(int64_t nowMs, float cx, float cy, float cz, float tx, float tz, MoveType type,
                         uint8_t direct);

    /// Sends the waiting move from the given position, once it is due.
    bool Flush(int64_t nowMs, float cx, float cy, float cz);
    void CancelPending() { _pending.reset(); }
    bool HasPending() const { return _pending.has_value(); }

    bool Stop(int64_t nowMs, float cx, float cy, float cz);
    bool RealPos(float cx, float cy, float cz);
    bool MoveTypeChange(MoveType type);

    /// `objId` is the kind as the wire names it: 0 a player, 1 a monster.
    bool SetTarget(uint8_t objId, uint16_t index, uint32_t serial);
    bool ReleaseTarget();

    /// Records where the server believes the player to be, after a correction.
    void SetReported(float x, float y, float z);

    /// Truncates toward zero and clamps; NaN gives 0.
    static int16_t ToShort(float value);
    static bool Finite(float value);

    int MovesSent = 0;
    int StopsSent = 0;
    int RealPosSent = 0;
    /// Scrambled movement frames built, sent or not; in step with the counter on the wire.
    uint32_t LastCount = 0;

    bool HasReport = false;
    float ReportX = 0;
    float ReportY = 0;
    float ReportZ = 0;

private:
    /// Where a move leads and how.
    struct Leg {
        float X = 0;
        float Z = 0;
        MoveType Type = MoveType::Run;
        uint8_t Direct = 0;
    };

    static bool LeadsAnywhere(const WirePosition& from, const Leg& leg);
    bool RepeatsLastTarget(const Leg& leg) const;
    bool IsDue(int64_t nowMs, MoveType type) const;
    bool SendMove(int64_t nowMs, const WirePosition& from, const Leg& leg);
    template <class Record>
    bool SendReport(const Record& record);

    ZqMoveCrypt _crypt;
    SendFrame _send;
    int64_t _lastMs = -(int64_t{1} << 62);  // Far in the past, so that the first move is always due.
    MoveType _lastType = MoveType::Run;
    std::optional<Leg> _lastTarget;
    std::optional<Leg> _pending;
};

}  // namespace zq
