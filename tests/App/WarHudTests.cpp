// What the holy stone war's messages show on the in-world screen: the stone HP panel, the battle clock and the
// battle banners.
#include <gtest/gtest.h>

#include "App/Features/WarFeature.h"
#include "Base/Bytes.h"
#include "Net/Session/ZqSession.h"
#include "Support/App/HudLoginTest.h"
#include "UI/Hud/HudWar.h"
#include "UI/Hud/ZqHud.h"

namespace zq {
namespace {

class WarHudTest : public HudLoginTest {
protected:
    bool Route(ZqOp op, const Bytes& body) { return Logins.App.Router.Route(op, ByteView(body.data(), body.size())); }
    bool Inform(uint8_t sub, const Bytes& body) { return Route({25, sub}, body); }
    /// The number of the banner on show, empty for none.
    std::string Banner() const {
        for (size_t i = 0; i < Hud.Root()->ChildCount(); ++i) {
            const std::string& name = Hud.Root()->Child(i).Name;
            if (name.starts_with(Prefix)) return name.substr(Prefix.size());
        }
        return {};
    }

    static constexpr std::string_view Prefix = "CGUIBattleScene banner ";
};

TEST_F(WarHudTest, TheInformsRunTheBattleClock) {
    HudWar& war = *Hud.War;
    Bytes start(9, 0);
    start[7] = 0x10, start[8] = 0x0E;  // an hour into the battle
    ASSERT_TRUE(Inform(1, start));
    EXPECT_TRUE(war.BattleTimeOpen());
    EXPECT_FALSE(war.BattleTimeCountsDown());
    EXPECT_EQ(war.BattleTimeText.substr(0, 2), "01");
    Inform(45, Bytes{0});
    EXPECT_FALSE(war.BattleTimeOpen()) << "the battle's end closes a clock that counts up";

    ASSERT_TRUE(Inform(16, Bytes{90, 0, 0}));
    EXPECT_TRUE(war.BattleTimeOpen());
    EXPECT_TRUE(war.BattleTimeCountsDown());
    EXPECT_EQ(war.BattleTimeText.substr(0, 2), "00");
    Inform(3, Bytes(10, 0));
    Inform(44, Bytes{0, 0});
    EXPECT_TRUE(war.BattleTimeOpen()) << "a countdown stays through the notices that close the run timer";
    EXPECT_TRUE(war.BattleTimeCountsDown());
}

TEST_F(WarHudTest, TheBattlesStartAndEndShowTheirBanners) {
    HudWar& war = *Hud.War;
    Inform(18, Bytes{0});
    EXPECT_EQ(Banner(), "0") << "the battle's start";
    EXPECT_TRUE(war.BattleTimeOpen());
    EXPECT_FALSE(war.BattleTimeCountsDown()) << "its clock counts up from zero";
    // Without an avatar the own race is 0: won when it is the first byte, lost when it is neither, and the second
    // byte is the race that lost to it.
    const std::pair<Bytes, std::string> ends[] = {{{0, 1}, "1"}, {{1, 2}, "2"}, {{1, 0}, "3"}};
    for (const auto& [body, shown] : ends) {
        Inform(19, body);
        EXPECT_EQ(Banner(), shown) << "one banner at a time";
    }
    EXPECT_EQ(war.BannersShown, 4);
}

TEST_F(WarHudTest, TheOwnRaceIsTheSelectedCharactersAlsoWhileNoAvatarStands) {
    // A character of the third race, between two maps: the login has it, no map entry has an avatar yet.
    Logins.Login().Session.Selected = CharacterSlot{.Name = "Ivo", .RaceSex = 4};
    Inform(19, Bytes{2, 0});
    EXPECT_EQ(Banner(), "1") << "the own race won";
    Inform(19, Bytes{0, 2});
    EXPECT_EQ(Banner(), "3") << "the own race lost";
}

TEST_F(WarHudTest, TheStonesHpShowsAndHides) {
    ByteWriter rates;
    rates.U16(5000).U16(10000).U16(12000);
    ASSERT_TRUE(Route({13, 33}, rates.Take()));
    HudWar& war = *Hud.War;
    EXPECT_TRUE(war.CrystalHpOpen());
    EXPECT_FLOAT_EQ(war.CrystalRates[0], 0.5f);
    EXPECT_FLOAT_EQ(war.CrystalRates[2], 1.0f) << "beyond full shows as full";
    ASSERT_TRUE(Route({13, 34}, {}));
    EXPECT_FALSE(war.CrystalHpOpen());
    EXPECT_FALSE(Logins.Feature<WarFeature>().StoneRates);
}

}  // namespace
}  // namespace zq
