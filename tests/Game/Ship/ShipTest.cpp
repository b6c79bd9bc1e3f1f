/*
 * Tests the lines of text chosen for ship messages and the clock that times the ship. ZqShip turns
 * raw bytes into a text number plus station names, which it gets through a lookup function passed
 * in by the caller. The clock is static: it takes a base time, is then corrected by timetable
 * rows, and falls back to an uncorrected state when the server sends its own time.
 */
#include <gtest/gtest.h>

#include "Game/Ship/ZqShip.h"

namespace zq {
namespace {

std::string Text(int32_t id) {
    return id == 1809 ? "North" : id == 1789 ? "South" : "t" + std::to_string(id);
}

TEST(Ship, WordsItsStates) {
    ZqShip ship;
    // Six bytes are one too few for a state, so there is no text, Known stays false and the
    // message is not counted.
    EXPECT_EQ(ship.OnState(Bytes(6), false, Text).Text, 0);
    EXPECT_FALSE(ship.Known);
    const ZqShip::Line sailing = ship.OnState(Bytes{0, 0, 1, 0, 0, 0, 0}, false, Text);
    EXPECT_EQ(sailing.Text, 1814);
    EXPECT_EQ(sailing.Args, (std::vector<std::string>{"North", "South"}));
    const ZqShip::Line hurry = ship.OnState(Bytes{1, 1, 0, 0, 0, 0, 0}, false, Text);
    EXPECT_EQ(hurry.Text, 1810);
    EXPECT_EQ(hurry.Args, std::vector<std::string>{"South"});
    EXPECT_EQ(ship.OnState(Bytes{1, 0, 0, 0, 0, 0, 0}, true, Text).Text, 1811);
    EXPECT_EQ(ship.OnTicket(Bytes{1}, Text).Text, 1816);
    EXPECT_EQ(ship.OnTicket({}, Text).Text, 1817);
    // Only the three well-formed states count; tickets and the short message do not.
    EXPECT_EQ(ship.States, 3);
    EXPECT_EQ(ZqShip::PortalText(7), 1800);
    EXPECT_EQ(ZqShip::PortalText(16), 2099);
    EXPECT_EQ(ZqShip::PortalText(22), 1808);
    EXPECT_EQ(ZqShip::PortalText(60), 901980);
    EXPECT_EQ(ZqShip::RecallText(2), 834);
}

// The first station is the player's own home port, the second the far port, whatever the race.
TEST(Ship, NamesTheHomePortOfThePlayersRace) {
    const ZqShip::TextFn text = [](int32_t id) { return "t" + std::to_string(id); };
    const struct {
        int Race;
        std::string Home;
    } cases[] = {{0, "t1809"}, {1, "t1788"}, {2, "t1790"}, {7, "t1809"}, {-1, "t1809"}};
    for (const auto& c : cases) {
        ZqShip ship;
        // Must be set before OnState, which puts the station names into the line at once.
        ship.Race = c.Race;
        const ZqShip::Line line = ship.OnState(Bytes{0, 0, 1, 0, 0, 0, 0}, false, text);
        EXPECT_EQ(line.Args, (std::vector<std::string>{c.Home, "t1789"})) << "race " << c.Race;
        EXPECT_EQ(ZqShip::Station(0, c.Race, text), c.Home);
        // There are only stations 0 and 1; another number gives an empty name.
        EXPECT_EQ(ZqShip::Station(2, c.Race, text), "");
    }
}

// The ship's worked times: the clock follows the server and is tuned against the timetable.
TEST(ShipClock, TunesItselfAgainstTheTimetable) {
    // The clock is shared by the whole process, hence a reset at both ends of the test.
    ZqShipClock::Reset();
    ZqShipClock::SetBase(-10, 0);
    // Ten seconds before midnight wraps to the day before: 86400 - 10 = 86390.
    EXPECT_EQ(ZqShipClock::SecondsOfDay(0), 86390);
    ZqShipClock::SetBase(10 * 3600 + 30, 100);
    const std::vector<int32_t> schedule = {9, 0, 0, 1, 10, 0, 0, 0, 10, 20, 1, 0};
    EXPECT_FALSE(ZqShipClock::Calibrate(schedule, false, true, 0, 0, 100, 900));
    EXPECT_TRUE(ZqShipClock::Calibrate(schedule, false, false, 0, 0, 100, 900));
    // The clock says 10:00:30 and the matching row 10:00:00, so the offset is -30. At 160, a
    // minute later, it therefore reads 10:01:00.
    EXPECT_EQ(ZqShipClock::Offset(), -30);
    EXPECT_FALSE(ZqShipClock::Calibrate(schedule, false, false, 0, 0, 100, 900));
    EXPECT_EQ(ZqShipClock::SecondsOfDay(160), 10 * 3600 + 60);
    // Twenty minutes are 1200 seconds, more than the 900 allowed, so the clock is left alone.
    EXPECT_FALSE(ZqShipClock::Calibrate(schedule, false, false, 1, 0, 100, 900));  // the row is 20 minutes away
    EXPECT_EQ(ZqShipClock::Calibrations(), 2);

    ByteWriter env;
    env.Fill(5).U32(0);
    ZqShipClock::OnMapEnv(env.View(), 50);
    EXPECT_TRUE(ZqShipClock::FromServer());
    // A time from the server replaces the base and drops the correction tuned for the old one.
    EXPECT_EQ(ZqShipClock::Offset(), 0);
    ZqShipClock::Override = 90000;
    // The override wins over the server's time and wraps at a day: 90000 - 86400 = 3600.
    EXPECT_EQ(ZqShipClock::SecondsOfDay(0), 3600);
    ZqShipClock::Override.reset();
    ZqShipClock::Reset();
}

}  // namespace
}  // namespace zq
