/*
 * Plays spell scripts as ZqMagic components under the world root and supplies what they draw with:
 * mesh templates, materials, camera shakes and log lines. Attach has to come first; until then
 * Play, Template and Quake do nothing. Play parses a script and starts a magic, while Template
 * loads a glb once and Build turns it into parts whose materials come from MaterialFor, which
 * shares one material among equal looks. All of it rests on one Shared object, which Detach
 * empties except for the log.
 */
#include "View/Effects/ZqFx.h"

#include <map>
#include <mutex>
#include <tuple>

#include "Base/Clock.h"
#include "Base/Console.h"
#include "Base/Format.h"
#include "Engine/Animation/Animation.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Shader.h"
#include "Game/Services/ZqFs.h"
#include "View/Assets/GltfCache.h"
#include "View/Effects/ZqFxData.h"
#include "View/Effects/ZqMagic.h"

namespace zq {

namespace {

const double StartedAt = SteadyNowSeconds();

/// A material is shared by everything drawn with the same texture and the same look. The key holds the values
/// themselves, so two looks never share a material by accident.
using MaterialKey = std::tuple<TexturePtr, int, int, float, float, float, float>;

// Log and Templates each have a lock; the other members have none, so the code that touches them
// must stay on one thread.
struct Shared {
    std::mutex LogLock;
    std::vector<std::string> Log;
    std::mutex TemplateLock;
    CaseBlindMap<Task<FxTemplatePtr>> Templates;
    std::map<MaterialKey, MaterialPtr> Materials;
    std::unique_ptr<GltfCache> Cache;
    NodeHandle TemplateRoot;
    const Shader* EffectShader = nullptr;
};

Shared& State() {
    static Shared state;
    return state;
}

Task<FxTemplatePtr> Done(FxTemplatePtr result) {
    co_return result;
}

// Made on first need and kept inactive, so the template scenes under it are not shown themselves;
// the handle stays empty as long as no world root is attached.
NodeHandle TemplateRoot() {
    Shared& state = State();
    if (!state.TemplateRoot && ZqFx::Root) {
        state.TemplateRoot = ZqFx::Root->GetScene().Create("FX templates");
        state.TemplateRoot->SetActive(false);
    }
    return state.TemplateRoot;
}

/// The layer that a material slot was made from: the one named like the material, else the first, else the default.
FxLayer LayerFor(const FxMeshInfo* info, const MaterialPtr& material) {
    if (!info || info->Order.empty()) return {};
    if (material) {
        if (const auto found = info->Materials.find(material->Name); found != info->Materials.end())
            return found->second;
    }
    return info->Materials.at(info->Order.front());
}

FxTemplatePtr Build(NodeHandle go, const FxMeshInfo* info) {
    auto made = std::make_shared<FxTemplate>();
    made->Go = go;
    made->Duration = info ? info->Duration : 0;
    if (const auto animation = go->GetInChildren<Animation>(Search::All); animation && !animation->States().empty()) {
        const AnimationState& first = animation->States().front();
        made->Clip = first.Name();
        // The longer of the two wins: 1.2 seconds in the info and a clip of 2 give 2.
        made->Duration = std::max(made->Duration, first.Length());
    }
    // Multiplied with a renderer's own matrix this takes vertices into the space of go, so where
    // the template itself stands drops out.
    const Mat4 toGo = go->WorldToLocal();
    for (const Handle<MeshRenderer>& renderer : go->GetAllInChildren<MeshRenderer>(Search::All)) {
        if (!renderer->SharedMesh) continue;
        FxPart part{.Mesh = renderer->SharedMesh, .ToRoot = toGo * renderer->GetNode().LocalToWorld()};
        for (const MaterialPtr& material : renderer->Materials) {
            part.Layers.push_back(LayerFor(info, material));
            // The override -1 keeps the layer's own alpha type; pushing to both lists in step
            // keeps Layers[i] and Mats[i] on the same slot.
            part.Mats.push_back(ZqFx::MaterialFor(ZqFx::MainTex(material), part.Layers.back(), -1, false));
        }
        renderer->Materials = part.Mats;
        renderer->Shadows = ShadowCasting::Off;
        renderer->ReceivesShadows = false;
        made->Parts.push_back(std::move(part));
    }
    return made;
}

Task<FxTemplatePtr> MakeTemplate(std::string glbRel, std::string jsonRel) {
    const std::string json =
        EndsWithIgnoreCase(jsonRel, ".json") ? jsonRel : std::string(glbRel.substr(0, glbRel.rfind('.'))) + ".json";
    const auto info = ZqFxData::MeshInfo(json);
    const std::string cacheKey = ZqFxData::CachePath(glbRel);
    NodeHandle go;
    GltfImportPtr import;
    std::string failure;
    const Path file = ZqFxData::Inside(glbRel) ? GltfCache::Resolve(cacheKey) : Path();
    if (file.empty() || !ZqFs::Exists(file)) {
        ZqFx::Note("template file missing " + cacheKey);
    } else if (GltfCache* cache = State().Cache.get()) {
        try {
            import = co_await cache->Load(cacheKey);
            // A file that loads may still fail to become a scene; that is the same failure, and is kept the same.
            if (import && TemplateRoot())
                go = GltfCache::Instantiate(import, TemplateRoot(), Path(glbRel).stem().string());
        } catch (const Cancelled&) {
            // Cancelling is passed on, not noted as a broken file.
            throw;
        } catch (const std::exception& error) {
            failure = error.what();
        }
    }
    if (!failure.empty()) {
        Console::Warning("[zq fx] {0}: {1}", glbRel, failure);
        ZqFx::Note("template error " + glbRel + ": " + failure);
    }
    // Every failure caught above ends here, whether the file is missing, the import came back
    // empty or loading threw, so Missing rises once per failed template.
    if (!go) {
        ++ZqFx::Missing;
        ZqFx::Note("missing mesh " + glbRel);
        co_return nullptr;
    }
    co_return Build(go, info.get());
}

}  // namespace

void ZqFx::Attach(NodeHandle worldRoot, const GltfCache& cache) {
    Root = worldRoot;
    // Effect meshes load whole, never spread over frames: a spell must not wait for the map's budget.
    State().Cache = std::make_unique<GltfCache>(cache.Root(), true);
    ZqFxData::Preload();
}

// Drops all that Attach and later calls built up, after which Attached is false and Template
// answers null. The log and the counters survive.
void ZqFx::Detach() {
    Shared& state = State();
    {
        const std::lock_guard lock(state.TemplateLock);
        state.Templates.clear();
    }
    state.Materials.clear();
    state.Cache.reset();
    if (state.TemplateRoot) state.TemplateRoot->Destroy();
    state.TemplateRoot = {};
    state.EffectShader = nullptr;
    Root = {};
}

bool ZqFx::Attached() {
    return Root && State().Cache;
}

Handle<ZqMagic> ZqFx::Play(std::string_view script, const FxAnchor& at, const FxAnchor& target,
                           std::function<void()> onHit, bool essential) {
    // Low quality plays only essential effects. On each early return onHit is dropped uncalled, so
    // the caller has to look at the handle if something hangs on the hit.
    if (!Root || script.empty() || (Quality == FxQuality::Low && !essential)) return {};
    const auto parsed = ZqFxData::Magic(script);
    if (!parsed) {
        ++Missing;
        Note("missing magic " + std::string(script));
        return {};
    }
    if (parsed->Tracks.empty()) return {};
    const NodeHandle node = Root->CreateChild("FX " + Path(std::string(script)).stem().string());
    const Handle<ZqMagic> magic = node->Add<ZqMagic>();
    magic->Init(parsed, at, target, std::move(onHit));
    ++Magics;
    Note(Format("magic {0} create {1} at {2} hit {3:0.00}", script, parsed->CreateType, at.Describe(),
                double(parsed->HitTime)));
    return magic;
}

void ZqFx::Note(std::string_view line) {
    Shared& state = State();
    const std::lock_guard lock(state.LogLock);
    state.Log.push_back(Format("{0:0.000} {1}", SteadyNowSeconds() - StartedAt, line));
    // Drops the oldest lines in a batch, which saves shifting the list for each new line. LogDrop
    // may be at most LogLimit + 1, the size at this moment, or erase would run past the end.
    if (state.Log.size() > LogLimit) state.Log.erase(state.Log.begin(), state.Log.begin() + LogDrop);
}

std::vector<std::string> ZqFx::Log() {
    Shared& state = State();
    const std::lock_guard lock(state.LogLock);
    return state.Log;
}

void ZqFx::ClearLog() {
    Shared& state = State();
    const std::lock_guard lock(state.LogLock);
    state.Log.clear();
}

// Requests the templates of a script ahead of its first use. The tasks are discarded here, but
// Template keeps each one, so the later request finds it.
void ZqFx::Prewarm(std::string_view script) {
    const auto parsed = ZqFxData::Magic(script);
    if (!parsed) return;
    for (const MagicTrack& track : parsed->Tracks) {
        if (track.Ref.empty()) continue;
        if (track.EntityKind == "particle") {
            if (const auto def = ZqFxData::Particle(track.Ref))
                static_cast<void>(ZqFx::Template(def->Mesh, def->MeshJson));
        } else if (EndsWithIgnoreCase(track.Ref, ".json")) {
            // The info names its mesh; without info the path is empty, and Template answers null
            // without storing anything.
            const auto info = ZqFxData::MeshInfo(track.Ref);
            static_cast<void>(ZqFx::Template(info ? info->Glb : std::string(), track.Ref));
        } else {
            static_cast<void>(ZqFx::Template(track.Ref, track.Ref));
        }
    }
}

// Keyed by the mesh path alone: until Detach, the jsonRel of the first request decides the layers
// for every later one.
Task<FxTemplatePtr> ZqFx::Template(std::string glbRel, std::string jsonRel) {
    if (glbRel.empty() || !Attached()) return Done(nullptr);
    Shared& state = State();
    // Also held during the call of MakeTemplate, so nothing that runs inside that call may come
    // back to Template: std::mutex cannot be locked twice by one thread.
    const std::lock_guard lock(state.TemplateLock);
    if (const auto found = state.Templates.find(glbRel); found != state.Templates.end()) return found->second;
    // Stored before it runs, so that a second request while it loads shares it; a failure stays stored too.
    auto [slot, added] = state.Templates.emplace(glbRel, Task<FxTemplatePtr>());
    slot->second = MakeTemplate(glbRel, std::move(jsonRel));
    return slot->second;
}

size_t ZqFx::TemplateCount() {
    Shared& state = State();
    const std::lock_guard lock(state.TemplateLock);
    return state.Templates.size();
}

TexturePtr ZqFx::MainTex(const MaterialPtr& material) {
    if (!material) return nullptr;
    for (const char* name : {"baseColorTexture", "_BaseMap", "_MainTex", "baseColorTexture_Texture"}) {
        if (const Property* property = material->Find(name); property && property->Map) return property->Map;
    }
    for (const Property& property : material->All())
        if (property.Kind == PropertyKind::Texture && property.Map) return property.Map;
    return nullptr;
}

FxBlend ZqFx::Blend(int alphaType) {
    using enum BlendFactor;
    // Only the low four bits choose the mode: 17 & 15 is 1. Numbers without a case, such as 4 or
    // 7, blend as ordinary alpha.
    switch (alphaType & 15) {
        case 0: return {One, Zero, false, true, false};
        case 1: return {SrcAlpha, OneMinusSrcAlpha, true, false, false};
        case 2:
        case 14: return {SrcAlpha, OneMinusSrcColor, false, false, true};
        case 3: return {SrcAlpha, One, false, false, true};
        case 5: return {SrcColor, OneMinusSrcAlpha, false, false, false};
        case 6: return {OneMinusSrcAlpha, Zero, false, false, false};
        case 8: return {One, OneMinusSrcColor, false, false, true};
        case 10: return {DstColor, SrcColor, false, false, false};
        case 11: return {Zero, OneMinusSrcColor, false, false, false};
        default: return {SrcAlpha, OneMinusSrcAlpha, false, false, false};
    }
}

MaterialPtr ZqFx::MaterialFor(const TexturePtr& texture, const FxLayer& layer, int overrideType, bool zdisable) {
    // Zero is a valid override, which is why the test is >= 0 and -1 is passed for none.
    const int alphaType = overrideType >= 0 ? overrideType : layer.AlphaType;
    Shared& state = State();
    // Adding 256 keeps the look without a depth test apart: type 3 is keyed as 259 with zdisable
    // and as 3 without.
    MaterialKey key{
        texture,     alphaType + (zdisable ? 256 : 0), layer.Frames, layer.FrameRate, layer.ScrollU, layer.ScrollV,
        layer.Rotate};
    if (const auto found = state.Materials.find(key); found != state.Materials.end()) return found->second;
    // A shader that was not found is looked up again by the next call that makes a material; the
    // fallback is not remembered.
    if (!state.EffectShader) state.EffectShader = Shader::Find("ZQ/Effect");
    const Shader* shader = state.EffectShader ? state.EffectShader : Shader::Find("Engine/Unlit");
    if (!shader) return nullptr;
    MaterialPtr material = Material::Create(*shader, "fx");
    if (texture) material->SetTexture("_MainTex", texture);
    const FxBlend blend = Blend(alphaType);
    material->SetFloat("_SrcBlend", float(blend.Source));
    material->SetFloat("_DstBlend", float(blend.Destination));
    material->SetFloat("_AlphaClip", blend.AlphaClip ? 1 : 0);
    material->Keywords.Set("_ZQ_ALPHACLIP", blend.AlphaClip);
    material->SetFloat("_ZWrite", blend.DepthWrite ? 1 : 0);
    material->SetFloat("_ZTest", float(zdisable ? DepthTest::Always : DepthTest::LessEqual));
    material->SetFloat("_FogToBlack", blend.FogToBlack ? 1 : 0);
    material->SetFloat("_Frames", float(layer.Frames));
    material->SetFloat("_FrameRate", layer.FrameRate);
    material->SetVector("_Scroll", {layer.ScrollU, layer.ScrollV, layer.Rotate, 0});
    material->Queue = blend.DepthWrite ? 2450 : 3020;
    material->CastsShadows = false;
    state.Materials.emplace(std::move(key), material);
    return material;
}

size_t ZqFx::MaterialCount() {
    return State().Materials.size();
}

void ZqFx::QualityProps(PropertyBlock& block) {
    static const PropertyId soft("_Soft"), boost("_Boost");
    const bool improved = Quality == FxQuality::Improved;
    block.SetFloat(soft, improved ? 0.35f : 0);
    block.SetFloat(boost, improved ? 1.6f : 1);
}

void ZqFx::Quake(float seconds, float density) {
    if (seconds <= 0 || Quality == FxQuality::Low || !Root) return;
    const Handle<Camera> camera = Camera::Main(Root->GetScene());
    if (!camera) return;
    // GetOrAdd keeps one shake on the camera, so a second quake calls Begin on the same one; a
    // density of 0 or less becomes 0.3.
    camera->GetNode().GetOrAdd<ZqFxShake>()->Begin(seconds, density > 0 ? density : 0.3f);
    ++Quakes;
}

Random& ZqFx::Rng() {
    static Random random = Random::Unseeded();
    return random;
}

// A missing mesh or material, or an engine already gone, draws nothing, so the null that
// MaterialFor can return may be passed straight in.
void ZqFx::Draw(const MeshPtr& mesh, const Mat4& toWorld, const MaterialPtr& material, const DrawOptions& options) {
    if (mesh && material && Engine::Exists()) Engine::Current().GetGraphics().Draw(mesh, toWorld, material, options);
}

}  // namespace zq
