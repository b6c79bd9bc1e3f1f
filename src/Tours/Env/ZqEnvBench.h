#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Core/BenchHold.h"
#include "Base/Task.h"
#include "Engine/Core/Math.h"
#include "Tours/Env/EnvShared.h"
#include "View/Map/Environment/ZqEnvironment.h"

namespace zq {

class Camera;
class CombatModel;
class LocalPlayer;
class ZqGameApp;
class ZqMover;
class ZqWorldView;

/// The environment bench: camera spots of maps rendered without a server, frame rates measured under environment
/// modes and image checks run on the pictures. Made by the run's hooks when "-zqEnvBench" names a bench file; it fills
/// the controller's bench hold, which starts it at the end of start-up and hands it every frame from then on. It ends
/// the process: 0 when all went well, 1 when a check failed, 3 when the run ended with an error. Main thread.
class ZqEnvBench {
public:
    static constexpr std::string_view Option = "-zqEnvBench";
    /// A fault planted on purpose, to show that a check fails on it: "fog" hides the ground behind a flat picture of
    /// the fog's colour, "flash" lights every sixth frame up, "double" puts a second character view on the avatar,
    /// "magenta" gives it a part drawn as a missing shader.
    static constexpr std::string_view PlantOption = "-zqBenchPlant";
    static constexpr std::string_view DefaultModes =
        "Original,Improved,Low,Improved:Winter,Improved:Night,Improved:VHigh";

    /// A run that takes the place of the spot loop: the bench file read, and the log to add to.
    using Replacement = std::function<Task<>(const BenchSpec& spec, BenchLog& log)>;
    /// The glint run and visual QA, checked in this order when their options are given.
    struct Replacements {
        std::string Option;
        Replacement Run;
    };
    std::vector<Replacements> Replacing;

    explicit ZqEnvBench(ZqGameApp& app);
    ~ZqEnvBench();
    ZqEnvBench(const ZqEnvBench&) = delete;
    ZqEnvBench& operator=(const ZqEnvBench&) = delete;

    /// Reads "-zqEnvBench"; with a value, starts the run.
    void Start();
    /// The frame hand-over: false without a run; else keeps the world view drawn and ends the process once the run
    /// is over.
    bool Update();
    bool Running() const { return bool(_run); }

    // The checks, each answering its log line (Parts of the bench that the glint run and visual QA reuse).
    Task<std::string> SmokeCheck(std::string spot, std::string mode);
    Task<std::string> FlickerCheck(std::string spot, std::string mode, float boxHalfWidth);
    std::string ViewState(bool& ok);
    Task<std::string> LongWatch(std::string spot, std::string mode, float seconds, float boxHalfWidth);
    std::string WhatIsAt(Vec2 screen);
    std::vector<std::string> RendererReport(const std::string& spot, const Camera& camera);
    Task<> MoveStrip(BenchSpot spot, Vec3 start, LocalPlayer& local, std::vector<std::string> modes,
                     std::string folder);

    /// The test avatar of the current spot, or null.
    LocalPlayer* Avatar() const { return _local.get(); }
    /// Makes a test avatar at a server point and gives it to the world view, dressed by `combat` when given.
    LocalPlayer& SpawnTestAvatar(Vec3 point, int race, CombatModel* combat = nullptr);
    /// Puts a server point on the map's ground near it, or under it; false when there is none.
    static bool OnGround(Vec3& point);

    /// The spot's position; a spot without three coordinates throws.
    static Vec3 SpotPoint(const BenchSpot& spot);
    /// Loads the spot's map, around `focus`, unless it is loaded. False when it does not load, or has no entry: the
    /// line `lead` + "<spot> | map <code> failed" is logged and flushed, and the run is failed. A load that takes
    /// longer than `QaPasses::WaitLimit` ends the run with an error.
    Task<bool> EnsureMap(const BenchSpot& spot, Vec3 focus, BenchLog& log, std::string lead);
    /// Loads the spot's map unless it is loaded and answers the spot's point on the floor; none, with the map failure
    /// line and the run failed, when the map does not load.
    Task<std::optional<Vec3>> LoadSpotMap(const BenchSpot& spot, BenchLog& log);
    /// As `LoadSpotMap`, for the glint and ghost runs: the point goes onto the walkable floor, and a spot without one
    /// gives none with its skip line.
    Task<std::optional<Vec3>> SpotOnFloor(const BenchSpot& spot, BenchLog& log);

    /// The last frame's length in seconds: the engine's unscaled frame time, or with a fixed step the time that the
    /// frame really took.
    static float FrameSeconds();
    /// The figures of a mode's measurement, as its log line gives them.
    static std::string MeasureLine(std::string_view spot, std::string_view mode, std::vector<float> seconds);

private:
    Task<> Run(std::string specPath);
    Task<> Spot(const BenchSpot& spot, BenchLog& log, const std::vector<std::string>& modes, double seconds,
                const std::optional<std::string>& folder);
    void HideUi();
    void PreviewTouch();
    /// Puts the planted fault into this frame's picture, after the world view's update; `Unplant` takes a flash
    /// back out at the start of the next frame.
    void Plant();
    void Unplant();
    /// Places the camera for the current spot, `yawOffset` degrees beside its yaw.
    void Place(float yawOffset);
    /// Settles with the camera held in place for `seconds` of real time.
    Task<> Settle(double seconds);
    double Now() const;
    ZqWorldView* World() const;

    ZqGameApp& _app;
    BenchHold& _hold;
    Task<> _run;
    bool _done = false;
    bool _touchPreview = false;
    std::string _plant;
    std::optional<float> _flashedSun;
    NodeHandle _double;
    NodeHandle _magenta;
    std::unique_ptr<ZqMover> _mover;
    std::unique_ptr<LocalPlayer> _local;
    // The current spot's camera pose.
    const BenchSpot* _spot = nullptr;
    Vec3 _focus{0};
};

}  // namespace zq
