// A frame of the home town as a player meets it: the whole client drawn at 1280x720 with the offscreen driver, a crowd
// of 200 monsters around the avatar, at the Low preset and at the default one. Frame times are counted in reference
// passes measured in the same run, so that the budget speaks of work and not of this machine's speed. The map's placed
// objects cast the sun's shadow in the Improved look; their cost is told by frames without those shadows, drawn in
// short runs between the frames with them.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "App/Core/ZqGameApp.h"
#include "App/Integrity/ZqIntegrity.h"
#include "App/Play/OptionsLink.h"
#include "App/Startup/LoadingGate.h"
#include "Budget.h"
#include "Game/World/WorldModel.h"
#include "ReferencePass.h"
#include "Support/Engine/TestEngine.h"
#include "Support/SampleGame.h"
#include "Support/e2e/InProcessClient.h"
#include "Support/server/LocalServer.h"
#include "View/Map/Environment/ZqDayNight.h"

namespace zq {
namespace {

using Clock = std::chrono::steady_clock;

constexpr Vec2i Size{1280, 720};
constexpr int Crowd = 200;
/// Frames after a change, before any is counted: new shadows, programs and textures settle in them.
constexpr int SettleFrames = 40;
constexpr int CountedFrames = 80;
/// Frames of one side in a row, with the map's shadows or without them, and the frames after each switch that count
/// in neither: the first one with them draws their kept layer anew.
constexpr int RunFrames = 10;
constexpr int SwitchFrames = 2;

/// Frame times of one preset, in milliseconds, in the order drawn.
struct PresetFrames {
    std::vector<double> Wall;
    /// The same frames without the shadows of the map's placed objects, on the wall clock and in processor time.
    std::vector<double> WallBare;
    std::vector<double> ProcessorBare;
    /// Renderers of placed objects that cast, at most, over the frames.
    int MapCasters = 0;
    /// Processor time of the whole process, the renderer's threads included. On a shared machine it moves much less
    /// with the load than the wall time does, so it tells a change of work from a busier neighbour.
    std::vector<double> Processor;
    /// What each frame drew, and of the renderers with levels of detail how many drew at each level.
    std::vector<double> Triangles;
    std::array<int64_t, MaxMeshLevels> Levels{};
    /// The reference pass, measured just before the first frame counted and just after the last, of which the
    /// better counts: a slow spell of a shared host lasts longer than the counted frames, so it falls on the frames
    /// and on the passes beside them alike.
    double ReferenceMs = std::numeric_limits<double>::max();
};

struct TownFrames {
    PresetFrames Low;
    PresetFrames Default;
    std::string Failure;
};

double ProcessorMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

/// The machine's load over the last minute; 0 where the system does not tell.
double LoadAverage() {
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : 0;
}

/// Turns the sun's shadows of the map's placed objects off and back on, for the frames that tell their cost. Only
/// those that cast are turned off, and only those are turned on again.
class MapShadows {
public:
    void Set(bool on) {
        if (on) {
            for (const Handle<Renderer>& renderer : _off) {
                if (renderer) renderer->Shadows = ShadowCasting::On;
            }
            _off.clear();
            return;
        }
        for (Renderer* renderer : Engine::Current().GetScene().Running<Renderer>()) {
            if (renderer->StillShadow && renderer->Shadows != ShadowCasting::Off) {
                renderer->Shadows = ShadowCasting::Off;
                _off.emplace_back(renderer);
            }
        }
    }
    int Off() const { return int(_off.size()); }

private:
    std::vector<Handle<Renderer>> _off;
};

/// Enters the world, brings the crowd and counts frames at each preset in turn.
class TownRun {
public:
    TownRun(LocalServer& server, TownFrames& frames) : _server(server), _frames(frames) {}

    void Frame(ZqGameApp& app) {
        const auto now = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - _last).count();
        const double processor = ProcessorMs();
        const double processorMs = processor - _lastProcessor;
        _last = now;
        _lastProcessor = processor;
        if (std::chrono::duration<double>(now - _began).count() > 300) {
            _frames.Failure = Format("stuck in step {0}", _step);
            return app.App.Quit(1);
        }
        switch (_step) {
            case 0:  // in the world, with the crowd on its way
                if (!app.Gate.WorldComplete || !app.Local() || !app.Login()) return;
                _server.Server->Command(Format("/monster crowd {0} {1}", app.LoadedMap(), Crowd));
                ++_step;
                return;
            case 1:  // every monster in sight, at Low
                if (Monsters(app) < Crowd) return;
                app.PlayerOptions.ApplyGraphics(GraphicsOptions::ForDesktop(GraphicsPreset::Low));
                _counted = 0;
                ++_step;
                return;
            case 2:
                if (Count(ms, processorMs, _frames.Low)) {
                    app.PlayerOptions.ApplyGraphics(GraphicsOptions::ForDesktop(GraphicsOptions::DefaultPreset()));
                    _counted = 0;
                    ++_step;
                }
                return;
            case 3:
                if (Count(ms, processorMs, _frames.Default)) app.App.Quit(0);
                return;
        }
    }

private:
    static int Monsters(ZqGameApp& app) {
        return int(std::ranges::count_if(app.Login()->Model.Entities(),
                                         [](const EntityRef& entity) { return entity->Kind == ObjKind::Monster; }));
    }

