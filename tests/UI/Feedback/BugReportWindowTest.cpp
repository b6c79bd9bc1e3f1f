/*
 * Drives the bug report window through its public calls and through real mouse and key input, and
 * reads back its labels and the payload it hands over. A shared draft carries the link, the
 * automatic facts and the files; the window turns it into a payload and passes that to the Send
 * callback, and the test plays the server by calling ShowResult. The fixture's callbacks record
 * what was sent and supply the wait, so no network is involved. Anything that depends on layout,
 * input or the countdown needs an engine frame before it is checked.
 */
#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Texture.h"
#include "Game/Feedback/ZqBugReport.h"
#include "Support/Engine/TestEngine.h"
#include "Support/UI/UiFixture.h"
#include "UI/Feedback/ZqBugReportWindow.h"
#include "UI/Kit/ZqBrandWidgets.h"
#include "UI/Kit/ZqUi.h"

namespace zq {
namespace {

// Gives the fixture's draft a link that can send; the last part of the refusal test uses a default
// link instead to get the state without a token.
const std::string Token(43, 'k');

/// A UI on a drawing engine.
struct DrawnUi {
    // The order of these members matters: input takes the engine, the canvases take both, the skin
    // reads the pack folder's output and the UI takes the skin. They are built from top to bottom
    // and destroyed in reverse, so each one outlives those that refer to it.
    GameData Data;
    PackFolder Packs;
    OffscreenEngine Engine{{1280, 720}};
    InputSystem Input{Engine};
    CanvasSystem Canvases{Engine, Input};
    ZqUiSkin Skin{Packs.Out, false};
    ZqUi Ui{Skin, "ZQ UI", 10, ""};
};

/// The report window on a drawing engine, with a draft of one screenshot and the log.
struct BugWindowFixture : testing::Test, DrawnUi {
    // Fonts are loaded before the window is built, and the callbacks are set before Show, so the
    // first frames already run with both in place.
    BugWindowFixture() {
        ZqBrand::LoadFonts(&Ui);
        auto draft = std::make_shared<ZqBugReportWindow::Draft>();
        draft->Link = ZqBugLink::From(Token, "http://127.0.0.1:9/", "android 1.0");
        draft->Auto.MapCode = "town";
        draft->Auto.MapName = "Market Town";
        draft->Auto.GraphicsShort = "High";
        draft->Auto.Fps = 59.5f;
        draft->TargetName = "Wolf";
        draft->TargetKind = "monster";
        ZqBugReportWindow::Shot shot;
        // The size is chosen for the labels: 300,000 bytes are 292.97 KB, shown as 293. With the
        // 5,000 bytes of the log the total is 305,000 bytes, or 297.9 KB, shown as 298.
        shot.File = {.Part = "screenshot", .Name = "screen.jpg", .Type = "image/jpeg", .Data = Bytes(300'000, 1)};
        Image picture(160, 90, {90, 120, 160, 255});
        shot.Preview = Texture::FromImage("bug-test-preview", picture);
        shot.Label = "Screenshot of the screen";
        draft->Shots.push_back(shot);
        draft->Log = ZqBugFile{.Part = "log", .Name = "Player.log", .Type = "text/plain", .Data = Bytes(5000, 'x')};
        draft->LogLines = 120;
        Window = std::make_unique<ZqBugReportWindow>(Ui, Ui.Screen, draft, "Insert");
        // Keeps a copy of each payload, so the tests can count the sends as well as look into
        // them.
        Window->Send = [this](const ZqBugPayload& payload) { Sent.push_back(payload); };
        // Reads the member at each call, so a test changes the wait by assigning Left and running
        // a frame.
        Window->CooldownLeft = [this] { return Left; };
        Window->Show();
        Engine.Frames(2);
    }

    /// Whether a label with this text is shown anywhere under the element.
    static bool ShownText(const Element& element, std::string_view text) {
        // An inactive element ends the search of its whole branch, so a label that exists but is
        // hidden does not count as shown.
        if (!element.IsActive()) return false;
        if (const zq::Label* label = element.As<zq::Label>(); label && label->Text() == text) return true;
        for (size_t i = 0; i < element.ChildCount(); ++i) {
            if (ShownText(element.Child(i), text)) return true;
        }
        return false;
    }

    // Clicks the middle of the element as it is laid out now. Press and release both come before
    // the one frame, so the element must already have its final place when this is called.
    void Click(Element& element) {
        const Rect box = element.ScreenRect();
        Input.MoveMouse({box.X + box.Width / 2, box.Y + box.Height / 2});
        Input.PressMouse();
        Input.ReleaseMouse();
        Engine.Frames(1);
    }

    // Declared after the inherited DrawnUi, so the window is destroyed before the UI and canvases
    // it was built on.
    std::unique_ptr<ZqBugReportWindow> Window;
    std::vector<ZqBugPayload> Sent;
    int32_t Left = 0;
};

TEST_F(BugWindowFixture, ShowsWhatWillBeSentAndSendsAValidReportOnce) {
    Engine.Shot("bug-report-window");
    // The frame rate of 59.5 is shown as 60, and the unset client and launcher versions appear as
    // dashes.
    EXPECT_EQ(Window->SummaryText(),
              "Map: Market Town (town), position (0 0 0)\nTarget: Wolf (monster)\nClient -, launcher -\n"
              "Graphics: High, 60 FPS");
    EXPECT_EQ(Window->TotalText(), "Total size: 298 KB");
    EXPECT_EQ(Window->SendLabel(), "Send");
    EXPECT_TRUE(Window->SendEnabled());

    // The description's placeholder shows only while the field is empty.
    const std::string hint = "What happened and what were you doing before? At least 10 characters.";
    EXPECT_TRUE(ShownText(*Window->Root(), hint));
    Window->SetDescription("x");
    EXPECT_FALSE(ShownText(*Window->Root(), hint));

    // Nine characters are too few; the tenth clears the complaint by itself.
    Window->SetDescription("123456789");
    Window->PressSend();
    EXPECT_EQ(Window->StatusText(), "Describe the problem in at least 10 characters.");
    Window->SetDescription("1234567890");
    EXPECT_EQ(Window->StatusText(), "");

    // Unticking the screenshot lowers the total and keeps it out of what is sent.
    Click(*Window->Root()->FindDeep("file"));
    // FindDeep gave the screenshot's row, so only the log's 5,000 bytes remain: 4.88 KB, shown as
    // 5.
    EXPECT_EQ(Window->TotalText(), "Total size: 5 KB");
    Window->SetCategory(2);
    Window->PressSend();
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(ZqBugReport::CategoryCodes[static_cast<size_t>(Sent[0].Category)], "idea");
    // No title was typed, so the payload's title is made from the chosen category and the target's
    // name.
    EXPECT_EQ(Sent[0].Title, "Idea: Wolf");
    ASSERT_EQ(Sent[0].Sent().size(), 1u);
    EXPECT_EQ(Sent[0].Sent()[0]->Part, "log");
    EXPECT_EQ(Window->SendLabel(), "Sending");
    EXPECT_FALSE(Window->SendEnabled());
    // The first send has no result yet, so this press must not reach the Send callback again.
    Window->PressSend();
    EXPECT_EQ(Sent.size(), 1u) << "once";

    ZqBugResult ok;
    ok.What = ZqBugResult::Kind::Ok;
    ok.Id = 7;
    // The wait is set before the result arrives, because the button's label is checked right after
    // ShowResult with no frame between: 60 seconds read as 1:00.
    Left = 60;
    Window->ShowResult(ok);
    EXPECT_EQ(Window->StatusText(), "Report No. 7 sent. Thank you!");
    EXPECT_EQ(Window->SendLabel(), "Next report in 1:00");
    Left = 0;
    Engine.Frames(1);
    EXPECT_EQ(Window->SendLabel(), "Close") << "the wait counts down every frame";
    bool closed = false;
    Window->Closed = [&] { closed = true; };
    // Once a report is accepted and the wait is over, the same button closes the window instead of
    // sending.
    Window->PressSend();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(Window->Open());
}

TEST_F(BugWindowFixture, ItsPartsGoByTheirNamesAndTheFieldsSelectInGold) {
    const std::pair<std::string_view, std::string_view> named[] = {
        {"title", "Report a bug"},
        {"howto_title", "How to send a report"},
        {"step1", "1. If the problem is with a monster, NPC or player, select it first, then press Insert."},
        {"step2",
         "2. The screenshot was taken automatically when you pressed the key. If a target is selected, a close-up "
         "of it is added too."},
        {"step3", "3. Choose the type and briefly describe what happened and what you were doing before."},
        {"step4", "4. Press Send. The game log is attached automatically, personal data is removed from it."},
        {"summary_title", "What will be sent"},
        {"label", "Screenshot of the screen"},
        {"size", "293 KB"},
        {"total", "Total size: 298 KB"},
        {"status", ""},
        {"send_label", "Send"},
    };
    for (const auto& [name, text] : named) {
        const Element* element = Window->Root()->FindDeep(name);
        // These checks end the test on a missing or renamed element before the pointer is used on
        // the next line.
        ASSERT_NE(element, nullptr) << name;
        ASSERT_NE(element->As<zq::Label>(), nullptr) << name;
        EXPECT_EQ(element->As<zq::Label>()->Text(), text) << name;
    }
    for (const char* field : {"title_edit", "text_edit"}) {
        // The outer name finds the field's frame and the inner one the element that carries the
        // InputField.
        const InputField* edit = Window->Root()->FindDeep(field)->FindDeep("Edit")->Get<InputField>();
        ASSERT_NE(edit, nullptr) << field;
        EXPECT_EQ(edit->SelectionTint, ZqBrand::Gold().WithAlpha(0.35f)) << field;
        EXPECT_EQ(edit->CaretTint, ZqBrand::Gold()) << field;
    }
}

TEST_F(BugWindowFixture, EscInAFieldBringsBackItsTextFromBeforeTheEditWhileEnterAndLeavingKeepIt) {
    Window->SetTitle("Stuck at the mill");
    Window->SetDescription("The bridge lets me fall through");
    // The click gives the field the keyboard. The typed text gets a frame of its own before the
    // ending key, so the field has taken it in by the time the edit is kept or cancelled.
    const auto typeInto = [&](const char* field, std::string_view typed, Key ending) {
        Click(*Window->Root()->FindDeep(field));
        Input.Type(typed);
        Engine.Frames(1);
        Input.TapKey(ending);
        Engine.Frames(1);
    };
    using Both = std::pair<std::string, std::string>;
    // What each field holds, read from the payload that Send would get.
    const auto held = [&] {
        // The payload's text can go on after the player's words, so it is cut at the first blank
        // line. With no blank line find returns npos and the whole text is kept.
        const ZqBugPayload payload = Window->Payload();
        return std::pair(payload.Title, payload.Text.substr(0, payload.Text.find("\n\n")));
    };

    typeInto("title_edit", " again", Key::Escape);
    EXPECT_EQ(Window->TitleText(), "Stuck at the mill");
    EXPECT_EQ(held(), Both("Stuck at the mill", "The bridge lets me fall through"));

    typeInto("text_edit", " and lands", Key::Escape);
    EXPECT_EQ(held(), Both("Stuck at the mill", "The bridge lets me fall through"));

    // Enter ends a one-line edit and keeps it; the next Esc goes back only to that.
    typeInto("title_edit", " again", Key::Return);
    // The point to go back to moves with each finished edit: this Esc must drop " and again" but
    // keep the " again" that Enter confirmed.
    typeInto("title_edit", " and again", Key::Escape);
    EXPECT_EQ(Window->TitleText(), "Stuck at the mill again");
    EXPECT_EQ(held().first, "Stuck at the mill again");

    // Cancelling a description cut under ten characters brings back a text that can be sent.
    Click(*Window->Root()->FindDeep("text_edit"));
    // The description has 31 characters, so thirty deletions from its end leave one, well under
    // the ten that are needed.
    for (int i = 0; i < 30; ++i)
        Input.TapKey(Key::Backspace);
    Engine.Frames(1);
    Window->PressSend();
    EXPECT_EQ(Window->StatusText(), "Describe the problem in at least 10 characters.");
    // Cancelling must also check the restored text again, or the complaint about its length would
    // stay beside a valid description.
    Input.TapKey(Key::Escape);
    Engine.Frames(1);
    EXPECT_EQ(held().second, "The bridge lets me fall through");
    EXPECT_EQ(Window->StatusText(), "");
}

TEST_F(BugWindowFixture, ARefusedReportCanBeSentAgainAndAMissingTokenIsSaid) {
    Window->SetDescription("The bridge lets me fall through");
    Window->PressSend();
    ZqBugResult often;
    often.What = ZqBugResult::Kind::TooOften;
    // 120 seconds are written as 2:00. Left is still 0 here, so the button returns to Send and the
    // second press goes through.
    often.RetryAfter = 120;
    Window->ShowResult(often);
    EXPECT_EQ(Window->StatusText(), "Too often. Wait 2:00 and try again.");
    EXPECT_EQ(Window->SendLabel(), "Send");
    Window->PressSend();
    EXPECT_EQ(Sent.size(), 2u);

    // An empty result stands for a request that got no answer at all, unlike a refusal, which
    // carries a Kind.
    Window->ShowResult(std::nullopt);
    EXPECT_EQ(Window->StatusText(), "No connection to the server. Check the internet and try again.");
    ZqBugResult full;
    full.What = ZqBugResult::Kind::Full;
    Window->ShowResult(full);
    EXPECT_EQ(Window->StatusText(), "Reports are full right now. Please try again later.");
    EXPECT_EQ(Window->SendLabel(), "Send");

    // Without a token the window says where reports can be sent from, also after a rebuild, and cannot send.
    auto draft = std::make_shared<ZqBugReportWindow::Draft>();
    draft->Link = ZqBugLink();
    ZqBugReportWindow alone(Ui, Ui.Screen, draft, "-");
    alone.Show();
    alone.SetDescription("The bridge lets me fall through");
    const std::string notoken =
        "To send reports from the game, start it from the launcher. You can also report a problem in the launcher or "
        "on the website.";
    EXPECT_EQ(alone.StatusText(), notoken);
    // Runs the rebuild for a changed language, which has to set the notice again along with the
    // other texts.
    alone.OnLanguage();
    EXPECT_EQ(alone.StatusText(), notoken);
    EXPECT_FALSE(alone.SendEnabled());
}

// Every client run of a process has a graphics context of its own, while the look's sprites are drawn once per
// process: the window must show its panels in a later context as in the first.
TEST(BugWindowDrawing, ThePanelsShowInEveryGraphicsContextOfTheProcess) {
    // Everything is local to the lambda, so the first engine and its graphics context are gone
    // before the second call builds new ones. Only colours leave it, which do not depend on the
    // context.
    const auto drawn = [] {
        DrawnUi screen;
        ZqBrand::LoadFonts(&screen.Ui);
        // The window is built without a draft here, as its panels alone are looked at.
        ZqBugReportWindow window(screen.Ui, screen.Ui.Screen, nullptr, "Insert");
        window.Show();
        const Image shot = screen.Engine.Shot();
        // Below the rows of the summary box, where it shows nothing but its fill; and the Send button's middle.
        const Vec2 summary = Vec2(window.Root()->ScreenRect().X, window.Root()->ScreenRect().Y) + Vec2(60, 40);
        // The button's point is 640 counted from one edge of the 720 rows, which gives row 79
        // counted from the other.
        return std::pair(shot.At(int(summary.x), int(summary.y)), shot.At(700, 720 - 1 - 640));
    };
    const auto [firstBox, firstButton] = drawn();
    EXPECT_TRUE(IsNear(firstBox, ZqBrand::Bg3().ToBytes(), 3)) << testing::PrintToString(firstBox);
    EXPECT_GT(Brightness(firstButton), 10) << testing::PrintToString(firstButton);
    // The second run is compared with the first rather than with fixed colours, so a sprite lost
    // with the old context shows as a difference.
    const auto [laterBox, laterButton] = drawn();
    EXPECT_TRUE(IsNear(laterBox, firstBox, 1)) << testing::PrintToString(laterBox);
    EXPECT_TRUE(IsNear(laterButton, firstButton, 1)) << testing::PrintToString(laterButton);
}

}  // namespace
}  // namespace zq
