/*
 * Turns transport ship messages into text ids with dock names as arguments, and keeps the clock of
 * the ship scene. OnState has to come first, because OnKick and OnTicket name the dock from the
 * direction it stored. In ZqShipClock a map environment message sets a base that advances with the
 * caller's `now`, and Calibrate adds an offset that brings it into line with the timetable. Each
 * `now` must therefore come from the same clock, in seconds.
 */
#include "Game/Ship/ZqShip.h"

#include <cmath>
#include <iterator>

#include "Base/Clock.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/WorldEventRecords.h"

namespace zq {

std::string ZqShip::Station(int i, int race, const TextFn& text) {
    if (!text || (i != 0 && i != 1)) return {};
    if (i == 1) return text(FarDockText);
    return text(HomeDockTexts[race >= 0 && race < int(std::size(HomeDockTexts)) ? race : 0]);
}

ZqShip::Line ZqShip::OnState(ByteView body, bool onShip, const TextFn& text) {
    const auto state = ZqMessages::TryRead<_trans_ship_state_inform_zocl>(body);
    if (!state) return {};
    Sailing = state->byState == 0;
    Hurry = state->byHurry != 0;
    Direct = state->byDirect != 0 ? 1 : 0;
    PassMs = state->dwPassedMs;
    Known = true;
    ++States;
    const std::string here = Station(Direct, Race, text);
    const std::string other = Station(1 - Direct, Race, text);
    if (Sailing) return {onShip ? 1813 : 1814, {other, here}};
    if (Hurry) return {1810, {other}};
    return onShip ? Line{1811, {here, other}} : Line{1812, {other, here}};
}

ZqShip::Line ZqShip::OnKick(const TextFn& text) const {
    return {1815, {Station(1 - Direct, Race, text)}};
}

ZqShip::Line ZqShip::OnTicket(ByteView body, const TextFn& text) const {
    const auto ticket = ZqMessages::TryRead<_trans_ship_ticket_pass_inform_zocl>(body);
    return {ticket && ticket->byPaid != 0 ? 1816 : 1817, {Station(1 - Direct, Race, text)}};
}

int32_t ZqShip::PortalText(uint8_t code) {
    if (code == 0) return 0;
    // Codes 1 to 12 give 1794 to 1805 and codes 15 to 18 give 2098 to 2101; 13 and 14 stand apart
    // because their ids run in reverse order.
    if (code <= 12) return code + 1793;
    if (code == 13) return 1807;
    if (code == 14) return 1806;
    if (code <= 18) return code + 2083;
    switch (code) {
        case 19: return 2310;
        case 20: return 3138;
        case 21: return 3139;
        case 60: return 901980;
        default: return 1808;
    }
}

int32_t ZqShip::RecallText(uint8_t code) {
    return code == 0 ? 0 : code == 1 ? 833 : code == 2 ? 834 : 835;
}

namespace ZqShipClock {
namespace {

struct State {
    double Offset = 0;
    int Calibrations = 0;
    bool Known = false;
    double Base = 0;
    double At = 0;
};

State& TheState() {
    static State state;
    return state;
}

double LocalSecondsOfDay(int64_t unixMs) {
    const DateTime local = DateTime::Local(unixMs);
    return local.Hour * 3600.0 + local.Minute * 60.0 + local.Second + local.Millisecond / 1000.0;
}

}  // namespace

double Offset() {
    return TheState().Offset;
}
int Calibrations() {
    return TheState().Calibrations;
}
bool FromServer() {
    return TheState().Known;
}

double Wrap(double t) {
    // fmod keeps the sign of its argument, so -10 stays -10 and needs a day added to become 86390.
    const double wrapped = std::fmod(t, 86400.0);
    return wrapped < 0 ? wrapped + 86400.0 : wrapped;
}

void OnMapEnv(ByteView body, double now) {
    const auto env = ZqMessages::TryRead<map_env_code_inform>(body);
    if (!env) return;
    const uint32_t unix = env->dwServerTime;
    // The seconds are widened to 64 bits before the multiplication, which would overflow in 32.
    SetBase(LocalSecondsOfDay(int64_t{unix} * 1000), now);
}

void SetBase(double secondsOfDay, double now) {
    State& state = TheState();
    state.Known = true;
    state.Base = Wrap(secondsOfDay);
    state.At = now;
    // The old offset was measured against the previous base and would shift the new one wrongly.
    state.Offset = 0;
}

void Reset() {
    State& state = TheState();
    state.Known = false;
    state.Offset = 0;
    state.Calibrations = 0;
}

double Raw(double now) {
    const State& state = TheState();
    // Without a server base this is the device's local time and `now` is ignored.
    return state.Known ? state.Base + (now - state.At) : LocalSecondsOfDay(UnixNowMs());
}

double SecondsOfDay(double now) {
    return Wrap(Override ? *Override : Raw(now) + TheState().Offset);
}

bool Calibrate(std::span<const int32_t> schedule, bool sailing, bool hurry, uint8_t direct, uint32_t passMs, double now,
               double maxShift) {
    if (hurry || schedule.size() < 4) return false;
    // Measured from Raw, without the present offset, so that repeated calibrations replace the
    // offset instead of adding up.
    const double began = Wrap(Raw(now) - passMs / 1000.0);
    std::optional<double> best;
    for (size_t row = 0; row + 4 <= schedule.size(); row += 4) {
        if (schedule[row + 2] != direct || (schedule[row + 3] != 0) != sailing) continue;
        const double time = schedule[row] * 3600.0 + schedule[row + 1] * 60.0;
        // The shortest signed distance around midnight: a row at 00:05 (300) and a start at 23:58
        // (86280) give 420, not -85980.
        const double d = Wrap(time - began + 43200) - 43200;
        if (!best || std::abs(d) < std::abs(*best)) best = d;
    }
    if (!best || std::abs(*best) > maxShift) return false;
    State& state = TheState();
    const double old = state.Offset;
    state.Offset = *best;
    ++state.Calibrations;
    // The offset and the count are updated either way; true only says that the clock moved by more
    // than half a second.
    return std::abs(*best - old) > 0.5;
}

}  // namespace ZqShipClock
}  // namespace zq
