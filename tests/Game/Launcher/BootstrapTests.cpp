#include <gmock/gmock.h>

#include "Base/Json.h"
#include "Game/Launcher/ZqBootstrap.h"
#include "Game/Launcher/ZqBootstrapTexts.h"
#include "Net/Delivery/ZqContentUpdater.h"
#include "Net/Delivery/ZqDistServers.h"
#include "Net/Delivery/ZqHttp.h"
#include "Net/Relay/ZqRelay.h"
#include "Platform/Gzip.h"
#include "Platform/Http.h"
#include "Platform/Settings.h"
#include "Support/Game/FakeLauncherScreen.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/Net/FakeContentSite.h"
#include "Support/TempDir.h"
#include "Support/Waiting.h"

namespace zq {
namespace {

using Step = ZqBootstrapStep;
using testing::HasSubstr;
using testing::Not;

using FakeScreen = FakeLauncherScreen;

const std::string Token(43, 'k');

/// A site that signs in, issues tickets and publishes a small tree, and a launcher in front of it.
struct BootstrapFixture : testing::Test {
    BootstrapFixture() {
        ZqDistServers::Configure({.Ids = {"eu", "kz"},
                                  .Urls = {"https://eu.sites.test/", "https://kz.sites.test/"},
                                  .OtherHosts = {"sites.test"}});
        Site->OnPost = [this](const FakeContentSite::Post& post) -> ZqPostAnswer {
            if (post.Url.ends_with("/api/launcher/login")) return SignInAnswer;
            return TicketAnswer;
        };
        Publish({{"Data/items.json", "[1, 2]"}, {"Maps/town.bin", std::string(5000, 't')}});
        // Only the European site answers the speed probe.
        Site->Put("https://eu.sites.test/dist/manifest-android.json", Bytes(300'000, ' '));
    }

    ~BootstrapFixture() override {
        ZqDistServers::Configure(ZqDistServers::Defaults());
        ZqRelay::Disable();
        ZqRelay::ClearRefusal();
        ZqHttpClient::SetUserAgent("ZQVantor-android/1");
    }

    void Publish(std::vector<std::pair<std::string, std::string>> files, std::string minApk = "") {
        Json list = Json::Array();
        for (const auto& [path, content] : files) {
            const std::string sha = ZqContentManifest::Sha256Hex(AsBytes(content));
            Site->Put("https://eu.sites.test/dist/blobs/" + sha.substr(0, 2) + "/" + sha, ToBytes(AsBytes(content)));
            list.Add(Json::Object({{"path", path}, {"size", content.size()}, {"sha256", sha}}));
        }
        Json manifest = Json::Object({{"format", 3}, {"version", "7"}, {"files", list}});
        if (!minApk.empty()) {
            manifest.Set("minApk", minApk);
            manifest.Set("apk", Json::Object({{"url", "https://kz.sites.test/zq.apk"}}));
        }
        Site->Put("https://eu.sites.test/dist/manifest-android.json.gz", Gzip(AsBytes(MiniJson::Write(manifest))));
    }

    ZqBootstrap& Launcher() {
        if (!_launcher) {
            ZqBootstrap::Services services{.Http = Http ? Http : Site,
                                           .Store = &Store,
                                           .RealTime = [this] { return Now; },
                                           .Reachability = [this] { return Network; },
                                           .FreeSpace = [this](const Path& folder) { return FreeSpace(folder); },
                                           .OpenUrl =
                                               [this](std::string_view url) {
                                                   Opened = url;
                                                   return true;
                                               },
                                           .AppVersion = "1.5",
                                           .Root = Content.Root(),
                                           .AppFiles = AppFiles,
                                           .Phone = Phone,
                                           .DeviceLanguage = "de",
                                           .KeepAwake = [this](bool on) { Awake.push_back(on); }};
            _launcher = std::make_unique<ZqBootstrap>(std::move(services), Screen);
            _launcher->Hold(
                {.SetEnabled = [this](bool on) { GameEnabled = on; }, .Account = [this] { return &Account; }},
                [this] { ++Resumed; });
            _launcher->Start();
        }
        return *_launcher;
    }

    /// Runs frames until the launcher settles in a step that waits for the player.
    Step Settle() {
        EXPECT_TRUE(Eventually([&] {
            RunTaskFrames(1);
            Now += 0.05;
            Launcher().Tick();
            return !Launcher().JobRunning();
        }));
        return Launcher().CurrentStep();
    }

    std::shared_ptr<FakeContentSite> Site = std::make_shared<FakeContentSite>();
    std::shared_ptr<IZqHttp> Http;  ///< in front of the site, when set
    ZqPostAnswer SignInAnswer{200, R"({"token": ")" + Token + R"(", "state": "approved"})"};
    ZqPostAnswer TicketAnswer{200, R"({"ticket": "t1.fresh"})"};
    Settings Store;
    FakeScreen Screen;
    TempDir Content;
    Path AppFiles;
    std::function<std::optional<uint64_t>(const Path&)> FreeSpace = [](const Path&) { return 1ull << 40; };
    double Now = 100;
    Device::Network Network = Device::Network::Unmetered;
    std::string Opened, Account;
    bool GameEnabled = true, Phone = false;
    int Resumed = 0;
    std::vector<bool> Awake;  ///< each change of the screen's sleep

private:
    std::unique_ptr<ZqBootstrap> _launcher;
};

TEST_F(BootstrapFixture, GoesFromSignInThroughTheDownloadToPlay) {
    EXPECT_EQ(Launcher().CurrentStep(), Step::SignIn);
    EXPECT_FALSE(GameEnabled) << "held until Play";
    EXPECT_TRUE(Screen.Views.back().ServerRow);
    EXPECT_EQ(Screen.Choice, 0);

    Screen.PasswordText.clear();
    Launcher().OnPrimary();
    EXPECT_EQ(Launcher().Status(), "Enter your login and password.");
    Screen.PasswordText = "secret";
    Launcher().OnPrimary();
    EXPECT_EQ(Settle(), Step::Ready) << Launcher().Status();
    EXPECT_EQ(Files::ReadText(Content / "Maps/town.bin"), std::string(5000, 't'));
    EXPECT_EQ(Store.GetString(ZqBootstrap::PrefServerAuto), "eu");
    EXPECT_EQ(Store.GetString(ZqBootstrap::PrefLogin), "ada");
    EXPECT_TRUE(Screen.PasswordText.empty()) << "the password goes once a ticket is held";
    EXPECT_EQ(Site->Posts()[0].Json, R"({"login":"ada","password":"secret"})");
    EXPECT_EQ(Awake, (std::vector<bool>{true, false})) << "awake while the files came, and only then";
    EXPECT_EQ(ZqHttpClient::UserAgent(), "ZQVantor-android/1.5");

    Launcher().OnPrimary();
    EXPECT_EQ(Launcher().CurrentStep(), Step::Hidden);
    EXPECT_TRUE(Launcher().Done());
    EXPECT_EQ(Resumed, 1);
    EXPECT_TRUE(GameEnabled);
    EXPECT_EQ(Account, "ada");
    ASSERT_TRUE(ZqRelay::Enabled());
    EXPECT_EQ(ZqRelay::Base()->ToString(), "wss://eu.sites.test/play/v1/");
    EXPECT_FALSE(Launcher().Hold(
        {.SetEnabled = [](bool) {}, .Account = [] { return static_cast<std::string*>(nullptr); }}, [] {}))
        << "the hold is one-shot";
}

TEST_F(BootstrapFixture, FreeSpaceIsThatOfTheAppsFilesUnlessTheContentLiesOnAnotherDisk) {
    std::vector<Path> asked;
    FreeSpace = [&](const Path& folder) {
        asked.push_back(folder);
        return 1ull << 40;
    };
    AppFiles = Content.Root().parent_path();
    Launcher().OnSignIn();
    ASSERT_EQ(Settle(), Step::Ready);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), AppFiles) << "the content folder lies in the app's files";
    EXPECT_TRUE(std::ranges::all_of(asked, [&](const Path& folder) { return folder == AppFiles; }));
}

TEST_F(BootstrapFixture, FreeSpaceOfAContentFolderOutsideTheAppsFilesIsThatOfItsOwnDisk) {
    std::vector<Path> asked;
    FreeSpace = [&](const Path& folder) {
        asked.push_back(folder);
        return 1ull << 40;
    };
    const TempDir files;
    AppFiles = files.Root();
    Launcher().OnSignIn();
    ASSERT_EQ(Settle(), Step::Ready);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), Content.Root());
}

