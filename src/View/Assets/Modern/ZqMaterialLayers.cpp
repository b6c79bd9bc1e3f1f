/*
 * Turns the material records in a glb's JSON into extra layer materials drawn over a part's own.
 * Attach gets the records of the file, finds or adds the ZqMatLayer of each renderer, builds its
 * base spec and syncs it; the sync comes back to MaterialFor for the shared material. The caches
 * are process-wide, and only the one for glb records is locked, so everything that touches the
 * others must stay on one thread. A new effect root drops cached paths and textures, while
 * finished materials stay until Prune or Clear.
 */
#include "View/Assets/Modern/ZqMaterialLayers.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>

#include "Base/Console.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Game/Services/ZqFs.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"
#include "View/Assets/ZqTexCache.h"

namespace zq {
namespace {

constexpr uint32_t GlbMagic = 0x46546C67;
constexpr uint32_t JsonChunk = 0x4E4F534A;

struct LayerMaterial {
    /// The own material it was made from; none for a layer made without one.
    std::weak_ptr<Material> Orig;
    // An expired weak pointer looks the same as one that was never set. This flag tells them
    // apart, so Prune keeps the layers made without an own material.
    bool HadOrig = false;
    MaterialPtr Layer;
};

struct State {
    std::mutex GlbLock;
    // Keyed by the lower-case path. A null value is a remembered miss, so a file without records
    // is not read again.
    std::map<std::string, std::shared_ptr<const ZqMaterialLayers::Records>> ByGlb;
    std::map<std::string, std::optional<std::string>> EnvPaths;
    std::map<std::string, TexturePtr> Textures;
    std::map<std::pair<uint64_t, std::string>, LayerMaterial> Materials;
    // Outer empty means not looked up yet; inner empty means looked up and no folder found.
    std::optional<std::optional<Path>> EffectRoot;
};

State& Held() {
    static State state;
    return state;
}

// Reads little-endian whatever the host's byte order: the bytes 67 6C 54 46 give 0x46546C67. The
// caller must make sure that four bytes are there.
uint32_t U32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

/// The JSON chunk of a binary glTF file, or none when the file is not one.
std::optional<std::string> GlbJson(const Path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // Twelve bytes of file header, then eight of the first chunk's header: its length at 12, its
    // type at 16.
    uint8_t header[20];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    const uint32_t length = U32(header + 12);
    if (U32(header) != GlbMagic || length < 1 || U32(header + 16) != JsonChunk) return std::nullopt;
    in.seekg(0, std::ios::end);
    // A length that runs past the end of the file is refused before the string is allocated. The
    // sum is done in 64 bits, so a length near the 32-bit limit cannot wrap.
    if (uint64_t(in.tellg()) < 20 + uint64_t(length)) return std::nullopt;
    in.seekg(20);
    std::string text(length, '\0');
    if (!in.read(text.data(), std::streamsize(length))) return std::nullopt;
    return text;
}

// Any word other than the three known ones means Uv, and without a texture the word does not count
// at all.
LayerWave WaveOf(const Json& text, bool hasTexture) {
    if (!hasTexture) return LayerWave::Off;
    const std::string word = ToLower(text.ToStr());
    if (word == "env") return LayerWave::Env;
    if (word == "scroll") return LayerWave::Scroll;
    if (word == "envwave") return LayerWave::EnvWave;
    return LayerWave::Uv;
}

// The flag field only decides whether there is a texture; the path returned comes from the value
// field. Both must be non-empty.
std::optional<std::string> NonEmptyText(const Json& record, std::string_view flag, std::string_view value) {
    const Json& marker = record[flag];
    if (!marker.IsString() || marker.ToStr().empty()) return std::nullopt;
    const Json& path = record[value];
    if (path.IsNull() || path.ToStr().empty()) return std::nullopt;
    return path.ToStr();
}

}  // namespace

bool LayerSpec::Empty() const {
    const bool first = Tex1 && Wave1 != LayerWave::Off;
    const bool second = Tex2 && Wave2 != LayerWave::Off;
    // Written as a negated comparison so that a NaN power also counts as no specular.
    return !first && !second && !(Power > 0);
}

// Equal keys share one material, so every field that changes the look must be in here. Numbers are
// rounded: phases 0.1234 and 0.1231 both give 0.123. Source is left out, so a msh and an eff spec
// with the same look share a material, named after whichever came first.
std::string LayerSpec::Key() const {
    return Format("{0}|{1}|{2}|{3}|{4:0.###}|{5:0.###}|{6:0.###},{7:0.###},{8:0.###}|{9:0.#}|{10:0.###}",
                  Tex1.value_or(""), int(Wave1), Tex2.value_or(""), int(Wave2), Phase, Flicker, Spec.R, Spec.G, Spec.B,
                  Power, Strength);
}

namespace ZqMaterialLayers {

const zq::Shader* Shader() {
    // The first answer is kept for the whole run, a null one too, so the shader must be registered
    // before the first call.
    static const zq::Shader* found = Shader::Find(ShaderName);
    return found;
}

std::optional<Path> EffectRoot() {
    State& state = Held();
    if (!state.EffectRoot) {
        const Path data = GltfCache::Resolve("Effect/skill_effects.json");
        state.EffectRoot = ZqFs::Exists(data) ? std::optional(data.parent_path()) : std::nullopt;
    }
    return *state.EffectRoot;
}

void UseEffectRoot(std::optional<Path> root) {
    State& state = Held();
    if (root && root->empty()) {
        state.EffectRoot.reset();
    } else {
        state.EffectRoot = std::move(root);
    }
    // Both caches are keyed by names relative to the root and EnvPaths also remembers misses, so
    // old entries would answer for the wrong folder.
    state.EnvPaths.clear();
    state.Textures.clear();
}

int HexVal(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// All or nothing: "7F0a" gives 127 and 10, while an odd length or a single bad digit gives an
// empty result.
std::vector<uint8_t> Hex(std::string_view text) {
    if (text.empty() || text.size() % 2 != 0) return {};
    std::vector<uint8_t> bytes(text.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexVal(text[2 * i]);
        const int low = HexVal(text[2 * i + 1]);
        if (high < 0 || low < 0) return {};
        bytes[i] = uint8_t(high << 4 | low);
    }
    return bytes;
}

float F(std::span<const uint8_t> bytes, size_t offset) {
    // A read past the end gives 0 instead of failing, so callers that must tell the two apart
    // check the size first.
    if (offset + 4 > bytes.size()) return 0;
    return std::bit_cast<float>(U32(bytes.data() + offset));
}

bool Sane(float value, float low, float high) {
    return std::isfinite(value) && value >= low && value <= high;
}

// Cuts folder and extension and upper-cases the rest: "Env\Chrome01.tga" becomes "CHROME01". A dot
// in first place is not taken for an extension, and a path ending in a slash gives none.
std::optional<std::string> EnvName(std::string_view texture2) {
    if (Trim(texture2).empty()) return std::nullopt;
    std::string name = ReplaceAll(texture2, "\\", "/");
    if (const size_t slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    if (name.empty()) return std::nullopt;
    return ToUpper(name);
}

MshMaterialFx ParseFlags(std::string_view hex, std::string_view texture2) {
    MshMaterialFx fx;
    fx.EnvTexture = EnvName(texture2);
    const std::vector<uint8_t> bytes = Hex(hex);
    // A record too short to hold byte 36 counts as lit.
    fx.Lit = bytes.size() < 37 || bytes[36] != 0;
    // Four floats fill bytes 48 to 63, so at least 128 hex digits are needed. If one of them is
    // out of range, colour and power both stay zero and HasSpecular is false.
    if (bytes.size() >= 64) {
        const float r = F(bytes, 48);
        const float g = F(bytes, 52);
        const float b = F(bytes, 56);
        const float power = F(bytes, 60);
        if (Sane(r, 0, 4) && Sane(g, 0, 4) && Sane(b, 0, 4) && Sane(power, 0, 1000)) {
            fx.Specular = {r, g, b, 1};
            fx.Power = power;
        }
    }
    return fx;
}

Records ParseGlbJson(std::string_view json) {
    Records records;
    if (json.empty()) return records;
    const Json root = MiniJson::Parse(json);
    for (const Json& material : root["materials"].Items()) {
        const Json& name = material["name"];
        const Json* extras = material.Obj("extras");
        if (!name.IsString() || !extras) continue;
        MshMaterialFx fx = ParseFlags(extras->Str("zq_flags"), extras->Str("zq_texture2"));
        const auto found = records.find(name.ToStr());
        // Several materials may share a name. The first one with an environment texture or a
        // specular wins; until then a later one replaces the earlier.
        if (found != records.end() && (found->second.EnvTexture || found->second.HasSpecular())) continue;
        records[name.ToStr()] = std::move(fx);
    }
    return records;
}

std::shared_ptr<const Records> Of(const std::string& glbRelative) {
    if (glbRelative.empty()) return nullptr;
    State& state = Held();
    const std::string key = ToLower(glbRelative);
    {
        // The lock is not held while the file is read. Two threads may therefore parse the same
        // glb at once; each gets its own full result, and the later store stays in the cache.
        const std::scoped_lock lock(state.GlbLock);
        if (const auto found = state.ByGlb.find(key); found != state.ByGlb.end()) return found->second;
    }
    std::shared_ptr<const Records> result;
    try {
        const Path file = GltfCache::Resolve(glbRelative);
        if (ZqFs::Exists(file)) {
            const auto text = GlbJson(file);
            // The plain text search spares files without these records the full JSON parse.
            if (text && text->find("zq_flags") != std::string::npos)
                result = std::make_shared<const Records>(ParseGlbJson(*text));
        }
    } catch (const std::exception& error) {
        Console::Warning("[zq] layers {0}: {1}", glbRelative, error.what());
        result = nullptr;
    }
    const std::scoped_lock lock(state.GlbLock);
    // Failures are stored as null too, so a broken file warns once and is not tried again until
    // Clear.
    state.ByGlb[key] = result;
    return result;
}

LayerSpecPtr FromMsh(const MshMaterialFx& fx,
                     const std::function<std::optional<std::string>(const std::string&)>& envPath) {
    auto spec = std::make_shared<LayerSpec>();
    spec->Source = "msh";
    if (envPath && fx.EnvTexture) {
        if (auto path = envPath(*fx.EnvTexture)) {
            spec->Tex1 = std::move(path);
            spec->Wave1 = EnvAsSphereMap ? LayerWave::Env : LayerWave::Uv;
        }
    }
    if (fx.HasSpecular()) {
        // The layer takes 70 percent of the recorded colour: a red of 1 becomes 0.7. Power is
        // passed on unscaled.
        spec->Spec = {0.7f * fx.Specular.R, 0.7f * fx.Specular.G, 0.7f * fx.Specular.B, 1};
        spec->Power = fx.Power;
    }
    return spec->Empty() ? nullptr : spec;
}

LayerSpecPtr FromEffRecord(const Json* record, const MshMaterialFx& msh) {
    if (!record || !record->IsObject()) return nullptr;
    auto spec = std::make_shared<LayerSpec>();
    spec->Tex1 = NonEmptyText(*record, "texture1", "texture1_png");
    const Json& alpha = (*record)["main_texture_alpha"];
    // The second texture counts only when the first entry of this array is the boolean true;
    // otherwise Tex2 stays empty and Wave2 stays Off.
    if (alpha.IsArray() && alpha.Size() > 0 && alpha[0].IsBool() && alpha[0].ToBool()) {
        spec->Tex2 = NonEmptyText(*record, "texture2", "texture2_png");
        spec->Wave2 = WaveOf((*record)["wave2"], spec->Tex2.has_value());
    }
    spec->Wave1 = WaveOf((*record)["wave1"], spec->Tex1.has_value());
    spec->Phase = record->Float("wave_speed") / 10;
    spec->Flicker = record->Float("flicker_factor");
    // Only a light that is present and zero drops the specular; a record without the field keeps
    // it.
    const bool dark = record->Has("light") && record->Num("light") == 0;
    if (!dark && msh.HasSpecular()) {
        spec->Spec = {0.7f * msh.Specular.R, 0.7f * msh.Specular.G, 0.7f * msh.Specular.B, 1};
        spec->Power = msh.Power;
    }
    spec->Source = "eff";
    // Unlike FromMsh, a specular alone is not enough here: without a texture there is no spec.
    return spec->Tex1 || spec->Tex2 ? spec : nullptr;
}

std::optional<std::string> EnvPath(const std::string& name) {
    if (name.empty()) return std::nullopt;
    State& state = Held();
    if (const auto found = state.EnvPaths.find(ToLower(name)); found != state.EnvPaths.end()) return found->second;
    std::optional<std::string> answer;
    const std::string relative = std::string(EnvFolder) + "/" + name + ".png";
    if (const auto root = EffectRoot()) {
        // The answer stays relative to the root, because Tex joins and confines it again. Misses
        // are cached as well.
        if (const auto file = Files::Confine(*root, relative); file && ZqFs::Exists(*file)) answer = relative;
    }
    state.EnvPaths[ToLower(name)] = answer;
    return answer;
}

TexturePtr Tex(const std::optional<std::string>& png) {
    if (!png || png->empty()) return nullptr;
    State& state = Held();
    const std::string key = ToLower(*png);
    // A stored null is not a hit, so a texture that could not be loaded is tried again on the next
    // call.
    if (const auto found = state.Textures.find(key); found != state.Textures.end() && found->second)
        return found->second;
    const auto root = EffectRoot();
    if (!root) return nullptr;
    // Texture paths come from the effect data: they stay below its folder.
    const auto full = Files::Confine(*root, *png);
    if (!full) return nullptr;
    TexturePtr texture;
    // An ASTC version is preferred; when there is none or it does not load, the image file itself
    // is decoded.
    if (ZqTexCache::AstcFor(*full)) texture = ZqTexCache::Load(*full, false, full->stem().string());
    if (!texture && ZqFs::Exists(*full)) {
        try {
            texture = Texture::FromImage(full->stem().string(), Image::Decode(ZqFs::ReadAllBytes(*full)), true, true);
        } catch (const std::exception&) {
            texture = nullptr;
        }
    }
    if (texture) {
        texture->Sampling.WrapU = texture->Sampling.WrapV = TextureWrap::Repeat;
        texture->Sampling.Anisotropy = 2;
    }
    state.Textures[key] = texture;
    return texture;
}

// The same own material and an equal spec key give the very same object. Sync relies on this, as
// it compares pointers to see whether the list is right.
MaterialPtr MaterialFor(const MaterialPtr& orig, const LayerSpecPtr& spec) {
    const zq::Shader* shader = Shader();
    if (!spec || !shader) return nullptr;
    State& state = Held();
    const std::pair<uint64_t, std::string> key{orig ? orig->Id() : 0, spec->Key()};
    if (const auto found = state.Materials.find(key); found != state.Materials.end()) return found->second.Layer;
    if (state.Materials.size() > PruneAbove) Prune();
    MaterialPtr layer = Material::Create(*shader, (orig ? orig->Name : "-") + " (layer " + spec->Source + ")");
    if (orig) {
        // The glTF name is asked first, then _BaseMap, then the main texture, so that the layer
        // gets the same base texture as the material below.
        TexturePtr base = orig->Has("baseColorTexture") ? orig->GetTexture("baseColorTexture")
                          : orig->Has("_BaseMap")       ? orig->GetTexture("_BaseMap")
                                                        : orig->MainTexture();
        if (base) layer->SetTexture("_BaseMap", base);
        if (orig->Keywords.Has("_ALPHATEST_ON") && orig->Has("alphaCutoff")) {
            // The cutoff is held at 0.01 or more, so a material with cutoff 0 still passes a
            // positive threshold to the clip.
            layer->SetFloat("_Cutoff", std::max(orig->GetFloat("alphaCutoff"), 0.01f));
            layer->Keywords.Set("_ZQ_ALPHACLIP");
        }
        if (orig->Has("_CullMode")) {
            layer->SetFloat("_Cull", orig->GetFloat("_CullMode"));
        } else if (orig->Has("_Cull")) {
            layer->SetFloat("_Cull", orig->GetFloat("_Cull"));
        }
    }
    const TexturePtr first = spec->Wave1 != LayerWave::Off ? Tex(spec->Tex1) : nullptr;
    const TexturePtr second = spec->Wave2 != LayerWave::Off ? Tex(spec->Tex2) : nullptr;
    if (first) layer->SetTexture("_Env", first);
    if (second) layer->SetTexture("_Tex2", second);
    // The mode follows the texture that was really loaded, not the spec: a missing file turns it
    // to 0, which is Off.
    layer->SetFloat("_EnvMode", first ? float(spec->Wave1) : 0);
    layer->SetFloat("_Tex2Mode", second ? float(spec->Wave2) : 0);
    layer->SetFloat("_Wave", spec->Phase);
    layer->SetFloat("_Flicker", spec->Flicker);
    layer->SetVector("_Spec", {spec->Spec.R, spec->Spec.G, spec->Spec.B, spec->Power});
    layer->SetFloat("_Strength", spec->Strength);
    layer->Queue = 2950;
    state.Materials[key] = {orig, orig != nullptr, layer};
    ++MaterialsMade;
    return layer;
}

bool IsLayer(const MaterialPtr& material) {
    return material && material->GetShader().Name() == ShaderName;
}

// Accepts 0 to 8: "part5" gives 5, while "part", "part9" and "part12" give -1. The check inside
// the loop stops once the value is above 8, so a long run of digits cannot overflow.
int PartSlot(std::string_view name) {
    if (name.size() <= 4 || !name.starts_with("part")) return -1;
    const std::string_view digits = name.substr(4);
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9' || value > 8) return -1;
        value = value * 10 + (c - '0');
    }
    return value <= 8 ? value : -1;
}

int Prune() {
    // Layers of own materials that are gone are never asked for again: their key names a dead material.
    return int(std::erase_if(Held().Materials,
                             [](const auto& entry) { return entry.second.HadOrig && entry.second.Orig.expired(); }));
}

Handle<ZqMatLayer> LayerOf(const Handle<Renderer>& renderer) {
    if (!renderer) return {};
    // An existing component is returned untouched, so Orig stays what the first call found.
    if (const Handle<ZqMatLayer> found = renderer->GetNode().Get<ZqMatLayer>()) return found;
    MaterialPtr orig;
    for (const MaterialPtr& material : renderer->Materials) {
        // The last match wins. Layers and effect materials are passed over, so neither can be
        // taken for the renderer's own; with no match Orig stays null.
        if (material && !IsLayer(material) && material->GetShader().Name() != "ZQ/Effect") orig = material;
    }
    Handle<ZqMatLayer> layer = renderer->GetNode().Add<ZqMatLayer>();
    layer->R = renderer;
    layer->Orig = std::move(orig);
    return layer;
}

void Attach(NodeHandle part, const std::string& glbRelative) {
    if (!part) return;
    const std::shared_ptr<const Records> fx = Of(glbRelative);
    const int slot = PartSlot(part->Name);
    for (const Handle<Renderer>& renderer : part->GetAllInChildren<Renderer>(Search::All)) {
        if (dynamic_cast<const SpriteRenderer*>(renderer.Get()) || renderer->GetNode().Layer() == PickLayer) continue;
        const Handle<ZqMatLayer> layer = LayerOf(renderer);
        layer->Glb = glbRelative;
        layer->Part = slot;
        if (fx && layer->Orig) {
            if (const auto record = fx->find(layer->Orig->Name); record != fx->end()) {
                layer->Msh = record->second;
                layer->Base = FromMsh(record->second, EnvPath);
                if (layer->Base) ++Layers;
            }
        }
        // Forced, so the layer is in place at once even while the model fades in. It also runs
        // without a record, since the component may already carry a glow.
        layer->Sync(true);
    }
    ++Attached;
}

void Refresh(NodeHandle root) {
    if (!root) return;
    for (const Handle<ZqMatLayer>& layer : root->GetAllInChildren<ZqMatLayer>(Search::All)) {
        layer->Sync(true);
    }
}

void Clear() {
    State& state = Held();
    {
        const std::scoped_lock lock(state.GlbLock);
        state.ByGlb.clear();
    }
    state.EnvPaths.clear();
    state.Textures.clear();
    // Renderers keep the layer materials they hold. The next Sync that wants a layer gets a new
    // object, sees that the pointers differ and swaps it in.
    state.Materials.clear();
    state.EffectRoot.reset();
    Attached = Layers = MaterialsMade = 0;
}

}  // namespace ZqMaterialLayers
}  // namespace zq
