/*
 * Writes a map's pictures and collects what the client must know to draw with them. The
 * constructor paints the tiling textures at once, so Use only records a material that refers to
 * them, while AddLit and AddLightmap also write the picture they are given. The records,
 * categories and lightmap paths share one mutex, and their getters return what has been added so
 * far, so they belong after the last chunk. WriteMaterialLibrary works from such categories and
 * needs no MapMaterials.
 */
#include "content/Maps/MapMaterials.h"

#include <fmt/format.h>

#include "content/Maps/Scenery/Textures.h"
#include "content/Toolkit/ImageFiles.h"
#include "content/Toolkit/Noise.h"

namespace zq::content {
namespace {

enum MaterialFlag : uint32_t { Lit = 0x1, Detailed = 0x2 };
enum LayerFlag : uint32_t { ScrollU = 0x10, ScrollV = 0x20, Ripples = 0x8000, NoCollision = 0x20000 };
enum class Blend { Solid = 0, Alpha = 1, Additive = 3 };

constexpr int TilePixels = 128;
constexpr uint32_t Opaque = 0xFFFFFFFF;
constexpr std::string_view DetailName = "ground_detail";
constexpr std::string_view PavingCategory = "floor";

// The defaults describe a still, opaque layer in the texture's own colours, which is what AddLit
// uses. The top byte of Argb is the opacity, so 0xC8 is 200 of 255, or about 78 percent.
struct Layer {
    Blend Mode = Blend::Solid;
    uint32_t Argb = Opaque;
    uint32_t Flags = 0;
    glm::ivec2 Scroll{};  ///< 1024 moves the texture by its own size each second.
};

struct StuffRule {
    std::string_view Name;
    Image (*Painter)(const Theme&, int size);
    int Pixels;
    // MapMaterials keeps this as a view in its categories, so the text must outlive it, as a
    // literal does.
    std::string_view Category;
    Layer Look;
    bool Rippled;  ///< A second, rippling layer is what makes the client take a surface for still water.
};

/// In the order of `Stuff`.
constexpr StuffRule StuffRules[] = {
    {"cobbles", PaintCobbles, 2 * TilePixels, PavingCategory, {}, false},
    {"water",
     PaintWater,
     TilePixels,
     "water_fx",
     {Blend::Alpha, 0xC8FFFFFF, ScrollU | ScrollV | NoCollision, {24, 14}},
     true},
    {"fall", PaintFall, TilePixels, "water_fx", {Blend::Alpha, 0xE6FFFFFF, ScrollV | NoCollision, {0, -900}}, false},
    {"lava", PaintLava, TilePixels, "water_fx", {Blend::Solid, Opaque, ScrollU | ScrollV, {9, 5}}, true},
    {"veil", PaintVeil, TilePixels, "water_fx", {Blend::Additive, 0xB4FFFFFF, ScrollV | NoCollision, {0, 160}}, false},
};

// The path is relative to the map's folder. Records hold it as it is, while files and categories
// need the folder put in front.
std::string TexturePath(std::string_view name) {
    return fmt::format("tex/{}.png", name);
}

// Flags and colour are written as hexadecimal text: ScrollU, ScrollV and NoCollision together
// become 20030. The scroll speeds take the third and fourth places of the parameters.
Json LayerRecord(std::string_view texture, const Layer& layer) {
    return Json::Object({{"texture", TexturePath(texture)},
                         {"argb", fmt::format("{:08X}", layer.Argb)},
                         {"flags", fmt::format("{:X}", layer.Flags)},
                         {"flag_names", fmt::format("{} {}", layer.Flags & ScrollU ? "ScrollU" : "",
                                                    layer.Flags & ScrollV ? "ScrollV" : "")},
                         {"alpha_type", layer.Mode},
                         {"params", Json::Array({0, 0, layer.Scroll.x, layer.Scroll.y})}});
}

Json MaterialRecord(const std::string& name, uint32_t flags, Json layers) {
    return Json::Object({{"name", name}, {"flags", fmt::format("{:X}", flags)}, {"layers", std::move(layers)}});
}

/// The picture at twice the size, as it is and in both compressed forms.
void WriteHdVariants(Workshop& shop, const std::string& stem, const Image& image) {
    // The client ignores a compressed file that is older than its picture.
    shop.Write(Root::Hd, stem + ".png", EncodePng(image));
    shop.Write(Root::HdBlocks, stem + ".dds", EncodeDds(image, BlockFormat::Bc1));
    shop.Write(Root::Astc, "out_hd/" + stem + ".astc", EncodeAstc(image));
}

// The texture spans exactly one period of the noise, so that its opposite edges meet without a
// seam.
float Grain(vec2 uv) {
    constexpr int Period = 8;
    return FractalNoise(uv * float{Period}, 3, 1, Period);
}

}  // namespace

// Both arguments are kept by reference and must outlive this object.
MapMaterials::MapMaterials(Workshop& shop, const MapPlan& plan) : _shop(shop), _plan(plan) {
    const auto write = [&](std::string_view name, const Image& image) {
        shop.Write(Root::Assets, plan.Folder() + TexturePath(name), EncodePng(image));
    };
    write(DetailName, PaintGroundDetail(plan.Colours, 2 * TilePixels));
    for (const StuffRule& rule : StuffRules) {
        write(rule.Name, rule.Painter(plan.Colours, rule.Pixels));
    }
    // The paving is painted afresh at 512 pixels instead of being enlarged from its usual 256, so
    // it gains real detail.
    if (plan.Source.Bool("hd")) {
        const StuffRule& paving = StuffRules[static_cast<std::size_t>(Stuff::Cobbles)];
        WriteHdVariants(shop, fmt::format("{}tex/{}", plan.Folder(), paving.Name),
                        paving.Painter(plan.Colours, 2 * paving.Pixels));
    }
}

// Number 7 gives the file lgt/007_lightmap_007.png and the texture name lightmap_7. The picture is
// encoded and written before the lock is taken, so threads hold each other up only for the entry
// in the map.
Texture MapMaterials::AddLightmap(int number, const Image& image) {
    const std::string path = fmt::format("lgt/{0:03}_lightmap_{0:03}.png", number);
    _shop.Write(Root::Assets, _plan.Folder() + path, EncodePng(image));
    const std::scoped_lock lock(_mutex);
    _lightmaps[number] = _plan.Folder() + path;
    return {fmt::format("lightmap_{}", number), path};
}

// The name serves as file name, material name and key, so it must be unique within the map, also
// among the names that Use makes: a second use replaces the first one's record. Ground also gets
// the detail texture that the constructor wrote.
Material MapMaterials::AddLit(const std::string& name, const Image& image, Texture lightmap, bool isGround) {
    constexpr float DetailScale = 1;
    _shop.Write(Root::Assets, _plan.Folder() + TexturePath(name), EncodePng(image));
    Json record = MaterialRecord(name, isGround ? Lit | Detailed : Lit, Json::Array({LayerRecord(name, {})}));
    if (isGround) {
        record.Set("detail_texture", TexturePath(DetailName));
        record.Set("detail_scale", DetailScale);
    }
    const std::scoped_lock lock(_mutex);
    _records[name] = std::move(record);
    _categories[_plan.Folder() + TexturePath(name)] = isGround ? "terrain" : "architecture";
    return {.Name = name, .Base = {name, TexturePath(name)}, .Lightmap = std::move(lightmap)};
}

Material MapMaterials::Use(Stuff stuff, std::optional<Texture> lightmap, std::string_view variant) {
    // The value of `stuff` is the row's index, Cobbles being 0 and Veil 4, so the enum and the
    // table must change together.
    const StuffRule& rule = StuffRules[static_cast<std::size_t>(stuff)];
    // Only the material takes the variant: water with the variant "_2" is recorded as water_2 but
    // still draws tex/water.png.
    const std::string name = fmt::format("{}{}", rule.Name, variant);
    Json layers = Json::Array({LayerRecord(rule.Name, rule.Look)});
    // The second layer keeps the blend and colour of the first but drifts the other way along u,
    // so the two patterns slide across each other.
    if (rule.Rippled) {
        layers.Add(LayerRecord(rule.Name, {rule.Look.Mode, rule.Look.Argb, ScrollU | ScrollV | Ripples, {-16, 20}}));
    }
    const std::scoped_lock lock(_mutex);
    // The record tells only whether there is a lightmap; the lightmap itself travels in the
    // returned material. It is tested here because it is moved away below.
    _records[name] = MaterialRecord(name, lightmap ? uint32_t{Lit} : 0, std::move(layers));
    _categories[_plan.Folder() + TexturePath(rule.Name)] = rule.Category;
    return {.Name = name,
            .Base = {std::string(rule.Name), TexturePath(rule.Name)},
            .Lightmap = std::move(lightmap),
            .Alpha = rule.Look.Mode == Blend::Solid ? Coverage::Opaque : Coverage::Blended};
}

Json MapMaterials::Records() const {
    const std::scoped_lock lock(_mutex);
    Json records = Json::Array();
    // The map is sorted by name, so the order of the records does not depend on which thread came
    // first.
    for (const auto& [name, record] : _records) {
        records.Add(record);
    }
    return records;
}

Json MapMaterials::LightmapPaths() const {
    const std::scoped_lock lock(_mutex);
    Json paths = Json::Array();
    // Paths come out in the order of their numbers, whatever order they were added in. With
    // numbers from 0 and no gaps, a path's position equals its number; a gap would shift all those
    // after it.
    for (const auto& [number, path] : _lightmaps) {
        paths.Add(path);
    }
    return paths;
}

Json MapMaterials::Categories() const {
    const std::scoped_lock lock(_mutex);
    Json categories = Json::Object();
    for (const auto& [path, category] : _categories) {
        categories.Set(path, Json::Object({{"category", category}}));
    }
    return categories;
}

void WriteMaterialLibrary(Workshop& shop, const Json& categories) {
    const auto write = [&](std::string_view map, const std::function<vec3(vec2)>& shader) {
        const std::string path = fmt::format("Library/worn_stone_{}.png", map);
        shop.Write(Root::Hd, path,
                   EncodePng(Image::Painted(TilePixels, TilePixels, [&](vec2 uv) { return vec4(shader(uv), 1); })));
        return path;
    };
    // The differences between neighbouring pixels give the slope, and the last step moves the
    // range from -1 to 1 into 0 to 1. Level grain becomes (0.5, 0.5, 1), which points straight
    // out.
    const auto normal = [](vec2 uv) {
        constexpr float Pixel = 1.0f / TilePixels;
        const vec2 slope(Grain(uv) - Grain(uv + vec2(Pixel, 0)), Grain(uv + vec2(0, Pixel)) - Grain(uv));
        return glm::normalize(vec3(slope * 3.0f, 1)) * 0.5f + 0.5f;
    };
    // Each call writes its picture and returns the path that the record needs. In the orm picture
    // only the middle channel, the roughness, varies; nothing is occluded or metallic.
    const Json stone =
        Json::Object({{"albedo", write("albedo", [](vec2 uv) { return vec3(0.66f + 0.12f * Grain(uv)); })},
                      {"normal", write("normal", normal)},
                      {"orm", write("orm", [](vec2 uv) { return vec3(1, 0.7f + 0.25f * Grain(uv), 0); })},
                      {"size_m", 3}});
    Json paving = Json::Object();
    for (const JsonMember& texture : categories.Members()) {
        // Only textures in the paving category are mapped to the stone, whereas the class file
        // lists them all.
        if (texture.Value.Str("category") == PavingCategory) {
            paving.Set(texture.Key, Json::Object({{"material", "worn_stone"}, {"world", true}}));
        }
    }
    shop.WriteJson(Root::Hd, "Map/_classes.json", Json::Object({{"textures", categories}}));
    shop.WriteJson(Root::Packages, "material_map.json",
                   Json::Object({{"library", Json::Object({{"worn_stone", stone}})}, {"textures", paving}}));
}

}  // namespace zq::content