TEST_F(BootstrapFixture, ASecondStartFindsTheContentCompleteAndFetchesNoBlob) {
    Launcher().OnSignIn();
    ASSERT_EQ(Settle(), Step::Ready);
    const size_t before = Site->Requests().size();
    FakeScreen again;
    ZqBootstrap second({.Http = Site,
                        .Store = &Store,
                        .RealTime = [this] { return Now; },
                        .Reachability = [this] { return Network; },
                        .FreeSpace = [](const Path&) { return std::optional<uint64_t>(1ull << 40); },
                        .OpenUrl = [](std::string_view) { return true; },
                        .AppVersion = "1.5",
                        .Root = Content.Root(),
                        .KeepAwake = [](bool) {}},
                       again);
    second.Start();
    again.LoginText = "ada";
    again.PasswordText = "secret";
    second.OnSignIn();
    EXPECT_TRUE(Eventually([&] {
        RunTaskFrames(1);
        return !second.JobRunning();
    }));
    EXPECT_EQ(second.CurrentStep(), Step::Ready);
    for (size_t i = before; i < Site->Requests().size(); ++i) {
        EXPECT_THAT(Site->Requests()[i].Url, Not(HasSubstr("/blobs/")));
    }
}

// Back and Cancel leave the screen where they put it, even when the work that they stopped ends with an answer.
TEST_F(BootstrapFixture, BackAndCancelStopTheWorkAndTheScreenStaysWhereTheyPutIt) {
    // The fastest site is still being measured: a stopped choice names no site, which is not the fallback's cue.
    Site->Behave("https://eu.sites.test/dist/manifest-android.json").StallAfterBody = true;
    Launcher().OnSignIn();
    ASSERT_EQ(Launcher().CurrentStep(), Step::Busy);
    EXPECT_EQ(Launcher().Status(), "Choosing the fastest server...");
    Launcher().OnSecondary();
    EXPECT_EQ(Settle(), Step::SignIn);
    EXPECT_EQ(Launcher().Status(), "");
    EXPECT_TRUE(Site->Posts().empty()) << "nobody signed in after Back";

    // The download runs: Cancel goes back to the question, and the screen may sleep again.
    Site->Behave("https://eu.sites.test/dist/manifest-android.json").StallAfterBody = false;
    const std::string sha = ZqContentManifest::Sha256Hex(AsBytes(std::string(5000, 't')));
    FakeContentSite::Behaviour& blob = Site->Behave("https://eu.sites.test/dist/blobs/" + sha.substr(0, 2) + "/" + sha);
    blob.Piece = 100;
    blob.PauseMs = 20;
    Launcher().OnSignIn();
    ASSERT_TRUE(Eventually([&] {
        RunTaskFrames(1);
        Launcher().Tick();
        return Launcher().CurrentStep() == Step::Downloading;
    }));
    Launcher().OnSecondary();
    EXPECT_EQ(Settle(), Step::Confirm);
    EXPECT_THAT(Launcher().Status(), HasSubstr("Game data to download:"));
    EXPECT_EQ(Awake, (std::vector<bool>{true, false}));
    EXPECT_FALSE(Files::IsFile(Content / "Maps/town.bin"));
}

