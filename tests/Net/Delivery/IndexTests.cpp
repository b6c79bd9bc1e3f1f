/*
 * Covers the three parts that keep an installed folder in step with a manifest: the index of known
 * digests, the comparison of folder and manifest, and the replacing of files. The index remembers
 * a digest together with the size and time of its file, and the comparison asks it first so that
 * unchanged files need no hashing. What had to be hashed is recorded in the index during the
 * comparison, so a second run with the same index is cheaper. The tests use small files in
 * temporary folders and count the calls of the hasher.
 */
#include <filesystem>
#include <thread>

#include <gmock/gmock.h>

#include "Base/Task.h"
#include "Base/Text.h"
#include "Net/Delivery/ZqContentDiff.h"
#include "Net/Delivery/ZqContentFiles.h"
#include "Net/Delivery/ZqContentIndex.h"
#include "Support/TempDir.h"

namespace zq {
namespace {

using testing::ElementsAre;

std::string ShaOf(std::string_view text) {
    return ZqContentManifest::Sha256Hex(AsBytes(text));
}

// Makes an entry whose size and digest fit the given content, so a test can describe a file that
// is not on the disk.
ZqContentManifest::FileEntry File(std::string path, std::string_view content) {
    return {.Path = std::move(path), .Size = static_cast<int64_t>(content.size()), .Sha256 = ShaOf(content)};
}

// Reduces entries to their paths in the same order, so that a failed comparison prints something
// readable.
std::vector<std::string> Paths(const std::vector<ZqContentManifest::FileEntry>& files) {
    std::vector<std::string> paths;
    for (const auto& file : files)
        paths.push_back(file.Path);
    return paths;
}

// A line has four fields divided by tabs: path, size, time stamp and digest. A line that breaks a
// rule is skipped alone and the rest still load. Of the seven lines only the two for `a` are
// sound, and the second replaces the first, which leaves one entry.
TEST(ContentIndex, SkipsDamagedLinesAndLetsTheLaterLineWin) {
    TempDir folder;
    const std::string sha(64, 'A');
    folder.Write(".zqindex", "a\t1\t-5\t" + sha + "\n" +               // a negative stamp is fine
                                 "b\t1\t2\n" +                         // three fields
                                 "c\t1\t2\t" + sha + "\tx\n" +         // five fields
                                 "d\t+1\t2\t" + sha + "\n" +           // a signed size
                                 "e\\f\t1\t2\t" + sha + "\n" +         // an unsafe path
                                 "g\t1\t2\t" + sha.substr(1) + "\n" +  // 63 digits
                                 "a\t7\t621355968000000010\t" + sha + "\r\n");
    const auto index = ZqContentIndex::Load(folder.Root());
    EXPECT_EQ(index->Count(), 1u);
    // The stamp on the last line stands for 1000 ns after the Unix epoch, and its carriage return
    // is tolerated. The digest comes back in the letter case it has in the file.
    EXPECT_EQ(index->Known("a", {.Size = 7, .ModifiedUnixNs = 1000}), sha);
    // An entry answers only if both size and time agree; otherwise the digest counts as unknown.
    EXPECT_EQ(index->Known("a", {.Size = 1, .ModifiedUnixNs = 0}), std::nullopt);
    // A folder that does not exist gives an empty index and no error.
    EXPECT_EQ(ZqContentIndex::Load(folder / "missing")->Count(), 0u);
}

TEST(ContentIndex, SavesWhatItRecordsAndAnEmptyIndexAsAnEmptyFile) {
    TempDir folder;
    auto index = std::make_shared<ZqContentIndex>(folder.Root());
    index->Save();
    EXPECT_EQ(Files::ReadText(folder / ".zqindex"), "");

    const Path file = folder.Write("Data/x.txt", "hello");
    // The size and time are taken from the file on disk, so it has to exist with its final content
    // before it is recorded.
    index->Set("Data/x.txt", file, std::string(64, 'B'));
    EXPECT_TRUE(index->Dirty());
    index->Save();
    EXPECT_FALSE(index->Dirty());
    // The index is written under a temporary name first, and that file must be gone after a
    // successful save.
    EXPECT_FALSE(Files::IsFile(folder / ".zqindex.tmp"));

    // The file lists its entries in the order of their paths, whatever order they were recorded in.
    const Path first = folder.Write("A/y.txt", "y");
    index->Set("A/y.txt", first, std::string(64, 'c'));
    index->Save();
    const std::string saved = Files::ReadText(folder / ".zqindex");
    const std::vector<std::string_view> lines = SplitLines(saved);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("A/y.txt\t1\t")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("Data/x.txt\t5\t")) << lines[1];

