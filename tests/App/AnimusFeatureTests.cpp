#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/AnimusFeature.h"
#include "App/Session/WorldEntry.h"
#include "Game/Services/ZqFeatures.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"

namespace zq {
namespace {

TEST(AnimusFeatureTest, TakesItsMessagesOnlyWhileTheServerHasTheFeatureAndStartsAfreshPerLogin) {
    ScopedPlatform platform;
    MemoryLog log;
    ZqGameApp app(log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false});
    app.Start();
    const bool was = ZqFeatures::Animus();
    const Bytes attack{0};
    const auto route = [&](ZqOp op) { return app.App.Router.Route(op, ByteView(attack.data(), attack.size())); };

    ZqFeatures::SetAnimus(false);
    EXPECT_FALSE(route({22, 6}));
    EXPECT_EQ(FeatureOf<AnimusFeature>(*app.OfLogin()).State->Mode, 1) << "switched off, the mode stays";

    ZqFeatures::SetAnimus(true);
    EXPECT_TRUE(route({22, 6}));
    EXPECT_EQ(FeatureOf<AnimusFeature>(*app.OfLogin()).State->Mode, 0);
    EXPECT_FALSE(route({22, 99})) << "unknown messages go on down the chain";
    FeatureOf<AnimusFeature>(*app.OfLogin()).Flow.Tick();

    app.Entry.NewSession();
    EXPECT_EQ(FeatureOf<AnimusFeature>(*app.OfLogin()).State->Mode, 1) << "a new login forgets the animus";
    ZqFeatures::SetAnimus(was);
}

}  // namespace
}  // namespace zq