/// The site, except that one address never answers in time.
struct SlowAddress final : IZqHttp {
    std::shared_ptr<IZqHttp> Site;
    std::string Url;
    bool Slow = true;

    ZqHttpResponse Open(const std::string& url, int64_t from, int64_t to, const CancelToken& cancel) override {
        if (Slow && url == Url) throw HttpError("no answer within 30 s", true);
        return Site->Open(url, from, to, cancel);
    }
    ZqPostAnswer PostJson(const std::string& url, const std::string& json, const ZqHeaders& headers,
                          const CancelToken& cancel) override {
        if (Slow && url == Url) throw HttpError("no answer within 30 s", true);
        return Site->PostJson(url, json, headers, cancel);
    }
};

// A request that runs out of time is a failure that the player reads, never a silent stop.
TEST_F(BootstrapFixture, AnHttpTimeOutIsAFailureWithItsText) {
    const std::string network = "No connection to the server. Check the internet connection or choose another server.";
    const auto slow = std::make_shared<SlowAddress>();
    slow->Site = Site;
    slow->Url = "https://eu.sites.test/api/launcher/login";
    Http = slow;
    Launcher().OnSignIn();
    EXPECT_EQ(Settle(), Step::SignIn);
    EXPECT_EQ(Launcher().Status(), network);

    slow->Url = "https://eu.sites.test/dist/manifest-android.json.gz";
    Launcher().OnSignIn();
    EXPECT_EQ(Settle(), Step::Error);
    EXPECT_EQ(Launcher().Status(), network);
    slow->Slow = false;
    Launcher().OnPrimary();
    EXPECT_EQ(Settle(), Step::Ready) << "Retry checks the content again";
}

