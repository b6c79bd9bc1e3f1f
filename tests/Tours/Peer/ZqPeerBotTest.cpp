#include <ostream>

#include <gtest/gtest.h>

#include "Tours/Peer/ZqPeerBot.h"

namespace zq {

void PrintTo(const ZqPeerBot::Errand& errand, std::ostream* out) {
    *out << "{" << errand.Seller << ": " << errand.Item << " / " << errand.Division << "}";
}

namespace {

using Answer = ZqPeerBot::Answer;

TEST(PeerBot, AnswersAPingOnTheChannelItCameOn) {
    const struct {
        uint8_t Type;
        const char* Sender;
        const char* Text;
        std::optional<Answer> Expected;
    } cases[] = {
        {1, "QaBeta", "ping Привіт, Ёлка 512", Answer{ChatChannel::Circle, "pong Привіт, Ёлка 512", ""}},
        {2, "QaBeta", "ping шёпот 512", Answer{ChatChannel::Whisper, "pong шёпот 512", "QaBeta"}},
        {3, "QaBeta", "ping группа 512", Answer{ChatChannel::Party, "pong группа 512", ""}},
        {1, "QaPeer", "ping own line 1", std::nullopt},  // its own line, heard back
        {1, "QaBeta", "pong Привіт 512", std::nullopt},  // an answer is no question
        {1, "QaBeta", "Ping 512", std::nullopt},         // the word is lower case
        {1, "QaBeta", "say ping 512", std::nullopt},     // only at the start
        {4, "QaBeta", "ping race 512", std::nullopt},    // a channel it cannot answer on
        {9, "QaBeta", "ping map 512", std::nullopt},     //
        {1, "", "ping nobody 512", std::nullopt},        // a line of the server
    };
    for (const auto& c : cases) {
        const ChatLine line{.Type = c.Type, .Sender = c.Sender, .Text = c.Text};
        EXPECT_EQ(ZqPeerBot::AnswerTo(line, "QaPeer"), c.Expected) << c.Text;
    }
    const ChatLine announced{.Type = 1, .Sender = "QaBeta", .Text = "ping 1", .Announce = true};
    EXPECT_EQ(ZqPeerBot::AnswerTo(announced, "QaPeer"), std::nullopt);
}

/// Only another player's whisper that names an item and a division after "buy" sends the bot to the broker; the item's
/// name may hold the word "in" itself, the division being the words after the last one.
TEST(PeerBot, TakesAnErrandToTheBrokerOnlyFromAWhisperThatNamesTheItemAndItsDivision) {
    using Errand = ZqPeerBot::Errand;
    const struct {
        uint8_t Type;
        const char* Sender;
        const char* Text;
        std::optional<Errand> Expected;
    } cases[] = {
        {2, "Marta", "buy Small Healing Draught in Potions", Errand{"Marta", "Small Healing Draught", "Potions"}},
        {2, "Marta", "buy Oil in a Flask in Supplies", Errand{"Marta", "Oil in a Flask", "Supplies"}},
        {2, "Marta", "buy Зілля in Припаси", Errand{"Marta", "Зілля", "Припаси"}},
        {1, "Marta", "buy Small Healing Draught in Potions", std::nullopt},   // said around, not to it
        {3, "Marta", "buy Small Healing Draught in Potions", std::nullopt},   // said to the party
        {2, "QaPeer", "buy Small Healing Draught in Potions", std::nullopt},  // its own line, heard back
        {2, "", "buy Small Healing Draught in Potions", std::nullopt},        // a line of the server
        {2, "Marta", "buy Small Healing Draught", std::nullopt},              // no division
        {2, "Marta", "buy Small Healing Draught in ", std::nullopt},          // an empty division
        {2, "Marta", "buy in Supplies", std::nullopt},                        // no item
        {2, "Marta", "Buy Small Healing Draught in Potions", std::nullopt},   // the word is lower case
        {2, "Marta", "ping buy Oil in Supplies", std::nullopt},               // only at the start
    };
    for (const auto& c : cases) {
        const ChatLine line{.Type = c.Type, .Sender = c.Sender, .Text = c.Text};
        EXPECT_EQ(ZqPeerBot::ErrandOf(line, "QaPeer"), c.Expected) << c.Text;
    }
    const ChatLine announced{.Type = 2, .Sender = "Marta", .Text = "buy Oil in Supplies", .Announce = true};
    EXPECT_EQ(ZqPeerBot::ErrandOf(announced, "QaPeer"), std::nullopt);
}

}  // namespace
}  // namespace zq
