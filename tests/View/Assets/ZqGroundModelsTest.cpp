/*
 * Checks how an item on the ground gets its model, tint, size and turn. The choice comes from a
 * JSON table that is read on first use and kept until a reset. A name is tried first, then the
 * kind found through the mesh number, then the item's table, and last the default. The rest covers
 * the helpers that take mesh numbers and kind names apart.
 */
#include <gtest/gtest.h>

#include "Support/LogCapture.h"
#include "Support/TempDir.h"
#include "View/Assets/Ground/ZqGroundModels.h"

namespace zq {
namespace {

class ZqGroundModelsTest : public testing::Test {
protected:
    // The reset comes after the new folder is set. It drops the table already read, so the next
    // question reads this file.
    void Use(std::string_view text) {
        _folder.Write("ground_models.json", text);
        ZqGroundModels::Dir = _folder.Root();
        ZqGroundModels::Reset();
    }
    ~ZqGroundModelsTest() override {
        // The folder is about to be deleted and both settings are static, so the next test must
        // find neither the path nor its table.
        ZqGroundModels::Dir.clear();
        ZqGroundModels::Reset();
    }

    TempDir _folder;
};

TEST_F(ZqGroundModelsTest, TurnsEveryItemTheSameWayOnEveryClient) {
    EXPECT_EQ(ZqGroundModels::Yaw(0, 0, 0), 0);
    // The turn is a 24 bit number scaled to a circle: 0x5F0435 is 6226997, and divided by 16777216
    // and multiplied by 360 it gives about 133.617. The divisor is one above the largest 24 bit
    // number, so 360 itself is not reached.
    EXPECT_NEAR(ZqGroundModels::Yaw(1, 0, 0), 0x5F0435 / 16777216.0f * 360, 1e-4f);
    EXPECT_NEAR(ZqGroundModels::Yaw(1, 0, 0), 133.6169f, 1e-3f);
    EXPECT_NEAR(ZqGroundModels::Yaw(0, 1, 0), 113.1916f, 1e-3f);
    EXPECT_NEAR(ZqGroundModels::Yaw(1, 2, 3), 256.8781f, 1e-3f);
    for (uint32_t box = 0; box < 200; ++box) {
        // The third number starts at the top of the 32 bit range, which brings large inputs into
        // the check.
        const float yaw = ZqGroundModels::Yaw(box * 7919, box, 0xFFFFFFFF - box);
        EXPECT_TRUE(yaw >= 0 && yaw < 360) << box;
    }
}

TEST_F(ZqGroundModelsTest, ChoosesByNameThenKindThenTable) {
    // Several entries are wrong on purpose: a number as a model, a number as a name key, models
    // that do not exist, a mesh key that is not hexadecimal. Each may spoil only itself. Section
    // numbers are given both as number and as text, and mesh keys with and without "0x".
    Use(R"({"default": "pouch", "models": {"pouch": {"size": 2}, "sword": {"size": 5, "tint": "#FF0000"},
            "long": {}, "ring": 7, "vial": {"tint": "ICON"}},
        "names": [["sword", "sword"], ["long", "long"], ["half-moon", "vial"], ["gone", "nothing"], [1, "x"]],
        "name_sections": [5, "6"], "kinds": {"WEAPON_BOW": "glb:Item/bow.glb", "POTION": "vial", "odd": 3},
        "tables": {"5": "ring", "6": "missing", "x": "ring"}, "meshes": {"0x12FF": "COM_WEAPON_BOW", "zz": "no",
        "22FF": "RIVO_POTION"}})");
    const struct {
        int Table;
        uint32_t Mesh;
        std::optional<std::string> Name;
        std::string Model;
        std::string Source;
        std::optional<std::string> Glb;
    } cases[] = {
        {5, 0, "Long Sword", "sword", "name", std::nullopt},
        {5, 0, "Half-Moon Blade", "ring", "table", std::nullopt},
        {5, 0, "Gone Away", "pouch", "default", std::nullopt},
        {6, 0, "Nothing", "pouch", "default", std::nullopt},
        {5, 0x1234, std::nullopt, "ring", "glb", "Item/bow.glb"},
        {7, 0x2201, std::nullopt, "vial", "kind", std::nullopt},
        {7, 0, "Long Sword", "pouch", "default", std::nullopt},
    };
    for (const auto& test : cases) {
        const GroundModelChoice choice = ZqGroundModels::Resolve(test.Table, 0, test.Mesh, test.Name, -1);
        EXPECT_EQ(choice.Model, test.Model) << test.Name.value_or("?");
        EXPECT_EQ(choice.Source, test.Source) << test.Name.value_or("?");
        EXPECT_EQ(choice.Glb, test.Glb) << test.Name.value_or("?");
    }
    const GroundModelChoice sword = ZqGroundModels::Resolve(5, 0, 0, "sword", -1);
    EXPECT_FALSE(sword.TintFromIcon);
    EXPECT_EQ(sword.Tint.R, 1);
    EXPECT_EQ(sword.Size, 5);
    EXPECT_TRUE(ZqGroundModels::Resolve(7, 0, 0x2201, std::nullopt, -1).TintFromIcon);
    // A model without a usable size gets 3, and so does an unknown model or none.
    EXPECT_EQ(ZqGroundModels::SizeOf("ring"), 3);
    EXPECT_EQ(ZqGroundModels::SizeOf("unknown"), 3);
    EXPECT_EQ(ZqGroundModels::SizeOf(std::nullopt), 3);
    EXPECT_EQ(ZqGroundModels::OriginalMesh(0x1200), "COM_WEAPON_BOW");
}

