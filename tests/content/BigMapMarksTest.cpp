// The big map's pictures as the sample game ships them: every place a newcomer has to find is painted where the
// stand-in server puts it, read back from the written files by an independent decoder.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "Base/Json.h"
#include "Platform/Files.h"
#include "Support/SampleGame.h"
#include "content/Maps/Landmarks.h"

namespace zq::content {
namespace {

struct Picture {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;

    uint32_t At(int x, int y) const {
        const size_t i = (size_t(y) * size_t(Width) + size_t(x)) * 3;
        return uint32_t(Rgb[i]) << 16 | uint32_t(Rgb[i + 1]) << 8 | Rgb[i + 2];
    }
};

Picture Load(const Path& file) {
    const std::string bytes = Files::ReadText(file);
    Picture picture;
    int channels = 0;
    uint8_t* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()),
                                            &picture.Width, &picture.Height, &channels, 3);
    if (pixels) picture.Rgb.assign(pixels, pixels + size_t(picture.Width) * size_t(picture.Height) * 3);
    stbi_image_free(pixels);
    return picture;
}

vec2 Ground(const Json& at) {
    return {at[size_t{0}].ToFloat(), at[size_t{2}].ToFloat()};
}

class BigMapMarks : public testing::Test {
protected:
    void SetUp() override {
        const Path places = SampleGameFolder() / "ServerData" / "places.json";
        ASSERT_TRUE(Files::IsFile(places)) << "build sample_game first";
        _places = MiniJson::Parse(Files::ReadText(places));
    }

    /// The colour of the map's picture at a ground point, found as the client's big map finds its arrow.
    uint32_t ColourAt(const Json& map, vec2 point) {
        const std::string code = map.Str("code");
        const Path folder = SampleGameFolder() / "Assets" / "out";
        const Json scene = MiniJson::Parse(Files::ReadText(folder / "Map" / code / (code + ".json")));
        const vec2 low = Ground(scene["bounds_d3d"]["min"]), high = Ground(scene["bounds_d3d"]["max"]);
        const Picture picture = Load(folder / "SpriteImage" / "bigmap" / (code + ".png"));
        EXPECT_GT(picture.Width, 0) << code;
        if (picture.Width == 0) return 0;
        const vec2 uv = (point - low) / (high - low);
        return picture.At(int(uv.x * float(picture.Width)), int((1 - uv.y) * float(picture.Height)));
    }

    const Json* Map(std::string_view code) {
        for (const Json& map : _places["maps"].Items()) {
            if (map.Str("code") == code) return &map;
        }
        ADD_FAILURE() << code << " is not among the places";
        return nullptr;
    }

    Json _places;
};

TEST_F(BigMapMarks, EveryWayOutTheQuayAndTheDungeonDoorStandWhereTheirPortalsAre) {
    int doors = 0, quays = 0;
    for (const Json& map : _places["maps"].Items()) {
        if (!Files::IsFile(SampleGameFolder() / "Assets" / "out" / "SpriteImage" / "bigmap" /
                           (map.Str("code") + ".png")))
            continue;
        for (const Json& portal : map["portals"].Items()) {
            const vec2 centre = (Ground(portal["min"]) + Ground(portal["max"])) / 2.0f;
            // The quay's ring has the way's colour at its heart, as every other way out has.
            const uint32_t expected = portal.Has("dungeon") ? Landmark::DungeonDoor : Landmark::Exit;
            doors += portal.Has("dungeon");
            quays += portal.Str("name") == "Airship dock";
            EXPECT_EQ(ColourAt(map, centre), expected) << map.Str("code") << " " << portal.Str("code");
        }
    }
    // Every home town's gatekeeper opens a hole, so each town has its door.
    EXPECT_GE(doors, 3);
    EXPECT_GE(quays, 3);
}

TEST_F(BigMapMarks, TownsfolkAreYellowDotsAndTheTrainingDummyStandsOutsideTheHomeTowns) {
    for (const std::string_view code : {"NeutralA", "NeutralB", "NeutralC"}) {
        const Json* town = Map(code);
        ASSERT_TRUE(town);
        for (const Json& npc : (*town)["npcs"].Items()) {
            EXPECT_EQ(ColourAt(*town, Ground(npc["at"])), Landmark::Townsfolk) << code << " " << npc.Str("role");
        }
        const vec2 spawn = Ground((*town)["spawn"]["at"]) + TrainingDummyOffset;
        EXPECT_NE(ColourAt(*town, spawn), Landmark::TrainingDummy) << code << ": no dummy stands in a home town";
    }
    for (const std::string_view code : {"NeutralAS1", "NeutralBS1", "NeutralCS1", "Sette"}) {
        const Json* outpost = Map(code);
        ASSERT_TRUE(outpost);
        const vec2 dummy = Ground((*outpost)["spawn"]["at"]) + TrainingDummyOffset;
        EXPECT_EQ(ColourAt(*outpost, dummy), Landmark::TrainingDummy) << code;
    }
}

TEST_F(BigMapMarks, HerdsAreRingedAndMinesFramed) {
    const Json* town = Map("NeutralB");
    ASSERT_TRUE(town);
    const Json& herd = (*town)["fields"][size_t{0}];
    // The ring runs round the herd's home at its radius, clear of its middle.
    const vec2 middle = Ground(herd["at"]);
    EXPECT_EQ(ColourAt(*town, middle + vec2(herd.Float("radius"), 0)), Landmark::Herd);
    EXPECT_NE(ColourAt(*town, middle), Landmark::Herd);
    // Hearthvale's mine, from its south-west corner to its north-east one.
    const vec2 south(-4560, 5140), north(-4320, 5380);
    EXPECT_EQ(ColourAt(*town, south + vec2(60, 0)), Landmark::Mine);
    EXPECT_EQ(ColourAt(*town, north - vec2(0, 60)), Landmark::Mine);
    EXPECT_NE(ColourAt(*town, (south + north) / 2.0f + vec2(0, 60)), Landmark::Mine);
}

}  // namespace
}  // namespace zq::content
