/*
 * Loads a model in two stages: a worker reads the document, then a loader turns it into textures,
 * meshes and materials. Decoding of the pictures is started first and collected only after the
 * meshes are uploaded. Materials come last, because they take their textures from the finished
 * list. Before each upload the deferral hook may put the work off by a frame.
 */
#include <utility>

#include "Base/Console.h"
#include "Base/Scheduler.h"
#include "Engine/Gltf/GltfImport.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"

namespace zq {
namespace {

// Rough costs on a phone, for the deferral hook.
constexpr float UploadMsPerMegabyte = 0.5f;
constexpr size_t BytesPerVertex = 64;

// The hook lives in a function so that it is made on first use, and is returned by reference so
// that it can be replaced.
std::function<bool(float)>& DefaultDeferral() {
    static std::function<bool(float)> hook;
    return hook;
}

// 16,384 vertices of 64 bytes make 1 MiB, which counts as 0.5 ms.
float UploadMs(size_t bytes) {
    return static_cast<float>(bytes) / (1 << 20) * UploadMsPerMegabyte;
}

// `textures` is indexed like the document's pictures and may hold nulls. It may be empty only when
// the source has no maps.
MaterialPtr MakeMaterial(const GltfMaterial& source, std::span<const TexturePtr> textures) {
    const MaterialPtr material = Material::Create(BuiltinShader::Gltf, source.Name);
    material->SetColor("baseColorFactor", source.BaseColor);
    material->SetColor("emissiveFactor", source.Emission);
    material->SetFloat("metallicFactor", source.Metallic);
    material->SetFloat("roughnessFactor", source.Roughness);
    material->SetFloat("alphaCutoff", source.AlphaCutoff);
    material->SetFloat("normalTexture_scale", source.NormalScale);
    material->SetFloat("occlusionTexture_strength", source.OcclusionStrength);
    for (const GltfMaterial::Map& map : source.Maps) {
        material->SetTexture(map.Property, textures[map.Image]);
        if (map.Property == "occlusionTexture")
            material->SetFloat("occlusionTexture_texCoord", static_cast<float>(map.UvSet));
    }
    // The keywords follow the textures that are really there, so they are set after the maps. A
    // map whose picture failed to load leaves its keyword off.
    material->Keywords.Set("_NORMALMAP", material->GetTexture("normalTexture") != nullptr);
    material->Keywords.Set("_FINISH_MAP", material->GetTexture("metallicRoughnessTexture") != nullptr);
    material->Keywords.Set("_OCCLUSION_MAP", material->GetTexture("occlusionTexture") != nullptr);
    material->Keywords.Set("_EMISSIVE_MAP", material->GetTexture("emissiveTexture") != nullptr);
    material->Keywords.Set("_UNLIT", source.Unlit);

    const CullMode cull = source.DoubleSided ? CullMode::Off : CullMode::Back;
    material->SetCull(cull);
    material->SetFloat("_CullMode", ToUnderlying(cull));
    if (source.Alpha == GltfAlpha::Mask) material->MakeCutout();
    if (source.Alpha == GltfAlpha::Blend) material->MakeTransparent();
    return material;
}

}  // namespace

/// Turns the document of an import into its resources.
class GltfImport::Loader {
public:
    // The import and the settings are held by reference; both live in the coroutine frame of
    // `Load` until `Run` has ended.
    Loader(GltfImport& import, const GltfSettings& settings, std::string fileName)
        : _import(import), _document(import._document), _settings(settings), _fileName(std::move(fileName)) {}

    /// The pictures are decoded side by side, while the meshes go up.
    Task<> Run() {
        // Sized up front so that each texture sits at its picture's index; unused and failed
        // pictures stay null.
        _import._textures.resize(_document.Images.size());
        // A task stays empty for a picture that is unused or replaced, and the last loop skips it.
        std::vector<Task<TextureData>> decodings(_document.Images.size());
        for (size_t image = 0; image < decodings.size(); ++image) {
            if (!_document.Images[image].Used) continue;
            // The hook is asked first, because decoding moves the encoded bytes out of the
            // picture.
            if (_settings.ReplaceImage) co_await Replace(image);
            if (!_import._textures[image]) decodings[image] = StartDecoding(_document.Images[image]);
        }
        for (size_t index = 0; index < _document.Meshes.size(); ++index) {
            GltfMesh& mesh = _document.Meshes[index];
            // The cost is worked out before the vertices are moved into the mesh.
            co_await BreakPoint(UploadMs(mesh.Data.Positions.size() * BytesPerVertex));
            _import._meshes.emplace_back(Mesh::Create(mesh.Name, std::move(mesh.Data)))->Upload();
            // The levels are attached to the mesh just added, so it must already be in the list.
            if (!mesh.Coarser.empty()) co_await MakeLevels(index);
        }
        // Results are collected in list order, so a slow picture holds back the uploads of those
        // after it, but not their decoding.
        for (size_t image = 0; image < decodings.size(); ++image) {
            if (decodings[image]) co_await FinishDecoding(image, std::move(decodings[image]));
        }
        MakeMaterials();
        // Names and sampling have been copied into the textures by now, so the pictures can go.
        // The maps' indices still fit the list of textures.
        _document.Images.clear();
    }

private:
    Task<> BreakPoint(float expectedMs) const {
        // The hook is asked once and not in a loop, so a piece waits one frame at most.
        if (_settings.ShouldDefer && _settings.ShouldDefer(expectedMs)) co_await NextFrame();
    }