TEST_F(ZqGroundModelsTest, FallsBackToItsStartValuesWithoutAFile) {
    ZqGroundModels::Dir = _folder / "none";
    // Needed because the folder was changed by hand: without it, a table read earlier could still
    // answer.
    ZqGroundModels::Reset();
    const ConsoleCapture console;
    const GroundModelChoice choice = ZqGroundModels::Resolve(5, 0, 0, "Sword", -1);
    EXPECT_EQ(choice.Model, "pouch");
    EXPECT_EQ(ZqGroundModels::Sealed().Model, "chest");
    EXPECT_EQ(ZqGroundModels::Sealed().Source, "sealed");
    // Three questions were asked, but the file was looked for and reported only once.
    EXPECT_EQ(console.Count("[zq] ground_models.json missing"), 1);
}

TEST_F(ZqGroundModelsTest, TellsPartsKindsAndRacesApart) {
    EXPECT_EQ(ZqGroundModels::PartOf(0), -1);
    EXPECT_EQ(ZqGroundModels::PartOf(9), -1);
    EXPECT_EQ(ZqGroundModels::PartOf(26), -1);
    EXPECT_EQ(ZqGroundModels::PartOf(27), 9);
    EXPECT_EQ(ZqGroundModels::PartOf(1), 0);
    EXPECT_EQ(ZqGroundModels::PartOf(7), 5);
    // The kind is what follows the first underscore, so the race in front is dropped in either
    // letter case. An empty name has no kind.
    EXPECT_EQ(ZqGroundModels::KindOf(std::string("zivoror_HELMET")), "HELMET");
    EXPECT_EQ(ZqGroundModels::KindOf(std::string("")), std::nullopt);
    // The race sits in bits 20 to 23, so race 3 turns 0x001 at the front into 0x003 and leaves the
    // rest alone. With 07 instead of 05 in bits 8 to 15 the number is not changed.
    EXPECT_EQ(ZqGroundModels::Rebase(0x00100501, 3), 0x00300501);
    EXPECT_EQ(ZqGroundModels::Rebase(0x00110501, 3), 0x00110501) << "bits 16 to 19 free it of the race";
    EXPECT_EQ(ZqGroundModels::Rebase(0x00100701, 3), 0x00100701);
}

}  // namespace
}  // namespace zq
