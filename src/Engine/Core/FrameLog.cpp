/*
 * Measures every frame from one `Begin` to the next, collects the durations in histograms and
 * reports them as text lines in a file. With an engine, its Begin and Canvas phases call `Begin`
 * and `ScriptsDone`, and its quit callback calls `Close`. A frame's length is known only when its
 * successor starts, so `Begin` books the frame before through `Account`, and the last frame of a
 * run is not booked. Lines gather in memory through `Write` and go to the file in `Flush`: after
 * the header, with each minute's summary and at the close.
 */
#include "Engine/Core/FrameLog.h"

#include <algorithm>
#include <cmath>

#include "Base/Clock.h"
#include "Base/Console.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"

namespace zq {
namespace {

// The first match wins. An option that is the last argument has no value and counts as absent.
std::optional<std::string> ArgOf(std::span<const std::string> arguments, std::string_view name) {
    for (size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == name) return arguments[i + 1];
    }
    return std::nullopt;
}

std::string WallNow() {
    return Format("{0:HH:mm:ss.fff}", DateTime::Now());
}

}  // namespace

// Histogram.

void FrameHistogram::Add(double ms) {
    // The range is settled before the cast: 16.7 ms lands in bin 16, 2500 ms in bin 1000.
    const int bin = ms <= 0 ? 0 : ms >= 1000 ? 1000 : static_cast<int>(ms);
    ++_bins[size_t(bin)];
    Sum += ms;
    ++Count;
    if (ms > Max) Max = static_cast<float>(ms);
}

int FrameHistogram::Over(int ms) const {
    int total = 0;
    for (int i = std::clamp(ms, 0, 1000); i < Bins; ++i)
        total += _bins[size_t(i)];
    return total;
}

int FrameHistogram::Percentile(double p) const {
    if (Count == 0) return 0;
    // The rank of the wanted frame, at least 1: with 200 frames, p 99 asks for the 198th. The
    // small subtraction keeps a rounding error just above a whole number from raising the rank by
    // one.
    const double target = std::max(1.0, std::ceil(Count * p / 100 - 0.000001));
    double running = 0;
    for (int i = 0; i < Bins; ++i) {
        running += _bins[size_t(i)];
        // Bin i holds durations from i up to i + 1, so a frame of 16.7 ms is reported as 17.
        if (running >= target) return i + 1;
    }
    return 1001;
}

std::string FrameHistogram::Summary() const {
    if (Count == 0) return "no frames";
    return Format("frames {0} avg {1:0.0} ms p50 {2} p99 {3} p99.9 {4} max {5:0} | ", Count, Sum / Count,
                  Percentile(50), Percentile(99), Percentile(99.9), Max) +
           Format(">33 {0} >50 {1} >100 {2} >200 {3} >500 {4}", Over(33), Over(50), Over(100), Over(200), Over(500));
}

void FrameHistogram::Clear() {
    _bins.fill(0);
    Count = 0;
    Sum = 0;
    Max = 0;
}

// Log.

FrameLog::FrameLog(Engine* engine, std::function<FrameLogSession()> session, Clocks clocks)
    : _engine(engine), _session(std::move(session)), _clocks(std::move(clocks)) {
    // Clocks that the caller left out are filled in here. The default `Seconds` captures `this`
    // and reads `_clocks.Ms` at each call, so the object has to stay where it was made.
    if (!_clocks.Ms) {
        const int64_t start = SteadyNowMs();
        _clocks.Ms = [start] { return static_cast<double>(SteadyNowMs() - start); };
    }
    if (!_clocks.Seconds) _clocks.Seconds = [this] { return _engine ? _engine->RealTime() : _clocks.Ms() / 1000; };
    if (!_clocks.Wall) _clocks.Wall = WallNow;
    if (!_engine) return;
    // The first callbacks of the frame and of its drawing: from the one to the other is the frame's own work.
    _begin = _engine->On(FramePhase::Begin, [this] { Begin(); });
    // The phases from Begin up to Canvas count as script time. Layout, drawing and waiting fall
    // into the rest of the frame.
    _end = _engine->On(FramePhase::Canvas, [this] { ScriptsDone(); });
    _quit = _engine->OnQuit([this] { Close(); });
}

