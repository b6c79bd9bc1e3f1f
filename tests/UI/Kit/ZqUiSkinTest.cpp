#include <gtest/gtest.h>

#include "Base/ThreadPool.h"
#include "Engine/Render/Texture.h"
#include "Support/LogCapture.h"
#include "Support/UI/UiFixture.h"
#include "View/Assets/ZqTexCache.h"

namespace zq {
namespace {

constexpr Color32 Red{255, 0, 0, 255};
constexpr Color32 Blue{0, 0, 255, 255};

TEST(ZqSpriteRef, ValidityTextAndJson) {
    EXPECT_TRUE(ZqSpriteRef(0, 0, 0).Valid());
    EXPECT_TRUE(ZqSpriteRef(254, 1, 1).Valid());
    EXPECT_FALSE(ZqSpriteRef(255, 0, 0).Valid());
    EXPECT_FALSE(ZqSpriteRef(-1, 0, 0).Valid());
    EXPECT_EQ(ZqSpriteRef(4, 13, 5).ToString(), "4/13/5");
    EXPECT_EQ(ZqSpriteRef::From(MiniJson::Parse(R"({"pack": 4, "frame": 2})")), ZqSpriteRef(4, 0, 2));
    EXPECT_EQ(ZqSpriteRef::From(MiniJson::Parse(R"({"group": 4})")), ZqSpriteRef::Invalid());
    EXPECT_EQ(ZqUiSkin::Rel(30), "CashShop");
    EXPECT_FALSE(ZqUiSkin::Rel(31));
}

TEST(ZqUiSkin, CutsFramesFromTheTopLeftAndKeepsThem) {
    UiFixture ui;
    // Group 0 is empty; group 3 gets two entries that number their frames on.
    ui.Packs.WriteGradientPack("common", {64, 32}, R"([
        {"index": 3, "frames": [{"x": 8, "y": 4, "w": 16, "h": 8}]},
        {"index": 3, "frames": [{"x": 0, "y": 0, "w": 0, "h": 5}, {"x": 60, "y": 30, "w": 10, "h": 10}]}])");
    ui.Remake();
    ZqUiSkin& skin = *ui.Skin;
    EXPECT_FALSE(skin.Get(1, 0, 0));
    const SpritePtr frame = skin.Get(1, 3, 0);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Name, "common/3/0");
    EXPECT_EQ(frame->Area, (Rect{8, 32 - 4 - 8, 16, 8}));
    EXPECT_EQ(skin.Get("COMMON", 3, 0), frame);  // names ignore case; whole frames are made once
    EXPECT_EQ(skin.Size(1, 3, 0), Vec2(16, 8));
    EXPECT_EQ(skin.Get(1, 3, 1)->Area.Width, 1);  // a frame 0 wide is one pixel wide
    // A part past the frame's right edge is cut at the edge; parts are cached by their rectangle.
    const SpritePtr part = skin.Sub(1, 3, 0, 12, 0, 10, 8);
    EXPECT_EQ(part->Area, (Rect{20, 20, 4, 8}));
    EXPECT_EQ(skin.Sub(1, 3, 0, 12.7f, 0, 10, 8), part);
    // A frame that reaches past its atlas is cut to it.
    EXPECT_EQ(skin.Get(1, 3, 2)->Area, (Rect{60, 0, 4, 2}));
    EXPECT_FALSE(skin.Get(1, 3, 3));
    EXPECT_FALSE(skin.Get(1, -1, 0));
    EXPECT_EQ(skin.Loaded(), 1u);
}

TEST(ZqUiSkin, CandidatesFollowHdAndScreenHeight) {
    UiFixture ui;
    ui.Packs.WritePack("main", {4, 4}, Red, "[]");
    ui.Packs.WritePack("main", {4, 4}, Blue, "[]", "out_v2");
    ui.Packs.Folder.Write("out_hd/SpriteImage/readme.txt", "");
    ZqUiSkin skin(ui.Packs.Out, true);
    ASSERT_TRUE(skin.HdAvailable());
    int height = 1440;
    ZqUiSkin::ScreenHeight = [&] { return height; };
    const auto folders = [&](std::string_view name) {
        std::vector<std::string> found;
        for (const auto& [root, file] : skin.Candidates(name)) {
            found.push_back(root.filename().string() + "/" + file.parent_path().filename().string());
        }
        return found;
    };
    EXPECT_EQ(folders("main"), (std::vector<std::string>{"out_hd/SpriteImage_2x", "out_hd/SpriteImage",
                                                         "out_v2/SpriteImage", "out/SpriteImage"}));
    height = 1441;
    EXPECT_EQ(folders("main")[0], "out_hd/SpriteImage");
    EXPECT_EQ(folders("Item")[0], "out_hd/SpriteImage_2x");
    skin.UseHd = false;
    EXPECT_EQ(folders("main").size(), 2u);
    // A pack in both plain roots comes from out_v2.
    EXPECT_EQ(skin.Get("main", 0, 0), nullptr);
    EXPECT_EQ(skin.PackFrom("main")->parent_path().parent_path().filename(), "out_v2");
    ZqUiSkin::ScreenHeight = nullptr;
}

