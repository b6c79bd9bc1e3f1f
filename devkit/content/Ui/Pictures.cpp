/*
 * Paints the loading pictures, the dissolve mask and the title logo, and writes them out through
 * the Workshop. WritePictures drives it all: it reads the themes, has Landscape paint each scene
 * and hands the images to WritePicturePack, or lets WriteSharedPicture point further names at a
 * picture already painted. The logo takes another way, from the strokes of Letter through
 * TitleLogo to EncodeTga. Each scene follows from its theme and seed alone.
 */
#include "content/Ui/Pictures.h"

#include <array>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "Base/Text.h"
#include "content/Maps/Theme.h"
#include "content/Toolkit/Noise.h"
#include "content/Ui/Sketch.h"
#include "content/Ui/SpritePack.h"

namespace zq::content {
namespace {

// The size of every landscape. WriteSharedPicture writes it into its frame as well, so both change
// together.
constexpr int Width = 1024;
constexpr int Height = 576;

vec3 ColourOf(Paint paint) {
    return Rgb(paint.Hex);
}

}  // namespace

/// Rolling hills in three bands under a sky, with a sun, a few trees and the roofs of a town on the middle band.
Image Landscape(const Theme& theme, uint32_t seed) {
    const vec3 zenith = ColourOf(theme.Zenith), horizon = ColourOf(theme.Horizon);
    const vec3 grass = ColourOf(theme.Grass), lush = ColourOf(theme.LushGrass), rock = ColourOf(theme.Rock);
    const vec3 roof = ColourOf(theme.Roof), plaster = ColourOf(theme.Plaster), leaves = ColourOf(theme.Leaves);
    // The height of a band's crest at `x`, as a fraction of the picture from the top; subtracting
    // the noise lifts the crest. The painter and the placing of houses and trees share it, which
    // is what keeps them standing on the hills. Each band has its own frequency, row and seed, so
    // the crests do not run parallel.
    const auto ridge = [&](float x, int band) {
        const float base = 0.48f + 0.13f * static_cast<float>(band);
        return base - 0.16f * FractalNoise(vec2(x * (2.5f + band), static_cast<float>(band) * 7.3f), 3, seed + band);
    };
    Image picture = Image::Painted(Width, Height, [&](vec2 uv) {
        // The sky reaches the full horizon colour at uv.y 0.6; the hills painted afterwards
        // replace it below their crests.
        vec3 colour = glm::mix(zenith, horizon, std::pow(uv.y / 0.6f, 1.4f));
        // The factor 1.78 is the picture's 1024 to 576, without which the sun would be an ellipse.
        // Its disc fades out at 0.07 of the height, about 40 pixels.
        const float sun = glm::length((uv - vec2(0.72f, 0.28f)) * vec2(1.78f, 1));
        colour = glm::mix(colour, vec3(1, 0.97f, 0.85f), std::clamp(1 - sun / 0.07f, 0.0f, 1.0f));
        colour += vec3(0.25f, 0.2f, 0.1f) * std::exp(-sun * 6);
        const std::array<vec3, 3> bands = {glm::mix(rock, horizon, 0.55f), glm::mix(grass, horizon, 0.25f), lush};
        // From the farthest band to the nearest, so that nearer hills overwrite those behind. Each
        // goes from 1.1 of its colour at the crest to 0.8 a quarter of the picture's height below.
        for (int band = 0; band < 3; ++band) {
            const float top = ridge(uv.x, band);
            if (uv.y > top) {
                const float depth = std::clamp((uv.y - top) * 4, 0.0f, 1.0f);
                colour = glm::mix(bands[static_cast<std::size_t>(band)] * 1.1f,
                                  bands[static_cast<std::size_t>(band)] * 0.8f, depth);
            }
        }
        // In the corners the length is about 0.85, which leaves 75% of the brightness; the middle
        // keeps all of it.
        const float vignette = glm::length(uv - vec2(0.5f)) * 1.2f;
        return vec4(colour * (1 - 0.35f * vignette * vignette), 1);
    });
    Sketch s(Width, Height);
    s.Picture() = std::move(picture);
    for (int house = 0; house < 7; ++house) {
        // The second argument of HashNoise differs for each property, 1 and 2 for houses and 3 and
        // 4 for trees, so that place and size vary apart from each other.
        const float x = 360 + 46.0f * static_cast<float>(house) + 20 * HashNoise(house, 1, seed);
        // Six pixels below the crest, so that the walls sink into the slope instead of hovering
        // where it falls away.
        const float ground = ridge(x / Width, 1) * Height + 6;
        const float h = 26 + 14 * HashNoise(house, 2, seed);
        // Each object is drawn in a box of its own, so that its shapes are not tested against the whole picture.
        const vec2 corner(x - 24, ground - h - 22);
        s.Within(static_cast<int>(corner.x), static_cast<int>(corner.y), 48, static_cast<int>(h) + 24);
        // Shapes are placed from the box's corner. Within gets the corner in whole pixels, so the
        // same whole corner is subtracted here and the fraction stays in `at`. The roof's peak, 18
        // above the walls, ends 4 pixels under the top of the box.
        const vec2 at = vec2(x, ground) - glm::floor(corner);
        s.Fill(Box(vec2(at.x, at.y - h / 2), vec2(15, h / 2)), Bevel(plaster, 1));
        s.Fill(Triangle(vec2(at.x - 20, at.y - h), vec2(at.x + 20, at.y - h), vec2(at.x, at.y - h - 18)),
               Bevel(roof, 1));
        s.Fill(Box(vec2(at.x, at.y - 7), vec2(4, 7), 1), Solid(Rgb(0x3B2A20)));
    }
    for (int tree = 0; tree < 14; ++tree) {
        const float x = 40 + 75.0f * static_cast<float>(tree) + 30 * HashNoise(tree, 3, seed);
        // Keeps the nearest band clear in front of the town, whose houses start around x 360.
        if (x > 330 && x < 720) continue;
        const float ground = ridge(x / Width, 2) * Height + 10;
        const float size = 26 + 16 * HashNoise(tree, 4, seed);
        // Floored once for both Within and `at`. The crown reaches 2.1 sizes above the ground and
        // the box 2.2, leaving a tenth of a size below for the foot of the trunk.
        const vec2 corner = glm::floor(vec2(x - size * 1.2f, ground - size * 2.2f));
        s.Within(static_cast<int>(corner.x), static_cast<int>(corner.y), static_cast<int>(size * 2.4f),
                 static_cast<int>(size * 2.3f));
        const vec2 at = vec2(x, ground) - corner;
        s.Fill(Capsule(at, vec2(at.x, at.y - size), 4), Bevel(ColourOf(theme.Bark), 0));
        s.Fill(Circle(vec2(at.x, at.y - size * 1.4f), size * 0.7f), Bevel(leaves, 1));
        s.Fill(Circle(vec2(at.x - size * 0.4f, at.y - size * 1.1f), size * 0.5f), Bevel(leaves * 0.9f, 1));
    }
    return std::move(s.Picture());
}

namespace {

/// Thick strokes of capital letters on a grid of 10 x 14 units, enough for the game's name.
const std::vector<std::pair<vec2, vec2>>& Letter(char letter) {
    using Strokes = std::vector<std::pair<vec2, vec2>>;
    // O and Q share their rounded outline; Q adds the tail across its lower right corner.
    static const Strokes ring = {{{0, 2}, {0, 12}}, {{10, 2}, {10, 12}}, {{2, 0}, {8, 0}},   {{2, 14}, {8, 14}},
                                 {{0, 2}, {2, 0}},  {{8, 0}, {10, 2}},   {{0, 12}, {2, 14}}, {{8, 14}, {10, 12}}};
    // Takes the strokes by value, so the tail is added to a copy and `ring` still serves for the
    // O. The tail ends at (11, 16), outside the grid.
    const auto withTail = [](Strokes strokes) {
        strokes.push_back({{6, 10}, {11, 16}});
        return strokes;
    };
    static const std::map<char, Strokes> strokes = {
        {'Z', {{{0, 0}, {10, 0}}, {{10, 0}, {0, 14}}, {{0, 14}, {10, 14}}}},
        {'Q', withTail(ring)},
        {'V', {{{0, 0}, {5, 14}}, {{5, 14}, {10, 0}}}},
        {'A', {{{0, 14}, {5, 0}}, {{5, 0}, {10, 14}}, {{2, 9}, {8, 9}}}},
        {'N', {{{0, 14}, {0, 0}}, {{0, 0}, {10, 14}}, {{10, 14}, {10, 0}}}},
        {'T', {{{0, 0}, {10, 0}}, {{5, 0}, {5, 14}}}},
        {'O', ring},
        {'R',
         {{{0, 14}, {0, 0}},
          {{0, 0}, {7, 0}},
          {{7, 0}, {10, 3}},
          {{10, 3}, {10, 5}},
          {{10, 5}, {7, 8}},
          {{7, 8}, {0, 8}},
          {{5, 8}, {10, 14}}}},
    };
    // Characters without strokes, such as the space in the name, get this empty list and draw
    // nothing. All the lists are static, so the returned reference stays valid.
    static const std::vector<std::pair<vec2, vec2>> none;
    const auto found = strokes.find(letter);
    return found == strokes.end() ? none : found->second;
}

Image TitleLogo() {
    constexpr std::string_view Name = "ZQ VANTOR";
    // The lobby centres the picture a little above the screen's middle, where the world list and the connecting
    // notice stand too: the plate keeps to the picture's top, and the clear rest lifts it above them.
    Sketch s(640, 400);
    s.Fill(Box(vec2(320, 86), vec2(300, 52), 26), {.Top = vec4(Rgb(0x23263A), 0.85f),
                                                   .Bottom = vec4(Rgb(0x3B3F5C), 0.85f),
                                                   .Line = vec4(Rgb(0xD9A441), 1),
                                                   .LineWidth = 3});
    // Letters are 10 units wide and 14 high, 14 units apart; the name stays inside the plate.
    const float unit = 4.6f;
    // Nine letters of 14 units start at 320 - 289.8 + 9.2 = 39.4. The 2 units are half of the
    // 4-unit gap after the last letter, which would otherwise push the name to the left; it ends
    // at 600.6, as far from the middle as it starts.
    float x = 320 - static_cast<float>(Name.size()) * 14 * unit / 2 + 2 * unit;
    for (const char letter : Name) {
        for (const auto& [from, to] : Letter(letter)) {
            const vec2 a = vec2(x, 54) + from * unit, b = vec2(x, 54) + to * unit;
            // The shadow goes under its own stroke, 3 pixels right and down.
            s.Fill(Capsule(a + vec2(3), b + vec2(3), unit * 1.1f), Solid(vec3(0), 0.5f));
            s.Fill(Capsule(a, b, unit * 1.1f), {.Top = vec4(Rgb(0xFFE9A8), 1),
                                                .Bottom = vec4(Rgb(0xC8862F), 1),
                                                .Line = vec4(Rgb(0x5A3A12), 1),
                                                .LineWidth = 1.5f});
        }
        x += 14 * unit;
    }
    return std::move(s.Picture());
}

Image DissolveMask() {
    return Image::Painted(256, 256, [](vec2 uv) {
        // One value in all three channels gives a grey mask; the fixed seed makes it the same on
        // every run.
        const float value = FractalNoise(uv * 6.0f, 4, 91, 6);
        return vec4(vec3(value), 1);
    });
}

void WritePicturePack(Workshop& shop, std::string name, Image picture) {
    SpritePack pack{.Name = std::move(name)};
    pack.Add(0, std::move(picture));
    WriteSpritePack(shop, Root::Assets, std::move(pack));
}

/// A picture pack that shows the atlas of another one, so that many names cost one picture.
void WriteSharedPicture(Workshop& shop, const std::string& name, const std::string& shown) {
    // The frame covers a whole landscape from the atlas's top left, so `shown` has to name a pack
    // that holds one picture of that size. Only this description is written, no image.
    const Json frame = Json::Object({{"atlas", 0}, {"x", 0}, {"y", 0}, {"w", Width}, {"h", Height}});
    shop.WriteJson(
        Root::Assets, "SpriteImage/" + name + ".json",
        Json::Object({{"scale", 1},
                      {"atlases", Json::Array({Json::Object({{"file", "SpriteImage/" + shown + "_0.png"}})})},
                      {"groups", Json::Array({Json::Object({{"index", 0}, {"frames", Json::Array({frame})}})})}}));
}

}  // namespace

Bytes EncodeTga(const Image& image) {
    constexpr uint8_t TrueColour = 2;
    constexpr uint8_t TopLeftWithAlpha = 0x28;
    ByteWriter out;
    // The header takes 18 bytes: no identifier, no colour map, its five unused bytes, then the
    // origin, size, depth and descriptor. The 640 x 400 logo thus makes 18 + 640 * 400 * 4 =
    // 1,024,018 bytes.
    out.U8(0).U8(0).U8(TrueColour).Fill(5).U16(0).U16(0);
    // The format has 16 bits for each side, so a picture may be at most 65535 pixels wide or high.
    out.U16(static_cast<uint16_t>(image.Width()))
        .U16(static_cast<uint16_t>(image.Height()))
        .U8(32)
        .U8(TopLeftWithAlpha);
    // TGA stores blue first, so red and blue change places.
    for (const Image::Pixel& pixel : image.Pixels())
        out.U8(pixel.b).U8(pixel.g).U8(pixel.r).U8(pixel.a);
    return out.Take();
}

void WritePictures(Workshop& shop) {
    const Json themes = shop.ReadSource("themes.json");
    WritePicturePack(shop, "loading", Landscape(ReadTheme(themes["meadow"]), 5));
    // The loading screen draws one of 125 numbered pictures: a few are painted, and the rest show them in turn.
    const std::array<std::pair<std::string_view, uint32_t>, 5> painted = {
        {{"frost", 6}, {"grove", 21}, {"canyon", 33}, {"desert", 47}, {"meadow", 58}}};
    for (std::size_t at = 0; at < painted.size(); ++at) {
        WritePicturePack(shop, fmt::format("Loading/{:03}", at + 1),
                         Landscape(ReadTheme(themes[std::string(painted[at].first)]), painted[at].second));
    }
    // Numbers count from 1, hence the shift around the remainder: 6 shows 001, 10 shows 005, 11
    // shows 001 again and 125 shows 005.
    for (std::size_t number = painted.size() + 1; number <= LoadingPictures; ++number) {
        WriteSharedPicture(shop, fmt::format("Loading/{:03}", number),
                           fmt::format("Loading/{:03}", (number - 1) % painted.size() + 1));
    }
    for (const std::string& path : shop.ListSources("maps")) {
        const Json map = shop.ReadSource(path);
        // Maps that are nobody's home get no picture of their own here.
        if (!map.Has("home_of_race")) continue;
        WritePicturePack(shop, "Loading/" + ToUpper(map.Str("code")),
                         Landscape(ReadTheme(themes[map.Str("theme")]), map.Int<uint32_t>("seed")));
    }
    WritePicturePack(shop, "Loading/transition", DissolveMask());
    shop.Write(Root::Client, "System/titlelogo.tga", EncodeTga(TitleLogo()));
}

}  // namespace zq::content
