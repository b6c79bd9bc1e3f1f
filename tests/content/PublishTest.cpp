// Publishing a game folder for download, and its digest list.
#include <filesystem>

#include <gtest/gtest.h>

#include "Platform/Digest.h"
#include "Platform/Gzip.h"
#include "Support/TempDir.h"
#include "content/Publish/Integrity.h"
#include "content/Publish/Publish.h"

namespace zq::content {
namespace {

/// A game folder of a few files: a table that compresses well, a picture that does not, and the server's data.
struct SmallGame {
    SmallGame() {
        // Two hundred equal rows make the table repetitive enough that gzip surely shrinks it,
        // which the publish test relies on when it expects the table to be packed.
        std::string table = "{\"maps\": [";
        for (int i = 0; i < 200; ++i)
            table += "{\"index\": 0, \"code\": \"NeutralB\"},";
        // Each row ends in a comma, so an empty object closes the array and keeps the text valid
        // JSON.
        table += "{}]}";
        Game.Write("ZqData/maps.json", table);
        // Random bytes stand for a picture, which gzip cannot make smaller.
        Game.Write("Assets/out/SpriteImage/common_0.png", SecureRandomBytes(4096));
        // These two are there to be left out: the publish test still counts two files, not four.
        Game.Write("ServerData/places.json", "{}");
        Game.Write("zqclient", "a program");
    }

