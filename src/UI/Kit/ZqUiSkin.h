#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "Base/Hook.h"
#include "Engine/Canvas/Sprite.h"
#include "Platform/Files.h"
#include "UI/Kit/ZqSpriteRef.h"

namespace zq {

/// Compares names the way pack names are compared: ignoring case.
struct IgnoreCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view left, std::string_view right) const;
};

/// The sprite packs of one UI: finds each pack's files (HD art when wanted and there), loads its atlases once (their
/// pixels when first drawn or ensured), cuts sprites on demand and keeps them. A sprite holds its atlas, so releasing
/// a pack never blanks an image that still shows one. Main thread only.
class ZqUiSkin {
public:
    struct Frame {
        int32_t Atlas = 0;
        /// In atlas pixels from the top left, y down.
        int32_t X = 0;
        int32_t Y = 0;
        int32_t W = 0;
        int32_t H = 0;
        SpritePtr Whole;
    };
    struct Pack {
        float Scale = 1;
        std::vector<TexturePtr> Atlases;
        std::vector<std::vector<Frame>> Groups;
        Path From;
    };

    static constexpr std::array<std::string_view, 31> PackNames = {
        "mouse",  "common",  "loading",   "login",       "main",      "system",        "inventory", "maploading",
        "item",   "shop",    "oreproc",   "mining",      "exchange",  "summon",        "itemmake",  "itemupgrade",
        "trade",  "dungeon", "unit",      "unitparts",   "class",     "tutorial",      "pvp",       "guild",
        "emblem", "trunk",   "cribattle", "itemcombine", "patriarch", "unmannedminer", "CashShop"};
    static constexpr int Common = 1;
    static constexpr int Main = 4;
    static constexpr int System = 5;
    static constexpr int Inventory = 6;
    static constexpr int Item = 8;
    static constexpr int Shop = 9;
    static constexpr int Guild = 23;
    /// Group indexes above this fail their pack: a broken file must not make us allocate without end.
    static constexpr int32_t MaxGroupIndex = 65535;
    /// Atlases wider than this are compressed once and later loaded from the texture cache.
    static constexpr int CompressAbove = 4096;

    /// Asked for a text-free picture before a frame is cut (name, group, frame, HD, size in units). Optional: a
    /// program that installs no painted words cuts every frame from the skin's own art.
    static inline OptionalHook<SpritePtr(std::string_view, int, int, bool, Vec2)> TextFree;
    /// The screen height that decides which HD folder comes first. Optional: the client sets the window's, and a
    /// skin without a window orders the folders as for the smallest screens.
    static inline OptionalHook<int()> ScreenHeight;

    bool UseHd = false;

    ZqUiSkin(std::optional<Path> outRoot, bool useHd);

    bool HdAvailable() const;
    /// The table name for 0..30, else none.
    static std::optional<std::string_view> Rel(int pack);

    SpritePtr Get(int pack, int group, int frame);
    SpritePtr Get(std::string_view name, int group, int frame);
    SpritePtr Get(const ZqSpriteRef& ref) { return ref.Valid() ? Get(ref.Pack, ref.Group, ref.Frame) : nullptr; }
    /// The same frame with words painted in for one language (the pack "lang/{language}/{name}"); none when the
    /// content letters it in no such way.
    SpritePtr Lettered(const ZqSpriteRef& ref, std::string_view language);
    /// In UI units; zero when the frame is missing.
    Vec2 Size(int pack, int group, int frame);
    Vec2 Size(std::string_view name, int group, int frame);
    /// A part of a frame, in units from its top-left corner.
    SpritePtr Sub(int pack, int group, int frame, float x, float y, float w, float h);
    SpritePtr Sub(std::string_view name, int group, int frame, float x, float y, float w, float h);

    /// Loads a pack and sends its atlases to the device.
    void Ensure(std::string_view name);
    /// The atlases of a pack, loaded now; none when it is missing.
    std::span<const TexturePtr> Atlases(std::string_view name);
    bool IsLoaded(std::string_view name) const { return _packs.contains(name); }
    size_t Loaded() const { return _packs.size(); }
    std::optional<Path> PackFrom(std::string_view name) const;
    /// The atlas files of a pack not loaded yet, to read ahead.
    std::vector<Path> AtlasFiles(std::string_view name) const;
    void Release(std::string_view name);
    /// Drops the device's copies of a pack's atlases that can be decoded again, for a screen that is gone for now;
    /// its images draw again as they were, decoding at their next frame.
    void Evict(std::string_view name);
    void Clear();

    /// The places a pack's JSON is looked for, in order: root and file.
    std::vector<std::pair<Path, Path>> Candidates(std::string_view name) const;

private:
    const Pack* Load(std::string_view name);
    std::optional<Pack> Read(std::string_view name, const Path& root, const Path& file) const;
    const Frame* FindFrame(const Pack& pack, int group, int frame) const;
    SpritePtr Cut(std::string_view name, const Pack& pack, const Frame& frame, int group, int index, Vec4 rect) const;

    std::optional<Path> _out;
    std::optional<Path> _outV2;
    std::optional<Path> _outHd;
    std::map<std::string, std::optional<Pack>, IgnoreCaseLess> _packs;
    std::map<std::tuple<std::string, int, int, int, int, int, int>, SpritePtr> _subs;
};

}  // namespace zq