    /// True once enough frames are counted. After the settling frames, runs with the map's shadows and runs without
    /// them take turns; `ms` is the frame just drawn, under the side chosen before it.
    bool Count(double ms, double processorMs, PresetFrames& into) {
        if (++_counted == SettleFrames) MeasureReference(into);
        if (_counted > SettleFrames) {
            const int inRun = (_counted - SettleFrames - 1) % (RunFrames + SwitchFrames);
            const bool with = (_counted - SettleFrames - 1) / (RunFrames + SwitchFrames) % 2 == 0;
            if (inRun >= SwitchFrames && with) {
                into.Wall.push_back(ms);
                into.Processor.push_back(processorMs);
                const RenderStats& stats = Engine::Current().GetGraphics().Stats();
                into.Triangles.push_back(double(stats.Triangles));
                for (size_t level = 0; level < MaxMeshLevels; ++level) {
                    into.Levels[level] += stats.DetailLevels[level];
                }
            } else if (inRun >= SwitchFrames) {
                into.WallBare.push_back(ms);
                into.ProcessorBare.push_back(processorMs);
            }
            // The side of the next frame.
            const int next = _counted - SettleFrames;
            _mapShadows.Set(next / (RunFrames + SwitchFrames) % 2 == 0);
            into.MapCasters = std::max(into.MapCasters, _mapShadows.Off());
        }
        if (int(into.Wall.size()) < CountedFrames || int(into.WallBare.size()) < CountedFrames) return false;
        _mapShadows.Set(true);
        MeasureReference(into);
        return true;
    }

    /// The reference pass, in a context of its own, between two frames; the time that it takes counts in no frame.
    void MeasureReference(PresetFrames& into) {
        into.ReferenceMs = std::min(into.ReferenceMs, ReferenceMs(Size));
        _last = Clock::now();
        _lastProcessor = ProcessorMs();
    }

    LocalServer& _server;
    TownFrames& _frames;
    Clock::time_point _began = Clock::now();
    Clock::time_point _last = Clock::now();
    double _lastProcessor = ProcessorMs();
    int _step = 0;
    int _counted = 0;
    MapShadows _mapShadows;
};

double Median(std::vector<double> values) {
    std::ranges::sort(values);
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

ZQ_BUDGET("town") {
    LocalServer server;
    {
        HeadlessClient maker(server);
        maker.EnterWorld("town", "secret1", "Towner");
        maker.Session.Close();
    }
    TempDir home;
    TempDir game;
    for (const char* name : {"ZqData", "Assets"})
        std::filesystem::create_directory_symlink(SampleGameFolder() / name, game / name);
    game.Write("integrity.json",
               ZqIntegrity::BuildManifest(SampleGameFolder() / "ZqData", SampleGameFolder() / "Assets" / "out"));

    const double loadBefore = LoadAverage();
    TownFrames frames;
    TownRun run(server, frames);
    InProcessClient client;
    client.Arguments = {"--home",  home.Root().string(),
                        "--data",  game.Root().string(),
                        "--size",  Format("{0}x{1}", Size.x, Size.y),
                        "-zqHost", "127.0.0.1",
                        "-zqPort", std::to_string(server.Server->LoginPort()),
                        "-zqAuto", "-zqAccount",
                        "town",    "-zqPassword",
                        "secret1", "-zqChar",
                        "Towner"};
    // The town's day follows the clock, and its sun and shadows with it: the frames are counted at noon, whenever the
    // bench runs. A client starts from the look of its own settings and drops a time of day set before it, so the
    // noon is set from its frames.
    client.EachFrame = [&](ZqGameApp& app) {
        ZqDayNight::TimeOverride = 0.5f;
        run.Frame(app);
    };
    const int code = client.Run();
    ZqDayNight::TimeOverride.reset();
    if (code != 0 || !frames.Failure.empty()) throw std::runtime_error("the town run failed: " + frames.Failure);

    std::printf("town: load average %.1f before the run, %.1f after it\n", loadBefore, LoadAverage());
    // The budgets are what the presets' own work costs on a software renderer, with room for a busy machine, so that
    // a run passes and a regression of a few passes shows. At Low a frame skins and draws the 200 monsters with the
    // town, its figures at their coarser levels, about 14 to 19 passes; the default preset adds the sun's shadow
    // maps of the crowd, ambient occlusion and the finer levels, about 22 to 25. The placed objects' shadows are kept
    // between frames, so that a frame pays only for reading them.
    for (const auto& [name, counted, passes] :
         {std::tuple("Low", &frames.Low, 20.0), std::tuple("the default preset", &frames.Default, 30.0)}) {
        const double median = Median(counted->Wall);
        const double reference = counted->ReferenceMs;
        const double slowest = std::ranges::max(counted->Wall);
        std::printf(
            "town at %s: median frame %.1f ms (%.1f fps), slowest %.1f ms, processor time %.1f ms a frame, "
            "reference pass %.3f ms\n",
            name, median, 1000 / median, slowest, Median(counted->Processor), reference);
        const auto perFrame = [&](size_t level) {
            return double(counted->Levels[level]) / double(counted->Wall.size());
        };
        std::printf(
            "town at %s: median %.0f triangles a frame; renderers with levels a frame by level: %.1f %.1f %.1f\n", name,
            Median(counted->Triangles), perFrame(0), perFrame(1), perFrame(2));
        const double bare = Median(counted->WallBare);
        std::printf(
            "town at %s: the shadows of %d renderers of placed objects cost %.1f ms a frame (%.1f reference passes): "
            "median %.1f ms with them, %.1f ms without; processor time %.1f ms a frame with them, %.1f ms without\n",
            name, counted->MapCasters, median - bare, (median - bare) / reference, median, bare,
            Median(counted->Processor), Median(counted->ProcessorBare));
        report.AtMostTimes(Format("town: median frame with {0} monsters at {1}, drawn at 1280x720", Crowd, name),
                           median, reference, passes, "ms");
        report.AtMostTimes(Format("town: slowest steady frame at {0}, against the median", name), slowest, median, 2,
                           "ms");
    }
}

}  // namespace zq
