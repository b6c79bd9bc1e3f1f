// Crafting with a tool from the bag: opening the window by the tool's use, the produce button's one request and the
// make answer, on the sample game's recipes.
#include <gtest/gtest.h>

#include "App/Features/MakeFeature.h"
#include "Game/Character/Step3Model.h"
#include "Game/Items/InvItem.h"
#include "Game/Make/MakeModel.h"
#include "Support/App/HudLoginTest.h"
#include "Support/Game/SentFrames.h"
#include "Support/SampleGame.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Make/ZqMakeWindow.h"

namespace zq {
namespace {

constexpr uint16_t Hammer = 30, Ingots = 31, Ore = 32;

/// One login on an in-world screen of the sample game, with a smith's hammer, 5 iron ingots and 3 raw ironstones.
class MakeFeatureTest : public HudLoginTest {
protected:
    MakeFeatureTest() : HudLoginTest(SampleGameFolder()) {
        Logins.NewLogin().Session.State = SessionState::InWorld;
        Step3Model& step3 = Logins.Login().Step3;
        // Gives the character a valid class, without which the hammer would not open the model.
        // The last test swaps in -1 to show this.
        step3.Abilities.ClassIndexOf = [] { return 0; };
        step3.BagNum = 1;
        step3.Inventory.Insert(StorageCode::Bag, ServerItemTable{11}, 0, Hammer, 50, 0);
        step3.Inventory.Insert(StorageCode::Bag, ServerItemTable{18}, 0, Ingots, 5, 1);
        step3.Inventory.Insert(StorageCode::Bag, ServerItemTable{17}, 0, Ore, 3, 2);
        // EnsureMake creates the model here, and Model() relies on that when it dereferences the
        // pointer. The frame is copied from the view into the Bytes that SendFrame takes.
        Make().EnsureMake()->Send = [this](ByteView frame) {
            return _zone.SendFrame(Bytes(frame.begin(), frame.end()));
        };
    }

    MakeFeature& Make() { return Logins.Feature<MakeFeature>(); }
    MakeModel& Model() { return *Make().Make(); }
    ItemRef Item(uint16_t serial) { return Logins.Login().Step3.Items.Find(serial); }
    void Tick() { Logins.App.Frame.Run(TickRank::MakeTicker, TickRank::MakeTicker); }
    // A failed ASSERT leaves only this helper, not the calling test, so later failures in a test
    // may stem from here.
    void PickKnife() {
        ASSERT_TRUE(Make().OpenMakeForUse(Item(Hammer), "make"));
        Model().SelectTab(1);
        ASSERT_TRUE(Model().Pick(0));
    }

    SentFrames _zone;
};

TEST_F(MakeFeatureTest, TheToolsUseOpensTheWindowAndTheLeonToolOnlyItsBareWindow) {
    EXPECT_FALSE(Make().OpenMakeForUse(Item(Hammer), "upgrade"));
    PickKnife();
    Tick();
    EXPECT_EQ(Make().MakeOpens, 1);
    EXPECT_TRUE(Make().Window()->Visible());
    EXPECT_TRUE(Log.Has("make window kind 0 tool 30, level 1"));
    EXPECT_GT(Make().CountRecipes(), 0);

    EXPECT_TRUE(Make().OpenMakeForUse(Item(Hammer), "make4"));
    Tick();
    EXPECT_EQ(Make().LeonOpens, 1);
    EXPECT_FALSE(Make().Window()->Visible()) << "the crafting window closes for the Leon one";
    EXPECT_TRUE(Make().Window()->LeonVisible());
}

TEST_F(MakeFeatureTest, ProducePressedTwiceSendsOneRequestAndTheAnswerTakesTheMaterials) {
    PickKnife();
    Make().MakePress();
    // The first press left the model pending, so this one must not send a second frame.
    Make().MakePress();
    ASSERT_EQ(_zone.Frames.size(), 1u);
    const FrameView sent = *ZqWire::TryRead(_zone.Frames[0]);
    EXPECT_EQ(sent.Op, (ZqOp{7, 15}));
    // The tool's serial lies in bytes 1 and 2, low byte first: 30 and 0 for the hammer.
    EXPECT_EQ(sent.Body[1] | sent.Body[2] << 8, Hammer);
    // The two stacks are the ingots and the ore.
    EXPECT_TRUE(Log.Has("(7,15) recipe 0 tool 30, 2 stacks"));

    Logins.Login().Step3.Inventory.Insert(StorageCode::Bag, ServerItemTable{6}, 0, 33, 1, 3);
    EXPECT_TRUE(Make().OnMakePacket({7, 16}, Bytes{0}));
    // Recipe 0 uses two ingots and one ore: 5 - 2 = 3 here and 3 - 1 = 2 below. They are deducted
    // at the successful answer, not at the press.
    EXPECT_EQ(Item(Ingots)->Dur, 3u);
    EXPECT_EQ(Item(Ore)->Dur, 2u);
    EXPECT_EQ(Model().Made, 1);
    EXPECT_FALSE(Model().Pending);
}

TEST_F(MakeFeatureTest, AnEmptyAnswerOnlyEndsTheWaitAndAnEmptyClassEntryAllowsNoTool) {
    PickKnife();
    Make().MakePress();
    // An empty body has no code to read and is logged as -1. It ends the wait like any other
    // answer, but takes no materials.
    EXPECT_TRUE(Make().OnMakePacket({7, 16}, {}));
    EXPECT_TRUE(Log.Has("(7,16) make result -1"));
    EXPECT_FALSE(Model().Pending);
    EXPECT_EQ(Item(Ingots)->Dur, 5u);
    EXPECT_FALSE(Make().OnMakePacket({7, 17}, Bytes{0}));

    Logins.Login().Step3.Abilities.ClassIndexOf = [] { return -1; };
    // An entry of 0xFFFF means no class and is read as -1. The current class and the three history
    // entries make the four values expected below.
    Logins.Login().Step3.Abilities.ClassHistory = {0xFFFF, 0xFFFF, 0xFFFF};
    EXPECT_EQ(Make().MakeClasses(), (std::vector<int32_t>{-1, -1, -1, -1}));
    // PickKnife left the model open, so it is closed first; otherwise the check on Open would not
    // show what the next call did.
    Model().Close();
    // True means that the tool's use was handled, even though the class check then keeps the model
    // closed.
    EXPECT_TRUE(Make().OpenMakeForUse(Item(Hammer), "make"));
    EXPECT_FALSE(Model().Open) << "no class of the character may use the hammer";
}

}  // namespace
}  // namespace zq
