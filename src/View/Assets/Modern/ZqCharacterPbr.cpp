/*
 * Finds, loads and caches the modern texture maps of character models and makes modern materials
 * from classic ones. MapBase turns a model path and an image name into a file base under the map
 * root, Load reads the set of up to four maps for that base, and Modern builds the material from
 * the set and the classic material. Attach hands a model's renderers to a ZqPbrSwitch. All of this
 * shares one process-wide State, which Clear empties except for the on/off override.
 */
#include "View/Assets/Modern/ZqCharacterPbr.h"

#include <array>
#include <map>

#include "Base/Console.h"
#include "Base/Scheduler.h"
#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture.h"
#include "Game/Services/ZqAssetPaths.h"
#include "Game/Services/ZqFs.h"
#include "Game/Services/ZqProf.h"
#include "Platform/Launch.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/Modern/ZqMaterialLayers.h"
#include "View/Assets/Modern/ZqPbrSwitch.h"
#include "View/Assets/ZqLoading.h"
#include "View/Assets/ZqTexCache.h"
#include "View/Map/Environment/ZqEnvironment.h"

namespace zq {
namespace {

/// The modern material of a classic one; keyed by the classic material's address, and checked against a weak
/// pointer, since a new material may be made at the address of one that is gone.
struct ModernEntry {
    std::weak_ptr<Material> Classic;
    MaterialPtr Modern;
};

struct State {
    bool OverrideRead = false;
    std::optional<bool> Override;
    std::optional<Path> Root;
    std::map<std::string, Task<ZqMapSetPtr>> Sets;
    std::map<const Material*, ModernEntry> ModernOf;
    int SincePrune = 0;
};

State& Held() {
    static State state;
    return state;
}

// The order is shared by Suffixes, Labels and the slots in LoadNow: one index means the same map
// in all three, and index 0 must stay the albedo, the one map loaded as colour and not as linear
// data.
constexpr std::array<std::string_view, 4> Suffixes = {".alb.dds", ".orm.dds", ".nrm.dds", ".msk.dds"};
constexpr std::array<std::string_view, 4> Labels = {" alb", " orm", " nrm", " msk"};

TextureSampling MapSampling() {
    return {TextureFilter::Trilinear, TextureWrap::Repeat, TextureWrap::Repeat, 4};
}

std::optional<TextureFormat> DdsFormat(std::string_view code) {
    if (code == "DXT1") return TextureFormat::Bc1;
    if (code == "DXT5") return TextureFormat::Bc3;
    if (code == "ATI2") return TextureFormat::Bc5;
    return std::nullopt;
}

std::vector<uint8_t> ReadIfThere(const Path& file) {
    if (!ZqFs::Exists(file)) return {};
    return ZqFs::ReadAllBytes(file);
}

}  // namespace

const Shader* ZqCharacterPbr::Shader() {
    static const zq::Shader* found = nullptr;
    // Only a successful search is remembered; while the shader is not found, each call searches
    // again.
    if (!found) found = Shader::Find(ShaderName);
    return found;
}

std::optional<bool> ZqCharacterPbr::ArgOverride(std::span<const std::string> args) {
    // The bound i + 1 skips a switch that comes last without a value. The first occurrence
    // decides, and a value other than "1" means off.
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "-zqModernMaterials") return args[i + 1] == "1";
    }
    return std::nullopt;
}

std::optional<bool> ZqCharacterPbr::Override() {
    State& state = Held();
    if (!state.OverrideRead) {
        // Set before the attempt, so that launch arguments that cannot be read are not tried again
        // on each call.
        state.OverrideRead = true;
        try {
            state.Override = ArgOverride(Launch::Current().Arguments);
        } catch (const std::exception&) {
            state.Override.reset();
        }
    }
    return state.Override;
}

void ZqCharacterPbr::SetOverride(std::optional<bool> on) {
    // Marks the arguments as read, or the next Override call would replace this value with theirs.
    // An empty value hands the decision back to the environment settings.
    Held().OverrideRead = true;
    Held().Override = on;
}

