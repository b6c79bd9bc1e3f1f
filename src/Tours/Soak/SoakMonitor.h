#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Engine.h"
#include "Platform/Files.h"

namespace zq {

class SoakLog;

/// One loaded object as the census lists it.
struct SoakObject {
    /// "Material", "Mesh", a texture's own kind, "SceneObject".
    std::string Label;
    std::string Name;
    /// " {shader}" or " {123v}", or empty.
    std::string Detail;
    /// The top two levels of the branch of its first user; none when unused.
    std::optional<std::string> Owner;
    bool Scene = false;
};

/// What a sample shows of the game; every text is empty when there is nothing to show.
struct SoakFacts {
    std::string State;
    std::string Map = "-";
    std::string View;
    bool Focus = false;
    int Throttle = -1;
    /// " | blows ... lost N".
    std::string Presentation;
};

/// The soak's watch over every frame: hitches over 200 ms with where their time went, a sample every 30 s, the
/// object counts every 120 s and the census of loaded objects with its growth since the first one in the world. It
/// reads the time and the game through the functions given, so that a test can drive it frame by frame.
class SoakMonitor {
public:
    static constexpr float HitchMs = 200;
    static constexpr float BigHitchMs = 500;
    static constexpr size_t HitchListLimit = 400;
    static constexpr int BreakdownFrames = 12;
    static constexpr double SampleEvery = 30;
    static constexpr double ObjectsEvery = 120;
    static constexpr size_t GrowthLines = 60;
    static constexpr int SceneKeyFloor = 20;
    /// Graphics memory that rose at this many samples in a row in the world, by this much over them, leaks.
    static constexpr int GfxRiseSamples = 5;
    static constexpr uint64_t GfxRiseMb = 16;

    SoakMonitor(SoakLog& log, std::function<double()> now, const std::string& phase);

    /// The frame's monitors, in their order; `dtMs` is the frame's unscaled duration.
    void Frame(float dtMs);
    void HitchBreakdown();
    void Sample();
    void DumpObjects();
    /// The verdict on the graphics memory of the samples taken in the world: it fails when the figure rose at
    /// `GfxRiseSamples` samples in a row by `GfxRiseMb` or more, as a leak makes it.
    std::string GraphicsVerdict() const;
    /// Where a kind stands in the census: materials, meshes, textures of every type, audio clips, scene objects.
    static int CensusRank(std::string_view label);
    /// The owner text of a node path from its root down (the component's node last).
    static std::string OwnerOf(const std::vector<std::string>& path);
    /// Private bytes and working set of the process, or 0 and 0 where the system does not tell.
    static std::pair<uint64_t, uint64_t> ProcessMemory();

    // The game, as the soak gives it.
    std::function<SoakFacts()> Facts;
    /// The engine's latest frame timings, newest first; none when the engine keeps none.
    std::function<std::optional<std::vector<FrameTiming>>()> Timings;
    /// Scene objects, textures, meshes, materials, audio clips, render targets, sound sources.
    std::function<std::array<int, 7>()> CountObjects;
    std::function<std::vector<SoakObject>()> Objects;
    std::function<bool()> InWorld;
    /// What the loaded textures and meshes hold on the device, in bytes.
    std::function<uint64_t()> GraphicsBytes;
    /// " chunks loaded N unloaded M fade copies K", for the census header.
    std::function<std::string()> Chunks;
    /// The census's own file; none until the first census.
    Path DumpFile;

    float DumpEvery = 300;
    int Hitches = 0, Hitches500 = 0, Frames = 0;
    double FtSum = 0;
    float Worst = 0;
    std::string WorstAt;
    double LastSample = -100, LastObjects = -1000, SkipHitchUntil = 0, LastDump = 0;
    std::vector<std::string> HitchList;
    float PendingHitch = 0;
    int PendingFrames = 0;
    std::optional<std::map<std::string, int>> DumpFirst;
    /// The graphics memory in MB of each sample taken in the world, in order.
    std::vector<uint64_t> GfxSeen;

private:
    void DumpLine(std::string_view line);

    SoakLog& _log;
    std::function<double()> _now;
    const std::string& _phase;
    std::optional<File> _dump;
};

}  // namespace zq
