// The effect files read on demand (scripts, particles, mesh descriptions), the magic list, and lending.
#include <gtest/gtest.h>

#include "Base/Json.h"
#include "Support/TempDir.h"
#include "View/Assets/GltfCache.h"
#include "View/Effects/ZqFxData.h"
#include "View/Effects/ZqFxOwnerColors.h"

namespace zq {
namespace {

// Runs the on-demand readers of effect data against small JSON files that each test writes below
// out/Effect in a temporary folder. A test asks ZqFxData for a script, a particle, a mesh
// description or the list by a relative path and checks the values that come back. The roots and
// the caches behind these calls are static, so the fixture points the roots at its own folder and
// empties the caches both before and after a test. A file has to be written before its path is
// first read, because misses are cached as well.
class ZqFxFilesTest : public testing::Test {
protected:
    ZqFxFilesTest() {
        _folder.Write("out/Effect/skill_effects.json", "{}");
        GltfCache::SetRoots(_folder / "out");
        // The cache outlives a test object, so it is emptied after the roots move. Otherwise a
        // path read under an earlier test's folder could be answered from memory.
        ZqFxData::ForgetFiles();
    }
    ~ZqFxFilesTest() override {
        ZqFxData::ForgetFiles();
        // The background load publishes a table and a list error in static state, which the next
        // test must not inherit.
        ZqFxData::ResetForTests();
    }
    void Write(const std::string& rel, std::string_view text) { _folder.Write("out/Effect/" + rel, text); }

    TempDir _folder;
};

TEST_F(ZqFxFilesTest, ReadsAScriptWithItsTracksFlagsAndColours) {
    // The earliest marker (0.1 s) stands after a later one (0.4 s), and the last entry is the bare
    // number 7, so list order and tolerance of odd entries are both put to the test.
    Write("s/bolt.json", R"({"create_type": 2, "attach": true, "axis_type": [3, 2], "tracks": [
        {"time": 0.2, "entity_kind": "mesh", "ref": "m/bolt.json", "pos": [1, 2, 3], "y_angle_rand": [10, 20],
         "argb": "#80FF0000", "flags": ["billboard", "magic_light", "Z_DISABLE"]},
        {"time": 0.4, "kind": "hit_marker"},
        {"time": 0.1, "flags": ["check_damage"], "argb": "#FF0000"},
        7]})");
    const auto script = ZqFxData::Magic("s/bolt.json");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->CreateType, 2);
    EXPECT_TRUE(script->Attach);
    EXPECT_EQ(script->AxisA, 3);
    EXPECT_EQ(script->AxisB, 2);
    ASSERT_EQ(script->Tracks.size(), 4u);
    const MagicTrack& bolt = script->Tracks[0];
    EXPECT_EQ(bolt.Kind, "spawn");
    EXPECT_EQ(bolt.Pos, Vec3(1, 2, 3)) << "kept as written; users mirror it";
    // A pair in y_angle_rand switches the random turn on, and its second number becomes the upper
    // bound.
    EXPECT_TRUE(bolt.YRand);
    EXPECT_EQ(bolt.YMax, 20);
    // The file lists no dynamic light flag: magic_light alone has to switch DynLight on too.
    EXPECT_TRUE(bolt.Billboard && bolt.MagicLight && bolt.DynLight);
    EXPECT_FALSE(bolt.ZDisable) << "flags are case-sensitive";
    // Eight digits are read with alpha first: 80 is 128, so alpha is 128 / 255, about 0.502, and
    // the FF after it is red.
    EXPECT_NEAR(bolt.Argb.A, 128.0f / 255, 1e-6f);
    EXPECT_EQ(bolt.Argb.R, 1);
    EXPECT_EQ(bolt.Argb.G, 0);
    EXPECT_TRUE(script->Tracks[1].HitMarker);
    // This track has no hit_marker kind. The check_damage flag is the second way for a track to
    // become one.
    EXPECT_TRUE(script->Tracks[2].HitMarker);
    EXPECT_EQ(script->Tracks[2].Argb, Color::White) << "six digits are too short";
    EXPECT_EQ(script->Tracks[3].Kind, "spawn") << "a track that is no object keeps every default";
    EXPECT_FLOAT_EQ(script->HitTime, 0.4f) << "the first hit marker in the list, not the earliest";
}

