#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "Base/Task.h"
#include "Game/World/WorldEntity.h"
#include "Tours/Harness/TourHarness.h"

namespace zq {

class ZqGameApp;
struct StoreEntry;

/// The tour of a headquarters' NPC dialogs: in the world that the client reached by itself, it visits up to thirteen
/// kinds of NPC of the player's race in a fixed order, opens each one's dialog through the controller's object
/// click, and checks its owner, its buttons against the NPC's menu, its labels and the name over the NPC's head, with
/// a picture each. At the weaponsmith it binds the respawn point, at the gem trader it tries the recipe exchange.
/// It plays only against this machine's server, writes PASS, FAIL and INFO lines and quits with 1 when a check
/// failed. Made by the run's start when "-zqNpcQa" is given; main thread.
class ZqNpcMenuQa {
public:
    static constexpr std::string_view Option = "-zqNpcQa";
    static constexpr std::string_view TagOption = "-zqNpcQaTag";
    static constexpr std::string_view AdminOption = "-zqNpcQaAdmin";
    static constexpr std::string_view FromOption = "-zqNpcQaFrom";
    static constexpr std::string_view ItemOption = "-zqNpcQaItem";
    static constexpr int NotLocalExit = 3;
    static constexpr int AnyRace = 255;

    /// One kind of NPC that the tour visits, and how its store record is known.
    struct Row {
        std::string_view Tag;
        std::function<bool(const StoreEntry&)> Match;
    };
    static const std::vector<Row>& Rows();

    /// The start point "x,y,z" in server units: exactly three parts, each a whole floating-point number; none for
    /// anything else.
    static std::optional<glm::vec3> ParsePoint(std::string_view text);
    /// Among the NPCs with a store record of the race (or of any race) that passes `match`, the nearest to `from`
    /// across the ground; the first of equal distances. `store` finds an NPC's record.
    using StoreOf = std::function<const StoreEntry*(int32_t index)>;
    static EntityRef Nearest(std::span<const EntityRef> entities, int race, glm::vec3 from,
                             const std::function<bool(const StoreEntry&)>& match, const StoreOf& store);

    ZqNpcMenuQa(ZqGameApp& app, std::span<const std::string> arguments);
    ~ZqNpcMenuQa();
    ZqNpcMenuQa(const ZqNpcMenuQa&) = delete;
    ZqNpcMenuQa& operator=(const ZqNpcMenuQa&) = delete;

    TourHarness Tour;
    const std::optional<glm::vec3> From;
    const std::string Item;

private:
    Task<> Start();
    Task<> Visits();
    Task<> TalkTo(EntityRef npc, std::string tag, int n);
    Task<> Bind(EntityRef npc);
    Task<> GemExchange(EntityRef npc);
    Task<> Idle(double seconds);
    Task<> SetPos();

    EntityRef Npc(const std::function<bool(const StoreEntry&)>& match) const;
    void LookAt(const EntityRef& npc);
    void Admin(const std::string& command);
    bool DialogOn(const EntityRef& npc) const;
    int Race() const;
    bool Still() const;
    std::string ClickLine(int click, const EntityRef& npc) const;
    std::string NoWindowLine(int click, const EntityRef& npc) const;
    std::vector<std::string> Shown() const;

    ZqGameApp& _app;
    TaskScope _tasks;  // last: the run uses everything above
};

}  // namespace zq
