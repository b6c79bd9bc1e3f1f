/*
 * Drives the shared interface pieces the way a player does: message boxes, quantity boxes,
 * buttons, sprites, colours and drop-down lists. Most tests build a piece on the fixture's screen,
 * run a frame so that it is laid out, send clicks or keys, and then read back both the piece and
 * what its callbacks received. Boxes are opened for a Closers owner, which closes them when its
 * scope ends. LastMessage, LastQuantity and ModalOpen are reached statically, so they reflect
 * boxes from any owner.
 */
#include <gtest/gtest.h>

#include "Support/UI/UiFixture.h"
#include "UI/Kit/ZqDropdown.h"
#include "UI/Kit/ZqUiKit.h"

namespace zq {
namespace {

TEST(ZqUiKit, HexColours) {
    struct Case {
        std::optional<std::string_view> Text;
        float Alpha;
        Color Expected;
    };
    // Three, six and eight digits are read, with or without the hash; eight digits bring their own
    // alpha, so 80 gives 128 / 255. Text of another shape, such as five digits, or no text at all
    // gives white at the alpha passed in.
    const Case cases[] = {
        {"#FF0000", 1, {1, 0, 0, 1}},
        {"00FF00", 1, {0, 1, 0, 1}},
        {"#00f", 1, {0, 0, 1, 1}},
        {"#FFFFFF80", 1, {1, 1, 1, 128.0f / 255}},
        {"#222628", 0.84705883f, Color::FromBytes(0x22, 0x26, 0x28, 216)},
        {"nonsense", 0.5f, {1, 1, 1, 0.5f}},
        {"#12345", 1, Color::White},
        {std::nullopt, 0.25f, {1, 1, 1, 0.25f}},
    };
    for (const Case& test : cases) {
        const Color parsed = ZqUiKit::Hex(test.Text, test.Alpha);
        // Colours are compared as bytes, so a tiny float difference does not matter: 0.84705883 *
        // 255 comes to 216.
        EXPECT_EQ(parsed.ToBytes(), test.Expected.ToBytes()) << test.Text.value_or("none");
    }
}

TEST(ZqUiKit, MessageBoxesSizeThemselvesAndCloseByTheirButtons) {
    UiFixture ui;
    Closers owner;
    auto box = ZqUiKit::Message(owner, *ui.Ui, ui.Ui->Screen, "Hi", 3);
    ui.Frame();
    Element& root = *box->Root;
    EXPECT_EQ(root.Layout().SizeDelta, Vec2(200, 115));
    // The box is centred on a 1280x720 screen: (1280 - 200) / 2 is 540, and (720 - 115) / 2 is
    // 302.5, cut to 302. The y is negative because positions here count downwards from the top as
    // minus values.
    EXPECT_EQ(root.Layout().Position, Vec2(540, -302));
    EXPECT_TRUE(ZqUiKit::ModalOpen());
    int ok = 0;
    // The answer may be set after the box is already on screen, since it is looked up when the
    // button is pressed.
    box->Ok = [&] { ++ok; };
    // The button's corner lies 148 left of the box's right edge and 28 above its bottom; the extra
    // 5 puts the click inside it.
    ui.ClickAt({540 + 200 - 148 + 5, 302 + 115 - 28 + 5});
    EXPECT_EQ(ok, 1);
    EXPECT_FALSE(box->Open());
    EXPECT_FALSE(ZqUiKit::ModalOpen());

    const std::string longText(400, 'w');
    auto wide = ZqUiKit::Message(owner, *ui.Ui, ui.Ui->Screen, longText + " " + longText, 5);
    // The width stops growing at 330, even for words far too long for one line.
    EXPECT_EQ(wide->Root->Layout().SizeDelta.x, 330);
    // A box of kind 5 does not count as modal, unlike the kind 3 box above.
    EXPECT_FALSE(ZqUiKit::ModalOpen());
    wide->Close();
}

TEST(ZqUiKit, ADisabledButtonIsDimmedAndDoesNothingUntilEnabledAgain) {
    UiFixture ui;
    int clicks = 0;
    Element& button = ZqUiKit::Button(*ui.Ui, ui.Ui->Screen, {1, 1, 4}, {1, 1, 5}, {1, 1, 6}, 10, 10, 80, 20, "Buy",
                                      Color::White, [&] { ++clicks; });
    ui.Frame();
    ui.ClickAt({20, 15});
    EXPECT_EQ(clicks, 1);
    ZqUiKit::SetEnabled(&button, false);
    EXPECT_FALSE(ZqUiKit::Enabled(&button));
    EXPECT_FLOAT_EQ(button.As<CanvasImage>()->Tint().A, 0.5f);
    ui.ClickAt({20, 15});
    EXPECT_EQ(clicks, 1);
    ZqUiKit::SetEnabled(&button, true);
    ui.ClickAt({20, 15});
    EXPECT_EQ(clicks, 2);
}

TEST(ZqUiKit, ASpriteShowsAtItsAlphaOnlyWhenAskedForAndInTheSkin) {
    UiFixture ui;
    ui.Packs.WritePack("main", {4, 4}, Color32{200, 40, 40, 255}, R"([{"frames": [{"w": 4, "h": 4}]}])");
    ui.Remake();
    const ZqSpriteRef there{ZqUiSkin::Main, 0, 0}, missing{ZqUiSkin::Main, 0, 5};
    // The image starts without a valid sprite, so whatever it shows later was put there by
    // ShowSprite.
    Element& image = ui.Ui->Sprite(ui.Ui->Screen, ZqSpriteRef::Invalid(), 0, 0, 4, 4);
    CanvasImage& shown = *image.As<CanvasImage>();

    ZqUiKit::ShowSprite(*ui.Ui, &image, there, true, 0.5f);
    EXPECT_TRUE(image.ActiveSelf());
    EXPECT_TRUE(shown.Enabled());
    EXPECT_EQ(shown.GetSprite(), ui.Skin->Get(there));
    EXPECT_FLOAT_EQ(shown.Tint().A, 0.5f);
    ZqUiKit::ShowSprite(*ui.Ui, &image, there, false);
    EXPECT_FALSE(image.ActiveSelf()) << "not asked for";
    // Shown again first, so that the next call has something to hide; otherwise the image would
    // already be inactive.
    ZqUiKit::ShowSprite(*ui.Ui, &image, there, true);
    ASSERT_TRUE(image.ActiveSelf());
    ZqUiKit::ShowSprite(*ui.Ui, &image, missing, true);
    EXPECT_FALSE(image.ActiveSelf()) << "a frame the skin lacks hides the image rather than show the last one";
    // A null image must be accepted without a crash.
    ZqUiKit::ShowSprite(*ui.Ui, nullptr, there, true);
}

TEST(ZqUiKit, AQuantityBoxClampsWhatIsTyped) {
    UiFixture ui;
    Closers owner;
    // The box is 109x70 and its top-left corner is the pointer minus that size, held at 0 or
    // above: 50 - 109 and 30 - 70 are both negative and become 0, while 1280 - 109 is 1171 and 720
    // - 70 is 650.
    EXPECT_EQ(ZqUiKit::QuantityPlace({50, 30}, 1280, 720), Vec2(0, 0));
    EXPECT_EQ(ZqUiKit::QuantityPlace({1280, 720}, 1280, 720), Vec2(1171, 650));
    int64_t taken = -1;
    auto box =
        ZqUiKit::Quantity(owner, *ui.Ui, ui.Ui->Screen, {400, 300}, 1234567, 5, [&](int64_t value) { taken = value; });
    ui.Frame();
    EXPECT_EQ(box->Field->Text(), "5");
    // The field takes keys without being clicked first. Backspace removes the 5, and the letter in
    // the next text is dropped, which leaves 123.
    ui.Input.TapKey(Key::Backspace);
    ui.Input.Type("12a3");
    ui.Frame();
    EXPECT_EQ(box->Value, 123);
    EXPECT_EQ(box->Field->Text(), "123");
    // The digits would make 123456789, above the limit of 1234567, so both the value and the
    // grouped text become the limit.
    ui.Input.Type("456789");
    ui.Frame();
    EXPECT_EQ(box->Value, 1234567);
    EXPECT_EQ(box->Field->Text(), "1,234,567");
    box->Set(0);
    // 400 - 109 is 291 and 300 - 70 is 230.
    const Vec2 corner(291, 230);                // the box sits with its bottom-right corner at the pointer
    ui.ClickAt(corner + Vec2(91 + 5, 29 + 4));  // down at 0 stays 0
    EXPECT_EQ(box->Value, 0);
    ui.ClickAt(corner + Vec2(91 + 5, 11 + 4));
    ui.ClickAt(corner + Vec2(91 + 5, 11 + 4));
    EXPECT_EQ(box->Value, 2);
    // Enter in the field takes the amount in the same frame.
    box->Field->Activate();
    ui.Input.TapKey(Key::Return);
    ui.Frame();
    EXPECT_EQ(taken, 2);
    EXPECT_FALSE(box->Open());

    auto zero =
        ZqUiKit::Quantity(owner, *ui.Ui, ui.Ui->Screen, {400, 300}, 10, 0, [&](int64_t value) { taken = value; });
    // Pressing OK at 0 closes the box without calling back, so the 2 taken before stays.
    zero->PressOk();
    EXPECT_EQ(taken, 2);
    EXPECT_FALSE(zero->Open());
}

TEST(ZqUiKit, AnOlderBoxStillWorksAndAWindowMayTakeItsBoxDown) {
    UiFixture ui;
    Closers owner;
    int ok = 0;
    ZqUiKit::Message(owner, *ui.Ui, ui.Ui->Screen, "First", 4, [&] { ++ok; });
    Element* first = ZqUiKit::LastMessage->Root.Get();
    ZqUiKit::Message(owner, *ui.Ui, ui.Ui->Screen, "Second", 5)->Close();
    ui.Frame();
    // The second box was opened and closed in the meantime, so LastMessage no longer means the
    // first; its button must still answer for its own box.
    ui.Canvases.Events().Click(*first->Find("ok_button"));
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(ui.Ui->Screen.Find("Messagebox"), nullptr);

    int64_t taken = -1;
    Element& window = ZqUi::NewRect("window", ui.Ui->Screen, 0, 0, 400, 300);
    ZqUiKit::Quantity(owner, *ui.Ui, window, {300, 200}, 50, 7, [&](int64_t value) { taken = value; });
    Element* older = ZqUiKit::LastQuantity->Root.Get();
    // A newer box with its own limit of 5 and no callback: if the older box's buttons acted on the
    // latest box, the 8 below could not arrive.
    ZqUiKit::Quantity(owner, *ui.Ui, ui.Ui->Screen, {600, 500}, 5, 1, nullptr);
    ui.Frame();
    // The first click raises 7 to 8 and the second accepts it.
    ui.Canvases.Events().Click(*older->Find("1/2/0"));
    ui.Canvases.Events().Click(*older->Find("1/3/2"));
    EXPECT_EQ(taken, 8);

    // A window that closes with its box open leaves a box that code may still set.
    auto kept = ZqUiKit::Quantity(owner, *ui.Ui, window, {300, 200}, 50, 7, nullptr);
    window.Destroy();
    ui.Frame();
    EXPECT_FALSE(kept->Open());
    kept->Set(9);
    kept->PressOk();
    EXPECT_EQ(kept->Value, 9);
}

// A box belongs to whoever asked: when that scope ends, its boxes go without an answer, also those of a scope that
// it holds and those that it opens afterwards, and a late Enter on the last box answers nothing.
TEST(ZqUiKit, BoxesCloseWithTheirOwnerWithoutAnswering) {
    UiFixture ui;
    Closers login;
    Closers window;
    // Closing login now closes whatever window owns as well.
    login.Hold(window);
    int answers = 0;
    int64_t taken = -1;
    auto asked = ZqUiKit::Message(login, *ui.Ui, ui.Ui->Screen, "Leave?", 3, [&] { ++answers; }, [&] { ++answers; });
    auto amount = ZqUiKit::Quantity(login, *ui.Ui, ui.Ui->Screen, {400, 300}, 50, 7, [&](int64_t n) { taken = n; });
    auto inner = ZqUiKit::Message(window, *ui.Ui, ui.Ui->Screen, "Buy?", 3, [&] { ++answers; });
    // An answered box is no longer the owner's.
    ZqUiKit::Message(login, *ui.Ui, ui.Ui->Screen, "Done", 4)->PressOk();
    // The three are asked, amount and inner: a held scope's box counts towards its holder.
    EXPECT_EQ(login.OpenCount(), 3);

    login.CloseAll();
    ui.Frame();
    EXPECT_FALSE(asked->Open());
    EXPECT_FALSE(amount->Open());
    EXPECT_FALSE(inner->Open());
    EXPECT_EQ(ui.Ui->Screen.Find("Messagebox"), nullptr);
    EXPECT_EQ(ui.Ui->Screen.Find("NumInputDlg"), nullptr);
    // The last message is the one already answered above. Pressing it, or a box closed by its
    // owner, must have no effect.
    ZqUiKit::LastMessage->PressOk();
    asked->PressCancel();
    amount->PressOk();
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(taken, -1);
    EXPECT_FALSE(ZqUiKit::ModalOpen());

    // window was closed along with login, so a box requested for it now comes back already closed.
    EXPECT_FALSE(ZqUiKit::Message(window, *ui.Ui, ui.Ui->Screen, "Late", 3, [&] { ++answers; })->Open());
    EXPECT_EQ(login.OpenCount(), 0);
}

TEST(ZqDropdown, PickFromTwentyFiveEntries) {
    UiFixture ui;
    std::vector<std::string> names;
    for (int i = 0; i < 25; ++i)
        names.push_back("Entry " + std::to_string(i));
    // The pick callback writes this value and the list reads it back, so the head's text follows
    // it.
    int current = 12;
    auto dropdown = ZqUiKit::DropDown(
        *ui.Ui, ui.Ui->Screen, 100, 100, 200, 20, [&] { return names; }, [&] { return current; },
        [&](int index) { current = index; });
    ui.Frame();
    EXPECT_EQ(dropdown->HeadLabel->Text(), "Entry 12");
    ui.ClickAt({150, 110});
    ASSERT_TRUE(dropdown->IsOpen());
    EXPECT_EQ(dropdown->Rows(), 10);
    // 12 less half of the 10 visible rows is 7.
    EXPECT_EQ(dropdown->First(), 7);  // the chosen entry near the middle
    Element* thumb = dropdown->List()->FindDeep("scroll thumb");
    ASSERT_NE(thumb, nullptr);
    // The list is 10 rows of 20, so 200 high, and shows 10 of 25 entries: 200 * 10 / 25 is 80.
    EXPECT_EQ(thumb->Layout().SizeDelta, Vec2(7, 80));
    // The wheel moves a row a notch and stops at the end.
    ui.Input.MoveMouse(ui.At({150, 150}));
    ui.Input.Wheel({0, -1});
    ui.Frame();
    EXPECT_EQ(dropdown->First(), 8);
    for (int notch = 0; notch < 10; ++notch) {
        ui.Input.Wheel({0, -1});
        ui.Frame();
    }
    // Ten more notches from 8 would reach 18, but the last full page starts at 25 - 10 = 15.
    EXPECT_EQ(dropdown->First(), 15);
    // Pressing the track's middle scrolls to the middle of the range.
    ui.ClickAt({100 + 191 + 4, 120 + 100});
    // The first row ranges from 0 to 15, whose middle, 7.5, is rounded up to 8.
    EXPECT_EQ(dropdown->First(), 8);
    // Press the third visible row: entry 10 is chosen at once.
    ui.Input.MoveMouse(ui.At({150, 120 + 2 * 20 + 10}));
    // The pick happens on the press, before any release; row 8 is at the top, so the third one is
    // 10.
    ui.Input.PressMouse();
    ui.Frame();
    EXPECT_EQ(current, 10);
    EXPECT_FALSE(dropdown->IsOpen());
    ui.Input.ReleaseMouse();
    ui.Frame();
    EXPECT_EQ(dropdown->HeadLabel->Text(), "Entry 10");
    // A press outside the open list closes it without a pick.
    ui.ClickAt({150, 110});
    ASSERT_TRUE(dropdown->IsOpen());
    ui.ClickAt({900, 600});
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(current, 10);
    // Switching off the window that holds the head closes its list.
    dropdown->Open();
    ui.Ui->Screen.Find("1/1/4")->SetActive(false);
    ui.Frame();
    EXPECT_FALSE(dropdown->IsOpen());
}

TEST(ZqDropdown, APickMayDropTheListThatMadeIt) {
    UiFixture ui;
    const std::vector<std::string> names{"a", "b", "c"};
    Element& window = ZqUi::NewRect("window", ui.Ui->Screen, 0, 0, 300, 300);
    // Declared before the list is made so that the pick callback can capture it by reference and
    // let go of it.
    std::shared_ptr<ZqDropdown> dropdown;
    int picked = -1;
    int asked = 0;
    // As a language switch does: the pick takes the window down and the window lets go of its list.
    dropdown = ZqUiKit::DropDown(
        *ui.Ui, window, 0, 0, 100, 20,
        [&] {
            ++asked;
            return names;
        },
        [] { return 0; },
        [&](int index) {
            picked = index;
            window.Destroy();
            dropdown.reset();
        });
    ui.Frame();
    dropdown->Open();
    // Opening may ask for the entries, so the count is taken afterwards and covers just what
    // Choose does.
    const int before = asked;
    // The callback drops the last outside reference while Choose is still running, so nothing
    // after the callback may rely on the list being there.
    dropdown->Choose(2);
    ui.Frame();
    EXPECT_EQ(picked, 2);
    EXPECT_EQ(asked, before) << "a list that is gone was asked for its entries";
    EXPECT_EQ(dropdown, nullptr);
    // The list is looked for from the screen, not from the window, because the window is already
    // destroyed.
    EXPECT_EQ(ui.Ui->Screen.FindDeep("DropDown list"), nullptr);
}

TEST(ZqDropdown, AHeadAtTheBottomOpensUpwards) {
    UiFixture ui;
    const std::vector<std::string> names(5, "x");
    // Without a callback for the current entry the head shows the first one, and without a pick
    // callback Choose simply closes the list.
    auto dropdown = ZqUiKit::DropDown(*ui.Ui, ui.Ui->Screen, 0, 700, 100, 20, [&] { return names; }, nullptr, nullptr);
    ui.Frame();
    EXPECT_EQ(dropdown->HeadLabel->Text(), "x");
    dropdown->Open();
    ui.Frame();
    EXPECT_EQ(dropdown->Rows(), 5);
    EXPECT_EQ(dropdown->First(), 0);
    // The head fills 700 to 720 at the screen's lower edge. ScreenRect counts y from the bottom,
    // so the list's lower edge rests on the head's top at 20.
    EXPECT_NEAR(dropdown->List()->ScreenRect().Y, 20, 0.01f);
    dropdown->Choose(3);
    EXPECT_FALSE(dropdown->IsOpen());
}

}  // namespace
}  // namespace zq
