#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "App/Core/BenchHold.h"
#include "Base/Task.h"
#include "Engine/Core/Math.h"
#include "Engine/Render/Camera.h"
#include "Tours/Env/EnvShared.h"
#include "Tours/Env/GhostImages.h"
#include "View/Characters/CharacterView.h"

namespace zq {

class ZqEnvBench;
class ZqGameApp;
class ZqWorldView;

/// The ghost and follow probes of the environment bench. The ghost pass walks a test avatar across a still camera and
/// counts the pixels behind it that differ from the empty background (the trail that a moving character leaves); the
/// follow pass walks it again under the orbit camera and measures how much it shakes on the screen. No server plays a
/// part. "-zqGhosts" runs the ghost cases of the bench file's pass spots in place of the bench's own loop; the glint
/// run calls `Cases` for its pass spots. Main thread.
class GhostProbes {
public:
    static constexpr std::string_view Option = "-zqGhosts";
    /// The races of a pass spot that names none.
    static constexpr int DefaultRaces[] = {0, 2, 4};

    /// What the ghost pass shares with its capture, with the avatar and the camera that watches it.
    struct GhostState : GhostImages::GhostState {
        Handle<CharacterView> Av;
        Handle<Camera> Cam;
    };

    struct GhostResult {
        int MeanTrail = 0;
        std::string Log;
    };
    struct FollowResult {
        float Mean = 0, Max = 0;
        std::string Text;
    };

    /// Adds the "-zqGhosts" run to the bench's replacements.
    GhostProbes(ZqGameApp& app, ZqEnvBench& bench);
    ~GhostProbes();
    GhostProbes(const GhostProbes&) = delete;
    GhostProbes& operator=(const GhostProbes&) = delete;

    /// A ghost pass at a floor point (server units): the camera pitched by `pitch` degrees and `distM` scene units
    /// from the focus; `model` (a model spec) in place of the avatar's own look when given. Ends with the follow
    /// pass, whose mean judder `LastJudder` then gives.
    Task<GhostResult> GhostPass(std::string name, Vec3 targetServer, int race, float pitch, float distM,
                                std::optional<std::string> model);
    /// The follow pass of an avatar walking along `posAt` for `dur` seconds, `dirU` its scene direction.
    Task<FollowResult> FollowPass(std::string name, Handle<CharacterView> av, std::function<Vec3(float)> posAt,
                                  float dur, Vec3 dirU);
    float LastJudder() const { return _lastJudder; }

    /// The ghost cases of a pass spot at its floor point, a "GHOST" line each. Counts them and the failing ones.
    Task<> Cases(BenchSpot spot, Vec3 target, BenchLog& log, int& cases, int& failing);
    /// The "-zqGhosts" run: the ghost cases of every pass spot, then a summary line; a failing case, a map that does
    /// not load, a spot without walkable floor and a run without any case fail the bench.
    Task<> Run(BenchSpec spec, BenchLog& log);

    /// A case name: spot, race, time in lower case and look; throws for a race outside 0 to 4.
    static std::string CaseName(std::string_view spot, int race, std::string_view time, std::string_view look);
    /// The environment mode of a case.
    static std::string CaseMode(std::string_view time, bool modern);

private:
    Task<> GhostCapture(std::shared_ptr<GhostState> st);
    Task<> FollowCapture(Handle<CharacterView> av, std::shared_ptr<std::vector<Vec2>> xs,
                         std::shared_ptr<std::vector<Image>> strip, std::function<void(int)> setW,
                         std::function<void(int)> setH);
    /// One ghost case and its line.
    Task<> Case(std::string name, Vec3 target, int race, float pitch, float distM, std::optional<std::string> model,
                BenchLog& log, int& cases, int& failing);
    void SaveGhostStrip(const GhostState& st) const;
    std::string RendererLines(CharacterView& av) const;
    std::string CameraLine(const Camera& camera) const;
    ZqWorldView& World() const;
    double Now() const;

    ZqGameApp& _app;
    ZqEnvBench& _bench;
    bool _ghostRun = false;
    bool _followRun = false;
    std::optional<std::string> _followLog;
    float _lastJudder = 0;
    // The capture routines, cancelled with the probes.
    Task<> _ghostCapture, _followCapture;
};

}  // namespace zq
