#include <gtest/gtest.h>

#include "Engine/Canvas/Canvas.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Net/Session/ZqSession.h"
#include "Support/ScopedPlatform.h"
#include "Support/TempDir.h"
#include "UI/Lobby/ZqLobby.h"

namespace zq {
namespace {

/// A host whose session the test puts into each state by hand, as the server's answers would.
class FakeHost final : public LobbyHost {
public:
    ZqSession* CurrentSession() override { return Session.get(); }
    int LoginGeneration() override { return Generation; }
    void BeginLogin() override {
        ++Logins;
        Session = std::make_unique<ZqSession>();
        ++Generation;
    }
    void SetPassword(std::string password) override { Password = std::move(password); }
    std::string& Account() override { return AccountName; }
    bool WorldEntryAllowed(std::string* why) override {
        if (why) *why = Refusal;
        return Refusal.empty() && !Checking;
    }
    bool DataCheckRunning() override { return Checking; }
    double Now() override { return Clock; }
    void QuitGame() override { ++Quits; }
    InputSystem* Keys() override { return nullptr; }
    Path ClientDataRoot() override { return DataRoot; }

    std::unique_ptr<ZqSession> Session = std::make_unique<ZqSession>();
    int Generation = 1;
    int Logins = 0;
    int Quits = 0;
    std::string Password;
    std::string AccountName;
    std::string Refusal;
    bool Checking = false;
    double Clock = 0;
    Path DataRoot;
};

class LobbyTest : public ::testing::Test {
protected:
    void Frame(SessionState state) {
        _host.Session->State = state;
        _lobby.Update();
    }
    bool Listed(std::string_view name) { return _canvas.Root().FindDeep("Button " + std::string(name)) != nullptr; }

