/*
 * Finds a pre-baked ASTC file for each picture of one glTF model, checks that it fits the picture
 * and makes a texture of it. IsAbleToLoad settles the path once and remembers the answer, a
 * refusal included; LoadImage asks it first and then reads and compares the file. The answers are
 * keyed by the picture's address, so the GltfImage objects must stay in place while this object is
 * in use.
 */
#include "View/Assets/ZqAstcImages.h"

#include "Base/Console.h"
#include "Base/Text.h"
#include "Game/Services/ZqFs.h"
#include "View/Assets/ZqLoading.h"
#include "View/Assets/ZqMapTextures.h"
#include "View/Assets/ZqTexCache.h"

namespace zq {
namespace {

uint32_t BigEndian(std::span<const uint8_t> d, size_t at) {
    // The bytes 00 00 02 00 give 512. The caller must make sure that at + 3 lies within the data.
    return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | uint32_t(d[at + 3]);
}

}  // namespace

bool ZqAstcImages::Wanted(std::string_view relative) {
    const std::string path = ReplaceAll(relative, "\\", "/");
    return !ZqLoading::Legacy && ZqTexCache::AstcOn() && !StartsWithIgnoreCase(path, "Map/");
}

ZqAstcImages::ZqAstcImages(Path glb) : _glb(std::move(glb)) {}

std::optional<Path> ZqAstcImages::AstcOf(const GltfImage& image) const {
    if (image.InBuffer) {
        // An embedded picture's PNG lies in a folder named like the model, beside it.
        if (image.Name.empty()) return std::nullopt;
        // For "a/b.glb" and a picture named "skin 1" this asks for the ASTC file of
        // "a/b/skin_1.png".
        Path folder = _glb;
        folder.replace_extension();
        return ZqTexCache::AstcFor(folder / (ZqMapTextures::SafeName(image.Name) + ".png"));
    }
    if (image.File.empty() || !ZqFs::Exists(image.File)) return std::nullopt;
    return ZqTexCache::AstcFor(image.File);
}

bool ZqAstcImages::IsAbleToLoad(const GltfImage& image) {
    if (const auto found = _image.find(&image); found != _image.end()) return found->second.has_value();
    std::optional<Path> astc;
    try {
        astc = AstcOf(image);
        // Without encoded bytes there would be no PNG size to compare, and SameImage would accept
        // the file unchecked.
        if (image.Encoded.empty() || image.Encoded.size() > ZqTexCache::MaxFileBytes) astc.reset();
    } catch (const std::exception& error) {
        Console::Warning("[zq] astc image {0} #{1}: {2}", _glb.filename().string(), image.Index, error.what());
        astc.reset();
    }
    _image[&image] = astc;
    return astc.has_value();
}

TexturePtr ZqAstcImages::LoadImage(const GltfImage& image) {
    if (!IsAbleToLoad(image)) return nullptr;
    // IsAbleToLoad has just stored an entry that holds a path, so the optional may be
    // dereferenced.
    const Path& path = *_image[&image];
    TexturePtr texture;
    try {
        const std::vector<uint8_t> file = ZqFs::ReadAllBytes(path);
        if (SameImage(image.Encoded, file))
            texture = ZqTexCache::FromAstc(file, image.Linear, path.stem().string(), long(file.size()));
    } catch (const std::exception& error) {
        Console::Warning("[zq] astc {0}: {1}", path.string(), error.what());
        texture = nullptr;
    }
    if (texture) {
        ++Swapped;
    } else {
        ++Fallbacks;
    }
    return texture;
}

bool ZqAstcImages::PngSize(std::span<const uint8_t> d, int& w, int& h) {
    // The 24 bytes reach exactly to the end of the height: width at 16, height at 20.
    if (d.size() < 24 || d[0] != 0x89 || d[1] != 'P' || d[2] != 'N' || d[3] != 'G') return false;
    if (d[12] != 'I' || d[13] != 'H' || d[14] != 'D' || d[15] != 'R') return false;
    // A value with its top bit set turns negative here and fails the last test.
    w = int32_t(BigEndian(d, 16));
    h = int32_t(BigEndian(d, 20));
    return w >= 1 && h >= 1;
}

bool ZqAstcImages::SameImage(std::span<const uint8_t> src, std::span<const uint8_t> astc) {
    const auto info = ZqTexCache::ParseAstc(astc, long(astc.size()));
    if (!info) return false;
    int w = 0;
    int h = 0;
    if (!PngSize(src, w, h)) return true;
    for (int i = 0; i < 8; ++i) {
        // A 1024x512 PNG matches a 256x128 file at i = 2, since both sides divide by 4. A width of
        // 1023 also shifts to 511, but its remainder refuses the match.
        if (info->Width == w >> i && info->Height == h >> i) {
            const int step = 1 << i;
            return w % step == 0 && h % step == 0;
        }
    }
    return false;
}

}  // namespace zq
