#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "Base/Task.h"
#include "Engine/Render/Image.h"
#include "Tours/Env/GlintImages.h"
#include "Tours/Env/ProbeStats.h"

namespace zq {

class BenchLog;
class CombatModel;
class GhostProbes;

class WorldModel;
class ZqEnvBench;
class ZqGameApp;
class ZqWorldView;
struct BenchSpec;
struct BenchSpot;
struct GameClock;

/// The glint run: a mode of the environment bench, chosen by "-zqGlints", that watches test characters on each spot
/// of the bench file for faults that last one frame (glints, flashes, invalid colours) and fails the bench when any
/// case had a hit. It takes the bench's replacement point when made and gives it back when it goes. Main thread.
class ZqGlintRun {
public:
    static constexpr std::string_view Option = "-zqGlints";
    static constexpr size_t MaxCrops = 400;

    ZqGlintRun(ZqEnvBench& bench, ZqGameApp& app, GhostProbes& ghosts);
    ~ZqGlintRun();
    ZqGlintRun(const ZqGlintRun&) = delete;
    ZqGlintRun& operator=(const ZqGlintRun&) = delete;

    /// The capture state of one watch.
    struct GlintCap {
        bool Run = true;
        std::function<void()> Place;
        ProbeStats::Rect Rect;
        GlintImages::Records Records;
    };

    Task<> RunGlints(const BenchSpec& spec, BenchLog& log);
    /// Watches the avatar for `seconds` and answers the hits and the log.
    Task<std::pair<int32_t, std::string>> GlintWatch(std::string name, float seconds, std::function<void()> place,
                                                     bool save, bool strip);

    /// The render state of this frame, tokens separated by spaces.
    std::string RenderState() const;
    GlintImages::FRect WeaponScreenRect() const;
    std::string AvatarPartAt(float x, float y) const;
    /// Switches one shading term of the character shader off; -1 switches all back on.
    static void SetDbgOff(int32_t term);

private:
    Task<> GlintFrames(std::shared_ptr<GlintCap> cap, std::shared_ptr<std::deque<Image>> queue);
    Task<> AvatarCases(const BenchSpot& spot, Vec3 target, Vec3 focus, float secs, bool terms, BenchLog& log);
    Task<> ModelCases(const BenchSpot& spot, Vec3 target, float secs, BenchLog& log);
    /// Waits frame by frame until `until`, and on while the avatar is not ready; never more than 20 s past `until`.
    Task<> Settle(double until, const std::function<void()>& place, bool needModel);
    void Environment(const std::string& time);
    void Moving(bool moving);
    void Line(BenchLog& log, std::string line, bool isCase);
    ZqWorldView& World() const;
    static double Now();

    ZqEnvBench& _bench;
    ZqGameApp& _app;
    // The ghost and follow passes of pass spots.
    GhostProbes& _ghosts;
    int32_t _ghostFailing = 0;
    std::shared_ptr<bool> _moving = std::make_shared<bool>(false);
    // The armour outfit's worn parts, on a world model and clock of their own.
    std::unique_ptr<GameClock> _clock;
    std::unique_ptr<WorldModel> _worldModel;
    std::unique_ptr<CombatModel> _armour;
    int32_t _cases = 0;
    int32_t _total = 0;
    std::vector<std::string> _caseLines;
};

}  // namespace zq
