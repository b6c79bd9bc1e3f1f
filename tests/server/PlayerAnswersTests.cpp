// The stand-in's answers to what a player asks of it without the console: siege kits, boxes, rings and ammunition,
// the leader election on its own schedule with the leaders it makes, the strike's state for newcomers and its end,
// and the voice channels that the zone grants.
#include <algorithm>
#include <atomic>
#include <ranges>

#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Nuclear/ZqNuclear.h"
#include "Game/Units/ZqUnitRecords.h"
#include "Game/Units/ZqUnitWire.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/ZqWire.h"
#include "Support/server/LocalServer.h"

namespace zq {
namespace {

/// The body of the latest message of `op`, once `count` of them have come.
Bytes Await(HeadlessClient& client, ZqOp op, int count = 1) {
    client.PumpUntil([&] { return client.Received(op) >= count; }, op.ToString());
    const auto last = std::ranges::find(client.Packets | std::views::reverse, op, &std::pair<ZqOp, Bytes>::first);
    return last->second;
}

/// A clock that the test moves, put in place of the server's where it stands now.
std::shared_ptr<std::atomic<int64_t>> HoldClock(LocalServer& server) {
    auto now = std::make_shared<std::atomic<int64_t>>(0);
    server.With([now](ServerContext& context, ServerFeatures&) {
        *now = context.NowMs();
        context.NowMs = [now] { return now->load(); };
    });
    return now;
}

uint16_t Give(LocalServer& server, const std::string& name, uint8_t table, uint16_t index, uint32_t amount) {
    return server.With([&](ServerContext&, ServerFeatures& features) {
        const StoredItem* item = features.Items.Give(*features.Clients.ByName(name), table, index, amount);
        return item ? item->Serial : uint16_t{0xFFFF};
    });
}

std::optional<StoredItem> Held(LocalServer& server, const std::string& name, uint16_t serial) {
    return server.With([&](ServerContext&, ServerFeatures& features) -> std::optional<StoredItem> {
        for (const StoredItem& item : features.Clients.ByName(name)->Character->Items)
            if (item.Serial == serial) return item;
        return std::nullopt;
    });
}

struct PlayerAnswers : testing::Test {
    PlayerAnswers() {
        ada.EnterWorld("ada", "pw", "Ada");
        bob.EnterWorld("bob", "pw", "Bob");
    }
    LocalServer server;
    HeadlessClient ada{server}, bob{server};
};

using S = SiegeFeature;

/// A kit mounts only from the bag, once, and not over a shield; those who see the player are told it is on and off;
/// a siege attack waits until the kit is mounted and then reaches further than a blow; a release without a kit on is
/// answered so that the client leaves siege mode at once.
TEST_F(PlayerAnswers, ASiegeKitMountsFromTheBagStrikesFromAfarAndComesOff) {
    const auto now = HoldClock(server);
    const auto deploy = [&](uint16_t serial, int count) {
        ada.Session.Send(ZqItemUse::BuildSiege(serial));
        return Await(ada, Op::transform_siege_mode_result_zocl, count)[0];
    };
    EXPECT_EQ(deploy(77, 1), S::NoKit);
    const uint16_t kit = Give(server, "Ada", S::KitTable, 0, 1);
    const uint16_t shield = Give(server, "Ada", uint8_t(ServerItemTable::Shield), 0, 1);
    server.With([&](ServerContext&, ServerFeatures& features) {
        for (StoredItem& item : features.Clients.ByName("Ada")->Character->Items)
            if (item.Serial == shield) item.Storage = StorageCode::Worn;
    });
    EXPECT_EQ(deploy(kit, 2), S::ShieldWorn);
    server.With([&](ServerContext&, ServerFeatures& features) {
        for (StoredItem& item : features.Clients.ByName("Ada")->Character->Items)
            if (item.Serial == shield) item.Storage = StorageCode::Bag;
    });
    EXPECT_EQ(deploy(kit, 3), S::Done);
    const Bytes on = Await(bob, Op::transform_siege_mode_other_inform);
    ASSERT_EQ(on.size(), 9u);
    EXPECT_EQ(ByteReader(on).U32At(0), ada.Session.AvatarSerial);
    EXPECT_EQ(on[6], 0) << "the kit's index";
    EXPECT_EQ(deploy(kit, 4), S::InUse);

    // A monster just beyond a blow's reach but within the kit's.
    const auto [index, serial] = server.With([&](ServerContext&, ServerFeatures& features) {
        const CharacterRecord& character = *features.Clients.ByName("Ada")->Character;
        const float away = features.Combat.AttackReach(character) + S::KitRange / 2 + MoveFeature::Slack;
        Monster& monster = features.Monsters.Spawn(*features.Monsters.All().front()->Kind, character.Map,
                                                   {character.Pos[0] + away, character.Pos[1], character.Pos[2]}, 0);
        return std::pair{monster.Index, monster.Serial};
    });
    const auto attack = [&] {
        ByteWriter out;
        out.U32(1).U8(uint8_t(CombatKind::Monster)).U16(0).U16(0).U8(0).U16(0xFFFF).U16(index);
        ada.Session.Send(ZqWire::Build(Op::attack_siege_request_clzo, out.View()));
    };
    attack();
    ada.PumpUntil([&] { return server.Violations() == 1; }, "an attack before the kit is mounted");
    *now += S::DeployMs;
    attack();
    const Bytes result = Await(ada, Op::attack_siege_result);
    ASSERT_EQ(result.size(), 23u);
    EXPECT_EQ(ByteReader(result).U32At(1), ada.Session.AvatarSerial);
    EXPECT_EQ(result[12], 1) << "one target";
    EXPECT_EQ(ByteReader(result).U32At(14), serial);
    EXPECT_GT(ByteReader(result).U16At(18), 0);

    ada.Session.Send(ZqItemUse::BuildSiegeRelease());
    EXPECT_EQ(Await(ada, Op::release_siege_mode_result_zocl)[0], S::Done);
    EXPECT_EQ(ByteReader(Await(bob, Op::release_siege_mode_other_inform)).U32At(0), ada.Session.AvatarSerial);
    ada.Session.Send(ZqItemUse::BuildSiegeRelease());
    EXPECT_EQ(Await(ada, Op::release_siege_mode_result_zocl, 2)[0], S::NotDeployed);
    EXPECT_EQ(server.Violations(), 1) << server.ViolationText();
}

/// The class reward's gift opens into what it holds, one of a stack at a time; a box that is not held is refused,
/// and so is an opening without room for what comes out.
TEST_F(PlayerAnswers, ABoxOpensIntoWhatItHoldsOneOfAStackAtATime) {
    using B = BoxFeature;
    const auto open = [&](uint16_t index, uint16_t serial, int count) {
        ada.Session.Send(ZqWire::Build(Op::exchange_item_request_clzo, ByteWriter().U16(index).U16(serial).Take()));
        return Await(ada, Op::exchange_item_result_zocl, count);
    };
    const uint16_t gift = Give(server, "Ada", B::BoxTable, 10, 3);
    EXPECT_EQ(open(11, gift, 1)[0], B::NoBox) << "another box's index";
    const Bytes opened = open(10, gift, 2);
    ASSERT_EQ(opened.size(), 14u);
    const ByteReader in(opened);
    EXPECT_EQ(opened[0], B::Opened);
    EXPECT_EQ(opened[1], 13);
    EXPECT_EQ(in.U16At(2), 0);
    EXPECT_EQ(in.U32At(4), 5u);
    const std::optional<StoredItem> potions = Held(server, "Ada", in.U16At(8));
    ASSERT_TRUE(potions);
    EXPECT_EQ(potions->Dur, 5u);
    EXPECT_EQ(Held(server, "Ada", gift)->Dur, 2u);

    while (Give(server, "Ada", 13, 1, 1) != 0xFFFF) {
    }
    const Bytes full = open(10, gift, 3);
    EXPECT_EQ(full[0], B::NoRoom);
    EXPECT_EQ(ByteReader(full).U32At(4), 1u) << "one free slot needed";
    EXPECT_EQ(Held(server, "Ada", gift)->Dur, 2u) << "nothing taken";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// Rings, amulets and ammunition take their table's two slots; a third swaps with the one that the request names,
/// which goes back to the bag where the new one lay.
TEST_F(PlayerAnswers, RingsAndAmmunitionTakeTheirTwoSlotsAndSwapWithTheNamedOne) {
    using E = EmbellishFeature;
    int sent = 0;
    const auto put = [&](uint16_t serial, uint16_t off) {
        ada.Session.Send(ZqItemUse::BuildEmbellish(serial, off));
        return Await(ada, Op::embellish_result_zocl, ++sent)[0];
    };
    const uint16_t ring1 = Give(server, "Ada", 8, 0, 1), ring2 = Give(server, "Ada", 8, 0, 1),
                   ring3 = Give(server, "Ada", 8, 0, 1), arrows = Give(server, "Ada", 10, 0, 100),
                   potion = Give(server, "Ada", 13, 0, 1);
    EXPECT_EQ(put(ring1, E::NothingOff), E::LevelLow) << "a ring of level 2";
    server.Command("/gm as Ada lv 5");
    struct Case {
        uint16_t Serial, Off;
        uint8_t Code;
        int Slot;
    };
    for (const Case& c : {Case{ring1, E::NothingOff, E::Done, 0}, Case{ring2, E::NothingOff, E::Done, 1},
                          Case{ring3, E::NothingOff, E::NoSlot, -1}, Case{potion, E::NothingOff, E::Refused, -1},
                          Case{ring3, arrows, E::Refused, -1}, Case{arrows, E::NothingOff, E::Done, 4}}) {
        EXPECT_EQ(put(c.Serial, c.Off), c.Code) << c.Serial;
        const StoredItem item = *Held(server, "Ada", c.Serial);
        EXPECT_EQ(item.Storage, c.Slot < 0 ? StorageCode::Bag : StorageCode::Embellishment) << c.Serial;
        if (c.Slot >= 0) EXPECT_EQ(item.Slot, c.Slot) << c.Serial;
    }
    const int ring3Slot = Held(server, "Ada", ring3)->Slot;
    EXPECT_EQ(put(ring3, ring1), E::Done);
    EXPECT_EQ(Held(server, "Ada", ring3)->Slot, 0);
    EXPECT_EQ(Held(server, "Ada", ring1)->Storage, StorageCode::Bag);
    EXPECT_EQ(Held(server, "Ada", ring1)->Slot, ring3Slot);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// With a short schedule the election opens, votes and closes by itself; a race that nobody stood for is led by its
/// player in the world, who then holds the archon's rank: the leaders' message names him, everyone sees his state
/// flags, and the strike control asks him to enable it.
TEST(ServerElection, TheScheduleElectsALeaderWhoseRankEveryoneSeesAndWhoMayStrike) {
    LocalServer server([](ServerOptions& options) { options.ElectionEvery = 2; });
    HeadlessClient ada(server), cyd(server);
    ada.EnterWorld("ada", "pw", "Ada");
    cyd.EnterWorld("cyd", "pw", "Cyd", 2);
    const Bytes first = Await(ada, Op::notify_race_leader_s_owner_u_taxrate);
    ASSERT_EQ(first.size(), 222u);
    EXPECT_EQ(first[0], 0) << "nobody leads before the first election";

    const Bytes final = Await(ada, Op::pt_notify_final_decision);
    EXPECT_EQ(AsText(ByteView(final).subspan(0, 3)), "Ada");
    const Bytes leaders = Await(ada, Op::notify_race_leader_s_owner_u_taxrate, 2);
    EXPECT_EQ(AsText(ByteView(leaders).subspan(0, 4)), std::string("Ada") + '\0');
    EXPECT_EQ(AsText(ByteView(Await(cyd, Op::pt_notify_final_decision)).subspan(0, 3)), "Cyd") << "each race its own";
    cyd.PumpUntil(
        [&] {
            return std::ranges::any_of(cyd.Packets, [&](const auto& packet) {
                return packet.first == Op::state_inform &&
                       ByteReader(packet.second).U32At(0) == ada.Session.AvatarSerial &&
                       ZqNuclear::BossCode(ByteReader(packet.second).U64At(4)) == 10;
            });
        },
        "Ada's archon's flags");

    const std::string zone = std::to_string(ada.Session.Base.ZoneIndex);
    EXPECT_FALSE(server.Command("/player give " + zone + " itnuk01 1").starts_with("error:"));
    const uint16_t control = server.With([](ServerContext&, ServerFeatures& features) {
        for (const StoredItem& item : features.Clients.ByName("Ada")->Character->Items)
            if (item.Table == uint8_t(ServerItemTable::Trap)) return item.Serial;
        return uint16_t{0};
    });
    ada.Session.Send(ZqItemUse::BuildTrap(0xFFFF, 0, 0, 0, control));
    EXPECT_EQ(Await(ada, {60, 0})[0], StrikeFeature::EnableControl);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// A player who comes into the world while a bomb waits for its missile is told of it, and a leader who leaves
/// before the missile takes the bomb with him, in everyone's sight.
TEST_F(PlayerAnswers, AStrikesBombIsToldToNewcomersAndDestroyedWhenItsLeaderLeaves) {
    HoldClock(server);
    const std::string zone = std::to_string(ada.Session.Base.ZoneIndex);
    server.Command("/player state " + zone + " 65536");
    server.Command("/nuke arm " + zone);
    ada.Session.Send(ZqNuclear::BuildDropPosition({40, 2, -30}));
    Await(bob, {60, 7});
    HeadlessClient cid(server);
    cid.EnterWorld("cid", "pw", "Cid");
    const std::vector<ZqNuclear::BombAt> bombs = ZqNuclear::CurrentState(Await(cid, {60, 10}));
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_EQ(bombs[0].Cls, 0);
    EXPECT_EQ(bombs[0].Pos, glm::vec3(40, 2, -30));
    ada.Session.Close();
    EXPECT_EQ(Await(bob, {60, 9}), (Bytes{0, 0}));
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& features) { return features.Strikes.Strikes(); }), 0u);
    EXPECT_EQ(bob.Received({60, 5}), 0) << "no missile";
}

/// The zone grants Party and Guild only to a member, and Race only to a race leader in the headquarters or the mine;
/// the guild channel then reaches the guild's other members.
TEST_F(PlayerAnswers, VoiceGrantsFollowThePartyTheGuildAndTheLeadersPlace) {
    using P = VoiceProto;
    const auto grants = [&](const std::string& name) {
        return server.With([&](ServerContext&, ServerFeatures& features) -> int {
            const ZoneClient* client = features.Clients.ByName(name);
            const auto player = features.Voice.Directory().Get(client->AvatarSerial);
            return player ? player->Grants : -1;
        });
    };
    const auto awaitGrants = [&](const std::string& name, int mask) {
        ada.PumpUntil([&] { return grants(name) == mask; }, Format("the grants 0x{0:X2} of {1}", mask, name));
    };
    const int nearby = P::ChannelBit(VoiceChannel::Nearby), party = P::ChannelBit(VoiceChannel::Party),
              guild = P::ChannelBit(VoiceChannel::Guild), race = P::ChannelBit(VoiceChannel::Race);
    awaitGrants("Ada", nearby);
    const std::string adaZone = std::to_string(ada.Session.Base.ZoneIndex),
                      bobZone = std::to_string(bob.Session.Base.ZoneIndex);
    EXPECT_FALSE(server.Command("/guild found Lanterns").starts_with("error:"));
    EXPECT_FALSE(server.Command("/guild join Lanterns " + adaZone).starts_with("error:"));
    EXPECT_FALSE(server.Command("/guild join Lanterns " + bobZone).starts_with("error:"));
    awaitGrants("Ada", nearby | guild);
    const uint32_t guildOf = server.With(
        [&](ServerContext&, ServerFeatures& features) { return features.Voice.Directory().ByName("Bob")->Guild; });
    EXPECT_NE(guildOf, 0u);
    EXPECT_FALSE(server.Command("/party bots " + adaZone + " 1").starts_with("error:"));
    awaitGrants("Ada", nearby | party | guild);
    EXPECT_EQ(grants("Bob"), nearby | guild) << "not in Ada's party";

    server.With([](ServerContext&, ServerFeatures& features) {
        features.RaceOffice.Leaders[0] = {{.Serial = features.Clients.ByName("Ada")->Character->Serial, .Name = "Ada"}};
    });
    awaitGrants("Ada", nearby | party | guild | race);  // a leader at home
    server.With([](ServerContext&, ServerFeatures& features) {
        features.Clients.ByName("Ada")->Character->Map = VoiceRelayFeature::MineMap + 1;
    });
    awaitGrants("Ada", nearby | party | guild);
    server.With([](ServerContext&, ServerFeatures& features) {
        features.Clients.ByName("Ada")->Character->Map = VoiceRelayFeature::MineMap;
    });
    awaitGrants("Ada", nearby | party | guild | race);
}

/// A unit sells back from storage for half its key's price, and its key leaves the bag; one out in the world must
/// come back first. Each delivery raises its pulling fee, which its owner is told. The trunk's pages come with the
/// world entry.
TEST_F(PlayerAnswers, AUnitSellsFromStorageAndEachDeliveryRaisesItsFee) {
    const uint8_t pages[] = {TrunkFeature::PagesVersion, 1, 1, 1};
    EXPECT_EQ(Await(ada, Op::trunk_pages), Bytes(std::begin(pages), std::end(pages)));
    server.Command("/gm as Ada show me the money 500000");
    ada.Session.Send(ZqWire::Build({23, 1}, Bytes{0}));
    const Bytes bought = Await(ada, {23, 2});
    ASSERT_EQ(bought[0], BattleUnitFeature::Ok);
    const uint16_t key = ByteReader(bought).U16At(4);
    const uint32_t before = ByteReader(bought).U32At(6);

    const BaseInfo& base = ada.Session.Base;
    ada.Session.Send(ZqItemUse::BuildUnitDelivery(0, 255, int16_t(base.X), int16_t(base.Y), int16_t(base.Z)));
    EXPECT_EQ(Await(ada, {23, 21}), (ByteWriter().U8(0).U32(BattleUnitFeature::FeeStep).Take()));
    ada.Session.Send(ZqUnitWire::BuildSell(0));
    EXPECT_EQ(Await(ada, {23, 4})[0], BattleUnitFeature::AlreadyOut);
    ada.Session.Send(ZqWire::Build({23, 15}, {}));
    Await(ada, {23, 16});

    ada.Session.Send(ZqUnitWire::BuildSell(0));
    const Bytes sold = Await(ada, {23, 4}, 2);
    ASSERT_EQ(sold.size(), 24u);
    const ByteReader in(sold);
    EXPECT_EQ(sold[0], BattleUnitFeature::Ok);
    EXPECT_EQ(in.U16At(2), key);
    const uint32_t half = uint32_t(ZqUnitRecords::KeyItem(0)->Price) / BattleUnitFeature::SellShare;
    EXPECT_EQ(in.U32At(16), before - ZqUnitRecords::DeliveryFee(0, MoneyDeskFeature::TaxRate, false) + half);
    EXPECT_FALSE(Held(server, "Ada", key)) << "the key is gone";
    ada.Session.Send(ZqUnitWire::BuildSell(0));
    const Bytes refused = Await(ada, {23, 4}, 3);
    ASSERT_EQ(refused.size(), 24u) << "the client takes no shorter answer";
    EXPECT_EQ(refused[0], BattleUnitFeature::NoUnit);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
