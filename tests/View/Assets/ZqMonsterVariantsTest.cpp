/*
 * Checks that a monster's scale comes from the record at its index in monsters.json, and that
 * Apply puts it on the node.
 */
#include <gtest/gtest.h>

#include "Support/Engine/TestEngine.h"
#include "Support/TempDir.h"
#include "View/Assets/ZqMonsterVariants.h"

namespace zq {
namespace {

TEST(ZqMonsterVariants, ScalesByTheLookAtTheRecordsOwnPosition) {
    TempDir folder;
    folder.Write("monsters.json", R"({"monsters": [
        {"index": 0, "code": "wolf", "scale": 1.5}, {"index": 1, "scale": 2}, {"index": 3, "code": "bear"},
        {"index": 3, "code": "boar", "scale": 0}, {"index": 4, "code": "rat", "scale": -2}]})");
    ZqMonsterVariants::Dir = folder.Root();
    ZqMonsterVariants::Reset();
    const struct {
        int Index;
        float Scale;
    } cases[] = {{0, 1.5f}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {-1, 1}};
    // Only wolf has both a code and a positive scale. A record without a code, a scale of 0 or
    // below and an index outside the list all give 1.
    for (const auto& [index, scale] : cases)
        EXPECT_EQ(ZqMonsterVariants::Scale(index), scale) << index;
    EXPECT_FALSE(ZqMonsterVariants::Get(2)) << "the entry at position 2 says index 3";
    EXPECT_EQ(ZqMonsterVariants::Get(3)->code, "boar");

    HeadlessEngine engine;
    const NodeHandle wolf = engine.GetScene().Create("wolf");
    engine.Finish(ZqMonsterVariants::Apply(wolf, 0));
    EXPECT_EQ(wolf->LocalScale(), Vec3(1.5f));
    // The folder is static and would outlive the files.
    ZqMonsterVariants::Dir.clear();
    ZqMonsterVariants::Reset();
}

}  // namespace
}  // namespace zq
