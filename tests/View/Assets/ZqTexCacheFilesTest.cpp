/*
 * Checks the disk cache that spares the client from decoding and compressing a picture twice. A
 * load looks for a ready compressed file, prebaked, beside the source or in the cache folder, and
 * otherwise the picture is decoded and its blocks are written to the cache on the thread pool.
 * Prefetch reads such files ahead and Bytes hands them out. Counters, folders and device flags are
 * static, so the fixture resets them, and a test waits for the pool before it looks at written
 * files.
 */
#include <gtest/gtest.h>

#include "Base/ThreadPool.h"
#include "Platform/Device.h"
#include "Platform/Launch.h"
#include "Support/Engine/TestEngine.h"
#include "Support/TempDir.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/ZqLoading.h"
#include "View/Assets/ZqMapTextures.h"
#include "View/Assets/ZqTexCache.h"

namespace zq {
namespace {

/// A picture whose every pixel differs, so that a wrong or shifted copy shows.
Image Pattern(int w, int h) {
    Image image(w, h);
    // Sides of up to 9 keep the products in a byte, as 8 * 30 is 240; larger pictures would wrap.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.Pixels[size_t(y * w + x)] = Color32{uint8_t(x * 30), uint8_t(y * 30), uint8_t(x * y), 255};
    return image;
}

// The header and the amount of data are chosen separately, so a file can claim more than it holds.
// The header takes 128 bytes.
Bytes Dds(int w, int h, int mips, std::string_view fourCc, size_t data) {
    const auto header = ZqTexCache::Header(w, h, mips, 4, fourCc, 0);
    Bytes file(header.begin(), header.end());
    file.resize(file.size() + data, 0x33);
    return file;
}

// Moves the time back from the file's own, so the result does not depend on the clock during the
// test.
void Age(const Path& file, std::chrono::seconds by) {
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - by);
}

class ZqTexCacheFilesTest : public testing::Test {
protected:
    ZqTexCacheFilesTest() {
        ZqTexCache::Reset();
        // Keeps the tests out of the user's real cache folder.
        ZqTexCache::UseCacheDir(_folder / "cache");
        _source = _folder.Write("out_hd/Map/T/tex/good.png", Pattern(8, 8).EncodePng());
        _folder.Write("out/Map/T/tex/good.png", Pattern(8, 8).EncodePng());
        GltfCache::UseRoots({_folder / "out"});
    }
    ~ZqTexCacheFilesTest() override {
        // Jobs still running may write into the cache folder, which is deleted with _folder right
        // after this body. The second wait covers whatever the release itself may have queued.
        ThreadPool::Shared().WaitIdle();
        ZqMapTextures::ReleaseAll();
        ThreadPool::Shared().WaitIdle();
        GltfCache::UseRoots({});
        ZqTexCache::UseCacheDir({});
        ZqTexCache::KeepFolder.clear();
        ZqTexCache::Reset();
        Device::Current().IsPhone = false;
        ZqLoading::Legacy = false;
    }