FrameLog::~FrameLog() {
    Close();
}

std::unique_ptr<FrameLog> FrameLog::FromArguments(std::span<const std::string> arguments, Engine* engine,
                                                  std::function<FrameLogSession()> session, std::string build) {
    const std::optional<std::string> path = ArgOf(arguments, Option);
    if (!path) return nullptr;
    auto log = std::make_unique<FrameLog>(engine, std::move(session));
    log->Build = std::move(build);
    // Has to come before `Open`, whose header prints the build, the forced settings and the slow
    // threshold. When `Open` fails the log is returned all the same: it writes nothing, but still
    // forces vsync and frame rate.
    log->ApplyOptions(arguments);
    log->Open(*path);
    return log;
}

void FrameLog::ApplyOptions(std::span<const std::string> arguments) {
    if (const auto ms = ArgOf(arguments, "-zqFrameLogMs")) {
        // A threshold that does not parse or is not positive leaves `SlowMs` as it was.
        if (const std::optional<double> value = ParseDouble(Trim(*ms)); value && *value > 0)
            SlowMs = static_cast<float>(*value);
    }
    if (const auto vsync = ArgOf(arguments, "-zqFrameLogVsync")) {
        if (const std::optional<int> value = ParseInt<int>(Trim(*vsync))) ForceVsync = *value;
    }
    if (const auto fps = ArgOf(arguments, "-zqFrameLogFps")) {
        if (const std::optional<int> value = ParseInt<int>(Trim(*fps))) ForceFps = *value;
    }
}

bool FrameLog::Open(const Path& path) {
    try {
        const Path full = std::filesystem::absolute(path);
        if (full.has_parent_path()) Files::CreateFolders(full.parent_path());
        _file.emplace(full, File::Mode::Append);
    } catch (const std::exception& error) {
        _file.reset();
        Console::Warning("[zq frame] cannot open {0}: {1}", path.string(), error.what());
        return false;
    }
    std::string api = "Null", device = "no device";
    Vec2i size(0);
    bool vsync = false;
    int target = 0;
    if (_engine) {
        api = _engine->GetGraphics().Device().Api;
        device = _engine->GetGraphics().Device().Name;
        size = _engine->GetWindow().Size();
        vsync = _engine->GetWindow().VSync();
        target = _engine->TargetFrameRate;
    }
    Write(Format("=== frame log {0:yyyy-MM-dd HH:mm:ss}, build {1}, {2} {3}, ", DateTime::Now(), Build, api, device) +
          Format("{0}x{1}, vsync {2} target {3} (forced {4} / {5}), slow >= {6:0} ms, ", size.x, size.y, vsync ? 1 : 0,
                 target, ForceVsync, ForceFps, SlowMs) +
          Format("frame timing stats {0}, GC alloc counter off, incremental GC False", _engine ? "on" : "off"));
    // Puts the header in the file now; the next flush may be a minute away.
    Flush();
    return true;
}

void FrameLog::Begin() {
    const double now = _clocks.Ms();
    // Negative until the first call, which has no earlier frame to book.
    if (_frameStart >= 0) {
        // An end older than the start means `ScriptsDone` was not called in that frame, and the
        // share is 0. With a start at 100, an end at 108 and this call at 116, the frame is booked
        // as 16 ms, 8 of them scripts.
        const double script = _scriptStart >= 0 && _scriptEnd >= _scriptStart ? _scriptEnd - _scriptStart : 0;
        Account(now - _frameStart, script);
    }
    // `now` was read before the booking, so the time spent on booking belongs to the new frame.
    _frameStart = _scriptStart = now;
    CheckFrameTimings();
    if (!_engine) return;
    // Compared each frame, so a setting that other code changes is forced again. A negative
    // `ForceVsync` leaves it alone.
    if (ForceVsync >= 0 && _engine->GetWindow().VSync() != (ForceVsync > 0))
        _engine->GetWindow().SetVSync(ForceVsync > 0);
    if (ForceFps >= -1) {
        // -1 and 0 both become a target of 0; -2, the default, does not get here.
        const int fps = std::max(0, ForceFps);
        if (_engine->TargetFrameRate != fps) _engine->TargetFrameRate = fps;
    }
}

