#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Base/Signal.h"
#include "Platform/Files.h"

namespace zq {

class Engine;

/// Frame durations counted in whole milliseconds: bins 0 to 999, and one bin for 1000 ms and more.
class FrameHistogram {
public:
    static constexpr int Bins = 1001;

    void Add(double ms);
    /// Frames of at least `ms` whole milliseconds.
    int Over(int ms) const;
    /// The upper edge, in whole milliseconds, of the bin that holds the frame at `p` percent; 0 when empty.
    int Percentile(double p) const;
    /// "frames N avg ... | >33 ..." or "no frames".
    std::string Summary() const;
    void Clear();

    int Count = 0;
    double Sum = 0;
    float Max = 0;

private:
    std::array<int, Bins> _bins{};
};

/// What the frame log needs of the game each frame: whether there is a session, its state's name and whether that is
/// in the world, and how often its map has changed.
struct FrameLogSession {
    bool Present = false;
    std::string State;
    bool InWorld = false;
    int MapChanges = 0;
};

/// The frame-time log of a run: every frame's duration and the share of it that the frame's callbacks took, in
/// histograms of all frames and of play frames (in the world, from 20 s after the entry or the last map change), with
/// a line for each slow frame, a summary each minute and totals at the end. Made by the run's start when its option is
/// given; main thread only. The engine keeps no render-thread or GPU times, so those fields are 0.
class FrameLog {
public:
    static constexpr std::string_view Option = "-zqFrameLog";
    static constexpr float WarmupSeconds = 20;

    /// Seconds of real time since the start, milliseconds of the log's own clock, the local time of day.
    struct Clocks {
        std::function<double()> Seconds;
        std::function<double()> Ms;
        std::function<std::string()> Wall;
    };

    /// Hooks onto the engine's frames (without an engine it is driven by `Begin` and `ScriptsDone`).
    FrameLog(Engine* engine, std::function<FrameLogSession()> session, Clocks clocks = {});
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    /// A log for these arguments, or none without the option.
    static std::unique_ptr<FrameLog> FromArguments(std::span<const std::string> arguments, Engine* engine,
                                                   std::function<FrameLogSession()> session, std::string build);

    /// Reads "-zqFrameLogMs", "-zqFrameLogVsync" and "-zqFrameLogFps".
    void ApplyOptions(std::span<const std::string> arguments);
    /// Opens the file for appending and writes the header; false with a warning when it cannot.
    bool Open(const Path& path);
    /// The start of a frame: books the one before.
    void Begin();
    /// The end of the frame's callbacks.
    void ScriptsDone();
    /// Books one frame.
    void Account(double frameMs, double scriptMs);
    /// Writes the totals and closes the file; a second call does nothing.
    void Close();
    bool IsOpen() const { return _file.has_value(); }

    /// The application's version, for the header.
    std::string Build;
    float SlowMs = 50;
    int ForceVsync = -1;
    int ForceFps = -2;
    int SlowFrames = 0;
    FrameHistogram All, Play, AllMinute, PlayMinute;

private:
    void Write(std::string_view line);
    void CheckFrameTimings();
    void Flush();

    Engine* _engine;
    std::function<FrameLogSession()> _session;
    Clocks _clocks;
    std::optional<File> _file;
    std::string _pending;
    double _frameStart = -1;
    double _scriptStart = -1;
    double _scriptEnd = -1;
    double _nextMinute = 60;
    double _playSince = -1;
    int _mapChanges = -1;
    int64_t _lastFt = -1;
    Subscription _begin, _end, _quit;
};

}  // namespace zq
