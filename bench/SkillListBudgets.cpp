// What the skill list costs the main thread: a refresh of the shown list, which runs twice a second, and one that
// changes nothing, which must allocate nothing since its rows are kept and filled in place.

#include <memory>

#include "Budget.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Tables/SfDef.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "Support/UI/Quiet.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Windows/Skills/ZqSfList.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

ZQ_BUDGET("skill list") {
    GameData data{{"--data", SampleGameFolder().string()}};
    HeadlessEngine engine{{1280, 720}};
    InputSystem input{engine};
    CanvasSystem canvases{engine, input};
    ZqUiSkin skin{SampleGameFolder() / "Assets" / "out", false};
    for (const std::string_view pack : ZqHud::HudPacks)
        skin.Ensure(pack);
    ZqHud hud(skin, "DejaVu Sans");
    Step3Model model{[] { return int64_t{0}; }};
    ZqWindowLayout layout;
    ZqWindows windows(hud.Ui, *hud.Root(), layout, &model);
    ZqSfList list(windows, model, SfDef::SkillType, {.Cast = Quiet{}, .UseItem = Quiet{}, .Alt = Quiet{}});
    windows.SetOpen(ZqWindows::Kind::Skill, true);
    list.RefreshSf();
    report.AtLeast("skill list: rows shown", static_cast<double>(list.RowsShown.size()), 1, "rows");
    const double refresh = BestCpuMs([&] { list.RefreshSf(); });
    report.AtMost("skill list: refresh", refresh, 2, "ms");
    const int64_t allocations = CountAllocations([&] { list.RefreshSf(); });
    report.AtMost("skill list: allocations in a refresh that changes nothing", static_cast<double>(allocations), 0,
                  "calls");
}

}  // namespace
}  // namespace zq
