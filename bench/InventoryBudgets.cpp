// What the inventory costs the main thread: opening it with a hundred items in five bags, its refresh, and a
// refresh when nothing changed, which must allocate nothing since the slots are kept and written in place.

#include <memory>

#include "Budget.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Character/Step3Model.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

// One HUD, model and layout that Make can open windows on again and again. Whatever Make returns
// refers to them and has to be destroyed first.
struct FullBags {
    GameData Data{{"--data", SampleGameFolder().string()}};
    HeadlessEngine Engine{{1280, 720}};
    InputSystem Input{Engine};
    CanvasSystem Canvases{Engine, Input};
    ZqUiSkin Skin{SampleGameFolder() / "Assets" / "out", false};
    std::unique_ptr<ZqHud> Hud;
    Step3Model Model{[] { return int64_t{0}; }};
    ZqWindowLayout Layout;

    FullBags() {
        for (const std::string_view pack : ZqHud::HudPacks)
            Skin.Ensure(pack);
        Hud = std::make_unique<ZqHud>(Skin, "DejaVu Sans");
        Model.BagNum = 5;
        constexpr ServerItemTable Tables[] = {ServerItemTable::Potion, ServerItemTable::Weapon, ServerItemTable::Ring,
                                              ServerItemTable::Ore};
        for (uint16_t s = 0; s < 100; ++s) {
            // Tables repeat every four slots, giving 25 items of each: slot 6 holds a ring with
            // serial 7 and durability 7. Serials start at 1, slots at 0.
            Model.Items.Put(std::make_shared<InvItem>(InvItem{
                .Table = Tables[s % 4], .Index = 0, .Serial = static_cast<uint16_t>(s + 1), .Dur = 1u + s, .Slot = s}));
        }
        // Every bag opens with the inventory, each in its own place.
        Layout.Placed = true;
        Layout.ScreenW = 1280;
        Layout.ScreenH = 720;
        for (int b = 0; b < ZqWindows::Bags; ++b) {
            Layout.BagOpen[static_cast<size_t>(b)] = true;
            Layout.BagSides[static_cast<size_t>(b)] = ZqWindowDock::Free;
            // Bags stand 230 apart in one row, so bag 0 starts at x = 10 and bag 4 at x = 930,
            // within the 1280 width.
            Layout.BagPlaces[static_cast<size_t>(b)] = {10 + 230 * b, 400};
        }
    }

    // Inventory is declared last and so destroyed first, while the windows it was built on still
    // exist.
    struct Open {
        std::unique_ptr<ZqWindows> Windows;
        std::unique_ptr<InventoryWindow> Inventory;
    };

    Open Make() {
        Open open;
        open.Windows = std::make_unique<ZqWindows>(Hud->Ui, *Hud->Root(), Layout, &Model);
        open.Inventory = std::make_unique<InventoryWindow>(*open.Windows, Model, InventoryWindow::Requests{});
        InventoryWindow* inventory = open.Inventory.get();
        // The callback captures the raw pointer, not the local `open`: the window stays at its
        // heap address when the unique_ptr moves to the caller, while a reference to the local
        // would dangle.
        open.Windows->Refresh[0] = [inventory] { inventory->Refresh(); };
        open.Windows->SetInventory(true);
        for (int b = 0; b < ZqWindows::Bags; ++b)
            open.Windows->SetBagShown(b, true);
        inventory->Refresh();
        return open;
    }
};

ZQ_BUDGET("inventory") {
    FullBags bags;
    KeepAlive(bags.Make());  // the first opening cuts the icons, which the skin keeps
    // Each run builds a whole new set of windows on the same HUD and destroys it again, so closing
    // is part of the time.
    const double open = BestWallMs([&] { KeepAlive(bags.Make()); });
    report.AtMost("inventory: open with 100 items in 5 bags", open, 8, "ms");

    FullBags::Open shown = bags.Make();
    int shownCount = 0;
    for (int b = 0; b < ZqWindows::Bags; ++b)
        shownCount += shown.Windows->BagVisible(b) ? 1 : 0;
    // Confirms that the five bags were really open, without which the opening and refresh times
    // would cover less than they claim.
    report.AtLeast("inventory: bags shown", shownCount, 5, "bags");
    const double refresh = BestCpuMs([&] {
        // Touch marks the model as changed; without it the refresh would take the cheap path that
        // the allocation count below measures.
        bags.Model.Touch();
        shown.Inventory->Refresh();
    });
    report.AtMost("inventory: refresh after a change", refresh, 2, "ms");
    // One refresh with no Touch before it runs uncounted, so the counted one starts from slots
    // already up to date.
    shown.Inventory->Refresh();
    const int64_t allocations = CountAllocations([&] { shown.Inventory->Refresh(); });
    report.AtMost("inventory: allocations in a refresh that changes nothing", static_cast<double>(allocations), 0,
                  "calls");
}

}  // namespace
}  // namespace zq
