#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "Base/Task.h"
#include "Game/Character/ItemBag.h"
#include "Game/Items/InvItem.h"
#include "Game/World/WorldEntity.h"
#include "Tours/Harness/TourHarness.h"
#include "Tours/Harness/TourRoads.h"

namespace zq {

class ZqGameApp;
class ZqWindows;

/// The item tour: against a local test server whose console it commands, it checks how picked-up items stack and
/// how the inventory and its first bag open and close together, by the player's own keys, clicks and the box clicks
/// of the world. It logs in through the lobby, makes its character when the account lacks it, runs its steps in a
/// fixed order and quits with 1 when a check failed. Made by the run's start when "-zqItemQa" is given; main thread.
class ZqItemQa {
public:
    static constexpr std::string_view Option = "-zqItemQa";
    static constexpr std::string_view AdminOption = "-zqItemQaAdmin";
    static constexpr std::string_view RaceOption = "-zqItemQaRace";
    /// The exit code when the login host is not this machine.
    static constexpr int NotLocalExit = 3;

    ZqItemQa(ZqGameApp& app, std::span<const std::string> arguments);
    ~ZqItemQa();
    ZqItemQa(const ZqItemQa&) = delete;
    ZqItemQa& operator=(const ZqItemQa&) = delete;

    /// The race-sex code of the race option: below 5, else 0.
    static uint8_t RaceOf(std::span<const std::string> arguments);
    /// The ammunition that the tour gives.
    static constexpr std::string_view Bullet = "ibbow01";
    /// Whether the purchase's wait is over: a purchase more since the count was noted, or any store error of the
    /// login (one from before the purchase too; the check then judges what has arrived).
    static bool BuyAnswered(int buys0, int buys, int errors);

    const uint8_t RaceSex;
    TourHarness Tour;
    /// The tour potion: fixed by the stacking step, used by the later ones.
    ServerItemTable PotionTable = ServerItemTable::Potion;
    uint16_t PotionIndex = 0;

private:
    Task<> Run();
    Task<> Stacking();
    Task<> WindowLinks();
    Task<> DragItems();
    Task<> SpaceLoot();
    Task<> MonsterLoot();
    Task<> ShopBuy();

    // Item helpers.
    std::vector<HeldItem> Bag() const;
    HeldItem StackOf(ServerItemTable table, uint16_t index, const std::function<bool(const InvItem&)>& test = {}) const;
    int Count(ServerItemTable table, uint16_t index) const;
    /// Drops an amount of a bag item; the new ground box's index, or none.
    Task<std::optional<uint16_t>> Throw(HeldItem item, int amount);
    /// Clicks a ground box as the world would and waits for the answer to the pick-up.
    Task<> Take(uint16_t box);
    Task<> WaitTake(int takes0, double seconds);
    /// The nearest live monster within 200 units, or none.
    EntityRef NearestMob() const;
    /// Asks the server for a monster 45 units from the avatar; the caller finds it with `NearestMob`.
    Task<> SpawnNear();
    ZqWindows& W() const;
    void CloseAll();

    ZqGameApp& _app;
    TourRoads _roads;
    int _takeErrorMark = 0;
    TaskScope _tasks;  // last: the run uses everything above
};

}  // namespace zq
