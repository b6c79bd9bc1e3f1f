#include "content/Effects/EffectFiles.h"

#include <array>
#include <cmath>
#include <functional>

#include "Base/Format.h"
#include "Base/Json.h"
#include "content/Characters/Paints.h"
#include "content/Effects/ArmourGlow.h"
#include "content/Toolkit/Glb.h"
#include "content/Toolkit/PaintedModel.h"
#include "content/Toolkit/Sculptor.h"

namespace zq::content {

namespace {

constexpr int Side = 64;

float Smooth(float edge0, float edge1, float x) {
    const float t = glm::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

/// A square of side 1 about the origin, facing +z when `upright`, else lying flat facing up.
Mesh Square(bool upright) {
    std::vector<Vertex> corners;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            const float x = float(column) - 0.5f, y = float(row) - 0.5f;
            Vertex vertex{.Position = upright ? vec3(x, y, 0) : vec3(x, 0, -y), .Uv = {float(column), float(row)}};
            vertex.Normal = upright ? vec3(0, 0, 1) : vec3(0, 1, 0);
            corners.push_back(vertex);
        }
    }
    Mesh mesh;
    mesh.AddSheet(corners, 2);
    return mesh;
}

void WriteMesh(Workshop& shop, const std::string& name, bool upright, std::function<vec4(vec2)> paint, int alphaType) {
    Model model = RigidModel(name, Square(upright));
    model.Materials = {{.Name = name,
                        .Base = {name, Image::Painted(Side, Side, paint)},
                        .Alpha = Coverage::Blended,
                        .DoubleSided = true}};
    shop.Write(Root::Assets, "Effect/mesh/fx/" + name + ".glb", EncodeGlb(model));
    shop.WriteJson(
        Root::Assets, "Effect/mesh/fx/" + name + ".json",
        Json::Object({{"glb", "mesh/fx/" + name + ".glb"},
                      {"materials", Json::Array({Json::Object(
                                        {{"name", name},
                                         {"layers", Json::Array({Json::Object({{"alpha_type", alphaType}})})}})})}}));
}

// The ribbon behind a swung weapon: brightest along the blade's edge, fading towards the hilt; the trail's vertex
// colours fade it towards the tail. Each shape of blow gets its own tint.
std::function<vec4(vec2)> Trace(vec3 tint) {
    return [tint](vec2 uv) {
        const float edge = Smooth(0.0f, 0.85f, uv.y);
        const float core = Smooth(0.55f, 1.0f, uv.y);
        return vec4(glm::mix(tint, vec3(1), 0.6f * core), 0.25f + 0.75f * edge);
    };
}

void WriteTrace(Workshop& shop, const std::string& shape, vec3 tint) {
    const std::string name = "trace_" + shape;
    Model model = RigidModel(name, Square(true));
    model.Materials = {{.Name = name,
                        .Base = {name, Image::Painted(Side, Side, Trace(tint))},
                        .Alpha = Coverage::Blended,
                        .DoubleSided = true}};
    shop.Write(Root::Assets, "Effect/mesh/effect/weapon/d_act/atk_trace/" + shape + "/trace.glb", EncodeGlb(model));
}

// A soft round glow, white, for sparks and flares.
vec4 Glow(vec2 uv) {
    const float r = glm::length(uv - 0.5f) * 2;
    const float core = std::pow(glm::clamp(1 - r, 0.0f, 1.0f), 2.2f);
    return {1, 1, 1, core};
}

// A tongue of flame: bright at its foot, thinning to a tip, warm white in the middle.
vec4 FlameTongue(vec2 uv) {
    const float x = (uv.x - 0.5f) * 2;
    const float width = 0.85f * (1 - uv.y) + 0.1f;
    const float body =
        Smooth(width, width * 0.35f, std::abs(x)) * Smooth(1.0f, 0.55f, uv.y) * Smooth(0.0f, 0.12f, uv.y);
    const float heat = Smooth(0.8f, 0.0f, std::abs(x) / width + uv.y * 0.6f);
    return {1, 0.55f + 0.45f * heat, 0.2f + 0.6f * heat, body};
}

// A ring of runes for the ground under a spell: a double rim with notches between, and a faint inner glow.
vec4 Runes(vec2 uv) {
    const vec2 d = uv - 0.5f;
    const float r = glm::length(d) * 2;
    const float angle = std::atan2(d.y, d.x);
    const float rim = Smooth(0.05f, 0.0f, std::abs(r - 0.86f)) + Smooth(0.03f, 0.0f, std::abs(r - 0.66f));
    const float notch = Smooth(0.6f, 0.9f, std::abs(std::sin(angle * 12))) * Smooth(0.1f, 0.02f, std::abs(r - 0.76f));
    const float star = Smooth(0.04f, 0.0f, std::abs(r - 0.55f - 0.08f * std::cos(angle * 5)));
    const float inner = 0.25f * Smooth(0.7f, 0.0f, r);
    return {1, 1, 1, glm::clamp(rim + notch + star + inner, 0.0f, 1.0f)};
}

/// A painted effect mesh under "mesh/fx" with its description, drawn blended in its own colours.
void WriteBlendedModel(Workshop& shop, const std::string& name, Mesh mesh) {
    WritePaintedModel(shop, "Effect/mesh/fx/" + name + ".glb", RigidModel(name, std::move(mesh)));
    shop.WriteJson(
        Root::Assets, "Effect/mesh/fx/" + name + ".json",
        Json::Object(
            {{"glb", "mesh/fx/" + name + ".glb"},
             {"materials", Json::Array({Json::Object(
                               {{"name", name}, {"layers", Json::Array({Json::Object({{"alpha_type", 4}})})}})})}}));
}

// An arrow in flight: pointing along +z with its origin just behind the steel head, so that a stuck arrow's head sits
// in what it hit; a wooden shaft with red fletching at the nock.
void WriteArrow(Workshop& shop) {
    Sculptor s;
    s.With(Steel).Faceted(4).Rod({0, 0, -0.4f}, {0, 0, 1.1f}, 0.34f, 0.02f);
    s.With(Wood).Smooth(5).Rod({0, 0, -6.4f}, {0, 0, -0.3f}, 0.09f, 0.09f);
    s.With(Ivory).Ball({0, 0, -6.45f}, 0.13f);
    for (const float angle : {0.0f, 120.0f, 240.0f}) {
        const auto vane = s.Place({0, 0, -5.4f}, {0, 0, angle});
        s.With(Crimson).Box({0, 0.28f, 0}, {0.03f, 0.42f, 1.5f});
    }
    // Blended, so that an arrow left stuck in the ground fades out rather than darkening.
    WriteBlendedModel(shop, "arrow", s.Take());
}

// A launcher's shell: a copper case with a dark iron nose and a red fuse at its tail, pointing along +z.
void WriteShell(Workshop& shop) {
    Sculptor s;
    s.With(Copper).Smooth(8).Rod({0, 0, -1.6f}, {0, 0, 0.6f}, 0.55f, 0.6f);
    s.With(Iron).Rod({0, 0, 0.5f}, {0, 0, 1.9f}, 0.6f, 0.08f);
    s.With(Gold).Rod({0, 0, -1.3f}, {0, 0, -1.05f}, 0.66f, 0.66f);
    s.With(Crimson).Ball({0, 0, -1.7f}, 0.3f);
    // Blended like the arrow, so that it keeps its own colours rather than glowing.
    WriteBlendedModel(shop, "shell", s.Take());
}

void WriteJsonText(Workshop& shop, const std::string& relative, std::string_view text) {
    shop.WriteJson(Root::Assets, "Effect/" + relative, MiniJson::Parse(text));
}

Json ListEntry(uint32_t id, std::string_view script) {
    return Json::Object({{"id", Format("0x{0:X8}", id)}, {"ref", std::string(script)}});
}

// The walkers' weapons number their effects by weapon: 6 in the top nibble, the attack variant in the next, the
// weapon's mesh number shifted by four, and the effect kind in the lowest nibble (14 the first muzzle, 15 the
// second, 5 the hit). A mesh number is the walker's frame (0 the Goliath, 1 the Catapult) shifted by 16, then 1024
// and the clip number for the arm guns (clip 0), or 1280 and the clip number for the shoulder launchers (clip 1).
constexpr uint32_t WalkerEffect(uint32_t mesh, uint32_t variant, uint32_t kind) {
    return 0x60000000u | variant << 24 | mesh << 4 | kind;
}
constexpr uint32_t LaunchFlash = 0x50111410;

/// The magic-list entries that let the walkers fire: muzzle flashes for both arm guns in each of their three
/// attack variants with one hit spark for all, and the shoulder launchers' missile with its launch flash.
void AddWalkerWeapons(Json& entries) {
    for (const uint32_t frame : {0u, 1u}) {
        const uint32_t guns = frame << 16 | 1024, launchers = frame << 16 | 1280 | 1;
        for (uint32_t variant = 0; variant < 3; ++variant) {
            entries.Add(ListEntry(WalkerEffect(guns, variant, 14), "magic/fx/muzzle_flash.json"));
            entries.Add(ListEntry(WalkerEffect(guns, variant, 15), "magic/fx/muzzle_flash.json"));
        }
        entries.Add(ListEntry(WalkerEffect(guns, 0, 5), "magic/fx/hit_spark.json"));
        entries.Add(ListEntry(WalkerEffect(launchers, 0, 14), "magic/fx/walker_missile.json"));
    }
    entries.Add(ListEntry(LaunchFlash, "magic/fx/muzzle_flash.json"));
}

/// The dissolves that play where a dead monster's body fades into the ground, one for each material word of the
/// monster table's dissolve bits: motes of the body's stuff rise from it and thin out as the body sinks.
void WriteDissolves(Workshop& shop) {
    struct Dissolve {
        std::string_view Word;
        std::string_view Low, High;  // the motes' colours, as particle colour ranges
        std::string_view Light;      // a glow under the motes, or none
    };
    constexpr Dissolve Dissolves[] = {
        {"natrl", "[120, 150, 70]", "[200, 210, 130]", ""},
        {"mech", "[170, 170, 180]", "[255, 200, 120]", "#FFFFB060"},
        {"scale", "[60, 140, 110]", "[150, 220, 180]", ""},
        {"crust", "[120, 105, 90]", "[200, 190, 170]", ""},
        {"cloth", "[200, 190, 210]", "[250, 245, 255]", ""},
        {"beam", "[110, 170, 255]", "[220, 240, 255]", "#FF80B8FF"},
    };
    for (const Dissolve& one : Dissolves) {
        const std::string word(one.Word);
        WriteJsonText(shop, "particle/fx/dissolve_" + word + "_p.json",
                      R"({
        "mesh": "mesh/fx/flare.glb", "num": 30, "live_time": 1.1, "emit_time": 1.4, "emit_shape": "sphere",
        "emit_max": [5, 3, 5], "start_power": {"min": [-3, 6, -3], "max": [3, 14, 3]}, "gravity": [0, 4, 0],
        "start_scale": [0.8, 1.8], "start_alpha": [150, 230], "alpha_type": 3,
        "start_color": {"min": )" +
                          std::string(one.Low) + R"(, "max": )" + std::string(one.High) + R"(},
        "keys": [{"time": 0, "alpha": 0}, {"time": 0.25, "alpha": 230}, {"time": 1.1, "alpha": 0, "scale": 0.4}]})");
        std::string tracks = R"({"time": 0, "entity_kind": "particle", "ref": "particle/fx/dissolve_)" + word +
                             R"(_p.json", "pos": [0, 2, 0]})";
        if (!one.Light.empty()) {
            tracks += R"(, {"time": 0, "kind": "light", "argb": ")" + std::string(one.Light) +
                      R"(", "scale": 0.8, "entity_life": 1.6, "flags": ["dynamic_light"]})";
        }
        WriteJsonText(shop, "magic/effect/mob/stndd/dspr_" + word + "_mag.json",
                      R"({"create_type": 0, "tracks": [)" + tracks + "]}");
    }
}

}  // namespace

