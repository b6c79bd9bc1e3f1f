// The post of a login: the mailbox asked once, the server's mail messages and attachments, the take and send guards,
// returned mails, the write window's checks and the Esc registry, against a login on an in-world screen.
#include <algorithm>

#include <gtest/gtest.h>

#include "App/Features/AuctionFeature.h"
#include "App/Features/MailFeature.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Game/Auction/ZqAuction.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/MailRecords.h"
#include "Protocol/Records/MailRequests.h"
#include "Protocol/ZqWire.h"
#include "Support/App/HudLoginTest.h"
#include "Support/Game/SentFrames.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Mail/ZqMailWindows.h"

namespace zq {
namespace {

/// A text field of the post, in the code page that the server writes.
template <size_t Width>
TextField<Width> Field(std::string_view text) {
    // The copy stops at the shorter of the encoded text and the field, so a long text cannot run
    // past the array. Bytes that the encoding does not cover stay zero, because the field is
    // value-initialised.
    const Bytes bytes = ZqText::Cp1251(text, Width);
    TextField<Width> field{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), Width), field.begin());
    return field;
}

template <WireRecord T>
Bytes BodyOf(const T& record) {
    const auto body = EncodeRecord(record);
    return Bytes(body.begin(), body.end());
}

// The tests rely on three states: 2 raises the unread notice, 0 announces a new mail, and 1 serves
// for plain entries. The item and gold flags only say that something is attached; what it is comes
// later with the content.
Bytes Entry(uint32_t serial, uint8_t state, bool item = false, bool gold = false, uint8_t index = 0) {
    return BodyOf(post_delivery{.Index = index,
                                .Serial = serial,
                                .Sender = Field<17>("Bob"),
                                .Title = Field<21>("Hello"),
                                .Item = uint8_t(item ? 1 : 0),
                                .Gold = uint8_t(gold ? 1 : 0),
                                .State = state});
}

// Without a potion, table 255 and index 0xFFFF mean that nothing is attached. With one, the
// content names table 13, index 0 and an amount of 4, which fits the single potion in the
// fixture's item table.
Bytes Content(uint32_t serial, uint32_t gold, bool potion) {
    return BodyOf(_post_content_result_zocl{.Serial = serial,
                                            .Content = Field<201>("<b>hi</b>"),
                                            .Table = uint8_t(potion ? 13 : 255),
                                            .ItemIndex = uint16_t(potion ? 0 : 0xFFFF),
                                            .Dur = potion ? 4u : 0u,
                                            .Gold = gold});
}

Bytes Returned(uint32_t serial, uint32_t gold) {
    return BodyOf(_post_return_zocl{.Err = 13,
                                    .Serial = serial,
                                    .RecvName = Field<17>("Bob"),
                                    .Title = Field<21>("Back"),
                                    .Table = 255,
                                    .ItemIndex = 0xFFFF,
                                    .Gold = gold});
}

// This reward record is shared with other features, and the origin decides who takes it: the mail
// feature takes origin 5 and passes on origin 4.
Bytes Arrived(uint16_t serial, uint8_t origin) {
    return BodyOf(
        _reward_add_item_zocl{.byTableCode = 13, .dwDur = 3, .dwLv = 0x55, .wSerial = serial, .byReason = origin});
}