// On the phone the content may bring languages that were not there at start-up; Play looks again.
TEST_F(BootstrapFixture, PlayOnThePhoneSetsTheGameLanguageFromTheNewContent) {
    GameData data;
    data.Write("lang/en.json", R"({"900001": "Inventory"})");
    EXPECT_FALSE(ZqLang::Valid("ru"));
    Files::Write(ZqLang::LangDir() / "ru.json", R"({"900001": "Инвентарь"})");
    Store.SetString("zq.lang", "ru");
    Phone = true;
    Launcher().OnSignIn();
    ASSERT_EQ(Settle(), Step::Ready);
    Launcher().OnPlay();
    EXPECT_EQ(ZqLang::Code(), "ru");

    // Without a saved choice the device's language decides, and one that the content lacks means English.
    Store.SetString("zq.lang", "");
    ZqRelay::RecordRefusal("bad_token", "");
    Now += 2;
    Launcher().Tick();
    ASSERT_TRUE(Eventually([&] {
        RunTaskFrames(1);
        return Launcher().CurrentStep() == Step::SignIn;
    }));
    Screen.PasswordText = "secret";
    Launcher().OnSignIn();
    ASSERT_EQ(Settle(), Step::Ready);
    Launcher().OnPlay();
    EXPECT_EQ(ZqLang::Code(), "en");
}

TEST_F(BootstrapFixture, AMeteredNetworkWaitsForWifiUntilTheToggleIsOff) {
    Network = Device::Network::Metered;
    Launcher().OnSignIn();
    EXPECT_EQ(Settle(), Step::Confirm);
    EXPECT_THAT(Launcher().Status(), HasSubstr("Game data to download:"));
    Launcher().OnPrimary();
    EXPECT_EQ(Settle(), Step::WaitWifi);
    EXPECT_EQ(Launcher().Status(), "Waiting for Wi-Fi... (or untick \"Wi-Fi only\")");
    Screen.Wifi = false;
    Now += 2;
    Launcher().Tick();
    EXPECT_EQ(Settle(), Step::Ready);
}

TEST_F(BootstrapFixture, RefusalsOfThePortalReturnToTheFormWithTheirText) {
    const struct {
        ZqPostAnswer SignIn;
        ZqPostAnswer Ticket;
        std::string Text;
    } cases[] = {
        {{401, R"({"code": "bad_login"})"}, {}, "Wrong login or password."},
        {{200, R"({"token": ")" + Token + R"(", "state": "pending"})"},
         {},
         "Your account is not activated yet. Please try again later."},
        {{200, R"({"token": ")" + Token + R"("})"}, {}, "This account has no access to the game."},
        {{429, R"({"code": "too_many"})"}, {}, "Too many attempts. Please wait a few minutes."},
        {SignInAnswer, {503, ""}, "The server is not available right now (HTTP 503 http_503). Please try again later."},
    };
    Launcher();
    for (const auto& [signIn, ticket, text] : cases) {
        SignInAnswer = signIn;
        TicketAnswer = ticket;
        Screen.PasswordText = "secret";
        Launcher().OnSignIn();
        EXPECT_EQ(Settle(), Step::SignIn);
        EXPECT_EQ(Launcher().Status(), text);
        EXPECT_EQ(Screen.PasswordText, "secret");
    }
}

