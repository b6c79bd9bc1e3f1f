#include "Voice/Jitter/VoiceJitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zq {

int VoiceJitter::Target() const {
    const int frames = int(std::ceil((2 * _jitter + FrameMs) / FrameMs));
    return std::clamp(frames, MinFrames, MaxFrames);
}

void VoiceJitter::Push(uint16_t seq, ByteView packet, int64_t nowMs) {
    if (packet.empty() || packet.size() > size_t(MaxPacket)) return;
    std::lock_guard lock(_lock);

    if (!_haveLast) {
        _haveLast = true;
        _lastSeq = seq;
        _lastArrival = nowMs;
    } else if (const int d = Diff(seq, _lastSeq); d >= 1) {
        const float off = std::fabs(float(nowMs - _lastArrival) - float(FrameMs * d));
        _jitter = std::min(_jitter + (off - _jitter) / 16, 500.0f);
        _lastArrival = nowMs;
        _lastSeq = seq;
    }

    if (_playing) {
        const int ahead = Diff(seq, _next);
        if (ahead < 0) {
            ++_late;
            return;
        }
        if (ahead >= Slots) ResetLocked();
    } else if (_ended) {
        const int ahead = Diff(seq, _next);
        if (ahead >= -49 && ahead <= -1) {
            ++_late;
            return;
        }
    }

    Slot& slot = _slots[seq % Slots];
    if (slot.Full) {
        if (slot.Seq == seq) {
            ++_duplicates;
            return;
        }
        --_count;
    }
    slot.Full = true;
    slot.Seq = seq;
    slot.Len = int(packet.size());
    std::memcpy(slot.Data.data(), packet.data(), packet.size());
    ++_count;

    if (!_playing) {
        if (!_buffering) {
            _buffering = true;
            _first = seq;
            _bufStart = nowMs;
        } else if (Diff(seq, _first) < 0) {
            _first = seq;
        }
    }
}

VoiceJitter::Result VoiceJitter::Pop(std::span<uint8_t> dst, int& len, int64_t nowMs) {
    len = 0;
    std::lock_guard lock(_lock);
    if (!_playing) {
        if (_count == 0) {
            _buffering = false;
            return Result::Silence;
        }
        const int target = Target();
        if (_count < target && nowMs - _bufStart < int64_t(target) * FrameMs) return Result::Silence;
        _playing = true;
        _buffering = false;
        _next = _first;
        _missRun = 0;
        ++_spurts;
    }

    const int target = Target();
    while (_count > target + Slack) {
        Slot& slot = _slots[_next % Slots];
        if (slot.Full && slot.Seq == _next) {
            slot.Full = false;
            --_count;
            ++_skipped;
        }
        ++_next;
    }

    Slot& slot = _slots[_next % Slots];
    if (slot.Full && slot.Seq == _next) {
        std::memcpy(dst.data(), slot.Data.data(), size_t(slot.Len));
        len = slot.Len;
        slot.Full = false;
        ++_next;
        --_count;
        _missRun = 0;
        ++_played;
        return Result::Frame;
    }
    if (_count > 0) {
        ++_next;
        ++_lost;
        return Result::Lost;
    }
    if (++_missRun >= TailFrames + 1) {
        // The tail's concealed frames were no frames of the speaker: go back to just after the last one played, so
        // that a spurt carrying on from there is not taken for late.
        _next = uint16_t(_next - (_missRun - 1));
        _playing = false;
        _buffering = false;
        _ended = true;
        return Result::Silence;
    }
    ++_next;
    return Result::Lost;
}

void VoiceJitter::Reset() {
    std::lock_guard lock(_lock);
    ResetLocked();
}

void VoiceJitter::ResetLocked() {
    for (Slot& slot : _slots)
        slot.Full = false;
    _count = 0;
    _missRun = 0;
    _playing = false;
    _buffering = false;
    _ended = false;
}

float VoiceJitter::JitterMs() const {
    std::lock_guard lock(_lock);
    return _jitter;
}

int VoiceJitter::Buffered() const {
    std::lock_guard lock(_lock);
    return _count;
}

bool VoiceJitter::Playing() const {
    std::lock_guard lock(_lock);
    return _playing;
}

int VoiceJitter::TargetFrames() const {
    std::lock_guard lock(_lock);
    return Target();
}

}  // namespace zq
