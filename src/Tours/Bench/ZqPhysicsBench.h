#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Base/Random.h"
#include "Base/Task.h"
#include "Engine/Core/Math.h"
#include "Engine/Scene/Scene.h"
#include "Platform/Files.h"
#include "View/Characters/ZqPhysicsFx.h"

namespace zq {

class CharacterView;
class ZqWorldView;

/// Developer tooling: once the player is in the world it surrounds the avatar with a crowd of walking and running
/// characters, keeps hitting them and dropping items among them, runs a while at each physics level (off, low, high,
/// off) and writes a line of frame-rate and physics figures per level to a text file. It drives the ordinary
/// presentation code and never touches the game state or the servers. Lives on its own node; main thread only.
class ZqPhysicsBench final : public Component {
public:
    static constexpr std::string_view Option = "-zqPhysBench";
    static constexpr std::string_view NodeName = "ZQ physics bench";
    static constexpr int CrowdSize = 49;
    static constexpr int PlayerCount = 20;
    static constexpr double WorldWaitSeconds = 300;
    static constexpr double SettleSeconds = 3;
    static constexpr double LoadWaitSeconds = 25;
    static constexpr double LevelSeconds = 12;
    static constexpr double MeasureAfterSeconds = 2;
    static constexpr double HitEvery = 1;
    static constexpr double DropEvery = 2;
    static constexpr double DropLife = 5;
    static constexpr float DropCircle = 40;
    static constexpr int FirstDropBox = 900;
    static constexpr int DropBoxes = 50;
    static constexpr std::string_view Header =
        "# level | avg fps | 1% low fps | p95 frame ms | frames | physics cpu avg ms | p95 ms | max ms | bodies | "
        "chains | bones | interactors | drops | sparks | splashes";

    /// The frame figures of one level, from its recorded frame times in seconds.
    struct FrameFigures {
        int Frames = 0;
        double AvgFps = 0;
        double LowFps = 0;
        double P95Ms = 0;
    };

    Path Output;
    /// Seconds of real time; the engine's clock unless a test sets one.
    std::function<double()> RealNow;

    std::vector<Handle<CharacterView>> Spawned;
    std::vector<NodeHandle> Dropped;
    /// Everything written so far, one entry a line.
    std::vector<std::string> Lines;
    bool Finished = false;

    /// The output file: the argument after the first one that is exactly the option, made a full path; none when the
    /// option is missing, last or followed by an empty value.
    static std::optional<Path> OutputOption(std::span<const std::string> arguments);
    /// The start-up hook: with the option on the command line, a node that runs the bench once.
    static Handle<ZqPhysicsBench> StartUp(Scene& scene, std::span<const std::string> arguments);

    /// Drops the first of more than two frames (it carries the switch), and reads the rest.
    static FrameFigures Figures(std::vector<float> frameSeconds);
    /// Where drop `index` lands around `centre`, in server units; its height is the centre's.
    static Vec3 DropPlace(int index, Vec3 centre);

    void Start() override;

private:
    struct LevelRun {
        int Drops = 0, Sparks = 0, Splashes = 0;
        std::vector<float> Frames;
        int Chains = 0, Bones = 0, Interactors = 0;
        bool Measuring = false;
    };

    Task<> Run();
    Task<> RunLevel(ZqWorldView* world, PhysicsLevel level);
    Task<> Attach(Task<NodeHandle> build, Handle<CharacterView> view);
    Task<> DropBox(ZqWorldView* world, std::string model, int index, Vec3 centre);
    void SpawnCrowd(ZqWorldView& world, const std::vector<int>& monsters);
    void HitPair();
    std::vector<int> FindMonsters() const;
    std::string TopLine(ZqWorldView& world) const;
    bool WorldStillThere(const ZqWorldView* world) const;
    double Real() const;
    double GameNow() const;
    void Add(std::string line);
    void WriteFile();
    void CleanUp();

    PhysicsLevel _before = PhysicsLevel::High;
    Vec3 _centre{0};
    Random _random{1234};
    double _nextHit = 0, _nextDrop = 0;
    int _dropCounter = 0;
    std::string _dropModel;
};

}  // namespace zq