    /// The coarser forms of a mesh go up one by one, like the meshes.
    Task<> MakeLevels(size_t index) const {
        GltfMesh& source = _document.Meshes[index];
        MeshLevels levels{.ModelHeight = source.ModelHeight, .Shares = std::move(source.LevelShares)};
        for (size_t level = 0; level < source.Coarser.size(); ++level) {
            MeshData& data = source.Coarser[level];
            co_await BreakPoint(UploadMs(data.Positions.size() * BytesPerVertex));
            // The full mesh counts as level 0, so the first coarser form is named "level 1".
            levels.Coarser.push_back(Mesh::Create(Format("{0} level {1}", source.Name, level + 1), std::move(data)));
            levels.Coarser.back()->Upload();
        }
        source.Coarser.clear();
        _import._meshes[index]->SetLevels(std::move(levels));
    }

    Task<> Replace(size_t image) {
        co_await BreakPoint(UploadMs(_document.Images[image].Encoded.size()));
        if (TexturePtr texture = _settings.ReplaceImage(_document.Images[image])) Adopt(image, std::move(texture));
    }

    Task<TextureData> StartDecoding(GltfImage& image) const {
        // The worker gets its own values and so never touches the document or the settings. An
        // exception thrown here comes out where the task is awaited, in `FinishDecoding`.
        return RunOnWorker([encoded = std::move(image.Encoded), srgb = !image.Linear, mipmaps = _settings.Mipmaps] {
            if (encoded.empty()) throw DataError("it is missing");
            return TextureData::FromImage(Image::Decode(encoded), srgb, mipmaps);
        });
    }

    Task<> FinishDecoding(size_t image, Task<TextureData> decoding) {
        try {
            TextureData data = co_await std::move(decoding);
            co_await BreakPoint(UploadMs(data.Levels.size()));
            Adopt(image, Texture::Create({}, std::move(data)));
        } catch (const std::runtime_error& error) {
            Console::Warning("{0}: picture {1}: {2}", _fileName, NameOf(image), error.what());
        }
    }

    std::string NameOf(size_t index) const {
        const GltfImage& image = _document.Images[index];
        if (!image.Name.empty()) return image.Name;
        // A file "wood.png" gives "wood"; embedded pictures without a name are told apart by their
        // index.
        return image.File.empty() ? Format("image_{0}", index) : image.File.stem().string();
    }

    void Adopt(size_t image, TexturePtr texture) {
        texture->Name = NameOf(image);
        texture->Sampling = _document.Images[image].Sampling;
        // Comes after the picture's sampling, which would otherwise overwrite it: anisotropy is a
        // setting of the load and not of the file.
        texture->Sampling.Anisotropy = _settings.Anisotropy;
        texture->Upload();
        _import._textures[image] = std::move(texture);
    }

    void MakeMaterials() {
        for (const GltfMaterial& material : _document.Materials) {
            // One for each entry and in the same order, since submeshes find their material by
            // index.
            _import._materials.push_back(MakeMaterial(material, _import._textures));
        }
        // Not metallic, unlike a material of the file that leaves the factor out, which gets 1.
        _import._defaultMaterial = MakeMaterial({.Name = "glTF default", .Metallic = 0}, {});
    }

    GltfImport& _import;
    GltfDocument& _document;
    const GltfSettings& _settings;
    std::string _fileName;
};

void GltfImport::SetDefaultDeferral(std::function<bool(float expectedMs)> hook) {
    DefaultDeferral() = std::move(hook);
}

Task<std::shared_ptr<GltfImport>> GltfImport::Load(GltfSource source, GltfSettings settings) {
    // The hook is copied before the first wait, so replacing the default later leaves this load
    // alone.
    if (!settings.ShouldDefer) settings.ShouldDefer = DefaultDeferral();
    const auto import = std::make_shared<GltfImport>();
    import->_document = co_await RunOnWorker([source] { return GltfDocument::Read(source); });
    Loader loader(*import, settings, source.File.filename().string());
    co_await loader.Run();
    co_return import;
}

}  // namespace zq