/// One login in the world as Marta, with a bag of one 20-slot page, on an in-world screen; her requests are caught.
class MailFeatureTest : public HudLoginTest {
protected:
    MailFeatureTest() {
        // Only potion 0 and weapon 1 exist here, so the helpers that fill the bag must use just
        // these two indices.
        Ui.Data.WriteItems({{ClientItemTable::Potion, R"([{"i": 0, "n": "Potion", "tr": true}])"},
                            {ClientItemTable::Weapon, R"([{"i": 1, "n": "Sword", "tr": true}])"}});
        // The texts are short and distinct, so a test can tell by the words alone which message
        // was shown. Those with %d also prove the number filled in: 3042 with a postage of 5
        // becomes "postage 5?".
        Ui.Data.Write("texts.json", R"({"2916": "column %d of bag %d", "2932": "new mail", "2771": "box full",
            "2933": "came back", "2946": "sent back", "3039": "empty", "3040": "fee %d", "3041": "gold short",
            "3042": "postage %d?", "2774": "refused", "2773": "sent", "364": "bag full", "3105": "over cap %d",
            "2945": "nothing", "2936": "no such mail"})");
        SessionScope& login = Logins.NewLogin();
        login.Session.State = SessionState::InWorld;
        // The mailbox is asked for only once this serial is nonzero. The first test sets it back
        // to 0 to hold the request off.
        login.Step3.SelfSerial = 100;
        login.Step3.BagNum = 1;
        Logins.Answers.Ready = true;
        Mail().Send = [this](const Bytes& frame) { return _zone.SendFrame(frame); };
    }

    MailFeature& Mail() { return Logins.Feature<MailFeature>(); }
    // Makes the windows on first use, so a test needs no setup call. The check is an EXPECT
    // because gtest's ASSERT macros return without a value and do not compile in a function that
    // returns one.
    ZqMailWindows& Windows() {
        EXPECT_TRUE(Mail().EnsureMailWindows());
        return *Mail().MailWindows();
    }
    Step3Model& Step3() { return Logins.Login().Step3; }
    // Runs the frame for the mail rank alone, so work of other ranks can neither send frames nor
    // add lines to what a test counts.
    void Tick() { Logins.App.Frame.Run(TickRank::Mail, TickRank::Mail); }
    // Needs at least one system line, since back() on an empty list is undefined. A test that may
    // have none compares the list's size first.
    const std::string& Said() { return Logins.Login().Combat.System.back(); }
    /// The opcodes sent so far, as text.
    std::vector<std::string> Sent() const {
        std::vector<std::string> ops;
        for (const Bytes& frame : _zone.Frames)
            ops.push_back(ZqWire::TryRead(frame)->Op.ToString());
        return ops;
    }
    // The view points into the frame kept by _zone, so it must be read before another frame is
    // sent. At least one frame must have been sent.
    ByteView LastBody() const { return ZqWire::TryRead(_zone.Frames.back())->Body; }
    void Potions(uint16_t serial, uint32_t amount) {
        Step3().Inventory.Insert(StorageCode::Bag, ServerItemTable::Potion, 0, serial, amount);
    }
    // Fills the free slots one by one until FreeBagSlot turns negative. Serials start at 200 to
    // stay clear of the low ones that tests give to their own items.
    void FillBag() {
        for (uint16_t serial = 200; Step3().Inventory.FreeBagSlot() >= 0; ++serial)
            Step3().Inventory.Insert(StorageCode::Bag, ServerItemTable::Weapon, 1, serial, 1);
    }
    // Delivers the list entry and then the content under the same serial, with flags that agree
    // with the content. The content is what opens the read window, so afterwards the mail is the
    // current one.
    void Read(uint32_t serial, uint32_t gold, bool potion) {
        Logins.Zone({58, 4}, Entry(serial, 1, potion, gold != 0));
        Logins.Zone({58, 6}, Content(serial, gold, potion));
    }

    SentFrames _zone;
};

TEST_F(MailFeatureTest, TheMailboxIsAskedOnceInTheWorldAndItsEntriesRaiseTheirNotices) {
    Step3().SelfSerial = 0;
    Tick();
    EXPECT_TRUE(Sent().empty()) << "not before the character";
    Step3().SelfSerial = 100;
    Tick();
    // The second tick must add nothing: the expected list holds a single (58,3).
    Tick();
    EXPECT_EQ(Sent(), std::vector<std::string>{"(58,3)"});

    Logins.Zone({58, 4}, Entry(7, 2));
    const GameEventPtr unread = Logins.App.Events.Find(EventKind::Mail);
    ASSERT_TRUE(unread && unread->Question);
    // Cleared so that the next check can only find an event raised by mail 8, not the one left by
    // mail 7.
    Logins.App.Events.Clear();
    Logins.Zone({58, 4}, Entry(8, 2));
    EXPECT_FALSE(Logins.App.Events.Has(EventKind::Mail)) << "the unread notice comes once a login";

    Logins.Zone({58, 4}, Entry(9, 0, true));
    EXPECT_EQ(Said(), "new mail");
    ASSERT_TRUE(Logins.App.Events.Accept(Logins.App.Events.Find(EventKind::Mail)));
    EXPECT_EQ(Sent().back(), "(58,5)") << "the new mail's event asks for its content";
    EXPECT_EQ(ZqWire::Read<_post_content_request_clzo>(LastBody()).dwPostSerial, 9u);
    // These entries come on top of mails 7, 8 and 9, so the deliveries add up to 3 + WarnCount.
    for (uint32_t serial = 10; serial < 10 + ZqMail::WarnCount; ++serial)
        Logins.Zone({58, 4}, Entry(serial, 1));
    EXPECT_EQ(Said(), "box full");
    EXPECT_EQ(Mail().MailDelivered, 3 + ZqMail::WarnCount);

    EXPECT_FALSE(Mail().OnMailPacket({58, 7}, Bytes{0})) << "an unknown sub is passed on";
    // The answer counter also includes the unknown message that was passed on: 3 + WarnCount
    // entries and that one make 4 + WarnCount.
    EXPECT_EQ(Mail().MailAnswers, 4 + ZqMail::WarnCount);
}

