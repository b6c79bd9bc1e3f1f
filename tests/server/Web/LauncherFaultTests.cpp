/*
 * Drives the launcher's bootstrap against a local WebServer and checks what a failed or resumed
 * update leaves in the content folder. The fixture publishes and installs one version, then
 * publishes the next, so each test begins with an update waiting. Every run builds a new launcher,
 * while the content folder and the settings carry over from one run to the next. Tests set server
 * faults or plant a partial download before the update fetches, then compare the digests of the
 * installed files with the expected ones.
 */
#include <filesystem>

#include <gmock/gmock.h>

#include "Base/Json.h"
#include "Game/Launcher/ZqBootstrap.h"
#include "Net/Delivery/ZqBlobFetcher.h"
#include "Net/Delivery/ZqContentManifest.h"
#include "Net/Delivery/ZqContentUpdater.h"
#include "Net/Delivery/ZqHttp.h"
#include "Platform/Device.h"
#include "Platform/Gzip.h"
#include "Platform/Settings.h"
#include "Support/Game/FakeLauncherScreen.h"
#include "Support/TempDir.h"
#include "Support/Waiting.h"
#include "server/Web/WebServer.h"

namespace zq {
namespace {

using Step = ZqBootstrapStep;
using testing::HasSubstr;
using Files_ = std::map<std::string, std::string>;

/// The launcher against the local site: version 1 is installed, version 2 changes a file and drops another, and
/// the update meets a fault of the site or of the disk.
struct LauncherFaultFixture : testing::Test {
    LauncherFaultFixture() {
        // The limit is static, so it has to be lowered before the first run; the stall case then
        // needs about half a second.
        ZqBlobFetcher::StallSeconds = 0.5;
        Web.Start();
        Publish(Version1);
        EXPECT_EQ(Run(), Step::Ready) << Launcher->Status();
        Publish(Version2);
    }
    // Puts the shared limit back, or later tests in the same process would keep the short one.
    ~LauncherFaultFixture() override { ZqBlobFetcher::StallSeconds = 30; }

    void Publish(const Files_& files) {
        Json list = Json::Array();
        for (const auto& [path, content] : files) {
            const std::string sha = ZqContentManifest::Sha256Hex(AsBytes(content));
            // Blobs are named by their digest, so the unchanged Data/items.json lands on the same
            // path in both versions.
            Site.Write("dist/blobs/" + sha.substr(0, 2) + "/" + sha, content);
            list.Add(Json::Object({{"path", path}, {"size", content.size()}, {"sha256", sha}}));
        }
        // The version field is "1" both times, so the two manifests differ in their file list
        // alone.
        ManifestText = MiniJson::Write(Json::Object({{"format", 3}, {"version", "1"}, {"files", list}}));
        Site.Write("dist/manifest-android.json.gz", Gzip(AsBytes(ManifestText)));
    }

    /// A new launcher's start, up to the step where it waits for the player.
    Step Run() {
        Screen.PasswordText = "secret";
        // Free space is answered as 1 << 40 bytes whatever the disk holds, so the full disk has to
        // show itself in a write. Now and Network are read at each call, which lets a test change
        // them while the launcher lives.
        ZqBootstrap::Services services{.Http = std::make_shared<ZqHttpClient>(5),
                                       .Store = &Store,
                                       .RealTime = [this] { return Now; },
                                       .Reachability = [this] { return Network; },
                                       .FreeSpace = [](const Path&) { return std::optional<uint64_t>(1ull << 40); },
                                       .OpenUrl = [](std::string_view) { return true; },
                                       .AppVersion = "1.5",
                                       .Root = Content.Root(),
                                       .Options = {.DevDist = Web.Address() + "dist/", .DevPortal = Web.Address()},
                                       .KeepAwake = [](bool) {},
                                       .RetryDelay = [](int) { return 0.0; }};
        Launcher = std::make_unique<ZqBootstrap>(std::move(services), Screen);
        Launcher->Hold({.SetEnabled = [](bool) {}, .Account = [] { return static_cast<std::string*>(nullptr); }},
                       [] {});
        Launcher->Start();
        Launcher->OnSignIn();
        return Settle();
    }

    // Time moves by 0.05 per poll, not with the real clock, so twenty polls make one second for
    // the launcher. The wait ends when no job runs, which is also so at a question or an error;
    // the caller checks which step was reached.
    Step Settle() {
        EXPECT_TRUE(Eventually([&] {
            RunTaskFrames(1);
            Now += 0.05;
            Launcher->Tick();
            return !Launcher->JobRunning();
        }));
        return Launcher->CurrentStep();
    }

    /// Path to digest, as the content folder holds them and as a version publishes them.
    static Files_ Digests(const Files_& files) {
        Files_ digests;
        for (const auto& [path, content] : files)
            digests[path] = ZqContentManifest::Sha256Hex(AsBytes(content));
        return digests;
    }

