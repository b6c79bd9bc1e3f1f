#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Game/Extension/ServiceTime.h"
#include "Game/Extension/TextTable.h"
#include "Protocol/Records/Record.h"

namespace zq {

/// What every state message of a timed server service (autofarm, training) says in its first 26 bytes, apart from
/// the session's place and how long the player has been away from it, which each service names its own way.
struct ZqServiceReport {
    uint8_t Ver = 0;
    uint8_t Event = 0;
    uint8_t Result = 0;
    uint8_t Reason = 0;
    bool Active = false;
    bool Premium = false;
    uint32_t Remain = 0;
    uint32_t Used = 0;
    uint32_t Limit = 0;
    uint32_t ResetIn = 0;
    uint8_t Grace = 0;
};

/// The session of a timed server service as its model keeps it: whether it runs, the daily time counted on from
/// the last report, the start request on its way, and the counters and change event that the windows read. The
/// autofarm and the training models are built on it.
class ZqTimedService {
public:
    enum class Event : uint8_t { State, StartAnswer, Stopped };

    static constexpr uint8_t Ver = 1;
    static constexpr size_t StartSize = 3;
    static constexpr size_t StopSize = 1;
    static constexpr size_t QuerySize = 2;
    static constexpr uint8_t QueryState = 2;

    explicit ZqTimedService(SecondsClock now) : Now(std::move(now)) {}

    static Bytes StopBody() { return {Ver}; }
    /// Takes what a state message read through its record says alike for both services: false, with everything
    /// zero, for no message, version 0 or an unknown event.
    template <class State>
    static bool ReadReport(const std::optional<State>& state, ZqServiceReport& head) {
        head = {};
        if (!state || state->Ver == 0 || state->Event > 2) return false;
        head = {.Ver = state->Ver,
                .Event = state->Event,
                .Result = state->Result,
                .Reason = state->Reason,
                .Active = state->Active != 0,
                .Premium = state->Premium != 0,
                .Remain = state->Remain,
                .Used = state->Used,
                .Limit = state->Limit,
                .ResetIn = state->ResetIn,
                .Grace = state->Grace};
        return true;
    }
    /// Whether a list read through its record is of a version that is not 0.
    template <class List>
    static bool ListRead(const std::optional<List>& list) {
        return list && list->Ver != 0;
    }

    /// Forgets a start request that has waited more than `timeout` seconds for its answer.
    void ExpirePending(double timeout) {
        if (StartPending && Clock() - StartSentAt > timeout) StartPending = false;
    }

    int64_t Gone() const { return Time.Gone(Clock()); }
    int64_t Remaining() const { return Time.Remaining(Clock(), Active); }
    int64_t UsedNow() const { return Time.UsedNow(Clock(), Active); }
    int64_t ResetIn() const { return Time.ResetIn(Clock()); }
    /// A service time as the player reads it, worded as every service duration is.
    static std::string Duration(int64_t seconds);

    SecondsClock Now;
    bool StateKnown = false;
    bool Active = false;
    bool Premium = false;
    ZqServiceTime Time;
    uint8_t Grace = 0;
    bool StartPending = false;  ///< a start request is on its way
    double StartSentAt = 0;
    int32_t StatePackets = 0;
    int32_t Malformed = 0;
    Signal<> Changed;

protected:
    /// A query through the service's own record; empty for a query kind outside 1 to 3.
    template <class Query>
    static Bytes QueryOf(int what) {
        if (what < 1 || what > 3) return {};
        const auto body = EncodeRecord(Query{.byVer = Ver, .byWhat = static_cast<uint8_t>(what)});
        return Bytes(body.begin(), body.end());
    }
    double Clock() const { return Now ? Now() : 0.0; }
    void MarkStartSent() {
        StartPending = true;
        StartSentAt = Clock();
    }
    /// Passes on whether a message was read, counting one that was not as malformed.
    bool Counted(bool read) {
        if (!read) ++Malformed;
        return read;
    }
    /// The text of a start result: its entry, the one for the daily time used up filled with the wait until it
    /// comes back, or past the end of the table `other` filled with the code.
    static std::string ResultTextOf(std::span<const LangText> results, uint8_t code, uint8_t noTime, int64_t resetIn,
                                    const LangText& other);
    /// The seconds left before a session stops whose player has been away from its place for `away` seconds;
    /// nothing while the player is back or when the service gives no grace.
    std::optional<int> GraceLeft(uint8_t away) const;
    /// Takes what every accepted state report says: the session, the daily time from now on, and the end of a
    /// start request that the report answers.
    void TakeReport(const ZqServiceReport& m);
};

}  // namespace zq