TEST_F(MailFeatureTest, ABareMailErrorSaysItsCodeWhateverFollowsIt) {
    const size_t lines = Logins.Login().Combat.System.size();
    // Only the first byte is the code. The bytes after it differ in number and value between the
    // two messages and must not change how they are read.
    Logins.Zone({58, 8}, Bytes{0, 7, 7});
    EXPECT_EQ(Logins.Login().Combat.System.size(), lines) << "code 0 is no error";
    EXPECT_FALSE(Log.Has("error 0"));
    Logins.Zone({58, 8}, Bytes{3, 0xFF, 0xFF, 0xFF});
    ASSERT_GT(Logins.Login().Combat.System.size(), lines);
    EXPECT_EQ(Said(), "no such mail");
    EXPECT_EQ(Log.Count("error 3"), 1);
    // Both messages count as answers, although the one with code 0 said nothing.
    EXPECT_EQ(Mail().MailAnswers, 2);
}

TEST_F(MailFeatureTest, AnAttachmentOfTheMailReachesTheBagAndOtherRewardsArePassedOn) {
    Read(5, 0, true);
    ASSERT_TRUE(Windows().ReadOpen());
    EXPECT_EQ(Windows().ReadContent(), "<b>hi</b>") << "another player's text is shown as it stands";
    EXPECT_TRUE(Mail().Mail.Current->HasItem());
    // Seven swords take the first seven slots, so the attachment lands in the eighth, and the line
    // must say "column 8 of bag 1".
    for (uint16_t serial = 1; serial <= 7; ++serial)
        Step3().Inventory.Insert(StorageCode::Bag, ServerItemTable::Weapon, 1, serial, 1);
    EXPECT_FALSE(Mail().OnMailPacket({11, 9}, Arrived(40, 4))) << "a quest's reward is the quest topic's";
    EXPECT_TRUE(Mail().OnMailPacket({11, 9}, Arrived(40, 5)));
    const HeldItem item = Step3().Items.Find(40);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Dur, 3u);
    EXPECT_EQ(item->Upt, 0x55u);
    EXPECT_EQ(Said(), "column 8 of bag 1");
    EXPECT_FALSE(Mail().Mail.Current->HasItem()) << "the mail shows no item any more";
}

TEST_F(MailFeatureTest, ADoubleClickOnTheItemOfAMailAsksToTakeItAndOneClickDoesNot) {
    Hud.SetVisible(true);
    Read(5, 0, true);
    ASSERT_TRUE(Windows().ReadOpen());
    Ui.Frame();
    // LastMessage is shared by the whole UI kit and may be null before the first message box, so
    // the pointer is tested before Open.
    const auto asked = [] { return ZqUiKit::LastMessage && ZqUiKit::LastMessage->Open(); };
    Ui.Click(Windows().ReadSlot());
    EXPECT_FALSE(asked()) << "one click only drops what the cursor holds";
    Ui.Click(Windows().ReadSlot());
    ASSERT_TRUE(asked()) << "the window says to double-click the item to take it";
    // Text 3032 is not among those the fixture writes, so the expected value comes from the same
    // lookup as the window's instead of a literal.
    EXPECT_EQ(ZqUiKit::LastMessage->Text, ZqStep3Data::Text(3032));
    // The double click only asks; the take request (58,9) leaves when the question is answered
    // with OK.
    ZqUiKit::LastMessage->PressOk();
    EXPECT_EQ(Sent(), std::vector<std::string>{"(58,9)"});
}

