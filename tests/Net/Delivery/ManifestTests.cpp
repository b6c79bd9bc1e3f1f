/*
 * Checks how a manifest is read, which documents and paths are refused, how versions are ordered
 * and how files are hashed. Small helpers put JSON text together around one valid entry, so that a
 * case spells out only what is wrong with it. Parsing either returns a complete manifest or throws
 * a `DataError` whose text names the problem, and the table of refusals compares those texts.
 */
#include <gmock/gmock.h>

#include "Base/Task.h"
#include "Net/Delivery/ZqContentManifest.h"
#include "Support/TempDir.h"

namespace zq {
namespace {

using testing::HasSubstr;

const std::string Sha(64, 'a');

// `extra` replaces the leading members as a whole, so a case can leave out the format or the
// version. It must not be empty, because a comma follows it.
std::string Document(std::string_view files, std::string_view extra = R"("format": 3, "version": "1.0")") {
    return "{" + std::string(extra) + R"(, "files": [)" + std::string(files) + "]}";
}

// The entry is valid as it stands. `more` is placed before the closing brace and so has to begin
// with its own comma.
std::string Entry(std::string_view path, std::string_view more = {}) {
    return R"({"path": ")" + std::string(path) + R"(", "size": 4, "sha256": ")" + Sha + "\"" + std::string(more) + "}";
}

// Returns the text of the error, or "accepted" if the document was read, so that a refusal that
// fails to happen shows up as a plain mismatch. Only `DataError` is caught; another exception type
// would fail the test by itself.
std::string ParseError(const std::string& json) {
    try {
        ZqContentManifest::Parse(json);
    } catch (const DataError& error) {
        return error.what();
    }
    return "accepted";
}

TEST(ContentManifest, ReadsEveryMemberAndTheirDefaults) {
    const ZqContentManifest manifest = ZqContentManifest::Parse(
        R"({"format": 3.9, "version": "7", "platform": "android", "minApk": "1.2", "blobs": "store",
            "apk": {"version": "1.3", "url": "https://x/app", "size": 99},
            "files": [{"path": "Data/a.json", "size": 10, "sha256": ")" +
        std::string(64, 'F') + R"(", "gz": true, "csize": 4}, {"path": "b", "size": 0, "sha256": ")" + Sha +
        R"(", "gz": 1}]})");
    // The fraction is cut off and not rounded, so 3.9 counts as format 3.
    EXPECT_EQ(manifest.Format, 3);
    EXPECT_EQ(manifest.Version, "7");
    EXPECT_EQ(manifest.Platform, "android");
    EXPECT_EQ(manifest.Created, std::nullopt);
    // The folder gains a closing slash, which lets blob addresses be built by appending to it.
    EXPECT_EQ(manifest.Blobs, "store/");
    ASSERT_TRUE(manifest.Apk);
    EXPECT_EQ(manifest.Apk->Size, 99);
    ASSERT_EQ(manifest.Files.size(), 2u);
    // Digests are turned into lower case on reading, so later code can rely on one form.
    EXPECT_EQ(manifest.Files[0].Sha256, std::string(64, 'f'));
    // The stored size of a packed file is its `csize` of 4. The total below adds the unpacked
    // sizes, 10 and 0.
    EXPECT_EQ(manifest.Files[0].Stored(), 4);
    EXPECT_FALSE(manifest.Files[1].Gz);  // only the JSON value true compresses
    EXPECT_EQ(manifest.TotalSize(), 10);
    EXPECT_TRUE(manifest.ApkTooOld("1.1"));
    // The minimum itself is still new enough; only an older version is refused.
    EXPECT_FALSE(manifest.ApkTooOld("1.2"));

    const WebAddress dist = *WebAddress::Parse("https://site.test/dist/");
    // A blob lies in a folder named after the first two digits of its digest, here `ff`.
    EXPECT_EQ(manifest.BlobUrl(dist, manifest.Files[0].Sha256).ToString(),
              "https://site.test/dist/store/ff/" + std::string(64, 'f'));
    EXPECT_EQ(ZqContentManifest::Parse(Document("")).Blobs, "blobs/");
}

