// What the touch overlay costs a frame with every button shown and filled: three fingers held (the stick, the attack
// button and one on the world), the pointers, the buttons' contents and the canvas's layout, headless at 1280x720.
// A steady frame must allocate nothing.

#include <vector>

#include "Budget.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "UI/Touch/ZqTouchArt.h"
#include "UI/Touch/ZqTouchControls.h"
#include "UI/Touch/ZqTouchGestures.h"

namespace zq {
namespace {

ZQ_BUDGET("touch") {
    constexpr Vec2i Screen{1280, 720};
    InputSystem input;
    CanvasSystem canvases(&input);
    canvases.SetScreenSize(Screen);
    const SpritePtr icon = ZqTouchArt::MakeCircle(32);
    ZqTouchControls::Sources sources;
    sources.LinkPage = [] { return 0; };
    sources.SlotIcon = [&](int slot, float& cd, bool& dim) {
        cd = float(slot % 3) * 0.3f;
        dim = slot % 4 == 0;
        return icon;
    };
    sources.Potion = [&](int kind, float& cd, int& count) {
        cd = 0.2f;
        count = 10 + kind;
        return icon;
    };
    sources.Weapon = [&] { return icon; };
    ZqTouchControls view(canvases, 400, true, nullptr, std::move(sources));
    Vec2 stick{0};
    ZqTouchGestures::Requests requests;
    requests.InWorld = [] { return true; };
    requests.Attack = [](bool) {};
    requests.Stick = [&](Vec2 v) { stick = v; };
    ZqTouchGestures gestures(view, nullptr, std::move(requests));
    view.UpdateScreen(Screen, {0, 0, float(Screen.x), float(Screen.y)});
    const Vec2 attack = view.Buttons()[size_t(view.IndexOf("attack"))].At * view.Ppm();
    input.TouchDown(1, {100, 360});
    input.TouchDown(2, attack);
    input.TouchDown(3, {800, 400});
    std::vector<ZqTouchPointer> ptrs;
    ptrs.reserve(16);
    double now = 0;
    float wiggle = 0;
    bool landed = false;
    const auto frame = [&] {
        now += 1.0 / 60;
        wiggle = wiggle > 0 ? -2 : 2;
        // The fingers land in the first frame and the stick's finger sways from the second on.
        if (landed) input.TouchMove(1, {100 + 40 + wiggle, 360});
        landed = true;
        input.Settle();
        view.UpdateScreen(Screen, {0, 0, float(Screen.x), float(Screen.y)});
        ptrs.clear();
        gestures.Gather(input.Touches(), nullptr, ptrs);
        gestures.Frame(ptrs, now);
        view.Refresh();
        canvases.Frame(now);
    };
    for (int i = 0; i < 10; ++i)
        frame();
    const double ms = BestCpuMs(frame, 50);
    report.AtMost("touch: overlay frame, all 28 buttons shown, three fingers held", ms, 0.3, "ms");
    report.AtLeast("touch: the stick follows its finger", stick.x, 0.1, "deflection");
    const int64_t allocations = CountAllocations(frame);
    report.AtMost("touch: allocations in a steady frame", static_cast<double>(allocations), 0, "calls");
}

}  // namespace
}  // namespace zq