    Files_ Installed() const {
        Files_ files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Content.Root())) {
            const std::string path = entry.path().lexically_relative(Content.Root()).generic_string();
            // Skips what lies under a top-level dot name, such as .dl/ with its partial downloads,
            // so leftovers there don't count as installed files.
            if (entry.is_regular_file() && !path.starts_with('.'))
                files[path] = ZqContentManifest::Sha256File(entry.path());
        }
        return files;
    }

    // Declared before both versions, which copy it while members are initialised in order. In the
    // same way Site precedes Web, which takes its root.
    const std::string Big = std::string(400'000, 'b');
    const Files_ Version1 = {{"Data/items.json", "[1, 2]"}, {"Maps/town.bin", Big}, {"old.txt", "going"}};
    const Files_ Version2 = {{"Data/items.json", "[1, 2]"}, {"Maps/town.bin", Big + "v2"}};
    TempDir Site, Content;
    WebServer Web{WebOptions{.SiteRoot = Site.Root()}, INetLog::Null()};
    std::string ManifestText;
    Settings Store;
    FakeLauncherScreen Screen;
    std::unique_ptr<ZqBootstrap> Launcher;
    double Now = 100;
    Device::Network Network = Device::Network::Unmetered;
};

struct FaultCase {
    const char* Name;
    // A pointer to member lets one loop set and clear a different flag of Web.Faults for each row.
    std::atomic<bool> WebFaults::* Switch;  ///< none for the full disk
    const char* Text;
};

// Each fault stops the update with its own words, and the installed version stays whole; once the fault is gone,
// Retry completes the update.
TEST_F(LauncherFaultFixture, EachFaultOfTheSiteAndAFullDiskStopsTheUpdateWithItsTextAndLosesNothing) {
    const FaultCase cases[] = {
        {"stall", &WebFaults::Stall, "download stalled"},
        {"cut", &WebFaults::Cut, "transfer closed"},
        {"corrupt", &WebFaults::Corrupt, "sha256 mismatch"},
        {"503", &WebFaults::Unavailable, "HTTP 503"},
        {"404", &WebFaults::Missing, "HTTP 404"},
        {"full disk", nullptr, "No space left on device"},
    };
    const Files_ before = Installed();
    const std::string installedBefore = Files::ReadText(Content / ZqContentUpdater::InstalledName);
    const std::string sha = ZqContentManifest::Sha256Hex(AsBytes(Version2.at("Maps/town.bin")));
    // Maps/town.bin is the only file with new content in version 2, so its digest names the
    // partial download that the update writes.
    const Path part = Content / ".dl" / (sha + ".part");
    for (const FaultCase& fault : cases) {
        SCOPED_TRACE(fault.Name);
        // A metered network stops at the question, after the manifest came, so that the fault meets the blob.
        Network = Device::Network::Metered;
        ASSERT_EQ(Run(), Step::Confirm) << Launcher->Status();
        Network = Device::Network::Unmetered;
        if (fault.Switch) {
            (Web.Faults.*fault.Switch) = true;
        } else {
            std::filesystem::create_directories(part.parent_path());
            // On Linux every write to /dev/full fails with ENOSPC, so the download meets a full
            // disk without filling one.
            std::filesystem::create_symlink("/dev/full", part);
        }
        Launcher->OnPrimary();
        EXPECT_EQ(Settle(), Step::Error);
        EXPECT_THAT(Launcher->Status(), HasSubstr(fault.Text));
        EXPECT_EQ(Installed(), before) << "nothing good is lost";
        EXPECT_EQ(Files::ReadText(Content / ZqContentUpdater::InstalledName), installedBefore);
        if (fault.Switch) (Web.Faults.*fault.Switch) = false;
        // Removes the link itself, not the device, and ends the disk fault. After the other cases
        // it clears any partial download, so the next case starts without one.
        std::filesystem::remove(part);
    }
    // No new run here: the launcher that stopped on the full disk is the one that goes on.
    Launcher->OnPrimary();
    EXPECT_EQ(Settle(), Step::Ready) << Launcher->Status();
    // Comparing whole maps also proves that old.txt is gone.
    EXPECT_EQ(Installed(), Digests(Version2));
}

// A site that ignores the range starts the blob again from its first byte, and the result is still exact.
TEST_F(LauncherFaultFixture, ASiteThatIgnoresRangesStillGivesTheExactFile) {
    const std::string sha = ZqContentManifest::Sha256Hex(AsBytes(Version2.at("Maps/town.bin")));
    // The first 1000 bytes are a true beginning of the blob, so there is something to resume.
    Content.Write(".dl/" + sha + ".part", Version2.at("Maps/town.bin").substr(0, 1000));
    Web.Faults.IgnoreRange = true;
    // Counted after the fixture's own install, which already fetched blobs.
    const int blobs = Web.Stats.Blobs;
    EXPECT_EQ(Run(), Step::Ready) << Launcher->Status();
    // Had the full answer been appended to the planted bytes, the file would hold 1000 + 400,002
    // bytes and its digest would differ.
    EXPECT_EQ(Installed(), Digests(Version2));
    EXPECT_EQ(Web.Stats.Blobs, blobs + 1) << "the whole answer was taken at the first try";
}

}  // namespace
}  // namespace zq
