// The own siege kit through the started controller: the server's answers to a deploy and a release, as the avatar
// shows them, and the kit item that a refused release leaves in use.
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Play/VehiclePolicy.h"
#include "Base/Bytes.h"
#include "Game/Character/Step3Model.h"
#include "Game/Player/LocalPlayer.h"
#include "Protocol/ZqWire.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqSiegeVisual.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// Takes a siege kit through deploy and release, with the test playing the server. A use goes out
// through the item feature, the answer comes back through the router, and the clock with TickSiege
// carries the kit from unfolding to standing. Two states have to agree throughout: the serial of
// the kit in use, kept by ItemUseFeature, and the phase kept by VehiclePolicy, which the avatar's
// visual follows.
constexpr uint16_t KitSerial = 70;
constexpr uint16_t KitIndex = 2;

/// A started controller on a headless engine, in a map with its avatar shown, whose character holds a siege kit.
class SiegeKitTest : public ::testing::Test {
protected:
    SiegeKitTest() {
        _app.Start();
        World().SetLoadModels(false);
        _app.Session()->Mover.emplace(0, [](Bytes) { return true; });
        _app.ReplaceMap({0, 0, 0}, 0).Ready = true;
        // Dereferences the local player, which therefore has to exist by now; the mover and the
        // map are set up first.
        World().SpawnAvatar(*_app.Local(), {}, &_app.Login()->Combat);
        // Every frame counts as sent and is then dropped, since these tests judge by state and not
        // by what goes out.
        _app.Login()->Step3.Send = [](const Bytes&) { return true; };
        ByteWriter out;
        // Puts the kit into the bag as the server would. UseKit later finds it by KitSerial, so
        // the serial here has to be the same one.
        out.U8(StorageCode::Bag).U8(30).U16(KitIndex).U32(1).U16(KitSerial).U32(0);
        Route({17, 15}, out.Take());
    }

    ZqWorldView& World() { return *_app.World(); }
    ItemUseFeature& Use() { return FeatureOf<ItemUseFeature>(*_app.OfLogin()); }
    VehiclePolicy& Vehicle() { return FeatureOf<VehiclePolicy>(*_app.OfLogin()); }
    bool Route(ZqOp op, const Bytes& body) { return _app.App.Router.Route(op, ByteView(body.data(), body.size())); }
    // Sends only the request, (28,1) to deploy or (28,4) to release. The outcome waits for the
    // answer, which a test routes itself as (28,2) or (28,5).
    void UseKit(bool release) {
        const UseDecision decision{.Kind = UseKind::SiegeKit,
                                   .Frame = ZqWire::Build(release ? ZqOp{28, 4} : ZqOp{28, 1}, Bytes(2, 0)),
                                   .Release = release};
        Use().SendUse(_app.Login()->Step3.Items.Find(KitSerial), decision);
    }
    Handle<ZqSiegeVisual> AvatarKit() { return ZqSiegeVisual::Of(World().Avatar().Get(), false); }
    /// Deploys the kit and lets it stand.
    void Deploy() {
        UseKit(false);
        ASSERT_TRUE(Route({28, 2}, Bytes{0}));
        // One second past the phase's length, so that the next tick surely ends the unfolding.
        // Without the tick the phase would stay at Deploying, however far the clock has moved.
        _app.App.Clock.Real += float(ZqSiegeState::PhaseSeconds) + 1;
        Vehicle().TickSiege();
        ASSERT_EQ(Vehicle().Siege.Phase, SiegePhase::Deployed);
    }

    ScopedPlatform _platform;
    HeadlessEngine _engine;
    MemoryLog _log;
    ZqGameApp _app{_log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false}};
};

TEST_F(SiegeKitTest, TheAvatarUnfoldsItsKitOnTheDeployAnswerAndStopsWhereItStands) {
    ASSERT_TRUE(World().Avatar());
    UseKit(false);
    EXPECT_FALSE(AvatarKit()) << "nothing unfolds before the server agrees";
    // The avatar is set walking after the request, so it is the answer that has to stop it.
    _app.Local()->MoveTo({40, 0, 0});
    ASSERT_TRUE(_app.Local()->Moving());
    Route({28, 2}, Bytes{0});

    const Handle<ZqSiegeVisual> kit = AvatarKit();
    ASSERT_TRUE(kit) << "the own avatar shows the kit that the server let it deploy";
    EXPECT_EQ(kit->KitIndex, KitIndex);
    EXPECT_EQ(kit->Phase, SiegePhase::Deploying);
    EXPECT_FALSE(_app.Local()->Moving());

    UseKit(true);
    Route({28, 5}, Bytes{0});
    // Either phase will do: the test asks only that the kit no longer stands, not how far the
    // folding has come.
    EXPECT_TRUE(kit->Phase == SiegePhase::Releasing || kit->Phase == SiegePhase::Off) << "the kit folds away";
    EXPECT_EQ(Use().SiegeKitSerial, -1);
}

TEST_F(SiegeKitTest, ARefusedReleaseKeepsTheKitInUseUnlessTheKitIsAlreadyOff) {
    struct Case {
        uint8_t code;
        int serialAfter;
        SiegePhase phaseAfter;
    };
    // Code 3 refuses and the kit still stands, so its serial 70 comes back. Code 11 means the kit
    // is off already, so the serial stays -1 and the phase becomes Off.
    for (const Case c : {Case{3, KitSerial, SiegePhase::Deployed}, Case{11, -1, SiegePhase::Off}}) {
        SCOPED_TRACE(int(c.code));
        Deploy();
        ASSERT_EQ(Use().SiegeKitSerial, KitSerial);
        UseKit(true);
        ASSERT_EQ(Use().SiegeKitSerial, -1) << "the release goes out with the kit no longer counted as in use";
        Route({28, 5}, Bytes{c.code});
        EXPECT_EQ(Use().SiegeKitSerial, c.serialAfter);
        EXPECT_EQ(Vehicle().Siege.Phase, c.phaseAfter);
        EXPECT_EQ(Use().BuildUseContext().SiegeKitInUse, c.serialAfter)
            << "the next use of the kit asks for the release again rather than deploying once more";
        // Clears the siege as entering a map does, so that the second case deploys from the start
        // and not on top of a standing kit.
        Vehicle().SiegeOnEnterMap();
    }
}

}  // namespace
}  // namespace zq
