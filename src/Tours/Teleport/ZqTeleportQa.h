#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "Base/Task.h"
#include "Game/Character/ItemBag.h"
#include "Tours/Harness/TourHarness.h"
#include "Tours/Harness/TourRoads.h"

namespace zq {

class ZqGameApp;
class ZqWindows;

/// The town-return tour: against a local test server whose console it commands, it uses the items that send a
/// character back to a town (a right click on the bag slot, F1 on the first quick slot, an item above the
/// character's level, an item to another town) and a jump of the console, through its own keyboard and mouse while
/// the real ones are off, and judges the request, the place, the ground and the item count. Made by the run's start
/// when "-zqTeleportQa" is given; quits with 1 when a check failed; main thread.
class ZqTeleportQa {
public:
    static constexpr std::string_view Option = "-zqTeleportQa";
    static constexpr std::string_view AdminOption = "-zqTeleportQaAdmin";
    static constexpr std::string_view RaceOption = "-zqTeleportQaRace";
    static constexpr int NotLocalExit = 3;
    /// The item table (server numbering) of the town-return items.
    static constexpr int TownTable = 22;

    /// What a race-sex code's race expects.
    struct RaceRow {
        std::string_view Home;
        std::string_view Refused;
        std::string_view OtherTown;
        std::string_view OtherMap;
    };
    static const RaceRow& RowOf(int raceSex);
    /// The race-sex code of the race option: 0 to 4 are kept, anything else gives 2.
    static uint8_t RaceOf(std::span<const std::string> arguments);
    /// "(x y z)" with one decimal and a point, whatever the machine's language.
    static std::string P(glm::vec3 at);
    /// Among the bag's town-return items that pass the filter, the one of the lowest slot; the first of equal slots.
    static HeldItem TownItem(const std::vector<HeldItem>& bag, const std::function<bool(const InvItem&)>& filter = {});
    /// The amount that a used item must have had for exactly one to be gone: the current amount and one while it is
    /// still held, else one.
    static int64_t ExpectedBefore(bool held, int64_t amountNow) { return held ? amountNow + 1 : 1; }

    ZqTeleportQa(ZqGameApp& app, std::span<const std::string> arguments);
    ~ZqTeleportQa();
    ZqTeleportQa(const ZqTeleportQa&) = delete;
    ZqTeleportQa& operator=(const ZqTeleportQa&) = delete;

    const uint8_t Race;
    TourHarness Tour;

private:
    Task<> Run();
    Task<> Steps();
    Task<> BagRightClick();
    Task<> QuickSlot();
    Task<> Refused();
    Task<> OtherTown();
    Task<> GmJump();

    Task<> Away(float dx);
    /// Waits for a town return from `from`; true when it began within 6 s and left the character more than 50 units
    /// away, in the world.
    Task<bool> AwaitTransfer(glm::vec3 from);
    Task<bool> AwaitWorld(double seconds);
    Task<> UseCheck(std::string how, std::function<Task<>()> act);

    std::vector<HeldItem> Bag() const;
    glm::vec3 Pos() const;
    std::string MapCode() const;
    std::string LastLine() const;
    int SystemSeq() const;
    std::string Decision() const;
    int Requests() const;
    bool Holds(uint16_t serial) const;
    std::string StateName() const;

    ZqGameApp& _app;
    TourRoads _roads;
    std::string _name;
    TaskScope _tasks;  // last: the run uses everything above
};

}  // namespace zq
