#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "Net/Delivery/ZqContentManifest.h"
#include "Net/Delivery/ZqContentUpdater.h"
#include "Support/LogCapture.h"
#include "Support/Net/ChildProcess.h"
#include "Support/SampleGame.h"
#include "Support/TempDir.h"
#include "Support/Waiting.h"
#include "server/Web/WebServer.h"

namespace zq {
namespace {

using Clock = std::chrono::steady_clock;
/// Path to digest.
using Tree = std::map<std::string, std::string>;

/// The real client installs a published tree from the local site in a child process, and is killed outright at
/// seeded moments. Whatever moment it dies at, the content folder holds only good files, and the next start carries
/// on from there.
class InstallKillTest : public ::testing::Test {
protected:
    InstallKillTest() {
        _web = std::make_unique<WebServer>(WebOptions{.SiteRoot = _site.Root()}, _log);
        _web->Start();
    }

    /// Two large blobs that do not pack, many small ones that do, and some files that share their bytes; version 2
    /// changes a large one and some small ones, and drops others. It stays below the size that the launcher
    /// fetches without asking.
    void MakeVersion(int version) {
        std::mt19937 random(77);
        const auto noise = [&random](size_t size) {
            Bytes bytes(size);
            for (uint8_t& byte : bytes)
                byte = static_cast<uint8_t>(random());
            return bytes;
        };
        std::filesystem::remove_all(_game / "ZqData");
        std::filesystem::remove_all(_game / "Assets");
        _game.Write("Assets/big/a.bin", noise(18 << 20));
        const Bytes second = noise(14 << 20);
        _game.Write("Assets/big/b.bin", version == 1 ? second : noise(14 << 20));
        for (int i = 0; i < 160; ++i) {
            if (version == 2 && i % 10 == 3) continue;
            const std::string text(static_cast<size_t>(1000 + i * 211), static_cast<char>('a' + i % 26));
            const std::string changed = version == 2 && i % 7 == 0 ? "v2" : "";
            _game.Write(Format("ZqData/t{0}/f{1}.json", i % 9, i), text + changed);
            if (i % 16 == 0) _game.Write(Format("Assets/copy/f{0}.json", i), text + changed);
        }
        ChildProcess publish({(SampleGameFolder() / "zqcontent").string(), "publish", _game.Root().string(),
                              _site.Root().string(), "--version", std::to_string(version)});
        ASSERT_TRUE(publish.Wait());
        _manifestText = Files::ReadText(_site / "dist" / "manifest-android.json");
        _expected.clear();
        for (const auto& file : ZqContentManifest::Parse(_manifestText).Files)
            _expected[file.Path] = file.Sha256;
    }

    ChildProcess StartClient(const Path& root) {
        return ChildProcess(
            {(SampleGameFolder() / "zqclient").string(), "--headless", "--home", _home.Root().string(), "-zqBootstrap",
             "-zqNoSignIn", "-zqDistUrl", _web->Address() + "dist/", "-zqContentDir", root.string()},
            (_home / "client.log").string());
    }

    /// Waits for the site's first request from a client that has just started; false when none came.
    bool AwaitFirstRequest(int before) const {
        return Eventually([&] { return _web->Stats.Requests > before; });
    }

    bool Installed(const Path& root) const {
        const Path file = root / ZqContentUpdater::InstalledName;
        return Files::IsFile(file) && Files::ReadText(file) == _manifestText &&
               !std::filesystem::exists(root / ZqContentUpdater::WorkDir);
    }

    /// The content files below `root`, leaving out the updater's own.
    static Tree Content(const Path& root) {
        Tree tree;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const std::string path = entry.path().lexically_relative(root).generic_string();
            if (!entry.is_regular_file() || path.starts_with('.')) continue;
            tree[path] = ZqContentManifest::Sha256File(entry.path());
        }
        return tree;
    }

    /// Every file in place is one that a published version holds, with that version's bytes.
    static void ExpectOnlyGoodFiles(const Tree& found, const Tree& now, const Tree& before, int moment) {
        for (const auto& [path, sha] : found) {
            const auto current = now.find(path);
            const auto old = before.find(path);
            const bool good =
                (current != now.end() && current->second == sha) || (old != before.end() && old->second == sha);
            EXPECT_TRUE(good) << path << " after the kill at moment " << moment;
        }
    }