TEST(ZqUiSkin, BrokenPacksWarnOnceAndFallBack) {
    UiFixture ui;
    ConsoleCapture log;
    // The HD candidate names a missing atlas, out_v2 is cut short, out is sound.
    ui.Packs.Folder.Write("out_hd/SpriteImage/readme.txt", "");
    ui.Packs.Folder.Write("out_hd/SpriteImage_2x/system.json", R"({"atlases": [{"file": "atlas/none.png"}]})");
    ui.Packs.Folder.Write("out_v2/SpriteImage/system.json", R"({"atlases": [{"file": "atl)");
    ui.Packs.WritePack("system", {8, 8}, Red, R"([{"frames": [{"w": 8, "h": 8}]}])");
    // An atlas path that climbs out of the root, and a group index that would ask for a huge list.
    ui.Packs.Folder.Write("out/SpriteImage/escape.json", R"({"atlases": [{"file": "../../../etc/passwd"}]})");
    ui.Packs.Folder.Write("out/SpriteImage/huge.json", R"({"groups": [{"index": 1e12, "frames": [{}]}]})");
    ui.Packs.Folder.Write("out/SpriteImage/negative.json", R"({"groups": [{"index": -1, "frames": [{}]}]})");
    ui.Skin = std::make_unique<ZqUiSkin>(ui.Packs.Out, true);
    ASSERT_TRUE(ui.Skin->Get(5, 0, 0));
    EXPECT_EQ(ui.Skin->PackFrom("system")->parent_path().parent_path().filename(), "out");
    for (const char* broken : {"escape", "huge", "negative", "absent"}) {
        EXPECT_FALSE(ui.Skin->Get(broken, 0, 0)) << broken;
        EXPECT_FALSE(ui.Skin->Get(broken, 0, 0)) << broken;
        EXPECT_TRUE(ui.Skin->IsLoaded(broken));
    }
    EXPECT_EQ(log.Count("[zq] ui pack system ("), 2);
    EXPECT_EQ(log.Count("[zq] ui pack escape ("), 1);
    EXPECT_EQ(log.Count("leaves the assets root"), 1);
    EXPECT_EQ(log.Count("[zq] ui pack absent not found"), 1);
    EXPECT_TRUE(ui.Skin->AtlasFiles("absent").empty());
}

TEST(ZqUiSkin, AnAtlasKeepsWhatItsFramesReachAndDecodesWhenFirstRead) {
    UiFixture ui;
    constexpr Vec2i Whole(64, 32);
    // Frames reach 24 pixels right and 16 down; a pixel more of each way keeps filtered edges as they were.
    ui.Packs.WriteGradientPack("login", Whole, R"([{"frames": [{"x": 8, "y": 4, "w": 16, "h": 8},
        {"x": 0, "y": 10, "w": 4, "h": 6}]}])");
    ui.Remake();
    const SpritePtr frame = ui.Skin->Get("login", 0, 0);
    ASSERT_TRUE(frame);
    Texture& atlas = *frame->Picture;
    EXPECT_TRUE(atlas.Deferred()) << "a pack's pixels wait for a screen that draws them";
    EXPECT_EQ(atlas.Size(), Vec2i(25, 17));
    EXPECT_EQ(frame->Area, (Rect{8, 17 - 4 - 8, 16, 8}));
    const Image kept = atlas.ReadPixels();
    EXPECT_FALSE(atlas.Deferred());
    ASSERT_EQ(Vec2i(kept.Width, kept.Height), atlas.Size());
    int differing = 0;
    for (int top = 0; top < kept.Height; ++top) {
        for (int x = 0; x < kept.Width; ++x) {
            const Color32 whole{uint8_t(x * 255 / (Whole.x - 1)), uint8_t(top * 255 / (Whole.y - 1)), 0, 255};
            differing += kept.At(x, kept.Height - 1 - top) != whole;
        }
    }
    EXPECT_EQ(differing, 0) << "every pixel kept is the whole atlas's pixel at the same place from the top left";
    ui.Skin->Evict("LOGIN");
    EXPECT_TRUE(atlas.Deferred());
    EXPECT_EQ(atlas.ReadPixels().Pixels, kept.Pixels) << "an evicted atlas decodes again as it was";
}

