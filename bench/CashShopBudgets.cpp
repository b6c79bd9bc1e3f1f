// What the cash shop panel costs the main thread: a refresh over a full catalogue, whose cards and category rows are
// kept and refilled in place. The balance and the selection change refresh it while it is open.

#include <memory>

#include "Budget.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/CashShop/ZqCashShop.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "UI/CashShop/ZqCashShopPanel.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqBrandWidgets.h"
#include "UI/Kit/ZqUiSkin.h"

namespace zq {
namespace {

ZQ_BUDGET("cash shop") {
    GameData data{{"--data", SampleGameFolder().string()}};
    HeadlessEngine engine{{1280, 720}};
    InputSystem input{engine};
    CanvasSystem canvases{engine, input};
    ZqUiSkin skin{SampleGameFolder() / "Assets" / "out", false};
    ZqHud hud(skin, "DejaVu Sans");
    ZqBrand::LoadFonts(&hud.Ui);
    ZqCashShop shop;
    // Forty goods of the sample game's potions, the most that one part of the catalogue holds.
    constexpr int Goods = 40;
    ByteWriter part;
    part.U8(1).U32(1).U16(Goods).U8(0).U8(1).U8(Goods);
    for (int i = 0; i < Goods; ++i) {
        part.U16(static_cast<uint16_t>(i + 1)).U8(13).U16(static_cast<uint16_t>(i % 8)).I32(10 + i);
        part.U8(i % 5 == 0 ? 20 : 0).U8(1).U8(0).I32(0).Fill(32);
    }
    shop.OnCatalogPart(part.Take());
    shop.SetCredits(5000);
    ZqCashShopPanel panel(hud.Ui, hud.Ui.Screen, shop, {});
    panel.Persist = false;
    panel.Show();
    report.AtLeast("cash shop: cards shown", static_cast<double>(panel.Cards().size()), Goods, "cards");
    const size_t cards = panel.Cards().size();
    const double refresh = BestCpuMs([&] { panel.Refresh(); });
    report.AtMost("cash shop: panel refresh that reuses its cards", refresh, 3, "ms");
    report.AtMost("cash shop: cards made by the refreshes", static_cast<double>(panel.Cards().size() - cards), 0,
                  "cards");
}

}  // namespace
}  // namespace zq
