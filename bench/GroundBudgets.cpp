// What the items on the ground cost the main thread each frame: sixty boxes around the avatar with their views
// shown by range, expiry watched, the pointer's box picked and the Alt labels chosen, stacked and shown.

#include "App/Play/GroundItems.h"
#include "Budget.h"
#include "Support/App/GroundField.h"
#include "UI/Hud/HudGroundNames.h"
#include "UI/Hud/ZqHud.h"

namespace zq {
namespace {

ZQ_BUDGET("ground") {
    GroundField field;
    GroundItems& ground = field.Login.Feature<GroundItems>();
    constexpr int Frames = 200;
    ground.TickGround();
    const double ms = BestCpuMs([&] {
        for (int frame = 0; frame < Frames; ++frame)
            ground.TickGround();
    });
    report.AtMost("ground: 60 item views and their labels, a frame", ms / Frames, 0.3, "ms");
    report.AtLeast("ground: labels shown with Alt", static_cast<double>(field.Hud->GroundNames->GroundNamesShown),
                   GroundBoxes, "labels");
    report.AtMost("ground: allocations in a steady frame",
                  static_cast<double>(CountAllocations([&] { ground.TickGround(); })), 0, "calls");
}

}  // namespace
}  // namespace zq
