// The storage window on a canvas of its own, driven by pointer and keys, over a real trade model whose requests are
// caught: creation and its refusals, logging in by Enter, recovery and change of the password with their boards, the
// item page's pager and money limits, and what closing leaves behind.
#include <gtest/gtest.h>

#include "Engine/Canvas/Label.h"
#include "Game/Exchange/Step4Model.h"
#include "Game/Text/ZqLang.h"
#include "Net/Feeds/Character/ZqTrunkFeed.h"
#include "Support/LogCapture.h"
#include "Support/UI/Quiet.h"
#include "Support/UI/UiFixture.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Trunk/ZqTrunkWindow.h"

namespace zq {
namespace {

// Clicks and keys go to the window, its requests run through the real Step4Trunk, and the
// resulting frames end in Sent. Tests answer by calling the trunk's On... methods directly, then
// run a frame so that the window follows the model.
class TrunkWindowTest : public testing::Test {
protected:
    TrunkWindowTest() {
        // The eight questions lie in two separate ranges of text numbers, 1886 to 1889 and 1942 to
        // 1945. Question 5 is therefore text 1943 and not 1891, and each text names its own place
        // so that a wrong mapping shows.
        Ui.Data.Write("texts.json", R"({"1855": "Bad password", "1886": "Q0", "1887": "Q1", "1888": "Q2",
            "1889": "Q3", "1942": "Q4", "1943": "Q5", "1944": "Q6", "1945": "Q7", "964": "Prev", "965": "Next",
            "1866": "Access", "1867": "Change", "1868": "Expand", "1869": "Close"})");
        // Frames are kept whole here, header included, so the opcode is read from bytes 2 and 3
        // and the body starts at byte 4.
        Character.Send = [this](const Bytes& frame) {
            Sent.push_back(frame);
            return true;
        };
        // The model's messages and the window's Say share one list, so a test of a refusal need
        // not know which of the two spoke.
        Character.Message = [this](const std::string& text) { Said.push_back(text); };
        Step4Trunk& trunk = Trade.Trunk;
        Window = std::make_unique<ZqTrunkWindow>(
            *Ui.Ui, Ui.Ui->Screen, Trade, Character,
            ZqTrunkWindow::Requests{
                .CreateTrunk = [&trunk](const std::string& pw, uint8_t hint,
                                        const std::string& answer) { return trunk.CreateTrunk(pw, hint, answer); },
                .OpenTrunk = [&trunk](const std::string& pw) { return trunk.OpenTrunk(pw); },
                .RequestHint = [&trunk] { return trunk.RequestHint(); },
                .SendHintAnswer = [&trunk](const std::string& answer) { return trunk.SendHintAnswer(answer); },
                .ChangePassword =
                    [&trunk](const std::string& prev, const std::string& pw, const std::string& pw2, uint8_t hint,
                             const std::string& answer) { return trunk.ChangePassword(prev, pw, pw2, hint, answer); },
                .CloseTrunk = [&trunk] { trunk.CloseTrunk(); },
                .ForgetRecovered = [&trunk] { trunk.ForgetRecovered(); },
                .Extend = Quiet{},
                .Money = [&trunk](bool deposit, uint32_t r, uint32_t g) { return trunk.Money(deposit, r, g); },
                .Deposit = Quiet{},
                .Withdraw = Quiet{},
                .MoveInTrunk = Quiet{},
                .Say = [this](const std::string& text) { Said.push_back(text); },
                .ShowTip = [this](std::string_view key, std::string_view text,
                                  const Element&) { Tips.emplace_back(key, text); },
                .HideTip = Quiet{},
                .Held = Quiet{},
                .PickUp = Quiet{},
                .DropHeld = Quiet{},
                .Shift = Quiet{},
                .Opened = Quiet{}});
    }
    // A frame runs first so that the rectangle is current, even for a board that has only just
    // appeared. The result counts y from the top, as ClickAt expects, while ScreenRect counts from
    // the bottom.
    Vec2 Middle(const Element& rect) {
        Ui.Frame();
        const Rect screen = rect.ScreenRect();
        return {screen.Center().x, float(Ui.Canvases.ScreenSize().y) - screen.Center().y};
    }
    void Click(const Element* rect) { Ui.ClickAt(Middle(*rect)); }
    // The click gives the field the focus, without which the typed text would not reach it; the
    // closing frame lets the field take the text in.
    void TypeInto(InputField& field, std::string_view text) {
        Click(&field.GetElement());
        Ui.Input.Type(text);
        Ui.Frame();
    }
    // The model's state is taken over before the canvas runs. Ui.Frame alone would leave the
    // window on its old mode after a server answer.
    void Frame() {
        Window->UpdateTrunk();
        Ui.Frame();
    }
    /// The opcodes of the requests sent so far.
    std::vector<ZqOp> Ops() const {
        std::vector<ZqOp> ops;
        for (const Bytes& frame : Sent)
            ops.push_back({frame[2], frame[3]});
        return ops;
    }
    // Stands in for a successful login: an empty storage with 20 slots to a page, so two pages
    // allow 40. The items board appears through the Frame at the end and not through the download
    // itself.
    void OpenStorage(int pages = 1) {
        Trade.Trunk.TrunkSlotsAllowed = pages * 20;
        Trade.Trunk.OnTrunkDownload(0, 0, 0, static_cast<uint8_t>(pages), {});
        Frame();
    }