bool ZqCharacterPbr::Enabled() {
    if (const auto forced = Override()) return *forced;
    return ZqEnvironment::Improved() && ZqEnvironment::Options().modernCharacters;
}

std::optional<Path> ZqCharacterPbr::RootFor(const Path& outRoot) {
    const Path hd = ZqAssetPaths::Sibling(outRoot, "out_hd");
    if (hd.empty()) return std::nullopt;
    return hd / "Character" / "_pbr";
}

// Remembers a root only once its folder exists, so a failed search is repeated on the next call.
// The root "/data/out_v2/" loses its slash and then "_v2", and RootFor looks beside "/data/out"
// for "out_hd".
std::optional<Path> ZqCharacterPbr::MapRoot() {
    State& state = Held();
    if (state.Root) return state.Root;
    for (const Path& root : GltfCache::Roots()) {
        std::string text = root.string();
        while (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) {
            text.pop_back();
        }
        if (EndsWithIgnoreCase(text, "_v2")) text.resize(text.size() - 3);
        const auto candidate = RootFor(Path(text));
        if (candidate && ZqFs::FolderExists(*candidate)) {
            state.Root = candidate;
            return state.Root;
        }
    }
    return std::nullopt;
}

std::string ZqCharacterPbr::ImageName(std::string_view textureName) {
    // Cuts at the last "_sampler": "body_sampler3" gives "body". A name that starts with it is
    // kept whole, as cutting would leave nothing.
    const size_t cut = textureName.rfind("_sampler");
    return std::string(cut == std::string_view::npos || cut == 0 ? textureName : textureName.substr(0, cut));
}

std::string ZqCharacterPbr::ImageName(const Texture* texture) {
    return texture ? ImageName(texture->Name) : std::string();
}

// For the model "Player/Armor.glb" and the image "body" the base is "Player/body" below the map
// root, without a suffix. The set counts as present when its orm map is there, as a DDS file where
// block compression is allowed and as an ASTC counterpart otherwise. The other maps are not looked
// for here.
std::optional<std::string> ZqCharacterPbr::MapBase(std::string_view glbRelative, std::string_view imageName) {
    const auto root = MapRoot();
    if (!root || glbRelative.empty() || imageName.empty()) return std::nullopt;
    const std::string glb = ReplaceAll(glbRelative, "\\", "/");
    const size_t slash = glb.rfind('/');
    const std::string relative =
        (slash == std::string::npos ? std::string() : glb.substr(0, slash + 1)) + std::string(imageName);
    // Both names come from the content: the base must stay below the map root.
    const auto base = Files::Confine(*root, relative);
    if (!base) return std::nullopt;
    const std::string text = base->string();
    const Path orm = text + ".orm.dds";
    if (ZqTexCache::AllowBc()) return ZqFs::Exists(orm) ? std::optional(text) : std::nullopt;
    return ZqTexCache::AstcFor(orm) ? std::optional(text) : std::nullopt;
}

// Keeps the task itself, so callers that ask while a set is loading share one load. A finished
// null result stays as well: a missing set is not read again until Clear. The lowered key joins
// bases that differ only in letter case.
Task<ZqMapSetPtr> ZqCharacterPbr::Load(const std::string& base) {
    auto& sets = Held().Sets;
    const std::string key = ToLower(base);
    if (const auto found = sets.find(key); found != sets.end()) return found->second;
    Task<ZqMapSetPtr> task = LoadNow(base);
    sets.emplace(key, task);
    return task;
}