    TempDir _folder;
    HeadlessEngine _engine;
    Path _source;
};

TEST_F(ZqTexCacheFilesTest, TheSecondRunTakesAnHdTextureFromTheCacheWithTheSamePicture) {
    const TexturePtr first = ZqMapTextures::Get("Map/T/tex/good.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Format(), TextureFormat::Bc1);
    EXPECT_EQ(ZqTexCache::Misses, 1u);
    // A copy, because the texture is released before the comparison.
    const std::vector<uint8_t> picture = first->Data().Levels;
    // The cache file is written in the background, so neither the count nor the file can be relied
    // on before this.
    ThreadPool::Shared().WaitIdle();
    EXPECT_EQ(ZqTexCache::CacheWrites.load(), 1u);
    const Path cached = ZqTexCache::CachePath(_source);
    EXPECT_EQ(ZqTexCache::DdsFor(_source), cached);
    // No temporary file may stay behind next to the finished one.
    EXPECT_FALSE(std::filesystem::exists(Path(cached) += ".tmp"));

    // Without this the second Get would be answered from memory and never reach the disk.
    ZqMapTextures::ReleaseAll();
    const TexturePtr second = ZqMapTextures::Get("Map/T/tex/good.png");
    ASSERT_TRUE(second);
    EXPECT_EQ(ZqTexCache::DdsHits, 1u) << "the second load comes from the cache file";
    EXPECT_EQ(ZqTexCache::Misses, 1u);
    EXPECT_EQ(second->Name, "good (HD)");
    EXPECT_EQ(second->Format(), first->Format());
    EXPECT_EQ(second->Size(), first->Size());
    EXPECT_EQ(second->MipCount(), first->MipCount());
    // The blocks must match byte for byte, not just look alike.
    EXPECT_EQ(second->Data().Levels, picture);
    EXPECT_EQ(second->Sampling.Anisotropy, 4);
}

TEST_F(ZqTexCacheFilesTest, NamesCacheFilesByTheLowerCasedFullPath) {
    const Path one = ZqTexCache::CachePath(_folder / "Out/A/B.png");
    EXPECT_EQ(one, ZqTexCache::CachePath(_folder / "out/a/b.PNG"));
    EXPECT_NE(one, ZqTexCache::CachePath(_folder / "out/a/c.png"));
    const std::string name = one.stem().string();
    EXPECT_EQ(name.size(), 40u);
    // The first two characters of the name also name the subfolder, which spreads the files over
    // many folders.
    EXPECT_EQ(one.parent_path().filename().string(), name.substr(0, 2));
    EXPECT_EQ(one.parent_path().parent_path(), _folder / "cache");
}

// With --home the folder lies below the given path and HOME is ignored. Without it XDG_CACHE_HOME
// comes before HOME, and zqclient is put in between.
TEST(ZqTexCacheFolderTest, LiesInTheClientsCacheFolderWhichHomeMoves) {
    TempDir user;
    const struct {
        std::vector<std::string> Arguments;
        Launch::Variables Environment;
        Path Expected;
    } cases[] = {
        {{"--home", (user / "play").string()}, {{"HOME", user.Root().string()}}, user / "play" / "cache" / "texcache"},
        {{}, {{"HOME", user.Root().string()}}, user / ".cache" / "zqclient" / "texcache"},
        {{},
         {{"HOME", user.Root().string()}, {"XDG_CACHE_HOME", (user / "xdg").string()}},
         user / "xdg" / "zqclient" / "texcache"},
    };
    for (const auto& one : cases) {
        const Launch kept = Launch::Current();
        Launch::Current() = Launch(one.Arguments, one.Environment);
        const Path folder = ZqTexCache::CacheDir();
        const Path file = ZqTexCache::CachePath(user / "out/a/b.png");
        // Put back before the checks, so that the rest of the run sees its own launch settings
        // whatever they find.
        Launch::Current() = kept;
        EXPECT_EQ(folder, one.Expected);
        EXPECT_EQ(file.parent_path().parent_path(), one.Expected);
    }
}

TEST_F(ZqTexCacheFilesTest, IgnoresStaleShortAndBrokenCacheFiles) {
    const Path cached = ZqTexCache::CachePath(_source);
    Files::Write(cached, Dds(4, 4, 1, "DXT1", 8));
    // Written after the source, so it counts as fresh.
    EXPECT_TRUE(ZqTexCache::DdsFor(_source));
    Age(cached, std::chrono::hours(1));
    EXPECT_FALSE(ZqTexCache::DdsFor(_source)) << "a file older than its source";
    // Writing again also renews the time, which leaves the length as the only reason to refuse the
    // file: 128 bytes are a header and nothing more.
    Files::Write(cached, Bytes(128, 7));
    EXPECT_FALSE(ZqTexCache::DdsFor(_source)) << "a file no longer than a header";

    // Sizes that the file cannot hold are refused; the picture is then decoded and the cache written afresh.
    Files::Write(cached, Dds(1 << 20, 1 << 20, 1 << 30, "DXT1", 64));
    // A DXT1 block covers 4 by 4 pixels in 8 bytes, so the claimed first level alone would take
    // 2^39 bytes, more than 32 bits can count.
    EXPECT_FALSE(ZqTexCache::Load(_source, false, "x"));
    EXPECT_EQ(ZqTexCache::Misses, 0u) << "a file was there";
    ASSERT_TRUE(ZqMapTextures::Get("Map/T/tex/good.png"));
    ThreadPool::Shared().WaitIdle();
    // The picture was decoded from the png meanwhile, and its blocks have replaced the bad file.
    EXPECT_TRUE(ZqTexCache::Load(_source, false, "again"));
}

TEST_F(ZqTexCacheFilesTest, PrefersAFreshPrebakedFileBelowTheHdTree) {
    // The baked tree repeats the relative path of the HD tree with the extension dds.
    const Path baked = _folder.Write("out_hd_bc/Map/T/tex/good.dds", Dds(4, 4, 1, "DXT5", 16));
    Files::Write(ZqTexCache::CachePath(_source), Dds(4, 4, 1, "DXT1", 8));
    ASSERT_TRUE(ZqMapTextures::HdRoot());
    EXPECT_EQ(ZqTexCache::BakedRoot(), _folder / "out_hd_bc");
    EXPECT_EQ(ZqTexCache::DdsFor(_source), baked);
    // Age decides here as it does for the cache: once the baked file is older than the source, the
    // cache file takes over.
    Age(baked, std::chrono::hours(1));
    EXPECT_EQ(ZqTexCache::DdsFor(_source), ZqTexCache::CachePath(_source));
}

TEST_F(ZqTexCacheFilesTest, OnThePhoneAstcBesideTheSourceThenInTheMirrorThenTheCache) {
    Device::Current().IsPhone = true;
    // Set by hand, so that the lookup does not depend on the graphics device that runs the test.
    ZqTexCache::SetAstcGpu(true);
    const Path src = _folder / "out/Map/a/b.png";
    const Path beside = _folder.Write("out/Map/a/b.astc", ZqTexCache::AstcHeader(6, 6, 6, 6));
    const Path mirrored = _folder.Write("astc/out/Map/a/b.astc", ZqTexCache::AstcHeader(6, 6, 6, 6));
    // The picture is written after both ASTC files, and they are chosen all the same.
    _folder.Write("out/Map/a/b.png", Pattern(4, 4).EncodePng());
    Files::Write(ZqTexCache::CachePath(src), Dds(4, 4, 1, "ETC2", 8));
    EXPECT_EQ(ZqTexCache::CompressedFor(src), beside);
    // Taking away the winner each time uncovers the next place in the order.
    std::filesystem::remove(beside);
    EXPECT_EQ(ZqTexCache::CompressedFor(src), mirrored);
    std::filesystem::remove(mirrored);
    EXPECT_EQ(ZqTexCache::CompressedFor(src), ZqTexCache::CachePath(src));
    EXPECT_TRUE(ZqTexCache::Load(src, false, "etc"));

    // The same path now holds DXT1 instead of ETC2, so the format alone makes the difference.
    Files::Write(ZqTexCache::CachePath(src), Dds(4, 4, 1, "DXT1", 8));
    EXPECT_FALSE(ZqTexCache::Load(src, false, "bc")) << "no BC blocks on the phone";
    ZqTexCache::SetRoots(_folder / "out_hd");
    EXPECT_FALSE(ZqTexCache::BakedRoot());
}

TEST_F(ZqTexCacheFilesTest, WithHdOffAstcFilesOfTheStandardPicturesStillReplaceThem) {
    Device::Current().IsPhone = true;
    ZqTexCache::SetAstcGpu(true);
    ZqMapTextures::Hd = false;
    const auto header = ZqTexCache::AstcHeader(6, 6, 6, 6);
    Bytes astc(header.begin(), header.end());
    // One block of 6 by 6 pixels takes 16 bytes, which is the whole picture.
    astc.resize(astc.size() + 16, 0);
    const Path chunk = _folder.Write("out/Map/T/tex/good.astc", astc);
    _folder.Write("out/Map/T/obj/tree.glb", std::string_view("glb"));
    // Images inside a model are looked for in a folder that bears the model's name.
    const Path leaf = _folder.Write("out/Map/T/obj/tree/leaf.astc", astc);
    ASSERT_TRUE(ZqMapTextures::Active());
    EXPECT_EQ(ZqMapTextures::HdFile("Map/T/tex/good.png"), chunk) << "not the HD picture, which is off";
    EXPECT_EQ(ZqMapTextures::HdFile("Map/T/obj/tree/leaf.png"), leaf) << "an image embedded in a model";
    EXPECT_FALSE(ZqMapTextures::HdFile("Map/T/obj/tree/bark.png"));
    const TexturePtr texture = ZqMapTextures::Get("Map/T/tex/good.png");
    // Put back before the checks, because a failed ASSERT leaves the test at once and the fixture
    // does not restore this switch.
    ZqMapTextures::Hd = true;
    if (Texture::Supports(TextureFormat::Astc6x6)) {
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->Format(), TextureFormat::Astc6x6);
        EXPECT_EQ(ZqMapTextures::Compressed, 1);
    } else {
        // A device without ASTC: the file is not decoded as a picture, and the failure is remembered.
        EXPECT_FALSE(texture);
        EXPECT_EQ(ZqTexCache::Misses, 0u);
    }
    // Holds in both branches, as a failed load is kept as an entry too.
    EXPECT_EQ(ZqMapTextures::Loaded(), 1);
}

TEST_F(ZqTexCacheFilesTest, ReadsAheadOncePerSourceAndDropsWhatIsNotKept) {
    const Path other = _folder.Write("out_hd/Map/U/tex/other.png", Pattern(4, 4).EncodePng());
    Files::Write(ZqTexCache::CachePath(_source), Dds(4, 4, 1, "DXT1", 8));
    Files::Write(ZqTexCache::CachePath(other), Dds(4, 4, 1, "DXT1", 8));
    const auto one = ZqTexCache::Prefetch(_source);
    ASSERT_TRUE(one);
    // The path differs in letter case only, so it must join the read already under way.
    const auto again = ZqTexCache::Prefetch(_folder / "out_hd/MAP/t/TEX/Good.PNG");
    ASSERT_TRUE(again);
    EXPECT_EQ(ZqTexCache::PrefetchPending(), 1) << "one read per source, whatever its spelling";
    const Path missing = _folder / "out_hd/Map/T/tex/none.png";
    EXPECT_FALSE(ZqTexCache::Prefetch(missing));
    // A group in which nothing can be read must be ready at once, or a caller that polls it would
    // wait for nothing.
    const std::vector<Path> none{missing};
    EXPECT_EQ(ZqTexCache::Prefetch(none).wait_for(std::chrono::seconds(0)), std::future_status::ready);
    const auto group = ZqTexCache::Prefetch(std::vector<Path>{_source, other, missing});
    EXPECT_NE(group.wait_for(std::chrono::seconds(60)), std::future_status::timeout) << "a group can be polled";
    // A finished read stays counted until somebody takes it.
    EXPECT_EQ(ZqTexCache::PrefetchPending(), 2);
    // Each file has 128 bytes of header and 8 of data. The total is 272 and not 408, so the group
    // did not read the first source again.
    EXPECT_EQ(ZqTexCache::BytesRead.load(), 2u * 136);

    std::optional<ZqTexCache::Blob> blob = ZqTexCache::Bytes(_source);
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->Length, 136);
    // The buffer may be longer than the file, so Length and not the size of Data tells how much is
    // valid.
    EXPECT_GE(blob->Data.size(), 136u);
    EXPECT_EQ(ZqTexCache::PrefetchedHits, 1u);
    // Gives the buffer back and empties the caller's variable, so the bytes cannot be used
    // afterwards.
    ZqTexCache::Return(blob);
    EXPECT_FALSE(blob);
    blob = ZqTexCache::Bytes(_source);
    ASSERT_TRUE(blob) << "read again from the file";
    // Bytes had taken the entry out, so this read went to the disk and the hits stay at 1.
    EXPECT_EQ(ZqTexCache::PrefetchedHits, 1u);
    EXPECT_EQ(ZqTexCache::BytesRead.load(), 3u * 136);
    ZqTexCache::Return(blob);