    ConsoleCapture _console;
    UiFixture Ui{{1280, 720}};
    Step3Model Character{[] { return int64_t(0); }};
    Step4Model Trade{Character, [] { return int64_t(0); }};
    // Created in the constructor body after the models it works on, and held by pointer so that a
    // test can end the window while a money box is still open.
    std::unique_ptr<ZqTrunkWindow> Window;
    std::vector<Bytes> Sent;
    std::vector<std::string> Said;
    std::vector<std::pair<std::string, std::string>> Tips;
};

TEST_F(TrunkWindowTest, AStoredItemShowsItsTipUnderThePointer) {
    Ui.Data.WriteItems({{ClientItemTable::Cloak, R"([{"i": 2, "n": "Cape", "tr": 1}])"}});
    Window->OpenTrunk(false, false);
    OpenStorage();
    // The item goes straight into the model under its serial, 30, while its Slot is 3. The checks
    // below rely on the two being different: the board and the tip's key go by the slot.
    Trade.Trunk.Trunk[30] = std::make_shared<InvItem>(InvItem{
        .Storage = StorageCode::Trunk, .Table = ServerItemTable::Cloak, .Index = 2, .Serial = 30, .Dur = 1, .Slot = 3});
    Frame();
    ASSERT_EQ(Window->SlotSerialsShown[3], 30);
    Ui.Frame();
    Ui.Input.MoveMouse(Window->Slot(3)->ScreenRect().Center());
    Frame();
    ASSERT_FALSE(Tips.empty());
    EXPECT_EQ(Tips.back().first, "trunk3");
    EXPECT_NE(Tips.back().second.find("Cape"), std::string::npos) << Tips.back().second;
}

TEST_F(TrunkWindowTest, CreationRefusesABadFormAndSendsTheChosenQuestion) {
    Window->OpenTrunk(true, false);
    EXPECT_EQ(Window->TrunkMode(), ZqTrunkWindow::Create);
    struct Case {
        std::string_view Password, Repeat, Answer;
        std::string Said;
    };
    // One case for each rule: three characters are too few, the repeat must match, the answer may
    // not be empty, and a semicolon is refused with a text of its own.
    const Case refused[] = {
        {"abc", "abc", "cat", "Bad password"},
        {"abcd", "abce", "cat", "Bad password"},
        {"abcd", "abcd", "", "Bad password"},
        {"ab;cd", "ab;cd", "cat", Step4Trunk::TrunkText(Step4Trunk::BadCharsText)},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.Password);
        // Emptied for every case, so that the comparison below proves exactly one message for each
        // refusal.
        Said.clear();
        Window->SetTrunkInputs(c.Password, c.Repeat, c.Answer);
        Click(Window->CreateOkButton());
        EXPECT_EQ(Said, std::vector<std::string>{c.Said});
    }
    // Checked after all the cases: a refused form must stop in the client and never become a
    // request.
    EXPECT_TRUE(Sent.empty());
    // Longer texts are not taken: the password stops at 12 characters and the answer at 16.
    Window->SetTrunkInputs("", "", "");
    // Thirteen letters are typed and the last, m, is dropped. The answer below gets seventeen and
    // loses its q.
    TypeInto(Window->CreatePassword(), "abcdefghijklm");
    TypeInto(Window->CreateAnswer(), "abcdefghijklmnopq");
    EXPECT_EQ(Window->CreatePassword().Text(), "abcdefghijkl");
    EXPECT_EQ(Window->CreateAnswer().Text(), "abcdefghijklmnop");
    // Nine steps of the question go round once and land on the second question.
    for (int i = 0; i < 9; ++i)
        Click(Window->CreateHintButton());
    // There are eight questions, so nine steps from the first end at 9 mod 8 = 1.
    EXPECT_EQ(Window->CreateHintShown(), "Q1");
    Window->SetTrunkInputs("abcd", "abcd", "cat");
    Click(Window->CreateOkButton());
    ASSERT_EQ(Ops(), std::vector<ZqOp>{ZqOp(34, 1)});
    // The body follows the four header bytes and begins with the password in a field of PwField
    // bytes; the byte right after it holds the question's index.
    EXPECT_EQ(Sent[0][4 + ZqTrunkFeed::PwField], 1) << "the question's place is sent";
    Trade.Trunk.OnTrunkEst(0, 0);
    Frame();
    EXPECT_EQ(Window->TrunkMode(), ZqTrunkWindow::Login) << "a made storage asks for its password";
}

