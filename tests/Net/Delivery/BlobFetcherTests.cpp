/*
 * Runs the blob fetcher against a fake content site and a temporary folder, checking both what it
 * throws and which work files it leaves behind. A download grows the `.part` file from wherever it
 * ends, and progress arrives as signed steps whose sum the fixture takes. Verification then turns
 * the part into a `.raw` file, or removes both. The stall time and the minimum speed are static
 * members of the fetcher, so a test that changes them has to put them back for the tests that
 * follow.
 */
#include <thread>

#include <gmock/gmock.h>

#include "Base/Task.h"
#include "Base/Text.h"
#include "Net/Delivery/ZqBlobFetcher.h"
#include "Net/Delivery/ZqContentManifest.h"
#include "Platform/Gzip.h"
#include "Support/Net/FakeContentSite.h"
#include "Support/TempDir.h"

namespace zq {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

const std::string Url = "https://site.test/dist/blobs/ab/blob";

/// A site with one blob and a work folder; `Counted` follows what progress says.
struct BlobFixture : testing::Test {
    // Keeps a copy of the content because `Size()` and the later comparisons are taken from it. A
    // test that downloads without calling this first would work with a size of zero.
    void Serve(const std::string& content) {
        Content = content;
        Site.Put(Url, ToBytes(AsBytes(content)));
    }

    // `stored` is the size that the manifest would give, passed separately so that a test can make
    // it disagree with what the site really sends.
    Path Download(int64_t stored) {
        return ZqBlobFetcher::DownloadPart(Site, Url, Part, stored, [this](int64_t n) { Heard.push_back(n); }, {});
    }

    // Progress steps may be negative when bytes already counted are given back, so only their sum
    // is meaningful: steps of -4 and 10 count as 6.
    int64_t Counted() const {
        int64_t total = 0;
        for (const int64_t n : Heard)
            total += n;
        return total;
    }

    int64_t Size() const { return static_cast<int64_t>(Content.size()); }

