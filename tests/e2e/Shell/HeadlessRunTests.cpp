/*
 * Starts the built client as a separate process and judges it from outside, by its exit code and
 * the text it prints. The fixture supplies a local server, a game folder and a home folder; a test
 * writes the integrity list first, prepares accounts with in-process clients where it needs them,
 * and then runs the client one or more times. Runs within a test share the server and the home, so
 * later ones see the characters and settings left by earlier ones. The command line tests need no
 * server.
 */
#include <thread>

#include <gtest/gtest.h>

#include "App/Integrity/ZqIntegrity.h"
#include "ClientRun.h"
#include "Game/Services/ZqAssetPaths.h"
#include "Support/Net/ScriptedPeer.h"
#include "Support/Waiting.h"

namespace zq {
namespace {

// An empty list gives an empty string, so comparing with "" prints the offending lines when the
// check fails.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

// The framework builds a new fixture for each test, so accounts, lists and settings do not carry
// over from one test to another.
class HeadlessRunTest : public ::testing::Test {
protected:
    /// Runs the client with an automatic login that is meant to fail, and expects it to end by itself within the
    /// patience of a test, a minute, with a failure and `reason` in its log.
    std::string ExpectTheRunToFail(int port, const std::vector<std::string>& extra, std::string_view reason) {
        const Path output = _home / "client.out";
        std::vector<std::string> command = {(SampleGameFolder() / "zqclient").string(),
                                            "--headless",
                                            "--home",
                                            _home.Root().string(),
                                            "--data",
                                            _game.Root().string(),
                                            "-zqHost",
                                            "127.0.0.1",
                                            "-zqPort",
                                            std::to_string(port),
                                            "-zqAuto"};
        // The caller's options come after the fixed ones, which already hold -zqAuto, so callers
        // add just the account, the password, the character and the like.
        command.insert(command.end(), extra.begin(), extra.end());
        ChildProcess client(command, output.string());
        // A client that hangs is reported with its output so far, and the checks below, which need
        // an ended process, are left out.
        if (!Eventually([&] { return client.Ended(); })) {
            ADD_FAILURE() << "still running:\n" << Files::ReadText(output);
            return Files::ReadText(output);
        }
        const std::string text = Files::ReadText(output);
        EXPECT_FALSE(client.Succeeded()) << text;
        // A crash would also count as not succeeding; signal 0 shows that the client ended by its
        // own exit.
        EXPECT_EQ(client.Signal(), 0) << text;
        EXPECT_NE(text.find(reason), std::string::npos) << "no '" << reason << "' in:\n" << text;
        // The failure has to come before the world is entered, not after a login that worked.
        EXPECT_EQ(text.find("in world:"), std::string::npos) << text;
        // Returned so that the caller can look for more than the one reason.
        return text;
    }

