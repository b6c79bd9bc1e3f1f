// What the autofarm's driver costs the main thread: one decision of the controller's driver in a zone crowded with
// a thousand monsters while it fights its target, which must allocate nothing, and the rebuild of the usable skill
// list that the driver, the training and the server menu share.
#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/AutofarmFeature.h"
#include "Base/Random.h"
#include "Budget.h"
#include "Game/Autofarm/ZqFarmSfs.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/ZqWire.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"

namespace zq {
namespace {

constexpr uint16_t ZoneId = 3;

Bytes Zones() {
    ByteWriter out;
    out.U8(1).U8(1).U32(1);
    out.U16(ZoneId).U16(0).FixedText("map", 16).FixedText("key", 24).FixedText("Field", 48);
    out.U8(1).U8(200).F32(0).F32(0).F32(700);
    return out.Take();
}

Bytes Running() {
    ByteWriter out;
    out.U8(1).U8(1).U8(0).U8(0).U8(1).U16(ZoneId).U32(3600).U32(0).U32(3600).U32(3600).U8(0).U8(0).U8(10);
    return out.Take();
}

ZQ_BUDGET("autofarm driver") {
    GameData data{{"--data", SampleGameFolder().string()}};
    MemoryLog log;
    ZqGameApp app{log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false}};
    app.Start();
    app.Session()->Mover.emplace(0, [](Bytes) { return true; });
    app.ReplaceMap({0, 0, 0}, 0).Ready = true;
    app.Session()->State = SessionState::InWorld;
    CombatModel& combat = app.Login()->Combat;
    combat.Hp = combat.MaxHp = 100;
    combat.Send = [](const Bytes&) { return true; };
    app.Login()->Step3.Send = [](const Bytes&) { return true; };
    AutofarmFeature& farm = FeatureOf<AutofarmFeature>(*app.OfLogin());
    farm.Link = {.Send = [](const Bytes&) { return true; }, .Open = [] { return true; }};
    farm.AutofarmSettings().HpPct = 0;
    // A thousand monsters strewn over the zone and beyond it; the nearest is the one that the driver fights.
    WorldModel& model = app.Login()->Model;
    Random random(11);
    for (uint32_t serial = 1; serial <= 1000; ++serial) {
        const float x = serial == 1 ? 8 : random.Range(-900.0f, 900.0f);
        const float z = serial == 1 ? 0 : random.Range(-900.0f, 900.0f);
        model.OnAppear({.Kind = ObjKind::Monster, .Index = uint16_t(serial), .Serial = serial, .X = x, .Z = z});
        model.TryGet(ObjKind::Monster, serial)->Pos = {x, 0, z};
    }
    const Bytes zones = Zones(), running = Running();
    app.App.Router.Route({90, 14}, zones);
    app.App.Router.Route({90, 13}, running);
    double now = 10;
    const auto decide = [&] {
        // A little over the step, so that the float clock never lands just short of the next decision.
        now += AutofarmFeature::DecisionStep + 0.001;
        app.App.Clock.Real = float(now);
        farm.TickAutofarm();
    };
    for (int warm = 0; warm < 20; ++warm)
        decide();
    report.AtLeast("autofarm driver: decisions made", double(farm.Decisions), 20, "");
    report.AtLeast("autofarm driver: the nearest monster fought", farm.AutofarmTarget() && combat.Attacking ? 1 : 0, 1,
                   "");
    constexpr int Decisions = 200;
    const double ms = BestCpuMs([&] {
        for (int decision = 0; decision < Decisions; ++decision)
            decide();
    });
    report.AtMost("autofarm driver: one decision among 1,000 monsters", ms / Decisions, 0.1, "ms");
    report.AtMost("autofarm driver: allocations of a steady decision", double(CountAllocations(decide)), 0, "");

    // The usable list, made anew as each second runs out.
    ZqFarmSfs sfs([&now] { return now; });
    const Step3Model& step3 = app.Login()->Step3;
    const double rebuild = BestCpuMs([&] {
        for (int round = 0; round < 100; ++round) {
            now += ZqFarmSfs::CacheSeconds + 0.01;
            KeepAlive(sfs.UsableSfs(&step3));
        }
    });
    report.AtMost("autofarm driver: usable skill list rebuilt", rebuild / 100, 0.2, "ms");
}

}  // namespace
}  // namespace zq
