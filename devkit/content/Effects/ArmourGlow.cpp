#include "content/Effects/ArmourGlow.h"

#include <array>
#include <cmath>
#include <string>

#include "Base/Format.h"
#include "content/Toolkit/Image.h"
#include "content/Toolkit/ImageFiles.h"

namespace zq::content {

namespace {

constexpr int Side = 64;

/// A reflection of soft light bands, brightest near the top as a sky would be, in the tier's colour. The layer
/// shader adds it over the part, so black shows nothing.
Image Shimmer(vec3 colour) {
    return Image::Painted(Side, Side, [colour](vec2 uv) {
        const float bands = 0.5f + 0.5f * std::sin(uv.y * 18 + std::sin(uv.x * 6.2832f) * 2);
        const float sky = 0.35f + 0.65f * uv.y;
        return vec4(colour * (0.25f + 0.75f * bands * bands) * sky, 1);
    });
}

}  // namespace

void GenerateArmourGlow(Workshop& shop, Json& entries) {
    constexpr std::array<std::pair<std::string_view, vec3>, 3> Tiers{
        {{"t0", {0.55f, 0.7f, 0.95f}}, {"t1", {1, 0.72f, 0.28f}}, {"t2", {0.72f, 0.4f, 1}}}};
    for (const auto& [tier, colour] : Tiers) {
        const std::string picture = "item/glow/tex/armour_" + std::string(tier) + ".png";
        shop.Write(Root::Assets, "Effect/" + picture, EncodePng(Shimmer(colour)));
        // A record without an object name covers the whole part.
        shop.WriteJson(Root::Assets, "Effect/item/glow/armour_" + std::string(tier) + ".json",
                       Json::Object({{"records", Json::Array({Json::Object({{"texture1", "armour.dds"},
                                                                            {"texture1_png", picture},
                                                                            {"wave1", "env"},
                                                                            {"wave_speed", 4},
                                                                            {"flicker_factor", 0.15}})})}}));
    }
    // Upper and lower body, gloves and shoes; each table numbers its models from its part times 256, and the
    // first of each, the bare look, has no upgrades.
    for (int part = 0; part <= 3; ++part) {
        for (int index = 1; index <= 5; ++index) {
            Json levels = Json::Array({Json()});
            for (int level = 1; level <= 8; ++level)
                levels.Add("item/glow/armour_t" + std::to_string(level <= 3 ? 0 : level <= 6 ? 1 : 2) + ".json");
            entries.Add(Json::Object({{"item_code", Format("{0:X}", part * 256 + index)}, {"eff_by_upgrade", levels}}));
        }
    }
}

}  // namespace zq::content
