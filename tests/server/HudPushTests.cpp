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

}  // namespace
}  // namespace zq