TEST_F(ZqFxFilesTest, FindsItsFilesWhateverTheCaseOfTheirNamesOnDisk) {
    TempDir other;
    other.Write("out/EFFECT/Skill_Effects.json", "{}");
    other.Write("out/EFFECT/Magic/Bolt.json", R"({"speed": 7})");
    other.Write("out/EFFECT/PARTICLE/spark.json", R"({"num": 4})");
    other.Write("out/EFFECT/mesh/Orb.JSON", R"({"duration": 2})");
    other.Write("out/EFFECT/Magic_List.json", R"({"entries": [{"id": "5", "ref": "magic/bolt.json"}]})");
    // Nothing has been read yet in this test, so the roots can move to the second folder without
    // the cache being emptied again.
    GltfCache::SetRoots(other / "out");
    ASSERT_FALSE(ZqFxData::Root().empty());
    const auto script = ZqFxData::Magic("magic/bolt.json");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->Speed, 7);
    const auto spark = ZqFxData::Particle("particle/spark.json");
    ASSERT_TRUE(spark);
    EXPECT_EQ(spark->Num, 4);
    // Two steps are needed here: the .glb ending is exchanged for .json, and the result then
    // matches Orb.JSON whatever its case.
    const auto orb = ZqFxData::MeshInfo("mesh/orb.glb");
    ASSERT_TRUE(orb);
    EXPECT_EQ(orb->Duration, 2);
    ZqFxData::Store store;
    // LoadList fills the store it is handed, so the list can be checked here without running the
    // background load.
    ZqFxData::LoadList(ZqFxData::Root(), store);
    ASSERT_TRUE(store.List.contains(5));
    EXPECT_EQ(store.List.at(5).Script, "magic/bolt.json");
}

TEST_F(ZqFxFilesTest, ReadsParticlesWithSortedKeysAndTheirValueRules) {
    // The keys stand in the order 0.8, 0.2, 0.5, and each writes its colour differently: digits
    // without a hash, digits with one, and an array of 0 to 255.
    Write("p/spark.json", R"({"mesh": "m/dot.glb", "num": 0, "start_scale": 3, "start_zrot": [5],
        "start_color": {"min": [255, 0, 0], "max": [0, 0, 255]}, "flags": ["always_live"],
        "keys": [{"time": 0.8, "color": "FF8000"}, {"time": 0.2, "zrot": [10, 30], "color": "#FF8000"},
                 {"time": 0.5, "zrot": 15, "color": [255, 0, 0], "scale": 2}]})");
    const auto def = ZqFxData::Particle("p/spark.json");
    ASSERT_TRUE(def);
    // A pool of 0 is raised to 1, so a definition has at least one slot.
    EXPECT_EQ(def->Num, 1);
    EXPECT_EQ(def->StartScale, Vec2(1, 1)) << "a plain number is no start scale";
    EXPECT_EQ(def->StartZRot, Vec2(5, 5));
    EXPECT_EQ(def->StartColorMin, Color(1, 0, 0, 1));
    EXPECT_TRUE(def->AlwaysLive);
    ASSERT_EQ(def->Keys.size(), 3u);
    EXPECT_EQ(def->Keys[0].Time, 0.2f);
    // A key holds a single angle, so the pair [10, 30] becomes its middle, (10 + 30) / 2 = 20. The
    // start angle keeps both ends instead, which is why [5] gives (5, 5).
    EXPECT_EQ(def->Keys[0].ZRot, 20.0f);
    EXPECT_EQ(def->Keys[1].ZRot, 15.0f);
    EXPECT_EQ(def->Keys[1].Scale, Vec2(2, 2));
    EXPECT_EQ(def->Keys[1].Color, Color(1, 0, 0, 1));
    // After sorting, 0 and 2 are the keys at 0.2 s and 0.8 s. Six digits are enough for a key
    // colour, with or without the hash, unlike the argb of a script track.
    for (const int i : {0, 2}) {
        ASSERT_TRUE(def->Keys[i].Color);
        EXPECT_NEAR(def->Keys[i].Color->G, 128.0f / 255, 1e-6f);
        EXPECT_EQ(def->Keys[i].Color->B, 0);
    }

    Write("p/bad.json", R"({"keys": [1]})");
    EXPECT_FALSE(ZqFxData::Particle("p/bad.json")) << "a key that is no object fails the definition";
    // Past the range of an int too, a pool size is held to the bound rather than wrapping round to a small one.
    for (const std::string num : {"1e9", "1e12", "-1e12"}) {
        // Each number gets a file of its own, since a second read of the same path would return
        // the cached definition.
        Write("p/big" + num + ".json", "{\"num\": " + num + "}");
        EXPECT_EQ(ZqFxData::Particle("p/big" + num + ".json")->Num, num[0] == '-' ? 1 : 1024) << num;
    }
}

