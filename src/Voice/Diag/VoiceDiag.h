#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zq {

/// Watches voice chat from the player's side: a status line every ten seconds while something happens and at least
/// once a minute while nothing does, and an alarm when push-to-talk is held over a microphone that gives only
/// digital silence. Main thread; the host feeds it each frame and starts it afresh with each voice session.
class VoiceDiag {
public:
    static constexpr int64_t WindowMs = 10000, IdleMs = 60000, PttSilenceMs = 3000;
    static constexpr float SilentDb = -90.0f;

    struct Totals {
        int64_t Hellos = 0, KeepAlives = 0, FramesIn = 0, FramesEncoded = 0, FramesSent = 0, FramesRefused = 0,
                PacketsOut = 0, PacketsIn = 0, VoiceIn = 0, SendErrors = 0;

        Totals operator-(const Totals& other) const;
        /// Whether any counter went back, as the counters of a new session do.
        bool Below(const Totals& other) const;
    };

    void Sample(int64_t nowMs, bool mic, float levelDb, bool ptt);
    std::optional<std::string> Tick(int64_t nowMs, const std::string& state, const std::string& talk,
                                    const Totals& totals);
    bool TakeSilenceAlarm();
    /// The counters of a new voice session start from zero: the window starts again with them.
    void NewSession();

    bool SilenceAlarm = false;

private:
    void NextWindow(int64_t nowMs, const std::string& state, const Totals& totals);

    int64_t _t0 = -1, _lastLine = -1, _lastSample = -1, _heldMs = 0, _pttSilentMs = 0;
    Totals _base;
    std::string _lastState;
    int _presses = 0, _n = 0;
    bool _pttWas = false, _micWas = false, _alarmRaised = false;
    float _max = -100;
    double _sum = 0;
    std::string _text;
};

}  // namespace zq
