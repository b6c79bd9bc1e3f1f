/*
 * Runs a ZqContentUpdater against a scripted fake site and a temporary folder. A test publishes
 * blobs, builds by hand a diff of needed and obsolete files, runs it, and then checks the folder,
 * the requests that the site recorded and the updater's counters. The updater is built on first
 * use, and tests that publish do so before that point. Retry delays are recorded and cut to zero,
 * so the fault tests run quickly and can still check the attempt numbers.
 */
#include <thread>

#include <gmock/gmock.h>

#include "Base/Task.h"
#include "Base/ThreadPool.h"
#include "Net/Delivery/ZqBlobFetcher.h"
#include "Net/Delivery/ZqContentIndex.h"
#include "Net/Delivery/ZqContentUpdater.h"
#include "Platform/Gzip.h"
#include "Platform/Http.h"
#include "Support/Net/FakeContentSite.h"
#include "Support/TempDir.h"
#include "Support/Waiting.h"

namespace zq {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

const WebAddress Dist = *WebAddress::Parse("https://site.test/dist/");

/// A site that publishes files, a content folder, and an updater between them.
struct UpdaterFixture : testing::Test {
    // Size and Sha256 describe the content before compression. CSize is set for gz entries alone
    // and is the length of the blob that the site serves.
    ZqContentManifest::FileEntry Publish(const std::string& path, const std::string& content, bool gz = false) {
        ZqContentManifest::FileEntry entry{.Path = path,
                                           .Size = static_cast<int64_t>(content.size()),
                                           .Sha256 = ZqContentManifest::Sha256Hex(AsBytes(content)),
                                           .Gz = gz};
        const Bytes blob = gz ? Gzip(AsBytes(content)) : ToBytes(AsBytes(content));
        if (gz) entry.CSize = static_cast<int64_t>(blob.size());
        Site->Put(UrlOf(entry), blob);
        Manifest.Files.push_back(entry);
        return entry;
    }

    // The address comes from the hash and not from the path, so a copied entry with another Path
    // leads to the same blob.
    std::string UrlOf(const ZqContentManifest::FileEntry& entry) const {
        return Manifest.BlobUrl(Dist, entry.Sha256).ToString();
    }

    // Later calls return the same object, so settings such as Parallel or Attempts that a test
    // makes before Run stay in force.
    ZqContentUpdater& Updater() {
        if (!_updater) {
            _updater = std::make_unique<ZqContentUpdater>(Site, Dist, Manifest, Folder.Root(), Index, &Pool);
            // Delays collects the number of the attempt passed in, which shows both how many
            // retries came and in which order.
            _updater->RetryDelay = [this](int attempt) {
                Delays.push_back(attempt);
                return 0.0;
            };
            _updater->Log = [this](const std::string& line) { Lines.push_back(line); };
        }
        return *_updater;
    }

    // A finished run must leave exactly this manifest text in .manifest-installed.json; after a
    // failed or cancelled run the tests look for that file to be absent.
    void Run(const ZqContentDiff& diff, const CancelToken& cancel = {}) {
        Updater().Run(diff, std::string("installed manifest"), cancel);
    }

    ZqContentDiff Needing(std::vector<ZqContentManifest::FileEntry> files) {
        ZqContentDiff diff;
        diff.Need = std::move(files);
        return diff;
    }

