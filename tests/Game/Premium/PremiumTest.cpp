/*
 * Feeds ZqPremium encoded message bodies and a hand-set clock, then reads back its state and
 * wording. OnInfo, OnPages and OnAutoLootState return false for a body they refuse. The countdown
 * works from the remaining time in the last accepted info and the clock callback, so the tests
 * move time by changing a local variable. Wording and goods checks call static functions and need
 * no instance.
 */
#include <gtest/gtest.h>

#include "Game/Premium/ZqPremium.h"
#include "Protocol/Records/CashRecords.h"
#include "Support/Game/GameData.h"

namespace zq {
namespace {

Bytes Info(bool active, uint32_t remain, bool autoLoot, std::array<uint16_t, 8> bonus = {}) {
    const auto body = EncodeRecord(premium_info{.Ver = 1,
                                                .Active = uint8_t(active ? 1 : 0),
                                                .Remain = remain,
                                                .AutoLoot = uint8_t(autoLoot ? 1 : 0),
                                                .Bonus = bonus});
    return Bytes(body.begin(), body.end());
}

TEST(Premium, CountsDownFromTheInfo) {
    const GameData data;
    double now = 5;
    ZqPremium premium([&] { return now; });
    int changes = 0;
    const Subscription watch = premium.Changed.Connect([&] { ++changes; });
    // Both bodies start with 1, the version byte of a good body, so the version is not what gets
    // them refused.
    EXPECT_FALSE(premium.OnInfo(Bytes(26, 1)));
    EXPECT_FALSE(premium.OnInfo(Bytes(28, 1)));
    Bytes zeroVersion = Info(true, 10, false);
    zeroVersion[0] = 0;
    EXPECT_FALSE(premium.OnInfo(zeroVersion));
    EXPECT_EQ(changes, 0);

    // An inactive info clears what it carries: the 5000 seconds and the auto-loot flag are both
    // dropped.
    ASSERT_TRUE(premium.OnInfo(Info(false, 5000, true)));
    EXPECT_EQ(premium.RemainAtReceipt, 0u);
    EXPECT_FALSE(premium.AutoLoot);

    // Bonuses are percentages. 250 becomes "x2.5", while 0 and 100 change nothing and get no line.
    ASSERT_TRUE(premium.OnInfo(Info(true, 100, true, {100, 0, 250, 0, 0, 0, 0, 0})));
    now += 90;
    EXPECT_EQ(premium.Remaining(), 10);
    EXPECT_EQ(premium.IndicatorText(), "Premium: 10s");
    EXPECT_EQ(premium.BonusLines(),
              (std::vector<std::string>{"Mastery x2.5", "Auto-loot: drops go straight to your bag"}));
    // 101 seconds have now passed against 100 granted, so the result is held at 0 instead of going
    // to -1.
    now += 11;
    EXPECT_EQ(premium.Remaining(), 0);
    EXPECT_FALSE(premium.ShowIndicator());
    // Two accepted infos make two signals; the refused bodies and the expiry seen by Remaining add
    // none.
    EXPECT_EQ(changes, 2);
}

TEST(Premium, WordsDurationsAndGoods) {
    const GameData data;
    EXPECT_EQ(ZqPremium::Duration(86400), "1d 0h");
    // 3599 seconds are 59 minutes and 59 seconds, and the seconds are dropped rather than rounded
    // up.
    EXPECT_EQ(ZqPremium::Duration(3599), "59min");
    EXPECT_EQ(ZqPremium::Duration(-5), "0s");
    EXPECT_EQ(ZqPremium::Multiplier(125), "1.25");
    EXPECT_EQ(ZqPremium::Multiplier(200), "2");
    struct Case {
        std::string_view Language;
        int N;
        int Form;
    };
    // Form 0 is the singular, 1 the "few" form and 2 the "many" form. Russian 11 ends in 1 but
    // still takes form 2, and Romanian 120 takes form 2 because its last two digits, 20, lie past
    // 19.
    for (const Case c : {Case{"ru", 21, 0},
                         {"ru", 11, 2},
                         {"ru", 22, 1},
                         {"en", 1, 0},
                         {"en", 0, 2},
                         {"pl", 22, 1},
                         {"cs", 4, 1},
                         {"fr", 0, 0},
                         {"ro", 0, 1},
                         {"ro", 120, 2}}) {
        EXPECT_EQ(ZqPremium::PluralForm(c.Language, c.N), c.Form) << c.Language << " " << c.N;
    }
    EXPECT_EQ(ZqPremium::GoodName(1), "Premium for 1 day");
    EXPECT_TRUE(ZqPremium::IsGood(254, 65281));
    EXPECT_FALSE(ZqPremium::IsGood(254, 65280));
}

TEST(Premium, ReadsPagesAndTheAutoLootSwitch) {
    const GameData data;
    ZqPremium premium;
    EXPECT_FALSE(premium.OnPages(Bytes{1, 1, 3, 2}));
    ASSERT_TRUE(premium.OnPages(Bytes{1, 1, 2, 3}));
    EXPECT_EQ(premium.ShowPages, 3);
    // Must be read before OnAutoLootState succeeds, since this wording stands for a server that
    // has sent no switch state.
    EXPECT_EQ(premium.AutoLootHint(), "This server does not support the auto loot switch");
    EXPECT_FALSE(premium.OnAutoLootState(Bytes{1, 1, 1, 4}));
    ASSERT_TRUE(premium.OnAutoLootState(Bytes{1, 1, 1, 3}));
    EXPECT_EQ(premium.AutoLootLines().back(),
              "The server could not save the setting: it holds until you leave the game");
    EXPECT_EQ(premium.AutoLootLines()[1], "Auto loot works only with a premium account");
    EXPECT_FALSE(premium.AutoLootTarget(-1));
    EXPECT_TRUE(premium.AutoLootTarget(1));
    EXPECT_EQ(ZqPremium::AutoLootSetBody(false), (Bytes{0, 1}));
    // No OnInfo was accepted here, so premium is not active and the switch stays disabled although
    // its state is known.
    EXPECT_FALSE(premium.AutoLootSwitchEnabled());
}

}  // namespace
}  // namespace zq
