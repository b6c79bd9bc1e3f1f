#include <map>
#include <ranges>

#include <gtest/gtest.h>

#include "Net/Feeds/Services/ZqNoticeFeed.h"
#include "Protocol/ZqWire.h"
#include "Support/server/PlayedClient.h"
#include "server/World/HolyWarFeature.h"

namespace zq {
namespace {

/// The console pushes what the HUD shows: chat lines of any type with Cyrillic and markup as they were typed, and
/// blows of an unseen attacker as damage numbers, misses and blocks that move the player's HP.
TEST(ServerHudPushes, TheConsoleSendsChatLinesAndBlowsThePlayerSees) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    const int zone = ada.Session.Base.ZoneIndex;

    for (const int type : {1, 2, 9, 19}) {
        const int lines = ada.Combat.ChatLines;
        server.Server->Command(
            Format("/chat {0} {1} Oksana \u041F\u0440\u0438\u0432\u0456\u0442 <b>x</b>", zone, type));
        ada.PumpUntil([&] { return ada.Combat.ChatLines > lines; }, "the chat line");
        const ChatLine& line = ada.Combat.Chat.back();
        EXPECT_EQ(line.Type, type);
        EXPECT_EQ(line.Sender, "Oksana");
        EXPECT_EQ(line.Text, "\u041F\u0440\u0438\u0432\u0456\u0442 <b>x</b>");
    }