TEST(ContentManifest, RefusesEachKindOfBadDocumentWithItsMessage) {
    // Each case expects the text of the first problem found. A missing format reads as 0 and a
    // missing size counts as a bad one. Duplicates are found without regard to letter case, so
    // `Data/A` and `data/a` collide, and the names reserved for the updater are matched the same
    // way, as `.DL/x.part` shows.
    const struct {
        std::string Json;
        std::string Message;
    } cases[] = {
        {"[1]", "manifest: not an object"},
        {"null", "manifest: not an object"},
        {"{", "manifest: not JSON (json: "},
        {Document("", R"("format": 2, "version": "1")"), "manifest: format 2 is not supported"},
        {Document("", R"("version": "1")"), "manifest: format 0 is not supported"},
        {Document("", R"("format": 3, "version": "")"), "manifest: no version"},
        {Document("", R"("format": 3, "version": "1", "blobs": "/abs")"), "manifest: bad blobs folder"},
        {Document("", R"("format": 3, "version": "1", "blobs": "a/../b")"), "manifest: bad blobs folder"},
        {Document("", R"("format": 3, "version": "1", "apk": {"sha256": "12"})"), "manifest: bad apk sha256"},
        {R"({"format": 3, "version": "1"})", "manifest: no files"},
        {R"({"format": 3, "version": "1", "files": {}})", "manifest: no files"},
        {Document("3"), "manifest: bad file entry"},
        {Document(Entry("a//b")), "manifest: unsafe path a//b"},
        {Document(R"({"path": "a", "sha256": ")" + Sha + "\"}"), "manifest: bad size of a"},
        {Document(R"({"path": "a", "size": 1, "sha256": "abc"})"), "manifest: bad sha256 of a"},
        {Document(Entry("a", R"(, "gz": true, "csize": 0)")), "manifest: gz without csize: a"},
        {Document(Entry("Data/A") + "," + Entry("data/a")), "manifest: duplicate path data/a"},
        // The updater's own files stay its own.
        {Document(Entry(".zqindex")), "manifest: unsafe path .zqindex"},
        {Document(Entry(".DL/x.part")), "manifest: unsafe path .DL/x.part"},
        {Document(Entry(".manifest-installed.json.tmp")), "manifest: unsafe path .manifest-installed.json.tmp"},
    };
    for (const auto& [json, message] : cases) {
        // Matches part of the text because the message for broken JSON goes on with the details of
        // the parser.
        EXPECT_THAT(ParseError(json), HasSubstr(message)) << json;
    }
}

TEST(ContentManifest, TellsSafeRelativePaths) {
    // A path is refused if a segment is empty, is `.` or `..`, or ends in a dot or a space, and
    // also if it contains a backslash, a colon or a control character. A leading dot and inner
    // spaces are allowed.
    const struct {
        std::string Path;
        bool Safe;
    } cases[] = {
        {"a/b.txt", true},
        {".hidden/x", true},
        {"a b/c", true},
        {std::string(400, 'x'), true},
        {"", false},
        {"/a", false},
        {"a//b", false},
        {"a/", false},
        {"./a", false},
        {"a/../b", false},
        {"a./b", false},
        {"a /b", false},
        {"a\\b", false},
        {"c:/x", false},
        {"a\x01", false},
        {std::string(401, 'x'), false},
        // The limit counts UTF-16 units: 402 bytes that are 400 units pass, 401 units do not.
        {std::string(398, 'x') + "жж", true},
        {std::string(399, 'x') + "жж", false},
    };
    for (const auto& [path, safe] : cases) {
        EXPECT_EQ(ZqContentManifest::SafeRel(path), safe) << path;
    }
}

TEST(ContentManifest, ComparesVersionsPieceByPiece) {
    // Pieces compare as numbers, so 10 is above 9, and a missing piece equals zero, so `1.0`
    // equals `1`. Outer spaces are ignored. A suffix makes a version greater, which puts `2.0-rc`
    // above `2.0`. An empty version is below `0`, and a number too long for 64 bits must still
    // come out as the larger one.
    const struct {
        std::string A, B;
        int Order;
    } cases[] = {
        {"1.10", "1.9", 1},   {"1.0", "1", 0},       {" 2.1 ", "2.1", 0},
        {"2.0-rc", "2.0", 1}, {"", "0", -1},         {"", "", 0},
        {"3", "", 1},         {"1.2+b", "1.2+a", 1}, {"99999999999999999999", "2", 1},
    };
    for (const auto& [a, b, order] : cases) {
        EXPECT_EQ(ZqContentManifest::CompareVersions(a, b), order) << a << " vs " << b;
    }
    EXPECT_FALSE(ZqContentManifest::Parse(Document("")).ApkTooOld("0.1"));  // no limit at all
}

TEST(ContentManifest, HashesFilesInPiecesAndStopsWhenAsked) {
    TempDir folder;
    const Path empty = folder.Write("empty", "");
    bool asked = false;
    // This is the SHA-256 digest of empty input. The callback would cancel if it were called, so a
    // correct result also shows that an empty file is finished without asking.
    EXPECT_EQ(ZqContentManifest::Sha256File(empty, {}, [&] { return asked = true; }),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_FALSE(asked);

    const Path big = folder.Write("big", std::string(200'000, 'z'));
    int64_t seen = 0;
    // The callback receives the size of each piece and not a running total, so the pieces must add
    // up to the size of the file.
    EXPECT_EQ(ZqContentManifest::Sha256File(big, [&](int64_t bytes) { seen += bytes; }),
              ZqContentManifest::Sha256Hex(AsBytes(std::string(200'000, 'z'))));
    EXPECT_EQ(seen, 200'000);
    // With data to read the token is consulted, and hashing ends with an exception and not with
    // the digest of a part.
    EXPECT_THROW(ZqContentManifest::Sha256File(big, {}, [] { return true; }), Cancelled);
}

}  // namespace
}  // namespace zq
