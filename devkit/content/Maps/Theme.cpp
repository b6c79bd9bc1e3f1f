/*
 * Builds a landscape's colours from a JSON object, with one required key for each field and no
 * default colours.
 */
#include "content/Maps/Theme.h"

#include "content/Toolkit/JsonValues.h"

namespace zq::content {

Theme ReadTheme(const Json& source) {
    const auto paint = [&](std::string_view key) { return ToPaint(Required(source, key)); };
    // Designated initialisers must follow the order in which Theme declares its fields, so a field
    // moved there has to move here as well.
    return {.Grass = paint("grass"),
            .LushGrass = paint("lush_grass"),
            .Soil = paint("soil"),
            .Rock = paint("rock"),
            .Leaves = paint("leaves"),
            .Blossom = paint("blossom"),
            .Bark = paint("bark"),
            .Stone = paint("stone"),
            .Plaster = paint("plaster"),
            .Roof = paint("roof"),
            .Banner = paint("banner"),
            .Water = paint("water"),
            .Zenith = paint("zenith"),
            .Horizon = paint("horizon")};
}

}  // namespace zq::content
