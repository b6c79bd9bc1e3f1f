/*
 * Turns one furnished map into the files it is drawn from and gathers the facts that the tables of
 * all maps take from it. WriteScene drives the rest: it makes one Lighting, lets the chunks use
 * the materials, then writes the sky, the prop models and a description that names them by path.
 * Props are tied together by a file path and an entity number, both derived from their kind, so
 * the helpers must work from the same furnishing.
 */
#include "content/Maps/MapScene.h"

#include <fmt/format.h>

#include "content/Maps/Chunks.h"
#include "content/Maps/Landmarks.h"
#include "content/Maps/Places.h"
#include "content/Maps/Scenery/Textures.h"
#include "content/Toolkit/Glb.h"
#include "content/Toolkit/ImageFiles.h"
#include "content/Toolkit/JsonValues.h"

namespace zq::content {
namespace {

// The file written, the "glb" of its entities and the key of its material table must be the same
// text, so each takes it from here. Map A1 and kind fir give Map/A1/obj/fir.glb.
std::string PropPath(const MapPlan& plan, std::string_view kind) {
    return fmt::format("{}obj/{}.glb", plan.Folder(), kind);
}

/// Entities are numbered by their kind, since that is what decides how they sway.
auto EntityNumber(const Furnishing& furnishing, std::string_view kind) {
    // The number is the kind's position in PropModels, so adding a kind can shift the others. It
    // holds within one furnishing.
    return std::distance(furnishing.PropModels.begin(), furnishing.PropModels.find(kind));
}

Json WriteProps(Workshop& shop, const MapPlan& plan, const Furnishing& furnishing) {
    for (const auto& [kind, model] : furnishing.PropModels) {
        shop.Write(Root::Assets, PropPath(plan, kind), EncodeGlb(model));
    }
    Json entities = Json::Array();
    for (const StandingProp& prop : furnishing.Props) {
        entities.Add(Json::Object({{"entity", EntityNumber(furnishing, prop.Kind->Name)},
                                   {"glb", PropPath(plan, prop.Kind->Name)},
                                   {"pos", ToJson(FlipZ(prop.At))},
                                   {"rotation", ToJson(Turn({0, prop.Yaw, 0}))},
                                   {"scale", prop.Scale}}));
    }
    return entities;
}

Json Environment(const MapPlan& plan, const Furnishing& furnishing) {
    constexpr float FogStart = 450;
    constexpr float FogEnd = 2600;
    constexpr float SunDistance = 10000;
    constexpr float WindFrequency = 0.5f;
    Json sway = Json::Object();
    for (const auto& [kind, model] : furnishing.PropModels) {
        // Kinds that stand still get no entry. The key is the number that WriteProps puts into
        // "entity", here as text.
        if (const float amplitude = PropNamed(kind).Sway; amplitude > 0) {
            sway.Set(std::to_string(EntityNumber(furnishing, kind)), Json::Array({0, WindFrequency, amplitude}));
        }
    }
    const std::string colour = fmt::format("#{:06X}", plan.Colours.Horizon.Hex);
    // The plan's "air" says what is unusual about the light of the place.
    const Json& air = plan.Source["air"];
    Json fog = Json::Object({{"start", FogStart}, {"end", FogEnd}, {"color", colour}});
    // Copied when the plan has the key, so a stated false is written as false while a silent plan
    // leaves the key out.
    if (air.Has("fog_range")) fog.Set("range", air.Bool("fog_range"));
    Json entry = Json::Object({{"fog", std::move(fog)},
                               {"flare_pos", ToJson(TowardsSun * SunDistance)},
                               {"season", Json::Object({{"snow", plan.Source.Bool("seasons")}})},
                               {"sway", sway}});
    for (const std::string_view key : {"no_sun", "no_fog_sky"}) {
        if (air.Has(key)) entry.Set(std::string(key), air.Bool(key));
    }
    return entry;
}

/// What each material of the map's props is to the client: 1 alpha-tested leaves, 0 opaque.
Json EntityMaterials(const MapPlan& plan, const Furnishing& furnishing) {
    // Null adds nothing to the merged table; if no map asks for alpha types, "entity_materials" is
    // left out of map_env.json.
    if (!plan.Source["air"].Bool("alpha_types")) return {};
    Json models = Json::Object();
    for (const auto& [kind, model] : furnishing.PropModels) {
        Json materials = Json::Object();
        for (const Material& material : model.Materials)
            materials.Set(material.Name, material.Alpha == Coverage::Cutout ? 1 : 0);
        models.Set(PropPath(plan, kind), std::move(materials));
    }
    return models;
}

vec3 SurfaceColour(const MapPlan& plan, const Terrain& terrain, vec2 point) {
    constexpr Paint Molten{0xF2701F};
    if (!plan.HasGround) {
        return Rgb(plan.Colours.Horizon.Hex);
    }
    for (const Pool& pool : plan.Pools) {
        // Both tests are needed: low ground far from the pool is dry, and ground within its
        // outline that rises above the surface stays land. With the surface at 10 and a distance
        // of -3, ground at 8 is wet and ground at 12 is not.
        if (terrain.HeightAt(point) < pool.Surface && pool.Shape.DistanceTo(point) < Terrain::Step) {
            return Rgb((pool.Lava ? Molten : plan.Colours.Water).Hex);
        }
    }
    const auto paved = [&](const Plaza& plaza) { return glm::distance(point, Flat(plaza.At)) < plaza.Radius; };
    return std::ranges::any_of(plan.Plazas, paved) ? Rgb(plan.Colours.Stone.Hex) : terrain.ColourAt(point);
}

Json WriteBigMap(Workshop& shop, const MapPlan& plan, const Terrain& terrain, const Lighting& lighting) {
    constexpr float LongerEdge = 512;
    const vec2 extent = plan.Bounds.Size();
    // The longer side gets 512 pixels and the other keeps the proportion: bounds of 2048 by 1024
    // give 512 by 256.
    const glm::ivec2 size(extent * LongerEdge / std::max(extent.x, extent.y));
    const Image objects = lighting.FromAbove().Halved();
    Image picture = Image::Painted(size.x, size.y, [&](vec2 uv) {
        // Z falls as v grows: v of 0 gives Bounds.Max.y and v of 1 gives Bounds.Min.y.
        const vec2 point = plan.Bounds.Min + vec2(uv.x, 1 - uv.y) * extent;
        const vec3 light = lighting.LightAt(terrain.Locate({point}), terrain.NormalAt(point));
        // Taken without turning v round, so the view from above must already have its rows in this
        // picture's order.
        const glm::ivec2 pixel(uv * vec2(objects.Width(), objects.Height()));
        const vec4 object = objects.At(pixel.x, pixel.y);
        // The object's colour is added as it is, so it must already be weighted by its alpha; at
        // alpha 0.25, three quarters of the ground's colour remain. The square root lifts the
        // shade: a light of 0.25 counts as 0.5.
        return vec4(SurfaceColour(plan, terrain, point) * glm::sqrt(light) * (1 - object.a) + vec3(object), 1);
    });
    PaintLandmarks(picture, plan);

    const std::string pack = "bigmap/" + plan.Code;
    const std::string atlas = fmt::format("SpriteImage/{}.png", pack);
    const Json frame = Json::Object({{"atlas", 0}, {"x", 0}, {"y", 0}, {"w", size.x}, {"h", size.y}});
    shop.Write(Root::Assets, atlas, EncodePng(picture));
    shop.WriteJson(
        Root::Assets, fmt::format("SpriteImage/{}.json", pack),
        Json::Object({{"atlases", Json::Array({Json::Object({{"file", atlas}})})},
                      {"groups", Json::Array({Json::Object({{"index", 0}, {"frames", Json::Array({frame})}})})}}));
    // The big map shows the picture stretched over its square area, so the ground's scale is that area's side.
    constexpr int Area = 400;
    return Json::Object(
        {{"i", plan.Source["index"]}, {"sprite", pack}, {"w", Area}, {"h", Area}, {"ox", 0}, {"oy", 0}});
}

Json Extent(const MapPlan& plan, const Terrain& terrain) {
    // Heights of the ground alone; what stands on it does not raise the box. Z keeps the plan's
    // direction here, while the entities' positions are flipped.
    const auto [lowest, highest] = std::ranges::minmax(terrain.Heights().Values());
    return Json::Object(
        {{"min", ToJson(Raised(plan.Bounds.Min, lowest))}, {"max", ToJson(Raised(plan.Bounds.Max, highest))}});
}

}  // namespace

SceneFacts WriteScene(Workshop& shop, const MapPlan& plan, const Terrain& terrain, const Furnishing& furnishing) {
    const Lighting lighting(plan, terrain, furnishing);
    MapMaterials materials(shop, plan);
    // The chunks come first because they are handed the materials, whose lightmap paths, records
    // and categories are read further down.
    const Json chunks = WriteChunks(shop, {plan, terrain, furnishing, lighting}, materials);
    const std::string sky = plan.Folder() + "sky.glb";
    shop.Write(Root::Assets, sky, EncodeGlb(MakeSky(plan.Colours)));
    shop.WriteJson(Root::Assets, plan.Folder() + plan.Code + ".json",
                   Json::Object({{"name", plan.Code},
                                 {"bounds_d3d", Extent(plan, terrain)},
                                 {"chunk_size", ChunkSize},
                                 {"chunks", chunks},
                                 {"entities", WriteProps(shop, plan, furnishing)},
                                 {"skies", Json::Array({sky})},
                                 {"lightmaps", materials.LightmapPaths()},
                                 {"dummies", PortalDummies(plan, terrain)},
                                 {"materials", materials.Records()}}));
    // A map without an index gives a null BigMap, which the list for minimap.json leaves out.
    return {.Environment = Environment(plan, furnishing),
            .EntityMaterials = EntityMaterials(plan, furnishing),
            .BigMap = plan.Source.Has("index") ? WriteBigMap(shop, plan, terrain, lighting) : Json(),
            .Categories = materials.Categories()};
}

}  // namespace zq::content