TEST_F(ZqFxFilesTest, MeshDescriptionsShareOneEntryAndDefaultTheirNames) {
    Write("m/orb.json", R"({"duration": 2, "vertex_alpha": true, "materials": [
        {"layers": [{"alpha_type": 19, "uv_anim": {"scroll_u": 0.5, "ani_tex_frame": {"frame": 4, "speed": 8}}}]},
        {"name": "Rim", "layers": []}]})");
    const auto info = ZqFxData::MeshInfo("m/orb.GLB");
    ASSERT_TRUE(info);
    // This compares the pointers, not the contents: both spellings must lead to one cached object.
    EXPECT_EQ(info, ZqFxData::MeshInfo("m/orb.json"));
    EXPECT_EQ(info->Glb, "m/orb.glb");
    // Materials are looked up without regard to case, while Order further down keeps the spelling
    // of the file. The first material has no name and gets m0 from its position.
    ASSERT_TRUE(info->Materials.contains("M0"));
    const FxLayer& first = info->Materials.at("m0");
    // 19 is 16 + 3, so masking with 15 leaves 3.
    EXPECT_EQ(first.AlphaType, 3) << "only the low four bits count";
    EXPECT_EQ(first.Frames, 4);
    EXPECT_EQ(first.FrameRate, 8);
    EXPECT_EQ(first.ScrollU, 0.5f);
    // vertex_alpha stands at the top of the file, not in the layer, and has to be carried down to
    // it.
    EXPECT_TRUE(first.VertexAlpha);
    // A material with an empty layer list still gets an entry, with 3 as its default alpha type.
    EXPECT_EQ(info->Materials.at("rim").AlphaType, 3);
    EXPECT_EQ(info->Order, (std::vector<std::string>{"m0", "Rim"}));
}

TEST_F(ZqFxFilesTest, MissesAreCachedAndPathsStayInTheEffectFolder) {
    // The read has to come before the write, because it is what puts the miss into the cache.
    EXPECT_FALSE(ZqFxData::Magic("s/late.json"));
    Write("s/late.json", R"({"tracks": [{}]})");
    EXPECT_FALSE(ZqFxData::Magic("s/late.json")) << "a miss is not tried again";
    _folder.Write("out/secret.json", R"({"tracks": [{}]})");
    // The second path starts inside the folder and then climbs out, so looking at the first part
    // of a path would not be enough to refuse it.
    for (const char* path : {"../secret.json", "s/../../secret.json", "/etc/passwd"})
        EXPECT_TRUE(ZqFxData::Full(path).empty()) << path;
    // The file exists and holds a valid script, so an empty result can come only from the refusal
    // of its path.
    EXPECT_FALSE(ZqFxData::Magic("../secret.json"));
    EXPECT_EQ(ZqFxData::Full("s\\a.json"), _folder / "out/Effect/s/a.json");
    EXPECT_EQ(ZqFxData::CachePath("m/a.glb"), "Effect/m/a.glb");
}

