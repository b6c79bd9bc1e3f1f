#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "Base/Task.h"
#include "Game/World/WorldEntity.h"

namespace zq {

class TourHarness;
struct StoreEntry;

/// The ways through the game that the tours share, written once: into the world through the lobby, a walk, a
/// portal, a talk with an NPC, items and monsters from the test server's console. Each acts as a player's input or
/// the console would, waits with a deadline, writes what went wrong, and answers whether it got there.
class TourRoads {
public:
    /// Whom a tour plays; a character of that name is made when the account lacks one.
    struct Who {
        std::string Account;
        std::string Password;
        std::string Name;
        uint8_t RaceSex = 0;
        /// Empty: the start class of the race-sex.
        std::string Class;
        uint32_t Shape = 0;
        /// Runs once the character's slot is selected, before the entry; without it the entry waits a second and a
        /// half.
        std::function<Task<>(int slot)> Selected;
    };

    explicit TourRoads(TourHarness& tour) : _tour(tour) {}

    /// Logs in through the lobby (answering an account in use with yes), takes the first world, makes the character
    /// when it is missing, waits for the client-data check to end, enters and waits for the world around the avatar. A
    /// login that fails is the failed check "login", an entry that does not reach the world "enter world".
    Task<bool> Enter(Who who);
    /// Waits until the character's counters and quick slots have come and the item tables are ready.
    Task<bool> CharacterLoaded(double seconds = 30);
    /// Walks to the point (server units) and waits until the avatar stands within `within` of it.
    Task<bool> WalkTo(glm::vec3 point, float within = 8, double seconds = 60);
    /// Walks into the portal of the current map's list, chooses its first destination and waits for the next map.
    Task<bool> UsePortal(int index, double seconds = 60);
    /// Clicks the NPC (walking to it when it stands far) and waits until its talk has been asked.
    Task<bool> GoToNpc(uint32_t serial, double seconds = 30);
    /// One NPC line of the console's "/item npc": its store and its place (server units).
    struct NpcLine {
        int Store = -1;
        glm::vec3 At{0};
    };
    /// How `NearNpc` stands beside an NPC: the avatar is put `Offset` (x and z) from it, and the line of each NPC tried
    /// ends with the avatar's distance from it when `SayDistance`.
    struct Approach {
        float OffsetX = 14;
        float OffsetZ = 8;
        bool SayDistance = true;
    };
    /// Goes through the console's "/item npc" lines of the current map in their order and stops at the first NPC whose
    /// store, of no race, passes `want`: the avatar is put beside it, waits until it stands within 25 of the NPC's
    /// place (8 s) and until the world model shows an NPC of that store (10 s; the one nearest the place), and writes
    /// "npc store ..." for every NPC tried. Answers the NPC, or nothing when no line led to one, a second later.
    Task<EntityRef> NearNpc(std::function<bool(const StoreEntry&)> want, Approach how);
    /// "/player give": waits until the bag holds more entries than before.
    Task<bool> Give(std::string code, int amount, double seconds = 8);
    /// "/monster spawn" on the current map: the monster's id once it stands there alive in the world model.
    Task<std::optional<uint32_t>> Spawn(std::string code, glm::vec3 at, double seconds = 20);

    /// An "npc" line of at least 16 fields: the store from field 6 and the place from fields 14 to 16 (counting from
    /// 1); none for any other line.
    static std::optional<NpcLine> ReadNpcLine(std::string_view line);
    /// A store that an NPC walk may stop at: of race 0 or 255 and passing the test, when there is one.
    static bool MerchantStore(const StoreEntry& store, const std::function<bool(const StoreEntry&)>& test);

    /// The character's index in the console's commands.
    int Zone() const;

    /// The HP potion of a race-sex code: "ipbhp01" below 2, "ipchp01" below 4, else "ipahp01".
    static std::string_view PotionOf(int raceSex);
    /// The ground under a point (server units), searched from 60 above to 400 below; the point's own height when
    /// there is none.
    static float Ground(glm::vec3 at);
    /// The code of a map of the tables; empty when they have no such map.
    static std::string MapCode(int index);

private:
    Task<bool> LogIn(Who who);

    TourHarness& _tour;
};

}  // namespace zq