    const auto again = ZqContentIndex::Load(folder.Root());
    // The digest was recorded in upper case and returns in lower case after saving and loading.
    EXPECT_EQ(again->Known("Data/x.txt", *Files::Stat(file)), std::string(64, 'b'));
    // The answer has three values: true for the recorded digest in either letter case, false for a
    // different one, and nothing if the path is absent or the file no longer has the recorded size
    // and time.
    EXPECT_EQ(again->KnownAs("Data/x.txt", *Files::Stat(file), std::string(64, 'B')), true);
    EXPECT_EQ(again->KnownAs("Data/x.txt", *Files::Stat(file), std::string(64, 'c')), false);
    EXPECT_EQ(again->KnownAs("Data/x.txt", {.Size = 4}, std::string(64, 'b')), std::nullopt);
    EXPECT_EQ(again->KnownAs("absent", *Files::Stat(file), std::string(64, 'b')), std::nullopt);
    // Removing a path that was never recorded changes nothing, so no save becomes due.
    again->Remove("absent");
    EXPECT_FALSE(again->Dirty());
    again->Remove("Data/x.txt");
    EXPECT_TRUE(again->Dirty());
    // What is not a digest is never recorded, and the entry that it would have replaced goes.
    again->Set("A/y.txt", first, "not a digest");
    EXPECT_EQ(again->Known("A/y.txt", *Files::Stat(first)), std::nullopt);
    EXPECT_EQ(again->Count(), 0u);
}

TEST(ContentDiff, HashesOnlyWhatItMustAndCountsSharedBlobsOnce) {
    TempDir folder;
    folder.Write("same.txt", "kept");
    // Has the four bytes that the manifest expects but not its content, so only a digest can tell.
    // The file `short.txt` has one byte where six are expected, and its size settles the matter
    // without hashing.
    folder.Write("wrong.txt", "xxxx");
    folder.Write("short.txt", "x");
    ZqContentManifest manifest;
    manifest.Files = {File("same.txt", "kept"), File("wrong.txt", "yyyy"), File("short.txt", "longer"),
                      File("missing/a.txt", "twin"), File("missing/b.txt", "twin")};
    // Both files have the same content and so the same digest, which means one blob on the site:
    // four bytes unpacked, three packed.
    manifest.Files[3].Gz = manifest.Files[4].Gz = true;
    manifest.Files[3].CSize = manifest.Files[4].CSize = 3;

    // Without index or hasher, files of the right size are unknown, and needed.
    const ZqContentDiff blind = ZqContentDiff::Compute(manifest, folder.Root(), nullptr, {}, nullptr, {});
    EXPECT_THAT(Paths(blind.Unknown), ElementsAre("same.txt", "wrong.txt"));
    // All five are needed, even `same.txt`, because nothing here can prove that its content is
    // right.
    EXPECT_EQ(blind.Need.size(), 5u);

    auto index = std::make_shared<ZqContentIndex>(folder.Root());
    std::vector<std::string> hashed;
    // Notes the path of each file it is asked to hash, so the test can see which ones the
    // comparison could not settle otherwise.
    const ZqContentDiff::Hasher hasher = [&](const std::string& rel, const Path& full) {
        hashed.push_back(rel);
        return ZqContentManifest::Sha256File(full);
    };
    const ZqContentDiff diff = ZqContentDiff::Compute(manifest, folder.Root(), index.get(), hasher, nullptr, {});
    EXPECT_THAT(hashed, ElementsAre("same.txt", "wrong.txt"));
    EXPECT_THAT(Paths(diff.Need), ElementsAre("wrong.txt", "short.txt", "missing/a.txt", "missing/b.txt"));
    EXPECT_EQ(diff.UpToDate, 1);
    // The download is 13 bytes, because the shared blob counts once with its packed size. The
    // installation below needs 18, because both files are written in full.
    EXPECT_EQ(diff.DownloadBytes(), 4 + 6 + 3);
    EXPECT_EQ(diff.InstallBytes(), 4 + 6 + 4 + 4);

    // The index now knows both files; a touched one is hashed again.
    hashed.clear();
    const Path touched = folder / "same.txt";
    // Moves the time and leaves the content alone, which is enough to make the recorded entry
    // invalid.
    std::filesystem::last_write_time(touched, std::filesystem::last_write_time(touched) + std::chrono::seconds(5));
    ZqContentDiff::Compute(manifest, folder.Root(), index.get(), hasher, nullptr, {});
    // The digest of `wrong.txt` comes from the index this time. It still differs from the
    // manifest, but finding that out no longer takes any hashing.
    EXPECT_THAT(hashed, ElementsAre("same.txt"));
}

TEST(ContentDiff, ListsDroppedFilesIgnoringLetterCaseAndStopsWhenCancelled) {
    TempDir folder;
    ZqContentManifest previous, current;
    previous.Files = {File("Maps/A.glb", "1"), File("old.txt", "2"), File("b.txt", "3"), File("c.txt", "4")};
    current.Files = {File("maps/a.glb", "1"), File("c.txt", "4"), File("b.txt", "3")};
    // The previous manifest alone decides what is obsolete, since the folder is empty.
    // `Maps/A.glb` and `maps/a.glb` count as the same path, so that file is not listed.
    const ZqContentDiff diff = ZqContentDiff::Compute(current, folder.Root(), nullptr, {}, &previous, {});
    EXPECT_THAT(diff.Obsolete, ElementsAre("old.txt"));
    // Paths found in their old places, and the same paths moved about, are all kept.
    EXPECT_THAT(ZqContentDiff::Compute(current, folder.Root(), nullptr, {}, &current, {}).Obsolete, ElementsAre());
    // The same paths in another order, plus one that was dropped, so the search cannot rely on
    // both lists running in parallel.
    previous.Files = {File("b.txt", "3"), File("c.txt", "4"), File("maps/a.glb", "1"), File("gone.txt", "5")};
    EXPECT_THAT(ZqContentDiff::Compute(current, folder.Root(), nullptr, {}, &previous, {}).Obsolete,
                ElementsAre("gone.txt"));
    // The token says cancelled from the start, and the comparison throws instead of returning a
    // partial result.
    EXPECT_THROW(ZqContentDiff::Compute(current, folder.Root(), nullptr, {}, nullptr, [] { return true; }), Cancelled);
}

TEST(ContentFiles, ReplacesAtomicallyAndNeverDeletesTheGoodFileOnFailure) {
    TempDir folder;
    const Path target = folder / "deep/file.txt";
    // Neither the file nor its folder exists yet, so the first write must create both. The second
    // write replaces a file that is already there.
    ZqContentFiles::WriteAtomic(target, AsBytes(std::string_view("old")));
    ZqContentFiles::WriteAtomic(target, AsBytes(std::string_view("new")));
    EXPECT_EQ(Files::ReadText(target), "new");
    EXPECT_FALSE(Files::IsFile(folder / "deep/file.txt.tmp"));

    // A source that cannot be moved leaves the target as it was.
    EXPECT_ANY_THROW(ZqContentFiles::MoveReplace(folder / "absent", target));
    EXPECT_EQ(Files::ReadText(target), "new");
    EXPECT_EQ(ZqContentFiles::Full(folder.Root(), "a/b/c.txt"), folder / "a" / "b" / "c.txt");
}

}  // namespace
}  // namespace zq
