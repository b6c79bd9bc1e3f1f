// What the rank auras cost the main thread each frame: the rank markers of a crowd of two hundred players, some of
// them race leaders and stone holders, kept steady from frame to frame.

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Play/AuraTicks.h"
#include "Budget.h"
#include "Game/Ranks/ZqRankAura.h"
#include "Game/World/WorldModel.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "View/World/ZqRankAuras.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

constexpr int Players = 200;

}  // namespace

ZQ_BUDGET("rank auras") {
    ScopedPlatform platform;
    HeadlessEngine engine;
    MemoryLog log;
    ZqGameApp app{log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false}};
    app.Start();
    app.World()->SetLoadModels(false);
    WorldModel& model = app.Login()->Model;
    for (int i = 0; i < Players; ++i) {
        const auto serial = static_cast<uint32_t>(100 + i);
        uint64_t flags = 0;
        if (i % 3 == 0) flags |= ZqRankAura::Vice;
        if (i % 7 == 0) flags |= ZqRankAura::Patriarch;
        if (i % 11 == 0) flags |= ZqRankAura::Stone;
        model.OnAppear({.Kind = ObjKind::Player,
                        .Serial = serial,
                        .X = float(i % 20 * 30),
                        .Z = float(i / 20 * 30),
                        .RaceSex = uint8_t(i % 5),
                        .StateFlag = flags,
                        .HasState = true,
                        .Arriving = true});
    }
    AuraTicks& auras = FeatureOf<AuraTicks>(*app.OfLogin());
    auras.TickRankAura();
    int leaders = 0;
    for (int i = 0; i < Players; ++i)
        leaders += i % 3 == 0 || i % 7 == 0 || i % 11 == 0;
    // Otherwise the ticks below would measure a crowd that shows nothing.
    report.AtMost("rank auras: leaders of the crowd without their aura", double(leaders - ZqRankAuras::Active()), 0,
                  "");
    for (int frame = 0; frame < 3; ++frame)
        auras.TickRankAura();
    constexpr int Ticks = 100;
    const double ms = BestCpuMs([&] {
        for (int tick = 0; tick < Ticks; ++tick)
            auras.TickRankAura();
    });
    report.AtMost("rank auras: one tick of 200 players", ms / Ticks, 0.1, "ms");
    report.AtMost("rank auras: allocations of a steady tick of 200 players",
                  double(CountAllocations([&] { auras.TickRankAura(); })), 0, "");
}

}  // namespace zq