void FrameLog::ScriptsDone() {
    _scriptEnd = _clocks.Ms();
}

void FrameLog::Account(double frameMs, double scriptMs) {
    const double t = _clocks.Seconds();
    const FrameLogSession session = _session ? _session() : FrameLogSession{};
    bool play = false;
    if (session.Present && session.InWorld) {
        // A map change inside the world starts the warm-up again: at t 150 the play frames resume
        // at t 170.
        if (session.MapChanges != _mapChanges) {
            _mapChanges = session.MapChanges;
            _playSince = t + WarmupSeconds;
        }
        play = _playSince >= 0 && t >= _playSince;
    } else {
        if (session.Present) _mapChanges = session.MapChanges;
        // Pushed ahead on every frame outside the world, so the warm-up runs from the moment of
        // entry.
        _playSince = t + WarmupSeconds;
    }
    All.Add(frameMs);
    AllMinute.Add(frameMs);
    if (play) {
        Play.Add(frameMs);
        PlayMinute.Add(frameMs);
    }
    if (frameMs >= SlowMs) {
        ++SlowFrames;
        const int64_t frame = _engine ? _engine->Time().Frame : 0;
        Write(Format("{0} SLOW {1:0} ms t {2:0.0} s: scripts {3:0.0} engine {4:0.0} | gc 0 alloc 0 KB | ",
                     _clocks.Wall(), frameMs, t, scriptMs, frameMs - scriptMs) +
              Format("{0}{1} frame {2}", session.Present ? session.State : "-", play ? " play" : "", frame));
    }
    if (t >= _nextMinute) {
        // Counted from now, not from the missed mark, so a stall of several minutes yields one
        // summary instead of a burst.
        _nextMinute = t + 60;
        Write(Format("{0} MIN t {1:0} s all: {2}", _clocks.Wall(), t, AllMinute.Summary()));
        if (PlayMinute.Count > 0) Write(Format("{0} MIN t {1:0} s play: {2}", _clocks.Wall(), t, PlayMinute.Summary()));
        AllMinute.Clear();
        PlayMinute.Clear();
        Flush();
    }
}

void FrameLog::CheckFrameTimings() {
    if (!_engine) return;
    const FrameTiming& latest = _engine->LastFrame();
    // Frame numbers start at 1, so 0 means that no timing has been kept yet. The second test stops
    // one timing from being reported twice.
    if (latest.Frame == 0 || latest.Frame == _lastFt) return;
    _lastFt = latest.Frame;
    // Judged by the engine's own timing, while the SLOW line uses the log's clock, so near the
    // threshold one can appear without the other.
    if (latest.Total >= SlowMs)
        Write(Format("{0} FT cpu frame {1:0.0} ms: main {2:0.0} (present wait {3:0.0}) ", _clocks.Wall(), latest.Total,
                     latest.Work, latest.PresentWait) +
              "render thread 0.0 gpu 0.0");
}

void FrameLog::Close() {
    if (!_file) return;
    // Read once, so that the closing lines share one time.
    const std::string wall = _clocks.Wall();
    Write(Format("{0} TOTAL all: {1}", wall, All.Summary()));
    Write(Format("{0} TOTAL play (in world, {1:0} s after a world entry / map change): {2}", wall, WarmupSeconds,
                 Play.Summary()));
    Write(Format("{0} slow frames logged: {1}", wall, SlowFrames));
    Flush();
    // From here on `Write` drops its lines, though frames that are still booked go on filling the
    // histograms.
    _file.reset();
}

void FrameLog::Write(std::string_view line) {
    if (!_file) return;
    _pending.append(line);
    _pending.push_back('\n');
}

void FrameLog::Flush() {
    if (!_file || _pending.empty()) return;
    try {
        _file->Write(_pending);
    } catch (const std::exception&) {
        // A full disk costs the log its lines, never the run its frames.
    }
    // Emptied after a failed write too, so the buffer cannot grow without end.
    _pending.clear();
}

}  // namespace zq
