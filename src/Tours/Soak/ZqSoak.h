#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "Base/Signal.h"
#include "Base/Task.h"
#include "Game/Character/ItemBag.h"
#include "Game/World/WorldEntity.h"
#include "Tours/Harness/TourHarness.h"
#include "Tours/Soak/SoakLog.h"
#include "Tours/Soak/SoakMonitor.h"
#include "Tours/Soak/SoakOptions.h"
#include "View/Map/Graphics/GraphicsOptions.h"

namespace zq {

class CombatModel;
class ZqGameApp;
class ZqSession;
struct SfDef;
struct ZqPortal;

/// The soak run: against a test server on this machine it logs in through the lobby and keeps the client playing,
/// relogging or idling for a set time, or runs one focused check (slope walking, melee and force combat), while its
/// monitors record hitches, samples, a census of loaded objects and the console's errors into its log. It always ends
/// the process with 0 (3 at once when the server is not local), so it is judged by its log. Made by the run's start
/// when "-zqSoak" is given; main thread, except the console capture of its log.
class ZqSoak {
public:
    using Clock = std::function<double()>;

    static constexpr float FightReach = 300;
    static constexpr float SpawnDistance = 40;
    static constexpr float LootReach = 250;
    static constexpr double WalkReissue = 0.8;
    /// Seconds of a walk without getting a unit closer before it is told and asked for again.
    static constexpr double WalkStall = 20;

    ZqSoak(ZqGameApp& app, SoakOptions options, Clock now = {});
    ~ZqSoak();
    ZqSoak(const ZqSoak&) = delete;
    ZqSoak& operator=(const ZqSoak&) = delete;

    /// The frame's monitors, with the frame's unscaled duration; nothing until the run has found the controller.
    void Frame(float dtMs);

    const SoakOptions Options;
    TourHarness Tour;
    SoakLog Log;
    std::string Phase = "start";
    SoakMonitor Monitor;

    // Totals.
    int Cycles = 0, Kills = 0, Loots = 0, Portals = 0, PortalFails = 0, Relogs = 0, RelogFails = 0, EnterFails = 0;
    /// Walks that got no closer for `WalkStall` seconds.
    int WalkStalls = 0;
    std::vector<float> EnterTimes;

    /// The admin command's number format, and the monster of a map.
    static std::string SpawnCommand(int map, glm::vec3 at);
    static std::string_view MonsterOf(int map);
    /// The play cycle's steps that run in cycle `c` besides fight, loot and windows, in order.
    static std::vector<std::string_view> PlayExtras(int c);
    /// A point at `distance` from `centre` in the direction `yawDeg`, horizontally.
    static glm::vec3 Around(glm::vec3 centre, float yawDeg, float distance);
    /// Degrees from `a` to `b` in the horizontal plane, negative clockwise seen from above; NaN when either is
    /// (nearly) zero, or else, without `undefinedWhenShort`, 0 when their lengths multiply to (nearly) nothing.
    static float SignedAngle(glm::vec3 a, glm::vec3 b, bool undefinedWhenShort = true);
    /// Whether a slope walk from `start` towards `goal` that stopped at `stopped` went most of the way
    /// (`SlopeWalkShare` of it, horizontally): a walk refused nothing only when it moved at all.
    static bool SlopeWalked(glm::vec3 start, glm::vec3 goal, glm::vec3 stopped);
    static constexpr float SlopeWalkShare = 0.75f;

    /// The voice switch, found by name in the settings registry; false and nothing without one.
    static bool VoiceEnabled();
    static void SetVoiceEnabled(bool on);
    static bool HasVoice();

private:
    friend struct SoakSteps;

    // Harness (ZqSoak.cpp).
    void Write(std::string_view text) { Log.Write(text); }
    double Now() const { return Tour.Now(); }
    Task<> Wait(double seconds) { return Tour.Wait(seconds); }
    Task<bool> Until(std::function<bool()> condition, double seconds) {
        return Tour.Until(std::move(condition), seconds);
    }
    std::vector<std::string> Admin(const std::string& command);
    std::string StateText() const;
    std::string MapText() const;
    SoakFacts Facts() const;
    void WireMonitor();
    int Zone() const;
    CombatModel& Combat() const;

    // Run sequence (SoakRun.cpp).
    Task<> Run();
    Task<> Timed(double endAt);
    Task<> Guarded(std::string phase, std::function<Task<>()> body);
    Task<> Quit();
    /// The final step's restore, sample, totals and summaries.
    void Totals();

    // Login and logout (SoakSteps.cpp).
    Task<> Enter();
    Task<> Logout();

    // Play (SoakSteps.cpp).
    EntityRef NearestMonster(float within = 1e30f) const;
    Task<> SpawnNear();
    Task<> FightNearest(float seconds);
    Task<> LootNear();
    Task<> Roam(glm::vec3 centre, float radius, float seconds);
    Task<> WalkTo(glm::vec3 target, float seconds, float near);
    Task<> PortalTrip();
    Task<> UsePortal(std::function<bool(const ZqPortal&)> pick, std::string key);

    // Sweeps (SoakSweeps.cpp).
    Task<> Windows();
    Task<> Presets();
    Task<> Languages();
    Task<> Resolution();
    Task<> Voice();

    // Checks (SoakChecks.cpp).
    Task<> SlopeQa();
    Task<> CombatQa();
    Task<> MageQa();
    Task<> DeathAndRevival(bool& died);
    Task<> TakeStaff();
    Task<> LearnForce(std::string code, std::function<void(const SfDef*)> got);
    /// Has the console give a force item and uses the first that `accept` takes from the bag; `item` is it, or none.
    Task<> GiveAndLearn(std::string code, std::function<bool(const HeldItem&)> accept, HeldItem& item);
    /// The force that a learned item teaches; none for an item not in the force storage.
    static const SfDef* TaughtBy(const HeldItem& item);
    /// `mage`: the spiritualist's rounds, with the miracle, the pose probe and the clip; else the combat check's.
    Task<> CastRounds(const SfDef* force, int link, int rounds, std::string qa, std::string shotName, int shots,
                      bool mage);
    Task<> CastPose(std::string name, EntityRef target, std::function<bool()> start);
    Task<> Burst(std::string name, std::function<bool()> start, int n);
    bool CastReady(const SfDef& force) const;
    void CloseEverything(bool quiet);
    /// Starts a routine beside the current one; it ends with the soak.
    void Alongside(Task<> routine);

    ZqGameApp& _game;
    ZqGameApp* _app = nullptr;
    std::string _name;
    bool _recorded = false;
    GraphicsOptions _gfx0;
    std::string _lang0;
    bool _voice0 = false;
    glm::vec3 _home{};
    TaskScope _tasks;  // last: the routines use everything above
};

}  // namespace zq