TEST_F(MailFeatureTest, EveryMailWindowIsAPanelThatTheWorldDoesNotShowThrough) {
    Read(5, 0, true);
    ZqMailWindows& windows = Windows();
    windows.OpenList();
    for (const Element* root : {windows.ListRoot(), windows.ReadRoot()}) {
        ASSERT_NE(root, nullptr);
        const Element* backing = root->Find("backing");
        ASSERT_NE(backing, nullptr) << root->Name;
        EXPECT_EQ(backing->SiblingIndex(), 0) << "behind the board's art";
        EXPECT_EQ(backing->As<CanvasImage>()->Tint().A, 1) << "opaque";
        EXPECT_GT(backing->Layout().SizeDelta.x, 300);
    }
}

TEST_F(MailFeatureTest, TakingIsGuardedAgainstRepeatsAndAFullBagAndClearsTheMailAskedFor) {
    // Nothing in this test moves the clock on, so a later request can go out only because an
    // answer ended the wait, not because time passed.
    Logins.App.Clock.Real = 50;
    Read(5, 500, false);
    // A full bag shows that the room check depends on the attachment: mail 5 holds only gold and
    // may be taken, while mail 6 further down holds an item and may not.
    FillBag();
    Windows().ReceivePressed();
    Windows().ReceivePressed();
    EXPECT_EQ(Sent(), std::vector<std::string>{"(58,9)"}) << "gold needs no room; a second press waits";
    Logins.Zone({58, 10}, Bytes{12});
    EXPECT_EQ(Said(), "nothing");
    Windows().ReceivePressed();
    EXPECT_EQ(Sent().size(), 2u) << "an error ends the wait";

    // The answer clears the mail that was asked for, also when another one is open by then.
    Logins.Zone({58, 4}, Entry(6, 1, true, false, 1));
    // Opens mail 6 while the second request for mail 5 is still unanswered. The success that
    // follows must be matched to the mail remembered at the press, not to the one on screen.
    Logins.Zone({58, 6}, Content(6, 0, true));
    Logins.Zone({58, 10}, Bytes{0});
    EXPECT_FALSE(Mail().Mail.Find(5)->Gold);
    EXPECT_TRUE(Mail().Mail.Find(6)->Item);
    // The window now shows mail 6, which carries no gold.
    EXPECT_EQ(Windows().ReadGold(), "0");

    // Refused before anything is sent: the bag is still full and mail 6 still has its item, so the
    // count stays at 2.
    Windows().ReceivePressed();
    EXPECT_EQ(Sent().size(), 2u) << "an item needs a free slot";
    ASSERT_TRUE(ZqUiKit::LastMessage && ZqUiKit::LastMessage->Open());
    EXPECT_EQ(ZqUiKit::LastMessage->Text, "bag full");
    ZqUiKit::LastMessage->Close();
}

TEST_F(MailFeatureTest, ASentStackShrinksByTheAmountSentAndTheWriteChecksComeFirst) {
    Potions(30, 12);
    Step3().Gold = 100;
    ZqMailWindows& windows = Windows();
    windows.OpenWrite("Bob");
    windows.SetTitle("Hi");
    windows.SetGoldText("96");
    windows.SendPressed();
    EXPECT_EQ(Said(), "gold short") << "96 + 5 is more than 100";
    windows.SetGoldText("");
    // A title of spaces alone counts as empty.
    windows.SetTitle("   ");
    windows.SendPressed();
    EXPECT_EQ(Said(), "empty");
    EXPECT_FALSE(ZqUiKit::LastMessage && ZqUiKit::LastMessage->Open());

    windows.SetTitle("Hi");
    // 95 plus the postage of 5 is exactly the 100 held, the highest amount that still passes; 96
    // failed above.
    windows.SetGoldText("95");
    windows.SetAttach(Step3().Items.Find(30), 5);
    windows.SendPressed();
    ASSERT_TRUE(ZqUiKit::LastMessage && ZqUiKit::LastMessage->Open());
    EXPECT_EQ(ZqUiKit::LastMessage->Text, "postage 5?");
    // The title is emptied while the postage question is open. OK must run the checks again, since
    // the fields can change between the question and its answer.
    windows.SetTitle("");
    ZqUiKit::LastMessage->PressOk();
    EXPECT_TRUE(Sent().empty()) << "a mail that fails its second check does not go";
    windows.SetTitle("Hi");
    windows.SendPressed();
    ZqUiKit::LastMessage->PressOk();
    ASSERT_EQ(Sent(), std::vector<std::string>{"(58,1)"});
    const post_send sent = ZqWire::Read<post_send>(LastBody());
    EXPECT_EQ(sent.wItemSerial, 30);
    EXPECT_EQ(sent.byAmount, 5);
    EXPECT_EQ(sent.dwGold, 95u);
    windows.SendPressed();
    EXPECT_EQ(Sent().size(), 1u) << "no second send while the first waits";

    // The stack shrinks locally by the amount sent, 12 - 5 = 7. The gold is taken over from the
    // answer: a local sum would give 100 - 95 - 5 = 0, not 1234.
    Logins.Zone({58, 2}, BodyOf(_post_result_zocl{.Err = 0, .Gold = 1234}));
    EXPECT_EQ(Step3().Items.Find(30)->Dur, 7u);
    EXPECT_EQ(Step3().Gold, 1234u);
    EXPECT_FALSE(windows.WriteOpen());
    EXPECT_EQ(ZqUiKit::LastMessage->Text, "sent");
}

