/*
 * Checks what the character window is made of and when it has to be redrawn. FromApp gathers the
 * shown data from the login, and Inputs gives a value to compare, so that a difference means a
 * redraw. The tests change one source at a time, namely the server's resistances, the combat
 * points and the ridden unit, and look at both.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/CharInfoFeature.h"
#include "App/Features/UnitFeature.h"
#include "Game/Combat/CombatModel.h"
#include "Net/Session/ZqSession.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"

namespace zq {
namespace {

struct CharInfoFeatures : testing::Test {
    CharInfoFeatures() {
        app.Start();
        // FromApp gives no data without a selected character. RaceSex 3 is the one whose race name
        // reads Rivo.
        app.Login()->Session.Selected = CharacterSlot{.Name = "Ada", .RaceSex = 3};
    }

    bool Route(ZqOp op, const Bytes& body) { return app.App.Router.Route(op, body); }
    CharInfoFeature& Info() { return FeatureOf<CharInfoFeature>(*app.OfLogin()); }

    ScopedPlatform platform;
    MemoryLog log;
    ZqGameApp app{log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false}};
};

TEST_F(CharInfoFeatures, TheServersResistancesReplaceTheComputedOnesUntilTheNextWorldEntry) {
    EXPECT_FALSE(Info().ServerResist().Set);
    // Four signed 16-bit numbers, low byte first: 2C 01 is 300, F6 FF is -10, 00 80 is -32768 and
    // 05 00 is 5. The sign must survive the widening to 32 bits.
    EXPECT_TRUE(Route({11, 20}, Bytes{0x2C, 0x01, 0xF6, 0xFF, 0x00, 0x80, 0x05, 0x00})) << "the message is consumed";
    ASSERT_TRUE(Info().ServerResist().Set);
    EXPECT_EQ(Info().ServerResist().Values, (std::array<int32_t, 4>{300, -10, -32768, 5}));
    const auto data = Info().FromApp();
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->Resist, (std::array<int32_t, 4>{300, -10, -32768, 5}));

    const int32_t version = Info().ServerResist().Version;
    // Five bytes where eight are needed. The version must stay too, or the window would be redrawn
    // for nothing.
    Route({11, 20}, Bytes{1, 0, 2, 0, 3});
    EXPECT_EQ(Info().ServerResist().Values[0], 300) << "a short body changes nothing";
    EXPECT_EQ(Info().ServerResist().Version, version);

    // This message is the next world entry. It drops the server's values, and the shown
    // resistances are the computed ones again.
    Route({3, 4}, Bytes(8, 0));
    EXPECT_FALSE(Info().ServerResist().Set);
    EXPECT_EQ(Info().FromApp()->Resist, Info().FromApp()->Stats.Resist);
}

TEST_F(CharInfoFeatures, ChangesThatWouldCancelInAWeightedSumStillCountAsAChange) {
    CombatModel& combat = app.Login()->Combat;
    const ZqCharInfoInputs before = Info().Inputs();
    // HP +3 with FP -1 left the old weighted signature (HP + 3 x FP) as it was.
    combat.Hp += 3;
    // The weighted sum moves by 3 - 3 x 1 = 0, so it would have missed this change.
    combat.Fp -= 1;
    EXPECT_NE(Info().Inputs(), before);
    // Putting the points back must give equal inputs again, so the comparison goes by value and
    // not by a count of changes.
    combat.Hp -= 3;
    combat.Fp += 1;
    EXPECT_EQ(Info().Inputs(), before);

    const auto data = Info().FromApp();
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->Name, "Ada");
    EXPECT_EQ(data->Race, "Rivo") << "without the game's texts the race keeps its own name";
    EXPECT_FALSE(data->Abilities.has_value()) << "no ability rows before the mastery counters arrive";
    app.Login()->Session.Selected.reset();
    EXPECT_FALSE(Info().FromApp().has_value());
}

TEST_F(CharInfoFeatures, RidingABattleUnitShowsTheUnitsNumbersAndRedrawsTheWindow) {
    const GameData data;
    data.Write("units.json", R"({"parts": [{"def": [100]}, {"def": [100]}, {"def": [100]}, {"def": [100]}]})");
    // Taken on foot, before the unit is set up, so that the end of the test can show that
    // dismounting brings the same state back.
    const ZqCharInfoInputs walking = Info().Inputs();
    const ZqCharStats own = Info().FromApp()->Stats;
    ZqUnitState& units = FeatureOf<UnitFeature>(*app.OfLogin()).Units;
    units.Slots[1].Frame = 0;
    // The first three parts point to row 0 of their tables, with a defence of 100 each. The 255
    // leaves the weapon's place empty.
    units.Slots[1].Parts = {0, 0, 0, 255, 0, 0};
    units.DeliveredSlot = 1;
    units.Riding = true;
    EXPECT_NE(Info().Inputs(), walking) << "mounting changes what the window is made of";

    const ZqCharStats ridden = Info().FromApp()->Stats;
    EXPECT_EQ(ridden.GenMin, 0) << "a unit without a weapon has no attack";
    EXPECT_EQ(ridden.GenMax, 0);
    EXPECT_EQ(ridden.ForceMin, 0);
    EXPECT_EQ(ridden.ForceMax, 0);
    // Worked out: 100 x 0.2 + 100 x 0.4 + 100 x 0.3 = 90.
    EXPECT_EQ(ridden.Defence, 90) << "a fifth, two fifths and three tenths of the head, body and legs";
    EXPECT_EQ(ridden.Resist, own.Resist) << "the character's resistances stay";

    units.Riding = false;
    EXPECT_EQ(Info().Inputs(), walking);
    EXPECT_EQ(Info().FromApp()->Stats.GenMin, own.GenMin);
}

}  // namespace
}  // namespace zq