    ScopedPlatform _platform;
    CanvasSystem _system;
    Canvas& _canvas = _system.Create("Lobby");
    FakeHost _host;
    ZqLobby _lobby{_host, _canvas};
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
    Frame(SessionState::WorldSelect);
    _system.Frame(0);
    EXPECT_TRUE(Listed("Novus"));
    EXPECT_FALSE(Listed("Zivar"));
}

TEST_F(LobbyTest, AnEmptyWorldListLogsInAgainUntilTheLimitAndThenSaysSo) {
    for (int retry = 1; retry <= ZqLobby::WorldRetryMax; ++retry) {
        _host.Session->Worlds = {{.Index = 0, .Open = false, .Name = "Zivar"}};
        Frame(SessionState::WorldSelect);
        ASSERT_TRUE(_lobby.WorldRetrying()) << retry;
        Frame(SessionState::Closed);
        EXPECT_EQ(_host.Logins, retry - 1) << "not before five seconds";
        _host.Clock += ZqLobby::WorldRetrySec;
        Frame(SessionState::Closed);
        ASSERT_EQ(_host.Logins, retry);
    }
    _host.Session->Worlds = {{.Index = 0, .Open = false, .Name = "Zivar"}};
    Frame(SessionState::WorldSelect);
    EXPECT_FALSE(_lobby.WorldRetrying());
    EXPECT_EQ(_lobby.WorldRetries(), 0);
    EXPECT_EQ(_lobby.BoxText(), "The server is not available yet. Please try to log in later.");
}

TEST_F(LobbyTest, TheAccountQuestionIsAskedOncePerSessionAndARefusedSelectGoesBack) {
    _host.Session->AccountInUse = true;
    Frame(SessionState::LoginAuth);
    EXPECT_TRUE(_lobby.BoxOpen());
    _lobby.AnswerBox(false);
    Frame(SessionState::LoginAuth);
    EXPECT_FALSE(_lobby.BoxOpen()) << "asked once for this session";

    _host.Session->Characters[0] = CharacterSlot{.Slot = 0, .Name = "Erin"};
    Frame(SessionState::CharSelect);
    EXPECT_EQ(_lobby.Current, ZqLobby::Page::Menu);
    _lobby.Start();
    EXPECT_EQ(_lobby.Current, ZqLobby::Page::Select);

    // The data check decides first: running, it waits without buttons; failed, it says why.
    _host.Checking = true;
    _lobby.ClickEnter();
    EXPECT_EQ(_lobby.BoxText(), "Checking the client data ...");
    _host.Checking = false;
    _host.Refusal = "Client data check failed (modified: zqdata/items.json).";
    Frame(SessionState::CharSelect);
    EXPECT_EQ(_lobby.BoxText(), _host.Refusal);
    _lobby.AnswerBox(true);

    _host.Refusal.clear();
    _lobby.ClickEnter();
    EXPECT_EQ(_lobby.Current, ZqLobby::Page::Entering);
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
    EXPECT_EQ(_host.Logins, 0);
    _lobby.TourLogin("erin", "secret1");
    EXPECT_EQ(_host.Logins, 1);
    EXPECT_EQ(_host.AccountName, "erin");
    EXPECT_EQ(_host.Password, "secret1");
    EXPECT_EQ(ZqLobby::LoginFailText(1, -1, ""), ZqLobby::LoginFailText(1, 0, "ignored"));
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST(LobbyCredits, LineBreaksSurviveTheCodePageAndCarriageReturnsGo) {
    const std::string file = std::string("Design\r\nAnn Example\r\n\r\nCode\tnow\nBob\0after the end", 43);
    EXPECT_EQ(ZqLobby::CreditsText(AsBytes(file)), "Design\nAnn Example\n\nCodenow\nBob");
    EXPECT_EQ(ZqLobby::CreditsText({}), "");
}

TEST(LobbyCredits, TheMenuLeadsToTheCreditsAndTheLogoStandsInForTheTitle) {
    ScopedPlatform platform;
    TempDir data;
    data.Write("System/Staff.txt", "Lead\r\nCara\r\n");
    // A 2 x 1 picture, uncompressed, 24 bits.
    const uint8_t logo[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0, 1, 2, 3, 4, 5, 6};
    data.Write("System/titlelogo.tga", std::string(reinterpret_cast<const char*>(logo), sizeof logo));
    CanvasSystem system;
    system.SetScreenSize({1280, 720});
    Canvas& canvas = system.Create("Lobby");
    FakeHost host;
    host.DataRoot = data.Root();
    ZqLobby lobby{host, canvas};
    EXPECT_TRUE(lobby.HasLogo());
    EXPECT_EQ(canvas.Root().FindDeep("Title"), nullptr);
    EXPECT_EQ(lobby.Credits(), "Lead\nCara\n");
    host.Session->State = SessionState::Offline;
    lobby.Update();
    system.Frame(0);
    // The login window sits above the bottom edge, under the logo, whatever the screen.
    const Element* login = canvas.Root().FindDeep("Login");
    ASSERT_NE(login, nullptr);
    const Rect window = login->ScreenRect();
    EXPECT_NEAR(window.Y, 65, 0.5f) << "pixels from the bottom";
    EXPECT_NEAR(window.Height, 220, 0.5f);
    EXPECT_NEAR(window.X + window.Width / 2, 640, 0.5f);

    host.Session->State = SessionState::CharSelect;
    lobby.Update();
    ASSERT_EQ(lobby.Current, ZqLobby::Page::Menu);
    lobby.ShowCredits();
    EXPECT_EQ(lobby.Current, ZqLobby::Page::Credits);
    lobby.Update();
    EXPECT_EQ(lobby.Current, ZqLobby::Page::Credits) << "the credits stay while the session waits";
    const Element* logoRect = canvas.Root().FindDeep("TitleLogo");
    ASSERT_NE(logoRect, nullptr);
    EXPECT_FALSE(logoRect->ActiveSelf()) << "no logo over the credits";
}

TEST(LobbyCredits, WithoutFilesThereIsNoLogoAndNoCredits) {
    ScopedPlatform platform;
    TempDir empty;
    CanvasSystem system;
    Canvas& canvas = system.Create("Lobby");
    FakeHost host;
    host.DataRoot = empty.Root();
    ZqLobby lobby{host, canvas};
    EXPECT_FALSE(lobby.HasLogo());
    EXPECT_NE(canvas.Root().FindDeep("Title"), nullptr);
    EXPECT_EQ(lobby.Credits(), "");
}

}  // namespace
}  // namespace zq
