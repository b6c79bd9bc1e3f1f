/*
 * Holds the last known state of the event and the penalty, with the calls that change it and those
 * that read it. OnState and OnDebuff store a packet beside its time of receipt. The const methods
 * derive countdowns, texts and flags from those fields and the clock at the moment of the call, so
 * their answers change with time even when no packet arrives.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Base/Bytes.h"
#include "Game/Extension/ServiceTime.h"

namespace zq {

/// The HQ-defence event of one session: the mutants' attack on the race's terminal from (90,48) and the race's
/// penalty after a lost terminal from (90,49), with the notice lines and the texts of the HUD's pill and icon.
class ZqMutant {
public:
    // The order is the wire value, as the packet's byte is cast straight to this type. A new phase
    // belongs at the end, together with a higher limit in ParseState.
    enum class Phase : uint8_t { None, Soon, Running, Held, Fell, Reward };

    static constexpr uint8_t Ver = 1;
    static constexpr uint16_t NoIndex = 0xFFFF;
    static constexpr uint32_t NoSerial = 0xFFFFFFFF;
    static constexpr double OutcomeShown = 90.0;

    struct StateMsg {
        uint8_t Ver = 0;
        uint8_t Phase = 0;
        uint8_t Race = 0;
        uint8_t Wave = 0;
        uint8_t Waves = 0;
        uint8_t Pct = 0;
        uint8_t Map = 0;
        uint16_t MonIndex = 0;
        uint32_t MonSerial = 0;
        int32_t Seconds = 0;
        uint32_t EventId = 0;
        uint32_t Reward = 0;
    };

    struct DebuffMsg {
        uint8_t Ver = 0;
        bool On = false;
        uint16_t AtkPermille = 0;
        uint16_t DefPermille = 0;
        uint32_t SecondsLeft = 0;
    };

    // Without a clock Now stays at 0, so countdowns stand still at the received value.
    explicit ZqMutant(SecondsClock now = {}) : _now(std::move(now)) {}

    static bool ParseState(ByteView body, StateMsg& m);
    static bool ParseDebuff(ByteView body, DebuffMsg& m);
    std::optional<std::vector<std::string>> OnState(ByteView body, StateMsg& m);
    bool OnDebuff(ByteView body, DebuffMsg& m, bool login, std::optional<std::string>& text);

    // The flag alone is not enough: it stays set when the time runs out and changes only with the
    // next packet.
    bool DebuffNow() const { return DebuffOn && DebuffLeft() > 0; }
    int64_t DebuffLeft() const;
    int64_t SecondsNow() const;
    bool PillShown() const;
    bool IsTerminal(uint16_t index, uint32_t serial) const;
    static std::string TerminalName();
    static std::string DebuffName();
    static std::string RewardText(uint32_t credits);
    std::string IndicatorText() const;
    bool IndicatorAlarm() const;
    std::string IndicatorTip() const;
    std::string DebuffTip() const;
    static std::string Clock(int64_t seconds);
    static std::string Minutes(int64_t seconds);
    static std::string Percent(uint16_t permille);

    StateMsg Last;
    double StateAt = 0;
    // Unlike Last, this leaves out Reward messages; the pill, its texts and IsTerminal read it.
    StateMsg Front;
    double FrontAt = 0;
    bool DebuffOn = false;
    uint16_t DebuffAtk = 0;
    uint16_t DebuffDef = 0;
    // Seconds left at the time DebuffAt, not now; 0 when the packet said off.
    uint32_t DebuffLeftAtReceipt = 0;
    double DebuffAt = 0;
    int32_t StatePackets = 0;
    int32_t DebuffPackets = 0;
    int32_t Malformed = 0;
    bool LastBig = false;

private:
    double Now() const { return _now ? _now() : 0.0; }
    std::vector<std::string> Notices(const StateMsg& previous, const StateMsg& m) const;
    Phase FrontPhase() const { return static_cast<Phase>(Front.Phase); }

    SecondsClock _now;
};

}  // namespace zq
