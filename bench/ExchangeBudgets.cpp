// What the exchange window's rate graph costs the main thread: every rate message redraws it whole, three races of
// twelve points each, 33 segments.

#include "Budget.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Exchange/ZqExchange.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Windows/Exchange/ZqExchangeWindow.h"

namespace zq {
namespace {

ZQ_BUDGET("exchange graph") {
    GameData data{{"--data", SampleGameFolder().string()}};
    HeadlessEngine engine{{1280, 720}};
    InputSystem input{engine};
    CanvasSystem canvases{engine, input};
    ZqUiSkin skin{SampleGameFolder() / "Assets" / "out", false};
    ZqHud hud(skin, "DejaVu Sans");
    ZqExchange model;
    for (int race = 0; race < 3; ++race) {
        for (int k = 0; k < 12; ++k)
            model.Guide[race].push_back(60 + 17 * ((k * (race + 3)) % 11));
    }
    ZqExchangeWindow window(hud.Ui, *hud.Root(), model,
                            [] { return ZqExchangeWindow::Purse{.Gold = 500, .Currency = 900000}; }, {});
    window.Show();
    report.AtLeast("exchange graph: segments drawn", window.GraphSegments(), 33, "segments");
    const double redraw = BestCpuMs([&] { window.DrawGraph(0); }, 20);
    report.AtMost("exchange graph: redraw of 33 segments", redraw, 1, "ms");
}

}  // namespace
}  // namespace zq