TEST_F(TrunkWindowTest, EnterLogsInButLeavingTheFieldDoesNot) {
    Trade.Trunk.HasTrunk = true;
    Window->OpenTrunk(false, false);
    TypeInto(Window->LoginPassword(), "secret");
    // Clicking the window's root takes the focus out of the field. That ends the editing just as
    // Enter does, and the window must tell the two apart or a stray click would log in.
    Click(&Window->Frame().Root);
    EXPECT_TRUE(Sent.empty());
    TypeInto(Window->LoginPassword(), "1");
    Ui.Input.TapKey(Key::Return);
    Ui.Frame();
    EXPECT_EQ(Ops(), std::vector<ZqOp>{ZqOp(34, 3)});
    OpenStorage();
    EXPECT_EQ(Window->TrunkMode(), ZqTrunkWindow::Items) << "the items show on the next frame";
}

TEST_F(TrunkWindowTest, RecoveryShowsTheAnswerAndBackForgetsIt) {
    Trade.Trunk.HasTrunk = true;
    Window->OpenTrunk(false, false);
    Click(Window->LostButton());
    EXPECT_EQ(Ops(), std::vector<ZqOp>{ZqOp(34, 20)});
    // The first argument is the result, 0 for success, and the second the question's index, which
    // has to come out as Q5.
    Trade.Trunk.OnTrunkHintIndex(0, 5);
    Frame();
    ZqTrunkPwBoards& boards = Window->PwBoards();
    ASSERT_EQ(Window->TrunkMode(), ZqTrunkWindow::Forget);
    EXPECT_EQ(boards.QuestionShown(), "Q5");
    Ui.Input.TapKey(Key::Return);
    Frame();
    // The single frame is the earlier request for the question, so the empty answer added nothing.
    EXPECT_EQ(Sent.size(), 1u) << "Enter with no answer sends nothing";
    TypeInto(*boards.ForgetAnswerField(), "cat");
    Ui.Input.TapKey(Key::Return);
    Frame();
    EXPECT_EQ(Ops().back(), ZqOp(34, 22));
    // A nonzero result is a wrong answer: the message shows and no password does. The success that
    // follows must also take the message away again.
    Trade.Trunk.OnTrunkHintAnswer(1, "");
    Frame();
    EXPECT_TRUE(boards.MessageShown());
    EXPECT_EQ(boards.PasswordShown(), "");
    Trade.Trunk.OnTrunkHintAnswer(0, "fresh12");
    Frame();
    EXPECT_FALSE(boards.MessageShown());
    EXPECT_EQ(boards.PasswordShown(), "fresh12");
    boards.ForgetBack();
    Frame();
    EXPECT_EQ(Window->TrunkMode(), ZqTrunkWindow::Login);
    // Going back has to clear the model as well as the board, or the recovered password would
    // remain in memory and could be shown again.
    EXPECT_FALSE(Trade.Trunk.RecoveredPassword.has_value());
    EXPECT_EQ(boards.PasswordShown(), "");
}