TEST_F(BootstrapFixture, APlainHttpSiteIsRefusedBeforeAnySignIn) {
    // Start-up reads the sites from the settings: plain http elsewhere is left out, http on a private network kept.
    Settings settings;
    settings.SetString(ZqDistServers::SettingsKey, R"({"sites": [{"id": "eu", "url": "http://eu.sites.test/"},
                                                                 {"id": "lan", "url": "http://192.168.1.20/"}]})");
    EXPECT_TRUE(ZqDistServers::Configure(settings));
    EXPECT_EQ(ZqDistServers::Current().Ids, (std::vector<std::string>{"lan"}));
    settings.SetString(ZqDistServers::SettingsKey, R"({"sites": [{"id": "eu", "url": "http://eu.sites.test/"}]})");
    EXPECT_FALSE(ZqDistServers::Configure(settings));
    EXPECT_EQ(ZqDistServers::Current().Ids, (std::vector<std::string>{"lan"})) << "what was there stays";

    // A table that names such a site anyway gets no password: the sign-in stops before anything is posted.
    ZqDistServers::Configure({.Ids = {"eu"}, .Urls = {"http://eu.sites.test/"}});
    Site->Put("http://eu.sites.test/dist/manifest-android.json", Bytes(300'000, ' '));
    Screen.PasswordText = "secret";
    Launcher().OnSignIn();
    EXPECT_EQ(Settle(), Step::SignIn);
    EXPECT_EQ(Launcher().Status(),
              "This server does not offer a secure connection, so your password is not sent to it. Choose another "
              "server.");
    EXPECT_TRUE(Site->Posts().empty());
}

TEST_F(BootstrapFixture, AnAppThatIsTooOldIsSentToTheUpdate) {
    Publish({{"a.txt", "a"}}, "2.0");
    Launcher().OnSignIn();
    EXPECT_EQ(Settle(), Step::ApkOld);
    EXPECT_THAT(Launcher().Status(), HasSubstr("(1.5)"));
    EXPECT_TRUE(Screen.Views.back().Primary);
    Launcher().OnPrimary();
    EXPECT_EQ(Opened, "https://eu.sites.test/zq.apk") << "moved onto the chosen site";
}

TEST_F(BootstrapFixture, AnExpiredTicketIsRenewedSilentlyAndABadOneBringsBackTheForm) {
    Launcher().OnSignIn();
    ASSERT_EQ(Settle(), Step::Ready);
    Launcher().OnPlay();
    TicketAnswer = {200, R"({"ticket": "t1.renewed"})"};
    ZqRelay::RecordRefusal("ticket_expired", "");
    Now += 2;
    Launcher().Tick();
    EXPECT_TRUE(Eventually([&] {
        RunTaskFrames(1);
        return !ZqRelay::NeedsLauncher();
    }));
    EXPECT_EQ(ZqRelay::CurrentAccess()->Bearer, "Bearer t1.renewed");
    EXPECT_EQ(Launcher().CurrentStep(), Step::Hidden);

    ZqRelay::RecordRefusal("bad_token", "");
    Now += 2;
    Launcher().Tick();
    EXPECT_TRUE(Eventually([&] {
        RunTaskFrames(1);
        return Launcher().CurrentStep() == Step::SignIn;
    }));
    EXPECT_EQ(Launcher().Status(), "Your game session has ended. Please sign in again.");
    EXPECT_FALSE(Launcher().Done());
}

TEST(BootstrapTexts, SpeakThreeLanguagesAndFormatSizesAndTimes) {
    EXPECT_EQ(ZqBootstrapTexts::PickLang("be", "de"), "ru");
    EXPECT_EQ(ZqBootstrapTexts::PickLang("", "de"), "en");
    EXPECT_EQ(ZqBootstrapTexts::PickLang("", "uk"), "uk");
    EXPECT_EQ(ZqBootstrapTexts::S("uk", "play"), "Грати");
    EXPECT_EQ(ZqBootstrapTexts::S("en", "no such key"), "no such key");
    EXPECT_EQ(ZqBootstrapTexts::S("ru", "scan", 3, 9), "Проверка файлов игры: 3 из 9");

    const struct {
        int64_t Bytes;
        std::string Text;
    } sizes[] = {{1048576, "1.0 MB"}, {1073741824, "1.00 GB"}, {-1, "?"}, {0, "0.0 MB"}};
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(ZqBootstrap::Mb(bytes), text);
    const struct {
        double Seconds;
        std::string Text;
    } times[] = {{59, "0:59"}, {3600, "1:00:00"}, {400000, "…"}, {-3, "0:00"}, {std::nan(""), "…"}};
    for (const auto& [seconds, text] : times)
        EXPECT_EQ(ZqBootstrap::Eta(seconds), text);
}

// Every text says the same in the three languages: the same placeholders and the same line breaks.
TEST(BootstrapTexts, EachKeyHasAllThreeLanguagesWithTheSamePlaceholders) {
    constexpr std::string_view Keys[] = {
        "title",     "server",   "tagline",      "head_signin", "head_data", "head_app",     "register",
        "auto",      "eu",       "kz",           "login",       "password",  "remember",     "signin",
        "signing",   "choosing", "manifest",     "scan",        "need",      "download",     "downloading",
        "progress",  "wifionly", "waitwifi",     "nospace",     "ready",     "play",         "retry",
        "back",      "cancel",   "update_app",   "apk_old",     "bad_login", "rate_limited", "pending",
        "no_access", "network",  "server_error", "dl_error",    "expired",   "fill",         "dev",
    };
    const auto shape = [](std::string_view text) {
        std::string marks;
        for (size_t at = 0; at < text.size(); ++at) {
            if (text[at] == '\n') marks += '|';
            if (text[at] == '{') marks += text.substr(at, text.find('}', at) - at + 1);
        }
        return marks;
    };
    for (const std::string_view key : Keys) {
        SCOPED_TRACE(key);
        const std::string_view english = ZqBootstrapTexts::Text("en", key);
        EXPECT_NE(english, key) << "a text of its own";
        for (const char* lang : {"ru", "uk"}) {
            const std::string_view text = ZqBootstrapTexts::Text(lang, key);
            EXPECT_EQ(shape(text), shape(english)) << lang;
            if (key != "title") EXPECT_NE(text, english) << lang << " is translated";
        }
    }
}

TEST(BootstrapArgs, LaterSourcesWinAndTheFileTakesValuesWithBlanks) {
    TempDir folder;
    const Path ini = folder.Write("zqboot.ini",
                                  "  # a comment\n; another\n\n-zqDistUrl   http://192.168.1.5/c\n"
                                  "-zqNoSignIn\n-zqLang  uk \n-zqLang en gb\n");
    const auto arguments = ZqBootstrapArgs::Gather({"zqclient", "-zqLang", "ru", "-zqContentDir"},
                                                   "  -zqPortalUrl   https://p.test ", ini);
    EXPECT_EQ(arguments, (std::vector<std::string>{"zqclient", "-zqLang", "ru", "-zqContentDir", "-zqPortalUrl",
                                                   "https://p.test", "-zqDistUrl", "http://192.168.1.5/c",
                                                   "-zqNoSignIn", "-zqLang", "uk", "-zqLang", "en gb"}));
    ZqBootstrapArgs::Reset(arguments);
    EXPECT_EQ(ZqBootstrapArgs::ArgValue("-zqLang"), "en gb");
    EXPECT_EQ(ZqBootstrapArgs::ArgValue("-zqContentDir"), "-zqPortalUrl");
    const auto options = ZqBootstrapArgs::ReadLauncherOptions();
    EXPECT_EQ(options.DevDist, "http://192.168.1.5/c/");
    EXPECT_TRUE(options.NoSignIn);

    ZqBootstrapArgs::Reset(std::vector<std::string>{"zqclient", "-zqDistUrl", "http://8.8.8.8/", "-zqNoSignIn"});
    EXPECT_FALSE(ZqBootstrapArgs::ReadLauncherOptions().DevDist);
    EXPECT_FALSE(ZqBootstrapArgs::ReadLauncherOptions().NoSignIn);
    EXPECT_EQ(ZqBootstrapArgs::GameArguments(),
              (std::vector<std::string>{"-zqDistUrl", "http://8.8.8.8/", "-zqNoSignIn"}))
        << "the game's options on the phone, without the program";
    ZqBootstrapArgs::Reset();
}

TEST(BootstrapArgs, ARefusedAddressIsLoggedWithoutItsUserAndPassword) {
    const ConsoleCapture console;
    ZqBootstrapArgs::Reset(std::vector<std::string>{"zqclient", "-zqDistUrl", "http://ada:hunter22@8.8.8.8/c"});
    EXPECT_FALSE(ZqBootstrapArgs::ReadLauncherOptions().DevDist);
    EXPECT_THAT(console.Text(), testing::HasSubstr("-zqDistUrl not allowed: http://8.8.8.8/c/"));
    EXPECT_THAT(console.Text(), testing::Not(testing::HasSubstr("hunter22")));
    EXPECT_THAT(console.Text(), testing::Not(testing::HasSubstr("ada")));
    ZqBootstrapArgs::Reset();
}

TEST(BootstrapArgs, LoggedAddressesLoseTheirCredentials) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"http://user:pw@127.0.0.1:8080/dist/", "http://127.0.0.1:8080/dist/"},
        {"https://user@site.test?x=1", "https://site.test?x=1"},
        {"see ws://a:b@h/x and http://c:d@k#f, then", "see ws://h/x and http://k#f, then"},
        {"http://p:with@at@host/", "http://host/"},
        {"http://host/path@here", "http://host/path@here"},
        {"mail ada@site.test, user:pw@host", "mail ada@site.test, user:pw@host"},
        {"http://", "http://"},
        {"", ""},
    };
    for (const auto& [logged, shown] : cases)
        EXPECT_EQ(WebAddress::WithoutCredentials(logged), shown) << logged;
}

}  // namespace
}  // namespace zq
