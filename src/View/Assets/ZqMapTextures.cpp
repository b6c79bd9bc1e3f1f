/*
 * Resolves the relative paths of map textures to HD pictures or pre-baked ASTC files and loads
 * each file once, in state shared by the whole process. HdFile turns a path into a file and Get
 * turns that file into a texture; both remember their failures too. Placeholder loads the
 * replacement through Get and, if that worked, gives a small grey texture in place of the model's
 * own picture. HdRoot follows the last content root and drops the remembered paths when it
 * changes, while ReleaseAll empties both stores.
 */
#include "View/Assets/ZqMapTextures.h"

#include <chrono>

#include "Base/Console.h"
#include "Base/Text.h"
#include "Game/Services/ZqAssetPaths.h"
#include "Game/Services/ZqFs.h"
#include "Game/Services/ZqPlatformPaths.h"
#include "Game/Services/ZqProf.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/ZqTexCache.h"

namespace zq {
namespace {

struct State {
    // The content root for which Root and Paths were worked out.
    std::optional<Path> ForOut;
    std::optional<Path> Root;
    // Keyed by the relative path in lower case with forward slashes; an empty value records a
    // search that found nothing.
    std::map<std::string, std::optional<Path>> Paths;
    // Keyed by the full file path in lower case, so different relative paths to one file share its
    // texture; null records a failed load.
    std::map<std::string, TexturePtr> Textures;
};

State& Held() {
    static State state;
    return state;
}

std::string Key(std::string_view rel) {
    return ToLower(ReplaceAll(rel, "\\", "/"));
}

TexturePtr GreyPlaceholder() {
    Image grey(4, 4, Color32{128, 128, 128, 255});
    return Texture::FromImage("zq hd placeholder", grey, true, false);
}

/// Wrap, filter and anisotropy of the texture that the HD picture replaces.
void SampleLike(Texture& texture, const Texture* like) {
    // Only the wrap modes are taken over unchanged. The filter is trilinear whatever the other
    // texture has, and anisotropy is at least 4: 1 becomes 4, 8 stays.
    texture.Sampling.WrapU = like ? like->Sampling.WrapU : TextureWrap::Repeat;
    texture.Sampling.WrapV = like ? like->Sampling.WrapV : TextureWrap::Repeat;
    texture.Sampling.Filter = TextureFilter::Trilinear;
    texture.Sampling.Anisotropy = std::max(like ? like->Sampling.Anisotropy : 0, 4);
}

/// Decodes the picture, compresses it when its size takes blocks and leaves a copy in the texture cache.
TexturePtr DecodeAndStore(const Path& file, bool linear, const std::string& name, const Texture* like) {
    Image image(0, 0);
    try {
        image = Image::Decode(ZqFs::ReadAllBytes(file));
    } catch (const std::runtime_error&) {
        // A picture that does not decode is remembered as failed without a word.
        return nullptr;
    }
    // Block compression works on squares of 4 by 4 texels, so a 1024x1022 picture stays
    // uncompressed because 1022 leaves a remainder of 2.
    const bool blocks = image.Width % 4 == 0 && image.Height % 4 == 0 && ZqTexCache::AllowBc();
    TexturePtr texture = Texture::Create(
        name, blocks ? TextureData::Compress(image, !linear) : TextureData::FromImage(image, !linear, true));
    SampleLike(*texture, like);
    if (ZqTexCache::IsCompressed(texture->Format())) ++ZqMapTextures::Compressed;
    // The cache takes its copy while the texture is still readable, before KeepReadable is cleared
    // and the upload runs.
    ZqTexCache::Store(file, texture);
    texture->KeepReadable = false;
    texture->Upload();
    return texture;
}

}  // namespace

std::optional<Path> ZqMapTextures::HdRoot() {
    State& state = Held();
    const auto& roots = GltfCache::Roots();
    if (roots.empty()) return std::nullopt;
    const Path& out = roots.back();
    // An unset ForOut equals no path, so the first call with a root always does this work.
    if (state.ForOut != out) {
        state.ForOut = out;
        // Found paths depend on the root and go with it; Textures may stay, since its keys are
        // full file paths.
        state.Paths.clear();
        const Path sibling = ZqAssetPaths::Sibling(out, "out_hd");
        state.Root = !sibling.empty() && ZqFs::FolderExists(sibling / "Map") ? std::optional(sibling) : std::nullopt;
        // The texture cache is given the sibling folder even when that has no Map folder and so is
        // no HD root.
        ZqTexCache::SetRoots(!sibling.empty() && ZqFs::FolderExists(sibling) ? sibling : Path());
    }
    return state.Root;
}

std::optional<Path> ZqMapTextures::HdFile(std::string_view rel) {
    if (!Active() || rel.empty()) return std::nullopt;
    State& state = Held();
    const std::string key = Key(rel);
    if (const auto known = state.Paths.find(key); known != state.Paths.end()) return known->second;
    std::optional<Path> found;
    const std::string slashed = ReplaceAll(rel, "\\", "/");
    // This must run before the result is stored, because a changed root empties Paths.
    const std::optional<Path> root = HdRoot();
    // The relative path is content: it must stay within the HD tree.
    if (const std::optional<Path> base = Hd && root ? Files::Confine(*root, slashed) : std::nullopt) {
        // The extension asked for does not matter: "x.tga" is looked up as "x.png" and then as
        // "x.jpg".
        for (const char* extension : {".png", ".jpg"}) {
            Path candidate = *base;
            candidate.replace_extension(extension);
            if (ZqFs::Exists(candidate)) {
                found = candidate;
                break;
            }
        }
        // A picture on disk goes first; the HD tree's ASTC file is tried only when neither
        // extension exists.
        if (!found && ZqTexCache::AstcOn()) {
            Path png = *base;
            png.replace_extension(".png");
            found = ZqTexCache::AstcFor(png);
        }
    }
    // The last resort is the ASTC file of the original content, which also serves when the HD look
    // is off.
    if (!found && ZqTexCache::AstcOn()) found = OriginalAstc(slashed);
    // A miss is stored too, so a file that appears later is not noticed until Paths is cleared.
    state.Paths[key] = found;
    return found;
}

bool ZqMapTextures::Active() {
    return (Hd && Available()) || ZqTexCache::AstcOn();
}

std::optional<Path> ZqMapTextures::OriginalAstc(std::string_view rel) {
    if (!StartsWithIgnoreCase(rel, "Map/")) return std::nullopt;
    const auto& roots = GltfCache::Roots();
    // The first root that holds the source picture decides, even if that picture has no ASTC file.
    for (const Path& root : roots) {
        const std::optional<Path> file = Files::Confine(root, rel);
        if (file && ZqFs::Exists(*file)) return ZqTexCache::AstcFor(*file);
    }
    // The picture may be embedded in a model: "Map/a/b/skin.png" points to "Map/a/b.glb", with its
    // baked file under folder "b". The prefix test above guarantees that a slash is found.
    const size_t slash = rel.rfind('/');
    const std::string glbRel = std::string(rel.substr(0, slash)) + ".glb";
    for (const Path& root : roots) {
        const std::optional<Path> glb = Files::Confine(root, glbRel);
        if (glb && ZqFs::Exists(*glb)) {
            Path image = *glb;
            image.replace_extension();
            return ZqTexCache::AstcFor(image / std::string(rel.substr(slash + 1)));
        }
    }
    // Neither the picture nor its model is on disk, so each root is asked whether the ASTC file
    // exists alone.
    for (const Path& root : roots) {
        const std::optional<Path> file = Files::Confine(root, rel);
        if (file)
            if (auto astc = ZqTexCache::AstcFor(*file)) return astc;
    }
    return std::nullopt;
}

TexturePtr ZqMapTextures::Get(std::string_view rel, const Texture* like) {
    const std::optional<Path> file = HdFile(rel);
    if (!file) return nullptr;
    State& state = Held();
    const std::string key = ToLower(file->string());
    // The first caller's texture settles sampling and colour space; later callers get the same
    // object, whatever they pass as like.
    if (const auto known = state.Textures.find(key); known != state.Textures.end()) return known->second;
    const auto scope = ZqProf::S("hd.maptex");
    const auto start = std::chrono::steady_clock::now();
    TexturePtr texture;
    try {
        const std::string name = file->stem().string() + " (HD)";
        // Without a texture to compare with, the picture is taken as sRGB.
        const bool linear = ZqTexCache::AstcOn() && like && !like->IsSrgb();
        texture = ZqTexCache::Load(*file, linear, name);
        if (texture) {
            SampleLike(*texture, like);
            if (ZqTexCache::IsCompressed(texture->Format())) ++Compressed;
        } else if (!EndsWithIgnoreCase(file->string(), ".astc")) {
            // Reached when the texture cache could not serve a PNG or JPEG; an .astc file has no
            // such second way.
            texture = DecodeAndStore(*file, linear, name, like);
        }
        // The factor 4/3 covers the mip chain, each level being a quarter of the one before:
        // 1024x1024 at one byte per pixel counts as 1398101 bytes.
        if (texture)
            Bytes += int64_t(ZqTexCache::BytesPerPixel(texture->Format()) * float(texture->Width()) *
                             float(texture->Height()) * 4 / 3);
    } catch (const std::exception& error) {
        Console::Warning("[zq] HD map texture {0}: {1}", rel, error.what());
        texture = nullptr;
    }
    LoadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A failed load is stored as null, so it is neither tried nor warned about again before
    // ReleaseAll.
    state.Textures[key] = texture;
    return texture;
}

bool ZqMapTextures::Has(std::string_view rel) {
    const std::optional<Path> file = HdFile(rel);
    // Also true for a file whose load failed, since its null entry counts as contained.
    return file && Held().Textures.contains(ToLower(file->string()));
}

int ZqMapTextures::Loaded() {
    return int(Held().Textures.size());
}

std::string ZqMapTextures::SafeName(std::string_view imageName) {
    std::string safe(imageName);
    for (char& c : safe) {
        // Works byte by byte and keeps the length: "skin 1/a" becomes "skin_1_a", and a UTF-8
        // letter of two bytes becomes two underscores.
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                          c == '.' || c == '~' || c == '-';
        if (!keep) c = '_';
    }
    return safe;
}

std::string ZqMapTextures::ChunkTextureRel(std::string_view mapFolder, std::string_view imageName) {
    return "Map/" + std::string(mapFolder) + "/tex/" + std::string(imageName) + ".png";
}

std::string ZqMapTextures::EmbeddedTextureRel(std::string_view glbRel, std::string_view imageName) {
    // Cuts four characters for ".glb" without looking at them: "Map\a\b.glb" with "skin 1" gives
    // "Map/a/b/skin_1.png", the form that OriginalAstc takes apart again.
    std::string base = ReplaceAll(glbRel.substr(0, glbRel.size() >= 4 ? glbRel.size() - 4 : 0), "\\", "/");
    return base + "/" + SafeName(imageName) + ".png";
}

std::optional<std::string> ZqMapTextures::RelOf(const Path& file) {
    const std::string full = std::filesystem::absolute(file).lexically_normal().string();
    for (const Path& root : GltfCache::Roots()) {
        std::string prefix = std::filesystem::absolute(root).lexically_normal().string();
        while (!prefix.empty() && (prefix.back() == '/' || prefix.back() == '\\'))
            prefix.pop_back();
        // The closing slash keeps the root "/data/out" from claiming files in "/data/out_hd".
        prefix += '/';
        if (!StartsWithIgnoreCase(full, prefix)) continue;
        const std::string rel = ReplaceAll(std::string_view(full).substr(prefix.size()), "\\", "/");
        // The first root that contains the file decides; outside its Map folder the file has no
        // relative path here.
        return StartsWithIgnoreCase(rel, "Map/") ? std::optional(rel) : std::nullopt;
    }
    return std::nullopt;
}

TexturePtr ZqMapTextures::Placeholder(std::string_view glbRel, const GltfImage& image) {
    if (!Active()) return nullptr;
    const bool external = !image.File.empty();
    // Counted before any test, so Requests includes linked pictures that get no placeholder.
    if (external) ++Requests;
    std::optional<std::string> rel;
    if (external) {
        rel = RelOf(image.File);
        if (rel && !(EndsWithIgnoreCase(*rel, ".png") || EndsWithIgnoreCase(*rel, ".jpg"))) rel.reset();
    } else if (image.InBuffer && !image.Name.empty()) {
        rel = EmbeddedTextureRel(glbRel, image.Name);
    }
    // Only an HD picture that has loaded may stand in for the image's own.
    if (!rel || !Get(*rel)) return nullptr;
    // Linked files count as Placeholders, embedded pictures as Skipped.
    ++(external ? Placeholders : Skipped);
    return GreyPlaceholder();
}

void ZqMapTextures::ReleaseAll() {
    State& state = Held();
    // ForOut and Root stay, so the next HdRoot call for the same content root does not search the
    // folders again.
    state.Textures.clear();
    state.Paths.clear();
    ZqTexCache::DropPrefetched();
    Bytes = 0;
    LoadSeconds = 0;
    Placeholders = Requests = Compressed = 0;
}

}  // namespace zq
