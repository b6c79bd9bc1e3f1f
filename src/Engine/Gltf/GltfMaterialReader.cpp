/*
 * Reads the pictures, then the materials that draw them. The order is fixed: reading a material
 * checks its indices against the list of pictures, and writes back to each picture whether it is
 * used, how it is sampled and whether it holds colours. Pictures that no material reaches stay
 * marked as unused, and the loader passes them over.
 */
#include <glm/gtc/type_ptr.hpp>

#include "Engine/Gltf/GltfJson.h"
#include "Engine/Gltf/GltfReaders.h"

namespace zq::gltf {
namespace {

// Where a map stands in a material, and whether its picture is to be read as colours.
struct MapSlot {
    std::string_view Property;
    bool InPbrBlock;
    bool HoldsColours;
};

constexpr MapSlot MapSlots[] = {
    {"baseColorTexture", true, true},   {"metallicRoughnessTexture", true, false}, {"normalTexture", false, false},
    {"occlusionTexture", false, false}, {"emissiveTexture", false, true},
};

constexpr int NearestFilter = 9728;
constexpr int ClampWrap = 33071;
constexpr int MirrorWrap = 33648;

TextureWrap WrapOf(int code) {
    if (code == ClampWrap) return TextureWrap::Clamp;
    // Any other code gives Repeat, the default of glTF.
    return code == MirrorWrap ? TextureWrap::Mirror : TextureWrap::Repeat;
}

// The magnifying filter alone decides; the minifying one is not looked at.
TextureSampling SamplingOf(const Json& sampler) {
    return {.Filter = sampler.Int("magFilter") == NearestFilter ? TextureFilter::Point : TextureFilter::Trilinear,
            .WrapU = WrapOf(sampler.Int("wrapS")),
            .WrapV = WrapOf(sampler.Int("wrapT"))};
}

GltfAlpha AlphaOf(const Json& material) {
    const std::string mode = material.Str("alphaMode");
    if (mode == "MASK") return GltfAlpha::Mask;
    return mode == "BLEND" ? GltfAlpha::Blend : GltfAlpha::Opaque;
}

GltfImage ReadImage(ModelFile& file, const Json& image) {
    GltfImage result{.Name = image.Str("name"), .InBuffer = !image.Has("uri")};
    if (result.InBuffer) {
        const ByteView bytes = file.View(Entry(file.Root(), "bufferViews", image["bufferView"]));
        // Charged before copying, because many pictures can name the same view.
        file.Spend(bytes.size());
        result.Encoded = ToBytes(bytes);
        return result;
    }
    const std::string uri = image.Str("uri");
    // Stands outside the try block, so an address that leaves the root fails the whole model,
    // while an unreadable file costs only its picture. A "data:" address leaves the path empty.
    result.File = file.FileOf(uri).value_or(Path());
    try {
        result.Encoded = file.Fetch(uri);
    } catch (const FileError&) {
        // A model is still worth showing without a picture; the import warns of it.
    }
    return result;
}

void ReadMap(const Json& root, const Json& map, const MapSlot& slot, GltfMaterial& material,
             std::span<GltfImage> images) {
    const Json& texture = Entry(root, "textures", map["index"]);
    const std::optional<size_t> source = OptionalIndex(texture, "source", images.size());
    // A texture without a source adds no map, and the material is drawn without it.
    if (!source) return;

    GltfImage& image = images[*source];
    // A picture has one sampling, so the first use decides. If that use names no sampler, the
    // defaults stay, whatever later textures name.
    if (!image.Used && texture.Has("sampler")) image.Sampling = SamplingOf(Entry(root, "samplers", texture["sampler"]));
    image.Used = true;
    // Starts true and can only turn false: a picture used for normals and also for emission counts
    // as colours, in whichever order the uses come.
    image.Linear = image.Linear && !slot.HoldsColours;
    // Meshes carry two sets of UVs; 1 picks the second and every other number the first.
    material.Maps.push_back({slot.Property, *source, CountOr(map, "texCoord", 0) == 1 ? 1 : 0});
    if (slot.Property == "normalTexture") material.NormalScale = NumberOr(map, "scale", 1);
    if (slot.Property == "occlusionTexture") material.OcclusionStrength = NumberOr(map, "strength", 1);
}

GltfMaterial ReadMaterial(const Json& root, const Json& material, std::span<GltfImage> images) {
    const Json& pbr = material["pbrMetallicRoughness"];
    // The starting values are the defaults, which `ReadNumbers` leaves alone when a factor is
    // absent.
    Vec4 baseColor(1);
    // Only the first three numbers are read from the file, so alpha stays 1.
    Vec4 emission(0, 0, 0, 1);
    ReadNumbers(pbr, "baseColorFactor", {glm::value_ptr(baseColor), 4});
    ReadNumbers(material, "emissiveFactor", {glm::value_ptr(emission), 3});

    GltfMaterial result{.Name = material.Str("name"),
                        .BaseColor = Color::FromLinear(baseColor),
                        .Emission = Color::FromLinear(emission),
                        .Metallic = NumberOr(pbr, "metallicFactor", 1),
                        .Roughness = NumberOr(pbr, "roughnessFactor", 1),
                        .Alpha = AlphaOf(material),
                        .AlphaCutoff = NumberOr(material, "alphaCutoff", 0.5f),
                        .DoubleSided = material.Bool("doubleSided"),
                        .Unlit = material["extensions"].Has("KHR_materials_unlit")};
    for (const MapSlot& slot : MapSlots) {
        const Json& map = (slot.InPbrBlock ? pbr : material)[slot.Property];
        if (!map.IsNull()) ReadMap(root, map, slot, result, images);
    }
    return result;
}

}  // namespace

void ReadMaterials(ModelFile& file, GltfDocument& document) {
    for (const Json& image : List(file.Root(), "images")) {
        document.Images.push_back(ReadImage(file, image));
        // The place is known only after the picture has been added.
        document.Images.back().Index = document.Images.size() - 1;
    }
    for (const Json& material : List(file.Root(), "materials")) {
        document.Materials.push_back(ReadMaterial(file.Root(), material, document.Images));
    }
}

}  // namespace zq::gltf
