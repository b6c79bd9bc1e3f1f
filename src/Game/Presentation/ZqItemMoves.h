#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Base/Bytes.h"
#include "Game/World/GameClock.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"

namespace zq {

class Step3Model;

/// The bag moves that the windows made and have not reported yet. They go out together, at most one bag-slot layout
/// message (13,16) every five seconds, each item once with the slot it lies in by then. It lives with one login's
/// windows, so the next login's clock, which starts again at 0, never finds an old report time.
class ZqItemMoves {
public:
    static constexpr int64_t ReportMs = 5000;
    static constexpr int BagSlotsTotal = 100;

    /// Notes that the windows put an item into a slot.
    void Record(uint8_t storage, uint32_t serial, uint8_t slot) { Pending.push_back({storage, serial, slot}); }
    /// Drops every report of an item that is about to go, such as a stack poured whole into another: a report sent
    /// before the server's answer would name an item that the server has already taken away.
    void Forget(Step3Model& model, uint32_t serial);
    /// Sends what is due, with the model's own slot reports; unless forced, not within 5 s of the last report.
    /// True when a message went out. What could not be sent stays for the next try.
    bool Flush(Step3Model& model, bool force, const std::function<bool(const Bytes&)>& send);
    /// The records a flush would send now, in the order their items were first named.
    static std::vector<ZqStep3Feed::ItemSlot> Final(const Step3Model& model,
                                                    std::span<const ZqStep3Feed::ItemSlot> moved);

    std::vector<ZqStep3Feed::ItemSlot> Pending;
    int64_t SentMs = LongAgoMs;
    int Reports = 0;
};

}  // namespace zq
