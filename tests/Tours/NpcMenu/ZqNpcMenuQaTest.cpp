/*
 * Checks how the NPC menu tour reads its start point and how it picks an NPC for each of its rows.
 * The second test builds a small table of store records and a list of entities, then gives Nearest
 * a row's Match predicate and a lookup from store index to record. An entity is judged by its
 * kind, its record, that record's race and the predicate, and distance decides among those left.
 * The predicates come from the tour's own Rows, so the expectations depend on the tags and menus
 * those rows look for.
 */
#include <map>

#include <gtest/gtest.h>

#include "Game/Tables/TableRecords.h"
#include "Game/World/WorldEntity.h"
#include "Tours/NpcMenu/ZqNpcMenuQa.h"

namespace zq {
namespace {

// The whole text has to be used up: a trailing space or a fourth number spoils it. A leading plus
// and an exponent are accepted, while "nan" is refused although common float parsers read it as a
// number.
TEST(NpcMenuTour, TheStartPointIsThreeNumbersAndNothingElse) {
    const struct {
        std::string_view Text;
        std::optional<glm::vec3> Point;
    } cases[] = {{"1,2,3", glm::vec3{1, 2, 3}}, {"-4079.5,+333,5.2e3", glm::vec3{-4079.5f, 333, 5200}},
                 {"1,2", std::nullopt},         {"1,2,3,4", std::nullopt},
                 {"1,,3", std::nullopt},        {"1,x,3", std::nullopt},
                 {"1,2,3 ", std::nullopt},      {"1;2;3", std::nullopt},
                 {"1,2,nan", std::nullopt},     {"", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(ZqNpcMenuQa::ParsePoint(c.Text), c.Point) << c.Text;
}

EntityRef Npc(int store, float x, float z, ObjKind kind = ObjKind::Npc) {
    auto entity = std::make_shared<WorldEntity>();
    entity->Kind = kind;
    entity->StoreIndex = store;
    entity->Pos = {x, 0, z};
    return entity;
}

/// The NPC of each row is the nearest of the player's race or of any race whose record matches; a nearer one of
/// another race, one without a record and a monster never are.
TEST(NpcMenuTour, EachRowTakesTheNearestMatchingNpcOfThePlayersRace) {
    std::map<int32_t, StoreEntry> stores;
    const auto add = [&stores](int32_t index, std::string name, int32_t race, std::vector<int32_t> menu) {
        stores[index] = StoreEntry{.index = index, .name = std::move(name), .race = race, .menu = std::move(menu)};
    };
    // Stores 5 and 21 share name and menu, so race alone separates them. Race 255 stands for any
    // race.
    add(5, "Gem Trader", 0, {41, 2});
    add(88, "Hero of the Vale", 0, {1, 22, 2});
    add(21, "Gem Trader", 1, {41, 2});
    add(12, "Mechanic", 255, {10, 11, 1, 2});
    add(13, "Mechanic", 0, {10, 11, 1, 2});
    add(1, "Weaponsmith", 0, {1, 13, 4, 2});
    // Store 77 has no record, so its lookup gives null and Nearest has to pass over that NPC.
    const ZqNpcMenuQa::StoreOf store = [&stores](int32_t index) -> const StoreEntry* {
        const auto found = stores.find(index);
        return found == stores.end() ? nullptr : &found->second;
    };
    // For race 0 the "gem" row skips store 21 at distance 1, which belongs to race 1, and takes
    // store 5 at distance 10.
    const std::vector<EntityRef> entities{Npc(21, 1, 0),
                                          Npc(5, 10, 0),
                                          Npc(88, 20, 0),
                                          Npc(12, 30, 0),
                                          Npc(13, 0, 30),
                                          Npc(77, 1, 1),
                                          Npc(1, 5, 0, ObjKind::Monster)};
    const auto row = [](std::string_view tag) {
        for (const ZqNpcMenuQa::Row& r : ZqNpcMenuQa::Rows())
            if (r.Tag == tag) return r.Match;
        // ADD_FAILURE does not end the lambda, so an empty function is still returned for an
        // unknown tag.
        ADD_FAILURE() << "no row " << tag;
        return std::function<bool(const StoreEntry&)>{};
    };
    const struct {
        std::string_view Tag;
        int Race;
        int Store;  ///< -1 for none.
    } cases[] = {{"gem", 0, 5},  {"gem", 1, 21},   {"hero", 0, 88},   {"hero", 1, -1},
                 {"mau", 1, 12}, {"armor", 0, 12}, {"weapon", 0, -1}, {"guildstore", 0, -1}};
    // For race 1 the "mau" row gets store 12 through its race of 255, as 13 is for race 0. The
    // "weapon" row finds nothing because the one Weaponsmith is a monster.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Tag) + " race " + std::to_string(c.Race));
        const EntityRef found = ZqNpcMenuQa::Nearest(entities, c.Race, {0, 0, 0}, row(c.Tag), store);
        EXPECT_EQ(found ? found->StoreIndex : -1, c.Store);
    }
    // Of two at the same distance the first in the world's order.
    const std::vector<EntityRef> tied{Npc(13, 0, 30), Npc(12, 30, 0)};
    // The list is turned round from the one above, so 13 wins by its place and not by its index.
    EXPECT_EQ(ZqNpcMenuQa::Nearest(tied, 0, {0, 0, 0}, row("mau"), store)->StoreIndex, 13);
    EXPECT_EQ(ZqNpcMenuQa::Rows().size(), 13u);
}

}  // namespace
}  // namespace zq
