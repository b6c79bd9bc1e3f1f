// The effect files read on first request: magic scripts, particle definitions and mesh descriptions.
#include <algorithm>
#include <mutex>

#include "Base/Console.h"
#include "Base/Json.h"
#include "Game/Services/ZqFs.h"
#include "View/Assets/GltfCache.h"
#include "View/Effects/ZqFxData.h"
#include "View/Effects/ZqFxOwnerColors.h"

namespace zq::ZqFxData {

namespace {

/// Larger pools than this come from a broken file, and would only cost memory and time.
constexpr int MaxParticles = 1024;

// A null entry is a valid entry: it records that a file could not be read, so the disk is not
// tried again. The lock guards the map alone; the stored objects are const and may be used after
// it is released.
template <class T>
struct FileCache {
    std::mutex Lock;
    CaseBlindMap<std::shared_ptr<const T>> Files;
};

// A local static is built on the first call, and the language makes that first call thread-safe,
// so no other static's start-up order matters. The two functions below work the same way.
FileCache<MagicScript>& Scripts() {
    static FileCache<MagicScript> cache;
    return cache;
}
FileCache<ParticleDef>& Particles() {
    static FileCache<ParticleDef> cache;
    return cache;
}
FileCache<FxMeshInfo>& Meshes() {
    static FileCache<FxMeshInfo> cache;
    return cache;
}

// Takes only string entries and compares them with exact case. A missing list counts as the flag
// not being set.
bool HasFlag(const Json& object, std::string_view flag) {
    if (const Json* flags = object.Arr("flags")) {
        for (const Json& item : flags->Items())
            if (item.IsString() && item.ToStr() == flag) return true;
    }
    return false;
}

// Maps 0..255 to 0..1 with full alpha, so 51 becomes 0.2. The fallback is on the 0..255 scale too:
// Vec3(255) means white. Values are not clamped here.
Color Rgb255(const Json& value, Vec3 fallback) {
    const Vec3 rgb = V3(value, fallback) / 255.0f;
    return {rgb.x, rgb.y, rgb.z, 1};
}

// An entry that is not an object still yields a default track, so a script keeps one track per
// list entry.
MagicTrack ReadTrack(const Json& object) {
    MagicTrack track;
    if (!object.IsObject()) return track;
    track.Time = Number(object, "time", 0);
    track.Kind = Text(object, "kind", "spawn");
    track.EntityKind = Text(object, "entity_kind", "");
    track.Ref = Text(object, "ref", "");
    track.Pos = V3(object["pos"], Vec3(0));
    track.YAngle = Number(object, "y_angle", 0);
    // The random range needs both ends. With fewer than two entries the fixed angle read above
    // stands alone.
    if (const Json* range = object.Arr("y_angle_rand"); range && range->Size() >= 2) {
        track.YRand = true;
        track.YMin = (*range)[0].ToFloat(0);
        track.YMax = (*range)[1].ToFloat(0);
    }
    track.Scale = Number(object, "scale", 1);
    track.AlphaAppear = Number(object, "alpha_appear", 0);
    track.AlphaDisappear = Number(object, "alpha_disappear", 0);
    track.EntityLife = Number(object, "entity_life", 0);
    track.Argb = Argb(Text(object, "argb", "#FFFFFFFF"));
    track.QuakeTime = Number(object, "duration", 0);
    track.QuakeDensity = Number(object, "density", 0);
    track.Billboard = HasFlag(object, "billboard");
    track.ZDisable = HasFlag(object, "z_disable");
    track.EntityFade = HasFlag(object, "entity_fade");
    track.MagicLight = HasFlag(object, "magic_light");
    // A magic light always counts as a dynamic light as well, so code that tests DynLight sees
    // both kinds.
    track.DynLight = track.MagicLight || HasFlag(object, "dynamic_light");
    // Either the flag or the kind marks the hit; ReadMagic uses the mark to find the hit time.
    track.HitMarker = HasFlag(object, "check_damage") || track.Kind == "hit_marker";
    return track;
}

std::shared_ptr<const MagicScript> ReadMagic(std::string_view rel, const Json& root) {
    auto script = std::make_shared<MagicScript>();
    script->File = std::string(rel);
    script->CreateType = Int(root, "create_type", 0);
    script->Attach = IsTrue(root, "attach");
    script->Speed = Number(root, "speed", 100);
    script->Duration = Number(root, "duration", 0);
    // -1 stands for "not given" and triggers the search through the tracks below.
    script->HitTime = Number(root, "hit_time", -1);
    if (const Json* axis = root.Arr("axis_type"); axis && axis->Size() >= 2) {
        script->AxisA = (*axis)[0].ToInt(-1);
        script->AxisB = (*axis)[1].ToInt(-1);
    }
    if (const Json* tracks = root.Arr("tracks")) {
        for (const Json& track : tracks->Items())
            script->Tracks.push_back(ReadTrack(track));
    }
    // A hit time written in the file wins, even 0. Otherwise the first marker in list order is
    // taken, not the earliest: markers at 0.8 and then 0.3 give 0.8. With no marker the value
    // stays negative.
    if (script->HitTime < 0) {
        for (const MagicTrack& track : script->Tracks) {
            if (!track.HitMarker) continue;
            script->HitTime = track.Time;
            break;
        }
    }
    return script;
}

// Fields other than the time are set only when the file has them. The particle code skips a key
// for each channel it lacks, so filling in a default here would bend that channel's curve. A key
// that is not an object abandons the whole definition.
ParticleKey ReadKey(const Json& object) {
    if (!object.IsObject()) throw DataError("a particle key is not an object");
    ParticleKey key{.Time = Number(object, "time", 0)};
    if (object.Has("alpha")) key.Alpha = Number(object, "alpha", 0);
    if (object.Has("zrot")) key.ZRot = Scalar(object["zrot"]);
    if (object.Has("yrot")) key.YRot = Scalar(object["yrot"]);
    if (object.Has("scale")) key.Scale = V2(object["scale"], Vec2(1, 1));
    if (object.Has("color")) {
        const Json& color = object["color"];
        if (color.IsString()) {
            // Six digits get an opaque alpha in front to suit Argb: "#3366CC" is read as
            // "#FF3366CC". Opacity has its own channel in the key.
            key.Color = Argb("#FF" + std::string(TrimStart(color.ToStr(), "#"))).WithAlpha(1);
        } else {
            // For a colour given as a range only the lower end is used; the power below is treated
            // the same way.
            key.Color = Rgb255(color.IsObject() ? color["min"] : color, Vec3(255));
        }
    }
    if (object.Has("power")) {
        const Json& power = object["power"];
        key.Power = V3(power.IsObject() ? power["min"] : power, Vec3(0));
    }
    return key;
}

std::shared_ptr<const ParticleDef> ReadParticle(std::string_view rel, const Json& root) {
    auto def = std::make_shared<ParticleDef>();
    def->File = std::string(rel);
    def->Mesh = Text(root, "mesh", "");
    def->MeshJson = Text(root, "mesh_json", "");
    // At least one slot is kept, so 0 or a negative count gives one particle and 5000 gives 1024.
    def->Num = std::clamp(Int(root, "num", 1), 1, MaxParticles);
    def->LiveTime = Number(root, "live_time", 1);
    def->TimeSpeed = Number(root, "time_speed", 1);
    def->StartTimeRange = Number(root, "start_time_range", 0);
    def->Shape = Text(root, "emit_shape", "box");
    def->EmitMin = V3(root["emit_min"], Vec3(0));
    def->EmitMax = V3(root["emit_max"], Vec3(0));
    def->Gravity = V3(root["gravity"], Vec3(0));
    if (const Json* power = root.Obj("start_power")) {
        def->PowerMin = V3((*power)["min"], Vec3(0));
        def->PowerMax = V3((*power)["max"], Vec3(0));
    }
    // A plain number is no start scale; only a list counts here.
    if (root["start_scale"].IsArray()) def->StartScale = V2(root["start_scale"], Vec2(1, 1));
    def->StartZRot = V2(root["start_zrot"], Vec2(0));
    def->StartYRot = V2(root["start_yrot"], Vec2(0));
    // Alpha stays on the 0..255 scale of the file, opaque when absent. A single number fills both
    // ends, so 128 gives every particle the same start alpha.
    def->StartAlpha = V2(root["start_alpha"], Vec2(255));
    def->AlphaType = Int(root, "alpha_type", 3);
    def->Billboard = Text(root, "billboard", "full");
    def->AlwaysLive = HasFlag(root, "always_live");
    def->Free = HasFlag(root, "free");
    def->ZDisable = HasFlag(root, "z_disable");
    def->EntityAni = HasFlag(root, "entity_ani");
    def->ZFront = Number(root, "z_front", 0);
    def->EmitTime = Number(root, "emit_time", 0);
    def->CreateTimeEpsilon = Number(root, "create_time_epsilon", 0);
    if (const Json* color = root.Obj("start_color")) {
        def->StartColorMin = Rgb255((*color)["min"], Vec3(255));
        def->StartColorMax = Rgb255((*color)["max"], Vec3(255));
    }
    if (const Json* keys = root.Arr("keys")) {
        for (const Json& key : keys->Items())
            def->Keys.push_back(ReadKey(key));
    }
    // The channel lookups stop at the first key at or past the asked time, so they need the keys
    // in rising time order.
    std::ranges::sort(def->Keys, [](const ParticleKey& a, const ParticleKey& b) { return a.Time < b.Time; });
    // Must come after File and the keys are set, because it matches on the one and recolours the
    // other. The result is cached, so switching the recolouring on or off shows only for files
    // read afterwards.
    ZqFxOwnerColors::Apply(*def);
    return def;
}

std::shared_ptr<const FxMeshInfo> ReadMesh(std::string_view json, const Json& root) {
    auto info = std::make_shared<FxMeshInfo>();
    info->File = std::string(json);
    // Without a name of its own the mesh is the sibling file: five characters, the length of
    // ".json", are cut, so "a/b.json" gives "a/b.glb". The key must therefore end in that
    // extension.
    info->Glb = Text(root, "glb", std::string(json.substr(0, json.size() - 5)) + ".glb");
    info->Duration = Number(root, "duration", 0);
    const bool vertexAlpha = IsTrue(root, "vertex_alpha");
    if (const Json* materials = root.Arr("materials")) {
        for (const Json& material : materials->Items()) {
            FxLayer layer{.VertexAlpha = vertexAlpha};
            // A nameless material is called "m" plus the number of distinct names read before it,
            // so the first one is "m0".
            const std::string name = Text(material, "name", "m" + std::to_string(info->Materials.size()));
            // Only the first layer of a material is used. A material without layers keeps the
            // layer defaults and the file's vertex alpha setting.
            if (const Json* layers = material.Arr("layers"); layers && layers->Size() > 0) {
                const Json& first = (*layers)[0];
                // Keeps the low four bits: 19 becomes 3.
                layer.AlphaType = Int(first, "alpha_type", 3) & 15;
                layer.Argb = Argb(Text(first, "argb", "#FFFFFFFF"));
                const Json& uv = first["uv_anim"];
                layer.ScrollU = Number(uv, "scroll_u", 0);
                layer.ScrollV = Number(uv, "scroll_v", 0);
                layer.Rotate = Number(uv, "rotate", 0);
                const Json& flip = uv["ani_tex_frame"];
                layer.Frames = Int(flip, "frame", 0);
                layer.FrameRate = Number(flip, "speed", 0);
            }
            // This test must precede the assignment, which would make every name look known and
            // leave Order empty. A repeated name keeps its first place in Order but takes the
            // later layer.
            if (!info->Materials.contains(name)) info->Order.push_back(name);
            info->Materials[name] = layer;
        }
    }
    return info;
}

// Looks up, reads and stores in three steps, holding the lock only for the first and last. Two
// threads asking for the same new file may both read it, and the later store replaces the earlier.
// An empty key gives null and is not stored.
template <class T, class Reader>
std::shared_ptr<const T> Cached(FileCache<T>& cache, std::string_view key, std::string_view what, Reader read) {
    if (key.empty()) return nullptr;
    {
        // The inner block ends the lock before the file is read, so a slow read does not hold up
        // lookups of other files.
        const std::lock_guard lock(cache.Lock);
        if (const auto found = cache.Files.find(key); found != cache.Files.end()) return found->second;
    }
    std::shared_ptr<const T> result;
    const Path path = Full(key);
    // Full answers an empty path when there is no root or the name leaves it; that is handled like
    // a missing file.
    if (!path.empty() && ZqFs::Exists(path)) {
        try {
            result = read(key, MiniJson::Parse(ZqFs::ReadAllText(path)));
        } catch (const std::exception& error) {
            Console::Warning("[zq fx] {0} {1}: {2}", what, key, error.what());
        }
    }
    const std::lock_guard lock(cache.Lock);
    // Stores failures as well. A null entry remains until ForgetFiles, even if the file appears
    // later.
    cache.Files[std::string(key)] = result;
    return result;
}

}  // namespace

// Takes all three numbers or the whole fallback, never a mix; entries past the third are ignored.
Vec3 V3(const Json& value, Vec3 fallback) {
    if (!value.IsArray() || value.Size() < 3) return fallback;
    return {value[0].ToFloat(0), value[1].ToFloat(0), value[2].ToFloat(0)};
}

// A single value serves both ends: 3 and [3] both give (3, 3).
Vec2 V2(const Json& value, Vec2 fallback) {
    if (value.IsArray() && value.Size() >= 2) return {value[0].ToFloat(0), value[1].ToFloat(0)};
    if (value.IsArray() && value.Size() == 1) return Vec2(value[0].ToFloat(0));
    if (value.IsNumber()) return Vec2(value.ToFloat(0));
    return fallback;
}

// Reduces a range to its middle: [10, 30] gives 20, and [5] gives 5 because first and last are the
// same entry. Objects and empty lists give 0.
float Scalar(const Json& value) {
    if (value.IsArray() && value.Size() > 0) return (value[0].ToFloat(0) + value[value.Size() - 1].ToFloat(0)) / 2;
    if (value.IsObject() || value.IsArray()) return 0;
    return value.ToFloat(0);
}

// Expects '#' and eight hex digits with alpha first: "#80FF0000" is red at alpha 128. Text that is
// too short or lacks the '#' gives white.
Color Argb(std::string_view text) {
    if (text.size() < 9 || text[0] != '#') return Color::White;
    const uint32_t value = ParseId("0x" + std::string(text.substr(1)));
    // ParseId answers 0 for a text that is not hexadecimal; "#00000000" is the only real zero.
    if (value == 0 && text.substr(1).find_first_not_of('0') != std::string_view::npos) return Color::White;
    // FromBytes takes alpha last, although it is the top byte of the text.
    return Color::FromBytes(int(value >> 16 & 255), int(value >> 8 & 255), int(value & 255), int(value >> 24));
}

std::optional<Path> Inside(std::string_view rel) {
    std::string text(rel);
    std::ranges::replace(text, '\\', '/');
    // Works on the text alone, without touching the disk. Any climb left over moves to the front,
    // so testing the first element is enough: "a/../b" becomes "b", while "a/../../b" becomes
    // "../b" and is refused.
    const Path relative = Path(text).lexically_normal();
    // Content names files below its effect folder; a rooted path or one that climbs out is not one of them.
    if (relative.is_absolute() || relative.has_root_name() || relative.empty() || *relative.begin() == "..")
        return std::nullopt;
    return relative;
}

// An empty result means no usable path; Cached relies on that instead of an exception.
Path Full(std::string_view rel) {
    const Path root = Root();
    if (root.empty() || rel.empty()) return {};
    const auto relative = Inside(rel);
    return relative ? root / *relative : Path();
}

// An empty name stays empty, so a caller can still tell that there is no file.
std::string CachePath(std::string_view effectRel) {
    return effectRel.empty() ? std::string() : "Effect/" + std::string(effectRel);
}

std::shared_ptr<const MagicScript> Magic(std::string_view rel) {
    return Cached(Scripts(), rel, "magic", ReadMagic);
}

std::shared_ptr<const ParticleDef> Particle(std::string_view rel) {
    return Cached(Particles(), rel, "particle", ReadParticle);
}

// Accepts the name of the mesh or of its description. "x/a.glb" and "x/a.json" lead to the same
// cache entry.
std::shared_ptr<const FxMeshInfo> MeshInfo(std::string_view rel) {
    std::string json(rel);
    if (EndsWithIgnoreCase(json, ".glb")) json = json.substr(0, json.size() - 4) + ".json";
    return Cached(Meshes(), json, "mesh", ReadMesh);
}

// Drops the caches' references only; a definition still held by a running effect lives on until
// its holder lets go. Remembered failures are dropped too, so those files are tried again.
void ForgetFiles() {
    const auto forget = [](auto& cache) {
        const std::lock_guard lock(cache.Lock);
        cache.Files.clear();
    };
    forget(Scripts());
    forget(Particles());
    forget(Meshes());
}

}  // namespace zq::ZqFxData
