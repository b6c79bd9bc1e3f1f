// What the sample game's monster table says of each creature agrees with the creature's own model.
#include <gtest/gtest.h>

#include "Base/Json.h"
#include "Platform/Files.h"
#include "Support/SampleGame.h"
#include "content/Characters/Creatures/Species.h"

namespace zq::content {
namespace {

TEST(Creatures, TheMonsterTableSaysWhichMonstersFlyAsTheirModelsDo) {
    const Path file = SampleGameFolder() / "ZqData" / "monsters.json";
    ASSERT_TRUE(Files::IsFile(file)) << "build sample_game first";
    int fliers = 0;
    int walkers = 0;
    const Json table = MiniJson::Parse(Files::ReadText(file));
    for (const Json& monster : table["monsters"].Items()) {
        Sculptor sculptor;
        const std::string species = monster["look"].Str("species");
        const bool flies = SculptSpecies(species, sculptor, {}).Flies();
        // A flier marked as a walker leaves footprints in the snow; a walker marked as a flier leaves none.
        EXPECT_EQ(monster.Int("flies", 0), flies ? 1 : 0) << monster.Str("name") << " (" << species << ")";
        ++(flies ? fliers : walkers);
    }
    EXPECT_GT(fliers, 0) << "the bats and spirits of the fields fly";
    EXPECT_GT(walkers, 0);
}

}  // namespace
}  // namespace zq::content
