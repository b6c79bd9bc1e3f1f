/*
 * Keeps the avatar's movement state in one object and offers it as requests, readings and hooks.
 * MoveTo goes to the planner, SetDirection and Leap go to the steering, and Tick and the server's
 * answers go to the stepper. These three are friends, so they can work directly on private fields
 * such as _target, _path and _moving. Hooks such as NoRun and Restriction are polled, so a change
 * in them takes effect at the next check rather than at once.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "Base/Clock.h"
#include "Game/Combat/ZqAttackLoop.h"
#include "Game/Navigation/ZqObstacles.h"
#include "Game/Navigation/ZqPathFinder.h"
#include "Game/Navigation/ZqWalls.h"
#include "Game/Player/PlayerPlanner.h"
#include "Game/Player/PlayerSteering.h"
#include "Game/Player/PlayerStepper.h"
#include "Game/Player/ZqGroundRule.h"
#include "Net/Session/ZqMover.h"

namespace zq {

/// The own avatar's movement: position, facing, mode, goal and route, key direction, and what the server must be
/// told of it. Created by the controller on every map entry. It owns one class per topic: the planner of goals and
/// routes, the key steering and leaps, and the per-frame stepper; the state they share lives here.
class LocalPlayer {
public:
    // SendMove stays silent under either block. NoMove brings the text from RefuseRestricted, and
    // NoAction also bars ToggleRun.
    enum class MoveBlock : int { None = 0, NoMove = 1, NoAction = 2 };

    static constexpr float ArriveDist = 1;
    static constexpr float WasdLookaheadSec = 1.5f;
    static constexpr float WasdResendAngle = 12;
    static constexpr float KeyAhead = 60;
    static constexpr int KeyRetargetMs = 200;
    static constexpr float KeyRunOn = 20;
    static constexpr int RealPosMs = 500;
    // Applied by Speed to Run alone: walking or flying backwards is not slowed.
    static constexpr float BackRunFactor = 0.55f;
    static constexpr float ClickIgnoreDist = 10;
    static constexpr int ReplanMs = 300;
    static constexpr float GateReportDist = 10;
    static constexpr float GateMaxStep = 40;
    static constexpr int StraightRetryMs = 1500;
    static constexpr float LegDist = 200;
    static constexpr float MinLegGain = 30;
    static constexpr float CoarseNear = 300;
    static constexpr float StopLogSeconds = 3;
    static constexpr float KeyEscapeNear = 30;
    static constexpr float KeyEscapeWallGap = 2;
    static constexpr float KeyEscapeMinStep = 3;
    // One above the classes 0 to 3 that DirClass returns, so MoveDir can hold a leap without a
    // clash.
    static constexpr uint8_t LeapClass = 4;
    static constexpr float LeapDist = 40;
    static constexpr float LeapDistFast = 53;
    static constexpr float LeapMin = 2;
    static constexpr int JumpGestureMs = 1300;
    static constexpr int RunToggleMs = 1000;
    static constexpr int TextRunRestricted = 123;
    static constexpr int TextMoveRestricted = 829;
    static constexpr int TextModeUnavailable = 122;
    static constexpr int RestrictSayMs = 1000;
    static constexpr int TextRunSp = 124;
    // A single bit, 1 << 26, in the value that StateFlag returns.
    static constexpr uint64_t StateFlagFly = 67108864;
    // Read by SyncFly when flight ends, to choose between Run and Walk.
    static constexpr uint64_t StateFlagRun = 1;
    static constexpr int TextFlySf = 2703;

    LocalPlayer(ZqMover& mover, MsClock nowMs, glm::vec3 start, uint8_t raceSex);
    // The helpers are built from *this, so a copied player could carry helpers tied to the source
    // object.
    LocalPlayer(const LocalPlayer&) = delete;
    LocalPlayer& operator=(const LocalPlayer&) = delete;

    // Requests
    void MoveTo(glm::vec3 point, std::source_location caller = std::source_location::current()) {
        Planner.MoveTo(point, caller);
    }
    void MoveToNear(glm::vec3 point, glm::vec3 centre, float within) { Planner.MoveToNear(point, centre, within); }
    void Halt();
    void StopHere();
    void FaceTo(glm::vec3 point);
    bool ToggleRun();
    void SetDirection(glm::vec2 dir, uint8_t bits, bool keyboardMode, float cameraYaw) {
        Steering.SetDirection(dir, bits, keyboardMode, cameraYaw);
    }
    bool Leap(glm::vec2 dir, uint8_t bits) { return Steering.Leap(dir, bits); }
    // Counted from now, so a later call replaces an earlier hold, even with a shorter one.
    void HoldForJump(int ms) { _jumpHoldUntil = _now() + ms; }
    static uint8_t DirClass(uint8_t bits);
    void Tick(float dt) { Stepper.Tick(dt); }
    void OnServerEcho(glm::vec3 cur, glm::vec3 target) { Stepper.OnServerEcho(cur, target); }
    void OnServerCorrection(uint8_t code, glm::vec3 serverPos) { Stepper.OnServerCorrection(code, serverPos); }
    // Marks a move as running but sends nothing and leaves the target alone, unlike StartTowards.
    void Began(std::string_view source);

    // Readings
    ZqMover& Mover() const { return _mover; }
    glm::vec3 Target() const { return _target; }
    bool Moving() const { return _moving; }
    const std::vector<glm::vec3>& Path() const { return _path; }
    float Speed() const;
    bool Flying() const { return Mode == MoveType::Fly; }
    bool Leaping() const { return _moving && MoveDir == LeapClass; }
    bool Straight() const { return Planner.Straight(); }
    bool Sliding() const { return _sliding; }
    bool Searching() const { return Planner.Searching(); }
    bool CoarseSearching() const { return Planner.CoarseSearching(); }
    bool Planning() const { return Planner.Planning(); }
    bool JumpBusy() const { return Leaping() || _now() < _jumpHoldUntil; }
    bool NoRunOn() const { return _noRunOn; }
    MoveBlock Blocked() const { return _block; }
    const std::string& StopReason() const { return _stopReason; }
    void SetStopReason(std::string reason);

    glm::vec3 Pos{};
    uint8_t RaceSex = 0;
    MoveType Mode = MoveType::Run;
    glm::vec3 Goal{};
    // At 1, Speed slows a run; LeapClass marks a leap. StopHere resets a leap to 0 but leaves
    // other values as they are.
    uint8_t MoveDir = 0;
    float Yaw = 180;
    std::string MoveSource;
    std::vector<glm::vec3> LastCoarse;
    std::string LastPlan;
    // With a value of 10, SyncRunSp turns a run into a walk at an Sp of 9 and leaves it alone at
    // 10.
    int RunSpMin = 0;
    glm::vec3 LastRefusedAt{};

    std::function<std::optional<float>(glm::vec3)> GroundAt;
    const ZqWalls* Walls = nullptr;
    const ZqObstacles* Obstacles = nullptr;
    std::function<bool()> Locked;
    ZqGroundRule::Surface SurfaceIn;
    std::function<float()> SpeedOverride;
    // Counted in steps of 15: a result of 2 adds 30 to the speed, for Run and Fly only.
    std::function<float()> AddSpeed;
    std::function<bool()> NoRun;
    std::function<void(int)> Say;
    // Leaving this unset lifts a stored block at the next SyncRestriction.
    std::function<MoveBlock()> Restriction;
    // Unset counts as -1, an unknown value, which never stops a run.
    std::function<int()> Sp;
    // Unset counts as no flags, so SyncFly sees the avatar as not flying.
    std::function<uint64_t()> StateFlag;

    // Counters for tours and diagnostics.
    int ObstacleStops = 0, ObstacleSlides = 0, Replans = 0, KeyAims = 0, KeyBlocked = 0, RealPosSent = 0;
    int WaypointWaits = 0, Corrections = 0, WallStops = 0, LockedRequests = 0, EdgeStops = 0, GateReports = 0;
    int PathsFound = 0, LastPathPoints = 0, Slides = 0, StraightMoves = 0, SearchesSkipped = 0, PartialLegs = 0;
    int Legs = 0, NearRoutes = 0, PlansDropped = 0, CoarseRoutes = 0, SegmentSlides = 0, StopsLogged = 0;
    int KeyEscapes = 0, Leaps = 0, JumpRefusals = 0, NoRunWalks = 0, NoRunRefusals = 0, NoRunRestores = 0;
    int RestrictStops = 0, RestrictRefusals = 0, RunSpWalks = 0, RunSpRefusals = 0, FlyStarts = 0, FlyEnds = 0;
    int StopsSkipped = 0, CornerReports = 0, RepeatRefusals = 0;

    // These three are built before _mover, _now and _path, which are declared further down, so
    // their constructors must not use those through the player. The player's constructor body sets
    // the stepper's start values afterwards.
    PlayerPlanner Planner{*this};
    PlayerSteering Steering{*this};
    PlayerStepper Stepper{*this};

private:
    friend class PlayerPlanner;
    friend class PlayerSteering;
    friend class PlayerStepper;

    int64_t Now() const { return _now(); }
    /// Tells the server about a new steering point.
    void SendMove(bool refresh, bool queue = true);
    void SetMode(MoveType mode);
    // True only when the call changed the mode, not whenever the ban is on. SendMove relies on
    // this to avoid sending a move twice.
    bool SyncNoRun();
    void SyncRunSp();
    void SyncFly();
    // True for as long as a block holds, but the keys, searches and movement are stopped only when
    // the block changes.
    bool SyncRestriction();
    /// True when the request must be refused.
    bool RefuseRestricted();
    /// Points the avatar at the steering point and says so.
    void StartTowards(glm::vec3 target, std::string_view source);
    float GroundHeight(glm::vec3 at) const;
    bool Idle() const;

    ZqMover& _mover;
    MsClock _now;
    // The point being steered to at the moment, kept apart from Goal. StopHere sets it to Pos.
    glm::vec3 _target{};
    bool _moving = false;
    bool _sliding = false;
    bool _holdAtWaypoint = false;
    bool _edgeHit = false;
    int64_t _lastRealMs = LongAgoMs;
    bool _slideCircle = false;
    glm::vec2 _slideDir{};
    std::vector<glm::vec3> _path;
    std::string _stopReason;
    std::string _stopLogKind;
    float _stopLogAt = -100;
    int64_t _jumpHoldUntil = LongAgoMs;
    // Starts far in the past, so the first toggle does not have to wait.
    int64_t _lastToggleMs = LongAgoMs;
    bool _noRunOn = false;
    // Tells a Walk imposed by the ban from one that was chosen, so that lifting the ban restores
    // Run only in the first case.
    bool _walkForced = false;
    // The last answer from Restriction. SendMove reads this copy, so it is only as fresh as the
    // last SyncRestriction.
    MoveBlock _block = MoveBlock::None;
    int64_t _lastRestrictSayMs = LongAgoMs;
    // The last fly flag seen. SyncFly acts on its changes, so a Mode set by other means is left
    // alone while the flag stays the same.
    bool _flyBit = false;
    // Together with the next two fields this describes the last stop that went out: the mover's
    // move count at that time and the place. StopHere compares all three before it skips a stop.
    bool _stopSent = false;
    int _stopMoves = 0;
    glm::vec3 _stopPos{};
};

}  // namespace zq
