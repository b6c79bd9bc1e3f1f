// The places that other parts of the game rely on by number: where the fields and headquarters lie, and who stands
// there. They are read from what the stand-in server loads.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "Base/Json.h"
#include "Platform/Files.h"
#include "Support/SampleGame.h"

namespace zq {
namespace {

struct HomeMap {
    int Index;
    int Race;
    std::array<float, 3> Field;
    std::optional<std::array<float, 3>> Hovering;
    int Hero;  ///< The store that stands on the map for its race.
};

const HomeMap Homes[] = {
    {0, 0, {-4440, 395, 5260}, std::array<float, 3>{-4059, 333, 5876}, 88},
    {1, 1, {7390, -124, 2850}, std::array<float, 3>{7181, -124, 2926}, 89},
    {3, 2, {-4450, 955, -5450}, std::nullopt, 90},
};

float Across(const Json& at, std::array<float, 3> point) {
    return std::hypot(at[0].ToFloat() - point[0], at[2].ToFloat() - point[2]);
}

class FixedPlaces : public testing::Test {
protected:
    void SetUp() override {
        const Path file = SampleGameFolder() / "ServerData" / "places.json";
        ASSERT_TRUE(Files::IsFile(file)) << "build sample_game first";
        _places = MiniJson::Parse(Files::ReadText(file));
    }

    const Json* Map(int index) const {
        for (const Json& map : _places["maps"].Items()) {
            if (map.Int("index", -1) == index) return &map;
        }
        return nullptr;
    }

    Json _places;
};

TEST_F(FixedPlaces, HomeMapsHaveTheirFieldsHeadquartersAndMerchants) {
    for (const HomeMap& home : Homes) {
        SCOPED_TRACE(home.Index);
        const Json* map = Map(home.Index);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ((*map).Int("home_of_race", -1), home.Race);
        const auto fieldAt = [&](std::array<float, 3> point) -> const Json* {
            for (const Json& field : (*map)["fields"].Items()) {
                if (Across(field["at"], point) < 1 && std::abs(field["at"][1].ToFloat() - point[1]) < 1) return &field;
            }
            return nullptr;
        };
        ASSERT_NE(fieldAt(home.Field), nullptr);
        if (home.Hovering) {
            const Json* hovering = fieldAt(*home.Hovering);
            ASSERT_NE(hovering, nullptr);
            EXPECT_EQ(hovering->Str("monster"), "00003");
        }
        // The headquarters lie about 500 units from the field.
        const float distance = Across((*map)["spawn"]["at"], home.Field);
        EXPECT_GT(distance, 350);
        EXPECT_LT(distance, 700);

        // The first portal is a boxed one to a map that leads back, nearer to the spawn than the airship's dock.
        const std::span<const Json> portals = (*map)["portals"].Items();
        ASSERT_GE(portals.size(), 2u);
        const auto fromSpawn = [&](const Json& portal) {
            const Json& min = portal["min"];
            const Json& max = portal["max"];
            const std::array<float, 3> centre = {(min[0].ToFloat() + max[0].ToFloat()) / 2, 0,
                                                 (min[2].ToFloat() + max[2].ToFloat()) / 2};
            return Across((*map)["spawn"]["at"], centre);
        };
        EXPECT_LT(fromSpawn(portals[0]), fromSpawn(portals[1]));
        const Json* far = Map(portals[0]["link"][0].ToInt());
        ASSERT_NE(far, nullptr);
        const Json& back = (*far)["portals"][portals[0]["link"][1].ToInt<size_t>()];
        EXPECT_EQ(back["link"][0].ToInt(), home.Index);

        bool hero = false;
        for (const Json& npc : (*map)["npcs"].Items())
            hero = hero || npc.Int("store") == home.Hero;
        EXPECT_TRUE(hero) << home.Hero;
    }
}

TEST_F(FixedPlaces, OutpostsAndTheDesertEachHaveSomeoneToTalkTo) {
    for (const int index : {4, 5, 6, 11}) {
        const Json* map = Map(index);
        ASSERT_NE(map, nullptr) << index;
        EXPECT_FALSE((*map)["npcs"].Items().empty()) << index;
    }
}

/// The mine foreman sends a newcomer with ore to the Ore Smelter "beside the Mechanic": in every town where a smelter
/// stands, the Mechanic is one of the two townsfolk nearest to it.
TEST_F(FixedPlaces, TheOreSmelterStandsBesideTheMechanic) {
    int smelters = 0;
    for (const Json& map : _places["maps"].Items()) {
        const std::span<const Json> npcs = map["npcs"].Items();
        for (const Json& smelter : npcs) {
            if (smelter.Str("role") != "ore_smelter") continue;
            ++smelters;
            const auto apart = [&smelter](const Json& npc) {
                return std::hypot(npc["at"][0].ToFloat() - smelter["at"][0].ToFloat(),
                                  npc["at"][2].ToFloat() - smelter["at"][2].ToFloat());
            };
            std::vector<const Json*> others;
            for (const Json& npc : npcs)
                if (&npc != &smelter) others.push_back(&npc);
            ASSERT_GE(others.size(), 2u);
            std::ranges::partial_sort(others, others.begin() + 2, {},
                                      [&apart](const Json* npc) { return apart(*npc); });
            EXPECT_TRUE(others[0]->Str("role") == "unit_mechanic" || others[1]->Str("role") == "unit_mechanic")
                << map.Int("index") << ": " << others[0]->Str("role") << ", " << others[1]->Str("role");
        }
    }
    EXPECT_GE(smelters, 3);
}

}  // namespace
}  // namespace zq
