/*
 * Checks the currency exchange: its prices, the range of its slider, the requests it builds and
 * the rates it reads. Rate drives Cost and Gain, these bound Range, and Plan and Request turn a
 * choice on the slider into amounts. The range is compared with a slow search, SteppedRange, which
 * takes its prices from the same model, so the prices themselves are pinned by fixed numbers in
 * the first test.
 */
#include <gtest/gtest.h>

#include "Game/Exchange/ZqExchange.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

// Writes 21 bytes, which is why a body of 20 is refused below. In spite of its name, an append of
// 0 adds a guide point, and 1 sets the rate without adding one.
Bytes RateBody(float rate, uint8_t append = 0, std::array<uint16_t, 3> guide = {1, 2, 3}) {
    ByteWriter out;
    out.U8(append).F32(rate).F32(0.1f).U16(0);
    for (const uint16_t value : guide)
        out.U16(value);
    return out.Fill(4).Take();
}

/// The range as a walk down from the estimate finds it, for small amounts.
std::pair<int64_t, int64_t> SteppedRange(const ZqExchange& x, int64_t gold, int64_t rizazi) {
    const int64_t r = std::max(1, x.Rate);
    // The fee per coin is rounded down here, so the estimate is never too low for buying and the
    // loop just has to walk down. At rate 5 with 1999 it starts at 399, although 399 coins cost
    // more than that.
    int64_t n = rizazi / (r + r / 10);
    while (n > 0 && x.Cost(n) > rizazi)
        --n;
    // Buying is also limited by the room left below MaxGold, and negative money gives 0.
    const int64_t buy = std::min(std::max<int64_t>(n, 0), std::max<int64_t>(0, ZqExchange::MaxGold - gold));
    const int64_t room = std::max<int64_t>(0, ZqExchange::MaxRizazi - rizazi);
    int64_t sell = std::min(gold, room / std::max<int64_t>(1, r - r / 10) + 1);
    while (sell > 0 && x.Gain(sell) > room)
        --sell;
    // The first number is the whole length of the slider, and the second is the part of it that
    // buys.
    return {buy + sell, buy};
}

TEST(CurrencyExchange, ChargesTenPercentEachWay) {
    ZqExchange x;
    EXPECT_EQ(x.Cost(1), 1100);
    EXPECT_EQ(x.Gain(1), 900);
    x.Rate = 5;
    // A tenth of 5 is rounded down to 0, so a single coin carries no fee either way.
    EXPECT_EQ(x.Cost(1), 5);
    EXPECT_EQ(x.Gain(1), 5);
}

TEST(CurrencyExchange, FindsTheSliderRangeDirectly) {
    ZqExchange x;
    // The rates lie around 10, where the fee on one coin first reaches 1, and around 1000.
    for (const int32_t rate : {1, 5, 9, 10, 11, 999, 1000, 1234}) {
        x.Rate = rate;
        for (const auto& [gold, rizazi] : {std::pair<int64_t, int64_t>{0, 0},
                                           {10, 12345},
                                           {4999990, 199999},
                                           {70, 1999},
                                           {5000000, 77777},
                                           {123, -5}}) {
            EXPECT_EQ(x.Range(gold, rizazi), SteppedRange(x, gold, rizazi)) << rate << " " << gold << " " << rizazi;
        }
    }
    // The walk down would take some 180 million steps here.
    x.Rate = 1;
    // Money would allow far fewer limits than the purse does: the gold cap of 5,000,000 decides.
    EXPECT_EQ(x.Range(0, 2000000000), (std::pair<int64_t, int64_t>{5000000, 5000000}));
    x.Rate = 1000;
    EXPECT_EQ(x.Range(5000000, 0).second, 0);
    // Here money decides: 2,000,000,000 / 1100 gives 1,818,181, and with the money full nothing
    // can be sold.
    EXPECT_EQ(x.Range(10, 2000000000), (std::pair<int64_t, int64_t>{1818181, 1818181}));
}

TEST(CurrencyExchange, PlansAndRequestsWhatTheSliderSays) {
    ZqExchange x;
    // 11000 / 1100 buys 10, and all 100 gold can be sold, so the slider is 110 long. Position 0
    // buys the most and the far end sells everything.
    const auto [span, buy] = x.Range(100, 11000);
    EXPECT_EQ(buy, 10);
    EXPECT_EQ(x.Plan(100, 11000, 0), (std::pair<int64_t, int64_t>{110, 0}));
    EXPECT_EQ(x.Plan(100, 11000, span), (std::pair<int64_t, int64_t>{0, 11000 + x.Gain(100)}));
    uint32_t amount = 0;
    // Request takes the gold wanted, not a slider position. Going from 100 to 110 sends 10 x 1000
    // = 10000, the price without the fee, though the fee must be affordable: with 10999 the answer
    // is None.
    EXPECT_EQ(x.Request(100, 11000, 110, amount), ZqExchange::Kind::Buy);
    EXPECT_EQ(amount, 10000u);
    EXPECT_EQ(x.Request(100, 10999, 110, amount), ZqExchange::Kind::None);
    EXPECT_EQ(x.Request(100, 11000, 40, amount), ZqExchange::Kind::Sell);
    EXPECT_EQ(amount, 60u);
    // While an answer is awaited nothing is requested, and the amount is set back to 0.
    x.Waiting = true;
    EXPECT_EQ(x.Request(100, 11000, 40, amount), ZqExchange::Kind::None);
    EXPECT_EQ(amount, 0u);

    SentFrames zone;
    for (const Bytes& frame : {ZqExchange::BuildBuy(10000), ZqExchange::BuildSell(60)}) {
        const FrameView view = *ZqWire::TryRead(frame);
        EXPECT_TRUE(zone.Send(view.Op, view.Body));
    }
    // Length 8, the two operation bytes and the amount 60, with the low byte first.
    EXPECT_EQ(zone.Frames[1], (Bytes{8, 0, 12, 11, 60, 0, 0, 0}));
}

TEST(CurrencyExchange, ReadsRatesAndHistory) {
    ZqExchange x;
    EXPECT_FALSE(x.OnRateInform(Bytes(20)));
    // A rate below 1 or an infinite one must still leave a usable rate of 1.
    ASSERT_TRUE(x.OnRateInform(RateBody(0.5f)));
    EXPECT_EQ(x.Rate, 1);
    ASSERT_TRUE(x.OnRateInform(RateBody(std::numeric_limits<float>::infinity())));
    EXPECT_EQ(x.Rate, 1);
    ASSERT_TRUE(x.OnRateInform(RateBody(800, 1)));
    EXPECT_EQ(x.Rate, 800);
    EXPECT_EQ(x.Guide[0].size(), 2u);
    // Two points and eleven more make 13. The guide keeps 12, so the oldest falls out and the
    // second point, also 1, is now in front.
    for (uint16_t n = 0; n < 11; ++n)
        x.OnRateInform(RateBody(800, 0, {n, 0, 0}));
    EXPECT_EQ(x.Guide[0].size(), 12u);
    EXPECT_EQ(x.Guide[0].front(), 1);
    // Three guides of twelve two-byte values make 72 bytes, and two bytes of 1 read as 0x0101.
    ASSERT_TRUE(x.OnHistory(Bytes(72, 1)));
    EXPECT_EQ(x.Guide[2].back(), 0x0101);
    EXPECT_EQ(ZqExchange::GraphY(-5), 1);
    EXPECT_EQ(ZqExchange::GraphY(450), 0);
}

}  // namespace
}  // namespace zq
