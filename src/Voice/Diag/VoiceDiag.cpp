#include "Voice/Diag/VoiceDiag.h"

#include <algorithm>
#include <cmath>

#include "Base/Format.h"

namespace zq {

VoiceDiag::Totals VoiceDiag::Totals::operator-(const Totals& o) const {
    return {Hellos - o.Hellos,         KeepAlives - o.KeepAlives,
            FramesIn - o.FramesIn,     FramesEncoded - o.FramesEncoded,
            FramesSent - o.FramesSent, FramesRefused - o.FramesRefused,
            PacketsOut - o.PacketsOut, PacketsIn - o.PacketsIn,
            VoiceIn - o.VoiceIn,       SendErrors - o.SendErrors};
}

bool VoiceDiag::Totals::Below(const Totals& o) const {
    const Totals d = *this - o;
    return std::min({d.Hellos, d.KeepAlives, d.FramesIn, d.FramesEncoded, d.FramesSent, d.FramesRefused, d.PacketsOut,
                     d.PacketsIn, d.VoiceIn, d.SendErrors}) < 0;
}

void VoiceDiag::Sample(int64_t nowMs, bool mic, float levelDb, bool ptt) {
    const int64_t dt = _lastSample < 0 ? 0 : std::clamp<int64_t>(nowMs - _lastSample, 0, 1000);
    _lastSample = nowMs;
    if (ptt) {
        if (_pttWas) {
            _heldMs += dt;
        } else {
            ++_presses;
        }
    }
    if (mic) {
        _max = std::max(_max, levelDb);
        ++_n;
        _sum += levelDb;
        if (ptt && _pttWas) {
            if (levelDb <= SilentDb) {
                _pttSilentMs += dt;
                if (!_alarmRaised && _pttSilentMs >= PttSilenceMs) _alarmRaised = SilenceAlarm = true;
            } else {
                _pttSilentMs = 0;
            }
        }
    } else if (_micWas) {
        _alarmRaised = false;
        _pttSilentMs = 0;
    }
    _pttWas = ptt;
    _micWas = mic;
}

bool VoiceDiag::TakeSilenceAlarm() {
    return std::exchange(SilenceAlarm, false);
}

void VoiceDiag::NewSession() {
    _t0 = -1;
    _base = {};
}

void VoiceDiag::NextWindow(int64_t nowMs, const std::string& state, const Totals& totals) {
    _t0 = nowMs;
    _base = totals;
    _lastState = state;
    _presses = _n = 0;
    _heldMs = 0;
    _sum = 0;
    _max = -100;
}

std::optional<std::string> VoiceDiag::Tick(int64_t nowMs, const std::string& state, const std::string& talk,
                                           const Totals& totals) {
    // Counters of a new session, or the first tick: the window starts here.
    if (_t0 < 0 || totals.Below(_base)) {
        NextWindow(nowMs, state, totals);
        return std::nullopt;
    }
    if (nowMs - _t0 < WindowMs) return std::nullopt;
    const Totals d = totals - _base;
    const bool idle = _presses == 0 && _heldMs == 0 && d.FramesSent == 0 && d.FramesRefused == 0 && d.VoiceIn == 0 &&
                      d.Hellos == 0 && d.SendErrors == 0;
    std::optional<std::string> line;
    if (!idle || state != _lastState || _lastLine < 0 || nowMs - _lastLine >= IdleMs) {
        _text.clear();
        _text += Format("status {0} s: {1}; talk {2}; ptt {3}x held {4:0.0} s", (nowMs - _t0 + 500) / 1000, state, talk,
                        _presses, double(_heldMs) / 1000);
        if (_n == 0) {
            _text += "; mic off";
        } else {
            _text += Format("; mic level max {0} avg {1} dB, {2} frames", int64_t(std::nearbyint(_max)),
                            int64_t(std::nearbyint(_sum / _n)), d.FramesIn);
            if (d.FramesIn == 0) {
                _text += " (the device delivers NO data)";
            } else if (_max <= SilentDb) {
                _text += " (digital silence)";
            }
        }
        _text += Format(
            "; frames encoded {0} sent {1} refused {2}; packets out {3} (hello {4}, keepalive {5}) in {6} "
            "(voice {7})",
            d.FramesEncoded, d.FramesSent, d.FramesRefused, d.PacketsOut, d.Hellos, d.KeepAlives, d.PacketsIn,
            d.VoiceIn);
        if (d.SendErrors > 0) _text += Format("; send errors {0}", d.SendErrors);
        _lastLine = nowMs;
        line = _text;
    }
    NextWindow(nowMs, state, totals);
    return line;
}

}  // namespace zq
