#include <filesystem>
#include <random>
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

    /// The tables, and the files of the home map, where every new character enters.
    std::vector<Path> Candidates() const {
        std::vector<Path> files;
        for (const Path& root : {_folder / "ZqData", _folder / "Assets" / "client" / "Map" / "NeutralB"}) {
            for (const auto& entry : fs::recursive_directory_iterator(root))
                if (entry.is_regular_file() && entry.file_size() > 0) files.push_back(entry.path());
        }
        std::ranges::sort(files);
        return files;
    }

    const Path& Root() const { return _folder.Root(); }

private:
    TempDir _folder;
};

struct Trial {
    std::string File;
    bool Truncated = false;
    bool Ok = false;    ///< The program ended of its own accord with success.
    bool Hung = false;  ///< It never ended.
    int Errors = 0;
    bool Entered = false;
    std::string FirstError;
    std::string Log;
};

/// Damages one file chosen by the seed, by cutting it short or by overwriting a run of its bytes, and plays.
Trial Play(LocalServer& server, uint32_t seed) {
    std::mt19937 random(seed);
    DamagedGame game;
    const std::vector<Path> files = game.Candidates();
    const Path file = files[std::uniform_int_distribution<size_t>(0, files.size() - 1)(random)];
    Bytes bytes = Files::ReadBytes(file);
    Trial trial{.File = fs::relative(file, game.Root()).string(), .Truncated = random() % 2 == 0};
    if (trial.Truncated) {
        bytes.resize(std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random));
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

    // The client runs as its own program, built as this test is, since each process reads the tables only once.
    TempDir home;
    const Path output = home / "client.out";
    ChildProcess client(
        {(Launch::ProgramFolder() / "zqclient").string(), "--headless", "--home", home.Root().string(), "--data",
         game.Root().string(), "-zqHost", "127.0.0.1", "-zqPort", std::to_string(server.Server->LoginPort()), "-zqAuto",
         "-zqAccount", Format("damaged{0}", seed), "-zqPassword", "secret1", "-zqChar", Format("Damaged{0}", seed),
         "-zqQuitAfter", "1"},
        output.string());
    const auto began = std::chrono::steady_clock::now();
    while (!client.Ended()) {
        if (std::chrono::steady_clock::now() - began > std::chrono::seconds(90)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    trial.Hung = !client.Ended();
    trial.Ok = !trial.Hung && client.Succeeded();
    trial.Log = Files::ReadText(output);
    trial.Entered = trial.Log.find("world ready") != std::string::npos;
    // An error, or a warning that names the damaged file.
    const std::string name = file.filename().string();
    std::istringstream lines(trial.Log);
    for (std::string line; std::getline(lines, line);) {
        const bool named = line.starts_with("Warning") && line.find(name) != std::string::npos;
        if (!named && !line.starts_with("Error") && !line.starts_with("zqclient:")) continue;
        if (trial.FirstError.empty()) trial.FirstError = line;
        ++trial.Errors;
    }
    return trial;
}

TEST(DamagedContentTest, ACutOrGarbledContentFileGivesALoggedErrorOrARefusalNeverACrash) {
    LocalServer server;
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        const Trial trial = Play(server, seed);
        SCOPED_TRACE(Format("seed {0}: {1} {2}", seed, trial.Truncated ? "cut" : "garbled", trial.File));
        std::printf("seed %u: %s %s: %s, %d errors, %s; %s\n", seed, trial.Truncated ? "cut" : "garbled",
                    trial.File.c_str(),
                    trial.Ok     ? "quit"
                    : trial.Hung ? "hung"
                                 : "failed",
                    trial.Errors, trial.Entered ? "was in the world" : "never in the world", trial.FirstError.c_str());
        EXPECT_FALSE(trial.Hung) << trial.Log;
        EXPECT_EQ(trial.Log.find("Sanitizer"), std::string::npos) << trial.Log;
        EXPECT_EQ(trial.Log.find("runtime error"), std::string::npos) << trial.Log;
        // It played on and quit as asked, or it stopped with an error that says why; never a crash.
        if (!trial.Ok) EXPECT_GT(trial.Errors, 0) << trial.Log;
        EXPECT_TRUE(trial.Ok || trial.Errors > 0) << trial.Log;
    }
}

}  // namespace
}  // namespace zq