TEST_F(MailFeatureTest, ARefusedSendKeepsTheLetterAndItsAttachment) {
    Potions(30, 12);
    Step3().Gold = 100;
    ZqMailWindows& windows = Windows();
    windows.OpenWrite("Nobody");
    windows.SetTitle("Hi");
    windows.SetAttach(Step3().Items.Find(30), 12);
    windows.SendPressed();
    ZqUiKit::LastMessage->PressOk();
    // Byte 242 of the request body holds the attached amount, here the whole stack of 12. The
    // index follows the record's layout, so fields added before it would move it.
    EXPECT_EQ(LastBody()[242], 12);
    Logins.Zone({58, 2}, BodyOf(_post_result_zocl{.Err = 9, .Gold = 100}));
    EXPECT_TRUE(windows.WriteOpen());
    EXPECT_EQ(windows.Receiver(), "Nobody");
    EXPECT_EQ(windows.AttachAmount, 12);
    EXPECT_EQ(Step3().Items.Find(30)->Dur, 12u) << "nothing left the bag";
    EXPECT_EQ(ZqUiKit::LastMessage->Text, "refused");
    // The refusal must also end the wait for an answer, or this press would be ignored as a
    // repeat. The question is then closed without OK, so nothing is sent by it.
    windows.SendPressed();
    EXPECT_TRUE(ZqUiKit::LastMessage->Open()) << "the letter may go again at once";
    ZqUiKit::LastMessage->Close();

    // Sending the whole stack removes it.
    windows.SendPressed();
    ZqUiKit::LastMessage->PressOk();
    // All 12 pieces were sent, so the item must leave the bag instead of staying with an amount of
    // 0.
    Logins.Zone({58, 2}, BodyOf(_post_result_zocl{.Err = 0, .Gold = 80}));
    EXPECT_FALSE(Step3().Items.Find(30));
}

