// The sample game's portals, as the portal step reads them from either of the map's two sources.
#include <gtest/gtest.h>

#include "Game/Navigation/ZqPortals.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqTables.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "View/Map/MapInfo.h"

namespace zq {
namespace {

/// A map's own portal file, boxed by the dummies of its scene description, puts every portal where the portal
/// table does: each table portal's centre lies in the file's portal of the same index, and in none elsewhere.
TEST(SamplePortals, TheFileWithTheSceneDummiesAgreesWithTheTable) {
    const GameData data({"--data", SampleGameFolder().string()});
    int maps = 0;
    for (int index = 0; index < 16; ++index) {
        const MapEntry* entry = ZqTables::Map(index);
        const std::vector<ZqPortal>* table = ZqPortals::FromTable(index);
        if (!entry || !table || table->empty()) continue;
        const std::optional<MapInfo> info = MapInfo::Read(SampleGameFolder() / "Assets" / "out", entry);
        ASSERT_TRUE(info) << entry->code;
        std::vector<PortalDummy> dummies;
        for (const MapDummyInfo& dummy : info->dummies) {
            ASSERT_EQ(dummy.center.size(), 3u);
            dummies.push_back({.Name = dummy.name,
                               .Min = glm::vec3(dummy.local_min[0], dummy.local_min[1], dummy.local_min[2]),
                               .Max = glm::vec3(dummy.local_max[0], dummy.local_max[1], dummy.local_max[2]),
                               .Centre = glm::vec3(dummy.center[0], dummy.center[1], dummy.center[2])});
        }
        const std::vector<ZqPortal> file =
            ZqPortals::Load(SampleGameFolder() / "Assets" / "client", entry->folder, dummies);
        ASSERT_EQ(file.size(), table->size()) << entry->code;
        for (const ZqPortal& portal : *table) {
            const glm::vec3 centre = (portal.Min + portal.Max) * 0.5f;
            const ZqPortal& same = file[static_cast<size_t>(portal.Index)];
            EXPECT_TRUE(same.HasBox && same.Contains(centre)) << entry->code << " " << portal.Code;
            EXPECT_EQ(same.Code, portal.Code);
            // Portals of different races may share one spot; any other lies elsewhere.
            for (const ZqPortal& other : *table) {
                const bool elsewhere = (other.Min + other.Max) * 0.5f != centre;
                if (elsewhere)
                    EXPECT_FALSE(file[size_t(other.Index)].Contains(centre)) << entry->code << " " << other.Code;
            }
        }
        ++maps;
    }
    EXPECT_GE(maps, 5);
}

}  // namespace
}  // namespace zq
