#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Format.h"

namespace zq {

/// The transport ship as the server reports it, turned into lines of game text. The controller owns one.
class ZqShip {
public:
    static constexpr int32_t ShipMap = 15;
    /// The character on this map is aboard the transport ship.
    static bool Aboard(int64_t map) { return map == ShipMap; }

    using TextFn = std::function<std::string(int32_t id)>;

    /// A game text id (none at 0 or below) and what goes into it.
    struct Line {
        int32_t Text = 0;
        std::vector<std::string> Args;
    };

    /// The far port's dock, and each race's home dock, by game text: the ship serves the own race's home port, so
    /// station 0 is named by the player's race (race-sex code shifted right by one).
    static constexpr int32_t FarDockText = 1789;
    static constexpr int32_t HomeDockTexts[] = {1809, 1788, 1790};

    /// Station 0 is the home port of `race` (a race outside 0..2 counts as 0), station 1 the far port.
    static std::string Station(int i, int race, const TextFn& text);
    Line OnState(ByteView body, bool onShip, const TextFn& text);
    Line OnKick(const TextFn& text) const;
    Line OnTicket(ByteView body, const TextFn& text) const;
    static int32_t PortalText(uint8_t code);
    static int32_t RecallText(uint8_t code);

    /// The player's race, which names the home port; set by the controller.
    int Race = 0;
    bool Known = false;
    bool Sailing = false;
    bool Hurry = false;
    uint8_t Direct = 0;
    uint32_t PassMs = 0;
    int32_t States = 0;
};

/// The process-wide time of day of the ship scene: the server's time from the map environment, tuned against the
/// timetable whenever a ship state arrives.
namespace ZqShipClock {

inline std::optional<double> Override;
double Offset();
int Calibrations();
bool FromServer();
double Wrap(double t);
void OnMapEnv(ByteView body, double now);
void SetBase(double secondsOfDay, double now);
void Reset();
double Raw(double now);
double SecondsOfDay(double now);
/// `schedule` holds rows of hour, minute, direction and sailing flag.
bool Calibrate(std::span<const int32_t> schedule, bool sailing, bool hurry, uint8_t direct, uint32_t passMs, double now,
               double maxShift);

}  // namespace ZqShipClock
}  // namespace zq
