/*
 * Drives the lobby without a server: a test writes the session state, slots or clock of a fake
 * host, calls Update, and reads back the page, the box text and the host's counters. The lobby
 * learns of a change only in Update, so the order of states between updates stands for what a
 * server would answer. Files and texts that a lobby reads are put in place before it is
 * constructed. Further tests cover camera flights, character creation, the keyboard hint and the
 * languages, where the chosen language is shared by the whole process and is set back to English.
 */
#include <gtest/gtest.h>

#include "Engine/Canvas/Canvas.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Text/ZqLang.h"
#include "Net/Session/ZqSession.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "Support/ScopedPlatform.h"
#include "Support/TempDir.h"
#include "Support/UI/FakeLobbyHost.h"
#include "Support/UI/TrackFile.h"
#include "Support/UI/UiFixture.h"
#include "UI/Kit/ZqDropdown.h"
#include "UI/Kit/ZqSpriteText.h"
#include "UI/Lobby/ZqLobby.h"

namespace zq {
namespace {

// The lobby holds on to the host and the canvas, so it is declared last: it is built after them
// and destroyed before them.
class LobbyTest : public ::testing::Test {
protected:
    // One update sees exactly one state. A passage through several states therefore needs one call
    // for each, or the lobby never notices the one in between.
    void Frame(SessionState state) {
        _host.Session->State = state;
        _lobby.Update();
    }
    // Searches the whole screen by element name, so it finds a world's button wherever the page
    // puts it, but also depends on the "Button " prefix.
    bool Listed(std::string_view name) { return _ui.Ui->Screen.FindDeep("Button " + std::string(name)) != nullptr; }