    TempDir _game, _site, _home, _root;
    MemoryLog _log;
    std::unique_ptr<WebServer> _web;
    std::string _manifestText;
    Tree _expected;
};

TEST_F(InstallKillTest, KilledAtFiftySeededMomentsTheNextStartResumesAndEndsWithExactlyTheManifestsFiles) {
    MakeVersion(1);
    // How long an uninterrupted install takes from its first request, so that the moments spread over all of it:
    // the shortest of three, since the first start of the client is slower than those that follow.
    TempDir scratch;
    Clock::duration span = Clock::duration::max();
    for (int round = 0; round < 3; ++round) {
        std::filesystem::remove_all(scratch.Root());
        std::filesystem::create_directories(scratch.Root());
        const int requests = _web->Stats.Requests;
        ChildProcess client = StartClient(scratch.Root());
        ASSERT_TRUE(AwaitFirstRequest(requests));
        const Clock::time_point start = Clock::now();
        ASSERT_TRUE(Eventually([&] { return Installed(scratch.Root()); })) << Files::ReadText(_home / "client.log");
        span = std::min(span, Clock::now() - start);
    }
    ASSERT_EQ(Content(scratch.Root()), _expected);

    // Version 1 complete, where the update moments start from.
    TempDir complete;
    std::filesystem::copy(scratch.Root(), complete.Root(), std::filesystem::copy_options::recursive);
    const Tree first = _expected;

    std::mt19937 seeded(20261228);
    int killedInstalling = 0;
    for (int moment = 0; moment < 50; ++moment) {
        // Half of the moments fall in a first install into an empty folder, half in the update to version 2.
        if (moment == 25) {
            MakeVersion(2);
            TempDir update;
            std::filesystem::copy(complete.Root(), update.Root(), std::filesystem::copy_options::recursive);
            const int requests = _web->Stats.Requests;
            ChildProcess client = StartClient(update.Root());
            ASSERT_TRUE(AwaitFirstRequest(requests));
            const Clock::time_point start = Clock::now();
            ASSERT_TRUE(Eventually([&] { return Installed(update.Root()); }));
            span = Clock::now() - start;
        }
        const Tree before = moment < 25 ? Tree() : first;
        std::filesystem::remove_all(_root.Root());
        if (moment < 25) {
            std::filesystem::create_directories(_root.Root());
        } else {
            std::filesystem::copy(complete.Root(), _root.Root(), std::filesystem::copy_options::recursive);
        }
        // Now and then the site spoils what it sends: such a blob must never be installed.
        _web->Faults.Corrupt = seeded() % 5 == 0;
        const auto wait = std::chrono::duration_cast<Clock::duration>(
            span * std::uniform_real_distribution<double>(0.0, 1.1)(seeded));
        {
            const int requests = _web->Stats.Requests;
            ChildProcess client = StartClient(_root.Root());
            ASSERT_TRUE(AwaitFirstRequest(requests));
            std::this_thread::sleep_for(wait);
            if (!Installed(_root.Root())) ++killedInstalling;
        }  // SIGKILL
        _web->Faults.Corrupt = false;
        ExpectOnlyGoodFiles(Content(_root.Root()), _expected, before, moment);
        {
            ChildProcess client = StartClient(_root.Root());
            ASSERT_TRUE(Eventually([&] { return Installed(_root.Root()); })) << "moment " << moment << ":\n"
                                                                             << Files::ReadText(_home / "client.log");
        }
        ASSERT_EQ(Content(_root.Root()), _expected) << "exactly the manifest's files after moment " << moment;
    }
    EXPECT_GE(killedInstalling, 30) << "most moments fall while the install runs";
    EXPECT_GE(_web->Stats.Ranged, 1) << "a start after a kill continues a blob where it stopped";

    const int blobs = _web->Stats.Blobs;
    {
        // A last start finds everything in place and fetches nothing.
        ChildProcess client = StartClient(_root.Root());
        ASSERT_TRUE(Eventually(
            [&] { return Files::ReadText(_home / "client.log").find("0 to download") != std::string::npos; }));
    }
    EXPECT_EQ(_web->Stats.Blobs, blobs);
}

}  // namespace
}  // namespace zq