    std::shared_ptr<FakeContentSite> Site = std::make_shared<FakeContentSite>();
    // Declared before Index, whose initialiser calls Folder.Root(): members are initialised in the
    // order of their declaration.
    TempDir Folder;
    std::shared_ptr<ZqContentIndex> Index = std::make_shared<ZqContentIndex>(Folder.Root());
    ThreadPool Pool{4};
    ZqContentManifest Manifest;
    std::vector<int> Delays;
    std::vector<std::string> Lines;

private:
    // Declared last and so destroyed first, while the Pool whose address it was given still
    // exists.
    std::unique_ptr<ZqContentUpdater> _updater;
};

TEST_F(UpdaterFixture, InstallsEveryFileTransfersSharedBlobsOnceAndFinishes) {
    const auto a = Publish("Data/a.json", "{\"a\": 1}", true);
    const auto twin1 = Publish("Maps/one.bin", std::string(100'000, 'm'));
    auto twin2 = twin1;
    twin2.Path = "Maps/two.bin";
    Manifest.Files.push_back(twin2);
    Folder.Write("old/gone.txt", "obsolete");
    // Three entries need two transfers, because both twins carry the same hash. The site must see
    // one request for it and BytesTotal counts it once, yet FilesDone reaches 3.
    ZqContentDiff diff = Needing({a, twin1, twin2});
    // An absolute path stands beside the relative one, and the run has to finish in spite of it.
    diff.Obsolete = {"old/gone.txt", "/etc/passwd"};

    Run(diff);
    EXPECT_EQ(Files::ReadText(Folder / "Data/a.json"), "{\"a\": 1}");
    EXPECT_EQ(Files::ReadText(Folder / "Maps/one.bin"), std::string(100'000, 'm'));
    EXPECT_EQ(Files::ReadText(Folder / "Maps/two.bin"), std::string(100'000, 'm'));
    EXPECT_EQ(Site->RequestsOf(UrlOf(twin1)), 1u);
    EXPECT_EQ(Updater().FilesDone(), 3);
    EXPECT_EQ(Updater().BytesDone(), a.Stored() + twin1.Stored());
    EXPECT_EQ(Updater().BytesDone(), Updater().BytesTotal());
    EXPECT_FALSE(Files::IsFile(Folder / "old/gone.txt"));
    EXPECT_EQ(Files::ReadText(Folder / ".manifest-installed.json"), "installed manifest");
    EXPECT_FALSE(Files::IsFolder(Folder / ".dl"));

    // Loaded again from the folder, so this checks what the run saved and not what Index holds in
    // memory.
    const auto index = ZqContentIndex::Load(Folder.Root());
    EXPECT_EQ(index->Count(), 3u);
    EXPECT_EQ(index->Known("Maps/two.bin", *Files::Stat(Folder / "Maps/two.bin")), twin1.Sha256);
}

TEST_F(UpdaterFixture, PlacingTheCopiesOfASharedBlobTouchesNoOtherContentFile) {
    // A working file named by adding .tmp to Maps/one.bin would overwrite this neighbour, which is
    // real content.
    const auto neighbour = Publish("Maps/one.bin.tmp", "a file of its own");
    const auto twin1 = Publish("Maps/one.bin", "shared content");
    auto twin2 = twin1;
    twin2.Path = "Maps/two.bin";
    Manifest.Files.push_back(twin2);
    Updater().Parallel = 1;  // the neighbour is in place before the copies are made
    Run(Needing({neighbour, twin1, twin2}));
    EXPECT_EQ(Files::ReadText(Folder / "Maps/one.bin.tmp"), "a file of its own");
    EXPECT_EQ(Files::ReadText(Folder / "Maps/one.bin"), "shared content");
    EXPECT_EQ(Files::ReadText(Folder / "Maps/two.bin"), "shared content");
}

TEST_F(UpdaterFixture, AnUpdateWithNothingToFetchStillTidiesUp) {
    Folder.Write("dropped.txt", "x");
    Folder.Write("stuck/inside.txt", "a folder in the place of a file cannot be deleted as one");
    const std::string sha(64, 'a');
    // Both paths have an index line before the run. The line of the deleted file must go, and the
    // line of the folder that could not be deleted must stay, even though /stuck is listed as
    // well.
    Index->Read("dropped.txt\t1\t1\t" + sha + "\nstuck\t1\t1\t" + sha + "\n");
    ZqContentDiff diff;
    diff.Obsolete = {"dropped.txt", "stuck", "/stuck"};
    Run(diff);
    EXPECT_FALSE(Files::IsFile(Folder / "dropped.txt"));
    EXPECT_TRUE(Files::IsFile(Folder / "stuck/inside.txt"));
    EXPECT_TRUE(Files::IsFile(Folder / ".zqindex"));
    EXPECT_TRUE(Files::IsFile(Folder / ".manifest-installed.json"));
    EXPECT_EQ(Files::ReadText(Folder / ".zqindex"), "stuck\t1\t1\t" + sha + "\n")
        << "what could not be deleted keeps its entry";
}

TEST_F(UpdaterFixture, BytesOfAnEarlierRunCountFromTheStart) {
    const auto big = Publish("big.bin", std::string(300'000, 'b'));
    // A partial file is named after the blob's hash. Its 120,000 bytes must count in BytesDone
    // although this run transfers nothing, and the request must ask for the rest from offset
    // 120,000.
    Folder.Write(".dl/" + big.Sha256 + ".part", std::string(120'000, 'b'));
    Site->Behave(UrlOf(big)).FailFirst = {400};  // the first attempt fails before any transfer
    // Just one failure is scripted, so a second try would succeed; the exception shows that status
    // 400 is not retried.
    EXPECT_THROW(Run(Needing({big})), HttpStatusException);
    EXPECT_EQ(Updater().BytesDone(), 120'000);
    EXPECT_EQ(Site->Requests().back().From, 120'000);
}

TEST_F(UpdaterFixture, RetriesPassingFaultsWithGrowingDelaysAndGivesUpAfterFiveTries) {
    const auto blob = Publish("a.bin", "content");
    // Four failures leave the fifth and last try to succeed, which gives four delays and four log
    // lines, each numbered by the try that failed.
    Site->Behave(UrlOf(blob)).FailFirst = {503, 503, 503, 503};
    Run(Needing({blob}));
    EXPECT_THAT(Delays, ElementsAre(1, 2, 3, 4));
    ASSERT_EQ(Lines.size(), 4u);
    EXPECT_EQ(Lines[0], "[zq boot] blob " + blob.Sha256.substr(0, 12) + ": HTTP 503 (try 1 of 5)");
    EXPECT_THAT(Lines[3], HasSubstr("(try 4 of 5)"));

    // A separate updater is needed because the fixture's own has its RetryDelay replaced. The
    // waits follow 2 + 4 * attempt with a ceiling of 30: attempt 1 gives 6, attempt 6 gives 26,
    // attempt 7 reaches 30 and attempt 8 stays there.
    const ZqContentUpdater defaults(Site, Dist, Manifest, Folder.Root(), Index);
    std::vector<double> waits;
    for (int attempt = 1; attempt <= 8; ++attempt)
        waits.push_back(defaults.RetryDelay(attempt));
    EXPECT_THAT(waits, ElementsAre(6, 10, 14, 18, 22, 26, 30, 30));
}

TEST_F(UpdaterFixture, AFaultThatIsNotRetriedOrThatLastsStopsTheUpdate) {
    const auto lasting = Publish("a.bin", "content");
    // One failure more than five tries can absorb, so the status of the last one reaches the
    // caller.
    Site->Behave(UrlOf(lasting)).FailFirst = {503, 503, 503, 503, 503};
    try {
        Run(Needing({lasting}));
        FAIL();
    } catch (const HttpStatusException& error) {
        EXPECT_EQ(error.Status, 503);
    }
    EXPECT_EQ(Site->RequestsOf(UrlOf(lasting)), 5u);
    EXPECT_THAT(Updater().LastError(), HasSubstr("HTTP 503"));
    EXPECT_FALSE(Files::IsFile(Folder / ".manifest-installed.json"));
}

TEST_F(UpdaterFixture, AMissingBlobFailsAtOnceAndKeepsObsoleteFiles) {
    // Built by hand and not published, so the site has no blob under this hash.
    ZqContentManifest::FileEntry missing{.Path = "m.bin", .Size = 3, .Sha256 = std::string(64, 'd')};
    Folder.Write("dropped.txt", "x");
    ZqContentDiff diff = Needing({missing});
    diff.Obsolete = {"dropped.txt"};
    EXPECT_THROW(Run(diff), HttpStatusException);
    EXPECT_TRUE(Delays.empty());
    // Obsolete files are deleted only once the needed ones are in place; a failed run must leave
    // the old content usable.
    EXPECT_TRUE(Files::IsFile(Folder / "dropped.txt"));
    EXPECT_TRUE(Files::IsFolder(Folder / ".dl"));
}

TEST_F(UpdaterFixture, ACorruptBlobIsNeverInstalledAndIsFetchedAgainFromTheStart) {
    const auto blob = Publish("a.bin", "good content");
    // Both texts are 12 bytes long, so the size matches and only the hash can tell them apart.
    Site->Put(UrlOf(blob), ToBytes(AsBytes(std::string_view("evil content"))));
    Updater().Attempts = 2;
    EXPECT_THAT([&] { Run(Needing({blob})); }, testing::ThrowsMessage<BadBlobException>(HasSubstr("sha256 mismatch")));
    EXPECT_FALSE(Files::IsFile(Folder / "a.bin"));
    EXPECT_EQ(Site->RequestsOf(UrlOf(blob)), 2u);
    // After a hash mismatch the bytes already received must not be resumed, so the second request
    // starts at offset 0 as well.
    for (const auto& request : Site->Requests())
        EXPECT_EQ(request.From, 0);
    EXPECT_EQ(Updater().BytesDone(), blob.Stored());  // the first try's bytes were taken back
}

TEST_F(UpdaterFixture, CancellingStopsTheTransferAndKeepsWhatArrived) {
    const auto blob = Publish("slow.bin", std::string(200'000, 's'));
    // The site stops sending after 65,536 of the 200,000 bytes, so the transfer cannot finish
    // before the cancel comes.
    Site->Behave(UrlOf(blob)) = {.StallAfterBytes = 65536};
    Updater();  // made before the other thread reads it
    std::thread canceller([&] {
        // Cancelling before these bytes are counted could leave a shorter .part file and break the
        // size check at the end.
        EXPECT_TRUE(Eventually([&] { return Updater().BytesDone() >= 65536; }));
        Updater().Cancel();
    });
    // EXPECT and not ASSERT, because returning here would destroy a thread that is still joinable,
    // and that ends the program.
    EXPECT_THAT([&] { Run(Needing({blob})); }, testing::ThrowsMessage<Cancelled>(HasSubstr("update cancelled")));
    canceller.join();
    EXPECT_EQ(Files::Stat(Folder / ".dl" / (blob.Sha256 + ".part"))->Size, 65536u);
}

TEST_F(UpdaterFixture, ACancelThatComesBeforeTheRunStartsEndsItUntouched) {
    const auto blob = Publish("a.bin", "content");
    Folder.Write("dropped.txt", "x");
    ZqContentDiff diff = Needing({blob});
    diff.Obsolete = {"dropped.txt"};
    // Run must not clear a cancel that was set earlier: no request goes out and nothing is
    // deleted.
    Updater().Cancel();
    EXPECT_THROW(Run(diff), Cancelled);
    EXPECT_TRUE(Site->Requests().empty());
    EXPECT_TRUE(Files::IsFile(Folder / "dropped.txt"));
    EXPECT_FALSE(Files::IsFile(Folder / ".manifest-installed.json"));
}

TEST_F(UpdaterFixture, TellsWhichFaultsAreWorthAnotherTry) {
    // The generic parameter keeps the concrete type of the error, which make_exception_ptr needs
    // to store it unsliced.
    const auto retried = [](auto error) { return ZqContentUpdater::Retryable(std::make_exception_ptr(error)); };
    EXPECT_TRUE(retried(HttpStatusException(408)));
    EXPECT_TRUE(retried(HttpStatusException(416)));
    EXPECT_TRUE(retried(HttpStatusException(429)));
    EXPECT_TRUE(retried(HttpStatusException(502)));
    EXPECT_FALSE(retried(HttpStatusException(404)));
    EXPECT_FALSE(retried(HttpStatusException(403)));
    EXPECT_TRUE(retried(BadBlobException("sha256 mismatch")));
    EXPECT_TRUE(retried(ContentIoError("download stalled")));
    EXPECT_TRUE(retried(HttpError("reset", false)));
    // The two FileErrors differ only in their error code, so the code decides: a full disk may be
    // retried, a denied access may not.
    EXPECT_TRUE(retried(FileError("writing", "x", ENOSPC)));
    EXPECT_FALSE(retried(FileError("writing", "x", EACCES)));
    EXPECT_FALSE(retried(DataError("manifest: no files")));
    EXPECT_FALSE(ZqContentUpdater::Retryable(nullptr));
}

}  // namespace
}  // namespace zq