    UiFixture _ui;
    FakeLobbyHost _host;
    ZqLobby _lobby{_host, *_ui.Ui};
};

TEST_F(LobbyTest, TheWorldListFollowsWhatIsListedNotHowMany) {
    _host.Session->Worlds = {{.Index = 0, .Open = true, .Name = "Zivar"},
                             {.Index = 1, .Open = false, .Name = "Closed"}};
    Frame(SessionState::WorldSelect);
    EXPECT_EQ(_lobby.Current, ZqLobby::Page::Worlds);
    EXPECT_TRUE(Listed("Zivar"));
    EXPECT_FALSE(Listed("Closed"));
    // As long as before, but another world: the old name must go.
    _host.Session->Worlds = {{.Index = 0, .Open = true, .Name = "Novus"}};
    // Both lists hold one open world, so a page that compared only the number of buttons would go
    // on showing Zivar.
    Frame(SessionState::WorldSelect);
    _ui.Frame();
    EXPECT_TRUE(Listed("Novus"));
    EXPECT_FALSE(Listed("Zivar"));
}

TEST_F(LobbyTest, AnEmptyWorldListLogsInAgainUntilTheLimitAndThenSaysSo) {
    for (int retry = 1; retry <= ZqLobby::WorldRetryMax; ++retry) {
        // The list is not literally empty: a list whose worlds are all closed counts as one with
        // nothing to offer. It is filled anew in each round, as a fresh login would do.
        _host.Session->Worlds = {{.Index = 0, .Open = false, .Name = "Zivar"}};
        Frame(SessionState::WorldSelect);
        ASSERT_TRUE(_lobby.WorldRetrying()) << retry;
        // The clock has not moved since the retry was scheduled, so this update must not log in
        // yet; the count is still that of the earlier rounds.
        Frame(SessionState::Closed);
        EXPECT_EQ(_host.Logins, retry - 1) << "not before five seconds";
        // Moving the clock by the full waiting time makes the next update log in, exactly once per
        // round.
        _host.Clock += ZqLobby::WorldRetrySec;
        Frame(SessionState::Closed);
        ASSERT_EQ(_host.Logins, retry);
    }
    _host.Session->Worlds = {{.Index = 0, .Open = false, .Name = "Zivar"}};
    Frame(SessionState::WorldSelect);
    EXPECT_FALSE(_lobby.WorldRetrying());
    // Giving up also puts the counter back to 0, so the player's next own login starts with the
    // full number of retries.
    EXPECT_EQ(_lobby.WorldRetries(), 0);
    EXPECT_EQ(_lobby.BoxText(), "The server is not available yet. Please try to log in later.");
}

TEST_F(LobbyTest, TheAccountQuestionIsAskedOncePerSessionAndARefusedSelectGoesBack) {
    _host.Session->AccountInUse = true;
    Frame(SessionState::LoginAuth);
    EXPECT_TRUE(_lobby.BoxOpen());
    _lobby.AnswerBox(false);
    // The test does not lower AccountInUse itself, so a second update in the same state is the
    // occasion on which the question could wrongly come back.
    Frame(SessionState::LoginAuth);
    EXPECT_FALSE(_lobby.BoxOpen()) << "asked once for this session";

    _host.Session->Characters[0] = CharacterSlot{.Slot = 0, .Name = "Erin"};
    Frame(SessionState::CharSelect);
    EXPECT_EQ(_lobby.Current, ZqLobby::Page::Menu);
    _lobby.Start();
    EXPECT_EQ(_lobby.Current, ZqLobby::Page::Select);

    // The data check decides first: running, it waits without buttons; failed, it says why.
    _host.Checking = true;
    // The click does not enter while the check runs. The lobby keeps the request, and a later
    // update replaces the waiting text with the host's refusal once Checking is false.
    _lobby.ClickEnter();
    EXPECT_EQ(_lobby.BoxText(), "Checking the client data ...");
    _host.Checking = false;
    _host.Refusal = "Client data check failed (modified: zqdata/items.json).";
    Frame(SessionState::CharSelect);
    EXPECT_EQ(_lobby.BoxText(), _host.Refusal);
    _lobby.AnswerBox(true);

    // With no check running and no refusal, the same click moves on to the entering page at once.
    _host.Refusal.clear();
    _lobby.ClickEnter();
    EXPECT_EQ(_lobby.Current, ZqLobby::Page::Entering);
    // The busy frame is what makes the next CharSelect an answer. CharSelect alone does not end
    // the entering page, since the session also stays in that state while the camera flies in.
    Frame(SessionState::CharBusy);
    Frame(SessionState::CharSelect);  // the server said no
    EXPECT_EQ(_lobby.Current, ZqLobby::Page::Select);
}

TEST_F(LobbyTest, LoginNeedsBothFieldsAndLeavesThePasswordWithTheHostOnly) {
    Frame(SessionState::Offline);
    EXPECT_EQ(_lobby.Current, ZqLobby::Page::Login);
    _lobby.TourLogin("", "pw");
    EXPECT_TRUE(_lobby.BoxOpen());
    _lobby.AnswerBox(true);
    _lobby.TourLogin("erin", "");
    EXPECT_TRUE(_lobby.BoxOpen());
    _lobby.AnswerBox(true);
    // Both incomplete attempts ended in a box and never reached the host.
    EXPECT_EQ(_host.Logins, 0);
    _lobby.TourLogin("erin", "secret1");
    EXPECT_EQ(_host.Logins, 1);
    EXPECT_EQ(_host.AccountName, "erin");
    EXPECT_EQ(_host.Password, "secret1");
    // For a first argument of 1, neither a second argument of -1 instead of 0 nor the extra text
    // changes the message.
    EXPECT_EQ(ZqLobby::LoginFailText(1, -1, ""), ZqLobby::LoginFailText(1, 0, "ignored"));
}

TEST_F(LobbyTest, TheRememberedAccountStandsSelectedSoThatTypingReplacesIt) {
    // The lobby already exists when the name is set, so the field must be filled when the login
    // page opens, not when the lobby is constructed.
    _host.AccountName = "erin";
    Frame(SessionState::Offline);
    ASSERT_EQ(_lobby.Current, ZqLobby::Page::Login);
    auto* account = _ui.Ui->Screen.FindDeep("Account")->Get<InputField>();
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->Text(), "erin");
    // Nothing clicks the field first: the page itself must give it the focus and select its text.
    // Focus without the selection would leave "erin" joined to the typed name.
    _ui.Input.Type("tomas");
    _ui.Frame();
    EXPECT_EQ(account->Text(), "tomas");
}

TEST_F(LobbyTest, ThePhonesBackKeyAsksToQuitAndThenCancelsTheQuestion) {
    InputSystem keys;
    _host.Input = &keys;
    Frame(SessionState::Offline);
    ASSERT_EQ(_lobby.Current, ZqLobby::Page::Login);
    keys.TapKey(Key::Back);
    keys.Settle();
    Frame(SessionState::Offline);
    ASSERT_TRUE(_lobby.BoxOpen()) << "the back key is Esc on the login page: the quit question";
    keys.Settle();
    keys.TapKey(Key::Back);
    keys.Settle();
    Frame(SessionState::Offline);
    EXPECT_FALSE(_lobby.BoxOpen()) << "a second press answers no";
    EXPECT_EQ(_host.Quits, 0);
    // The input system is a local of this test while the host belongs to the fixture, so the
    // pointer is cleared before the local goes away.
    _host.Input = nullptr;
}

TEST(LobbyKeys, TheMenuIsLeftByItsButtonsAndTheSelectPageTakesKeysOnceTheCameraRests) {
    UiFixture ui;
    TempDir data;
    // Either idle track leads to a flight of its own towards the slots.
    const std::vector<TrackKey> flight = {{0, {0, 0, 0}}, {60, {10, 0, 0}}};
    // The file must be there before the lobby is built. Its two flights keep the camera moving
    // after Start; without them the select page would be at rest at once and the checks for
    // ignored keys could not hold.
    data.Write("Map/lobby/lobby.cam",
               TrackFile(2).Track("c_01_01", 1, 1).Node({}, flight).Track("c_05_01", 1, 1).Node({}, flight).Take());
    FakeLobbyHost host;
    host.DataRoot = data.Root();
    InputSystem keys;
    host.Input = &keys;
    ZqLobby lobby{host, *ui.Ui};
    // Taps a key, lets exactly one update see it, and settles the input again so that the press is
    // over before the next one.
    const auto press = [&](Key key) {
        keys.TapKey(key);
        keys.Settle();
        lobby.Update();
        keys.Settle();
    };
    host.Session->Characters[0] = CharacterSlot{.Slot = 0, .Name = "Erin"};
    host.Session->State = SessionState::CharSelect;
    lobby.Update();
    ASSERT_EQ(lobby.Current, ZqLobby::Page::Menu);
    // Both presses are made on the menu and must leave no trace, neither a change of page nor an
    // open box.
    press(Key::Return);
    EXPECT_EQ(lobby.Current, ZqLobby::Page::Menu) << "Enter has no meaning on the menu";
    press(Key::Escape);
    EXPECT_FALSE(lobby.BoxOpen()) << "nor has Esc";

    lobby.Start();
    ASSERT_EQ(lobby.Current, ZqLobby::Page::Select);
    ASSERT_FALSE(lobby.TrackDone());
    press(Key::Escape);
    EXPECT_FALSE(lobby.BoxOpen()) << "no quit question while the camera flies";
    press(Key::C);
    EXPECT_EQ(lobby.Current, ZqLobby::Page::Select) << "no creation either";

    // Whole seconds are enough, as only the end of the flight matters. The limit of 30 steps turns
    // a flight that never ends into a failed assertion instead of a hanging test.
    for (int second = 0; second < 30 && !lobby.TrackDone(); ++second) {
        host.Clock += 1;
        lobby.Update();
    }
    ASSERT_TRUE(lobby.TrackDone());
    press(Key::Escape);
    EXPECT_TRUE(lobby.BoxOpen()) << "at rest, Esc asks whether to quit";
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST(LobbyCredits, LineBreaksSurviveTheCodePageAndCarriageReturnsGo) {
    // The length is given because the text has a zero byte after Bob, at offset 35; a plain
    // literal would end there. With 43 bytes, part of the tail is passed on, and the expected text
    // shows that it is cut off and that the tab is dropped.
    const std::string file = std::string("Design\r\nAnn Example\r\n\r\nCode\tnow\nBob\0after the end", 43);
    EXPECT_EQ(ZqLobby::CreditsText(AsBytes(file)), "Design\nAnn Example\n\nCodenow\nBob");
    EXPECT_EQ(ZqLobby::CreditsText({}), "");
}

TEST(LobbyCredits, TheMenuLeadsToTheCreditsAndTheLogoIsPlacedForTheScreen) {
    UiFixture ui;
    TempDir data;
    data.Write("System/Staff.txt", "Lead\r\nCara\r\n");
    // A 2 x 1 picture, uncompressed, 24 bits.
    const uint8_t logo[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0, 1, 2, 3, 4, 5, 6};
    // The size is passed along because the picture contains zero bytes, at the first of which a
    // plain C string would end.
    data.Write("System/titlelogo.tga", std::string(reinterpret_cast<const char*>(logo), sizeof logo));
    FakeLobbyHost host;
    host.DataRoot = data.Root();
    ZqLobby lobby{host, *ui.Ui};
    EXPECT_TRUE(lobby.HasLogo());
    EXPECT_EQ(lobby.Credits(), "Lead\nCara\n");
    host.Session->State = SessionState::Offline;
    lobby.Update();
    // The canvas frame comes before the positions are read, since the checks below need a finished
    // layout.
    ui.Frame();
    const Element* logoRect = ui.Ui->Screen.FindDeep("TitleLogo");
    ASSERT_NE(logoRect, nullptr);
    EXPECT_TRUE(logoRect->ActiveSelf());
    // Narrower than 1600 units, the logo keeps its size; it stands centred a little above the middle.
    const Rect shown = logoRect->ScreenRect();
    EXPECT_EQ(shown.Size(), Vec2(2, 1));
    // Centred on a screen 1280 wide: (1280 - 2) / 2 = 639.
    EXPECT_NEAR(shown.X, 639, 0.01f);
    // Y counts from the bottom, so the left side is the distance from the top of the screen: 0.43
    // * 720 - 0.5 = 309.1, rounded to 309. The logo's top edge is thus above the middle at 360.
    EXPECT_NEAR(720 - shown.Y - shown.Height, ZqUi::Round(0.43f * 720 - 0.5f), 0.01f);
    // The login window stands 200 units above the bottom edge, centred, whatever the screen.
    const Element* login = ui.Ui->Screen.FindDeep("CGUILoginWindow");
    ASSERT_NE(login, nullptr);
    const Rect window = login->ScreenRect();
    // The 200 units are measured to the window's top edge: 65 + 135 = 200.
    EXPECT_NEAR(window.Y, 65, 0.01f) << "pixels from the bottom";
    EXPECT_NEAR(window.Height, 135, 0.01f);
    EXPECT_NEAR(window.X, 537, 0.01f);

    host.Session->State = SessionState::CharSelect;
    lobby.Update();
    ASSERT_EQ(lobby.Current, ZqLobby::Page::Menu);
    lobby.ShowCredits();
    EXPECT_EQ(lobby.Current, ZqLobby::Page::Credits);
    // This update sees the same CharSelect state that opened the menu, and must not lead back to
    // it.
    lobby.Update();
    EXPECT_EQ(lobby.Current, ZqLobby::Page::Credits) << "the credits stay while the session waits";
    // The pointer found earlier is still used here: changing pages switches the logo element off
    // and does not remove it.
    EXPECT_FALSE(logoRect->ActiveSelf()) << "no logo over the credits";
}

TEST(LobbyCredits, WithoutFilesThereIsNoLogoAndNoCredits) {
    UiFixture ui;
    TempDir empty;
    FakeLobbyHost host;
    host.DataRoot = empty.Root();
    ZqLobby lobby{host, *ui.Ui};
    EXPECT_FALSE(lobby.HasLogo());
    EXPECT_EQ(lobby.Credits(), "");
    host.Session->State = SessionState::Offline;
    lobby.Update();
    const Element* logoRect = ui.Ui->Screen.FindDeep("TitleLogo");
    // The element exists even without a picture; it is merely inactive, and its size stays zero.
    ASSERT_NE(logoRect, nullptr);
    EXPECT_FALSE(logoRect->ActiveSelf());
    EXPECT_EQ(logoRect->Layout().SizeDelta, Vec2(0)) << "never laid out";
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST(LobbyFlights, TheCameraFliesInBeforeTheCharacterIsChosenAndSlotsWaitForTheFlight) {
    TempDir data;
    // An entering flight of 60 frames (2 s) for every slot, and no other tracks.
    TrackFile file(3);
    // The names end in _in and differ only in the slot, so whichever slot is chosen has a flight,
    // while the way from the menu to the select page has none.
    for (const std::string_view name : {"c_02_01_in", "c_02_02_in", "c_02_03_in"})
        file.Track(name, 0.95f, 1).Node({0, 0, 0}, {{0, {0, 0, 0}}, {60, {10, 0, 0}}});
    const Bytes bytes = file.Take();
    data.Write("Map/lobby/lobby.cam", ByteView(bytes.data(), bytes.size()));
    UiFixture ui;
    FakeLobbyHost host;
    host.DataRoot = data.Root();
    ZqLobby lobby{host, *ui.Ui};
    ASSERT_EQ(lobby.Tracks().TrackCount(), 3u);

    host.Session->Characters[0] = CharacterSlot{.Slot = 0, .Name = "Erin"};
    host.Session->State = SessionState::CharSelect;
    lobby.Update();
    lobby.Start();
    ASSERT_EQ(lobby.Current, ZqLobby::Page::Select);
    EXPECT_TRUE(lobby.TrackDone()) << "no leaving flight in this file: the camera rests";
    lobby.ClickEnter();
    EXPECT_EQ(lobby.Current, ZqLobby::Page::Entering);
    EXPECT_FALSE(lobby.TrackDone());
    // Thirty updates a sixtieth of a second apart bring the clock to 0.5, a quarter of the flight.
    // The session stays in CharSelect all the while, which must not be read as a refusal.
    for (int frame = 1; frame <= 30; ++frame) {
        host.Clock = frame / 60.0;
        lobby.Update();
    }
    EXPECT_EQ(lobby.Current, ZqLobby::Page::Entering) << "the flight is not a refused select";
    EXPECT_FALSE(lobby.TrackDone());
    // A fixed view holds the flight; let go, it goes on from where it was.
    lobby.SetCameraOverride(glm::vec3{0, 240, 0}, {0, 225, 0}, 40);
    // The clock is now past the flight's 2 seconds, so a flight that simply followed the clock
    // would be over. Held by the fixed view, it still stands at 0.5.
    host.Clock = 2.5;
    lobby.Update();
    EXPECT_FALSE(lobby.TrackDone());
    lobby.SetCameraOverride(std::nullopt, {}, 40);
    // Only the time after the release counts: 0.5 + 0.1 = 0.6 of 2 seconds. At clock 4 it is 0.5 +
    // 1.5 = 2, the end of the flight.
    host.Clock = 2.6;
    lobby.Update();
    EXPECT_FALSE(lobby.TrackDone());
    host.Clock = 4;
    lobby.Update();
    EXPECT_TRUE(lobby.TrackDone());

    // Reaching the world forgets the flight, so that back in the lobby the idle loop plays, not its last frame.
    host.Session->State = SessionState::InWorld;
    lobby.Update();
    EXPECT_EQ(lobby.Tracks().Track(), "");
}

TEST(LobbyFlights, FacingPrefersTheLowerSlotAndSlotsWrapAround) {
    const glm::vec3 middle{0, 225, 0};
    // A camera beyond slot 0, looking at the middle, faces slot 0.
    EXPECT_LT(LobbyTracks::DirError({0.4f, 225, -128}, middle, 0), 1);
    EXPECT_EQ(LobbyTracks::ClosestSlot({0.4f, 225, -128}, middle), 0);
    // With camera and target at the same point there is no angle to measure, so a fixed large
    // value is returned, which loses against a slot that is really faced.
    EXPECT_FLOAT_EQ(LobbyTracks::DirError(middle, middle, 1), 999) << "no direction, no facing";
    // Straight between slots 1 and 2 both are as good: the lower wins.
    EXPECT_EQ(LobbyTracks::ClosestSlot({0, 225, 100}, middle), 1);

    // A lobby without a track file must still work: the track counts as done, a search finds an
    // empty name, and follow-ups are not kept waiting for a flight that never comes.
    LobbyTracks none(std::nullopt, true);
    EXPECT_TRUE(none.TrackDone());
    EXPECT_EQ(none.FindTrack("c_02_0", 1, 3, 0, true), "");
    bool ran = false;
    none.Play("c_02_01", false, false, [&] { ran = true; });
    EXPECT_TRUE(ran) << "without tracks a follow-up runs at once";
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

/// Game texts that tell the notices apart, written before the lobby reads any.
bool WriteCreationTexts(const GameData& data) {
    data.Write("texts.json", R"({"13": "Male", "14": "Female", "1952": "bad name", "1957": "no free slot"})");
    // The result carries no news; it lets a member initialiser call this function at the right
    // moment.
    return true;
}

/// A lobby on the select page of a session whose slots the test fills.
class CreationTest : public ::testing::Test {
protected:
    // The first update leads from CharSelect to the menu, and Start from there to the select page,
    // where each test begins.
    CreationTest() {
        _host.Session->State = SessionState::CharSelect;
        _lobby.Update();
        _lobby.Start();
    }

    /// The server's answer: the session is busy for a frame and then chooses again.
    void Answer() {
        _host.Session->State = SessionState::CharBusy;
        _lobby.Update();
        _host.Session->State = SessionState::CharSelect;
        _lobby.Update();
    }

    UiFixture _ui;
    // Members are built in the order of their declaration: the texts need the data folder of _ui
    // and must be written before _lobby is built, so this line has to stay between the two.
    bool _texts = WriteCreationTexts(_ui.Data);
    FakeLobbyHost _host;
    ZqLobby _lobby{_host, *_ui.Ui};
};

TEST_F(CreationTest, ChoicesMakeTheCodesThatTheServerIsSent) {
    _lobby.ClickCreate();
    ASSERT_EQ(_lobby.Current, ZqLobby::Page::Race);
    // RaceSex is twice the race plus the kept gender, so race 1 with gender 1 gives 3. Gender is
    // what the test asks for and KeptGender what remains: -1 wraps to 1, 2 wraps to 0, and race 2
    // keeps 0 even when 1 is asked for.
    struct Case {
        int Race;
        int ClassButton;
        int Gender;
        uint8_t RaceSex;
        std::string_view ClassCode;
        int KeptGender;
    };
    // The second letter of the code follows the class column, W for 0, R for 1 and S for 3. Button
    // 9 is out of range and ends on the last column, S.
    const Case cases[] = {
        {0, 1, 1, 1, "BRB0", 1}, {1, 3, 0, 2, "CSB0", 0}, {1, 0, -1, 3, "CWB0", 1},
        {2, 2, 1, 4, "ASB0", 0},  // the single-bodied race: its third button is the fourth column
        {0, 9, 2, 0, "BSB0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ClassCode);
        _lobby.ChooseRace(c.Race);
        _lobby.RaceOk();
        _lobby.ChooseClass(c.ClassButton);
        _lobby.AttributeOk();
        ASSERT_EQ(_lobby.Current, ZqLobby::Page::Create);
        _lobby.SetGender(c.Gender);
        EXPECT_EQ(_lobby.Gender, c.KeptGender);
        EXPECT_EQ(_lobby.RaceSex(), c.RaceSex);
        EXPECT_EQ(_lobby.ClassCode(), c.ClassCode);
        // The two cancels step back through the attribute page to the race page, where the next
        // case has to start.
        _lobby.CreateCancel();
        _lobby.AttributeCancel();
    }
    EXPECT_EQ(_lobby.Current, ZqLobby::Page::Race);
    // Gender 1 is valid for race 0 and must be dropped when the race changes afterwards, not only
    // when the gender is set.
    _lobby.ChooseRace(0);
    _lobby.SetGender(1);
    _lobby.ChooseRace(2);
    EXPECT_EQ(_lobby.Gender, 0) << "the single-bodied race has no second body";

    const int parts[] = {1, 2, 3, 4, 0, 1};
    // The spinners are not in nibble order: numbers 2, 3 and 4 fill the lowest nibbles with 3, 4
    // and 0, while number 1 supplies the 2 at the top.
    for (int k = 0; k < 6; ++k)
        _lobby.SetPart(k, parts[k]);
    EXPECT_EQ(_lobby.BaseShape(), 0x211043u) << "nibbles from the lowest: 3, 4, 0, 1, 1, 2";
    // The first spinner has the five values 0 to 4, so one step below 0 gives 4 and one step above
    // 4 gives 0.
    _lobby.SetPart(0, -1);
    EXPECT_EQ(_lobby.Parts[0], 4) << "spinners wrap";
    _lobby.SetPart(0, 5);
    EXPECT_EQ(_lobby.Parts[0], 0);
    _lobby.RaceCancel();
    EXPECT_EQ(_lobby.Current, ZqLobby::Page::Select);
}

TEST_F(CreationTest, NamesAreCheckedHereAndARefusalStaysOnThePage) {
    _host.Session->Characters[0] = CharacterSlot{.Slot = 0, .Name = "Erin"};
    // Starting on an occupied slot makes a sent request visible: it would move the selection to a
    // free slot, so a slot still at 0 proves that the name was stopped here.
    _lobby.SelectSlot(0);
    _lobby.ClickCreate();
    _lobby.TourNext();
    _lobby.TourNext();
    ASSERT_EQ(_lobby.Current, ZqLobby::Page::Create);
    struct Case {
        std::string_view Name;
        std::string_view Notice;
    };
    // The refusal says on its own line what to change.
    const Case refused[] = {
        {"A", "bad name\nA name has 2 to 16 characters."},
        {"Ann Bee", "bad name\nA name holds only letters and digits: no spaces or signs."},
        {"AbcЖ", "bad name\nA name uses Latin or Cyrillic letters, not both."},
        {"  ", "bad name\nType a name for the character."},
        {"42", "bad name\nA name needs at least one letter."},
        {"Ann漢", "Only Latin or Cyrillic letters and digits can be used in a character name."},
    };
    for (const Case& c : refused) {
        _lobby.SetName(std::string(c.Name));
        _lobby.CreateOk();
        EXPECT_EQ(_lobby.BoxText(), c.Notice) << c.Name;
        _lobby.AnswerBox(true);
        EXPECT_EQ(_lobby.Slot, 0) << "nothing was asked";
    }
    // A good name on an occupied slot goes to the first free one; a slot still empty afterwards is a refusal.
    _lobby.SetName("  Cara  ");
    // The outer spaces are trimmed before the check, or the name would be refused for its spaces.
    // Slot 0 is taken, so the request goes to slot 1.
    _lobby.CreateOk();
    EXPECT_FALSE(_lobby.BoxOpen());
    EXPECT_EQ(_lobby.Slot, 1);
    Answer();
    // The lobby judges by the slot itself: the session is choosing again and slot 1 is still
    // empty, so the creation counts as refused and the page stays open for another try.
    EXPECT_EQ(_lobby.BoxText(), "bad name");
    EXPECT_EQ(_lobby.Current, ZqLobby::Page::Create);
    _lobby.AnswerBox(true);

    // Made: back to the select page.
    _lobby.CreateOk();
    // The slot is filled before the answer arrives, because the lobby looks at it in the update
    // that finds the session choosing again.
    _host.Session->Characters[1] = CharacterSlot{.Slot = 1, .Name = "Cara"};
    Answer();
    EXPECT_EQ(_lobby.Current, ZqLobby::Page::Select);
    _host.Session->Characters[2] = CharacterSlot{.Slot = 2, .Name = "Dan"};
    // All three slots are taken now, so the click ends in a notice and the race page is never
    // opened.
    _lobby.ClickCreate();
    EXPECT_EQ(_lobby.BoxText(), "no free slot");
    EXPECT_EQ(_lobby.Current, ZqLobby::Page::Select);
}

// A create request whose session ends before the answer is forgotten: the next login's first character list is no
// answer to it.
TEST_F(CreationTest, ACreateLostWithItsSessionIsNotAnsweredByTheNextLogin) {
    _lobby.ClickCreate();
    _lobby.TourNext();
    _lobby.TourNext();
    _lobby.SetName("Cara");
    _lobby.CreateOk();
    // The session goes busy and closes without choosing again, so the request is still open when
    // the lobby falls back to the login page.
    _host.Session->State = SessionState::CharBusy;
    _lobby.Update();
    _host.Session->State = SessionState::Closed;
    _lobby.Update();
    ASSERT_EQ(_lobby.Current, ZqLobby::Page::Login);

    _host.Session->State = SessionState::CharSelect;
    _lobby.Update();
    // All slots are empty after the new login. A request still remembered would find its slot
    // empty and show a refusal.
    EXPECT_FALSE(_lobby.BoxOpen()) << _lobby.BoxText();
    EXPECT_EQ(_lobby.Current, ZqLobby::Page::Menu);
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST(KeyboardHint, TheTestKeyboardNamesTheLayoutAndWarnsOfCapsLock) {
    struct Case {
        std::string_view Setting;
        std::string_view Shown;
        bool Warned;
    };
    const Case cases[] = {{"de+caps", "DE", true}, {"uk", "UK", false}, {"fr+CAPS", "FR", true}, {"", "--", false}};
    for (const Case& c : cases) {
        // The setting holds for one round of the loop and must be in place before the hint is
        // built; each round therefore makes its own canvas, skin and hint.
        ScopedPlatform platform({}, {{"ZQ_TEST_KB", std::string(c.Setting)}});
        CanvasSystem system;
        ZqUiSkin skin(std::nullopt, false);
        ZqUi ui(skin, "Hint", 0, "");
        ZqKeyboardHint hint(ui, ui.Screen, 0, 0, 0);
        EXPECT_EQ(hint.LanguageText(), c.Shown) << c.Setting;
        EXPECT_EQ(hint.WarningShown(), c.Warned) << c.Setting;
        EXPECT_EQ(hint.LayoutShown(), c.Shown != "--") << "an unknown layout shows no box: " << c.Setting;
    }
    // Zero, negative and unlisted ids all give the dashes that stand for an unknown layout.
    const std::pair<int, std::string_view> codes[] = {{0x0409, "EN"}, {0x0422, "UK"}, {0x0419, "RU"},
                                                      {0, "--"},      {-3, "--"},     {0x007F, "--"}};
    for (const auto& [id, code] : codes)
        EXPECT_EQ(ZqKeyboardHint::Code(id), code) << id;
    // A value wider than 16 bits is cut down to the language id that Code expects.
    EXPECT_EQ(ZqKeyboardHint::LangIdOf(0x04090409), 0x0409);
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST(LobbyLanguage, TheLoginPageOffersTheLanguages) {
    UiFixture ui;
    FakeLobbyHost host;
    ZqLobby lobby{host, *ui.Ui};
    ZqDropdown* languages = lobby.LanguageDropDown();
    ASSERT_NE(languages, nullptr);
    ASSERT_NE(languages->HeadLabel, nullptr);
    // The closed list shows the name of the language in use, looked up by the same index that
    // ZqLang keeps.
    EXPECT_EQ(languages->HeadLabel->Text(), ZqLang::Names().at(size_t(ZqLang::Index())));
    EXPECT_TRUE(languages->Head->IsDescendantOf(*ui.Ui->Screen.FindDeep("CGUILoginWindow")));
}

TEST(LobbyLanguage, ALoginTooLongForTheServerIsRefusedInTheChosenLanguage) {
    // The language is set before the lobby is built and is global to the process, so it is put
    // back to English below for the tests that follow.
    ZqLang::Set("uk");
    ASSERT_EQ(ZqLang::Code(), "uk");
    UiFixture ui({1280, 720}, SampleGameFolder());
    FakeLobbyHost host;
    ZqLobby lobby{host, *ui.Ui};
    // Each case is two pairs: the account and password, then the expected notice with an unused
    // second half. The overlong entries have 13 characters, one more than allowed.
    const std::pair<std::string_view, std::string_view> cases[][2] = {
        {{"olenkabohdana", "secret"}, {"Логін довший за 12 символів.", ""}},
        {{"olenka", "averylongpass"}, {"Пароль довший за 12 символів.", ""}},
    };
    for (const auto& [login, notice] : cases) {
        lobby.TourLogin(std::string(login.first), std::string(login.second));
        EXPECT_EQ(lobby.BoxText(), notice.first);
        lobby.AnswerBox(true);
    }
    ZqLang::Set("en");
    EXPECT_EQ(host.Logins, 0);
    // Twelve is still enough.
    lobby.TourLogin("olenkabohdan", "secretsecret");
    EXPECT_EQ(host.Logins, 1);
}

/// The captions that the login window letters over its pictures, in the order they stand, and whether every picture
/// of the window that has words in the skin was a text-free one.
std::pair<std::vector<std::string>, bool> LoginWindowIn(std::string_view language) {
    ZqLang::Set(language);
    UiFixture ui({1280, 720}, SampleGameFolder());
    // The lettering keeps static state, so it is cleared and installed before the lobby builds its
    // window; pictures chosen earlier would still carry the skin's words.
    ZqSpriteText::Clear();
    ZqSpriteText::Install();
    FakeLobbyHost host;
    ZqLobby lobby{host, *ui.Ui};
    const Element* login = ui.Ui->Screen.FindDeep("CGUILoginWindow");
    std::vector<std::string> captions;
    bool textFree = login != nullptr;
    // A std::function and not a plain lambda, because the visitor calls itself for the children.
    const std::function<void(const Element&)> visit = [&](const Element& element) {
        // The keyboard hint below letters its own small captions.
        if (element.Name == "SpriteText" && element.Parent() == login)
            captions.emplace_back(element.As<Label>()->Text());
        const CanvasImage* image = element.As<CanvasImage>();
        const SpritePtr& sprite = image ? image->GetSprite() : nullptr;
        // A picture counts as one with words when its name begins with the pack/group/index of a
        // listed frame. Elements without a picture never match, which also makes the use of the
        // sprite below valid.
        const bool cleaned = std::ranges::any_of(ZqSpriteText::Cleaned, [&sprite](const auto& frame) {
            const auto& [pack, group, index] = frame;
            return sprite && sprite->Name.starts_with(Format("{0}/{1}/{2}", pack, group, index));
        });
        if (cleaned && !sprite->Name.ends_with("(text-free)")) {
            // Records the failure without stopping, so that one run names each picture that still
            // carries its own words.
            ADD_FAILURE() << language << ": " << sprite->Name << " is the skin's own picture";
            textFree = false;
        }
        for (size_t i = 0; i < element.ChildCount(); ++i)
            visit(element.Child(i));
    };
    if (login) visit(*login);
    // The hook and the lettering are static and would outlive this function, so both are reset
    // before another test builds a skin.
    ZqUiSkin::TextFree = nullptr;
    ZqSpriteText::Clear();
    return {captions, textFree};
}

TEST(LobbyLanguage, TheSampleGamesLoginWindowShowsItsPicturesWithoutWordsAndLettersThemInTheLanguage) {
    // The capture has to exist before the windows are built, as a missing picture is reported
    // while that happens.
    const ConsoleCapture log;
    const auto [english, englishTextFree] = LoginWindowIn("en");
    const auto [ukrainian, ukrainianTextFree] = LoginWindowIn("uk");
    ZqLang::Set("en");
    EXPECT_TRUE(englishTextFree);
    EXPECT_TRUE(ukrainianTextFree);
    EXPECT_EQ(log.Count("[zq lang] missing text-free sprite"), 0) << log.Text();
    // The title, the two field names and the two buttons; each reads otherwise in Ukrainian.
    ASSERT_EQ(english.size(), 5u);
    // The sizes are asserted first because the loop reads both lists with the same index.
    ASSERT_EQ(ukrainian.size(), english.size());
    for (size_t i = 0; i < english.size(); ++i)
        EXPECT_NE(ukrainian[i], english[i]) << "caption " << i << " is not translated";
}

}  // namespace
}  // namespace zq
