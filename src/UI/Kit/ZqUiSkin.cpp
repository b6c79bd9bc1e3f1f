/*
 * Turns named sprite packs, each a JSON file with its atlas pictures, into sprites that the UI can
 * draw. A request goes through `Load`, which reads the pack from the first candidate file that
 * works and remembers the result, a miss included; `FindFrame` then checks the indices and `Cut`
 * makes the sprite. Finished sprites are kept on their frame, or in `_subs` for parts of a frame.
 * Sizes and rects are given in unscaled units, and the pack's scale converts them to atlas pixels.
 * Pointers and spans into a pack hold until `Release` or `Clear` drops it.
 */
#include "UI/Kit/ZqUiSkin.h"

#include <algorithm>
#include <cmath>

#include "Base/Console.h"
#include "Base/Format.h"
#include "Base/Json.h"
#include "Base/Text.h"
#include "Engine/Render/Texture.h"
#include "Game/Services/ZqAssetPaths.h"
#include "Game/Services/ZqFs.h"
#include "Game/Services/ZqProf.h"
#include "View/Assets/ZqTexCache.h"

namespace zq {
namespace {

// A missing or empty root gives none, which switches off every folder derived from it.
std::optional<Path> Trimmed(const std::optional<Path>& root) {
    if (!root || root->empty()) return std::nullopt;
    std::string text = root->string();
    // Stops at one character, so that the root "/" stays as it is: "/data/out//" becomes
    // "/data/out".
    while (text.size() > 1 && (text.back() == '/' || text.back() == '\\'))
        text.pop_back();
    return Path(text);
}

// A pack's relative name comes from content too (a map's picture), so it must stay below the sprite folder.
std::optional<Path> PackFile(const Path& root, std::string_view folder, std::string_view name) {
    // The name may hold folders of its own, as the "lang/..." names from `Lettered` do, so the
    // joined path is what gets checked.
    const std::optional<Path> inFolder = Files::Confine(root / folder, std::string(name) + ".json");
    return inFolder;
}

// Atlases this wide cost a noticeable decode at every start, so they are kept compressed in the texture cache. Atlases
// draw without mipmaps, so only the first level is kept.
TexturePtr DecodeAtlas(const Path& file, std::span<const uint8_t> bytes) {
    const Image image = Image::Decode(bytes);
    // Block compression works on squares of 4 by 4 pixels, hence the test on both sides.
    const bool blocks =
        image.Width > ZqUiSkin::CompressAbove && image.Width % 4 == 0 && image.Height % 4 == 0 && ZqTexCache::AllowBc();
    if (!blocks) return Texture::FromImage(file.stem().string(), image, true, false);
    TextureData data = TextureData::Compress(image, true);
    // The levels lie one after another with the largest first, so shortening the buffer to the
    // first one's size drops the mipmaps. `MipCount` has to be set to match.
    data.Levels.resize(TextureLayout::Of(data.Format).LevelBytes(data.Width, data.Height));
    data.MipCount = 1;
    TexturePtr texture = Texture::Create(file.stem().string(), std::move(data));
    // Stored here, while the texture still has its pixels: `Read` gives up the readable copy when
    // it uploads.
    ZqTexCache::Store(file, texture);
    return texture;
}

// A PNG's size from its header, without decoding it; none for anything else.
std::optional<Vec2i> PngSize(std::span<const uint8_t> file) {
    constexpr uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width at 16 and height at 20.
    if (file.size() < 24 || !std::equal(std::begin(Signature), std::end(Signature), file.begin())) return std::nullopt;
    const auto word = [&](size_t at) {
        // Big-endian, and summed in 64 bits so that a first byte of 0x80 or more gives a large
        // number instead of a negative one. The bytes 0, 0, 2, 0 give 512.
        return int64_t(file[at]) << 24 | int64_t(file[at + 1]) << 16 | int64_t(file[at + 2]) << 8 | file[at + 3];
    };
    const int64_t width = word(16);
    const int64_t height = word(20);
    if (width < 1 || height < 1 || width > Image::MaxSide || height > Image::MaxSide) return std::nullopt;
    return Vec2i(int(width), int(height));
}

// Most atlases are only partly filled: the device gets the top-left part that the pack's frames reach, with a pixel
// more on the right and below, so that a filtered edge reads the same neighbour as it did in the whole atlas. Its
// pixels are decoded when a screen first draws it, since many windows are built long before they are shown.
TexturePtr DeferAtlas(const Path& file, Bytes& bytes, Vec2i used) {
    const std::optional<Vec2i> size = PngSize(bytes);
    // Returns before `bytes` is moved from, because the caller hands the same bytes to
    // `DecodeAtlas` when it gets null.
    if (!size || size->x > ZqUiSkin::CompressAbove) return nullptr;
    // Frames that reach 300 by 200 in a 512 by 512 atlas keep 301 by 201; a frame that touches the
    // atlas's edge gets no extra pixel there.
    const Vec2i kept = glm::clamp(used + 1, Vec2i(1), *size);
    TextureData shape{kept.x, kept.y, TextureFormat::Rgba8, true, 1, {}};
    return Texture::CreateDeferred(file.stem().string(), shape, [bytes = std::move(bytes), kept, file] {
        const auto profile = ZqProf::S("ui.atlas");
        Image image = Image::Decode(bytes);
        // Rows count from the bottom, so the top of the picture is its last rows.
        if (image.Width != kept.x || image.Height != kept.y) {
            // The decoded picture is measured again, so the crop never asks for more than it has.
            // With 512 rows and 201 kept, the crop starts at row 311.
            const Vec2i part = glm::min(kept, Vec2i(image.Width, image.Height));
            image = image.Cropped(0, image.Height - part.y, part.x, part.y);
        }
        return TextureData::FromImage(image, true, false);
    });
}

}  // namespace

// Names that differ only in case count as equal, so a container ordered by this holds one entry
// for "Item" and "item".
bool IgnoreCaseLess::operator()(std::string_view left, std::string_view right) const {
    return CompareIgnoreCase(left, right) < 0;
}

ZqUiSkin::ZqUiSkin(std::optional<Path> outRoot, bool useHd) : _out(Trimmed(outRoot)) {
    if (_out) {
        _outV2 = ZqAssetPaths::Sibling(*_out, "out_v2");
        _outHd = ZqAssetPaths::Sibling(*_out, "out_hd");
    }
    // Must follow the sibling paths above, since `HdAvailable` looks into `_outHd`.
    UseHd = useHd && HdAvailable();
}

bool ZqUiSkin::HdAvailable() const {
    return _outHd && ZqFs::FolderExists(*_outHd / "SpriteImage");
}

std::optional<std::string_view> ZqUiSkin::Rel(int pack) {
    if (pack < 0 || pack >= int(PackNames.size())) return std::nullopt;
    return PackNames[size_t(pack)];
}

// Lists the places to look for a pack, best first, without checking that the files exist. Each
// file comes with its root because atlas paths inside the JSON are relative to that root. `UseHd`
// and `ScreenHeight` are read here, so changing them does not touch a pack that is already loaded
// until it is released.
std::vector<std::pair<Path, Path>> ZqUiSkin::Candidates(std::string_view name) const {
    std::vector<std::pair<Path, Path>> candidates;
    const auto add = [&](const std::optional<Path>& root, std::string_view folder) {
        if (!root) return;
        if (const auto file = PackFile(*root, folder, name)) candidates.emplace_back(*root, *file);
    };
    if (UseHd && _outHd) {
        const int height = ScreenHeight ? ScreenHeight() : 0;
        // A height of exactly 1440, or no `ScreenHeight` at all, prefers the 2x folder; "item"
        // prefers it at every height. The other folder stays as the fallback.
        const bool big = height > 1440 && !EqualsIgnoreCase(name, "item");
        add(_outHd, big ? "SpriteImage" : "SpriteImage_2x");
        add(_outHd, big ? "SpriteImage_2x" : "SpriteImage");
    }
    add(_outV2, "SpriteImage");
    add(_out, "SpriteImage");
    return candidates;
}

// Builds a whole pack or throws: one missing atlas fails the file, and `Load` then moves on to the
// next candidate.
std::optional<ZqUiSkin::Pack> ZqUiSkin::Read(std::string_view name, const Path& root, const Path& file) const {
    const Json json = MiniJson::Parse(ZqFs::ReadAllText(file));
    Pack pack;
    pack.Scale = json.Float("scale", 1);
    // Written as a negation so that NaN fails too. Sizes are divided by the scale later, so zero
    // must not get through.
    if (!(pack.Scale > 0) || !std::isfinite(pack.Scale)) throw DataError("the scale is not a positive number");
    pack.From = file;
    for (const Json& group : json["groups"].Items()) {
        // A group without an index takes the slot after the highest so far: after index 5 it
        // becomes 6. Skipped numbers stay as empty groups, and groups that repeat an index append
        // their frames to the same slot.
        const double wanted = group.Num("index", double(pack.Groups.size()));
        const std::span<const Json> frames = group["frames"].Items();
        // Checked as a double before the cast, which would be undefined for NaN or a negative
        // number. The upper limit also bounds the resize below.
        if (!(wanted >= 0) || wanted > MaxGroupIndex) {
            if (frames.empty()) continue;
            throw DataError(Format("group index {0} is out of range", wanted));
        }
        const auto index = size_t(wanted);
        if (pack.Groups.size() <= index) pack.Groups.resize(index + 1);
        for (const Json& frame : frames) {
            pack.Groups[index].push_back({frame.Int("atlas", 0), frame.Int("x", 0), frame.Int("y", 0),
                                          frame.Int("w", 0), frame.Int("h", 0), nullptr});
        }
    }
    const std::span<const Json> atlases = json["atlases"].Items();
    // How far right and down each atlas's frames reach.
    std::vector<Vec2i> used(atlases.size(), Vec2i(0));
    for (const auto& frames : pack.Groups) {
        for (const Frame& frame : frames) {
            if (frame.Atlas < 0 || size_t(frame.Atlas) >= used.size()) continue;
            // A frame at x 10 with width 20 reaches 30. Negative values count as 0, so they cannot
            // shrink the reach.
            const Vec2i end = glm::max(Vec2i(frame.X, frame.Y), 0) + glm::max(Vec2i(frame.W, frame.H), 0);
            used[size_t(frame.Atlas)] = glm::max(used[size_t(frame.Atlas)], end);
        }
    }
    pack.Atlases.resize(atlases.size());
    for (size_t i = 0; i < atlases.size(); ++i) {
        if (!atlases[i].Has("file")) throw DataError(Format("atlas {0} has no file", i));
        const std::string relative = atlases[i].Str("file");
        const std::optional<Path> image = Files::Confine(root, relative);
        if (!image) throw DataError(Format("the atlas path {0} leaves the assets root", relative));
        if (!ZqFs::Exists(*image)) throw FileError("find", *image, ENOENT);
        const std::string scope = "ui.pack " + std::string(name);
        const auto profile = ZqProf::S(scope);
        TexturePtr texture = ZqTexCache::Load(*image, false, image->stem().string());
        if (!texture) {
            Bytes bytes = ZqFs::ReadAllBytes(*image);
            // An atlas that no frame reaches has nothing to crop to, so it is decoded whole.
            texture = used[i] == Vec2i(0) ? nullptr : DeferAtlas(*image, bytes, used[i]);
            if (!texture) texture = DecodeAtlas(*image, bytes);
        }
        texture->Sampling = TextureSampling::Clamped(pack.Scale > 1 ? TextureFilter::Bilinear : TextureFilter::Point);
        // A deferred atlas has no levels yet and is left alone; uploading it here would decode it
        // at load time.
        if (!texture->Data().Levels.empty()) {
            texture->KeepReadable = false;
            texture->Upload();
        }
        pack.Atlases[i] = std::move(texture);
    }
    return pack;
}

// A failed load is stored as an empty entry, so a missing pack costs one search and one warning,
// not one per frame drawn. `Release` or `Clear` lets it be tried again.
const ZqUiSkin::Pack* ZqUiSkin::Load(std::string_view name) {
    if (name.empty()) return nullptr;
    if (const auto found = _packs.find(name); found != _packs.end()) return found->second ? &*found->second : nullptr;
    std::optional<Pack> loaded;
    for (const auto& [root, file] : Candidates(name)) {
        if (!ZqFs::Exists(file)) continue;
        try {
            loaded = Read(name, root, file);
            break;
        } catch (const std::exception& error) {
            Console::Warning("[zq] ui pack {0} ({1}): {2}", name, file.string(), error.what());
        }
    }
    if (!loaded) Console::Warning("[zq] ui pack {0} not found", name);
    const auto [entry, added] = _packs.emplace(std::string(name), std::move(loaded));
    return entry->second ? &*entry->second : nullptr;
}

// Gives only frames whose atlas exists, which `Cut` and the size methods rely on when they index
// or divide without checks of their own.
const ZqUiSkin::Frame* ZqUiSkin::FindFrame(const Pack& pack, int group, int frame) const {
    if (group < 0 || size_t(group) >= pack.Groups.size()) return nullptr;
    const auto& frames = pack.Groups[size_t(group)];
    if (frame < 0 || size_t(frame) >= frames.size()) return nullptr;
    const Frame& found = frames[size_t(frame)];
    if (found.Atlas < 0 || size_t(found.Atlas) >= pack.Atlases.size() || !pack.Atlases[size_t(found.Atlas)]) {
        return nullptr;
    }
    return &found;
}

SpritePtr ZqUiSkin::Cut(std::string_view name, const Pack& pack, const Frame& frame, int group, int index,
                        Vec4 rect) const {
    const TexturePtr& atlas = pack.Atlases[size_t(frame.Atlas)];
    const float s = pack.Scale;
    const float px = rect.x * s;
    const float py = rect.y * s;
    // The part may not run past its frame into a neighbour. At scale 2, x 5 and width 30 in a
    // frame 40 wide give px 10 and min(60, 40 - 10) = 30 pixels.
    const float pw = std::min(rect.z * s, float(frame.W) - px);
    const float ph = std::min(rect.w * s, float(frame.H) - py);
    const float height = float(atlas->Height());
    // Packs count y from the top and sprites from the bottom. A cropped atlas keeps its top, so
    // its own height gives the right flip: y 0 with height 200 in 201 rows starts at row 1.
    Rect area{float(frame.X) + px, height - (float(frame.Y) + py) - ph, std::max(pw, 1.0f), std::max(ph, 1.0f)};
    // A frame of a broken pack may point past its atlas: cut it to the atlas, and give nothing when none is left.
    const Rect inside = area.Intersection({0, 0, float(atlas->Width()), height});
    if (inside.IsEmpty()) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->Name = Format("{0}/{1}/{2}", name, group, index);
    sprite->Picture = atlas;
    sprite->Area = inside;
    // Undoes the scale, so a sprite 30 pixels wide from a pack of scale 2 still measures 15 units.
    sprite->PixelsPerUnit = s;
    return sprite;
}

SpritePtr ZqUiSkin::Get(int pack, int group, int frame) {
    const auto name = Rel(pack);
    return name ? Get(*name, group, frame) : nullptr;
}

SpritePtr ZqUiSkin::Get(std::string_view name, int group, int frame) {
    const Pack* pack = Load(name);
    if (!pack) return nullptr;
    const Frame* found = FindFrame(*pack, group, frame);
    if (!found) return nullptr;
    if (!found->Whole) {
        const Vec2 size = Vec2(float(found->W), float(found->H)) / pack->Scale;
        // The hook may supply its own picture for the frame; null from it falls back to the
        // pack's.
        SpritePtr sprite = TextFree ? TextFree(name, group, frame, pack->Scale > 1, size) : nullptr;
        if (!sprite) sprite = Cut(name, *pack, *found, group, frame, {0, 0, size.x, size.y});
        // The frame belongs to a pack in `_packs` and is const only through `Load`. A null result
        // is not remembered, so the next call tries again.
        const_cast<Frame*>(found)->Whole = std::move(sprite);
    }
    return found->Whole;
}

// Looks for the same group and frame in a pack of the language, such as "lang/de/" plus the pack's
// name. Null tells the caller that there is none.
SpritePtr ZqUiSkin::Lettered(const ZqSpriteRef& ref, std::string_view language) {
    const auto name = ref.Valid() ? Rel(ref.Pack) : std::nullopt;
    if (!name || language.empty()) return nullptr;
    return Get("lang/" + std::string(language) + "/" + std::string(*name), ref.Group, ref.Frame);
}

Vec2 ZqUiSkin::Size(int pack, int group, int frame) {
    const auto name = Rel(pack);
    return name ? Size(*name, group, frame) : Vec2(0);
}

// Measures without cutting a sprite, though it does load the pack. A frame of 40 by 20 pixels at
// scale 2 gives 20 by 10, and an unknown one gives 0 by 0.
Vec2 ZqUiSkin::Size(std::string_view name, int group, int frame) {
    const Pack* pack = Load(name);
    const Frame* found = pack ? FindFrame(*pack, group, frame) : nullptr;
    return found ? Vec2(float(found->W), float(found->H)) / pack->Scale : Vec2(0);
}

SpritePtr ZqUiSkin::Sub(int pack, int group, int frame, float x, float y, float w, float h) {
    const auto name = Rel(pack);
    return name ? Sub(*name, group, frame, x, y, w, h) : nullptr;
}

SpritePtr ZqUiSkin::Sub(std::string_view name, int group, int frame, float x, float y, float w, float h) {
    // Keyed by the whole-number part of the rect, so calls that differ only in fractions share one
    // sprite.
    const auto key = std::tuple(std::string(name), group, frame, int(x), int(y), int(w), int(h));
    if (const auto found = _subs.find(key); found != _subs.end()) return found->second;
    const Pack* pack = Load(name);
    const Frame* found = pack ? FindFrame(*pack, group, frame) : nullptr;
    if (!found) return nullptr;
    SpritePtr sprite = Cut(name, *pack, *found, group, frame, {x, y, w, h});
    if (sprite) _subs.emplace(key, sprite);
    return sprite;
}

// Answers from what is loaded and never starts a load itself.
std::optional<Path> ZqUiSkin::PackFrom(std::string_view name) const {
    const auto found = _packs.find(name);
    if (found == _packs.end() || !found->second) return std::nullopt;
    return found->second->From;
}

std::vector<Path> ZqUiSkin::AtlasFiles(std::string_view name) const {
    std::vector<Path> files;
    // A pack that was already tried, even without success, has nothing left to read ahead.
    if (_packs.contains(name)) return files;
    for (const auto& [root, file] : Candidates(name)) {
        if (!ZqFs::Exists(file)) continue;
        try {
            const Json json = MiniJson::Parse(ZqFs::ReadAllText(file));
            for (const Json& atlas : json["atlases"].Items()) {
                if (!atlas.Has("file")) continue;
                if (auto image = Files::Confine(root, atlas.Str("file"))) files.push_back(std::move(*image));
            }
        } catch (const std::exception&) {
            // Reading ahead is only a hint; the load itself reports the fault.
        }
        // Stops at the first file that exists, readable or not, while `Load` would go on to the
        // next one after a fault.
        break;
    }
    return files;
}

void ZqUiSkin::Ensure(std::string_view name) {
    // A screen about to show asks for its packs ahead: their pictures go to the device now, not at its first frame.
    if (const Pack* pack = Load(name)) {
        for (const TexturePtr& atlas : pack->Atlases)
            atlas->Upload();
    }
}

// Loads the pack if needed; the span is empty when that fails.
std::span<const TexturePtr> ZqUiSkin::Atlases(std::string_view name) {
    const Pack* pack = Load(name);
    return pack ? std::span<const TexturePtr>(pack->Atlases) : std::span<const TexturePtr>();
}

// Looks the pack up without `Load`, so that evicting never reads one in. The pack and its sprites
// stay in place.
void ZqUiSkin::Evict(std::string_view name) {
    const auto found = _packs.find(name);
    if (found == _packs.end() || !found->second) return;
    for (const TexturePtr& atlas : found->second->Atlases)
        atlas->Evict();
}

// Also forgets a remembered miss. With no entry for the pack there are no cut parts either, since
// `Sub` makes them from a loaded pack.
void ZqUiSkin::Release(std::string_view name) {
    if (name.empty()) return;
    const auto found = _packs.find(name);
    if (found == _packs.end()) return;
    _packs.erase(found);
    // Cut parts of it are never handed out again; images that show one keep their own atlas.
    std::erase_if(_subs, [&](const auto& entry) { return EqualsIgnoreCase(std::get<0>(entry.first), name); });
}

// Sprites still held elsewhere keep their atlas through `Picture`, but pointers from `Load` and
// spans from `Atlases` end here.
void ZqUiSkin::Clear() {
    _packs.clear();
    _subs.clear();
}

}  // namespace zq
