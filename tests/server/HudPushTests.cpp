#include <gtest/gtest.h>

#include "Support/server/PlayedClient.h"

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

}  // namespace
}  // namespace zq
