#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "App/Core/BenchHold.h"
#include "Base/Task.h"
#include "Engine/Scene/Node.h"
#include "Tours/Env/EnvShared.h"
#include "Tours/Env/QaFloor.h"
#include "Tours/Env/QaImages.h"
#include "Tours/Env/QaPasses.h"

namespace zq {

class BenchLog;
class CharacterView;
class ZqEnvBench;
class ZqGameApp;
class ZqWorldView;

/// Visual QA: a mode of the environment bench that looks for rendering faults without a server. For each spot it
/// puts a test avatar on the floor among a crowd, and for each environment mode checks a still view (the static
/// pass) and an eight-second run of the avatar with the camera following it (the fly pass), with the picture checks
/// of `QaImages`. Findings are issues and log lines; any issue fails the bench, and so does a map that does not load.
/// Made for one run by the bench's replacement point; main thread.
class ZqVisualQa {
public:
    static constexpr std::string_view Option = "-zqVisualQA";
    static constexpr std::string_view DefaultModes =
        "Improved:Defaults:Winter:Modern:Noon,Improved:Defaults:Winter:Modern:Night,"
        "Improved:Defaults:Summer:Modern:Dusk,Original";
    /// Seconds of the phases, waited frame by frame on the engine's real time. "-zqQaSettle" shortens the crowd's
    /// settling (6 s) and "-zqQaFly" the fly pass (8 s) for quick runs.
    static constexpr double StillSettle = 2, FollowSettle = 1;
    using Place = QaPasses::Place;

    /// A member of the crowd: its model and where it stands on the ring around the spot.
    struct CrowdMember {
        std::string_view Spec;
        float Degrees;
    };
    static constexpr float CrowdRadius = 100;
    static constexpr CrowdMember Crowd[] = {{"monster:0", 0},     {"monster:254", 60}, {"monster:859", 120},
                                            {"monster:791", 180}, {"npc:0", 240},      {"npc:9", 300}};

    ZqVisualQa(ZqGameApp& app, ZqEnvBench& bench);
    ~ZqVisualQa();
    ZqVisualQa(const ZqVisualQa&) = delete;
    ZqVisualQa& operator=(const ZqVisualQa&) = delete;

    /// A run of its own for the bench's replacement point.
    static Task<> Run(ZqGameApp& app, ZqEnvBench& bench, BenchSpec spec, BenchLog& log);
    /// The bench's replacement run: every spot of the bench file, then the ranking and the total.
    Task<> RunVisualQA(const BenchSpec& spec, BenchLog& log);

    /// The ring of crowd views around a server point, each with its model once it is built.
    Task<std::vector<Handle<CharacterView>>> SpawnCrowd(Vec3 centerServer);

    /// The ranking lines and the total line of a run's issues: groups of kind and spot, largest sum first.
    static std::vector<std::string> Ranking(const std::vector<QaImages::QaIssue>& issues);

    QaPasses Passes;

private:
    Task<> Spot(const BenchSpot& spot, BenchLog& log, const std::vector<std::string>& modes,
                std::vector<QaImages::QaIssue>& issues);
    /// Waits frame by frame for `seconds` of the engine's real time, calling `place` before each frame.
    Task<> Hold(double seconds, Place place);
    void PlaceStatic();
    static void PlaceFollow() {}
    static double Now();
    ZqWorldView& World() const;

    ZqGameApp& _app;
    ZqEnvBench& _bench;
    BenchHold& _hold;
    QaFloor::WallCache _walls;
    const BenchSpot* _spot = nullptr;
    double _crowdSettle = 6;
};

}  // namespace zq
