#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <span>

#include "Base/Bytes.h"

namespace zq {

/// The buffer between the network and the audio output for one remote speaker, owned by that speaker. The receive
/// thread pushes frames by their sequence number, the audio thread pops one every 20 ms. It waits for a few frames
/// before a talk spurt, sizes its depth from the arrival jitter, skips ahead when frames pile up, reports gaps for
/// concealment and ends a spurt after a short tail. Storing and popping copy bytes only and allocate nothing.
class VoiceJitter {
public:
    static constexpr int FrameMs = 20;
    static constexpr int Slots = 32;
    static constexpr int MinFrames = 2;
    static constexpr int MaxFrames = 6;
    static constexpr int TailFrames = 2;
    static constexpr int Slack = 3;
    static constexpr int MaxPacket = 400;

    enum class Result { Silence = 0, Frame = 1, Lost = 2 };

    struct Slot {
        bool Full = false;
        uint16_t Seq = 0;
        int Len = 0;
        std::array<uint8_t, MaxPacket> Data{};
    };

    /// `a - b` as a signed 16-bit value: 1 to 32767 means that `a` is newer.
    static int16_t Diff(uint16_t a, uint16_t b) { return int16_t(uint16_t(a - b)); }

    /// Any thread.
    void Push(uint16_t seq, ByteView packet, int64_t nowMs);
    /// `dst` holds at least 400 bytes; `len` is 0 unless a frame is given.
    Result Pop(std::span<uint8_t> dst, int& len, int64_t nowMs);
    /// Drops every stored frame and forgets the spurt; the estimate and the counters stay.
    void Reset();

    float JitterMs() const;
    int Buffered() const;
    bool Playing() const;
    int TargetFrames() const;

    // Never reset; read by diagnostics while the threads run, hence atomic reads under the lock.
    int Late() const { return Read(_late); }
    int Lost() const { return Read(_lost); }
    int Played() const { return Read(_played); }
    int Skipped() const { return Read(_skipped); }
    int Duplicates() const { return Read(_duplicates); }
    int Spurts() const { return Read(_spurts); }

private:
    int Target() const;
    void ResetLocked();
    int Read(const int& counter) const {
        std::lock_guard lock(_lock);
        return counter;
    }

    mutable std::mutex _lock;
    std::array<Slot, Slots> _slots;
    int _count = 0;
    bool _playing = false;
    bool _buffering = false;
    bool _ended = false;
    uint16_t _next = 0;
    uint16_t _first = 0;
    int64_t _bufStart = 0;
    int _missRun = 0;
    bool _haveLast = false;
    uint16_t _lastSeq = 0;
    int64_t _lastArrival = 0;
    float _jitter = 0;
    int _late = 0, _lost = 0, _played = 0, _skipped = 0, _duplicates = 0, _spurts = 0;
};

}  // namespace zq
