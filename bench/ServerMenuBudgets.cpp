// What the server menu costs the main thread between its refreshes: each frame only the icons, dimming and cooldown
// sweeps of the shown bars are written, which must be quick and allocate nothing.

#include <memory>

#include "Budget.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Scenarios/ZqScenarios.h"
#include "Game/Tables/SfDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "UI/Common/HudIcons.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqBrandWidgets.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/ServerMenu/ZqServerMenuWindow.h"

namespace zq {
namespace {

ZQ_BUDGET("server menu") {
    GameData data{{"--data", SampleGameFolder().string()}};
    HeadlessEngine engine{{1280, 720}};
    InputSystem input{engine};
    CanvasSystem canvases{engine, input};
    ZqUiSkin skin{SampleGameFolder() / "Assets" / "out", false};
    for (const std::string_view pack : ZqHud::HudPacks)
        skin.Ensure(pack);
    ZqHud hud(skin, "DejaVu Sans");
    ZqBrand::LoadFonts(&hud.Ui);
    // Thirty slots of a scenario's three bars, filled from the sample game's skills and forces.
    ZqScenarios scenarios;
    ZqFarmBars& bars = *scenarios.Item(0);
    int filled = 0;
    for (const int type : {SfDef::SkillType, SfDef::ForceType})
        for (const SfDef& sf : ZqStep3Data::SfList(type))
            if (filled < ZqFarmBars::Count * ZqFarmBars::Slots && sf.Active) {
                bars.Set(filled / ZqFarmBars::Slots, filled % ZqFarmBars::Slots, sf.Code());
                ++filled;
            }
    // The same codes again where the tables hold fewer than thirty.
    for (int slot = filled; slot < ZqFarmBars::Count * ZqFarmBars::Slots; ++slot) {
        const int again = slot % filled;
        bars.Set(slot / ZqFarmBars::Slots, slot % ZqFarmBars::Slots,
                 bars.Get(again / ZqFarmBars::Slots, again % ZqFarmBars::Slots));
    }
    double now = 0;
    ZqServerMenuWindow::Requests requests;
    requests.Now = [&now] { return now; };
    requests.Scenarios = [&scenarios] { return &scenarios; };
    requests.SfIcon = [&skin](const SfDef& sf) { return HudIcons::Sf(skin, &sf); };
    requests.FarmSfRefusal = [](const SfDef&) { return 0; };
    // A sweep that moves every frame, as cooldowns do.
    float sweep = 0;
    requests.Cooldown = [&sweep](const SfDef&) { return sweep; };
    hud.SetVisible(true);
    ZqServerMenuWindow menu(hud.Ui, *hud.Root(), std::move(requests));
    menu.Show();
    menu.SetTab(ZqServerMenuWindow::Tab::Scenarios);
    report.AtLeast("server menu: open", menu.Open() ? 1 : 0, 1, "");
    report.AtLeast("server menu: bar slots shown", menu.FilledSlots(), 30, "slots");
    int icons = 0;
    for (const ZqFarmBarRows::BarView& view : menu.Bars().Views())
        for (const SpritePtr& icon : view.Shown)
            icons += icon ? 1 : 0;
    report.AtLeast("server menu: bar icons drawn", icons, 30, "icons");
    // Between two refreshes: the clock stands before the next one is due.
    const auto frame = [&] {
        sweep = sweep > 0.9f ? 0.1f : sweep + 0.01f;
        menu.Tick();
    };
    const double ms = BestCpuMs([&] {
        for (int i = 0; i < 100; ++i)
            frame();
    });
    report.AtMost("server menu: a frame between refreshes, 30 bar slots", ms * 1000 / 100, 100, "us");
    const int64_t allocations = CountAllocations([&] {
        for (int i = 0; i < 100; ++i)
            frame();
    });
    report.AtMost("server menu: allocations in 100 frames between refreshes", double(allocations), 0, "calls");
}

}  // namespace
}  // namespace zq
