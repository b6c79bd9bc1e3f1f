/*
 * Bakes the paints of a model into a palette texture, then writes the model and, on request, its
 * texture variants through the workshop. The palette has to see all the meshes before its colours
 * are read, because mapping both sets texture coordinates and adds swatches.
 */
#include "content/Toolkit/PaintedModel.h"

#include <fmt/format.h>

#include "content/Toolkit/Glb.h"
#include "content/Toolkit/ImageFiles.h"
#include "content/Toolkit/Palette.h"

namespace zq::content {
namespace {

// The maps take their place from the model's own path: Hero/knight.glb gives
// Character/_pbr/Hero/knight.alb.dds, and the plain colours go to out/Hero/knight/knight.astc.
void WriteVariants(Workshop& shop, const Path& model, const Palette& palette) {
    const std::string folder = model.parent_path().string();
    const std::string name = model.stem().string();
    const auto writeMap = [&](std::string_view kind, const Image& image, BlockFormat format) {
        const std::string base = fmt::format("Character/_pbr/{}/{}.{}", folder, name, kind);
        shop.Write(Root::Hd, base + ".dds", EncodeDds(image, format));
        shop.Write(Root::Astc, "out_hd/" + base + ".astc", EncodeAstc(image));
    };
    writeMap("alb", palette.Colours(), BlockFormat::Bc1);
    writeMap("orm", palette.Surfaces(), BlockFormat::Bc1);
    // This colour stands for a normal that points straight out of the surface, so the map adds no
    // relief and can be tiny.
    writeMap("nrm", Image(4, 4, {0.5f, 0.5f, 1, 1}), BlockFormat::Bc5);
    writeMap("msk", palette.GlowMask(), BlockFormat::Bc3);
    shop.Write(Root::Astc, fmt::format("out/{0}/{1}/{1}.astc", folder, name), EncodeAstc(palette.Colours()));
}

}  // namespace

Model RigidModel(std::string name, Mesh mesh) {
    Model model;
    model.Nodes.Add(std::move(name), NoBone, {});
    model.Surfaces.push_back({std::move(mesh)});
    return model;
}

Model SkinnedModel(Skeleton skeleton, Mesh mesh) {
    return {.Nodes = std::move(skeleton), .Surfaces = {{std::move(mesh)}}, .Skinned = true};
}

void WritePaintedModel(Workshop& shop, const std::string& path, Model model, Variants variants) {
    Palette palette;
    for (Surface& surface : model.Surfaces) {
        palette.Map(surface.Shape);
    }
    // Coarser levels share the one texture, so they go through the same palette; a paint found
    // only there still gets its swatch.
    for (DetailLevel& level : model.Levels) {
        for (Mesh& shape : level.Shapes) {
            palette.Map(shape);
        }
    }
    const std::string name = Path(path).stem().string();
    model.Materials = {{.Name = name, .Base = {name, palette.Colours()}}};
    shop.Write(Root::Assets, path, EncodeGlb(model));
    if (variants == Variants::All) {
        WriteVariants(shop, path, palette);
    }
}

}  // namespace zq::content