TEST(ZqUiSkin, ReleasingAPackKeepsShownImagesWhole) {
    UiFixture ui;
    ui.Packs.WritePack("guild", {8, 8}, Red, R"([{"frames": [{"w": 8, "h": 8}]}])");
    ui.Remake();
    ASSERT_EQ(ui.Skin->AtlasFiles("guild").size(), 1u);
    Element& shown = ui.Ui->Sprite(ui.Ui->Screen, {ZqUiSkin::Guild, 0, 0}, 10, 10);
    const SpritePtr part = ui.Skin->Sub(ZqUiSkin::Guild, 0, 0, 0, 0, 4, 4);
    const std::weak_ptr<Texture> atlas = part->Picture;
    ui.Skin->Release("GUILD");
    EXPECT_FALSE(ui.Skin->IsLoaded("guild"));
    ui.Frame();
    // The image still holds its atlas, and nothing cut before is handed out again.
    EXPECT_TRUE(atlas.lock());
    EXPECT_EQ(shown.As<CanvasImage>()->GetSprite()->Picture, atlas.lock());
    EXPECT_NE(ui.Skin->Sub(ZqUiSkin::Guild, 0, 0, 0, 0, 4, 4), part);
    shown.Destroy();
    ui.Frame();
    ui.Skin->Clear();
    EXPECT_EQ(ui.Skin->Loaded(), 0u);
}

TEST(ZqUiSkin, WideAtlasesAreCompressedOnceAndLaterTakenFromTheCache) {
    UiFixture ui;
    ZqTexCache::Reset();
    ZqTexCache::UseCacheDir(ui.Packs.Folder / "cache");
    const Image wide(ZqUiSkin::CompressAbove + 8, 8, Red);
    ui.Packs.WritePack("main", {wide.Width, wide.Height}, Red, R"([{"frames": [{"x": 4, "w": 8, "h": 8}]}])");
    ui.Packs.WritePack("system", {ZqUiSkin::CompressAbove, 8}, Blue, R"([{"frames": [{"w": 8, "h": 8}]}])");
    TextureData expected = TextureData::Compress(wide, true);
    expected.Levels.resize(TextureLayout::Of(expected.Format).LevelBytes(wide.Width, wide.Height));

    const auto load = [&] {
        ui.Remake();
        const SpritePtr system = ui.Skin->Get(ZqUiSkin::System, 0, 0);
        ASSERT_TRUE(system);
        EXPECT_EQ(system->Picture->Format(), TextureFormat::Rgba8) << "an atlas of 4096 pixels is not compressed";
        const SpritePtr main = ui.Skin->Get(ZqUiSkin::Main, 0, 0);
        ASSERT_TRUE(main);
        EXPECT_EQ(main->Area, (Rect{4, 0, 8, 8}));
        const Texture& atlas = *main->Picture;
        EXPECT_EQ(atlas.Format(), TextureFormat::Bc1);
        EXPECT_EQ(atlas.MipCount(), 1);
        EXPECT_EQ(atlas.Sampling, TextureSampling::Clamped(TextureFilter::Point));
        ThreadPool::Shared().WaitIdle();
    };
    load();
    EXPECT_EQ(ZqTexCache::Misses, 2u);
    EXPECT_EQ(ZqTexCache::CacheWrites.load(), 1u) << "only the wide atlas is kept";
    EXPECT_EQ(ZqTexCache::DdsHits, 0u);

    load();
    EXPECT_EQ(ZqTexCache::DdsHits, 1u) << "the second start takes the wide atlas from the cache";
    EXPECT_EQ(ZqTexCache::Misses, 3u);
    EXPECT_EQ(ZqTexCache::CacheWrites.load(), 1u);
    // Read back from the cache file, it holds the same blocks as a fresh compression.
    const std::optional<ZqTexCache::Blob> file =
        ZqTexCache::Read(ZqTexCache::CachePath(ui.Packs.Out / "atlas/main.png"));
    ASSERT_TRUE(file);
    const auto info = ZqTexCache::ParseDds(file->View(), file->Length, false);
    ASSERT_TRUE(info);
    EXPECT_EQ(ZqTexCache::DataOf(file->View(), *info, false).Levels, expected.Levels);
    ZqTexCache::UseCacheDir({});
    ZqTexCache::Reset();
}

}  // namespace
}  // namespace zq