    LocalServer _server;
    GameFolder _game;
    TempDir _home;
};

TEST_F(HeadlessRunTest, AnAutomaticLoginReachesTheWorldAndQuitsCleanly) {
    const Path data = SampleGameFolder() / "ZqData";
    // The list is built from the very content that the client will load, so the integrity check is
    // expected to report Ok.
    _game.WriteList(ZqIntegrity::BuildManifest(data, SampleGameFolder() / "Assets" / "out"));

    // The quit counts from the world entry, and the world is ready a few seconds later on a loaded machine: the first
    // run stays long enough to see it.
    const ClientRun run = RunHeadless(
        _server, _game, _home,
        {"-zqAuto", "-zqAccount", "auto1", "-zqPassword", "secret1", "-zqChar", "Autorun", "-zqQuitAfter", "15"});
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_TRUE(run.Has("data integrity Ok")) << run.Output;
    // The account is new and has no characters, so the automatic login has to create Autorun, and
    // it takes the first slot.
    EXPECT_TRUE(run.Has("character created in slot 0")) << run.Output;
    EXPECT_TRUE(run.Has("walls: ")) << run.Output;
    EXPECT_TRUE(run.Has("in world: Autorun serial")) << run.Output;
    EXPECT_TRUE(run.Has("world ready")) << run.Output;
    EXPECT_TRUE(run.Has("automation: session Closed, quitting")) << run.Output;
    EXPECT_EQ(Joined(run.Errors()), "");
    EXPECT_EQ(_server.Violations(), 0) << _server.ViolationText();

    // The second run finds the character and selects it.
    const ClientRun again = RunHeadless(
        _server, _game, _home,
        {"-zqAuto", "-zqAccount", "auto1", "-zqPassword", "secret1", "-zqChar", "Autorun", "-zqQuitAfter", "0.5"});
    EXPECT_EQ(again.ExitCode, 0) << again.Output;
    // The server still holds Autorun from the first run, so a creation here would mean that the
    // client did not recognise its own character.
    EXPECT_FALSE(again.Has("character created")) << again.Output;
    EXPECT_TRUE(again.Has("in world: Autorun serial")) << again.Output;
}

TEST_F(HeadlessRunTest, TheTimedQuitStillQuitsWhenTheServerEndsTheSessionFirst) {
    const Path data = SampleGameFolder() / "ZqData";
    _game.WriteList(ZqIntegrity::BuildManifest(data, SampleGameFolder() / "Assets" / "out"));
    // The server goes away once the character stands in the world, and the client falls back to the lobby.
    std::thread stopper([this] {
        // The stopper runs on its own thread because RunHeadless does not return until the client
        // has ended. It follows the client's output file, which may not exist yet when the thread
        // starts, hence the IsFile test before the read.
        const Path log = _home / "client.out";
        if (Eventually(
                [&] { return Files::IsFile(log) && Files::ReadText(log).find("world ready") != std::string::npos; }))
            _server.Stop();
    });
    const ClientRun run = RunHeadless(
        _server, _game, _home,
        {"-zqAuto", "-zqAccount", "drop1", "-zqPassword", "secret1", "-zqChar", "Dropped", "-zqQuitAfter", "3"});
    // Joined before the checks, since destroying a thread that is still joinable would terminate
    // the whole test program.
    stopper.join();
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_TRUE(run.Has("in world: Dropped serial")) << run.Output;
    // Exit code 0 alone would not show that the timer ended the run, so its own line is looked for
    // as well.
    EXPECT_TRUE(run.Has("automation: logout + quit")) << run.Output;
}

TEST_F(HeadlessRunTest, AnAutomaticLoginThatCannotSucceedEndsTheRunWithItsReason) {
    _game.WriteList(ZqIntegrity::BuildManifest(SampleGameFolder() / "ZqData", SampleGameFolder() / "Assets" / "out"));
    // This login leaves held1 on the server with the password secret1, so that wrong1 below is a
    // wrong password and not the first one of a new account. The session is closed before the
    // client tries the account.
    HeadlessClient owner(_server);
    owner.LogIn("held1", "secret1");
    owner.Session.Close();
    // Kept for the whole test, so that the first case has a port where no login server answers.
    const ClosedPort nobody;
    // The reasons are matched as parts of the output. The first stops after "login server: " and
    // so leaves the wording of the connection error open.
    const struct {
        int Port;
        std::string Password;
        std::string Reason;
    } cases[] = {
        {nobody.Port(), "secret1", "automation: the automatic login failed: login server: "},
        {_server.Server->LoginPort(), "wrong1", "automation: the automatic login failed: login refused (code 1)"},
    };
    for (const auto& [port, password, reason] : cases)
        ExpectTheRunToFail(port, {"-zqAccount", "held1", "-zqPassword", password, "-zqChar", "Held"}, reason);
}

TEST_F(HeadlessRunTest, AnAutomaticLoginWhosePilotGivesUpEndsTheRunWithItsReason) {
    _game.WriteList(ZqIntegrity::BuildManifest(SampleGameFolder() / "ZqData", SampleGameFolder() / "Assets" / "out"));
    // One account holds the name Taken; another has every slot filled.
    HeadlessClient owner(_server);
    owner.EnterWorld("owner1", "secret1", "Taken");
    owner.Session.Close();
    HeadlessClient full(_server);
    full.LogIn("full1", "secret1");
    // Characters can be made only from the selection screen, so the client picks a world and waits
    // for that state before the loop.
    full.Session.SelectWorld(0);
    full.PumpUntil(SessionState::CharSelect);
    for (int slot = 0; slot < SessionData::SlotCount; ++slot) {
        // The names run Fillera, Fillerb and so on. The cast is needed because 'a' + slot is an
        // int and would be formatted as a number, such as 97.
        full.Session.CreateCharacter(slot, Format("Filler{0}", static_cast<char>('a' + slot)), 0, "BWB0", 0);
        // Also stops when the session has ended, so that a dropped connection does not leave the
        // loop waiting for a character that cannot come.
        full.PumpUntil([&] { return full.Session.Characters[slot].has_value() || full.Session.HasEnded(); },
                       "a filler");
        // The next creation must wait until the session is back in character selection.
        full.PumpUntil(SessionState::CharSelect);
    }
    full.Session.Close();

    // Taken belongs to owner1, so the server itself refuses the name to taker1. The account full1
    // has no character called Another and no slot left to make one.
    const struct {
        std::string Account;
        std::string Character;
        std::string Reason;
    } cases[] = {
        {"taker1", "Taken", "automation: the automatic login failed: the server refused to create Taken (code "},
        {"full1", "Another", "automation: the automatic login failed: no free character slot for Another; quitting"},
    };
    for (const auto& [account, character, reason] : cases) {
        const std::string text =
            ExpectTheRunToFail(_server.Server->LoginPort(),
                               {"-zqAccount", account, "-zqPassword", "secret1", "-zqChar", character}, reason);
        // Both runs get through the login and the choice of a world, and stop where the character
        // is chosen or created.
        EXPECT_NE(text.find("automatic login stopped in state CharSelect"), std::string::npos) << text;
    }
}

TEST(ClientCommandLine, HelpPrintsTheOptionsAndStartsNothing) {
    const TempDir home;
    const Path output = home / "client.out";
    for (const char* asked : {"--help", "-h"}) {
        ChildProcess client({(SampleGameFolder() / "zqclient").string(), asked, "--home", home.Root().string()},
                            output.string());
        // Wait gives true for a run that succeeded, so asking for help must not count as an error.
        EXPECT_TRUE(client.Wait()) << asked;
        const std::string text = Files::ReadText(output);
        EXPECT_TRUE(text.starts_with("usage: zqclient")) << text;
        EXPECT_NE(text.find("-zqQuitAfter SECONDS"), std::string::npos) << text;
        // The text is matched with its line break and indentation, so wrapping the help
        // differently breaks this check even if the words stay the same.
        EXPECT_NE(text.find("a login that fails,\n                          a server that cannot be reached or a "
                            "character that cannot be made or let in ends the\n                          run with "
                            "exit code 1"),
                  std::string::npos)
            << text;
    }
    // The home folder was passed along with the help option, so a game that had started would have
    // left its log there.
    EXPECT_FALSE(Files::IsFile(home / "files" / "Player.log")) << "the game did not start";
}

TEST(ClientCommandLine, AGameFolderWithoutContentNamesWhereItLooked) {
    const TempDir home;
    // The folder exists but holds neither Assets/out nor ZqData, so the failure is about missing
    // content and not about a bad path.
    const TempDir empty;
    const Path output = home / "client.out";
    ChildProcess client({(SampleGameFolder() / "zqclient").string(), "--headless", "--data", empty.Root().string(),
                         "--home", home.Root().string()},
                        output.string());
    EXPECT_FALSE(client.Wait());
    const std::string text = Files::ReadText(output);
    // Both places must be named in full and in this order.
    const std::string looked = Format("looked for {0} and {1})", empty / "Assets" / "out", empty / "ZqData");
    EXPECT_NE(text.find(looked), std::string::npos) << text;
}

TEST_F(HeadlessRunTest, TheLoadingScreenNamesTheMapThatTheCharacterEnters) {
    _game.WriteList(ZqIntegrity::BuildManifest(SampleGameFolder() / "ZqData", SampleGameFolder() / "Assets" / "out"));
    // A Rivo woman starts in her people's home, which is not the first map of the table.
    HeadlessClient maker(_server);
    // The character is made by another client beforehand, so the automatic login finds Rhea and
    // selects her instead of creating one with its own defaults.
    maker.EnterWorld("rhea1", "secret1", "Rhea", 3);
    maker.Session.Close();

    const ClientRun run = RunHeadless(
        _server, _game, _home,
        {"-zqAuto", "-zqAccount", "rhea1", "-zqPassword", "secret1", "-zqChar", "Rhea", "-zqQuitAfter", "0.5"});
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_TRUE(run.Has("loading screen: EnterWorld -> map NeutralC (mode 0)")) << run.Output;
    // Searches the whole output, so a wrong map that was named first and corrected later would
    // fail too.
    EXPECT_FALSE(run.Has("-> map NeutralB")) << run.Output;
}

TEST_F(HeadlessRunTest, TheLanguageComesFromTheCommandLineThenTheSavedChoice) {
    const Path data = SampleGameFolder() / "ZqData";
    _game.WriteList(ZqIntegrity::BuildManifest(data, SampleGameFolder() / "Assets" / "out"));
    _home.Write("config/settings.json", R"({"texts": {"zq.lang": "uk"}, "ints": {}, "floats": {}})");

    // No -zqLang is given, so uk has to come from the settings file written above.
    const ClientRun saved = RunHeadless(_server, _game, _home, {}, "language uk");
    EXPECT_EQ(saved.ExitCode, 0) << saved.Output;
    EXPECT_TRUE(saved.Has("language uk")) << saved.Output;

    // The texts that did not fit are written out when the client ends.
    const Path report = _home / "fit-report.txt";
    // The home is the same one with uk saved in it, so en shows that the command line wins over
    // the saved choice.
    const ClientRun chosen =
        RunHeadless(_server, _game, _home,
                    {"-zqLang", "en", "-zqLangReport", report.string(), "-zqAuto", "-zqAccount", "lang1", "-zqPassword",
                     "secret1", "-zqChar", "Lingo", "-zqQuitAfter", "0.5"});
    EXPECT_EQ(chosen.ExitCode, 0) << chosen.Output;
    EXPECT_TRUE(chosen.Has("language en")) << chosen.Output;
    EXPECT_TRUE(Files::IsFile(report)) << chosen.Output;
}

TEST_F(HeadlessRunTest, AChangedFileUnderAStrictListRefusesTheWorld) {
    const Path table = SampleGameFolder() / "ZqData" / "itemdb.json";
    // Stops the test here if the table is missing, because a digest without its file would make
    // the rest meaningless.
    ASSERT_TRUE(Files::IsFile(table));
    std::string digest = ZqIntegrity::Sha256(table);
    // Whatever the first digit is, it changes and remains a hex digit: 3f becomes 0f, and 0b
    // becomes 1b. The table itself is left alone; it is the list that disagrees with it.
    digest[0] = digest[0] == '0' ? '1' : '0';  // the list speaks of content that differs in one byte
    // The first raw string ends just after an opening quote and the second begins with the closing
    // one, so the digest lands between them as a JSON string.
    _game.WriteList(R"({"strict": true, "files": {"zqdata/itemdb.json": ")" + digest + R"("}})");

    // The refusal is the reason the run ends with.
    const std::string reason =
        "Client data check failed (modified: zqdata/itemdb.json). The game data was modified: reinstall the client.";
    const std::string text = ExpectTheRunToFail(
        _server.Server->LoginPort(), {"-zqAccount", "strict1", "-zqPassword", "secret1", "-zqChar", "Strict"}, reason);
    // Checks the complete line, so the refusal must reach the automation unchanged and be followed
    // by the quit.
    EXPECT_NE(text.find("automation: the automatic login failed: " + reason + "; quitting"), std::string::npos) << text;

    // The refusal speaks the player's language.
    ExpectTheRunToFail(
        _server.Server->LoginPort(),
        {"-zqLang", "uk", "-zqAccount", "strict2", "-zqPassword", "secret1", "-zqChar", "Suvoryi"},
        "\u041F\u0435\u0440\u0435\u0432\u0456\u0440\u043A\u0430 \u0434\u0430\u043D\u0438\u0445 "
        "\u043A\u043B\u0456\u0454\u043D\u0442\u0430 \u043D\u0435 \u0432\u0434\u0430\u043B\u0430\u0441\u044F "
        "(modified: zqdata/itemdb.json)");
}

}  // namespace
}  // namespace zq
