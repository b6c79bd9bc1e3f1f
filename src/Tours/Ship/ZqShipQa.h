#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "Base/Task.h"
#include "Tours/Harness/TourHarness.h"

namespace zq {

class ZqGameApp;
struct ZqPortal;

/// The tour of the transport ship: from the race's headquarters dock it tries to board while the ship is away, boards
/// when it lies at the dock, stands and walks on the deck, tries to leave while sailing, walks off at Ether, boards
/// there again and walks off at home. Every portal is walked into as a player would; the local test server's console
/// places the character, gives the tickets and moves the ship on. It plays only against this machine's server, logs
/// PASS, FAIL and INFO lines, and quits with 1 when a check failed. Made by the run's start when "-zqShipQa" is
/// given; main thread.
class ZqShipQa {
public:
    static constexpr std::string_view Option = "-zqShipQa";
    static constexpr std::string_view TagOption = "-zqShipQaTag";
    static constexpr std::string_view AdminOption = "-zqShipQaAdmin";
    /// The planted fault "still" never moves the ship on to its arrival at the headquarters dock, so that the check
    /// of the arrival's own line has none to find.
    static constexpr std::string_view PlantOption = "-zqShipQaPlant";
    static constexpr std::string_view StillPlant = "still";
    static constexpr int NotLocalExit = 3;
    static constexpr int ShipMap = 15;
    static constexpr int Ether = 10;
    static constexpr std::string_view HqDock = "dpgoto_transport01";
    static constexpr std::array<int, 3> HomeMap{0, 1, 3};
    static constexpr std::array<std::string_view, 3> TicketOut{"tibp001", "ticp001", "tiap001"};
    static constexpr std::array<std::string_view, 3> TicketBack{"tipb001", "tipc001", "tipa001"};
    static constexpr std::array<char, 3> DockLetter{'b', 'c', 'a'};
    static constexpr std::array<int, 3> DeckToHq{0, 1, 2};
    static constexpr std::array<int, 3> DeckToEther{3, 4, 5};

    ZqShipQa(ZqGameApp& app, std::span<const std::string> arguments);
    ~ZqShipQa();
    ZqShipQa(const ZqShipQa&) = delete;
    ZqShipQa& operator=(const ZqShipQa&) = delete;

    /// The point from which a straight walk over continuous ground leads into the portal towards `aim`, at least 25
    /// units beyond where that line leaves the box; none when every direction runs out of ground. `ground` answers
    /// the ground within `above` and `below` of a point.
    using GroundFn = std::function<std::optional<float>(glm::vec3 at, float above, float below)>;
    static std::optional<glm::vec3> Approach(const ZqPortal& portal, glm::vec3 aim, const GroundFn& ground);

    TourHarness Tour;

private:
    Task<> Run();
    Task<> Trip();
    Task<> StepTo(bool sailing, int direct);
    Task<> Phase();
    Task<> OnDeck(std::string key);
    /// Walks into the portal at `index` of the current map; true when the character reached another map.
    Task<bool> UsePortal(int index, std::string key);
    Task<> WalkTo(glm::vec3 target, double seconds, float near);
    void SetPos(glm::vec3 point);
    /// One console command with its INFO line; nothing without a port.
    void Admin(const std::string& command);
    void CloseWindows();
    bool Ready() const;
    int Race() const;
    int Map() const;
    int Lines() const;
    std::string LastLine() const;

    ZqGameApp& _app;
    std::string _plant;
    TaskScope _tasks;  // last: the run uses everything above
};

}  // namespace zq
