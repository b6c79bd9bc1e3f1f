// What running effects cost the main thread before drawing: many particle systems stepped and handed to the
// renderer, and what they allocate once they run.

#include "Budget.h"
#include "Support/View/FxFixture.h"
#include "View/Effects/ZqMagic.h"

namespace zq {

ZQ_BUDGET("effects: particles") {
    FxFixture fx;
    fx.Engine->AddCamera({0, 20, -60}, {0, 0, 0});
    // With live_time 1 against emit_time 1000, emission far outlasts the frames run below, so the
    // systems keep replacing the particles that die.
    fx.Write("p/steady.json", R"({"mesh": "m/quad.glb", "num": 40, "live_time": 1, "emit_time": 1000,
        "emit_shape": "sphere", "emit_max": [5, 5, 5], "start_power": {"min": [-3, 5, -3], "max": [3, 12, 3]},
        "gravity": [0, -4, 0], "keys": [{"time": 0.5, "alpha": 255, "scale": 2}, {"time": 1, "alpha": 0}]})");
    fx.Write("s/steady.json", R"({"tracks": [{"entity_kind": "particle", "ref": "p/steady.json"}]})");
    // The mesh is awaited before any effect plays, which keeps its loading out of the warm-up and
    // the measured frames.
    static_cast<void>(fx.Await(ZqFx::Template("m/quad.glb")));
    constexpr int Magics = 50;
    for (int i = 0; i < Magics; ++i) {
        // A grid ten wide, 20 apart: magic 23 stands at x = 60, z = 40.
        const Handle<ZqMagic> magic =
            ZqFx::Play("s/steady.json", FxAnchor::At({float(i % 10) * 20, 0, float(i / 10) * 20}));
        magic->Loop = true;
    }
    fx.Engine->Frames(90);
    constexpr int Frames = 30;
    const double ms = BestCpuMs([&] { fx.Engine->Frames(Frames); }, 5) / Frames;
    report.AtMost("effects: frame with 50 running particle systems of 40", ms, 2, "ms");
    // The limit is zero, so even one allocation across the ten frames (0.1 a frame) breaks the
    // budget.
    const int64_t allocations = CountAllocations([&] { fx.Engine->Frames(10); });
    report.AtMost("effects: allocations a frame of running particle systems", double(allocations) / 10, 0, "");
}

}  // namespace zq
