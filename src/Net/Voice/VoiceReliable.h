#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "Base/Bytes.h"

namespace zq {

/// Control messages of one end that wait for the other end's ACK: each is sent again every 300 ms and given up
/// after its tenth send. Records and their data arrays are pooled. Owned by one thread (the main thread of the
/// client, the relay's loop), which passes its own clock.
class VoiceReliable {
public:
    static constexpr int64_t RetryMs = 300;
    static constexpr int MaxTries = 10;

    struct Pending {
        uint32_t Id = 0;
        uint8_t Type = 0;
        Bytes Data;  ///< At least 64 bytes and at least `Len`, kept for reuse.
        int Len = 0;
        int64_t NextMs = 0;
        int Sent = 0;
    };

    using Send = std::function<void(ByteView)>;
    using GaveUp = std::function<void(const Pending&)>;

    /// The id for the next message; every reliable message and the client's parting hang-up take one.
    uint32_t NextId() { return _nextId++; }

    /// Stores a message already sent once; a SETTINGS replaces every SETTINGS still waiting.
    void Add(uint32_t id, uint8_t type, ByteView bytes, int64_t nowMs);
    /// Sends again what is due, newest first, and gives up what has been sent ten times.
    void Due(int64_t nowMs, const Send& send, const GaveUp& gaveUp = {});
    /// Removes the first waiting message with this id; false for an unknown id.
    bool Ack(uint32_t id);
    /// Puts a new session id into every waiting message and makes each due now.
    void Rebind(uint32_t session, int64_t nowMs);
    void Clear();

    int Count() const { return int(_pending.size()); }
    const std::vector<std::unique_ptr<Pending>>& Waiting() const { return _pending; }

    int GivenUp = 0;
    int Resent = 0;

private:
    void Release(size_t index);

    std::vector<std::unique_ptr<Pending>> _pending;  ///< In the order added.
    std::vector<std::unique_ptr<Pending>> _free;
    uint32_t _nextId = 1;
};

/// The ids of reliable messages already handled, so that a repeat is acknowledged but not acted on twice. Holds
/// the newest 256.
class VoiceDedupe {
public:
    static constexpr int Window = 256;

    /// True the first time an id is seen.
    bool First(uint32_t id);
    void Clear();
    int Count() const { return _count; }

private:
    std::array<uint32_t, Window> _ring{};
    std::unordered_set<uint32_t> _seen;
    int _at = 0;
    int _count = 0;
};

}  // namespace zq
