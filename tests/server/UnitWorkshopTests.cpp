#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Units/ZqUnitRecords.h"
#include "Game/Units/ZqUnitState.h"
#include "Game/Units/ZqUnitWire.h"
#include "Protocol/Records/UnitRecords.h"
#include "Support/server/ServiceMessages.h"

namespace zq {
namespace {

struct WorkshopCase {
    std::string Name;
    ZqOp Request;
    Bytes Body;
    ZqOp Answer;
    uint8_t Result = 0;
    /// The Rizazi that the request costs when it goes through.
    uint32_t Cost = 0;
};

constexpr uint32_t Money = 100000;

/// Each request of the mechanic's workshop is answered, refused or not, since the client's commit waits for every
/// answer; a refusal takes no money, and a tuning takes its parts' or bullets' prices with the tax.
TEST(ServerUnitWorkshop, EveryRequestIsAnsweredAndOnlyWhatGoesThroughIsPaid) {
    const uint32_t cargo = uint32_t(ZqUnitRecords::WithTax(ZqUnitRecords::PartPrice(UnitPart::Back, 2), 0.1f));
    const uint32_t rounds = uint32_t(ZqUnitRecords::WithTax(ZqUnitRecords::BulletPrice(0), 0.1f));
    const std::vector<WorkshopCase> cases = {
        {"an empty slot", {23, 5}, {3, 1, 5, 2}, {23, 6}, 1},
        {"a part of another frame", {23, 5}, {0, 1, 0, 1}, {23, 6}, 1},
        {"the cargo pack on the back", {23, 5}, {0, 1, 5, 2}, {23, 6}, 0, cargo},
        {"rockets in the arm gun", {23, 9}, {0, 1, 255}, {23, 10}, 12},
        {"rounds in the arm gun", {23, 9}, {0, 0, 255}, {23, 10}, 0, rounds},
        {"a pack beyond the cargo pack's room", {23, 11}, {0, 1, 4, 0}, {23, 12}, 12},
        {"the fourth pack", {23, 11}, {0, 1, 3, 0}, {23, 12}, 0, rounds},
        {"a repair of a whole frame", {23, 7}, {0}, {23, 8}, 0, 0},
        {"a repair of an empty slot", {23, 7}, {2}, {23, 8}, 1},
    };
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ASSERT_EQ(server.Server->Command("/unit give Ada 0 3"), "unit slot 0");
    server.Server->Command(Format("/gm as Ada show me the money {0}", Money));
    const auto rizazi = [&server] {
        return server.With(
            [](ServerContext& context, ServerFeatures&) { return context.Clients->ByName("Ada")->Character->Rizazi; });
    };
    for (const WorkshopCase& test : cases) {
        SCOPED_TRACE(test.Name);
        const uint32_t before = rizazi();
        const size_t seen = ada.Packets.size();
        SendToZone(ada, test.Request, test.Body);
        ada.PumpUntil(
            [&] {
                return std::any_of(ada.Packets.begin() + std::ptrdiff_t(seen), ada.Packets.end(),
                                   [&](const auto& packet) { return packet.first == test.Answer; });
            },
            "the answer");
        const auto answer = std::find_if(ada.Packets.begin() + std::ptrdiff_t(seen), ada.Packets.end(),
                                         [&](const auto& packet) { return packet.first == test.Answer; });
        ASSERT_FALSE(answer->second.empty());
        EXPECT_EQ(answer->second[0], test.Result);
        EXPECT_EQ(before - rizazi(), test.Result == 0 ? test.Cost : 0u);
    }
    const auto unit = server.With([](ServerContext& context, ServerFeatures& features) {
        return *features.Units.Of(*context.Clients->ByName("Ada")->Character).Slot[0];
    });
    EXPECT_EQ(unit.Parts[UnitPart::Back], 2);
    EXPECT_EQ(unit.Bullet[0], ZqUnitSlot::Full(0));
    EXPECT_EQ(unit.Spare[3], ZqUnitSlot::Full(0));
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();

    // A count that the pairs do not fill passes the client's guard, which lets a variable request through at any
    // length; the stand-in holds it to its entry, refuses it and charges nothing.
    const auto kept = rizazi();
    EXPECT_TRUE(ada.Session.Zone->Send(ZqWire::Build({23, 5}, ByteView(Bytes{0, 2, 5, 2}))));
    ada.PumpUntil([&] { return server.Violations() == 1; }, "the refusal");
    EXPECT_NE(server.ViolationText().find("does not hold the entries that it counts"), std::string::npos)
        << server.ViolationText();
    EXPECT_EQ(rizazi(), kept);
}

/// The unit's way out, back and away tells what each step cost or brought in, apart from the money that is left.
TEST(ServerUnitWorkshop, TheDeliveryTheReturnAndTheSaleTellWhatWasPaid) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ASSERT_EQ(server.Command("/unit give Ada 0 3"), "unit slot 0");
    server.Command(Format("/gm as Ada show me the money {0}", Money));
    // Gold that no price equals, so that a field which holds the gold instead of a price shows.
    constexpr uint32_t Gold = 777;
    const auto purse = [&server](uint32_t gold) {
        return server.With([gold](ServerContext& context, ServerFeatures&) {
            CharacterRecord& ada = *context.Clients->ByName("Ada")->Character;
            if (gold) ada.Gold = gold;
            return ada.Rizazi;
        });
    };
    const auto answer = [&ada]<class T>(std::type_identity<T>) {
        ada.PumpUntil([&] { return ada.Received(T::Op) == 1; }, T::Op.ToString());
        const auto found = std::ranges::find(ada.Packets, T::Op, &std::pair<ZqOp, Bytes>::first);
        EXPECT_EQ(found->second.size(), WireSize<T>);
        return ZqWire::Read<T>(found->second);
    };

    const uint32_t before = purse(Gold);
    ASSERT_TRUE(ada.Session.Send(ZqItemUse::BuildUnitDelivery(0, 0, 0, 0, 0)));
    const auto delivered = answer(std::type_identity<_unit_delivery_result_zocl>{});
    ASSERT_EQ(delivered.byRetCode, 0);
    const uint32_t out = purse(0);
    EXPECT_GT(before, out) << "a delivery has its fee";
    EXPECT_EQ(delivered.dwPayDalant, before - out);
    EXPECT_EQ(delivered.dwLeftDalant, out);

    ASSERT_TRUE(ada.Session.Send(ZqUnitWire::BuildReturn()));
    const auto returned = answer(std::type_identity<_unit_return_result_zocl>{});
    ASSERT_EQ(returned.byRetCode, 0);
    EXPECT_EQ(returned.dwPayDalant, 0u) << "sending the unit back is free";
    EXPECT_EQ(returned.dwLeftDalant, purse(0));

    ASSERT_TRUE(ada.Session.Send(ZqUnitWire::BuildSell(0)));
    const auto sold = answer(std::type_identity<_unit_sell_result_zocl>{});
    ASSERT_EQ(sold.byRetCode, 0);
    const uint32_t after = purse(0);
    EXPECT_GT(sold.dwPrice, 0u);
    EXPECT_EQ(sold.dwPrice, after - out);
    EXPECT_EQ(sold.dwLeftDalant, after);
    EXPECT_EQ(sold.dwLeftGold, Gold);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
