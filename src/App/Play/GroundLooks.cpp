/*
 * Works out the glint, name and colour of a ground item, letting money come first and hiding what
 * a sealed box holds.
 */
#include "App/Play/GroundLooks.h"

#include <optional>
#include <string_view>

#include "Game/Character/Step3Loot.h"
#include "Game/MoneyLoot/ZqMoneyLoot.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "View/Assets/Ground/ZqGroundModels.h"

namespace zq {

Color GroundGlint(const ItemDef* def, bool sealed) {
    if (!def || sealed || int(def->Table) > 10 || def->Grade < ZqGroundModels::GlintMinGrade()) return {0, 0, 0, 0};
    const std::string_view hex = ZqStep3Data::GradeColour(def->Grade);
    const std::optional<Color> colour = Color::Parse(hex);
    // The plain label colour counts as no glint, as does a colour that can't be parsed.
    if (!colour || hex == "#C8D9FF") return {0, 0, 0, 0};
    return {colour->R, colour->G, colour->B, ZqGroundModels::GlintIntensity()};
}

std::string GroundLabelName(const GroundItem& item, int race) {
    if (item.Money) {
        // A pouch without a name of its own falls through to the ordinary naming below.
        if (auto pouch = ZqMoneyLoot::GroundName(item.Money.get(), race)) return *pouch;
    }
    if (item.Sealed()) return "???";
    const ItemDef* def = item.Def();
    return def ? def->Name() : "?";
}

std::string GroundLabelHex(const GroundItem& item) {
    if (item.Money) return std::string(ZqMoneyLoot::Colour);
    const ItemDef* def = item.Sealed() ? nullptr : item.Def();
    // Sealed boxes, unknown items and tables above 10 share the plain colour, so a sealed box
    // doesn't betray its grade.
    if (!def || int(def->Table) > 10) return "#C8D9FF";
    return std::string(ZqStep3Data::GradeColour(def->Grade));
}

}  // namespace zq
