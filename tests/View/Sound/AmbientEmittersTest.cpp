/*
 * Checks how loud an ambient emitter is for a listener at a given place, and how ReadAmbientMap
 * turns the JSON of one map into emitters. The reader appends to the caller's vector as it goes,
 * so emitters read before an error remain there.
 */
#include <gtest/gtest.h>

#include "View/Sound/AmbientEmitters.h"

namespace zq {
namespace {

TEST(AmbientEmitters, WeightsFadeByDistanceOrByBox) {
    // Between Min and Max the weight falls in a straight line: at 30 it is (50 - 30) / (50 - 10) =
    // 0.5. With Min equal to Max, as in point, there is no span to fade over and the weight drops
    // from 1 to 0.
    const AmbientEmitter sphere{.Flags = AmbientEmitter::Spherical, .Min = 10, .Max = 50};
    const AmbientEmitter point{.Flags = AmbientEmitter::Spherical, .Min = 50, .Max = 50};
    // Box holds half sizes, and Inner is the share of them at full weight. At x = 15 that gives
    // (20 - 15) / (20 - 10) = 0.5, at y = 4 it gives (5 - 4) / (5 - 2.5) = 0.4. An Inner of 1
    // leaves no fade.
    const AmbientEmitter box{.Max = 30, .Box = {20, 5, 20}, .Inner = 0.5f};
    const AmbientEmitter solid{.Max = 30, .Box = {20, 5, 20}, .Inner = 1};
    const struct {
        const AmbientEmitter* Emitter;
        Vec3 Listener;
        float Weight;
    } cases[] = {
        {&sphere, {30, 0, 0}, 0.5f}, {&sphere, {6, 0, 8}, 1}, {&sphere, {30, 30, 30}, 0}, {&sphere, {60, 0, 0}, 0},
        {&point, {40, 0, 0}, 1},     {&point, {51, 0, 0}, 0}, {&box, {15, 0, 0}, 0.5f},   {&box, {5, 0, 5}, 1},
        {&box, {0, 4, 0}, 0.4f},     {&box, {0, 31, 0}, 0},   {&solid, {25, 0, 0}, 0},    {&solid, {15, 0, 15}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.Emitter->Weight(c.Listener), c.Weight, 1e-5f)
            << c.Listener.x << "," << c.Listener.y << "," << c.Listener.z;
    }
}

TEST(AmbientEmitters, EntitiesTakeTheirDefaultsAndThoseWithoutAFileAreSkipped) {
    // A missing name means index 0, so the first and last entities get a.wav. Name 1 has no file,
    // and 2 and -1 lie outside the list of two.
    const Json sounds = MiniJson::Parse(R"({"ambient": {"maps": {"Town": {
        "names": [{"file": "Snd/a.wav"}, {}],
        "entities": [{}, {"name": 1}, {"name": 2}, {"name": -1},
                     {"flags": 5, "min_dist": 5, "max_dist": 40, "event_time_s": 0.2, "pos": [1, 2, 3],
                      "box_scale": [4, 5, 6], "box_inner": 0.25}]},
        "Bare": {"entities": [{}]}}}})");
    std::vector<AmbientEmitter> town;
    ReadAmbientMap(sounds, "Town", town);
    ASSERT_EQ(town.size(), 2u);
    EXPECT_EQ(town[0].File, "Snd/a.wav");
    EXPECT_EQ(town[0].Flags, 0);
    EXPECT_EQ(town[0].Event, 0.5f);
    EXPECT_EQ(town[0].Box, Vec3(1));
    EXPECT_EQ(town[0].Inner, 1);
    EXPECT_TRUE(town[1].IsLooping());
    EXPECT_TRUE(town[1].IsSpherical());
    EXPECT_EQ(town[1].Event, 0.5f) << "at least half a second";
    EXPECT_EQ(town[1].Pos, Vec3(1, 2, 3));
    EXPECT_EQ(town[1].Box, Vec3(4, 5, 6));
    EXPECT_EQ(town[1].Inner, 0.25f);

    std::vector<AmbientEmitter> none;
    // Bare has an entity but no names to take a file from, and Elsewhere is not among the maps;
    // neither throws.
    ReadAmbientMap(sounds, "Bare", none);
    ReadAmbientMap(sounds, "Elsewhere", none);
    EXPECT_TRUE(none.empty());

    // A broken entity ends the reading; what was read before it stays.
    std::vector<AmbientEmitter> partial;
    EXPECT_THROW(ReadAmbientMap(MiniJson::Parse(R"({"ambient": {"maps": {"M": {"names": [{"file": "a.wav"}],
        "entities": [{}, {"pos": [1]}, {}]}}}})"),
                                "M", partial),
                 DataError);
    // The third entity is valid and would make this 2 if reading went on past the short pos.
    EXPECT_EQ(partial.size(), 1u);
}

}  // namespace
}  // namespace zq
