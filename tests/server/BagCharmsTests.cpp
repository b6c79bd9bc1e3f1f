// The stand-in's answers to the firecracker, the recovery item, the trunk bell and the radar, sent as the client's
// item-use rules build them: each success, and each refusal that the server gives.
#include <atomic>
#include <memory>
#include <ranges>

#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Game/Items/ZqItemUse.h"
#include "Net/Feeds/Services/ZqNoticeFeed.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/ZqWire.h"
#include "Support/server/LocalServer.h"

namespace zq {
namespace {

using C = BagCharmsFeature;

struct BagCharms : testing::Test {
    BagCharms() { ada.EnterWorld("ada", "pw", "Ada"); }

    /// The first byte of the answer to a request, once it has come.
    uint8_t Ask(const Bytes& frame, ZqOp answer) {
        const int before = ada.Received(answer);
        ada.Session.Send(frame);
        ada.PumpUntil([&] { return ada.Received(answer) > before; }, answer.ToString());
        const auto last = std::ranges::find(ada.Packets | std::views::reverse, answer, &std::pair<ZqOp, Bytes>::first);
        return last->second.at(0);
    }
    uint16_t Give(uint8_t table, uint16_t index, uint32_t amount) {
        return server.With([&](ServerContext&, ServerFeatures& features) {
            const StoredItem* item = features.Items.Give(*features.Clients.ByName("Ada"), table, index, amount);
            return item ? item->Serial : uint16_t{0xFFFF};
        });
    }
    /// How many of the item the bag holds; 0 once it is gone.
    uint32_t Amount(uint16_t serial) {
        return server.With([&](ServerContext&, ServerFeatures& features) {
            for (const StoredItem& item : features.Clients.ByName("Ada")->Character->Items)
                if (item.Serial == serial && item.Storage == StorageCode::Bag) return std::max<uint32_t>(item.Dur, 1);
            return uint32_t{0};
        });
    }
    double Exp() {
        return server.With(
            [](ServerContext&, ServerFeatures& features) { return features.Clients.ByName("Ada")->Character->Exp; });
    }
    std::string Index() const { return std::to_string(ada.Session.Base.ZoneIndex); }
    void Die() {
        const int before = ada.Received({3, 23});
        server.Command("/player kill " + Index());
        ada.PumpUntil([&] { return ada.Received({3, 23}) > before; }, "the death");
    }
    void Revive() {
        ada.Session.Send(ZqWire::Build({3, 37}));
        ada.PumpUntil([&] { return ada.Session.MapInMode == 2 && ada.Session.State == SessionState::InWorld; },
                      "the revival");
    }