    const int hp = ada.Combat.Hp;
    server.Server->Command(Format("/player hit {0} 7", zone));
    ada.PumpUntil([&] { return ada.Combat.Hp == hp - 7; }, "the hit");
    for (const std::string_view what : {"miss", "block"})
        server.Server->Command(Format("/player hit {0} {1}", zone, what));
    ada.PumpUntil([&] { return ada.Combat.Popups.Items.size() >= 3; }, "three damage numbers");
    std::vector<DamageKind> kinds;
    for (const DamagePopup& popup : ada.Combat.Popups.Items) {
        EXPECT_TRUE(popup.OnSelf);
        kinds.push_back(popup.Text.Kind);
    }
    EXPECT_EQ(kinds, (std::vector<DamageKind>{DamageKind::Hit, DamageKind::Miss, DamageKind::Block}));
    EXPECT_EQ(ada.Combat.Hp, hp - 7);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// A party question and a trade request from another player, as the event window shows them: Yes on the party
/// question forms the party on the server; effects and a lasting potion arrive on the player.
TEST(ServerHudPushes, TheConsoleAsksForAPartyAndATradeAndGivesEffects) {
    LocalServer server;
    PlayedClient ada(server);
    PlayedClient bob(server);
    ada.EnterWorld("ada", "pw", "Ada");
    bob.EnterWorld("bob", "pw", "Bob");
    const int adaIndex = ada.Session.Base.ZoneIndex, bobIndex = bob.Session.Base.ZoneIndex;

    server.Server->Command(Format("/party invite {0} {1}", bobIndex, adaIndex));
    ada.PumpUntil([&] { return ada.Character.Group.PartyAsk.has_value(); }, "the party question");
    EXPECT_FALSE(ada.Character.Group.PartyAsk->Application);
    // What Yes on the bubble runs.
    ASSERT_TRUE(ada.Character.Group.AnswerParty(true));
    ada.PumpUntil([&] { return ada.Character.Group.InParty(); }, "the party");
    bob.PumpUntil([&] { return bob.Character.Group.InParty(); }, "Bob's party");

    server.Server->Command(Format("/trade ask {0} {1}", bobIndex, adaIndex));
    ada.PumpUntil([&] { return ada.Exchange.Trade.Asked.has_value(); }, "the trade request");

    server.Server->Command(Format("/player buff {0} {1} 3 45", adaIndex, 0x1005));
    server.Server->Command(Format("/player potion {0} 6", adaIndex));
    ada.PumpUntil([&] { return !ada.Character.Effects.Buffs.empty() && ada.Character.Inventory.Potion; },
                  "the effect and the potion");
    const Buff& buff = ada.Character.Effects.Buffs.back();
    EXPECT_EQ(buff.Code, 0x1005);
    EXPECT_EQ(buff.Level, 3);
    EXPECT_EQ(buff.Duration, 45);
    EXPECT_EQ(ada.Character.Inventory.Potion->ItemIndex, 6);
    EXPECT_TRUE(server.Server->Command("/party invite 999 1").starts_with("error: no player"));
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// The operators' notices reach everyone in the world, and a radar scan comes in pages of fifty after its delay,
/// each next page only when the client asks for it.
TEST(ServerHudPushes, NoticesReachEveryoneAndAScanComesPageByPageWhenAsked) {
    LocalServer server;
    HeadlessClient ada(server), bob(server);
    ada.EnterWorld("ada", "pw", "Ada");
    bob.EnterWorld("bob", "pw", "Bob");
    const int zone = ada.Session.Base.ZoneIndex;
    const auto last = [](const HeadlessClient& client, ZqOp op) {
        for (auto it = client.Packets.rbegin(); it != client.Packets.rend(); ++it) {
            if (it->first == op) return ByteView(it->second);
        }
        return ByteView();
    };

    EXPECT_EQ(server.Server->Command("/notice gm Doors close at <b>noon</b>"), "gm notice to 2");
    server.Server->Command("/notice world The \u0432\u0435\u0436\u0430 falls");
    for (HeadlessClient* client : {&ada, &bob}) {
        client->PumpUntil([&] { return client->Received({2, 14}) == 1 && client->Received({2, 13}) == 1; },
                          "both notices");
        ByteReader gm(last(*client, {2, 14}));
        const uint16_t length = gm.U16();
        EXPECT_EQ(AsText(gm.View(length)), "Doors close at <b>noon</b>");
        EXPECT_EQ(ZqNoticeFeed::TryGmMsg(last(*client, {2, 13})), "The \u0432\u0435\u0436\u0430 falls")
            << "a notice comes in the chat's code page";
    }

    // A crowd of 120 around Ada: three pages, the next one only on the client's ask.
    server.Server->Command(Format("/monster crowd {0} 120", ada.Session.Base.MapIndex));
    const std::string found = server.Server->Command(Format("/radar scan {0} 5000 1500", zone));
    ASSERT_TRUE(found.ends_with(" found")) << found;
    const int blips = std::stoi(found.substr(found.rfind(": ") + 2));
    ASSERT_GT(blips, 100) << found;
    ada.PumpUntil([&] { return ada.Received({7, 52}) == 1 && ada.Received({7, 53}) == 1; }, "the first page");
    EXPECT_EQ(ByteReader(last(ada, {7, 53})).U32(), 1500u);
    int pages = 1, total = 0;
    while (true) {
        ByteReader page(last(ada, {7, 52}));
        const bool end = page.Bool();
        const int count = page.U8();
        EXPECT_LE(count, 50);
        total += count;
        if (end) break;
        ASSERT_TRUE(ada.Session.Send(ZqWire::Build(ZqOp{7, 51}, Bytes(10, 0))));
        ++pages;
        ada.PumpUntil([&] { return ada.Received({7, 52}) == pages; }, "the next page");
    }
    EXPECT_EQ(total, blips);
    EXPECT_EQ(pages, (blips + 49) / 50);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// A battle puts the three races' stones and their keeper into the world of those who stand there, and of a player
/// who comes later, who hears of them while they stand; the panel's rates reach the stones, and the battle's end takes
/// them all away.
TEST(ServerHolyWar, TheStonesAndTheKeeperStandForTheBattleAlsoForThoseWhoComeLater) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    EXPECT_TRUE(server.Server->Command("/war start").ends_with(", 4 holy objects placed"));
    ada.PumpUntil([&] { return ada.Received({4, 166}) == 3 && ada.Received({4, 167}) == 1; }, "the stones");
    const auto last = [](const HeadlessClient& client, ZqOp op) {
        return std::ranges::find(client.Packets | std::views::reverse, op, &std::pair<ZqOp, Bytes>::first)->second;
    };
    const Bytes stone = last(ada, {4, 166});
    ASSERT_EQ(stone.size(), 21u);
    EXPECT_LE(stone[14], 2) << "a stone guarded by a race";
    EXPECT_EQ(last(ada, {4, 167}).size(), 14u);
    EXPECT_TRUE(server.Server->Command("/war start").ends_with(", 0 holy objects placed")) << "one set a map";
    // Standing still, they are kept in mind every few seconds by their kinds and serials.
    ada.PumpUntil([&] { return ada.Received({4, 10}) >= 4; }, "the stones kept alive");
    const Bytes alive = last(ada, {4, 10});
    ASSERT_EQ(alive.size(), 8u);
    EXPECT_TRUE(alive[1] == HolyWarFeature::StoneWire || alive[1] == HolyWarFeature::KeeperWire);
    EXPECT_GE(ByteReader(alive).U32At(4), HolyWarFeature::FirstSerial);

    HeadlessClient bob(server);
    bob.EnterWorld("bob", "pw", "Bob");
    bob.PumpUntil([&] { return bob.Received({4, 166}) == 3 && bob.Received({4, 167}) == 1; }, "the later stones");
    EXPECT_EQ(ByteReader(last(bob, {4, 166})).U32At(4), ByteReader(stone).U32At(4)) << "the same stones";

    server.Server->Command("/war stones 6500 10000 2500");
    ada.PumpUntil([&] { return ada.Received({25, 14}) == 3; }, "the stones' rates");
    const Bytes state = last(ada, {25, 14});
    ASSERT_EQ(state.size(), 7u);
    EXPECT_NE(ByteReader(state).U16At(5), 0);

    EXPECT_TRUE(server.Server->Command("/war end 0 1").ends_with(", 4 holy objects gone"));
    for (HeadlessClient* client : {&ada, &bob})
        client->PumpUntil([&] { return client->Received({3, 209}) == 3 && client->Received({3, 210}) == 1; },
                          "the stones gone");
    EXPECT_EQ(last(ada, {3, 209}).size(), 9u);
    EXPECT_EQ(last(ada, {3, 210}).size(), 5u);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// The holy stone war's displays (the stones' HP, the battle clock either way, the banners of a battle's start and
/// end), the strike's end and the HQ-defence event reach everyone in the world, a strike's mark and a premium account
/// their player, each in the size that the client accepts.
TEST(ServerHudPushes, TheWarTheStrikesAndTheServicesReachTheirPlayers) {
    LocalServer server;
    HeadlessClient ada(server), bob(server);
    ada.EnterWorld("ada", "pw", "Ada");
    bob.EnterWorld("bob", "pw", "Bob");
    const std::pair<std::string, ZqOp> pushes[] = {{"/war stones 5000 10000 2500", {13, 33}},
                                                   {"/war stones off", {13, 34}},
                                                   {"/war clock 3700 up", {25, 1}},
                                                   {"/war clock 90 down", {25, 16}},
                                                   {"/war start", {25, 18}},
                                                   {"/war end 0 1", {25, 19}},
                                                   {"/war wait", {25, 45}},
                                                   {"/war master none", {25, 2}},
                                                   {"/nuke over 0 1", {60, 8}}};
    for (const auto& [command, op] : pushes) {
        EXPECT_FALSE(server.Server->Command(command).starts_with("error:")) << command;
        for (HeadlessClient* client : {&ada, &bob})
            client->PumpUntil([&, op = op] { return client->Received(op) == 1; }, command);
    }
    const auto last = [&](ZqOp op) {
        const auto found = std::ranges::find(ada.Packets | std::views::reverse, op, &std::pair<ZqOp, Bytes>::first);
        return found->second;
    };
    // The chip taken and gone, each in the size that the client reads, naming its carrier; the others see the
    // carrier by its state flag (bit 22), which follows the chip.
    constexpr uint64_t Carrier = uint64_t{1} << 22;
    const struct {
        std::string Command;
        ZqOp Op;
        uint32_t Carries, Drops;
    } chips[] = {{Format("/war carrier {0}", ada.Session.Base.ZoneIndex), {25, 11}, ada.Session.AvatarSerial, 0},
                 {Format("/war carrier {0}", bob.Session.Base.ZoneIndex),
                  {25, 11},
                  bob.Session.AvatarSerial,
                  ada.Session.AvatarSerial},
                 {Format("/war carrier off {0}", bob.Session.Base.ZoneIndex), {25, 17}, 0, bob.Session.AvatarSerial}};
    int takes = 0, goes = 0;
    for (const auto& chip : chips) {
        EXPECT_TRUE(server.Server->Command(chip.Command).starts_with("chip")) << chip.Command;
        const int want = chip.Op == ZqOp{25, 11} ? ++takes : ++goes;
        for (HeadlessClient* client : {&ada, &bob})
            client->PumpUntil([&] { return client->Received(chip.Op) == want; }, chip.Command);
        std::map<uint32_t, uint64_t> flags;
        for (const auto& [op, body] : ada.Packets)
            if (op == ZqOp{4, 25} && body.size() == 12) flags[ByteReader(body).U32At(0)] = ByteReader(body).U64At(4);
        if (chip.Carries) EXPECT_EQ(flags[chip.Carries] & Carrier, Carrier) << chip.Command;
        if (chip.Drops) EXPECT_EQ(flags[chip.Drops] & Carrier, 0u) << chip.Command << ": one carrier at a time";
    }
    const Bytes taken = last({25, 11}), gone = last({25, 17});
    ASSERT_EQ(taken.size(), 28u);
    ASSERT_EQ(gone.size(), 23u);
    EXPECT_NE(ByteReader(taken).U32At(24), 0u) << "the carrier's serial";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(taken.data() + 3)), "Bob");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(gone.data() + 2)), "Bob");
    EXPECT_TRUE(server.Server->Command("/war carrier 999").starts_with("error:"));
    EXPECT_TRUE(server.Server->Command("/war master 3").starts_with("error:"));
    server.Server->Command(Format("/nuke mark {0} 1 1200 -800", ada.Session.Base.ZoneIndex));
    ada.PumpUntil([&] { return ada.Received({60, 3}) == 1; }, "the nuke mark");
    for (const std::string& command : {"/mutant 2 80 2 5 600", "/mutant debuff on"})
        EXPECT_FALSE(server.Server->Command(command).starts_with("error:")) << command;
    // The premium status that came with the world, and then the one that the console gives.
    ada.PumpUntil([&] { return ada.Received({90, 6}) == 1; }, "the premium status of the entry");
    EXPECT_TRUE(server.Server->Command(Format("/premium {0} 30", ada.Session.Base.ZoneIndex)).starts_with("premium"));
    ada.PumpUntil(
        [&] { return ada.Received({90, 48}) == 1 && ada.Received({90, 49}) == 1 && ada.Received({90, 6}) == 2; },
        "the services");
    EXPECT_TRUE(server.Server->Command("/war end 3 0").starts_with("error:"));
    EXPECT_TRUE(server.Server->Command("/war stones 70000 0 0").starts_with("error:"));
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
