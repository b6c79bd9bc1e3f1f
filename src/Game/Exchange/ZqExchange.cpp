/*
 * Computes exchanges between gold and race currency at the server's rate and keeps the rate's
 * history. `Range` gives the slider's extent, `Plan` turns a slider position into the money
 * afterwards, and `Request` turns the planned gold into the kind and amount that `BuildBuy` or
 * `BuildSell` encodes. All three take the money as arguments and change no state. `OnRateInform`
 * and `OnHistory` update `Rate` and `Guide` and then emit `Changed`; a body that can't be read
 * changes nothing.
 */
#include "Game/Exchange/ZqExchange.h"

#include <algorithm>
#include <cmath>

#include "Base/Numbers.h"
#include "Game/Text/Money.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/ExchangeRecords.h"
#include "Protocol/Records/UnitRecords.h"
#include "Protocol/Records/WorkRequests.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

/// The largest n from 0 to `top` for which `fits(n)` holds, for a test that holds up to some point and no further.
template <class Test>
int64_t LargestFitting(int64_t top, const Test& fits) {
    // 0 is taken to fit without a test, so `fits` must hold there.
    if (top <= 0) return 0;
    int64_t low = 0;
    int64_t high = top;
    if (fits(high)) return high;
    // `low` fits and `high` doesn't throughout, so they end as neighbours. With top 10 and a limit
    // of 6, the tests at 5, 7 and 6 leave 6.
    while (high - low > 1) {
        const int64_t middle = low + (high - low) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

}  // namespace

int64_t ZqExchange::Cost(int64_t gold) const {
    // 128 bits keep the product from overflowing before the clamp. The charge is rounded down: at
    // rate 1000, 5 gold cost 5500; at rate 15, 1 gold costs 16.
    const __int128 paid = static_cast<__int128>(gold) * R();
    return static_cast<int64_t>(std::clamp<__int128>(paid + paid * ChargePercent / 100, INT64_MIN, INT64_MAX));
}

int64_t ZqExchange::Gain(int64_t gold) const {
    const __int128 paid = static_cast<__int128>(gold) * R();
    return static_cast<int64_t>(std::clamp<__int128>(paid - paid * ChargePercent / 100, INT64_MIN, INT64_MAX));
}

std::pair<int64_t, int64_t> ZqExchange::Range(int64_t gold, int64_t rizazi) const {
    const int64_t r = R();
    // Cost and gain grow with the amount, so the largest amount that fits is found by halving rather than by
    // stepping down one at a time from an estimate, which could take hundreds of millions of steps.
    const int64_t buyTop = std::max<int64_t>(0, rizazi) / (r + r / 10);
    // `buyTop` can't be too low, as each gold costs at least `r + r / 10`. At rate 1000, 5500 buys
    // 5.
    const int64_t affordable = LargestFitting(buyTop, [&](int64_t n) { return Cost(n) <= rizazi; });
    const int64_t buy = std::min(affordable, std::max<int64_t>(0, MaxGold - gold));
    const int64_t room = std::max<int64_t>(0, MaxRizazi - rizazi);
    const int64_t sellTop = std::min(gold, room / std::max<int64_t>(1, r - r / 10) + 1);
    const int64_t sell = LargestFitting(sellTop, [&](int64_t n) { return Gain(n) <= room; });
    // Position 0 is the largest purchase, `buy` no exchange, and `buy + sell` the largest sale.
    return {buy + sell, buy};
}

std::pair<int64_t, int64_t> ZqExchange::Plan(int64_t gold, int64_t rizazi, int64_t position) const {
    const auto [span, buy] = Range(gold, rizazi);
    // With 100 gold and 5500 at rate 1000 the range is {105, 5}: position 3 buys 2 and leaves
    // {102, 3300}, position 7 sells 2 and leaves {98, 7300}.
    const int64_t delta = buy - std::clamp<int64_t>(position, 0, span);
    if (delta > 0) return {gold + delta, rizazi - Cost(delta)};
    if (delta < 0) return {gold + delta, rizazi + Gain(-delta)};
    return {gold, rizazi};
}

ZqExchange::Kind ZqExchange::Request(int64_t gold, int64_t rizazi, int64_t plannedGold, uint32_t& amount) const {
    amount = 0;
    if (Waiting) return Kind::None;
    if (plannedGold > gold) {
        if (plannedGold > MaxGold || Cost(plannedGold - gold) > rizazi) return Kind::None;
        // The charge counts in the check above but not in the amount sent: 5 gold at rate 1000
        // need 5500, yet the request says 5000. A sale, by contrast, is stated in gold.
        const int64_t paid = (plannedGold - gold) * R();
        if (paid >= (int64_t{1} << 32)) return Kind::None;
        amount = static_cast<uint32_t>(paid);
        return Kind::Buy;
    }
    if (plannedGold < gold) {
        const int64_t sold = gold - plannedGold;
        if (plannedGold < 0 || sold > 4294967295) return Kind::None;
        amount = static_cast<uint32_t>(sold);
        return Kind::Sell;
    }
    return Kind::None;
}

bool ZqExchange::OnRateInform(ByteView body) {
    using Inform = _economy_rate_inform_zocl;
    const auto read = ZqMessages::TryRead<Inform>(body);
    if (!read) return false;
    const Inform& told = *read;
    // A rate that is not finite or is below 1 becomes 1, so later divisions never meet 0.
    Rate = std::isfinite(told.fRate) ? std::max(1, Saturate<int32_t>(told.fRate)) : 1;
    TaxRate = told.fTaxRate;
    RateKnown = true;
    if (told.byNoGuide == 0) {
        for (size_t series = 0; series < Guide.size(); ++series) {
            std::vector<int32_t>& values = Guide[series];
            // Drops the oldest value first, which keeps a series at `GuideLength` points.
            if (values.size() >= GuideLength) values.erase(values.begin());
            values.push_back(told.wGuide[series]);
        }
    }
    Changed.Emit();
    return true;
}

bool ZqExchange::OnHistory(ByteView body) {
    const auto history = ZqMessages::TryRead<_economy_history_inform_zocl>(body);
    if (!history) return false;
    for (size_t series = 0; series < Guide.size(); ++series) {
        Guide[series].clear();
        for (size_t n = 0; n < GuideLength; ++n)
            Guide[series].push_back(history->wHistory[series][n]);
    }
    Changed.Emit();
    return true;
}

float ZqExchange::GraphY(int32_t value) {
    // Turned upside down: 0 gives 1, 150 gives 0.5, and 300 or more gives 0.
    return 1.0f - static_cast<float>(std::clamp(value, 0, 300)) / 300.0f;
}

Bytes ZqExchange::BuildBuy(uint32_t rizazi) {
    return ZqWire::Build(_exchange_rizazi_for_gold_request_clzo{.dwDalant = rizazi});
}

Bytes ZqExchange::BuildSell(uint32_t gold) {
    return ZqWire::Build(_exchange_gold_for_rizazi_request_clzo{.dwGold = gold});
}

}  // namespace zq
