/*
 * Plays two or three clients against one local server and compares what their models hold with
 * what the server holds. A step goes either through a model, such as a trade or a cast, or as a
 * message sent directly on the session. Its outcome is then awaited by running frames of the
 * clients in turn, so that none of them lags behind. The helpers search the packets that a client
 * has kept, so an old message can satisfy a wait unless the test compares counts or contents. The
 * server's count of violations, where it is checked, shows whether a request was held to be
 * against the rules.
 */
#include <gtest/gtest.h>

#include "Game/Tables/ZqStep3Data.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Feeds/Character/ZqStep4Feed.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Records/BuddyRecords.h"
#include "Protocol/Records/GuildRecords.h"
#include "Protocol/Records/GuildRequests.h"
#include "Protocol/ZqWire.h"
#include "Support/server/PlayedClient.h"
#include "server/People/BuddyFeature.h"
#include "server/People/GuildFeature.h"

namespace zq {
namespace {

// Index of the weapon within an entity's Parts. The value there is the item's number within its
// kind: the starting knife shows 0, and the sword given as 6.1 shows 1.
constexpr size_t WeaponPart = 6;

/// The body of the last message of this opcode that the client has had, if any.
std::optional<Bytes> LastOf(const PlayedClient& client, ZqOp op) {
    // Goes from the newest packet back and copies the body, so the result stays valid when more
    // packets arrive.
    for (auto it = client.Client.Packets.rbegin(); it != client.Client.Packets.rend(); ++it) {
        if (it->first == op) return it->second;
    }
    return std::nullopt;
}

std::vector<ChatLine> Heard(const PlayedClient& client) {
    std::vector<ChatLine> lines;
    for (const auto& [op, body] : client.Client.Packets) {
        if (const auto line = ZqChat::TryParse(op, body)) lines.push_back(*line);
    }
    return lines;
}

// Both texts must match exactly. Since old lines still count, a test that waits for a second line
// needs a different text for it, as with psst and now? below.
bool HeardFrom(const PlayedClient& client, std::string_view sender, std::string_view text) {
    return std::ranges::any_of(Heard(client),
                               [&](const ChatLine& line) { return line.Sender == sender && line.Text == text; });
}

/// Two players with the client's own session and models: each sees the other with the equipment worn, they talk,
/// form a party and trade, and afterwards what each model holds is what the server holds, and so after a relog.
TEST(ServerTwoClients, PlayersSeeEachOtherTalkFormAPartyAndTrade) {
    LocalServer server;
    // Held by pointer so that the clients can be replaced for the relog and destroyed before the
    // server stops.
    auto ada = std::make_unique<PlayedClient>(server);
    auto bob = std::make_unique<PlayedClient>(server);
    ada->EnterWorld("ada", "pw", "Ada");
    bob->EnterWorld("bob", "pw", "Bob");
    ada->PumpUntil([&] { return ada->Character.Inventory.InventoryLoaded; }, "Ada's bag");
    bob->PumpUntil([&] { return bob->Character.Inventory.InventoryLoaded; }, "Bob's bag");
    // Ada's FramesUntil runs her frames, and each check of the condition first runs one of Bob's.
    // A wait that ran Ada alone would leave Bob's model behind, and a condition on it might never
    // come true.
    const auto both = [&](const std::function<bool()>& condition, std::string_view what) {
        ada->FramesUntil(
            [&] {
                bob->Frame();
                return condition();
            },
            what);
    };

    // Each sees the other, wearing the starting knife; a sword that Bob puts on reaches Ada's view of him.
    EntityRef bobSeen;
    EntityRef adaSeen;
    both(
        [&] {
            bobSeen = ada->World.TryGet(ObjKind::Player, bob->Session.AvatarSerial);
            adaSeen = bob->World.TryGet(ObjKind::Player, ada->Session.AvatarSerial);
            return bobSeen && adaSeen && bobSeen->Parts && adaSeen->Parts;
        },
        "each other with equipment");
    EXPECT_EQ(bobSeen->Name, "Bob");
    EXPECT_EQ(adaSeen->Name, "Ada");
    EXPECT_EQ((*bobSeen->Parts)[WeaponPart], 0);
    const std::string reply = server.Server->Command(Format("/player give {0} 6.1 1", bob->Session.Base.ZoneIndex));
    // Takes the number after the reply's first space as the serial of the new item. The model
    // knows the item only once the server's message has come, hence the wait before Equip.
    const auto sword = static_cast<uint16_t>(std::stoi(reply.substr(reply.find(' ') + 1)));
    bob->PumpUntil([&] { return bob->Character.Items.Contains(sword); }, "the sword");
    server.Server->Command("/gm as Bob lv 3");  // the sword's level
    ASSERT_TRUE(bob->Equip(bob->Character.Items.Find(sword)));
    // Reads the same entity as before without a new lookup, so the change has to arrive in the
    // object that Ada already holds.
    both([&] { return bobSeen->Parts && (*bobSeen->Parts)[WeaponPart] == 1; }, "Bob's sword in Ada's view");

    // Talk round about, and in a whisper.
    ada->Session.Send(*ZqChat::Build(ChatChannel::Circle, "hello Bob"));
    bob->Session.Send(*ZqChat::Build(ChatChannel::Whisper, "hello Ada", "Ada"));
    both([&] { return HeardFrom(*bob, "Ada", "hello Bob") && HeardFrom(*ada, "Bob", "hello Ada"); }, "the lines");

    // A party: Ada invites, Bob's model answers yes, and both lists hold the two of them.
    ada->Session.Send(ZqStep3Feed::BuildPartyInvite(bob->Session.Base.ZoneIndex));
    both([&] { return bob->Character.Group.PartyAsk.has_value(); }, "the invitation");
    // AnswerParty names no party or player, so it depends on the invitation that the wait above
    // has seen arrive.
    ASSERT_TRUE(bob->Character.Group.AnswerParty(true));
    both([&] { return ada->Character.Group.Party.size() == 2 && bob->Character.Group.Party.size() == 2; },
         "the party on both sides");
    EXPECT_TRUE(bob->Character.Group.IsParty(ada->Session.AvatarSerial));
    // Each member's row reaches the other, and the leader hands the lead on.
    const auto mateOf = [](const PlayedClient& client, uint32_t serial) {
        return *std::ranges::find(client.Character.Group.Party, serial, &PartyMate::Serial);
    };
    both([&] { return mateOf(*ada, bob->Session.AvatarSerial).Level >= 1; }, "Bob's row");
    EXPECT_EQ(mateOf(*bob, ada->Session.AvatarSerial).HpRate, 10000);
    EXPECT_EQ(ada->Character.Group.PartyBoss, ada->Session.AvatarSerial);
    ada->Session.Send(ZqWire::Build({16, 15}, ByteWriter().U32(bob->Session.AvatarSerial).Take()));
    both(
        [&] {
            return ada->Character.Group.PartyBoss == bob->Session.AvatarSerial &&
                   bob->Character.Group.PartyBoss == bob->Session.AvatarSerial;
        },
        "the new leader on both sides");
    bob->Session.Send(*ZqChat::Build(ChatChannel::Party, "with you"));
    both([&] { return HeardFrom(*ada, "Bob", "with you"); }, "the party line");
    // A class skill that reaches the party around lays its effect on both.
    int32_t counter = 0;
    ASSERT_TRUE(ada->Character.Casting.Cast(ZqStep3Data::Sf(SfDef::ClassSkillType, 1), CombatKind::Player,
                                            ada->Session.Base.ZoneIndex, ada->Session.AvatarSerial, 0, 0, 0, counter));
    // Ada casts on herself, so the effect in Bob's model has to come by way of the party.
    both([&] { return !ada->Character.Effects.Buffs.empty() && !bob->Character.Effects.Buffs.empty(); },
         "the effect on both");
    EXPECT_EQ(bob->Character.Effects.Buffs.front().Code, EffectFeature::CodeOf(SfDef::ClassSkillType, 1));

    // A trade: Ada's return items and some money for Bob's knife, through both trade models.
    server.Server->Command("/gm as Ada show me the rizazi 1000");
    ada->PumpUntil([&] { return ada->Character.Rizazi == 1000; }, "Ada's money");
    Step4Trade& adaTrade = ada->Exchange.Trade;
    Step4Trade& bobTrade = bob->Exchange.Trade;
    ASSERT_TRUE(adaTrade.AskTrade(bob->Session.Base.ZoneIndex, bob->Session.AvatarSerial, "Bob", false));
    both([&] { return bobTrade.Asked.has_value(); }, "the question");
    ASSERT_TRUE(bobTrade.AnswerTrade(true));
    both([&] { return adaTrade.Trading && bobTrade.Trading; }, "the open trade");
    const HeldItem returns = ada->Character.Items.Find(1);
    // Serial 1 is Ada's stack of return items and serial 0 is Bob's knife. The knife was worn at
    // first; the sword took its place and sent it to the bag, which the next check confirms.
    const HeldItem knife = bob->Character.Items.Find(0);
    ASSERT_TRUE(returns && knife && knife->Storage == StorageCode::Bag);
    ASSERT_TRUE(adaTrade.Offer(returns, static_cast<int>(returns->Amount())));
    ASSERT_TRUE(bobTrade.Offer(knife, 1));
    both([&] { return adaTrade.Theirs[0] && bobTrade.Theirs[0]; }, "the offers");
    // Each stage waits for both sides: the offers are seen before the locks, and the locks before
    // the confirmations, so that each model is ready for the step asserted next.
    ASSERT_TRUE(adaTrade.Lock(250, 0));
    ASSERT_TRUE(bobTrade.Lock(0, 0));
    both([&] { return adaTrade.PartnerLocked && bobTrade.PartnerLocked; }, "both locks");
    ASSERT_TRUE(adaTrade.Confirm());
    ASSERT_TRUE(bobTrade.Confirm());
    both([&] { return !adaTrade.Trading && !bobTrade.Trading; }, "the exchange");
    // Ada pays 250 of her 1000 and keeps 750; Bob had none and ends with 250.
    EXPECT_EQ(ada->Character.Rizazi, 750u);
    EXPECT_EQ(bob->Character.Rizazi, 250u);
    EXPECT_FALSE(ada->Character.Items.Contains(1));
    EXPECT_EQ(ada->Held(), ada->HeldOnServer());
    EXPECT_EQ(bob->Held(), bob->HeldOnServer());
    EXPECT_EQ(ada->FeedErrors + bob->FeedErrors, 0);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();

    // A relog counts the serials afresh, on both sides alike.
    for (auto* client : {&ada, &bob}) {
        (*client)->Session.Logout();
        (*client)->Client.PumpUntil(SessionState::Closed);
    }
    ada = std::make_unique<PlayedClient>(server);
    bob = std::make_unique<PlayedClient>(server);
    ada->EnterWorld("ada", "pw", "Ada");
    bob->EnterWorld("bob", "pw", "Bob");
    ada->PumpUntil([&] { return ada->Character.Inventory.InventoryLoaded; }, "Ada's bag again");
    bob->PumpUntil([&] { return bob->Character.Inventory.InventoryLoaded; }, "Bob's bag again");
    // Taken after the relog, because the renewed serials can differ from those held before it;
    // these sets are what the restart is measured against.
    const std::set<std::string> adaHeld = ada->Held();
    const std::set<std::string> bobHeld = bob->Held();
    EXPECT_EQ(adaHeld, ada->HeldOnServer());
    EXPECT_EQ(bobHeld, bob->HeldOnServer());
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();

    // And after the server starts again from its state file.
    ada.reset();
    bob.reset();
    server.Stop();
    LocalServer restarted(server.State);
    PlayedClient adaAgain(restarted);
    PlayedClient bobAgain(restarted);
    adaAgain.EnterWorld("ada", "pw", "Ada");
    bobAgain.EnterWorld("bob", "pw", "Bob");
    adaAgain.PumpUntil([&] { return adaAgain.Character.Inventory.InventoryLoaded; }, "Ada's bag after a restart");
    bobAgain.PumpUntil([&] { return bobAgain.Character.Inventory.InventoryLoaded; }, "Bob's bag after a restart");
    EXPECT_EQ(adaAgain.Held(), adaHeld);
    EXPECT_EQ(bobAgain.Held(), bobHeld);
    EXPECT_EQ(adaAgain.Held(), adaAgain.HeldOnServer());
    EXPECT_EQ(restarted.Violations(), 0) << restarted.ViolationText();
}

/// A monster's loot is its killer's: another player's model neither offers it nor may the server give it, until the
/// box lies free and both models hear of it.
TEST(ServerTwoClients, AMonstersLootIsItsKillersUntilItLiesFree) {
    LocalServer server;
    PlayedClient ada(server);
    PlayedClient bob(server);
    ada.EnterWorld("ada", "pw", "Ada");
    bob.EnterWorld("bob", "pw", "Bob");
    const BaseInfo base = ada.Session.Base;
    const std::string spawned = server.Server->Command(
        Format("/monster spawn 00001 {0} {1:0.0} {2:0.0} {3:0.0}", base.MapIndex, base.X + 10, base.Y, base.Z));
    // The monster's number lies between the reply's first character and its first space: if a
    // reply began with #12 and a space, find would give 3 and substr(1, 2) would give 12. Ada's
    // zone index names her as the killer.
    server.Server->Command(
        Format("/monster kill {0} die {1}", spawned.substr(1, spawned.find(' ') - 1), base.ZoneIndex));
    ada.FramesUntil([&] { return ada.Character.Loot.NearestLoot(ada.Avatar->Pos) != nullptr; }, "Ada's box");
    const GroundRef box = ada.Character.Loot.NearestLoot(ada.Avatar->Pos);
    // Bob must have the box in sight first; otherwise a null from NearestLoot would only show that
    // he had not heard of it.
    bob.FramesUntil([&] { return bob.Character.Loot.Ground.contains(box->Box.BoxIndex); }, "the box in Bob's sight");
    EXPECT_EQ(bob.Character.Loot.NearestLoot(bob.Avatar->Pos), nullptr);
    // Bob's model does not offer the box, so the request is sent past it to make the server itself
    // refuse.
    bob.Session.Send(ZqStep3Feed::BuildTake(box->Box.BoxIndex, InvItem::NoSerial));
    bob.PumpUntil([&] { return LastOf(bob, {7, 3}).has_value(); }, "the refusal");
    EXPECT_EQ(LastOf(bob, {7, 3}), Bytes{ItemFeature::NotYours});

    // Sets the box free at once instead of waiting for its time to run out. FindBox is
    // dereferenced unchecked, so the box must still lie there.
    server.With(
        [&](ServerContext&, ServerFeatures& features) { features.Items.FindBox(box->Box.BoxIndex)->FreeMs = 0; });
    bob.FramesUntil([&] { return bob.Character.Loot.NearestLoot(bob.Avatar->Pos) != nullptr; }, "the free box");
    // Read before the take, so that a change that arrives quickly is not missed by AwaitChange.
    const int32_t version = bob.Character.InventoryVersion;
    bob.FramesUntil([&] { return bob.Character.Loot.Take(bob.Character.Loot.NearestLoot(bob.Avatar->Pos)); },
                    "the take");
    bob.AwaitChange(version, "the loot");
    EXPECT_EQ(bob.Held(), bob.HeldOnServer());
    ada.FramesUntil([&] { return ada.Character.Loot.Ground.empty(); }, "the box gone from Ada's sight");
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// A player who reports a chat block is left alone: whispers come back as a failure to the speaker, party
/// invitations and trade asks are refused, and clearing the blocks lets each through again.
TEST(ServerTwoClients, ChatBlocksKeepWhispersInvitationsAndTradeAsksAway) {
    LocalServer server;
    PlayedClient ada(server);
    PlayedClient bob(server);
    ada.EnterWorld("ada", "pw", "Ada");
    bob.EnterWorld("bob", "pw", "Bob");
    // Sends the three settings and then waits on the server's own flags, so that what follows
    // meets the new state and not the old. ByAvatar can give null, so the client is checked before
    // its flags.
    const auto block = [&](bool on) {
        for (const ZqOp op : {ZqOp{13, 31}, ZqOp{13, 30}, ZqOp{13, 32}})
            ASSERT_TRUE(ada.Session.Send(ZqWire::Build(op, Bytes{static_cast<uint8_t>(on ? 1 : 0)})));
        ada.PumpUntil(
            [&] {
                return server.With([&](ServerContext&, ServerFeatures& features) {
                    const ZoneClient* client = features.Clients.ByAvatar(ada.Session.AvatarSerial);
                    return client && client->WhispersBlocked == on && client->PartyAsksBlocked == on &&
                           client->TradeAsksBlocked == on;
                });
            },
            "the blocks on the server");
    };
    // Counting lets a wait ask for one more message than before, where LastOf would be content
    // with an old one.
    const auto count = [](const PlayedClient& client, ZqOp op) {
        return std::ranges::count(client.Client.Packets, op, &std::pair<ZqOp, Bytes>::first);
    };
    block(true);
    const auto failures = count(bob, {2, 4});
    bob.Session.Send(*ZqChat::Build(ChatChannel::Whisper, "psst", "Ada"));
    bob.PumpUntil([&] { return count(bob, {2, 4}) > failures; }, "the whisper's failure");
    // No answer to this invitation is awaited. It goes out ahead of the trade ask, so the wait for
    // the ask's answer gives it time to be handled too.
    bob.Session.Send(ZqStep3Feed::BuildPartyInvite(ada.Session.Base.ZoneIndex));
    const auto refusals = count(bob, {18, 2});
    bob.Session.Send(ZqStep4Feed::TradeAsk(ada.Session.Base.ZoneIndex));
    bob.PumpUntil([&] { return count(bob, {18, 2}) > refusals; }, "the trade ask's answer");
    EXPECT_EQ(LastOf(bob, {18, 2}), Bytes{1}) << "refused";
    // Ada has not run since the requests were sent; one frame lets her model take in what has
    // reached her, so that the absences below mean something.
    ada.Frame();
    EXPECT_FALSE(HeardFrom(ada, "Bob", "psst"));
    EXPECT_FALSE(ada.Character.Group.PartyAsk.has_value());
    EXPECT_EQ(count(ada, {18, 3}), 0);

    block(false);
    bob.Session.Send(*ZqChat::Build(ChatChannel::Whisper, "now?", "Ada"));
    ada.FramesUntil([&] { return HeardFrom(ada, "Bob", "now?"); }, "the whisper");
    bob.Session.Send(ZqStep3Feed::BuildPartyInvite(ada.Session.Base.ZoneIndex));
    ada.FramesUntil([&] { return ada.Character.Group.PartyAsk.has_value(); }, "the invitation");
}

/// The leader's party settings: the lock reaches every member and keeps newcomers out, the loot mode reaches every
/// member's model, a member's effects reach the others, and the lead passes on by hand and when the leader leaves.
TEST(ServerTwoClients, TheLeaderLocksChoosesTheLootModeAndHandsOnTheLead) {
    LocalServer server;
    PlayedClient ada(server);
    PlayedClient bob(server);
    PlayedClient cid(server);
    ada.EnterWorld("ada", "pw", "Ada");
    bob.EnterWorld("bob", "pw", "Bob");
    cid.EnterWorld("cid", "pw", "Cid");
    // Each check runs a frame of Bob and one of Cid, while FramesUntil runs Ada, so the three
    // models advance together.
    const auto all = [&](const std::function<bool()>& condition, std::string_view what) {
        ada.FramesUntil(
            [&] {
                bob.Frame();
                cid.Frame();
                return condition();
            },
            what);
    };
    const uint32_t adaSerial = ada.Session.AvatarSerial, bobSerial = bob.Session.AvatarSerial;
    ada.Session.Send(ZqStep3Feed::BuildPartyInvite(bob.Session.Base.ZoneIndex));
    all([&] { return bob.Character.Group.PartyAsk.has_value(); }, "the invitation");
    ASSERT_TRUE(bob.Character.Group.AnswerParty(true));
    all([&] { return ada.Character.Group.Party.size() == 2 && bob.Character.Group.Party.size() == 2; }, "the party");

    ada.Session.Send(ZqWire::Build({16, 17}, Bytes{1}));
    all([&] { return LastOf(ada, {16, 18}) == Bytes{1} && LastOf(bob, {16, 18}) == Bytes{1}; }, "the lock");
    // Sent before the loot mode on the same session, so that once the mode has come back, the
    // invitation has had its turn and its absence at Cid can be put down to the lock.
    ada.Session.Send(ZqStep3Feed::BuildPartyInvite(cid.Session.Base.ZoneIndex));
    ada.Session.Send(ZqWire::Build({16, 28}, Bytes{2}));
    all([&] { return LastOf(ada, {16, 29}) == Bytes{2} && LastOf(bob, {16, 29}) == Bytes{2}; }, "the loot mode");
    EXPECT_FALSE(cid.Character.Group.PartyAsk.has_value()) << "a locked party invites nobody";

    // A class skill's effect on both: each hears of the other's.
    int32_t counter = 0;
    ASSERT_TRUE(ada.Character.Casting.Cast(ZqStep3Data::Sf(SfDef::ClassSkillType, 1), CombatKind::Player,
                                           ada.Session.Base.ZoneIndex, adaSerial, 0, 0, 0, counter));
    const auto mateEffect = [](const PlayedClient& client, uint32_t serial) {
        const std::optional<Bytes> body = LastOf(client, {16, 26});
        // Holds when the newest of these messages is eight bytes long, names the given serial in
        // its first four and has 0 in the fifth.
        return body && body->size() == 8 && ByteReader(*body).U32At(0) == serial && (*body)[4] == 0;
    };
    all([&] { return mateEffect(ada, bobSerial) && mateEffect(bob, adaSerial); }, "each other's effect");

    ada.Session.Send(ZqWire::Build({16, 15}, ByteWriter().U32(bobSerial).Take()));
    all([&] { return ada.Character.Group.PartyBoss == bobSerial && bob.Character.Group.PartyBoss == bobSerial; },
        "Bob leads");
    // Ada is a plain member now, so her unlock must change nothing. The refusal is awaited through
    // the server's count of violations, not through a message.
    ada.Session.Send(ZqWire::Build({16, 17}, Bytes{0}));
    all([&] { return server.Violations() == 1; }, "the refusal of a lock by a member");
    EXPECT_EQ(LastOf(bob, {16, 18}), Bytes{1}) << "the lock stays";

    // Unlocked, the party takes Cid; when Bob, who leads, leaves, the first of the others leads and all hear it.
    bob.Session.Send(ZqWire::Build({16, 17}, Bytes{0}));
    all([&] { return LastOf(ada, {16, 18}) == Bytes{0}; }, "the unlock");
    bob.Session.Send(ZqStep3Feed::BuildPartyInvite(cid.Session.Base.ZoneIndex));
    all([&] { return cid.Character.Group.PartyAsk.has_value(); }, "Cid's invitation");
    ASSERT_TRUE(cid.Character.Group.AnswerParty(true));
    all([&] { return ada.Character.Group.Party.size() == 3 && cid.Character.Group.Party.size() == 3; }, "three");
    // Mode 2 was set by Ada while she led and before Cid joined, so it outlasts the change of
    // leader.
    EXPECT_EQ(cid.Character.Group.PartyLootMode, 2) << "the newcomer's list carries the loot mode";
    bob.Session.Send(ZqStep3Feed::BuildPartyLeave());
    all([&] { return ada.Character.Group.PartyBoss == adaSerial && cid.Character.Group.PartyBoss == adaSerial; },
        "Ada leads after Bob left");
    // Still the one violation, from Ada's unlock as a member; inviting Cid to the locked party
    // added none.
    EXPECT_EQ(server.Violations(), 1) << server.ViolationText();
}

/// A guild founded and joined from the console: the member's looks carry it to others, a query names it, and a join
/// application by its name is answered, once the applicant is in no guild.
TEST(ServerTwoClients, AGuildShowsInItsMembersLooksAndAnswersQueriesAndApplications) {
    LocalServer server;
    PlayedClient ada(server);
    PlayedClient bob(server);
    ada.EnterWorld("ada", "pw", "Ada");
    bob.EnterWorld("bob", "pw", "Bob");
    const auto both = [&](const std::function<bool()>& condition, std::string_view what) {
        ada.FramesUntil(
            [&] {
                bob.Frame();
                return condition();
            },
            what);
    };
    both([&] { return bob.World.TryGet(ObjKind::Player, ada.Session.AvatarSerial) != nullptr; }, "Ada in sight");
    EXPECT_EQ(server.Server->Command("/guild found Oaks 3"), "guild 1 Oaks");
    EXPECT_EQ(server.Server->Command(Format("/guild join Oaks {0}", ada.Session.Base.ZoneIndex)), "Ada joins Oaks");
    const auto guildInLooks = [&] {
        // The guild's serial takes bytes 36 to 39, so the body needs at least 40. The first guild
        // founded has serial 1.
        const std::optional<Bytes> looks = LastOf(bob, {3, 31});
        return looks && looks->size() > 39 && ByteReader(*looks).U32At(2) == ada.Session.AvatarSerial &&
               ByteReader(*looks).U32At(36) == 1;
    };
    both([&] { return guildInLooks() && LastOf(bob, {27, 39}).has_value(); }, "Ada's guild in Bob's sight");

    bob.Session.Send(ZqWire::Build(_guild_query_info_request_clzo{.dwGuildSerial = 1}));
    // No guild has serial 7; asking for it must not count as a violation, and the answer checked
    // below must still be the one for Oaks.
    bob.Session.Send(ZqWire::Build(_guild_query_info_request_clzo{.dwGuildSerial = 7}));
    using Answer = _guild_query_info_result_zocl;
    both([&] { return LastOf(bob, Answer::Op).has_value(); }, "the guild's answer");
    const Bytes body = *LastOf(bob, Answer::Op);
    ASSERT_EQ(body.size(), WireSize<Answer>);
    const auto answer = ZqWire::Read<Answer>(body);
    EXPECT_EQ(ZqText::CStr(ByteView(answer.wszGuildName)), "Oaks");
    EXPECT_EQ(answer.byGrade, 3);

    const auto apply = [&](std::string_view name) {
        // A name goes in a zero-filled field of 17 bytes, so sixteen letters still leave a closing
        // zero. The copy has no bounds check, so a name longer than the field must not be passed.
        Bytes field(17, 0);
        std::copy(name.begin(), name.end(), field.begin());
        const size_t before = bob.Client.Packets.size();
        bob.Session.Send(ZqWire::Build({27, 6}, field));
        both([&] { return bob.Client.Packets.size() > before && LastOf(bob, {27, 7}).has_value(); }, name);
        bob.PumpUntil([&] { return LastOf(bob, {27, 7}).has_value(); }, "the answer");
    };
    apply("Oaks");
    EXPECT_EQ(LastOf(bob, {27, 7})->at(0), GuildFeature::Applied);
    EXPECT_EQ(ZqText::CStr(ByteView(*LastOf(bob, {27, 7})).subspan(5, 17)), "Oaks");
    apply("Elms");
    EXPECT_EQ(LastOf(bob, {27, 7})->at(0), GuildFeature::NotFound);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// A group whisper reaches each named player in the world and fails back for the others; an invitation by name
/// reaches the player wherever they are, and its yes forms the party.
TEST(ServerTwoClients, GroupWhispersAndInvitationsByNameFindThePlayersByName) {
    LocalServer server;
    PlayedClient ada(server);
    PlayedClient bob(server);
    // The sender's name is of the longest kind, sixteen letters, and goes whole.
    const std::string adaName = "Adalbertinamaria";
    ada.EnterWorld("ada", "pw", adaName);
    bob.EnterWorld("bob", "pw", "Bob");
    const auto both = [&](const std::function<bool()>& condition, std::string_view what) {
        ada.FramesUntil(
            [&] {
                bob.Frame();
                return condition();
            },
            what);
    };
    // The first two bytes are the length of what follows, low byte first: 15 bytes in all less 2
    // gives 13. Then come two names, each after its length, and the text, whose length of 4
    // includes its closing zero.
    const Bytes request{13, 0, 2, 3, 'B', 'o', 'b', 2, 'N', 'o', 4, 'h', 'e', 'y', 0};
    ada.Session.Send(ZqWire::Build({2, 101}, request));
    both([&] { return LastOf(bob, {2, 102}).has_value() && LastOf(ada, {2, 103}).has_value(); }, "the lines");
    // The line as delivered drops the closing zero, so the text's length is 3. The head is 29
    // because 17 bytes for the sender, 8 for the names and 4 for the text follow it.
    Bytes heard{29, 0, 16};
    heard.insert(heard.end(), adaName.begin(), adaName.end());
    heard.insert(heard.end(), {2, 3, 'B', 'o', 'b', 2, 'N', 'o', 3, 'h', 'e', 'y'});
    EXPECT_EQ(LastOf(bob, {2, 102}), heard);
    EXPECT_EQ(LastOf(ada, {2, 102}), heard) << "the sender sees the line too";
    const Bytes failed = *LastOf(ada, {2, 103});
    ASSERT_EQ(failed.size(), 18u);
    EXPECT_EQ(ZqText::CStr(ByteView(failed).first(17)), "No");
    EXPECT_EQ(failed[17], 1);

    Bytes name(17, 0);
    std::ranges::copy(std::string_view("Bob"), name.begin());
    ada.Session.Send(ZqWire::Build({16, 31}, name));
    both([&] { return LastOf(ada, {16, 32}).has_value() && LastOf(bob, {16, 33}).has_value(); }, "the question");
    EXPECT_EQ(LastOf(ada, {16, 32}), Bytes{0});
    const Bytes question = *LastOf(bob, {16, 33});
    ByteWriter answer;
    // Here 0 is the yes. The question's first six bytes go back unchanged, which ties the answer
    // to this invitation.
    answer.U8(0).Append(ByteView(question).first(6));
    bob.Session.Send(ZqWire::Build({16, 34}, answer.View()));
    both([&] { return ada.Character.Group.Party.size() == 2 && bob.Character.Group.Party.size() == 2; }, "the party");
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// No buddies exist until the asked player's yes has come: an unasked answer and a request for an
// absent name both leave the server's lists empty. After the yes each lists the other, and when
// Bob's session closes Ada is told his serial.
TEST(ServerTwoClients, ABuddyIsMadeOnlyByTheAnswerOfThePlayerAskedAndIsToldOfTheOthersLeaving) {
    LocalServer server;
    PlayedClient ada(server);
    // A pointer, so that Bob can be destroyed while Ada goes on; the wait below checks it before
    // running his frame.
    auto bob = std::make_unique<PlayedClient>(server);
    // A name of the longest kind, sixteen letters, goes whole in every buddy message.
    const std::string adaName = "Adalbertinamaria";
    ada.EnterWorld("ada", "pw", adaName);
    bob->EnterWorld("bob", "pw", "Bob");
    const auto both = [&](const std::function<bool()>& condition, std::string_view what) {
        ada.FramesUntil(
            [&] {
                if (bob) bob->Frame();
                return condition();
            },
            what);
    };
    const uint32_t adaSerial = ada.Session.AvatarSerial, bobSerial = bob->Session.AvatarSerial;
    const auto buddies = [&](uint32_t serial) {
        return server.With([serial](ServerContext&, ServerFeatures& f) { return f.Buddies.ListOf(serial).size(); });
    };
    // An answer to a question that nobody asked makes no buddy.
    bob->Session.Send(ZqWire::Build({31, 12}, ByteWriter().U8(1).U16(0).U32(adaSerial).Take()));
    Bytes name(17, 0);
    std::ranges::copy(std::string_view("Nobody"), name.begin());
    // The two numbers are filled with ones, so only the name says who is meant.
    ada.Session.Send(ZqWire::Build({31, 8}, ByteWriter().U16(0xFFFF).U32(0xFFFFFFFF).Append(name).Take()));
    both([&] { return LastOf(ada, {31, 10}).has_value(); }, "the refusal");
    EXPECT_EQ((*LastOf(ada, {31, 10}))[0], BuddyFeature::NotOnline);
    EXPECT_EQ(buddies(adaSerial) + buddies(bobSerial), 0u);

    // Clears the field first; Bob copied over Nobody would otherwise read Bobody.
    name.assign(17, 0);
    std::ranges::copy(std::string_view("Bob"), name.begin());
    ada.Session.Send(ZqWire::Build({31, 8}, ByteWriter().U16(0xFFFF).U32(0xFFFFFFFF).Append(name).Take()));
    both([&] { return LastOf(*bob, {31, 11}).has_value(); }, "the question");
    const Bytes question = *LastOf(*bob, {31, 11});
    EXPECT_EQ(ByteReader(question).U32At(2), adaSerial);
    EXPECT_EQ(ZqText::CStr(ByteView(question).subspan(6, 17)), adaName);
    // Echoes the question's first six bytes, a two-byte number and Ada's four-byte serial, behind
    // the yes, which is 1 here.
    bob->Session.Send(ZqWire::Build({31, 12}, ByteWriter().U8(1).Append(ByteView(question).first(6)).Take()));
    both([&] { return LastOf(ada, {31, 13}).has_value() && LastOf(*bob, {31, 13}).has_value(); }, "the answers");
    const Bytes told = *LastOf(ada, {31, 13});
    // Twelve bytes and a name field of 17 make 29; the serial of the new buddy lies at offset 8
    // and the name at 12.
    ASSERT_EQ(told.size(), 29u);
    EXPECT_EQ(told[1], 1);
    EXPECT_EQ(ByteReader(told).U32At(8), bobSerial);
    EXPECT_EQ(ZqText::CStr(ByteView(told).subspan(12, 17)), "Bob");
    EXPECT_EQ(ZqText::CStr(ByteView(ZqWire::Read<buddy_add_result>(*LastOf(*bob, buddy_add_result::Op)).wszName)),
              adaName);
    EXPECT_EQ(buddies(adaSerial), 1u);
    EXPECT_EQ(buddies(bobSerial), 1u);

    ada.Session.Send(ZqWire::Build({31, 3}, Bytes{0}));
    both([&] { return LastOf(ada, {31, 4}).has_value(); }, "the list");
    const Bytes list = *LastOf(ada, {31, 4});
    // The head counts the 12 bytes after it: one entry, the name's length, three letters, four
    // bytes of serial with the low byte first, and three more. The byte at offset 12 is compared
    // with itself, so its value is left open.
    EXPECT_EQ(list, (Bytes{12, 0, 1, 3, 'B', 'o', 'b', uint8_t(bobSerial), uint8_t(bobSerial >> 8),
                           uint8_t(bobSerial >> 16), uint8_t(bobSerial >> 24), 1, list[12], 0}));

    // Closes the session without a logout and drops the client, so the wait below runs Ada alone.
    bob->Session.Close();
    bob.reset();
    both([&] { return LastOf(ada, {31, 2}).has_value(); }, "Bob leaving");
    EXPECT_EQ(ByteReader(*LastOf(ada, {31, 2})).U32At(0), bobSerial);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