void GenerateEffectFiles(Workshop& shop) {
    WriteMesh(shop, "flare", true, Glow, 3);
    WriteMesh(shop, "flame", true, FlameTongue, 3);
    WriteMesh(shop, "runes", false, Runes, 3);
    WriteTrace(shop, "cutting", {0.35f, 0.6f, 1});
    WriteTrace(shop, "blowing", {1, 0.55f, 0.2f});
    WriteTrace(shop, "stabbing", {0.4f, 1, 0.55f});
    WriteArrow(shop);
    WriteShell(shop);

    // Flames that rise from a ring around the caster for a second and a half, warm white turning to deep red.
    WriteJsonText(shop, "particle/fx/flame_p.json", R"({
        "mesh": "mesh/fx/flame.glb", "num": 36, "live_time": 0.9, "emit_time": 1.5, "emit_shape": "sphere_xz",
        "emit_max": [7, 0, 7], "start_power": {"min": [0, 14, 0], "max": [0, 24, 0]}, "gravity": [0, 8, 0],
        "start_scale": [5, 8], "start_zrot": [-12, 12], "start_alpha": [210, 255],
        "start_color": {"min": [255, 170, 70], "max": [255, 230, 140]}, "billboard": "y_axis", "alpha_type": 3,
        "keys": [{"time": 0, "alpha": 0}, {"time": 0.15, "alpha": 255},
                 {"time": 0.55, "scale": 6, "color": [255, 120, 40]},
                 {"time": 0.9, "alpha": 0, "scale": 2.5, "color": [150, 30, 10]}]})");
    // A burst of sparks thrown up and out, falling back as they fade.
    WriteJsonText(shop, "particle/fx/spark_p.json", R"({
        "mesh": "mesh/fx/flare.glb", "num": 28, "live_time": 0.6, "start_time_range": 1, "emit_shape": "sphere",
        "emit_max": [2, 2, 2], "start_power": {"min": [-45, 15, -45], "max": [45, 60, 45]},
        "gravity": [0, -140, 0], "start_scale": [1.2, 2.4], "start_color": {"min": [255, 200, 90], "max": [255, 250, 210]},
        "alpha_type": 3, "keys": [{"time": 0.3, "alpha": 255}, {"time": 0.6, "alpha": 0, "scale": 0.5}]})");

    // A fire force: runes light up on the ground, flames rise, and the blast lands with a flash, sparks and a jolt.
    WriteJsonText(shop, "magic/fx/fire_force.json", R"({"create_type": 0, "tracks": [
        {"time": 0, "ref": "mesh/fx/runes.json", "scale": 44, "entity_life": 2.4, "argb": "#FFFF9A30",
         "alpha_appear": 0.12, "alpha_disappear": 0.7, "flags": ["magic_light"]},
        {"time": 0, "kind": "light", "argb": "#FFFF8A3A", "scale": 2.5, "entity_life": 2.2, "flags": ["dynamic_light"]},
        {"time": 0.05, "entity_kind": "particle", "ref": "particle/fx/flame_p.json"},
        {"time": 0.6, "kind": "hit_marker"},
        {"time": 0.6, "kind": "camera_quake", "duration": 0.35, "density": 0.6},
        {"time": 0.6, "entity_kind": "particle", "ref": "particle/fx/spark_p.json", "pos": [0, 8, 0]},
        {"time": 0.6, "ref": "mesh/fx/flare.json", "pos": [0, 9, 0], "scale": 26, "entity_life": 0.35,
         "argb": "#FFFFD8A0", "alpha_disappear": 0.2, "flags": ["billboard"]}]})");
    // A mending force: a soft golden glow rises around the one it heals.
    WriteJsonText(shop, "magic/fx/mend_light.json", R"({"create_type": 0, "tracks": [
        {"time": 0, "ref": "mesh/fx/runes.json", "scale": 30, "entity_life": 1.6, "argb": "#FFFFE8A0",
         "alpha_appear": 0.15, "alpha_disappear": 0.6, "flags": ["magic_light"]},
        {"time": 0, "kind": "light", "argb": "#FFFFF0B0", "scale": 2, "entity_life": 1.5, "flags": ["dynamic_light"]},
        {"time": 0.2, "ref": "mesh/fx/flare.json", "pos": [0, 10, 0], "scale": 18, "entity_life": 0.8,
         "argb": "#FFFFF4C8", "alpha_disappear": 0.5, "flags": ["billboard"]}]})");
    // The arrow that a bow shoots: the flight takes its mesh from the script's first mesh track.
    WriteJsonText(shop, "magic/fx/arrow.json",
                  R"({"tracks": [{"kind": "spawn", "entity_kind": "mesh", "ref": "mesh/fx/arrow.json"}]})");
    // A weapon's hit on a body: a short white flash with sparks.
    WriteJsonText(shop, "magic/fx/hit_spark.json", R"({"create_type": 2, "tracks": [
        {"time": 0, "ref": "mesh/fx/flare.json", "scale": 10, "entity_life": 0.2, "argb": "#FFFFF0D0",
         "flags": ["billboard", "check_damage"]},
        {"time": 0, "entity_kind": "particle", "ref": "particle/fx/spark_p.json", "scale": 0.4}]})");
    // Upgraded weapons: sparkles at the blade's tip, pale at the first tier, golden at the second, violet at the third.
    constexpr std::array<std::pair<std::string_view, std::string_view>, 3> Tiers{
        {{"t0", R"("min": [190, 220, 255], "max": [235, 245, 255])"},
         {"t1", R"("min": [255, 190, 80], "max": [255, 230, 150])"},
         {"t2", R"("min": [200, 120, 255], "max": [240, 190, 255])"}}};
    for (const auto& [tier, colour] : Tiers) {
        WriteJsonText(shop, "particle/glow/glint_" + std::string(tier) + "_p.json",
                      R"({
            "mesh": "mesh/fx/flare.glb", "num": 10, "live_time": 0.8, "emit_time": 0.8, "emit_shape": "sphere",
            "emit_max": [1.2, 1.2, 1.2], "start_power": {"min": [-1, 1, -1], "max": [1, 4, 1]},
            "start_scale": [0.6, 1.2], "alpha_type": 3, "start_color": {)" +
                          std::string(colour) + R"(},
            "keys": [{"time": 0, "alpha": 0}, {"time": 0.2, "alpha": 255}, {"time": 0.8, "alpha": 0, "scale": 0.3}]})");
        WriteJsonText(shop, "item/glow/weapon_" + std::string(tier) + ".json",
                      R"({"records": [{"object": "effect1",
            "attachments": [{"ref": "particle/glow/glint_)" +
                          std::string(tier) + R"(_p.json", "slot": "particle0"}]}]})");
    }
    Json entries = Json::Array();
    // The sample game's weapons, but the mining tool, numbered as their model codes.
    for (int code = 0x600; code <= 0x608; ++code) {
        Json levels = Json::Array({Json()});
        for (int level = 1; level <= 8; ++level)
            levels.Add("item/glow/weapon_t" + std::to_string(level <= 3 ? 0 : level <= 6 ? 1 : 2) + ".json");
        entries.Add(Json::Object({{"item_code", Format("{0:X}", code)}, {"eff_by_upgrade", levels}}));
    }
    GenerateArmourGlow(shop, entries);
    shop.WriteJson(Root::Assets, "Effect/chef_lists.json", Json::Object({{"item_effect_list", entries}}));

    // A gun's muzzle: a hot white flash that is gone in a tenth of a second, with a few sparks and a flicker of light.
    WriteJsonText(shop, "magic/fx/muzzle_flash.json", R"({"create_type": 0, "tracks": [
        {"time": 0, "ref": "mesh/fx/flare.json", "scale": 16, "entity_life": 0.12, "argb": "#FFFFE6B0",
         "alpha_disappear": 0.08, "flags": ["billboard"]},
        {"time": 0, "kind": "light", "argb": "#FFFFB060", "scale": 1.2, "entity_life": 0.15, "flags": ["dynamic_light"]},
        {"time": 0, "entity_kind": "particle", "ref": "particle/fx/spark_p.json", "scale": 0.25}]})");
    // A walker's missile in flight: a glowing head that lights what it passes; the flight stops it on arrival.
    WriteJsonText(shop, "magic/fx/walker_missile.json", R"({"create_type": 0, "tracks": [
        {"time": 0, "ref": "mesh/fx/flare.json", "scale": 7, "entity_life": 6, "argb": "#FFFF9040",
         "flags": ["billboard"]},
        {"time": 0, "kind": "light", "argb": "#FFFF8030", "scale": 1.5, "entity_life": 6, "flags": ["dynamic_light"]}]})");

    // A launcher's shell in flight, nose first, trailing sparks and lighting what it passes; the flight carries it.
    // Track positions count z the other way round from the mesh, so the trail behind the shell stands at +z.
    WriteJsonText(shop, "magic/fx/spark_shell.json", R"({"create_type": 0, "tracks": [
        {"time": 0, "kind": "spawn", "entity_kind": "mesh", "ref": "mesh/fx/shell.json", "scale": 1.6,
         "entity_life": 6},
        {"time": 0, "ref": "mesh/fx/flare.json", "pos": [0, 0, 3], "scale": 6, "entity_life": 6, "argb": "#FFFFB050",
         "flags": ["billboard"]},
        {"time": 0, "kind": "light", "argb": "#FFFF9040", "scale": 1.2, "entity_life": 6, "flags": ["dynamic_light"]},
        {"time": 0, "entity_kind": "particle", "ref": "particle/fx/spark_p.json", "pos": [0, 0, 3], "scale": 0.3}]})");
    // Where a shell lands: a burst of fire on the ground with a jolt, and a flash with sparks on the body it hit.
    WriteJsonText(shop, "magic/fx/shell_ground.json", R"({"create_type": 0, "tracks": [
        {"time": 0, "entity_kind": "particle", "ref": "particle/fx/flame_p.json", "scale": 0.6},
        {"time": 0, "kind": "camera_quake", "duration": 0.25, "density": 0.4},
        {"time": 0, "kind": "light", "argb": "#FFFF8A3A", "scale": 2, "entity_life": 0.4, "flags": ["dynamic_light"]}]})");
    WriteJsonText(shop, "magic/fx/shell_body.json", R"({"create_type": 0, "tracks": [
        {"time": 0, "ref": "mesh/fx/flare.json", "scale": 22, "entity_life": 0.3, "argb": "#FFFFC070",
         "alpha_disappear": 0.2, "flags": ["billboard", "check_damage"]},
        {"time": 0, "entity_kind": "particle", "ref": "particle/fx/spark_p.json", "scale": 0.8}]})");

    // The chip carrier's crystal, in the colour of the carrier's race: a glowing stone over the head with a light
    // that picks the carrier out across the battlefield. It lasts nearly as long as a script may, and the aura
    // starts it again when it ends.
    constexpr std::pair<std::string_view, std::string_view> Crystals[] = {
        {"be", "#FF4A9CFF"}, {"co", "#FFFF5A3A"}, {"ac", "#FF6AE060"}};
    for (const auto& [race, colour] : Crystals) {
        WriteJsonText(shop, "magic/effect/character/loop/crystal_" + std::string(race) + "_mag.json",
                      R"({"create_type": 0, "tracks": [
        {"time": 0, "ref": "mesh/fx/flare.json", "pos": [0, 12.5, 0], "scale": 7, "entity_life": 28, "argb": ")" +
                          std::string(colour) + R"(", "alpha_appear": 0.2, "flags": ["billboard"]},
        {"time": 0, "ref": "mesh/fx/flare.json", "pos": [0, 12.5, 0], "scale": 3, "entity_life": 28,
         "argb": "#FFFFFFFF", "flags": ["billboard"]},
        {"time": 0, "ref": "mesh/fx/runes.json", "pos": [0, 0.3, 0], "scale": 10, "entity_life": 28, "argb": ")" +
                          std::string(colour) + R"(", "alpha_appear": 0.2, "flags": ["magic_light"]},
        {"time": 0, "kind": "light", "argb": ")" +
                          std::string(colour) + R"(", "scale": 1.5, "entity_life": 28, "flags": ["dynamic_light"]}]})");
    }
    // The strike's drop point: a wide red ring of runes on the ground with a warning light, looped while it waits.
    WriteJsonText(shop, "magic/effect/weapon_1/nuclear/c/nuclear_land_mag02.json", R"({"create_type": 0, "tracks": [
        {"time": 0, "ref": "mesh/fx/runes.json", "pos": [0, 0.5, 0], "scale": 60, "entity_life": 2,
         "argb": "#FFFF3A2A", "alpha_appear": 0.3, "alpha_disappear": 0.3, "flags": ["magic_light"]},
        {"time": 0, "ref": "mesh/fx/runes.json", "pos": [0, 0.6, 0], "scale": 24, "entity_life": 2,
         "argb": "#FFFFC040", "flags": ["magic_light"]},
        {"time": 0, "kind": "light", "argb": "#FFFF3020", "scale": 3, "entity_life": 2, "flags": ["dynamic_light"]}]})");
    // The missile falling onto the drop point: a glowing head that comes down from the sky in steps, trailing fire.
    WriteJsonText(shop, "magic/effect/weapon_1/nuclear/i/nuclear_missile.json", R"({"create_type": 0, "tracks": [
        {"time": 0, "ref": "mesh/fx/flare.json", "pos": [0, 90, 0], "scale": 18, "entity_life": 0.3,
         "argb": "#FFFFB050", "flags": ["billboard"]},
        {"time": 0.25, "ref": "mesh/fx/flare.json", "pos": [0, 65, 0], "scale": 18, "entity_life": 0.3,
         "argb": "#FFFFB050", "flags": ["billboard"]},
        {"time": 0.5, "ref": "mesh/fx/flare.json", "pos": [0, 40, 0], "scale": 18, "entity_life": 0.3,
         "argb": "#FFFFB050", "flags": ["billboard"]},
        {"time": 0.75, "ref": "mesh/fx/flare.json", "pos": [0, 15, 0], "scale": 18, "entity_life": 0.3,
         "argb": "#FFFFD080", "flags": ["billboard"]},
        {"time": 0, "entity_kind": "particle", "ref": "particle/fx/flame_p.json", "pos": [0, 40, 0], "scale": 0.5},
        {"time": 0, "kind": "light", "argb": "#FFFF9040", "scale": 3, "entity_life": 1, "flags": ["dynamic_light"]}]})");
    // The blast: a white-hot flash, a wall of fire, sparks thrown high and the ground shaking.
    WriteJsonText(shop, "magic/effect/weapon_1/nuclear/d/nuclear_04/nuclear_mag.json", R"({"create_type": 0, "tracks": [
        {"time": 0, "ref": "mesh/fx/flare.json", "pos": [0, 12, 0], "scale": 120, "entity_life": 0.8,
         "argb": "#FFFFF0C0", "alpha_disappear": 0.6, "flags": ["billboard"]},
        {"time": 0, "kind": "light", "argb": "#FFFFA040", "scale": 6, "entity_life": 2, "flags": ["dynamic_light"]},
        {"time": 0, "kind": "camera_quake", "duration": 1.2, "density": 1},
        {"time": 0, "entity_kind": "particle", "ref": "particle/fx/flame_p.json", "scale": 3},
        {"time": 0.1, "entity_kind": "particle", "ref": "particle/fx/spark_p.json", "pos": [0, 10, 0], "scale": 3},
        {"time": 0, "ref": "mesh/fx/runes.json", "pos": [0, 0.5, 0], "scale": 90, "entity_life": 2.5,
         "argb": "#FFFF6A20", "alpha_disappear": 1.5, "flags": ["magic_light"]}]})");

    WriteDissolves(shop);

    Json list = Json::Array({ListEntry(0x00010001, "magic/fx/fire_force.json"),
                             ListEntry(0x00010002, "magic/fx/hit_spark.json"),
                             Json::Object({{"id", "0x00010003"}, {"none", true}})});
    AddWalkerWeapons(list);
    // The marks of the race leaders' three group targets: a glowing beacon over the target's head in the slot's
    // colour, with a light that picks it out in a crowd. The aura loops them while the target is named.
    constexpr std::pair<uint32_t, std::string_view> Markers[] = {
        {0x11F70181, "#FFFF4A3A"}, {0x11F90182, "#FFFFA030"}, {0x11F40183, "#FFF2E040"}};
    for (size_t slot = 0; slot < std::size(Markers); ++slot) {
        const std::string path = "magic/fx/group_target_" + std::to_string(slot) + ".json";
        const std::string colour(Markers[slot].second);
        WriteJsonText(shop, path,
                      R"({"create_type": 0, "tracks": [
        {"time": 0, "ref": "mesh/fx/flare.json", "pos": [0, 4.2, 0], "scale": 14, "entity_life": 2, "argb": ")" +
                          colour + R"(", "flags": ["billboard"]},
        {"time": 0, "ref": "mesh/fx/flare.json", "pos": [0, 4.2, 0], "scale": 6, "entity_life": 2,
         "argb": "#FFFFFFFF", "flags": ["billboard"]},
        {"time": 0, "kind": "light", "argb": ")" +
                          colour + R"(", "scale": 1.2, "entity_life": 2, "flags": ["dynamic_light"]}]})");
        list.Add(ListEntry(Markers[slot].first, path));
    }
    shop.WriteJson(Root::Assets, "Effect/magic_list.json", Json::Object({{"entries", std::move(list)}}));
}

}  // namespace zq::content
