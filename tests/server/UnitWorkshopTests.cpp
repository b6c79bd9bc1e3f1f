#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Game/Units/ZqUnitRecords.h"
#include "Game/Units/ZqUnitState.h"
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
        {"a count that the pairs do not fill", {23, 5}, {0, 2, 5, 2}, {23, 6}, 12},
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
}

}  // namespace
}  // namespace zq
