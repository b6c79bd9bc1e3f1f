#include <algorithm>
#include <ranges>

#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Net/Feeds/World/ZqGameFeed.h"
#include "Support/server/LocalServer.h"

namespace zq {
namespace {

constexpr ZqOp AttackError{5, 6};
constexpr ZqOp AttackResultOp{5, 7};
constexpr ZqOp EquipResult{7, 10};

/// A player at the headquarters who swings at monsters placed at chosen distances.
struct Archery : testing::Test {
    Archery() {
        ada.EnterWorld("ada", "pw", "Ada");
        server.Server->Command("/gm as Ada lv 6");  // the rifle's level
    }

    /// Gives an item of the sample game and answers its serial.
    uint16_t Give(std::string_view code, int amount = 1) {
        const std::string reply =
            server.Server->Command(Format("/player give {0} {1} {2}", ada.Session.Base.ZoneIndex, code, amount));
        EXPECT_TRUE(reply.starts_with("serial ")) << reply;
        return static_cast<uint16_t>(std::stoul(reply.substr(7)));
    }
    void Wear(std::string_view weapon) {
        const int answers = ada.Received(EquipResult);
        ada.Session.Send(ZqGameFeed::BuildEquip(Give(weapon), StorageCode::Bag));
        ada.PumpUntil([&] { return ada.Received(EquipResult) > answers; }, "the equip answer");
        const auto answer =
            std::ranges::find(ada.Packets | std::views::reverse, EquipResult, &std::pair<ZqOp, Bytes>::first);
        EXPECT_EQ(answer->second, Bytes{0}) << weapon;
    }
    /// Puts ammunition straight into the embellishment slots, as the server keeps them.
    uint16_t Load(std::string_view ammunition) {
        const uint16_t serial = Give(ammunition, 20);
        server.With([&](ServerContext&, ServerFeatures& features) {
            for (StoredItem& item : features.Clients.ByName("Ada")->Character->Items) {
                if (item.Serial == serial) item.Storage = StorageCode::Embellishment, item.Slot = 0;
            }
        });
        return serial;
    }

    /// The server's answer to one swing at a fresh monster `distance` away: the result, or the refusal.
    std::pair<ZqOp, Bytes> SwingAt(float distance, uint16_t bullet = NoItemSerial) {
        const BaseInfo& base = ada.Session.Base;
        const uint16_t index = server.With([&](ServerContext&, ServerFeatures& features) {
            return features.Monsters
                .Spawn(*features.Monsters.All().front()->Kind, base.MapIndex, {base.X + distance, base.Y, base.Z}, 0)
                .Index;
        });
        // Keep to the pace of a weapon, which the server also checks.
        const int64_t ready = ada.Session.NowMs() + CombatFeature::SwingEveryMs + 50;
        ada.PumpUntil([&] { return ada.Session.NowMs() > ready; }, "the next swing");
        const size_t before = ada.Packets.size();
        ada.Session.Send(ZqGameFeed::BuildAttackGen(++_count, CombatKind::Monster, index, 0, bullet));
        const auto answer = [&] {
            return std::ranges::find_if(ada.Packets | std::views::drop(before), [&](const auto& packet) {
                return packet.first == AttackError || (packet.first == AttackResultOp &&
                                                       ByteReader(packet.second).U32At(1) == ada.Session.AvatarSerial);
            });
        };
        ada.PumpUntil([&] { return answer() != std::ranges::end(ada.Packets); }, "the swing's answer");
        return *answer();
    }

    LocalServer server;
    HeadlessClient ada{server};

private:
    uint32_t _count = 0;
};

TEST_F(Archery, AWeaponsOwnRangeDecidesHowFarItStrikes) {
    struct Case {
        const char* Weapon;  ///< Empty: the starter's knife, which has no range of its own.
        float Distance;
        bool Struck;
    };
    // The bow reaches 90 beyond a bare hand, the rifle 110; the line's lag is allowed for on top.
    constexpr Case Cases[] = {
        {"", 40, true},          {"", 130, false},       {"iwbow01", 130, true},  {"iwbow01", 170, true},
        {"iwbow01", 230, false}, {"iwrfl01", 190, true}, {"iwrfl01", 250, false}, {"iwkna01", 130, false},
    };
    for (const Case& c : Cases) {
        if (*c.Weapon != 0) Wear(c.Weapon);
        const auto [op, body] = SwingAt(c.Distance);
        if (c.Struck) {
            EXPECT_EQ(op, AttackResultOp) << c.Weapon << " at " << c.Distance;
        } else {
            ASSERT_EQ(op, AttackError) << c.Weapon << " at " << c.Distance;
            EXPECT_EQ(body, Bytes{CombatFeature::TooFarCode});
        }
    }
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

TEST_F(Archery, AShotReportsTheAmmunitionItUsed) {
    Wear("iwbow01");
    const uint16_t arrows = Load("ibarw02");
    // Byte 6 of the result is the bullet: the index of the arrows in their table, and 255 for a swing without any.
    EXPECT_EQ(SwingAt(100, arrows).second.at(6), 3);
    EXPECT_EQ(SwingAt(100).second.at(6), CombatFeature::NoBullet);
    EXPECT_EQ(SwingAt(100, Give("ibarw01")).second.at(6), CombatFeature::NoBullet) << "arrows still in the bag";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
