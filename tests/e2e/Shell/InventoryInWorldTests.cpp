#include <cstdlib>
#include <deque>
#include <functional>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/WindowsFeature.h"
#include "App/Integrity/ZqIntegrity.h"
#include "App/Play/AvatarDress.h"
#include "App/Shell/ClientMain.h"
#include "App/Startup/LoadingGate.h"
#include "Base/Format.h"
#include "ClientRun.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Core/Engine.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Render/Graphics.h"
#include "Game/Character/Step3Model.h"
#include "Hand.h"
#include "Net/Session/ZqSession.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Inventory/InventoryWindow.h"

namespace zq {
namespace {

HeldItem FindItem(const Step3Model& model, ServerItemTable table, uint8_t storage) {
    return model.Items.FindIf([&](const InvItem& it) { return it.Table == table && it.Storage == storage; });
}

struct Played {
    int Reports = 0;
    int ReportsAfterFirst = 0;
    int PotionSlot = -1, SwordSlot = -1, SwordStart = -1;
    /// When the three moves began and how long they took on the session's clock.
    int64_t MovesFrom = 0, MovesTook = -1;
    bool SwordWorn = false, SwordOff = false;
    /// How often the avatar was dressed again: after the drag onto the weapon slot and after the take-off.
    std::vector<int> Redresses;
    bool Done = false;
};

/// Runs one session of `account` until `script` says it is done. `prepare` queues the hand's steps once the world
/// and the inventory are up.
int RunSession(LocalServer& server, const GameFolder& game, const TempDir& home, const std::string& size,
               const std::function<void(ZqGameApp&, Hand&, InventoryWindow&)>& prepare, MemoryLog& log) {
    ScopedPlatform platform({"--home", home.Root().string(), "--data", game.Root().string(), "--size", size, "-zqHost",
                             "127.0.0.1", "-zqPort", std::to_string(server.Server->LoginPort()), "-zqAuto",
                             "-zqAccount", "bagger", "-zqPassword", "pw", "-zqChar", "Marta"});
    Hand hand;
    bool prepared = false, quitting = false;
    ClientHooks hooks{.ExtraLog = &log};
    hooks.EachFrame = [&](ZqGameApp& app) {
        if (app.App.Clock.Real > 3 * TestPatience.count()) {
            ADD_FAILURE() << "stuck with " << hand.Steps.size() << " steps to go, prepared " << prepared;
            return app.App.Quit(1);
        }
        if (quitting) return;
        ZqHud* hud = app.Hud.get();
        LoginFeatures* features = app.OfLogin();
        if (!hud || !features || !app.Gate.WorldComplete || !app.Local() || !hud->Visible()) return;
        ZqWindows* windows = FeatureOf<WindowsFeature>(*features).EnsureWindows();
        InventoryWindow* inventory = FeatureOf<WindowsFeature>(*features).Inventory();
        if (!windows || !inventory) return;
        if (!prepared) {
            if (!windows->InventoryVisible()) app.App.Commands.Run(Command::ToggleWindow, 0);
            prepared = true;
            prepare(app, hand, *inventory);
            return;
        }
        if (hand.Frame(*CanvasSystem::Current().Input())) {
            quitting = true;
            app.App.Quit(0);
        }
    };
    return RunClient(hooks);
}

/// The inventory of the running client against the local server, played by the mouse: items are moved and swapped
/// by drags and clicks, and the server keeps the final slots from one report; a sword goes on by a drag onto the
/// weapon slot and comes off with Ctrl, each as the server sees it and with the avatar dressed again; the next
/// session finds the slots where they were left and reports its first move at once.
TEST(InventoryInWorld, DragsMoveItemsTheServerKeepsThemAndEquipmentGoesOnAndOff) {
    LocalServer server;
    GameFolder game;
    game.WriteList(ZqIntegrity::BuildManifest(SampleGameFolder() / "ZqData", SampleGameFolder() / "Assets" / "out"));
    TempDir home;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    MemoryLog log;
    Played played;
    int zone = 0;

    const auto serverSlot = [&](const std::string& item, int storage = 0) {
        const std::string listing = server.Command(Format("/player inv {0} {1}", zone, storage));
        const size_t at = listing.find(" item " + item + " ");
        if (at == std::string::npos) return -1;
        const size_t line = listing.rfind("slot ", at);
        return std::stoi(listing.substr(line + 5));
    };

    const int first = RunSession(
        server, game, home, "1280x720",
        [&](ZqGameApp& app, Hand& hand, InventoryWindow& inventory) {
            zone = app.Login()->Session.Base.ZoneIndex;
            server.Command(Format("/player give {0} 13.0 25", zone));
            server.Command(Format("/player give {0} 6.1 1", zone));
            Step3Model& model = app.Login()->Step3;
            InventoryWindow* inv = &inventory;
            const auto bag = [inv](int s) { return [inv, s]() -> const Element* { return inv->BagSlotRect(s); }; };
            const auto slotOf = [&model](ServerItemTable table) {
                const HeldItem item = FindItem(model, table, StorageCode::Bag);
                return item ? item->Slot : -1;
            };
            // Wait for both items, and for the first report, which goes at once.
            hand.Do([&model] {
                return FindItem(model, ServerItemTable::Potion, 0) && FindItem(model, ServerItemTable::Weapon, 0);
            });
            hand.Wait(3);
            auto from = std::make_shared<int>(-1);
            hand.Do([from, slotOf] { return (*from = slotOf(ServerItemTable::Potion)) >= 0; });
            hand.Drag([inv, from] { return inv->BagSlotRect(*from); }, bag(10));
            hand.Do([inv, &played, &model] {
                played.Reports = inv->Moves.Reports;
                played.MovesFrom = model.NowMs();
                return true;
            });
            // Three moves within five seconds: press-drag-release, click-click, and a swap with the sword.
            hand.Drag(bag(10), bag(11));
            hand.Click(bag(11));
            hand.Click(bag(12));
            auto sword = std::make_shared<int>(-1);
            hand.Do([sword, slotOf] { return (*sword = slotOf(ServerItemTable::Weapon)) >= 0; });
            hand.Drag([inv, sword] { return inv->BagSlotRect(*sword); }, bag(12));
            hand.Do([sword, &played] { return played.SwordStart = *sword, true; });
            hand.Do([] {
                if (const char* folder = std::getenv("ZQ_SHOT_DIR"))
                    Engine::Current().GetGraphics().SaveScreenshot(Path(folder) / "inventory-1280x720.png");
                return true;
            });
            // The batch goes out once the five seconds are over. The span is measured to the report that carried the
            // last move, so a machine too busy to make the moves within five seconds still counts right.
            hand.Do([inv, &played, &model] {
                played.MovesTook = model.NowMs() - played.MovesFrom;
                if (inv->Moves.Reports < played.Reports + 1 || !inv->Moves.Pending.empty()) return false;
                played.ReportsAfterFirst = inv->Moves.Reports - played.Reports;
                return true;
            });
            hand.Do([&] {
                played.PotionSlot = serverSlot("13:0");
                played.SwordSlot = serverSlot("6:1");
                return played.PotionSlot >= 0;
            });
            // On by a drag onto the weapon slot, off with Ctrl.
            auto worn = std::make_shared<int>(-1);
            hand.Do([worn, slotOf] { return (*worn = slotOf(ServerItemTable::Weapon)) >= 0; });
            hand.Drag([inv, worn] { return inv->BagSlotRect(*worn); },
                      [inv] { return inv->EquipSlotRect("slot_weapon"); });
            hand.Do([&] { return (played.SwordWorn = serverSlot("6:1", 1) >= 0); });
            hand.Do([&model] { return FindItem(model, ServerItemTable::Weapon, StorageCode::Worn) != nullptr; });
            hand.Wait(2);
            hand.Do([&] { return played.Redresses.push_back(FeatureOf<AvatarDress>(*app.OfLogin()).Redresses), true; });
            hand.Click([inv] { return inv->EquipSlotRect("slot_weapon"); }, 0, Key::LeftCtrl);
            hand.Do([&] { return (played.SwordOff = serverSlot("6:1", 0) >= 0); });
            hand.Do([&model] { return FindItem(model, ServerItemTable::Weapon, StorageCode::Bag) != nullptr; });
            hand.Wait(2);
            hand.Do([&] { return played.Redresses.push_back(FeatureOf<AvatarDress>(*app.OfLogin()).Redresses), true; });
        },
        log);
    ASSERT_EQ(first, 0) << log.Text();
    // However slowly this machine drew the frames, at most one report went out every five seconds.
    EXPECT_GE(played.ReportsAfterFirst, 1);
    EXPECT_LE(played.ReportsAfterFirst, 1 + played.MovesTook / 5000) << played.MovesTook << " ms";
    EXPECT_EQ(played.SwordSlot, 12) << "the sword took the potion's slot";
    EXPECT_EQ(played.PotionSlot, played.SwordStart) << "and the potion the sword's";
    EXPECT_TRUE(played.SwordWorn && played.SwordOff);
    ASSERT_EQ(played.Redresses.size(), 2u);
    EXPECT_GE(played.Redresses[0], 1) << "putting the sword on dresses the avatar again";
    EXPECT_LT(played.Redresses[0], played.Redresses[1]) << "and so does taking it off";
    EXPECT_EQ(server.ViolationText().find("placed in bag slot"), std::string::npos);

    // The next session finds the potion where it was left, and its first move is reported at once.
    int potionAtStart = -1, reportsSoon = 0, potionAfter = -1;
    const int second = RunSession(
        server, game, home, "1024x640",
        [&](ZqGameApp& app, Hand& hand, InventoryWindow& inventory) {
            Step3Model& model = app.Login()->Step3;
            InventoryWindow* inv = &inventory;
            zone = app.Login()->Session.Base.ZoneIndex;
            hand.Do([&model, &potionAtStart] {
                const HeldItem potion = FindItem(model, ServerItemTable::Potion, 0);
                if (potion) potionAtStart = potion->Slot;
                return potion != nullptr;
            });
            hand.Wait(3);
            hand.Do([] {
                if (const char* folder = std::getenv("ZQ_SHOT_DIR"))
                    Engine::Current().GetGraphics().SaveScreenshot(Path(folder) / "inventory-1024x640.png");
                return true;
            });
            hand.Drag([inv, &potionAtStart] { return inv->BagSlotRect(potionAtStart); },
                      [inv] { return inv->BagSlotRect(15); });
            hand.Wait(3);
            hand.Do([inv, &reportsSoon] {
                reportsSoon = inv->Moves.Reports;
                return true;
            });
            hand.Do([&] { return (potionAfter = serverSlot("13:0")) == 15; });
        },
        log);
    ASSERT_EQ(second, 0) << log.Text();
    EXPECT_EQ(potionAtStart, played.PotionSlot);
    EXPECT_EQ(reportsSoon, 1);
    EXPECT_EQ(potionAfter, 15);
}

}  // namespace
}  // namespace zq
