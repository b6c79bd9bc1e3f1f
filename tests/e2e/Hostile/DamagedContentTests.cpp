#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>
#include <span>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "App/Integrity/ZqIntegrity.h"
#include "Platform/Files.h"
#include "Platform/Launch.h"
#include "Support/Net/ChildProcess.h"
#include "Support/SampleGame.h"
#include "Support/server/LocalServer.h"

namespace zq {
namespace {

namespace fs = std::filesystem;

/// A game folder with its own copy of the tables and the client data, which a trial may damage, and the shared
/// models and textures. It has no digest list, so that damage reaches the readers rather than the gate.
class DamagedGame {
public:
    DamagedGame() {
        const Path sample = SampleGameFolder();
        fs::copy(sample / "ZqData", _folder / "ZqData", fs::copy_options::recursive);
        fs::create_directories(_folder / "Assets");
        fs::copy(sample / "Assets" / "client", _folder / "Assets" / "client", fs::copy_options::recursive);
        fs::create_directory_symlink(sample / "Assets" / "out", _folder / "Assets" / "out");
    }

    const Path& Root() const { return _folder.Root(); }

private:
    TempDir _folder;
};

/// How one headless play of a game folder ended.
struct Played {
    bool Hung = false;     ///< It never ended.
    bool Ok = false;       ///< It ended of its own accord with success.
    bool Reached = false;  ///< Its output came to the line that the play waited for.
    int Signal = 0;        ///< The signal that ended it, if one did.
    std::string Log;
};

/// Logs in, enters the world for a second and quits, as its own program built as this test is, since each process
/// reads the tables only once. With `until`, the play is over as soon as the output holds that text.
Played Play(LocalServer& server, const Path& game, uint32_t seed, std::vector<std::string> extra = {},
            std::string_view until = {}) {
    TempDir home;
    const Path output = home / "client.out";
    std::vector<std::string> command = {(Launch::ProgramFolder() / "zqclient").string(),
                                        "--headless",
                                        "--home",
                                        home.Root().string(),
                                        "--data",
                                        game.string(),
                                        "-zqHost",
                                        "127.0.0.1",
                                        "-zqPort",
                                        std::to_string(server.Server->LoginPort()),
                                        "-zqAuto",
                                        "-zqAccount",
                                        Format("damaged{0}", seed),
                                        "-zqPassword",
                                        "secret1",
                                        "-zqChar",
                                        Format("Damaged{0}", seed),
                                        "-zqQuitAfter",
                                        "1"};
    command.insert(command.end(), extra.begin(), extra.end());
    ChildProcess client(command, output.string());
    const auto began = std::chrono::steady_clock::now();
    bool reached = false;
    while (!client.Ended()) {
        if (std::chrono::steady_clock::now() - began > std::chrono::seconds(90)) break;
        if (!until.empty() && Files::ReadText(output).find(until) != std::string::npos) {
            reached = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Played played{.Hung = !reached && !client.Ended(), .Reached = reached, .Signal = client.Signal()};
    played.Ok = !played.Hung && client.Succeeded();
    played.Log = Files::ReadText(output);
    return played;
}

/// The tables and the files of the home map, where every new character enters, that a play of the undamaged game
/// reads, relative to the game folder: damage to a file that nothing reads would show nothing.
std::vector<Path> FilesThatAPlayReads(LocalServer& server) {
    const DamagedGame game;
    TempDir logs;
    const Path list = logs / "assets.txt";
    const Played played = Play(server, game.Root(), 0, {"-zqAssetLog", list.string()});
    EXPECT_TRUE(played.Ok) << played.Log;
    std::vector<Path> files;
    std::istringstream lines(Files::ReadText(list));
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("R\t")) continue;
        const Path file = fs::path(line.substr(2)).lexically_relative(game.Root());
        const std::string text = file.generic_string();
        const bool ours = text.starts_with("ZqData/") || text.starts_with("Assets/client/Map/NeutralB/");
        if (ours && fs::is_regular_file(game.Root() / file) && fs::file_size(game.Root() / file) > 0)
            files.push_back(file);
    }
    std::ranges::sort(files);
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

struct Trial {
    std::string File;
    bool Truncated = false;
    bool CutData = false;  ///< The cut took more than white space off the end of a JSON file, or cut a wall file.
    Played Run;
    int Errors = 0;
    int Named = 0;  ///< Errors and warnings that name the damaged file.
    bool Entered = false;
    std::string FirstError;
};

/// Damages one of `files` chosen by the seed, by cutting it short or by overwriting a run of its bytes, and plays.
Trial PlayDamaged(LocalServer& server, const std::vector<Path>& files, uint32_t seed) {
    std::mt19937 random(seed);
    const DamagedGame game;
    const Path file = game.Root() / files[std::uniform_int_distribution<size_t>(0, files.size() - 1)(random)];
    Bytes bytes = Files::ReadBytes(file);
    Trial trial{.File = fs::relative(file, game.Root()).string(), .Truncated = random() % 2 == 0};
    if (trial.Truncated) {
        const size_t kept = std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random);
        const auto dropped = std::span(bytes).subspan(kept);
        const bool json = file.extension() == ".json";
        trial.CutData = file.extension() == ".ebp" ||
                        (json && std::ranges::any_of(dropped, [](uint8_t byte) { return !std::isspace(byte); }));
        bytes.resize(kept);
    } else {
        const size_t at = std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random);
        const size_t length = std::min<size_t>(bytes.size() - at, 1 + random() % 64);
        for (size_t i = at; i < at + length; ++i)
            bytes[i] = static_cast<uint8_t>(random());
    }
    Files::Write(file, ByteView(bytes));
    // The digest list agrees with the damaged files, so that what notices the damage is the reader of the file.
    Files::Write(game.Root() / "integrity.json",
                 ZqIntegrity::BuildManifest(game.Root() / "ZqData", game.Root() / "Assets" / "out"));

