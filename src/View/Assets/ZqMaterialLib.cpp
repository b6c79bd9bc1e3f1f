/*
 * Looks up a map texture key in JSON tables that give its surface category and its replacement
 * maps, and writes the outcome into a Material as shader parameters. Both tables are read lazily
 * at the first lookup and pass through HeldForContent, which drops them when the content folders
 * change; the texture cache is keyed by file path and stays. PreloadFor fills that cache ahead of
 * need, with reading and decoding on a worker, while Load fills it on demand when Apply finds a
 * texture absent. All of this shares one State without a lock, so the worker job must not touch
 * it.
 */
#include "View/Assets/ZqMaterialLib.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <random>

#include "Base/Console.h"
#include "Base/Json.h"
#include "Base/Scheduler.h"
#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Texture.h"
#include "Game/Services/ZqAssetPaths.h"
#include "Game/Services/ZqFs.h"
#include "Game/Services/ZqProf.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/ZqLoading.h"

namespace zq::ZqMaterialLib {
namespace {

// Everything the library remembers. Map, Classes and LoadedFrom belong to the folders in ReadFor,
// whereas Textures, Preloads and Detail do not depend on them.
struct State {
    /// The content folders that the mapping and the classes were read for: another client in the process may
    /// open another game folder.
    std::vector<Path> ReadFor;
    bool MapRead = false;
    std::map<std::string, Entry> Map;
    std::string LoadedFrom;
    bool ClassesRead = false;
    std::map<std::string, std::string> Classes;
    // Keyed by the lower-case path. A null value is a remembered failure of Load, not a texture
    // still to come.
    std::map<std::string, TexturePtr> Textures;
    // Loads by the same key as Textures, kept after they finish, so a second Preload of a path
    // waits on the first one's task instead of decoding again.
    std::map<std::string, Task<>> Preloads;
    TexturePtr Detail;
};

State& Held() {
    static State state;
    return state;
}

/// The state, with what was read from a game folder dropped when the content's folders have changed since.
State& HeldForContent() {
    State& state = Held();
    const std::vector<Path>& roots = GltfCache::Roots();
    // Comparing on each table access means nobody has to announce a new content folder. The read
    // flags must be cleared together with the tables, or the empty tables would pass for ones
    // already read.
    if (state.ReadFor != roots) {
        state.ReadFor = roots;
        state.MapRead = state.ClassesRead = false;
        state.Map.clear();
        state.Classes.clear();
        state.LoadedFrom.clear();
    }
    return state;
}

// Both tables are filled and searched through this one form, so "Map\Town\Wall" and
// "map/town/wall" meet as the same key.
std::string KeyOf(std::string_view texKey) {
    return ToLower(ReplaceAll(texKey, "\\", "/"));
}

// The first content root with an existing "out_hd" sibling wins; later roots are not looked at.
std::optional<Path> HdRoot() {
    for (const Path& root : GltfCache::Roots()) {
        const Path hd = ZqAssetPaths::Sibling(root, "out_hd");
        if (!hd.empty() && ZqFs::FolderExists(hd)) return hd;
    }
    return std::nullopt;
}

// The fallback is taken whole or not at all: a value that is no array, or has fewer than three
// items, gives the fallback, but a single item of an unusable type becomes 0. Items past the third
// are ignored.
Vec3 Triple(const Json& value, Vec3 fallback) {
    if (!value.IsArray() || value.Size() < 3) return fallback;
    Vec3 result(0);
    for (int i = 0; i < 3; ++i) {
        const Json& item = value[size_t(i)];
        result[i] = item.IsNumber() || item.IsBool() || item.IsString() ? float(item.ToNum(0)) : 0.0f;
    }
    return result;
}

// Absolute paths are kept; relative ones start at the HD root, or at the mapping file's own folder
// when there is no HD root. An empty or non-string value gives none, which callers take as "no
// such map".
std::optional<Path> FullPath(const Json& value, const std::optional<Path>& hdRoot, const Path& fileFolder) {
    const std::string text = value.IsString() ? value.ToStr() : std::string();
    if (text.empty()) return std::nullopt;
    const Path path(ReplaceAll(text, "\\", "/"));
    if (path.is_absolute()) return path;
    return (hdRoot ? *hdRoot : fileFolder) / path;
}

// Merges one file into `map`, so a file read later refines or removes what an earlier one set.
void ReadMapping(const Path& file, const std::optional<Path>& hdRoot, std::map<std::string, Entry>& map) {
    const Json root = MiniJson::Parse(ZqFs::ReadAllText(file));
    const Json& library = root["library"];
    for (const JsonMember& member : root["textures"].Members()) {
        const Json& value = member.Value;
        if (!value.IsObject()) continue;
        const std::string key = KeyOf(member.Key);
        // Any mode but "replace" takes the key out again, which lets the overrides file cancel an
        // entry of the main mapping.
        if (value.Has("mode") && value.Str("mode") != "replace") {
            map.erase(key);
            continue;
        }
        // Starting from the earlier entry keeps the fields that this file does not mention.
        Entry entry = map.contains(key) ? map[key] : Entry();
        if (value.Has("category")) entry.Category = value.Str("category");
        // The old paths and colour transfer were made for the previous material, so they go when
        // another is named. UvScale and World describe the use of the texture and survive.
        if (value.Has("material")) {
            entry.Material = value.Str("material");
            entry.Albedo = entry.Normal = entry.Orm = std::nullopt;
            entry.XScale = Vec3(1);
            entry.XOffset = Vec3(0);
        }
        if (value.Has("uv_scale")) entry.UvScale = value["uv_scale"].IsNumber() ? value.Float("uv_scale") : 1.0f;
        if (value.Has("world")) entry.World = value["world"].IsBool() && value["world"].ToBool();
        if (entry.Material) {
            // The material is looked up in this file's own library. If it is not listed there, the
            // paths and SizeM stay as they are, so an override that changes only the scale keeps
            // the maps found earlier.
            if (const Json* material = library.Obj(*entry.Material)) {
                entry.Albedo = FullPath((*material)["albedo"], hdRoot, file.parent_path());
                entry.Normal = FullPath((*material)["normal"], hdRoot, file.parent_path());
                entry.Orm = FullPath((*material)["orm"], hdRoot, file.parent_path());
                entry.SizeM = material->Float("size_m", 2);
            }
        }
        if (const Json* transfer = value.Obj("transfer")) {
            if (transfer->Has("scale")) {
                entry.XScale = Triple((*transfer)["scale"], Vec3(1));
                entry.XOffset = Triple((*transfer)["offset"], Vec3(0));
            } else if (transfer->Has("src_mean")) {
                // Without a ready scale, one is derived so that the library texture's mean and
                // spread land on those of the source. With source mean 0.5 and spread 0.2 against
                // library 0.4 and 0.1, the scale is 2 and the offset 0.5 - 0.4 * 2 = -0.3, and 0.4
                // * 2 - 0.3 gives 0.5 again.
                const Vec3 srcMean = Triple((*transfer)["src_mean"], Vec3(0.5f));
                const Vec3 srcStd = Triple((*transfer)["src_std"], Vec3(0.2f));
                const Vec3 libMean = Triple((*transfer)["lib_mean"], Vec3(0.5f));
                const Vec3 libStd = Triple((*transfer)["lib_std"], Vec3(0.2f));
                // The lower bound keeps a flat library texture, whose spread is 0, from dividing
                // by zero.
                entry.XScale = srcStd / glm::max(libStd, Vec3(0.001f));
                entry.XOffset = srcMean - libMean * entry.XScale;
            }
        }
        map[key] = std::move(entry);
    }
}

const std::map<std::string, Entry>& Mapping() {
    State& state = HeldForContent();
    if (state.MapRead) return state.Map;
    // Set before reading, so a missing or broken file is not tried again at every lookup, only
    // after Reset or a change of folders.
    state.MapRead = true;
    const std::optional<Path> hdRoot = HdRoot();
    std::vector<Path> files;
    const char* named = std::getenv("ZQ_MATERIAL_MAP");
    // A file named by the environment replaces both standard files and needs no HD root.
    if (named && *named) {
        files.emplace_back(named);
    } else if (hdRoot) {
        // The order matters: the overrides come second because the later file wins.
        files = {hdRoot->parent_path() / "material_map.json", hdRoot->parent_path() / "material_overrides.json"};
    }
    for (const Path& file : files) {
        if (!ZqFs::Exists(file)) continue;
        // Each file has its own try, so a fault in one does not keep the other from being read.
        // LoadedFrom lists a file only once it was read to its end.
        try {
            ReadMapping(file, hdRoot, state.Map);
            state.LoadedFrom += (state.LoadedFrom.empty() ? "" : " + ") + file.string();
        } catch (const std::exception& error) {
            Console::Warning("[zq] {0}: {1}", file.string(), error.what());
        }
    }
    return state.Map;
}

// Follows the same read-once rule as Mapping: without an HD root or a classes file the table stays
// empty and is not looked for again until it is dropped.
const std::map<std::string, std::string>& Classes() {
    State& state = HeldForContent();
    if (state.ClassesRead) return state.Classes;
    state.ClassesRead = true;
    const auto hdRoot = HdRoot();
    if (!hdRoot) return state.Classes;
    const Path file = *hdRoot / "Map" / "_classes.json";
    if (!ZqFs::Exists(file)) return state.Classes;
    try {
        const Json root = MiniJson::Parse(ZqFs::ReadAllText(file));
        for (const JsonMember& member : root["textures"].Members()) {
            std::string category = member.Value.Str("category");
            // Mosaic ground counts as floor, which gives it the weaker detail of DetailOf and
            // turns on _MatKeepAlbedo in Apply.
            if (category == "terrain" && member.Value.Str("sub") == "mosaic") category = "floor";
            state.Classes[KeyOf(member.Key)] = std::move(category);
        }
    } catch (const std::exception& error) {
        Console::Warning("[zq] _classes.json: {0}", error.what());
    }
    return state.Classes;
}

// Called before Upload by both ways of loading, so a texture has the same sampling whether it was
// read ahead or on demand.
void Dress(Texture& texture) {
    texture.Sampling.WrapU = texture.Sampling.WrapV = TextureWrap::Repeat;
    texture.Sampling.Filter = TextureFilter::Trilinear;
    texture.Sampling.Anisotropy = 16;
}

// Reads one texture into the cache ahead of need. A path that Load already tried is left alone,
// even if that try failed.
Task<> Preload(std::optional<Path> path, bool linear) {
    if (!path || path->empty()) co_return;
    State& state = Held();
    const std::string key = ToLower(path->string());
    if (state.Textures.contains(key)) co_return;
    if (const auto found = state.Preloads.find(key); found != state.Preloads.end()) {
        co_await found->second;
        co_return;
    }
    const Path file = *path;
    // The values are passed as parameters, not captured, because the lambda object is gone after
    // this statement while its coroutine may still be suspended; parameters are copied into the
    // coroutine's own frame.
    Task<> load = [](Path file, std::string key, bool linear) -> Task<> {
        if (!ZqFs::Exists(file)) co_return;
        std::optional<TextureData> data;
        try {
            data = co_await RunOnWorker([file, linear] {
                return TextureData::FromImage(Image::Decode(ZqFs::ReadAllBytes(file)), !linear, true);
            });
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception&) {
            // A later on-demand load tries again and reports the fault.
            co_return;
        }
        co_await ZqLoading::Next();
        State& held = Held();
        // Load may have filled the key while this coroutine was suspended. Its result stays, so
        // materials go on sharing one texture.
        if (held.Textures.contains(key)) co_return;
        TexturePtr texture = Texture::Create(file.stem().string(), std::move(*data));
        Dress(*texture);
        texture->KeepReadable = false;
        texture->Upload();
        held.Textures[key] = std::move(texture);
        ++Preloaded;
    }(file, key, linear);
    state.Preloads.emplace(key, load);
    co_await load;
}

}  // namespace

// The pointer leads into the mapping table and is valid only until Reset or a change of content
// folders drops that table. Code that waits in between must copy the entry, as PreloadFor does.
const Entry* Find(std::string_view texKey) {
    const auto& map = Mapping();
    const auto found = map.find(KeyOf(texKey));
    return found == map.end() ? nullptr : &found->second;
}

int Entries() {
    return int(Mapping().size());
}

const std::string& LoadedFrom() {
    // Makes sure the files were read, since the text is only filled along with the table.
    Mapping();
    return Held().LoadedFrom;
}

std::optional<std::string> Category0(std::string_view texKey) {
    if (texKey.empty()) return std::nullopt;
    const auto& classes = Classes();
    const auto found = classes.find(KeyOf(texKey));
    return found == classes.end() ? std::nullopt : std::optional(found->second);
}

// A category in the mapping goes before the one from the classes file; an empty one there counts
// as not given.
std::optional<std::string> Category(std::string_view texKey) {
    Classes();
    if (texKey.empty()) return std::nullopt;
    if (const Entry* entry = Find(texKey); entry && entry->Category && !entry->Category->empty())
        return entry->Category;
    return Category0(texKey);
}

// A texture without a category gets 0.6 like one of an unlisted category, while 0 leaves water
// effects and lightmaps without detail noise.
float DetailOf(const std::optional<std::string>& category) {
    if (category == "terrain") return 1;
    if (category == "architecture" || category == "floor") return 0.55f;
    if (category == "water_fx" || category == "lightmap") return 0;
    return 0.6f;
}

// The key holds the path but not `linear`, so the first load decides how the colours are read; a
// given file should be asked for with the same value each time, as Apply and PreloadFor do.
TexturePtr Load(const std::optional<Path>& path, bool linear) {
    if (!path || path->empty()) return nullptr;
    State& state = Held();
    const std::string key = ToLower(path->string());
    if (const auto found = state.Textures.find(key); found != state.Textures.end()) return found->second;
    TexturePtr texture;
    {
        const auto profile = ZqProf::S("mat.lib");
        try {
            if (ZqFs::Exists(*path)) {
                texture =
                    Texture::FromImage(path->stem().string(), Image::Decode(ZqFs::ReadAllBytes(*path)), !linear, true);
                Dress(*texture);
                texture->KeepReadable = false;
                texture->Upload();
            }
        } catch (const std::exception& error) {
            Console::Warning("[zq] material texture {0}: {1}", path->string(), error.what());
            texture = nullptr;
        }
    }
    // Stored even when null, so a missing or broken file costs one try and at most one warning
    // rather than one for each material.
    state.Textures[key] = texture;
    return texture;
}

// Takes the key by value because the coroutine may outlive the caller's string. Entries without an
// albedo are skipped, since Apply would not use their other maps.
Task<> PreloadFor(std::string texKey) {
    if (texKey.empty() || ZqLoading::Legacy) co_return;
    const Entry* entry = Find(texKey);
    if (!entry || !entry->Albedo) co_return;
    // Copied because the table may be dropped during the waits below.
    const Entry copy = *entry;
    Task<> albedo = Preload(copy.Albedo, false);
    Task<> normal = Preload(copy.Normal, true);
    Task<> orm = Preload(copy.Orm, true);
    co_await albedo;
    co_await normal;
    co_await orm;
}

// Returns whether a library material was put on. The detail strength is set in either case, so a
// texture without an entry still gets its noise.
bool Apply(Material& m, std::string_view texKey) {
    const std::optional<std::string> category = Category(texKey);
    m.SetFloat("_DetailK", DetailOf(category));
    if (m.Has("_SnowK")) m.SetFloat("_SnowK", category == "architecture" ? 0.22f : 1.0f);
    const Entry* entry = Find(texKey);
    const TexturePtr albedo = entry && entry->Albedo ? Load(entry->Albedo, false) : nullptr;
    if (!albedo) {
        // Without an albedo the material is switched off and its remaining _Mat values are left
        // untouched.
        m.SetFloat("_MatOn", 0);
        return false;
    }
    m.SetTexture("_MatAlbedo", albedo);
    // Normal and ORM are optional: when one cannot be loaded, the slot keeps what the material had
    // there.
    if (const TexturePtr normal = Load(entry->Normal, true)) m.SetTexture("_MatNormal", normal);
    if (const TexturePtr orm = Load(entry->Orm, true)) m.SetTexture("_MatORM", orm);
    m.SetFloat("_MatOn", 1);
    // The classes file is asked as well, so a mapping entry that names another category does not
    // stop a floor from being treated as one.
    const bool floor = category == "floor" || Category0(texKey) == "floor";
    m.SetFloat("_MatKeepAlbedo", floor ? 1 : 0);
    m.SetFloat("_MatWorld", entry->World ? 1 : 0);
    // World entries scale by the inverse of their size: SizeM 2 gives 0.5, and the 0.1 bound caps
    // it at 10. Others use UvScale, held at 0.01 or more so that it cannot reach zero.
    m.SetFloat("_MatScale", entry->World ? 1 / std::max(entry->SizeM, 0.1f) : std::max(entry->UvScale, 0.01f));
    m.SetVector("_MatXferScale", Vec4(entry->XScale, 0));
    m.SetVector("_MatXferOffset", Vec4(entry->XOffset, 0));
    return true;
}

// Builds a tiling 256 by 256 noise once and keeps it: five octaves of smoothed random lattices are
// summed to a height field, whose slopes become a normal in RGB and whose height goes into alpha.
const TexturePtr& DetailTex() {
    State& state = Held();
    if (state.Detail) return state.Detail;
    constexpr int Side = 256;
    std::vector<float> h(size_t(Side) * Side, 0);
    // The fixed seed gives the same pattern on every run with the same standard library.
    std::mt19937 random(77);
    std::uniform_real_distribution<float> uniform(0, 1);
    float amplitude = 1;
    float total = 0;
    const auto smooth = [](float t) { return std::clamp(t * t * (3 - 2 * t), 0.0f, 1.0f); };
    for (int octave = 0; octave < 5; ++octave) {
        // Lattices of 8, 16, 32, 64 and 128 cells all divide 256 evenly, which the seamless wrap
        // relies on.
        const int g = 8 << octave;
        std::vector<float> lattice(size_t(g) * size_t(g));
        for (float& value : lattice) {
            value = uniform(random);
        }
        const auto at = [&](int row, int column) { return lattice[size_t(row) * size_t(g) + size_t(column)]; };
        for (int y = 0; y < Side; ++y) {
            const float fy = float(y) * float(g) / Side;
            const int y0 = int(std::floor(fy));
            // The last cell blends back into the first. In the first octave, row 255 lies at 7.97,
            // between lattice rows 7 and 0, so the tile has no seam.
            const int y1 = (y0 + 1) % g;
            const float ty = smooth(fy - float(y0));
            for (int x = 0; x < Side; ++x) {
                const float fx = float(x) * float(g) / Side;
                const int x0 = int(std::floor(fx));
                const int x1 = (x0 + 1) % g;
                const float tx = smooth(fx - float(x0));
                const float low = at(y0, x0) + (at(y0, x1) - at(y0, x0)) * tx;
                const float high = at(y1, x0) + (at(y1, x1) - at(y1, x0)) * tx;
                h[size_t(y) * Side + size_t(x)] += amplitude * (low + (high - low) * ty);
            }
        }
        // Sums the octave weights, about 2.11 in the end, to bring heights back to the range 0 to
        // 1.
        total += amplitude;
        amplitude *= 0.55f;
    }
    Image image(Side, Side);
    // Wraps as well, so the slopes at the border use the opposite edge: x = -1 reads column 255.
    const auto height = [&](int x, int y) { return h[size_t((y + Side) % Side) * Side + size_t((x + Side) % Side)]; };
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            // The difference of the two neighbours is the slope, negated so that the normal leans
            // away from rising ground; the factor 6 steepens it.
            const float dx = -(height(x + 1, y) - height(x - 1, y)) / total * 6;
            const float dy = -(height(x, y + 1) - height(x, y - 1)) / total * 6;
            const Vec3 n = glm::normalize(Vec3(dx, dy, 1));
            const auto channel = [](float v) { return uint8_t(v * 127.5f + 127.5f); };
            image.Pixels[size_t(y) * Side + size_t(x)] = {
                channel(n.x), channel(n.y), channel(n.z),
                uint8_t(std::clamp(height(x, y) / total * 255, 0.0f, 255.0f))};
        }
    }
    // Not marked as sRGB, because the channels hold directions and heights, not colours.
    TexturePtr texture = Texture::FromImage("ZQ detail", image, false, true);
    texture->Sampling = {TextureFilter::Trilinear, TextureWrap::Repeat, TextureWrap::Repeat, 8};
    texture->KeepReadable = false;
    texture->Upload();
    state.Detail = std::move(texture);
    return state.Detail;
}

// Drops the textures, the preload tasks and the detail noise along with the tables, so pointers
// from Find and the reference from DetailTex must not be used across it.
void Reset() {
    Held() = State();
    Preloaded = 0;
}

}  // namespace zq::ZqMaterialLib
