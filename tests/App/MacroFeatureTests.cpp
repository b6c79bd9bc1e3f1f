/*
 * Drives two login features by routing raw message bodies through a started game app, then reads
 * back their state and counters. The fixture's constructor starts the app, so a login exists
 * before a test looks up its features. Route's result tells a message that was taken (true) from
 * one passed on to other readers (false). No test opens a zone connection, so saves and gestures
 * are refused and the send counters stay 0.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/GestureFeature.h"
#include "App/Features/MacroFeature.h"
#include "Game/Combat/CombatModel.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Records/HotBarRecords.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"

namespace zq {
namespace {

struct PlayFeatures : testing::Test {
    PlayFeatures() { app.Start(); }

    bool Route(ZqOp op, const Bytes& body) { return app.App.Router.Route(op, body); }
    void Choose(const std::string& name) { app.Login()->Session.Selected = CharacterSlot{.Name = name}; }
    MacroFeature& Macros() { return FeatureOf<MacroFeature>(*app.OfLogin()); }

    ScopedPlatform platform;
    MemoryLog log;
    ZqGameApp app{log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false}};
};

TEST_F(PlayFeatures, TheMacroRecordIsReadPassedOnAndForgottenWithItsCharacter) {
    Choose("Ada");
    Macros().TickMacros();
    // Only the four bytes from offset 12 get known values: 40, 0, 0, 0, which is 40 in
    // little-endian order.
    Bytes record(WireSize<macro_result>, 0xFF);
    record[12] = 40;  // the HP threshold
    record[13] = record[14] = record[15] = 0;
    EXPECT_FALSE(Route({3, 50}, record)) << "the record goes on to the other readers";
    // The same reference is read again after the switch to Bob, so the feature has to reset its
    // set in place.
    const MacroSet& set = Macros().Set;
    ASSERT_TRUE(set.Loaded);
    EXPECT_EQ(set.Potions.Value[0], 40u);
    EXPECT_FALSE(Macros().Save()) << "without a zone connection nothing goes out";

    Choose("Bob");
    Macros().TickMacros();
    EXPECT_EQ(set.Owner, "Bob");
    EXPECT_FALSE(set.Loaded) << "Ada's set is not Bob's";
    EXPECT_EQ(set.Potions.Value[0], 0u);
    EXPECT_EQ(Macros().Saves, 0);
}

TEST_F(PlayFeatures, GestureMessagesAreTakenAndRefusedRequestsSendNothing) {
    GestureFeature& gestures = FeatureOf<GestureFeature>(*app.OfLogin());
    EXPECT_TRUE(Route({13, 23}, Bytes{1, 0, 0, 0, 2}));
    EXPECT_TRUE(Route({13, 23}, Bytes{1, 0, 0, 0})) << "a short one is taken and ignored";
    EXPECT_EQ(gestures.Heard, 0) << "without a world view the message is only taken";

    EXPECT_FALSE(gestures.UseGesture(99)) << "no such gesture";
    app.Login()->Combat.Dead = true;
    EXPECT_FALSE(gestures.UseGesture(3)) << "the dead make no gestures";
    app.Login()->Combat.Dead = false;
    EXPECT_FALSE(gestures.UseGesture(3)) << "nor without a zone connection";
    EXPECT_EQ(gestures.Sent, 0);
}

}  // namespace
}  // namespace zq