TEST_F(TrunkWindowTest, ChangeNeedsACompleteFormAndClosingWipesWhatWasTyped) {
    Trade.Trunk.HasTrunk = true;
    Window->OpenTrunk(false, false);
    OpenStorage();
    Click(Window->TrunkBoard().ChangePw);
    ASSERT_EQ(Window->TrunkMode(), ZqTrunkWindow::ChangePw);
    ZqTrunkPwBoards& boards = Window->PwBoards();
    // The text has sixteen characters, so the cut falls after the first digit.
    TypeInto(*boards.Field(1), "oldpassword12345");
    EXPECT_EQ(boards.Field(1)->Text(), "oldpassword1") << "at most 12 characters are taken";
    // Everything is filled in, but the new password has only three characters, one fewer than the
    // form needs.
    boards.SetChangeInputs("old1", "new", "new", 0, "cat");
    Frame();
    EXPECT_FALSE(ZqUiKit::Enabled(boards.ChangeOkButton()));
    // This goes past the disabled button, so the handler itself must check the form too and not
    // rely on the button's state.
    boards.PressChangeOk();
    EXPECT_TRUE(Sent.empty());
    for (int i = 0; i < ZqTrunkPwBoards::Questions; ++i)
        Click(boards.HintButton());
    EXPECT_EQ(boards.HintShown(), "Q0") << "eight steps come back to the first question";
    boards.SetChangeInputs("old1", "new1", "new1", 3, "cat");
    Frame();
    EXPECT_TRUE(ZqUiKit::Enabled(boards.ChangeOkButton()));
    Click(boards.ChangeOkButton());
    EXPECT_EQ(Ops(), std::vector<ZqOp>{ZqOp(34, 5)});
    // The board is left and cleared only on the server's confirmation, not when the request is
    // sent.
    Trade.Trunk.OnTrunkPasswd(0);
    Frame();
    EXPECT_EQ(Window->TrunkMode(), ZqTrunkWindow::Items);
    EXPECT_EQ(boards.Field(2)->Text(), "") << "the confirmed change is cleared";

    // Typed texts do not stay in the fields of a closed window, and closing sends nothing.
    Click(Window->TrunkBoard().ChangePw);
    boards.SetChangeInputs("old1", "new2", "new2", 0, "dog");
    Window->SetTrunkInputs("typed", "typed", "dog");
    Window->CloseTrunk();
    // -1 means that no board is showing.
    EXPECT_EQ(Window->TrunkMode(), -1);
    // The one frame is the password change from before; neither the second filled form nor the
    // closing added another.
    EXPECT_EQ(Sent.size(), 1u);
    EXPECT_FALSE(Trade.Trunk.TrunkOpen);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(boards.Field(k)->Text(), "") << k;
    for (InputField* field :
         {&Window->CreatePassword(), &Window->CreateRepeat(), &Window->CreateAnswer(), &Window->LoginPassword()})
        EXPECT_EQ(field->Text(), "");
}

