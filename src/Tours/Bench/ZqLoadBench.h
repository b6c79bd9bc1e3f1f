#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "Base/Task.h"
#include "Platform/Files.h"
#include "Tours/Harness/TourHarness.h"

namespace zq {

class ZqGameApp;
struct ZqPortal;

/// The load-time bench: it measures the time from the start to the login lobby, from the login to the character
/// select screen and from the world entry until the map shows and is complete, with the frame times of the first
/// 30 seconds, and, on request, a shop visit, a portal trip out and back and a short fight between them. It lets the
/// controller's automatic login play and only holds the entry back until the select screen is ready. It writes
/// notes to the net log and one JSON line of named numbers per run to "loadbench.jsonl"; it checks nothing. Only
/// against the local stack. Main thread.
class ZqLoadBench {
public:
    static constexpr std::string_view Option = "-zqLoadBench";
    static constexpr std::string_view StripOption = "-zqLoadStrip";
    static constexpr std::string_view NoPortalOption = "-zqLoadNoPortal";
    static constexpr std::string_view ShopOption = "-zqLoadShop";
    static constexpr std::string_view FightOption = "-zqLoadFight";
    static constexpr std::string_view PortalToOption = "-zqLoadPortalTo";
    /// A fault planted on purpose, which the run's checks must catch: "shut" walks to the merchant but never asks
    /// for its store, so the shop window stays closed.
    static constexpr std::string_view PlantOption = "-zqLoadPlant";
    static constexpr std::string_view ShutPlant = "shut";
    static constexpr std::string_view ResultFile = "loadbench.jsonl";
    static constexpr int NotLocalExit = 4;
    static constexpr int LoginFailedExit = 5;

    /// What the command line asks for.
    struct Settings {
        std::optional<std::string> Dir;
        bool Strip = false;
        bool NoPortal = false;
        bool Shop = false;
        bool Fight = false;
        std::optional<std::string> PortalTo;
        std::string Plant;
        /// "yyyyMMdd_HHmmss", local time.
        std::string Stamp;
    };
    static Settings Read(std::span<const std::string> arguments, const std::string& stamp);
    /// Reads the options; with a folder, makes it and answers the run log's path in it, else nothing.
    static std::optional<Path> LogPathFromArgs(std::span<const std::string> arguments);
    /// The settings that the last `LogPathFromArgs` read.
    static const Settings& Current();

    /// The results in the order in which they were first set; a name set again keeps its place.
    class Results {
    public:
        void Set(std::string_view name, double value);
        std::optional<double> Get(std::string_view name) const;
        /// The JSON line without its line feed: stamp, legacy and strip, then every result, "0.###".
        std::string Line(std::string_view stamp, bool legacy, bool strip) const;
        static std::string Number(double value);

    private:
        std::vector<std::pair<std::string, double>> _values;
    };

    /// The frame counts of one span of time.
    struct FrameStats {
        double LongestMs = 0;
        double LongestAt = 0;
        int Over50 = 0;
        int Over100 = 0;
        int Frames = 0;
        void Add(double ms, double at);
    };

    /// The aim of one leg of a walk: on the near side of the target, inside the wanted radius.
    static glm::vec3 LegAim(glm::vec3 player, glm::vec3 to, float within);

    ZqLoadBench(ZqGameApp& app, Settings settings);
    ~ZqLoadBench();
    ZqLoadBench(const ZqLoadBench&) = delete;
    ZqLoadBench& operator=(const ZqLoadBench&) = delete;

    Results R;
    /// Quits the application; the controller's unless a test sets another.
    std::function<void(int)> Quit;

private:
    Task<> Run();
    void Note(std::string_view text);
    double Now() const;
    Task<bool> Until(std::function<bool()> condition, double seconds) {
        return _waits.Until(std::move(condition), seconds);
    }
    Task<> Wait(double seconds) { return _waits.Wait(seconds); }
    Task<> Frames(double from, double seconds, std::string key);
    void Write();
    void Capture(const std::string& name);
    bool InWorld() const;
    bool Visible() const;

    Task<> Walk(glm::vec3 to, float within, double seconds);
    Task<> ShopStep();
    Task<> Portal(std::function<bool(const ZqPortal&)> pick, std::string key);
    Task<> FightStep();

    ZqGameApp& _app;
    const Settings _settings;
    double _t0 = 0;
    int _attacksSent = 0;
    /// The harness's waits, on the bench's own clock; the bench keeps no log of the harness.
    TourHarness _waits{TourParams{.Name = "loadbench"}, {}, [this] { return Now(); }};
    TaskScope _tasks;  // last: the run uses everything above
};

}  // namespace zq