// Takes the base by value because the coroutine may still need it after the caller's string is
// gone. Without an engine there is no wait: files are read in place and the break points are
// skipped.
Task<ZqMapSetPtr> ZqCharacterPbr::LoadNow(std::string base) {
    std::array<Path, 4> files;
    for (size_t i = 0; i < 4; ++i) {
        files[i] = base + std::string(Suffixes[i]);
        if (ZqTexCache::AstcOn()) {
            if (const auto astc = ZqTexCache::AstcFor(files[i])) files[i] = *astc;
        }
    }
    const bool playing = Engine::Exists();
    std::array<std::vector<uint8_t>, 4> bytes;
    try {
        // Captures the paths by copy, so the worker does not depend on this coroutine's locals.
        const auto readAll = [files] {
            std::array<std::vector<uint8_t>, 4> read;
            for (size_t i = 0; i < 4; ++i) {
                read[i] = ReadIfThere(files[i]);
            }
            return read;
        };
        bytes = playing ? co_await RunOnWorker(readAll) : readAll();
    } catch (const Cancelled&) {
        // Cancellation passes through and is neither reported nor counted as a missing set.
        throw;
    } catch (const std::exception& error) {
        Console::Warning("[zq] charpbr {0}: {1}", base, error.what());
        ++SetsMissing;
        co_return nullptr;
    }
    auto set = std::make_shared<ZqMapSet>();
    const std::string stem = Path(base).filename().string();
    std::array<TexturePtr*, 4> slots = {&set->Albedo, &set->Orm, &set->Normal, &set->Mask};
    for (size_t i = 0; i < 4; ++i) {
        if (playing) co_await ZqLoading::BreakPoint(2);
        *slots[i] = Dds(bytes[i], i != 0, stem + std::string(Labels[i]));
        bytes[i] = {};
    }
    if (!set->Usable()) {
        ++SetsMissing;
        co_return nullptr;
    }
    ++SetsLoaded;
    co_return set;
}

// Decides by content, not by file name, since LoadNow may have swapped in an ASTC file. Returns
// null for data it cannot use; one missing map does not fail the set here, as Usable decides that
// afterwards.
TexturePtr ZqCharacterPbr::Dds(std::span<const uint8_t> d, bool linear, const std::string& name) {
    try {
        if (ZqTexCache::IsAstc(d, -1)) {
            TexturePtr texture = ZqTexCache::FromAstc(d, linear, name, long(d.size()));
            if (!texture) return nullptr;
            texture->Sampling = MapSampling();
            Bytes += d.size() - ZqTexCache::AstcHeaderBytes;
            return texture;
        }
        // The length check must come before the four-character format code is read at byte 84 of
        // the header.
        if (!ZqTexCache::AllowBc() || d.size() < ZqTexCache::DdsHeaderBytes) return nullptr;
        const std::string_view code(reinterpret_cast<const char*>(d.data() + 84), 4);
        if (!DdsFormat(code)) return nullptr;
        // The shared reader bounds the header's sizes and checks that the whole mip chain is there.
        const auto info = ZqTexCache::ParseDds(d, long(d.size()), false);
        if (!info || info->Format != *DdsFormat(code)) return nullptr;
        const auto profile = ZqProf::S("charpbr.dds");
        TextureData data = ZqTexCache::DataOf(d, *info, linear);
        TexturePtr texture = Texture::Create(name, std::move(data));
        texture->Sampling = MapSampling();
        texture->KeepReadable = false;
        Bytes += info->DataBytes;
        texture->Upload();
        return texture;
    } catch (const std::exception& error) {
        Console::Warning("[zq] charpbr {0}: {1}", name, error.what());
        return nullptr;
    }
}

TexturePtr ZqCharacterPbr::BaseTextureOf(const Material& material) {
    if (material.Has("baseColorTexture")) return material.GetTexture("baseColorTexture");
    return material.MainTexture();
}

