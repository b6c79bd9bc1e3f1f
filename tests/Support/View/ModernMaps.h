#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Engine/Render/Image.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Texture.h"
#include "Support/TempDir.h"
#include "View/Assets/ZqTexCache.h"

namespace zq {

/// The HD maps that turn one classic texture of a model modern, written where the modern look finds them for a
/// content folder "out" below `folder`; and a classic material on that texture.
struct ModernMaps {
    static std::vector<uint8_t> Dds(std::string_view fourCc, size_t blockBytes) {
        const auto header = ZqTexCache::Header(4, 4, 1, 4, fourCc, 0);
        std::vector<uint8_t> file(header.begin(), header.end());
        file.resize(file.size() + blockBytes, 0x55);
        return file;
    }

    static void Write(TempDir& folder, const std::string& glbRelative, const std::string& image) {
        const Path maps = Path("out_hd/Character/_pbr") / Path(glbRelative).parent_path();
        folder.Write(maps / (image + ".orm.dds"), Dds("DXT1", 8));
        folder.Write(maps / (image + ".nrm.dds"), Dds("ATI2", 16));
    }

    static MaterialPtr Classic(const std::string& image) {
        MaterialPtr material = Material::Create("Engine/Gltf", "mat " + image);
        material->SetTexture("baseColorTexture",
                             Texture::FromImage(image + "_sampler0", Image(4, 4, {200, 150, 100, 255})));
        return material;
    }
};

}  // namespace zq
