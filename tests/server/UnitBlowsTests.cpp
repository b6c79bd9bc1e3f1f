/*
 * Plays one client against a local server: it is given a unit, has it delivered, boards it and
 * then takes blows from the damage command. HP is read from the (5,23) packets that the client has
 * kept. The reply to the first blow is the mark of an unhurt pilot, and later replies are compared
 * with it.
 */
#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Units/ZqUnitWire.h"
#include "Support/server/LocalServer.h"

namespace zq {
namespace {

/// Blows at a rider land on the ridden unit, whose HP the rider is told in (5,23), until it has none left; then they
/// reach the pilot again.
TEST(ServerUnitBlows, TheRiddenUnitTakesTheBlowsUntilItIsWrecked) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    const int zone = ada.Session.Base.ZoneIndex;
    ASSERT_EQ(server.Command("/unit give Ada 0 3"), "unit slot 0");
    server.Command("/gm as Ada show me the money 20000");
    ASSERT_TRUE(ada.Session.Send(ZqItemUse::BuildUnitDelivery(0, 0, 0, 0, 0)));
    ada.PumpUntil([&] { return ada.Received({23, 14}) == 1; }, "the delivery");
    ASSERT_TRUE(ada.Session.Send(ZqUnitWire::BuildTake()));
    ada.PumpUntil([&] { return ada.Received({23, 18}) == 1; }, "the boarding");
    // Walks back from the newest packet, so it gives the latest slot and HP; with no (5,23) yet,
    // the slot is -1.
    const auto unitHp = [&] {
        for (auto at = ada.Packets.rbegin(); at != ada.Packets.rend(); ++at)
            if (at->first == ZqOp{5, 23}) return std::pair{int(at->second.at(0)), ByteReader(at->second).U32At(1)};
        return std::pair{-1, 0u};
    };

    const std::string before = server.Command(Format("/player damage {0} 30", zone));
    ada.PumpUntil([&] { return ada.Received({5, 23}) == 1; }, "the unit's HP");
    const auto [slot, hp] = unitHp();
    EXPECT_EQ(slot, 0);
    EXPECT_GT(hp, 0u);
    EXPECT_EQ(server.Command(Format("/player damage {0} 1", zone)), before) << "the pilot is unhurt";
    ada.PumpUntil([&] { return ada.Received({5, 23}) == 2; }, "the second blow");
    EXPECT_EQ(unitHp().second, hp - 1);

    // Only hp - 1 is left by now, so this blow is 501 too many; plain unsigned subtraction would
    // wrap to a huge HP.
    server.Command(Format("/player damage {0} {1}", zone, hp + 500));
    ada.PumpUntil([&] { return ada.Received({5, 23}) == 3; }, "the wrecking blow");
    EXPECT_EQ(unitHp().second, 0u) << "HP stops at zero";
    EXPECT_NE(server.Command(Format("/player damage {0} 1", zone)), before) << "a wreck shields nobody";
    EXPECT_EQ(ada.Received({5, 23}), 3);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
