#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Signal.h"

namespace zq {

/// The currency exchange of one session: the server's rate and its history, the slider's range, the money after a
/// planned exchange and the buy or sell request that carries it out.
class ZqExchange {
public:
    static constexpr int64_t MaxGold = 5000000;
    static constexpr int64_t MaxRizazi = 2000000000;
    static constexpr int64_t TrunkMaxRizazi = 2000000000;
    static constexpr int64_t TrunkMaxGold = 50000000;
    static constexpr int64_t GuildMaxRizazi = 1000000000;
    static constexpr int64_t GuildMaxGold = 50000000;
    static constexpr int32_t ChargePercent = 10;
    static constexpr size_t GuideLength = 12;

    enum class Kind : int32_t { None = 0, Buy = 1, Sell = 2 };

    void Touch() { Changed.Emit(); }
    /// Race currency paid for that much gold, the charge included.
    int64_t Cost(int64_t gold) const;
    /// Race currency received for that much gold, the charge taken off.
    int64_t Gain(int64_t gold) const;
    /// The slider's extent and the position of no exchange.
    std::pair<int64_t, int64_t> Range(int64_t gold, int64_t rizazi) const;
    std::pair<int64_t, int64_t> Plan(int64_t gold, int64_t rizazi, int64_t position) const;
    Kind Request(int64_t gold, int64_t rizazi, int64_t plannedGold, uint32_t& amount) const;

    bool OnRateInform(ByteView body);
    bool OnHistory(ByteView body);

    static float GraphY(int32_t value);
    static Bytes BuildBuy(uint32_t rizazi);
    static Bytes BuildSell(uint32_t gold);

    int32_t Rate = 1000;
    float TaxRate = 0;
    bool RateKnown = false;
    std::array<std::vector<int32_t>, 3> Guide;
    bool Waiting = false;
    Signal<> Changed;

private:
    int64_t R() const { return Rate < 1 ? 1 : Rate; }
};

}  // namespace zq
