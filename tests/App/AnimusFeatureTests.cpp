/*
 * Feeds hand-built message bodies through the application's router, command table and login, then
 * checks the animus state, the world model's entities and the log. The fixture turns the static
 * feature switch on before the app starts and puts the old value back at the end. The feature is
 * looked up through the current login on each use, so a test that starts a new session sees that
 * session's state.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/AnimusFeature.h"
#include "App/Registry/Names.h"
#include "App/Session/WorldEntry.h"
#include "Base/Bytes.h"
#include "Game/Animus/ZqAnimusData.h"
#include "Game/Character/Step3Model.h"
#include "Game/Services/ZqFeatures.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "UI/Windows/Animus/ZqWindows6.h"

namespace zq {
namespace {

/// (3,18): object index, kind, serial, position, level and master.
Bytes Created(uint32_t serial, uint8_t level, uint32_t master) {
    // Index 7, kind 0 and the place (10, 0, 20) are fixed; the tests vary only the serial, the
    // level and the master.
    return ByteWriter().U16(7).U16(0).U32(serial).I16(10).I16(0).I16(20).U8(level).U32(master).Take();
}

/// (4,7): serial, position, target and speed.
Bytes Moved(uint32_t serial, float speed) {
    return ByteWriter().U32(serial).I16(10).I16(0).I16(20).I16(30).I16(40).F32(speed).Take();
}

struct AnimusFeatures : testing::Test {
    AnimusFeatures() {
        // The switch outlives the fixture, so its value is kept before it is changed; otherwise
        // later tests would inherit it.
        was = ZqFeatures::Animus();
        ZqFeatures::SetAnimus(true);
        app.Start();
    }
    ~AnimusFeatures() override { ZqFeatures::SetAnimus(was); }

    bool Route(ZqOp op, const Bytes& body) { return app.App.Router.Route(op, body); }
    AnimusFeature& Animus() { return FeatureOf<AnimusFeature>(*app.OfLogin()); }
    EntityRef Entity(uint32_t serial) { return app.Login()->Model.TryGet(ObjKind::Animus, serial); }
    // A line counts once however often it holds the part, so an expected 1 also shows that the
    // message was not logged twice.
    int Logged(std::string_view part) {
        const std::vector<std::string> lines = log.Lines();
        return static_cast<int>(std::ranges::count_if(
            lines, [&](const std::string& line) { return line.find(part) != std::string::npos; }));
    }

    ScopedPlatform platform;
    // Declared before the app, which is built from it and destroyed before it.
    MemoryLog log;
    bool was = false;
    ZqGameApp app{log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false}};
};

TEST_F(AnimusFeatures, TakesItsMessagesOnlyWhileTheFeatureIsOnAndStartsAfreshPerLogin) {
    // The app started with the switch on, so these refusals show that it is read for each message
    // and command, not just at the start.
    ZqFeatures::SetAnimus(false);
    EXPECT_FALSE(Route({22, 6}, Bytes{0}));
    EXPECT_FALSE(Route({3, 18}, Created(5, 1, 0)));
    EXPECT_FALSE(app.App.Commands.Run(Command::AnimusKey, static_cast<int>(ZqAction::AnimusTarget)));
    EXPECT_EQ(Animus().State->Mode, 1) << "switched off, the mode stays";

    ZqFeatures::SetAnimus(true);
    EXPECT_TRUE(Route({22, 6}, Bytes{0}));
    EXPECT_EQ(Animus().State->Mode, 0);
    EXPECT_FALSE(Route({22, 99}, Bytes{0})) << "unknown messages go on down the chain";
    // Two bytes are less than the serial alone needs in (3,18) or (4,7); the answer tells who owns
    // the message, not whether its body could be read.
    const Bytes shortBody{1, 2};
    for (const ZqOp op : {ZqOp{3, 18}, ZqOp{4, 13}, ZqOp{4, 24}, ZqOp{4, 7}, ZqOp{3, 26}, ZqOp{22, 12}})
        EXPECT_TRUE(Route(op, shortBody)) << "a short (" << int(op.Type) << "," << int(op.Sub) << ") is still taken";

    // Mode was left at 0 above, so the 1 found afterwards can only come from a fresh state.
    app.Entry.NewSession();
    EXPECT_EQ(Animus().State->Mode, 1) << "a new login forgets the animus";
}

TEST_F(AnimusFeatures, TheItemListIsPassedOnAndFillsTheAnimusStorage) {
    // Two entries follow the count: index 1 with 500 and 0x00640032, then index 0xFF with zeros,
    // which must not be stored.
    Bytes list = ByteWriter().U8(2).U8(1).U32(500).U32(0x00640032).Fill(5).U8(0xFF).U32(0).U32(0).Fill(5).Take();
    EXPECT_FALSE(Route({3, 15}, list)) << "others read the list too";
    const std::vector<HeldItem> stones = app.Login()->Step3.Inventory.InStorage(ZqAnimusFlow::StorageAnimus);
    ASSERT_EQ(stones.size(), 1u) << "an empty slot is no stone";
    EXPECT_EQ(stones[0]->Index, 1);
    EXPECT_EQ(stones[0]->Dur, 500u);
    EXPECT_EQ(stones[0]->Upt, 0x00640032u);
}

TEST_F(AnimusFeatures, AnAppearanceBecomesAnAnimusOfTheWorldAndItsOwnIsTheSummonedOne) {
    // The avatar's serial decides whose animus it is: master 77 makes 900 the summoned one, master
    // 55 leaves it alone.
    app.Login()->Session.AvatarSerial = 77;
    *Animus().State = {.ItemSerial = 3, .Kind = 0};
    EXPECT_TRUE(Route({3, 18}, Created(900, 45, 77)));
    const EntityRef e = Entity(900);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->WireKind, 3);
    EXPECT_EQ(e->AnimusLevel, 45);
    EXPECT_EQ(e->MasterSerial, 77u);
    EXPECT_EQ(e->Name, ZqAnimusData::Name(0));
    EXPECT_EQ(Animus().State->ObjectSerial, 900u) << "the own master's animus is the one summoned";
    EXPECT_EQ(Animus().GradeOf(900), ZqAnimusData::Grade(1)) << "without its view the seeded grade stays";

    EXPECT_TRUE(Route({3, 18}, Created(901, 0, 55)));
    EXPECT_EQ(Entity(901)->AnimusLevel, 1) << "level 0 is level 1";
    EXPECT_EQ(Animus().State->ObjectSerial, 900u) << "another player's animus is not ours";

    // Pairs of the speed sent and the speed kept: 3 is raised to 45, 0 stays 0 and 50 passes
    // unchanged.
    const std::pair<float, float> speeds[] = {{3, 45}, {0, 0}, {50, 50}};
    for (const auto& [sent, fed] : speeds) {
        EXPECT_TRUE(Route({4, 7}, Moved(900, sent)));
        EXPECT_EQ(e->FeedSpeed, fed) << sent;
    }
    // None of the moves above leaves 12, so an appearance that touched the speed would show.
    e->FeedSpeed = 12;
    Route({3, 18}, Created(900, 45, 77));
    EXPECT_EQ(e->FeedSpeed, 12) << "an appearance without a speed leaves it";

    EXPECT_TRUE(Route({22, 12}, ByteWriter().U16(0).U32(900).U8(46).Take()));
    EXPECT_EQ(e->AnimusLevel, 46);
    EXPECT_EQ(Logged("(22,12) level up 900 -> 46"), 1);
}

TEST_F(AnimusFeatures, ARemovalForgetsTheObjectAndTheOwnIsLoggedOnlyWithAReason) {
    app.Login()->Session.AvatarSerial = 77;
    *Animus().State = {.ItemSerial = 3, .Kind = 0};
    Route({3, 18}, Created(900, 1, 77));
    EXPECT_TRUE(Route({3, 26}, ByteWriter().U16(0).U32(900).U8(0).Take()));
    EXPECT_FALSE(Entity(900));
    EXPECT_EQ(Animus().GradeOf(900), -1);
    EXPECT_EQ(Logged("own animus removed"), 0);
    // The first removal dropped the entity, so it has to appear again before the removal with
    // reason 2.
    Route({3, 18}, Created(900, 1, 77));
    Route({3, 26}, ByteWriter().U16(0).U32(900).U8(2).Take());
    EXPECT_EQ(Logged("(3,26) own animus removed (2)"), 1);
}

TEST_F(AnimusFeatures, KeysActForASummonerAndAnotherCharacterStartsAfresh) {
    Animus().TickAnimus();
    app.Login()->Session.Selected = CharacterSlot{.Name = "Ada", .RaceSex = 0};
    EXPECT_TRUE(Animus().AnimusKey(ZqAction::AnimusWindow)) << "handled, though nothing opens for a Zivoror";
    EXPECT_FALSE(Animus().Windows6() && Animus().Windows6()->RecallVisible());
    // The result tells whether the action belongs to the animus; Inventory does not, so it stays
    // free for others.
    EXPECT_FALSE(Animus().AnimusKey(ZqAction::Inventory));
    EXPECT_TRUE(app.App.Commands.Run(Command::AnimusKey, static_cast<int>(ZqAction::AnimusTarget)));

    app.Login()->Session.AvatarSerial = 77;
    // Lets the feature note serial 77 before the state is filled. A tick that finds another serial
    // than the last one resets the state, as 78 does below.
    Animus().TickAnimus();
    *Animus().State = {.ItemSerial = 3, .Kind = 0, .ObjectSerial = 900, .Mode = 0};
    Animus().TickAnimus();
    EXPECT_EQ(Animus().State->ItemSerial, 3) << "the same character keeps its animus";
    app.Login()->Session.AvatarSerial = 78;
    Animus().TickAnimus();
    EXPECT_EQ(Animus().State->ItemSerial, -1);
    EXPECT_EQ(Animus().State->Mode, 1);
}

}  // namespace
}  // namespace zq
