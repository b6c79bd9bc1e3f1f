// The combine topic's answers and presses: refusals in a box or as a system line, an accept answer, the fee
// question, the result that waits for the windows, and "continue" that opens the window again only near the NPC.
#include <gtest/gtest.h>

#include "App/Features/CombineFeature.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/World/WorldModel.h"
#include "Protocol/Catalogue/Op.h"
#include "Support/App/HudLoginTest.h"
#include "Support/SampleGame.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Combine/ZqCombineWindows.h"

namespace zq {
namespace {

Bytes Result(uint8_t err, uint8_t dlg = 1) {
    ByteWriter out(300);
    out.WriteAt<uint8_t>(0, err);
    out.WriteAt<uint8_t>(1, dlg);
    out.WriteAt<uint32_t>(6, 0xAB);
    out.WriteAt<uint8_t>(11, 1);
    out.WriteAt<uint8_t>(13, 18);
    out.WriteAt<uint32_t>(16, 2);
    return Bytes(out.View().begin(), out.View().end());
}

class CombineFeatureTest : public HudLoginTest {
protected:
    CombineFeatureTest() : HudLoginTest(SampleGameFolder()) {
        // The login is made with no screen up: the tests put the HUD up themselves, when they need it.
        Logins.Answers.Screen = nullptr;
        Logins.NewLogin().Session.State = SessionState::InWorld;
        Logins.NewMap({0, 0, 0});
        Combine().Combine().Send = [this](ByteView frame) {
            Sent.emplace_back(frame.begin(), frame.end());
            return true;
        };
    }
    CombineFeature& Combine() { return Logins.Feature<CombineFeature>(); }
    void Tick(double seconds = 0) {
        Logins.App.Clock.Real += static_cast<float>(seconds);
        Combine().TickCombine();
    }
    EntityRef Npc(uint32_t serial, float x) {
        WorldModel& model = Logins.Login().Model;
        model.OnAppear({.Kind = ObjKind::Npc, .Index = 3, .Serial = serial, .X = x, .Z = 0, .Arriving = true});
        return model.TryGet(ObjKind::Npc, serial);
    }

    std::vector<Bytes> Sent;
};

TEST_F(CombineFeatureTest, ARefusalIsSaidInABoxOrAsASystemLineAndAnAcceptAnswerIsOnlyLogged) {
    Logins.Answers.Screen = &Hud;
    Tick();
    ASSERT_TRUE(Combine().Windows());
    Combine().OpenCombine(Npc(77, 10));
    EXPECT_TRUE(Combine().OnCombinePacket(Op::combine_ex_item_result_zocl, Result(3)));
    ASSERT_TRUE(ZqUiKit::LastMessage && ZqUiKit::LastMessage->Open());
    EXPECT_EQ(ZqUiKit::LastMessage->Text, ZqStep3Data::Text(2290));
    EXPECT_TRUE(Combine().OnCombinePacket(Op::combine_ex_item_result_zocl, Result(25)));
    EXPECT_NE(Logins.Login().Combat.System.back().find("25"), std::string::npos);
    EXPECT_TRUE(Combine().Combine().Open) << "a refusal leaves the window open";

    ZqUiKit::LastMessage->PressOk();
    Combine().CombinePress();
    ASSERT_TRUE(ZqUiKit::LastMessage->Open());
    EXPECT_EQ(ZqUiKit::LastMessage->Text, ZqStep3Data::Text(CombineFeature::TextNoRecipe)) << "empty slots";

    EXPECT_TRUE(Combine().OnCombinePacket(Op::combine_ex_item_accept_result_zocl, {}));
    EXPECT_EQ(Combine().LastAccept, -1);
    EXPECT_TRUE(Combine().OnCombinePacket(Op::combine_ex_item_accept_result_zocl, Bytes{0}));
    EXPECT_EQ(Combine().LastAccept, 0);
    EXPECT_EQ(Log.Count("(7,36) accept result 0"), 1);
    EXPECT_FALSE(Combine().OnCombinePacket({7, 16}, Bytes{0}));
}

TEST_F(CombineFeatureTest, AResultBeforeTheWindowsWaitsForThemAndContinueAwayFromTheNpcEnds) {
    EXPECT_TRUE(Combine().OnCombinePacket(Op::combine_ex_item_result_zocl, Result(0)));
    EXPECT_FALSE(Combine().Windows());
    EXPECT_FALSE(Combine().Combine().ResultOpen) << "held until the windows exist";
    Tick(30);
    EXPECT_FALSE(Combine().Combine().ResultOpen);
    Logins.Answers.Screen = &Hud;
    Tick(1);
    ASSERT_TRUE(Combine().Windows());
    EXPECT_TRUE(Combine().Combine().ResultOpen);

    // Opening at an NPC waits for the result to be taken; "continue" near the NPC opens an empty window again, and
    // far from it only takes the result.
    Combine().OpenCombine(Npc(77, 10));
    EXPECT_FALSE(Combine().Combine().Open) << "no new window while a result is open";
    Combine().CombineAccept(true);
    EXPECT_FALSE(Combine().Combine().ResultOpen);
    EXPECT_FALSE(Combine().Combine().Open) << "the result came without an NPC";
    Combine().OpenCombine(Npc(77, 10));
    ASSERT_TRUE(Combine().Combine().Open);
    EXPECT_TRUE(Combine().OnCombinePacket(Op::combine_ex_item_result_zocl, Result(0)));
    Combine().CombineAccept(true);
    EXPECT_TRUE(Combine().Combine().Open);
    Combine().OpenCombine(Npc(78, 45));
    EXPECT_TRUE(Combine().OnCombinePacket(Op::combine_ex_item_result_zocl, Result(0)));
    Combine().CombineAccept(true);
    EXPECT_FALSE(Combine().Combine().Open);
    EXPECT_EQ(Sent.size(), 3u) << "each success is accepted";
}

}  // namespace
}  // namespace zq