// The cache is keyed by the classic material alone: while an entry lives, later calls get the same
// modern material even with another set or another normalsFixed. The result is null without a
// material, a set or the shader.
MaterialPtr ZqCharacterPbr::Modern(const MaterialPtr& orig, const ZqMapSetPtr& set, bool normalsFixed) {
    const zq::Shader* shader = Shader();
    if (!orig || !set || !shader) return nullptr;
    State& state = Held();
    if (const auto found = state.ModernOf.find(orig.get()); found != state.ModernOf.end()) {
        // An expired weak pointer means that the address now belongs to a different material, so
        // the entry is dropped and built anew.
        if (!found->second.Classic.expired() && found->second.Modern) return found->second.Modern;
        state.ModernOf.erase(found);
    }
    // Counts only materials about to be built, so cache hits never pay for the sweep over the
    // whole map.
    if (++state.SincePrune >= PruneEvery) {
        state.SincePrune = 0;
        PruneModern();
    }
    MaterialPtr modern = Material::Create(*shader, orig->Name + " (modern)");
    // A set without its own albedo goes on using the classic material's base texture.
    modern->SetTexture("_BaseMap", set->Albedo ? set->Albedo : BaseTextureOf(*orig));
    if (orig->Has("baseColorFactor")) modern->SetColor("_BaseColor", orig->GetColor("baseColorFactor"));
    modern->SetTexture("_OrmMap", set->Orm);
    modern->SetTexture("_NormalMap", set->Normal);
    if (set->Mask) modern->SetTexture("_MaskMap", set->Mask);
    modern->SetFloat("_HasMaps", 1);
    modern->Keywords.Set("_ZQ_MAPS");
    modern->SetFloat("_NormalsFixed", normalsFixed ? 1 : 0);
    const bool clipped = orig->Keywords.Has("_ALPHATEST_ON");
    modern->SetFloat("_AlphaClip", clipped ? 1 : 0);
    modern->Keywords.Set("_ZQ_ALPHACLIP", clipped);
    if (orig->Has("alphaCutoff")) modern->SetFloat("_Cutoff", orig->GetFloat("alphaCutoff"));
    if (orig->Has("_CullMode")) modern->SetFloat("_Cull", orig->GetFloat("_CullMode"));
    modern->Queue = clipped ? 2450 : 2000;
    // The classic material is held weakly, so the cache does not keep it alive; the modern one is
    // held strongly until its entry is erased.
    state.ModernOf[orig.get()] = {orig, modern};
    ++Materials;
    return modern;
}

int ZqCharacterPbr::PruneModern() {
    // A modern material dies with the last renderer that shows it, once the cache lets go of it here.
    return int(std::erase_if(Held().ModernOf, [](const auto& entry) { return entry.second.Classic.expired(); }));
}

// Several parts may share a holder: GetOrAdd then returns the same switch, which collects the
// renderers of them all. They are added before Apply so that it covers them. Without a holder the
// switch sits on the part itself.
Handle<ZqPbrSwitch> ZqCharacterPbr::Attach(NodeHandle part, const std::string& glbRelative, NodeHandle holder) {
    if (!part) return {};
    const NodeHandle on = holder ? holder : part;
    Handle<ZqPbrSwitch> pbrSwitch = on->GetOrAdd<ZqPbrSwitch>();
    for (const Handle<Renderer>& renderer : part->GetAllInChildren<Renderer>(Search::All)) {
        pbrSwitch->Add(renderer, glbRelative);
    }
    pbrSwitch->Apply();
    ZqMaterialLayers::Attach(part, glbRelative);
    return pbrSwitch;
}

void ZqCharacterPbr::SetGlow(NodeHandle root, Color glow) {
    if (!root) return;
    // Looks for the switch on this very node, so root must be the holder given to Attach, or the
    // part if there was none.
    if (const Handle<ZqPbrSwitch> found = root->Get<ZqPbrSwitch>()) found->SetGlow(glow);
}

// Leaves the override alone, so a forced on or off outlives a clear. The root is forgotten too and
// is searched for again on next use.
void ZqCharacterPbr::Clear() {
    State& state = Held();
    // Dropping the tasks drops their sets, and with them the maps once no material shows them.
    state.Sets.clear();
    state.ModernOf.clear();
    state.SincePrune = 0;
    state.Root.reset();
    SetsLoaded = SetsMissing = Materials = 0;
    Bytes = 0;
}

}  // namespace zq