    ZqTexCache::Prefetch(_source);
    // Two entries are waiting now, and only the one whose path contains this folder survives the
    // drop.
    ZqTexCache::KeepFolder = "/Map/U/";
    ZqTexCache::DropPrefetched();
    EXPECT_EQ(ZqTexCache::PrefetchPending(), 1);
    EXPECT_TRUE(ZqTexCache::Bytes(other));
    EXPECT_EQ(ZqTexCache::PrefetchedHits, 2u) << "the kept entry was the other map's";
}

TEST_F(ZqTexCacheFilesTest, KeepsOnlyBlockCompressedTexturesAndNothingUnderLegacyLoading) {
    TexturePtr plain = Texture::Create("plain", TextureData::FromImage(Pattern(4, 4)));
    // The pixels stay readable, so the missing block compression is what keeps this texture out of
    // the cache.
    plain->KeepReadable = true;
    ZqTexCache::Store(_source, plain);
    TexturePtr blocks = Texture::Create("blocks", TextureData::Compress(Pattern(4, 4)));
    ZqLoading::Legacy = true;
    ZqTexCache::Store(_source, blocks);
    // A fresh and complete file, so the refusals below come from the legacy switch and not from
    // the file.
    Files::Write(ZqTexCache::CachePath(_source), Dds(4, 4, 1, "DXT1", 8));
    EXPECT_FALSE(ZqTexCache::DdsFor(_source));
    EXPECT_FALSE(ZqTexCache::Prefetch(_source));
    EXPECT_FALSE(ZqTexCache::Bytes(_source));
    // Checking for no writes means something only after the pool has had the time to make them.
    ThreadPool::Shared().WaitIdle();
    EXPECT_EQ(ZqTexCache::CacheWrites.load(), 0u);
    ZqLoading::Legacy = false;
    // The same texture is stored once the switch is off, which shows that it was fit for the cache
    // all along.
    ZqTexCache::Store(_source, blocks);
    ThreadPool::Shared().WaitIdle();
    EXPECT_EQ(ZqTexCache::CacheWrites.load(), 1u);
}

}  // namespace
}  // namespace zq
