/*
 * Feeds wire messages through ZqStep4Feed into a Step4Model and checks what trade, trunk and
 * upgrade do to the character's items, money and levels. The Step4Model works on the Step3Model
 * beside it, so a trade or a withdrawal shows up in the character's own items. In all three parts
 * a call sends a request, a second call is refused while the first waits, and the change is
 * checked after the answer is fed.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Exchange/Step4Model.h"
#include "Net/Feeds/Character/ZqStep4Feed.h"
#include "Protocol/Records/TradeRecords.h"
#include "Protocol/ZqWire.h"
#include "Support/Game/GameData.h"
#include "Support/Net/WireNotation.h"

namespace zq {
namespace {

/// A character and its exchange model, fed through the real feed; sends can be made to fail one by one.
class Exchange : public testing::Test {
protected:
    // Serial 77 is one of the two parties in the trade message below, which is how 88 becomes the
    // partner. Send keeps the opcode alone, so these tests check which requests go out and not
    // their bytes.
    Exchange() {
        data.WriteItems({
            {ClientItemTable::Potion, R"([{"i": 1, "n": "Tonic", "tr": 1}])"},
            {ClientItemTable::Cloak, R"([{"i": 2, "n": "Cape", "tr": 1, "us": 3}, {"i": 3, "n": "Mantle", "us": 2}])"},
            {ClientItemTable::Resource, R"([{"i": 25, "um": 1, "uk": 1, "ua": [0, 0, 0, 0, 0, 0, 0, 0, 0, 1]},
                                            {"i": 33, "um": 1, "uk": 1}, {"i": 40, "um": 1, "uk": 2}])"},
        });
        s.SelfSerial = 77;
        s.BagNum = 1;
        s.Send = [this](const Bytes& frame) {
            sent.push_back(ZqWire::TryRead(frame)->Op);
            return true;
        };
    }

    void Feed(ZqOp op, const Bytes& body) { ASSERT_TRUE(ZqStep4Feed::Dispatch(op, body, m)) << op.Type; }
    template <WireMessage T>
    void Feed(const T& record) {
        const auto body = EncodeRecord(record);
        Feed(T::Op, Bytes(body.begin(), body.end()));
    }
    // Returns the item looked up by serial after the insert, so a test reads the model's later
    // changes through the same handle, as when potions->Dur goes from 10 to 6.
    HeldItem Hold(ServerItemTable table, uint16_t index, uint16_t serial, uint32_t dur, int slot, uint32_t upt = 0) {
        s.Inventory.Insert(StorageCode::Bag, table, index, serial, dur, slot, upt);
        return s.Items.Find(serial);
    }

    GameData data;
    // Members are built in declaration order: both models take the clock and m also takes s, so
    // session, s and m must stay in this order.
    ManualClock session{500000};
    Step3Model s{session.AsClock()};
    Step4Model m{s, session.AsClock()};
    std::vector<ZqOp> sent;
};

TEST_F(Exchange, ATradeLeavesTheRightItemsSerialsAndMoney) {
    const HeldItem potions = Hold(ServerItemTable::Potion, 1, 10, 10, 0);
    const HeldItem cape = Hold(ServerItemTable::Cloak, 2, 11, 1, 1);
    s.Rizazi = 500;
    // The body names two parties, 77 and 88. As 77 is the character itself, 88 becomes the
    // partner, and the 5 behind it the partner's empty slots.
    Feed({18, 6}, Wire("w1 d77 b18 w2 d88 b5 d1 d2 d3 d4"));
    ASSERT_TRUE(m.Trade.Trading);
    EXPECT_EQ(m.Trade.PartnerSerial, 88u);
    EXPECT_EQ(m.Trade.PartnerEmpty, 5);

    ASSERT_TRUE(m.Trade.Offer(potions, 4));
    EXPECT_FALSE(m.Trade.Offer(cape, 1)) << "one offer at a time";
    Feed({18, 14}, Wire("b0"));
    ASSERT_TRUE(m.Trade.Offer(cape, 1));
    Feed({18, 14}, Wire("b0"));
    EXPECT_EQ(m.Trade.MineCount(), 2);
    Feed(_d_trade_add_inform_zocl{.byTableCode = 7, .wItemIndex = 3, .dwDurPoint = 1, .byAmount = 1});
    ASSERT_TRUE(m.Trade.Lock(100, 0));
    Feed({18, 12}, {});
    ASSERT_TRUE(m.Trade.Confirm());
    EXPECT_FALSE(m.Trade.Confirm());

    // The closing message carries the new balance, 400 after the 100 locked from 500, and the
    // serial 60 for the received item. Of the potions 10 - 4 = 6 stay, while the cape was offered
    // whole and leaves the inventory.
    Feed({18, 25}, Wire("d400 d0 w60 b1"));
    EXPECT_EQ(potions->Dur, 6u);
    EXPECT_FALSE(s.Items.Contains(11));
    ASSERT_TRUE(s.Items.Contains(60));
    EXPECT_EQ(s.Items.Find(60)->Index, 3);
    EXPECT_EQ(s.Rizazi, 400u);
    EXPECT_FALSE(m.Trade.Trading);
    EXPECT_EQ(m.Trade.TradesDone, 1);
}

TEST_F(Exchange, AskingTheSamePlayerWaitsTenSeconds) {
    EXPECT_TRUE(m.Trade.AskTrade(1, 88, "Bo", false));
    // The limit is exact: 9999 ms is refused and 10000 ms is accepted. The refused ask in between
    // must not restart the wait, or the third one would fail too.
    session.Advance(9999);
    EXPECT_FALSE(m.Trade.AskTrade(1, 88, "Bo", false));
    session.Advance(1);
    EXPECT_TRUE(m.Trade.AskTrade(1, 88, "Bo", false));
    EXPECT_FALSE(m.Trade.AskTrade(2, 99, "Cy", true));
}

TEST_F(Exchange, TheTrunkMovesOnlyWhatWasSent) {
    const HeldItem potions = Hold(ServerItemTable::Potion, 1, 10, 10, 0);
    // Two items that want the same slot: the second takes the lowest free one.
    Feed({34, 4}, Wire("b0 F100 F7 b3 b2 w20 b7 w2 d1 b4 d0 b0 b0 d0 w21 b7 w3 d1 b4 d0 b0 b0 d0 "
                       "w22 b13 w1 d95 b9 d0 b0 b0 d0"));
    ASSERT_TRUE(m.Trunk.TrunkOpen);
    EXPECT_EQ(m.Trunk.TrunkPages, 2);
    EXPECT_EQ(m.Trunk.Trunk.at(20)->Slot, 4);
    EXPECT_EQ(m.Trunk.Trunk.at(21)->Slot, 0);

    // A swap whose second slot change fails moves only the first item.
    s.Send = [calls = 0](const Bytes&) mutable { return ++calls != 2; };
    // Slot 0 is held by item 21, so the move takes two sends, one for each item. The counter lives
    // inside the lambda and fails the second. The call still returns true, and both items then
    // show slot 0.
    ASSERT_TRUE(m.Trunk.MoveInTrunk(m.Trunk.Trunk.at(20), TrunkSlot{0}));
    EXPECT_EQ(m.Trunk.Trunk.at(20)->Slot, 0);
    EXPECT_EQ(m.Trunk.Trunk.at(21)->Slot, 0) << "the server was never told to move it";
    s.Send = [](const Bytes&) { return true; };

    // A deposit onto a like stack of 95 merges at most 4.
    ASSERT_TRUE(m.Trunk.Deposit(potions, TrunkSlot{9}));
    EXPECT_FALSE(m.Trunk.Deposit(potions, TrunkSlot{9})) << "one move at a time";
    Feed({34, 17}, Wire("b1 b0 d0 d5"));
    EXPECT_EQ(m.Trunk.Trunk.at(22)->Dur, 99u);
    EXPECT_EQ(potions->Dur, 6u);

    // Withdrawing an item onto an empty bag slot.
    ASSERT_TRUE(m.Trunk.Withdraw(m.Trunk.Trunk.at(21), BagSlot{3}));
    Feed({34, 17}, Wire("b2 b0 d0 d5"));
    EXPECT_FALSE(m.Trunk.Trunk.contains(21));
    EXPECT_EQ(s.Items.Find(21)->Slot, 3);
    EXPECT_EQ(s.Items.Find(21)->Storage, StorageCode::Bag);
}

TEST_F(Exchange, AnUpgradeAnswerActsOnWhatWasSent) {
    // Upt is read by hex digits: the top one is the number of sockets, and the lower ones hold the
    // kinds of the levels, with F for a free place. 0x3FFFFFF0 has three sockets and one level of
    // kind 0, so kind 5 goes into the next digit and gives 0x3FFFFF50.
    const HeldItem cape = Hold(ServerItemTable::Cloak, 2, 11, 1, 0, 0x3FFFFFF0);
    const HeldItem mantle = Hold(ServerItemTable::Cloak, 3, 12, 1, 1, 0x2FFFFFFF);
    const HeldItem talics = Hold(ServerItemTable::Resource, 25, 13, 3, 2);
    const HeldItem jewel = Hold(ServerItemTable::Resource, 40, 14, 1, 3);
    m.Upgrade.OpenUpgrade(nullptr);
    // PutUpgrade returns the place the item took: 0 for the item itself, 1 for the talic, 2 for
    // the first jewel.
    EXPECT_EQ(m.Upgrade.PutUpgrade(cape), 0);
    EXPECT_EQ(m.Upgrade.PutUpgrade(talics), 1);
    EXPECT_EQ(m.Upgrade.PutUpgrade(jewel), 2);
    ASSERT_TRUE(m.Upgrade.Upgrade());
    EXPECT_FALSE(m.Upgrade.Upgrade());

    // The player puts another item on the window before the answer comes.
    m.Upgrade.PutUpgrade(mantle);
    Feed({7, 18}, Wire("b0"));
    EXPECT_EQ(cape->Upt, 0x3FFFFF50u) << "kind 5 goes into the first free level of the item that was sent";
    EXPECT_EQ(mantle->Upt, 0x2FFFFFFFu);
    EXPECT_EQ(talics->Dur, 2u);
    EXPECT_FALSE(s.Items.Contains(14));
    EXPECT_EQ(Step4Upgrade::Rank(cape->Upt), 2);

    // A breaking answer removes the item that was sent, not the one shown.
    EXPECT_EQ(m.Upgrade.PutUpgrade(cape), 0);
    EXPECT_EQ(m.Upgrade.PutUpgrade(talics), 1);
    ASSERT_TRUE(m.Upgrade.Upgrade());
    m.Upgrade.PutUpgrade(mantle);
    Feed({7, 18}, Wire("b102"));
    EXPECT_FALSE(s.Items.Contains(11));
    EXPECT_TRUE(s.Items.Contains(12));
    EXPECT_EQ(m.Upgrade.UpgItem, mantle);
}

TEST_F(Exchange, FullSocketsRefuseAnUpgradeAndARestorationTakesOffTheLastLevel) {
    data.Write("texts.json", R"({"384": "no free socket", "385": "no level to remove"})");
    std::vector<std::string> said;
    s.Message = [&](const std::string& line) { said.push_back(line); };
    const HeldItem mantle = Hold(ServerItemTable::Cloak, 3, 11, 1, 0, 0x2FFFFF10);
    const HeldItem bare = Hold(ServerItemTable::Cloak, 2, 12, 1, 1, 0x3FFFFFFF);
    const HeldItem talic = Hold(ServerItemTable::Resource, 25, 13, 1, 2);
    const HeldItem restore = Hold(ServerItemTable::Resource, 33, 14, 1, 3);
    const HeldItem jewel = Hold(ServerItemTable::Resource, 40, 15, 1, 4);
    m.Upgrade.OpenUpgrade(nullptr);

    // Two sockets holding two levels leave no room for a third.
    m.Upgrade.PutUpgrade(mantle);
    m.Upgrade.PutUpgrade(talic);
    EXPECT_FALSE(m.Upgrade.Upgrade());
    // bare has three sockets, but its lower digits are all F, so there is no level a restoration
    // could take off.
    m.Upgrade.PutUpgrade(bare);
    m.Upgrade.PutUpgrade(restore);
    EXPECT_FALSE(m.Upgrade.Upgrade());
    EXPECT_EQ(said, (std::vector<std::string>{"no free socket", "no level to remove"}));
    EXPECT_TRUE(sent.empty());

    // A restoration placed after a jewel takes the jewel off, and its success clears the last level only.
    m.Upgrade.OpenUpgrade(nullptr);
    m.Upgrade.PutUpgrade(mantle);
    EXPECT_EQ(m.Upgrade.PutUpgrade(jewel), 2);
    EXPECT_EQ(m.Upgrade.PutUpgrade(restore), 1);
    EXPECT_FALSE(m.Upgrade.UpgJewels[0]);
    ASSERT_TRUE(m.Upgrade.Upgrade());
    // A restoration goes out as {7, 19} and is answered by {7, 20}, while an upgrade is answered
    // by {7, 18}. The two refusals above left no frame, so this is the only one.
    EXPECT_EQ(sent, std::vector<ZqOp>{ZqOp(7, 19)});
    Feed({7, 20}, Wire("b0"));
    // 0x2FFFFF10 becomes 0x2FFFFFF0: the highest filled digit goes back to F and the level below
    // it stays.
    EXPECT_EQ(mantle->Upt, 0x2FFFFFF0u);
    EXPECT_FALSE(s.Items.Contains(14));
    EXPECT_FALSE(m.Upgrade.UpgTalic);

    // A result that wipes the levels keeps the sockets.
    m.Upgrade.PutUpgrade(talic);
    ASSERT_TRUE(m.Upgrade.Upgrade());
    Feed({7, 18}, Wire("b101"));
    EXPECT_EQ(mantle->Upt, 0x2FFFFFFFu);
    EXPECT_EQ(m.Upgrade.UpgItem, mantle);
    EXPECT_EQ(m.Upgrade.LastUpgradeResult, 101);
}

// Passwords of 3 and 13 letters fail while 4 are enough, and both entries must match. The third
// argument may be neither empty nor 17 letters long. A forbidden character has its own text, and 0
// means that nothing is wrong.
TEST(TrunkRules, PasswordsAndAnswers) {
    EXPECT_EQ(Step4Trunk::CheckCreate("abc", "abc", "x"), 1855);
    EXPECT_EQ(Step4Trunk::CheckCreate("abcdefghijklm", "abcdefghijklm", "x"), 1855);
    EXPECT_EQ(Step4Trunk::CheckCreate("abcd", "abce", "x"), 1855);
    EXPECT_EQ(Step4Trunk::CheckCreate("abcd", "abcd", ""), 1855);
    EXPECT_EQ(Step4Trunk::CheckCreate("abcd", "abcd", std::string(17, 'a')), 1855);
    EXPECT_EQ(Step4Trunk::CheckCreate("ab;d", "ab;d", "x"), Step4Trunk::BadCharsText);
    EXPECT_EQ(Step4Trunk::CheckCreate("abcd", "abcd", "x"), 0);
    EXPECT_EQ(Step4Trunk::DivisionErrorText(-1), Step4Trunk::TrunkErrorText(1));
    EXPECT_EQ(Step4Trunk::TrunkErrorText(22), 0);
    // All bits set must read as no sockets, not as fifteen.
    EXPECT_EQ(Step4Upgrade::SocketLimit(0xFFFFFFFF), 0);
    EXPECT_EQ(Step4Upgrade::Rank(0x3FFFFFF0), 1);
}

}  // namespace
}  // namespace zq