TEST_F(TrunkWindowTest, ThePageBoardFollowsThePagesAndMoneyMovesStayWithinTheCaps) {
    Trade.Trunk.HasTrunk = true;
    Window->OpenTrunk(false, false);
    OpenStorage(1);
    ZqTrunkItemBoard& board = Window->TrunkBoard();
    EXPECT_EQ(board.Pager->Counter->Text(), "1 / 1");
    // Press and release are separate here because a whole click would be over before the button's
    // pressed look could be checked.
    Ui.Input.MoveMouse(Ui.At(Middle(*board.Pager->Next)));
    Ui.Input.PressMouse(0);
    Ui.Frame();
    EXPECT_FALSE(ZqTrunkItemBoard::Down(board.Pager->Next)) << "no page that way, so no nudge";
    Ui.Input.ReleaseMouse(0);
    Ui.Frame();
    Ui.Input.MoveMouse(Ui.At(Middle(*board.Close)));
    Ui.Input.PressMouse(0);
    Ui.Frame();
    EXPECT_TRUE(ZqTrunkItemBoard::Down(board.Close));
    // The pointer leaves the button before the release, so no click happens and the storage stays
    // open; the check of the Items mode below depends on that.
    Ui.Input.MoveMouse({1, 1});
    Ui.Frame();
    Ui.Input.ReleaseMouse(0);
    Ui.Frame();
    EXPECT_FALSE(ZqTrunkItemBoard::Down(board.Close));
    Click(board.Access);
    EXPECT_EQ(Window->TrunkMode(), ZqTrunkWindow::Items) << "the access command never acts";

    Trade.Trunk.TrunkPages = 3;
    Frame();
    EXPECT_EQ(board.Pager->Counter->Text(), "1 / 3") << "an expanded storage redraws at once";
    // The page index goes 0, 1, 2 and the third press leaves it at 2.
    for (int press = 0; press < 3; ++press) {
        Click(board.Pager->Next);
        Frame();
    }
    EXPECT_EQ(Window->Page(), 2) << "no page beyond the last";
    Trade.Trunk.TrunkPages = 2;
    Frame();
    EXPECT_EQ(Window->Page(), 1) << "clamped to the pages the model has";

    // The amounts sit just under the caps. The storage takes 50,000,000 gold, so 1,000 of the
    // 5,000 held still fit; the character carries 5,000,000 gold, which leaves room for 4,995,000;
    // and at 2,000,000,000 Rizazi only 5 of the 10 stored can be taken out.
    Trade.Trunk.TrunkGold = 49999000;
    Character.Gold = 5000;
    Trade.Trunk.TrunkRizazi = 10;
    Character.Rizazi = 1999999995;
    EXPECT_EQ(Window->MoneyLimit(true, false), 1000);
    EXPECT_EQ(Window->MoneyLimit(false, false), 5000000 - 5000);
    EXPECT_EQ(Window->MoneyLimit(false, true), 5);
    Character.Rizazi = 0;
    // With no Rizazi in hand there is nothing to deposit, however much room the storage has.
    EXPECT_EQ(Window->MoneyLimit(true, true), 0) << "never below 0";
}

TEST_F(TrunkWindowTest, AMoneyBoxClosesWithTheStorageAndWithTheWindow) {
    Trade.Trunk.HasTrunk = true;
    Window->OpenTrunk(false, false);
    OpenStorage(1);
    Character.Gold = 5000;
    // The arguments mean a deposit and gold. The 5,000 gold set before leaves something to move,
    // so an amount of 100 is within the limit.
    Window->MoneyDialog(true, false);
    const std::shared_ptr<ZqUiKit::NumInput> first = Window->MoneyBox();
    ASSERT_TRUE(first && first->Open());
    first->Set(100);
    Window->CloseTrunk();
    EXPECT_FALSE(first->Open());
    // Cleared after the closing, so the check below concerns the press of OK alone.
    Sent.clear();
    first->PressOk();
    EXPECT_TRUE(Sent.empty()) << "no money move for a closed storage";

    Window->OpenTrunk(false, false);
    OpenStorage(1);
    Window->MoneyDialog(true, false);
    const std::shared_ptr<ZqUiKit::NumInput> second = Window->MoneyBox();
    ASSERT_TRUE(second && second->Open());
    second->Set(100);
    Sent.clear();
    // The box stands on a parent that outlives the window, as the HUD outlives a login.
    Window.reset();
    EXPECT_FALSE(second->Open());
    second->PressOk();
    EXPECT_TRUE(Sent.empty());
}

TEST_F(TrunkWindowTest, AWithdrawOnlyPageSaysSoInTheCurrentLanguage) {
    Trade.Trunk.HasTrunk = true;
    Window->OpenTrunk(false, false);
    Ui.Data.Write("lang/uk.json", R"({"901672": "Лише видача"})");
    // Told before the storage opens, this marks the second page, index 1, with state 2; the first
    // page keeps an empty note.
    Trade.Trunk.OnTrunkPages(1, 1, 2);
    OpenStorage(2);
    EXPECT_EQ(Window->TrunkPageNote(), "");
    Click(Window->TrunkBoard().Pager->Next);
    Frame();
    EXPECT_EQ(Window->TrunkPageState(), 2);
    EXPECT_EQ(Window->TrunkPageNote(), "Withdraw only: premium ended");
    EXPECT_EQ(Window->TrunkBoard().PageNote->Style().Tint, Color::FromBytes(0xE0, 0x7A, 0x6A, 255));
    // The language changes while the page is open, so the note has to be read again on the next
    // frame and not kept from when the page was turned.
    ZqLang::Set("uk");
    Frame();
    EXPECT_EQ(Window->TrunkPageNote(), "Лише видача");
    // The language is shared by the whole process. Left at "uk", it would change the texts that
    // later tests compare.
    ZqLang::Set("en");
}

}  // namespace
}  // namespace zq