TEST_F(MailFeatureTest, AReturnedMailIsKeptOnScreenUntilAcceptedOrRefused) {
    // Asks the close registry that Esc works through, not the window itself. The two differ on
    // purpose while a returned mail waits for its decision: the read window is open, yet the
    // registry reports nothing to close.
    const auto escOpen = [&] { return Logins.App.Close.Find(ZqMailWindows::ListId)->IsOpen(); };
    // Chosen to sit on the edge of the cap: with the postage of 5, a return of 996 gives 5,000,001
    // and is refused, while 995 gives exactly 5,000,000 and is allowed.
    Step3().Gold = 4999000;
    Logins.Zone({58, 13}, Returned(70, 996));
    EXPECT_EQ(Said(), "came back");
    EXPECT_TRUE(Logins.App.Events.Has(EventKind::Mail));
    Mail().ConfirmReturnedMail(70);
    EXPECT_FALSE(Windows().ReadOpen()) << "4,999,000 + 996 + 5 is over the cap";
    EXPECT_EQ(ZqUiKit::LastMessage->Text, "over cap 996");

    Logins.Zone({58, 13}, Returned(71, 995));
    Mail().ConfirmReturnedMail(71);
    ZqMailWindows& windows = Windows();
    ASSERT_TRUE(windows.ReadOpen());
    EXPECT_FALSE(escOpen()) << "Esc leaves a returned mail alone";
    // Neither the hot key nor CloseAll may drop a returned mail that is still undecided.
    windows.HotKey();
    windows.CloseAll();
    EXPECT_TRUE(windows.ReadOpen());

    windows.ReceivePressed();
    ZqUiKit::LastMessage->PressOk();
    EXPECT_EQ(Sent().back(), "(58,14)");
    // Code 1 refuses the request. The mail stays among the returns, but its window no longer
    // resists closing, so the player is not stuck with it.
    Logins.Zone({58, 15}, BodyOf(post_return_confirm_result{.Err = 1, .Serial = 71}));
    EXPECT_TRUE(escOpen()) << "a refused returned mail may be closed";
    windows.CloseAll();
    EXPECT_FALSE(windows.AnyOpen());
    EXPECT_TRUE(Mail().Mail.FindReturn(71)) << "it waits among the returns";

    // Confirming the same serial again works because the refusal left the mail among the returns.
    Mail().ConfirmReturnedMail(71);
    windows.ReceivePressed();
    ZqUiKit::LastMessage->PressOk();
    Logins.Zone({58, 15}, BodyOf(post_return_confirm_result{.Err = 0, .Serial = 71}));
    EXPECT_FALSE(Mail().Mail.FindReturn(71));
    EXPECT_TRUE(windows.ListOpen());
    // The mail still waiting is 70, which was held back by the gold cap and so was never removed.
    // Cancelling its question closes the list as well.
    ASSERT_TRUE(ZqUiKit::LastMessage->Open()) << "another returned mail waits: the list asks for it";
    ZqUiKit::LastMessage->PressCancel();
    EXPECT_FALSE(windows.AnyOpen());
}

TEST_F(MailFeatureTest, AnItemListedAtTheAuctionIsNotAttached) {
    Potions(30, 12);
    Potions(31, 8);
    // Only the serial is filled in, as the listing is matched by it. Stack 31 is the same kind of
    // potion and may still be attached.
    Logins.Feature<AuctionFeature>().Auction().Own.push_back(std::make_shared<AuctionOwn>(AuctionOwn{.Serial = 30}));
    ZqMailWindows& windows = Windows();
    windows.OpenWrite("Bob");
    ASSERT_FALSE(windows.TryAttach(Step3().Items.Find(30)));
    EXPECT_EQ(Said(), ZqStep3Data::Text(2766)) << "the listing refuses it";
    EXPECT_TRUE(windows.TryAttach(Step3().Items.Find(31))) << "another stack goes";
}

TEST_F(MailFeatureTest, TheAttachBoxAttachesOnlyAStackStillHeldAndGoesWithTheWindows) {
    Potions(30, 12);
    Potions(31, 8);
    ZqMailWindows& windows = Windows();
    windows.OpenWrite("Bob");
    // For a stack, true means only that the amount box was opened. Attach is set when the box is
    // confirmed, so the item can vanish in between.
    ASSERT_TRUE(windows.TryAttach(Step3().Items.Find(30)));
    // The test holds its own shared pointer, so it can still look at the box after the windows
    // have let go of it.
    const std::shared_ptr<ZqUiKit::NumInput> box = windows.AttachBox();
    ASSERT_TRUE(box && box->Open());
    Step3().Inventory.OnItemDelete(StorageCode::Bag, 30);
    box->PressOk();
    EXPECT_FALSE(windows.Attach) << "the stack was used up while the box was open";

    ASSERT_TRUE(windows.TryAttach(Step3().Items.Find(31)));
    const std::shared_ptr<ZqUiKit::NumInput> cancelled = windows.AttachBox();
    ASSERT_TRUE(cancelled && cancelled->Open());
    windows.CloseAll();
    EXPECT_FALSE(cancelled->Open()) << "closing the write window closes its box";

    windows.OpenWrite("Bob");
    ASSERT_TRUE(windows.TryAttach(Step3().Items.Find(31)));
    const std::shared_ptr<ZqUiKit::NumInput> open = windows.AttachBox();
    ASSERT_TRUE(open && open->Open());
    // The box stands on the HUD, which outlives the windows of a login.
    windows.Destroy();
    EXPECT_FALSE(open->Open());
    // OK on a box that is already closed must do nothing, as its handler belongs to windows that
    // were torn down.
    open->PressOk();
    // Destroy takes down the UI but has to leave the ZqMailWindows object alive, since its fields
    // are read here.
    EXPECT_FALSE(windows.Attach);
}

}  // namespace
}  // namespace zq