    LocalServer server;
    HeadlessClient ada{server};
};

TEST_F(BagCharms, AFirecrackerBurstsOneOfItsStackAndOnlyFromTheLivingsBag) {
    const uint16_t cracker = Give(C::FirecrackerTable, 0, 2);
    const uint16_t bell = Give(C::LinkTable, 0, 1);
    EXPECT_EQ(Ask(ZqItemUse::BuildFirecracker(900), Op::use_fire_cracker_item_result), C::NoFirecracker)
        << "nothing by that serial";
    EXPECT_EQ(Ask(ZqItemUse::BuildFirecracker(bell), Op::use_fire_cracker_item_result), C::NoFirecracker)
        << "not a firecracker";
    EXPECT_EQ(Amount(bell), 1u);

    const uint32_t held = Amount(cracker);
    EXPECT_EQ(Ask(ZqItemUse::BuildFirecracker(cracker), Op::use_fire_cracker_item_result), C::Burst);
    EXPECT_EQ(Amount(cracker), held - 1);
    Die();
    EXPECT_EQ(Ask(ZqItemUse::BuildFirecracker(cracker), Op::use_fire_cracker_item_result), C::FirecrackerDead);
    EXPECT_EQ(Amount(cracker), held - 1);
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.Charms.Bursts; }), 1);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// A fall costs a share of the level's experience; the recovery item wins back the share that the item data names,
/// once for that fall, and only from the living.
TEST_F(BagCharms, TheRecoveryItemWinsBackPartOfTheLastFallOnce) {
    const uint16_t mender = Give(C::RecoveryTable, 0, 2);
    const uint16_t cracker = Give(C::FirecrackerTable, 0, 1);
    EXPECT_EQ(Ask(ZqItemUse::BuildRecover(mender), Op::use_recover_lossexp_item_result), C::NothingLost)
        << "no fall yet";
    server.Command(Format("/player exp {0} 30", Index()));
    const double before = Exp();
    ASSERT_GT(before, 0);
    Die();
    const double lost = before - Exp();
    ASSERT_GT(lost, 0) << "a fall costs experience";
    EXPECT_EQ(lost, std::min(before, CombatFeature::ExpToNext(1) * CombatFeature::DeathLoss));
    EXPECT_EQ(Ask(ZqItemUse::BuildRecover(mender), Op::use_recover_lossexp_item_result), C::RecoveryDead);
    Revive();
    EXPECT_EQ(Ask(ZqItemUse::BuildRecover(cracker), Op::use_recover_lossexp_item_result), C::NoRecoveryItem);
    const uint32_t held = Amount(mender);
    EXPECT_EQ(Ask(ZqItemUse::BuildRecover(mender), Op::use_recover_lossexp_item_result), C::Recovered);
    // The sample game's mender wins back half.
    EXPECT_DOUBLE_EQ(Exp(), before - lost + std::floor(lost * 50 / 100));
    EXPECT_EQ(Amount(mender), held - 1);
    EXPECT_EQ(Ask(ZqItemUse::BuildRecover(mender), Op::use_recover_lossexp_item_result), C::NothingLost)
        << "once for each fall";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// The trunk bell opens the storage from afar and is used up; anything else, or an item that names no service, is
/// refused with the codes that the client names.
TEST_F(BagCharms, TheTrunkBellLinksToItsServiceAndIsUsedUp) {
    const uint16_t bell = Give(C::LinkTable, 0, 1);
    const uint16_t cracker = Give(C::FirecrackerTable, 0, 1);
    const uint16_t mute = server.With([](ServerContext&, ServerFeatures& features) {
        // A link item that the item data gives no service.
        CharacterRecord& character = *features.Clients.ByName("Ada")->Character;
        character.Items.push_back(
            {.Storage = StorageCode::Bag, .Table = C::LinkTable, .Index = 9, .Dur = 1, .Slot = 30, .Serial = 777});
        return uint16_t{777};
    });
    EXPECT_EQ(Ask(ZqItemUse::BuildNpcLink(cracker), Op::npclink_check_item_result_zocl), C::NotLinkItem);
    EXPECT_EQ(Ask(ZqItemUse::BuildNpcLink(mute), Op::npclink_check_item_result_zocl), C::NoService);
    Bytes worn = ZqItemUse::BuildNpcLink(bell);
    worn[4] = StorageCode::Worn;  // the storage byte of the body: only the bag is asked from
    EXPECT_EQ(Ask(worn, Op::npclink_check_item_result_zocl), C::NotLinkItem);
    EXPECT_EQ(Amount(bell), 1u);

    EXPECT_EQ(Ask(ZqItemUse::BuildNpcLink(bell), Op::npclink_check_item_result_zocl), C::Linked);
    EXPECT_EQ(Amount(bell), 0u) << "the sample game's bell is not reusable";
    EXPECT_EQ(Ask(ZqItemUse::BuildNpcLink(bell), Op::npclink_check_item_result_zocl), C::NotLinkItem)
        << "gone with its use";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// A radar scans the map around its user: the answer gives the reuse delay and comes before the pages of what stands
/// there, and the radar is used up. Another one waits for the delay; the dead, and anything but a radar in the bag,
/// are refused.
TEST_F(BagCharms, TheRadarScansBeforeItsPagesAndWaitsForItsDelay) {
    // The server's clock from here on, which the test moves on by hand.
    const auto now = std::make_shared<std::atomic<int64_t>>(SteadyNowMs());
    server.With([now](ServerContext& context, ServerFeatures&) { context.NowMs = [now] { return now->load(); }; });
    const uint16_t radar = Give(C::RadarTable, 0, 2);
    const uint16_t cracker = Give(C::FirecrackerTable, 0, 1);
    const auto delay = [&] {
        const auto last = std::ranges::find(ada.Packets | std::views::reverse, Op::use_radar_result_zocl,
                                            &std::pair<ZqOp, Bytes>::first);
        return DecodeRecord<_use_radar_result_zocl>(last->second).dwDelaySec;
    };
    EXPECT_EQ(Ask(ZqItemUse::BuildRadar(900), Op::use_radar_result_zocl), C::NoRadar) << "nothing by that serial";
    EXPECT_EQ(Ask(ZqItemUse::BuildRadar(cracker), Op::use_radar_result_zocl), C::NoRadar) << "not a radar";
    Bytes worn = ZqItemUse::BuildRadar(radar);
    worn[4] = StorageCode::Worn;  // the storage byte of the body: only the bag is asked from
    EXPECT_EQ(Ask(worn, Op::use_radar_result_zocl), C::NoRadar);
    EXPECT_EQ(Amount(radar), 2u);

    // A monster within the radar's reach, to be found.
    server.With([&](ServerContext&, ServerFeatures& features) {
        const BaseInfo& base = ada.Session.Base;
        features.Monsters.Spawn(*features.Monsters.All().front()->Kind, base.MapIndex, {base.X + 30, base.Y, base.Z},
                                0);
    });
    const size_t before = ada.Packets.size();
    EXPECT_EQ(Ask(ZqItemUse::BuildRadar(radar), Op::use_radar_result_zocl), C::Scanned);
    EXPECT_EQ(delay(), C::RadarDelaySec);
    ada.PumpUntil([&] { return ada.Received({7, 52}) > 0; }, "the scan's page");
    // Where the first message of `op` since the scan stands among those that came.
    const auto at = [&](ZqOp op) {
        return std::ranges::find(ada.Packets.begin() + static_cast<std::ptrdiff_t>(before), ada.Packets.end(), op,
                                 &std::pair<ZqOp, Bytes>::first) -
               ada.Packets.begin();
    };
    EXPECT_LT(at(Op::use_radar_result_zocl), at({7, 52})) << "the client starts its scan before the pages come";
    const auto page = ZqNoticeFeed::TryRadar(ada.Packets.at(static_cast<size_t>(at({7, 52}))).second);
    ASSERT_TRUE(page);
    EXPECT_GE(page->Blips.size(), 1u) << "the monster beside her";
    EXPECT_EQ(Amount(radar), 1u);

    now->fetch_add(int64_t{C::RadarDelaySec} * 1000 - 30'000);
    EXPECT_EQ(Ask(ZqItemUse::BuildRadar(radar), Op::use_radar_result_zocl), C::RadarWait);
    EXPECT_EQ(delay(), 30u) << "the seconds left";
    EXPECT_EQ(Amount(radar), 1u);
    Die();
    now->fetch_add(30'000);
    EXPECT_EQ(Ask(ZqItemUse::BuildRadar(radar), Op::use_radar_result_zocl), C::RadarDead);
    Revive();
    EXPECT_EQ(Ask(ZqItemUse::BuildRadar(radar), Op::use_radar_result_zocl), C::Scanned) << "the delay is over";
    EXPECT_EQ(Amount(radar), 0u);
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.Charms.RadarScans; }), 2);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
