/*
 * Feeds raw message bodies to a started controller's router and reads the result back from the
 * character model of the current login. Items enter by (17,15), an equip is asked through the
 * feature and settled by (7,10), and (3,4) brings the class history and the storage size. Models
 * belong to a login, so several tests open a new session and look the model up again to show that
 * nothing carried over. The trade test goes in through the command table instead and counts what
 * reaches the model's Send. The notice test builds its own HUD and login, because its subject is
 * the box on the screen.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/Step3Feature.h"
#include "App/Session/WorldEntry.h"
#include "Base/Bytes.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Support/App/LoginFixture.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "Support/ScopedPlatform.h"
#include "Support/UI/UiFixture.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"

namespace zq {
namespace {

/// A started controller: its first login has the character and trade models.
class Step3FeatureTest : public ::testing::Test {
protected:
    Step3FeatureTest() { _app.Start(); }

    // Looks the login up on each call, so after NewSession it gives the new login's model. A
    // reference kept from before still means the old login.
    Step3Model& Step3() { return _app.Login()->Step3; }
    // The result tells whether a handler consumed the message, not whether it was understood:
    // (17,15) stores its item and still gives false.
    bool Route(ZqOp op, const Bytes& body) { return _app.App.Router.Route(op, ByteView(body.data(), body.size())); }

    // Writes 1 + 1 + 2 + 4 + 2 + 4 = 14 bytes in the order the handler reads them; the serial, by
    // which the tests find the item again, starts at byte 8.
    static Bytes Insert(uint8_t storage, uint8_t table, uint16_t index, uint32_t amount, uint16_t serial,
                        uint32_t upgrade) {
        ByteWriter out;
        out.U8(storage).U8(table).U16(index).U32(amount).U16(serial).U32(upgrade);
        return out.Take();
    }

    // Members are built from top to bottom and destroyed in reverse. The log has to stand above
    // the controller, which is handed it at construction and can write to it until its own end.
    ScopedPlatform _platform;
    MemoryLog _log;
    ZqGameApp _app{_log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false}};
};

TEST_F(Step3FeatureTest, EveryLoginGetsItsOwnModelsAndTheOldOnesGo) {
    // Compares addresses: the trade model must work on this login's character model itself, not on
    // a copy or on another login's.
    EXPECT_EQ(&_app.Login()->Step4.Character(), &_app.Login()->Step3);
    Route({17, 15}, Insert(0, 2, 7, 1, 40, 0));
    ASSERT_TRUE(Step3().Items.Find(40));
    _app.Entry.NewSession();
    EXPECT_FALSE(Step3().Items.Find(40)) << "a new login starts with nothing held";
}

TEST_F(Step3FeatureTest, InsertedItemsArriveWithTheirUpgradeAndOnlyFromExactBodies) {
    EXPECT_FALSE(Route({17, 15}, Insert(0, 2, 7, 3, 41, 0x12345678))) << "later handlers see it too";
    // The handle points at the item the model holds, so a later change of the item shows through
    // it without a second lookup.
    const HeldItem item = Step3().Items.Find(41);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Table, ServerItemTable(2));
    EXPECT_EQ(item->Index, 7);
    // Four different bytes, so a swapped or shortened read of the upgrade would show.
    EXPECT_EQ(item->Upt, 0x12345678u);

    // 15 bytes instead of 14. The whole message is ignored; the 14 good bytes at its start are not
    // taken as an item.
    Bytes longer = Insert(0, 2, 7, 3, 42, 0);
    longer.push_back(0);
    Route({17, 15}, longer);
    EXPECT_FALSE(Step3().Items.Find(42));
}

TEST_F(Step3FeatureTest, AnAcceptedEquipMovesTheItemOnAndARefusalLeavesIt) {
    Route({17, 15}, Insert(0, 1, 4, 1, 50, 0));
    Route({17, 15}, Insert(0, 1, 5, 1, 51, 0));
    const HeldItem first = Step3().Items.Find(50);
    const HeldItem second = Step3().Items.Find(51);
    ASSERT_TRUE(first && second);

    // Asking for the equip notes serial 50 in PendingEquip. The answer has a single result byte
    // and no serial, so this note is what tells the handler which item to move.
    FeatureOf<Step3Feature>(*_app.OfLogin()).EquipItem(first);
    EXPECT_EQ(FeatureOf<Step3Feature>(*_app.OfLogin()).PendingEquip, 50);
    // Result 0 accepts: the pending item goes to Worn and the note is cleared, while the message
    // is left unconsumed.
    EXPECT_FALSE(Route({7, 10}, Bytes{0}));
    EXPECT_EQ(first->Storage, StorageCode::Worn);
    EXPECT_EQ(FeatureOf<Step3Feature>(*_app.OfLogin()).PendingEquip, Step3Feature::NoEquip);

    FeatureOf<Step3Feature>(*_app.OfLogin()).EquipItem(second);
    Route({7, 10}, Bytes{3});  // refused
    EXPECT_EQ(second->Storage, StorageCode::Bag);
    EXPECT_EQ(first->Storage, StorageCode::Worn);
    // An answer with nothing asked moves nothing.
    Route({7, 10}, Bytes{0});
    // This also proves that the refusal cleared the note: had 51 still been pending, this
    // acceptance would have put it on.
    EXPECT_EQ(second->Storage, StorageCode::Bag);
}

TEST_F(Step3FeatureTest, TheBaseDownloadGivesTheClassHistoryAndTheStorageSizeOnlyWhenItHoldsThem) {
    Step3Abilities& abilities = Step3().Abilities;
    // The three class numbers fill bytes 5 to 10, so a history needs 11 bytes and this body ends
    // one short. It is all zeros, so reading it anyway would give class 0 in the first slots
    // instead of -1.
    Bytes shortBody(10, 0);
    Route({3, 4}, shortBody);
    for (int slot = 1; slot <= 3; ++slot)
        EXPECT_EQ(abilities.ClassSlot(slot), -1) << "no history was sent, so slot " << slot << " has no class";
    EXPECT_EQ(abilities.ClassSlot(0), -1) << "no character is selected";
    EXPECT_FALSE(_app.Login()->Step4.Trunk.HasTrunk);

    ByteWriter out;
    // Five bytes come before the history, then one 16-bit class for each of slots 1 to 3. 0xFFFF
    // marks an empty slot and is read as -1.
    out.U8(0).U32(0).U16(11).U16(12).U16(0xFFFF);
    Bytes full = out.Take();
    full.resize(240, 0);
    // Byte 231 holds the number of storage slots. The short body did not reach it, which is why
    // HasTrunk stayed false there.
    full[231] = 60;
    EXPECT_TRUE(Route({3, 4}, full));
    EXPECT_EQ(abilities.ClassSlot(1), 11);
    EXPECT_EQ(abilities.ClassSlot(2), 12);
    EXPECT_EQ(abilities.ClassSlot(3), -1);
    EXPECT_TRUE(_app.Login()->Step4.Trunk.HasTrunk);
    EXPECT_EQ(_app.Login()->Step4.Trunk.TrunkSlotsAllowed, 60);

    _app.Entry.NewSession();
    // The model is fetched again here, since `abilities` refers to the one of the login before.
    EXPECT_EQ(Step3().Abilities.ClassSlot(1), -1) << "the next login does not inherit the history";
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST_F(Step3FeatureTest, TheCharacterMenusTradeAsksOnlyAPlayerInViewWhoTakesTrades) {
    int asks = 0;
    // Stands in for the connection: it counts the request and, by the comma, returns true, as if
    // it had been sent.
    Step3().Send = [&asks](const Bytes&) { return ++asks, true; };
    WorldModel& model = _app.Login()->Model;
    model.OnAppear({.Kind = ObjKind::Player, .Index = 3, .Serial = 30, .X = 5, .Z = 5, .Arriving = true});
    model.OnAppear({.Kind = ObjKind::Monster, .Index = 4, .Serial = 31, .X = 5, .Z = 5, .Arriving = true});
    // The argument is a serial, not an index, and it is looked up among the players, so the
    // monster's 31 finds nobody.
    EXPECT_FALSE(_app.App.Commands.Run(Command::TradeAsk, 31)) << "a monster is no trader";
    EXPECT_FALSE(_app.App.Commands.Run(Command::TradeAsk, 99)) << "nor is somebody out of sight";
    // Bit 15 of StateFlag is the player's refusal of trades; clearing it below makes the same
    // player askable.
    model.TryGet(ObjKind::Player, 30)->StateFlag = uint64_t{1} << 15;
    EXPECT_FALSE(_app.App.Commands.Run(Command::TradeAsk, 30)) << "a player who refuses trades is not asked";
    model.TryGet(ObjKind::Player, 30)->StateFlag = 0;
    EXPECT_TRUE(_app.App.Commands.Run(Command::TradeAsk, 30));
    // The three refused commands ended before Send, so the one request is that of the last run.
    EXPECT_EQ(asks, 1);
}

/// A notice that wants an answer is an OK box on the HUD, one at a time: two refusals of the shop's cart leave one
/// box, the second's, which Enter (the newest box) closes, so no older notice stays on the screen for good.
TEST(Step3Notices, ANewNoticeReplacesTheOneBeforeIt) {
    const UiFixture ui{{1280, 720}, SampleGameFolder()};
    ZqHud hud{*ui.Skin, ""};
    MemoryLog log;
    LoginFixture login{log};
    // The HUD is named as the screen before the login and its notices are made; the parent check
    // below shows that the box lands on it.
    login.Answers.Screen = &hud;
    Step3Model& step3 = login.NewLogin().Step3;
    step3.Alert(ZqStep3Data::Text(470));
    // Shares ownership of the first box, so it can still be asked whether it is open after
    // LastMessage has moved on to the second.
    const std::shared_ptr<ZqUiKit::MessageBox> first = ZqUiKit::LastMessage;
    ASSERT_TRUE(first && first->Open());
    step3.Alert(ZqStep3Data::Text(480));
    ASSERT_TRUE(ZqUiKit::LastMessage && ZqUiKit::LastMessage->Open());
    EXPECT_FALSE(first->Open()) << "the first notice went when the second came";
    EXPECT_EQ(ZqUiKit::LastMessage->Type, 4) << "an OK box";
    EXPECT_EQ(ZqUiKit::LastMessage->Root->Parent(), hud.Root());

    ZqUiKit::LastMessage->PressOk();
    EXPECT_FALSE(ZqUiKit::ModalOpen()) << "nothing of either notice is left to answer";
}

}  // namespace
}  // namespace zq