    TempDir Game;
};

// Digest of bytes in memory, used both to check a manifest's entries and to work out where a blob
// lies.
std::string Hex(ByteView bytes) {
    return ToHex(Sha256(bytes));
}

TEST(Publish, WritesABlobForEveryContentFileAndAManifestThatNamesThem) {
    const SmallGame small;
    const TempDir site;
    std::vector<std::size_t> seen;
    const Json manifest = PublishTree(small.Game.Root(), site.Root(), {.Version = "0.3.1", .MinApk = "0.3"},
                                      [&](std::size_t done, std::size_t total, std::uint64_t) {
                                          // Progress is reported once for each published file, and
                                          // the total is already full at the first call.
                                          EXPECT_EQ(total, 2u);
                                          seen.push_back(done);
                                      });
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(manifest.Int("format"), 3);
    EXPECT_EQ(manifest.Str("version"), "0.3.1");
    EXPECT_EQ(manifest.Str("minApk"), "0.3");
    EXPECT_EQ(manifest.Str("blobs"), "blobs/");
    const std::span<const Json> files = manifest["files"].Items();
    ASSERT_EQ(files.size(), 2u);  // neither the server's data nor the programs travel
    // Entries come in path order, "Assets" before "ZqData"; the checks by index further down
    // depend on it.
    EXPECT_EQ(files[0].Str("path"), "Assets/out/SpriteImage/common_0.png");
    EXPECT_EQ(files[1].Str("path"), "ZqData/maps.json");
    for (const Json& file : files) {
        SCOPED_TRACE(file.Str("path"));
        const Bytes original = Files::ReadBytes(small.Game / file.Str("path"));
        EXPECT_EQ(file.Str("sha256"), Hex(original));
        EXPECT_EQ(file.Int<int64_t>("size"), std::ssize(original));
        const std::string digest = file.Str("sha256");
        // A blob is named after the digest of the original file, even when its own bytes are
        // packed. A digest that starts with "ab12" lies at blobs/ab/ab12 and so on.
        const Bytes blob = Files::ReadBytes(site / "dist" / "blobs" / digest.substr(0, 2) / digest);
        if (file["gz"].ToBool()) {
            EXPECT_EQ(file.Int<int64_t>("csize"), std::ssize(blob));
            EXPECT_LT(blob.size(), original.size());
            EXPECT_EQ(Gunzip(blob, original.size()), original);
        } else {
            EXPECT_EQ(blob, original);
        }
    }
    EXPECT_TRUE(files[1]["gz"].ToBool());
    EXPECT_FALSE(files[0].Has("gz"));

    const std::string text = Files::ReadText(site / "dist" / ManifestName);
    // Both sides go through the same writer, so this compares content, not layout.
    EXPECT_EQ(MiniJson::Write(MiniJson::Parse(text)), MiniJson::Write(manifest));
    const Bytes packed = Files::ReadBytes(site / "dist" / (std::string(ManifestName) + ".gz"));
    // The packed manifest must unpack to the very bytes of the plain one. The size given is only
    // an upper bound here, far above the manifest's length.
    EXPECT_EQ(Gunzip(packed, 1 << 20), Bytes(text.begin(), text.end()));
}

TEST(Publish, TheSiteHasTheVotePageThatTheDailyTasksOpen) {
    const SmallGame small;
    const TempDir site;
    PublishTree(small.Game.Root(), site.Root(), {}, {});
    const std::string page = Files::ReadText(site / "vote.html");
    EXPECT_TRUE(page.starts_with("<!doctype html>")) << page;
}

TEST(Publish, TheSameTreeGivesTheSameBytesAndAnEmptyOneIsRefused) {
    const SmallGame small;
    const TempDir first;
    const TempDir second;
    PublishTree(small.Game.Root(), first.Root(), {}, {});
    PublishTree(small.Game.Root(), second.Root(), {}, {});
    // The manifest lists every digest, so equal manifests mean equal content. Anything that varies
    // from run to run, such as a time or the site's folder, would break this.
    EXPECT_EQ(Files::ReadBytes(first / "dist" / ManifestName), Files::ReadBytes(second / "dist" / ManifestName));
    // Published again over its own blobs, which it keeps.
    PublishTree(small.Game.Root(), second.Root(), {}, {});
    EXPECT_EQ(Files::ReadBytes(first / "dist" / ManifestName), Files::ReadBytes(second / "dist" / ManifestName));

    const TempDir empty;
    EXPECT_THROW(PublishTree(empty.Root(), first.Root(), {}, {}), DataError);
}

TEST(Publish, ABlobThatDoesNotGiveItsFileBackIsWrittenAgain) {
    const SmallGame small;
    const Bytes picture = Files::ReadBytes(small.Game / "Assets/out/SpriteImage/common_0.png");
    const Bytes table = Files::ReadBytes(small.Game / "ZqData/maps.json");
    // The rewritten blob is compared byte for byte with this, so the publisher has to pack exactly
    // as level 9 does here.
    const Bytes packedTable = Gzip(table, 9);
    Bytes damaged = packedTable;
    // Flipping all bits of one byte always changes it and keeps the length, so a check by size
    // alone would not notice.
    damaged[damaged.size() / 2] ^= 0xff;
    const struct {
        const char* Name;
        const Bytes& File;
        // What lies at the blob's place before publishing; Expected is what must lie there
        // afterwards.
        Bytes Left;
        Bytes Expected;
    } cases[] = {
        {"a picture cut short", picture, Bytes(picture.begin(), picture.begin() + 1000), picture},
        {"a packed table of its packed size, damaged", table, damaged, packedTable},
        {"a picture of its size, damaged", picture, Bytes(picture.rbegin(), picture.rend()), picture},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TempDir site;
        const std::string digest = Hex(c.File);
        const Path blob = site / "dist" / "blobs" / digest.substr(0, 2) / digest;
        // The blob's path is made relative to the site's root by its names alone, as the file does
        // not exist yet.
        site.Write(blob.lexically_relative(site.Root()), c.Left);
        PublishTree(small.Game.Root(), site.Root(), {}, {});
        EXPECT_EQ(Files::ReadBytes(blob), c.Expected);
        // The whole site is searched, so a temporary file left behind by the rewriting shows up
        // wherever it lies.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(site.Root()))
            EXPECT_FALSE(entry.path().extension() == ".tmp") << entry.path();
    }
}

TEST(Integrity, ListsTheCoveredFoldersInTheClientsOwnLayout) {
    const SmallGame small;
    small.Game.Write("Assets/out/Item/Weapon/knife.glb", "knife");
    // Left out for its folder, while the .meta file below is left out although its folder is
    // covered.
    small.Game.Write("Assets/out/Map/NeutralB/chunk.glb", "not covered");
    small.Game.Write("ZqData/tables.meta", "skipped");
    // The text is compared whole, spaces and order included. Keys drop the leading "Assets/" and
    // write ZqData in lower case, and the covered line names folders that this game lacks too.
    const std::string expected =
        "{\n"
        " \"version\": 1,\n"
        " \"strict\": true,\n"
        " \"covered\": \"zqdata/, out/Item, out/SpriteImage, out_v2/SpriteImage, out_v2/Effect, out_v2/Item\",\n"
        " \"files\": {\n"
        "  \"out/Item/Weapon/knife.glb\": \"" +
        Hex(AsBytes("knife")) +
        "\",\n"
        "  \"out/SpriteImage/common_0.png\": \"" +
        FileDigest(small.Game / "Assets/out/SpriteImage/common_0.png") +
        "\",\n"
        "  \"zqdata/maps.json\": \"" +
        FileDigest(small.Game / "ZqData/maps.json") +
        "\"\n"
        " }\n"
        "}\n";
    EXPECT_EQ(IntegrityList(small.Game.Root(), true), expected);

    const TempDir empty;
    // A folder without files still gives a list, with nothing between the braces, where
    // PublishTree throws.
    EXPECT_NE(IntegrityList(empty.Root(), false).find(" \"files\": {\n }\n}\n"), std::string::npos);
}

}  // namespace
}  // namespace zq::content