TEST_F(ZqFxFilesTest, ValueHelpersNeverThrow) {
    EXPECT_EQ(ZqFxData::V3(MiniJson::Parse("[1, 2]"), Vec3(7)), Vec3(7));
    // Strings and booleans count as numbers here: "2" reads as 2 and true as 1. An array that is
    // too short yields the fallback as a whole, as the line above shows.
    EXPECT_EQ(ZqFxData::V3(MiniJson::Parse(R"([1, "2", true])"), Vec3(7)), Vec3(1, 2, 1));
    EXPECT_EQ(ZqFxData::V2(MiniJson::Parse("4"), Vec2(0)), Vec2(4, 4));
    EXPECT_EQ(ZqFxData::V2(MiniJson::Parse("{}"), Vec2(9)), Vec2(9));
    // The first and the last number are averaged, (10 + 30) / 2 = 20, and the 99 between them has
    // no say.
    EXPECT_EQ(ZqFxData::Scalar(MiniJson::Parse("[10, 99, 30]")), 20);
    EXPECT_EQ(ZqFxData::Argb("#zz000000"), Color::White);
    EXPECT_EQ(ZqFxData::Argb("#00000000"), Color(0, 0, 0, 0));
}

TEST_F(ZqFxFilesTest, OwnerColoursReplaceStartAndKeyColoursOfTheirFiles) {
    const std::string file = std::string(ZqFxOwnerColors::Dir) + "BELA_P.json";
    Write(file, R"({"keys": [{"time": 0.5, "color": [0, 0, 0]}, {"time": 1, "alpha": 0}]})");
    const auto def = ZqFxData::Particle(file);
    ASSERT_TRUE(def);
    EXPECT_EQ(def->StartColorMax, ZqFxOwnerColors::C(255, 210, 90));
    EXPECT_EQ(def->Keys[0].Color, ZqFxOwnerColors::C(255, 195, 70));
    EXPECT_FALSE(def->Keys[1].Color) << "a key without colour stays without";
    EXPECT_FALSE(ZqFxOwnerColors::Has("elsewhere/bela_p.json"));
}

TEST_F(ZqFxFilesTest, TheMagicListKeepsTheFirstEntryOfAnId) {
    // Hexadecimal 0x10 and decimal 16 are the same id, so the second entry is a duplicate although
    // its text differs.
    Write("magic_list.json", R"({"entries": [{"id": "0x10", "ref": "a.json"}, {"id": "16", "ref": "b.json"},
                                             {"id": "17", "none": true}]})");
    ZqFxData::Store store;
    ZqFxData::LoadList(_folder / "out/Effect", store);
    ASSERT_EQ(store.List.size(), 2u);
    EXPECT_EQ(store.List.at(16).Script, "a.json");
    EXPECT_TRUE(store.List.at(17).None);
    ZqFxData::Store empty;
    EXPECT_NO_THROW(ZqFxData::LoadList(_folder / "nowhere", empty));
    // A folder without a list is accepted quietly, but a list that breaks off in the middle
    // throws. The caller can thus tell "no list" from "broken list".
    Write("magic_list.json", R"({"entries": [{"id": "1", "ref": "a.json"}, )");
    EXPECT_THROW(ZqFxData::LoadList(_folder / "out/Effect", empty), std::exception);
}

TEST_F(ZqFxFilesTest, TheBackgroundLoadPublishesTheListWithTheTableAndKeepsTheTableWhenTheListBreaks) {
    Write("skill_effects.json", R"({"skills": [{"index": 1, "effects": [{"id": "7", "script": "a.json"}]}]})");
    Write("magic_list.json", "{");
    // The table is whole and the list is broken. The load must still become ready, report the
    // list's error and serve id 7 from the table.
    ZqFxData::LoadNow();
    ASSERT_TRUE(ZqFxData::Ready());
    EXPECT_TRUE(ZqFxData::ListError());
    EXPECT_EQ(ZqFxData::ById(7)->Script, "a.json");
    EXPECT_EQ(ZqFxData::Records(), 1);
}

}  // namespace
}  // namespace zq
