/*
 * Keeps copies of sent control messages until they are acknowledged or run out of tries, and on
 * the receiving side remembers handled ids to spot repeats. The owner sends a message, adds it,
 * and then calls Due regularly; finished records return to a free list for the next Add.
 */
#include "Net/Voice/VoiceReliable.h"

#include <algorithm>

#include "Net/Voice/VoiceProto.h"

namespace zq {

void VoiceReliable::Add(uint32_t id, uint8_t type, ByteView bytes, int64_t nowMs) {
    if (type == VoiceProto::TSettings) {
        // Runs backwards because Release erases the entry and shifts the later ones down.
        for (size_t i = _pending.size(); i-- > 0;)
            if (_pending[i]->Type == VoiceProto::TSettings) Release(i);
    }
    std::unique_ptr<Pending> record;
    if (_free.empty()) {
        record = std::make_unique<Pending>();
    } else {
        record = std::move(_free.back());
        _free.pop_back();
    }
    // The array grows but never shrinks, so Len and not its size gives the message length.
    if (record->Data.size() < std::max<size_t>(bytes.size(), 64))
        record->Data.resize(std::max<size_t>(bytes.size(), 64));
    std::copy(bytes.begin(), bytes.end(), record->Data.begin());
    record->Id = id;
    record->Type = type;
    record->Len = int(bytes.size());
    // Counts the caller's own send, leaving nine repeats; with prompt polling the last goes out at
    // 2700 ms and the message is dropped at 3000.
    record->Sent = 1;
    record->NextMs = nowMs + RetryMs;
    _pending.push_back(std::move(record));
}

void VoiceReliable::Due(int64_t nowMs, const Send& send, const GaveUp& gaveUp) {
    for (size_t i = _pending.size(); i-- > 0;) {
        Pending& p = *_pending[i];
        if (nowMs < p.NextMs) continue;
        if (p.Sent >= MaxTries) {
            ++GivenUp;
            // Called before Release, while the record is still in place; the callback must not
            // change the waiting list.
            if (gaveUp) gaveUp(p);
            Release(i);
            continue;
        }
        p.NextMs = nowMs + RetryMs;
        ++p.Sent;
        ++Resent;
        if (send) send(ByteView(p.Data.data(), size_t(p.Len)));
    }
}

bool VoiceReliable::Ack(uint32_t id) {
    for (size_t i = 0; i < _pending.size(); ++i) {
        if (_pending[i]->Id != id) continue;
        Release(i);
        return true;
    }
    return false;
}

void VoiceReliable::Rebind(uint32_t session, int64_t nowMs) {
    for (auto& p : _pending) {
        // Offset 3 holds the session id in the client's messages but the message id in the
        // relay's, so this suits the client's end only.
        VoiceProto::U32(p->Data, 3, session);
        p->NextMs = nowMs;
    }
}

void VoiceReliable::Clear() {
    while (!_pending.empty())
        Release(_pending.size() - 1);
}

void VoiceReliable::Release(size_t index) {
    _free.push_back(std::move(_pending[index]));
    _pending.erase(_pending.begin() + std::ptrdiff_t(index));
}

bool VoiceDedupe::First(uint32_t id) {
    if (_seen.contains(id)) return false;
    if (_count == Window) {
        // When the ring is full, the next slot to write holds the oldest id.
        _seen.erase(_ring[_at]);
        --_count;
    }
    _ring[_at] = id;
    _at = (_at + 1) % Window;
    _seen.insert(id);
    ++_count;
    return true;
}

void VoiceDedupe::Clear() {
    _seen.clear();
    // Old ring values may stay: none is read again until 256 new ids have overwritten them.
    _at = 0;
    _count = 0;
}

}  // namespace zq