    trial.Run = Play(server, game.Root(), seed);
    trial.Entered = trial.Run.Log.find("world ready") != std::string::npos;
    // An error, or a warning that names the damaged file; a window's layout is named by its window's class, the
    // name of its file.
    const std::string name = file.filename().string();
    const std::string layout = "ui layout " + file.stem().string() + ":";
    const bool isLayout = file.parent_path().filename() == "ui";
    std::istringstream lines(trial.Run.Log);
    for (std::string line; std::getline(lines, line);) {
        const bool named =
            (line.starts_with("Warning") || line.starts_with("Error")) &&
            (line.find(name) != std::string::npos || (isLayout && line.find(layout) != std::string::npos));
        trial.Named += named;
        if (!named && !line.starts_with("Error") && !line.starts_with("zqclient:")) continue;
        if (trial.FirstError.empty()) trial.FirstError = line;
        ++trial.Errors;
    }
    return trial;
}

TEST(DamagedContentTest, TheAssetLogOfAPlayListsTheEffectFilesBesideTheOthers) {
    LocalServer server;
    const DamagedGame game;
    TempDir logs;
    const Path list = logs / "assets.txt";
    const Played played = Play(server, game.Root(), 0, {"-zqAssetLog", list.string()});
    ASSERT_TRUE(played.Ok) << played.Log;
    const std::string lines = Files::ReadText(list);
    for (const char* file : {"Assets/out/Effect/skill_effects.json", "Assets/out/Effect/magic_list.json",
                             "Assets/out/Effect/chef_lists.json"}) {
        EXPECT_NE(lines.find("R\t" + (game.Root() / file).string() + "\n"), std::string::npos) << file << "\n" << lines;
    }
}

TEST(DamagedContentTest, ACutOrGarbledContentFileGivesALoggedErrorOrARefusalNeverACrash) {
    LocalServer server;
    const std::vector<Path> files = FilesThatAPlayReads(server);
    ASSERT_GT(files.size(), 10u) << "the tables and the home map are read";
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        const Trial trial = PlayDamaged(server, files, seed);
        const Played& run = trial.Run;
        SCOPED_TRACE(Format("seed {0}: {1} {2}", seed, trial.Truncated ? "cut" : "garbled", trial.File));
        std::printf("seed %u: %s %s: %s, %d errors, %s; %s\n", seed, trial.Truncated ? "cut" : "garbled",
                    trial.File.c_str(),
                    run.Ok       ? "quit"
                    : run.Hung   ? "hung"
                    : run.Signal ? "killed by a signal"
                                 : "failed",
                    trial.Errors, trial.Entered ? "was in the world" : "never in the world", trial.FirstError.c_str());
        EXPECT_FALSE(run.Hung) << run.Log;
        EXPECT_EQ(run.Signal, 0) << run.Log;
        EXPECT_EQ(run.Log.find("Sanitizer"), std::string::npos) << run.Log;
        EXPECT_EQ(run.Log.find("runtime error"), std::string::npos) << run.Log;
        // It played on and quit as asked, or it stopped with an error that says why; never a crash.
        if (!run.Ok) EXPECT_GT(trial.Errors, 0) << run.Log;
        // A table or a wall file cut short cannot be read whole, and that is said, with the file's name, whether or
        // not the client goes on.
        if (trial.CutData) EXPECT_GT(trial.Named, 0) << run.Log;
    }
}

TEST(DamagedContentTest, AnItemTableThatFailsDuringWorldEntryEndsTheEntryAtOnceNamingTheFile) {
    LocalServer server;
    const DamagedGame game;
    // The item table is read in the background and first needed by the bag's download, inside world entry.
    const Path items = game.Root() / "ZqData" / "itemdb.json";
    Bytes bytes = Files::ReadBytes(items);
    bytes.resize(bytes.size() / 2);
    Files::Write(items, ByteView(bytes));
    Files::Write(game.Root() / "integrity.json",
                 ZqIntegrity::BuildManifest(game.Root() / "ZqData", game.Root() / "Assets" / "out"));

    const Played run = Play(server, game.Root(), 99, {}, "[zq sess] failed: ");
    ASSERT_TRUE(run.Reached) << run.Log;
    std::string failed;
    std::istringstream lines(run.Log);
    for (std::string line; std::getline(lines, line) && failed.empty();) {
        if (line.find("[zq sess] failed: ") != std::string::npos) failed = line;
    }
    // What the player is shown names the file and says what to do, instead of a wait that runs out.
    EXPECT_NE(failed.find("itemdb.json"), std::string::npos) << failed;
    EXPECT_NE(failed.find("reinstall the client"), std::string::npos) << failed;
    EXPECT_EQ(run.Log.find("timeout in state"), std::string::npos) << run.Log;
    EXPECT_EQ(run.Log.find("world ready"), std::string::npos) << run.Log;
}

}  // namespace
}  // namespace zq
