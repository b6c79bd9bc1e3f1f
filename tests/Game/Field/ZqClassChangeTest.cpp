/*
 * Drives a class change through its whole exchange with the server: Ask sends the question, the
 * first answer opens the choice, Select sends the pick, and the result packet writes the new class
 * and the history. The fixture owns the history and the current index, and ZqClassChange works
 * directly on both. Its callbacks only record what they are told, so each test compares those
 * records after feeding packets in by hand.
 */
#include <gtest/gtest.h>

#include "Base/Clock.h"
#include "Game/Field/ZqClassChange.h"
#include "Protocol/Catalogue/Op.h"
#include "Support/Game/GameData.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

// Base leads to Next and Other. Next lists eight rewards, the last with key 9, which is in no item
// table here, so seven can be resolved.
constexpr std::string_view Classes = R"({"classes": [
    {"index": 0, "code": "BASE", "name": "Base", "dt": 0, "children": [1, 2]},
    {"index": 1, "code": "NEXT", "name": "Next", "dt": 1, "select_reward": 1, "rewards": [
        {"kind": 15, "key": 0, "qty": 5}, {"kind": 6, "key": 0, "qty": 2}, {"kind": 6, "key": 0, "qty": 1},
        {"kind": 6, "key": 0, "qty": 1}, {"kind": 6, "key": 0, "qty": 1}, {"kind": 6, "key": 0, "qty": 1},
        {"kind": 6, "key": 0, "qty": 1}, {"kind": 6, "key": 9, "qty": 1}]},
    {"index": 2, "code": "OTHR", "name": "Other", "dt": 2}]})";

struct ClassFixture : ::testing::Test {
    ClassFixture() {
        data.Write("classes.json", Classes);
        data.Write("texts.json", R"({"488": "twice", "492": "now %s"})");
        data.WriteItems({{ClientItemTable::Weapon, R"([{"i": 0, "n": "Blade"}])"},
                         {ClientItemTable::Battery, R"([{"i": 0, "n": "Cell"}])"}});
        change.Send = [this](const Bytes& frame) { return sent.SendFrame(frame); };
        change.Say = [this](const std::string& text) { said.push_back(text); };
        // The offered classes are kept as pointers, not copies, so the tests read them while the
        // fixture and its data still live.
        change.OpenChoice = [this](const std::vector<const ClassDef*>& list, const ClassDef*) { offered = list; };
        change.Changed = [this](const std::string& code) { changed.push_back(code); };
        change.Reset = [this](const std::string& code) { reset.push_back(code); };
    }

    GameData data;
    SentFrames sent;
    std::vector<std::string> said;
    std::vector<const ClassDef*> offered;
    std::vector<std::string> changed, reset;
    // NoClass marks a free place in the history; a promotion puts the index of the class being
    // left into the next free one.
    std::array<uint16_t, 3> history{ZqField::NoClass, ZqField::NoClass, ZqField::NoClass};
    int index = 0;
    // Declared after history and index because it is built on them, and members are constructed in
    // the order of declaration.
    ZqClassChange change{history, index};
};

TEST_F(ClassFixture, PromotesWithARewardAndWritesTheHistory) {
    ASSERT_TRUE(change.Ask());
    EXPECT_FALSE(change.Ask());  // in flight
    change.OnPacket(Op::can_select_class_result, Bytes{0, 0});
    // Both children of Base are offered, in the order of its list, so offered[0] is Next.
    ASSERT_EQ(offered.size(), 2u);
    const ClassDef& next = *offered[0];
    const std::vector<ZqClassChange::Reward> rewards = ZqClassChange::Rewards(next);
    ASSERT_EQ(rewards.size(), 6u);    // seven known, six offered
    EXPECT_EQ(rewards[0].second, 1);  // a kind that never shows a count
    EXPECT_EQ(rewards[1].second, 2);
    EXPECT_TRUE(change.OffersReward(next));
    ASSERT_TRUE(change.Select(next, 1));
    change.OnPacket(Op::select_class_result_zocl, Bytes{0});
    EXPECT_EQ(index, 1);
    // The history receives 0, the index of Base, while the current index has moved on to 1.
    EXPECT_EQ(history[0], 0);
    EXPECT_EQ(said[0], "now Next");
    EXPECT_EQ(changed, std::vector<std::string>{"NEXT"});

    // A refused reset changes nothing; the reset goes back to the first class and empties the history, and is no
    // promotion.
    change.OnPacket(Op::init_class_result_zocl, Bytes{1});
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(reset.empty());
    change.OnPacket(Op::init_class_result_zocl, Bytes{0});
    EXPECT_EQ(index, 0);
    EXPECT_EQ(history[0], ZqField::NoClass);
    EXPECT_EQ(reset, std::vector<std::string>{"BASE"});
    // Still the one entry from the promotion: the return to Base is told through Reset and not
    // through Changed.
    EXPECT_EQ(changed.size(), 1u);
}

TEST_F(ClassFixture, SkipsTheRewardWhenTheServerSaysSoAndRefusesAThirdPromotion) {
    change.Ask();
    // The second byte is what differs from the promotion test: 1 there means that no reward is to
    // be chosen, although the table lists some for Next.
    change.OnPacket(Op::can_select_class_result, Bytes{0, 1});
    EXPECT_FALSE(change.OffersReward(*offered[0]));
    // Two places taken mean two promotions made. The earlier question has been answered by now, so
    // the refusal below comes from the history and not from a request in flight.
    history = {0, 1, ZqField::NoClass};
    // Drops the frame of the first Ask, so that an empty list afterwards proves that the refused
    // one sent nothing.
    sent.Frames.clear();
    EXPECT_FALSE(change.Ask());
    EXPECT_EQ(said.back(), "twice");
    EXPECT_TRUE(sent.Frames.empty());
}

}  // namespace
}  // namespace zq