    FakeContentSite Site;
    TempDir Folder;
    // Built from `Folder`, so it must stay declared after it: members are initialised in the order
    // of declaration.
    Path Part = Folder / ".dl/blob.part";
    std::string Content;
    std::vector<int64_t> Heard;
};

TEST_F(BlobFixture, ResumesWhereThePartFileEndsAndVerifies) {
    Serve(std::string(150'000, 'q') + "end");
    Folder.Write(".dl/blob.part", Content.substr(0, 70'000));
    Download(Size());
    ASSERT_EQ(Site.Requests().size(), 1u);
    // The 70'000 bytes on disk set the start of the request, and progress reports just the other
    // 80'003 of the 150'003.
    EXPECT_EQ(Site.Requests()[0].From, 70'000);
    EXPECT_EQ(Counted(), Size() - 70'000);

    // The digest is given in upper case to show that verification ignores its letter case.
    const Path raw =
        ZqBlobFetcher::VerifyPart(Part, Size(), ToUpper(ZqContentManifest::Sha256Hex(AsBytes(Content))), false, {});
    EXPECT_EQ(raw, Folder / ".dl/blob.raw");
    EXPECT_EQ(Files::ReadText(raw), Content);
    EXPECT_FALSE(Files::IsFile(Part));

    // A complete part file asks nothing of the site.
    Folder.Write(".dl/blob.part", Content);
    Download(Size());
    EXPECT_EQ(Site.Requests().size(), 1u);
}

TEST_F(BlobFixture, StartsAfreshWhenTheSiteIgnoresTheRange) {
    Serve("0123456789");
    Site.Behave(Url).IgnoreRange = true;
    Folder.Write(".dl/blob.part", "0123");
    Download(Size());
    // The site sends the whole blob although the request began at 4, so the four bytes of the old
    // part are given back before the ten new ones count. The sum is 6, which together with the 4
    // that the caller had before makes 10.
    EXPECT_EQ(Heard.front(), -4);
    EXPECT_EQ(Counted(), 10 - 4);
    EXPECT_EQ(Files::ReadText(Part), Content);
}

TEST_F(BlobFixture, AnEmptyBlobStillAsksTheSite) {
    Serve("");
    // Nothing is left to fetch by size, yet the request is made and leaves an empty part file,
    // which is what a later verification needs to find.
    Download(0);
    EXPECT_EQ(Site.Requests().size(), 1u);
    EXPECT_EQ(Site.Requests()[0].From, 0);
    EXPECT_EQ(Files::ReadText(Part), "");
}

TEST_F(BlobFixture, EachBadAnswerFailsWithItsKindAndLeavesTheRightFiles) {
    Serve("0123456789");
    // A 416 to a resumed request gives back what was counted and removes the part.
    Site.Behave(Url).FailFirst = {416};
    Folder.Write(".dl/blob.part", "012");
    // Stands for a caller that has already counted the three bytes of the part. The failure must
    // report -3 to bring the sum back to zero.
    Heard = {3};
    try {
        Download(Size());
        FAIL();
    } catch (const HttpStatusException& error) {
        EXPECT_EQ(error.Status, 416);
    }
    EXPECT_EQ(Counted(), 0);
    EXPECT_FALSE(Files::IsFile(Part));

    // More bytes than the manifest says: no part file remains.
    EXPECT_THAT([&] { Download(Size() - 1); },
                testing::ThrowsMessage<BadBlobException>(HasSubstr("blob larger than the manifest says")));
    EXPECT_FALSE(Files::IsFile(Part));

    // Fewer: the part is kept for the next attempt.
    EXPECT_THAT([&] { Download(Size() + 5); },
                testing::ThrowsMessage<ContentIoError>(HasSubstr("download ended at 10 of 15 bytes")));
    // All ten bytes of the body are there, five short of the stated 15, so another attempt could
    // continue from byte 10.
    EXPECT_EQ(Files::ReadText(Part), Content);

    // The part is complete for `Size()`, and a complete part makes no request, so the 503 would
    // never be met if it stayed.
    Files::Remove(Part);
    Site.Behave(Url).FailFirst = {503};
    EXPECT_THROW(Download(Size()), HttpStatusException);
}

TEST_F(BlobFixture, ARangeThatStartsElsewhereIsRefused) {
    Folder.Write(".dl/blob.part", "0123");
    // A range that does not continue the part file would splice two different pieces together.
    struct Shifted final : IZqHttp {
        ZqHttpResponse Open(const std::string&, int64_t, int64_t, const CancelToken&) override {
            // The part holds four bytes, so the continuation would have to start at 4. The answer
            // starts at 2.
            return {.Status = 206, .RangeStart = 2};
        }
        ZqPostAnswer PostJson(const std::string&, const std::string&, const ZqHeaders&, const CancelToken&) override {
            return {};
        }
    } shifted;
    try {
        ZqBlobFetcher::DownloadPart(shifted, Url, Part, 10, {}, {});
        FAIL();
    } catch (const HttpStatusException& error) {
        // The status itself is a success code; it is the wrong start that turns it into an error.
        EXPECT_EQ(error.Status, 206);
    }
}

TEST_F(BlobFixture, AStalledBodyFailsButAPauseShorterThanTheLimitDoesNot) {
    // The limit is shared by the whole process, hence the saved value that the last line of the
    // test puts back.
    const double saved = ZqBlobFetcher::StallSeconds;
    ZqBlobFetcher::StallSeconds = 2;
    Serve(std::string(200'000, 'p'));
    Site.Behave(Url).PauseMs = 100;
    Download(Size());
    EXPECT_EQ(Files::ReadText(Part).size(), 200'000u);

    // Without this the finished part would satisfy the second download and the stall would never
    // happen.
    Files::Remove(Part);
    Heard.clear();
    ZqBlobFetcher::StallSeconds = 0.3;
    // Assigning a whole new behaviour also drops the pause set above, whereas setting a single
    // member would have kept it.
    Site.Behave(Url) = {.StallAfterBytes = 65536};
    EXPECT_THAT([&] { Download(Size()); }, testing::ThrowsMessage<ContentIoError>(HasSubstr("download stalled")));
    EXPECT_EQ(Files::Stat(Part)->Size, 65536u);  // what arrived is kept
    ZqBlobFetcher::StallSeconds = saved;
}

TEST_F(BlobFixture, ABodyThatTricklesFailsAtItsDeadlineThoughNoPieceStalls) {
    const double saved = ZqBlobFetcher::MinBytesPerSecond;
    ZqBlobFetcher::StallSeconds = 0.3;
    // At this speed 5000 bytes take five seconds, while one byte every 20 ms makes only 50 bytes a
    // second.
    ZqBlobFetcher::MinBytesPerSecond = 1000;
    // A byte every 20 ms: each comes well within the stall time, and the whole would take 100 s.
    Serve(std::string(5000, 't'));
    Site.Behave(Url) = {.PauseMs = 20, .Piece = 1};
    EXPECT_THAT([&] { Download(Size()); }, testing::ThrowsMessage<ContentIoError>(HasSubstr("download too slow")));
    EXPECT_LT(Files::Stat(Part)->Size, 5000u);
    ZqBlobFetcher::MinBytesPerSecond = saved;
    ZqBlobFetcher::StallSeconds = 30;
}

TEST_F(BlobFixture, CancellingEndsAWaitingRead) {
    Serve(std::string(100'000, 'c'));
    // The body stops after 1000 bytes, so the reader is already waiting for more when the cancel
    // comes 50 ms later.
    Site.Behave(Url) = {.StallAfterBytes = 1000};
    CancelSource cancel;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cancel.Cancel();
    });
    EXPECT_THROW(ZqBlobFetcher::DownloadPart(Site, Url, Part, Size(), {}, cancel.Token()), Cancelled);
    // `EXPECT_THROW` catches whatever is thrown, so the join is reached either way. Destroying a
    // thread that is still joinable would end the program.
    canceller.join();
    EXPECT_EQ(Files::Stat(Part)->Size, 1000u);
}

TEST_F(BlobFixture, VerificationRefusesBadDataAndRemovesBothWorkFiles) {
    const std::string content = "the real content";
    const std::string sha = ZqContentManifest::Sha256Hex(AsBytes(content));
    const Path raw = ZqBlobFetcher::RawOf(Part);
    // Writes the given bytes as the part, verifies them against the digest of the real content,
    // and returns the error text, or "accepted" if nothing was thrown. On a refusal it also checks
    // that neither work file is left.
    const auto refusal = [&](ByteView partBytes, int64_t size, bool gz) {
        Folder.Write(".dl/blob.part", partBytes);
        try {
            ZqBlobFetcher::VerifyPart(Part, size, sha, gz, {});
        } catch (const BadBlobException& error) {
            EXPECT_FALSE(Files::IsFile(Part));
            EXPECT_FALSE(Files::IsFile(raw));
            return std::string(error.what());
        }
        return std::string("accepted");
    };
    std::string changed = content;
    // The length stays 16, so the digest alone can tell the difference.
    changed[3] = 'X';
    EXPECT_EQ(refusal(AsBytes(changed), 16, false), "sha256 mismatch");
    EXPECT_EQ(refusal(AsBytes(content), 15, false), "blob has 16 bytes, the file 15");
    // The packed data is intact, but it unpacks to 16 bytes where 15 are allowed, so the limit
    // applies to the unpacked size.
    EXPECT_EQ(refusal(Gzip(AsBytes(content)), 15, true), "inflated blob larger than the file");
    EXPECT_THAT(refusal(AsBytes(content), 16, true), HasSubstr("bad gzip: "));

    // The size passed for a packed part is that of the finished file, 16, and not the length of
    // the gzip data.
    Folder.Write(".dl/blob.part", Gzip(AsBytes(content)));
    EXPECT_EQ(Files::ReadText(ZqBlobFetcher::VerifyPart(Part, 16, sha, true, {})), content);
    EXPECT_FALSE(Files::IsFile(Part));
}

}  // namespace
}  // namespace zq
