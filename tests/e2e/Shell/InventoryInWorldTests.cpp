#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Features/PlayWindows.h"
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
#include "Game/Combat/CombatModel.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Hand.h"
#include "Net/Session/ZqSession.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "server/People/ItemFeature.h"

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
    int KnifeDroppedAt = -1;
    bool RightPressSent = false;
    /// The sword above the wearer's level: refused by the client on a right press, by the server on a drag.
    int SentBefore = 0, AnsweredBefore = 0;
    bool RefusedAtHome = false, SaidTooLow = false, SwordKept = false;
    uint8_t ServerRefusal = 0;
    bool Merged = false;
    /// How often the avatar was dressed again, after each piece went on or came off.
    std::vector<int> Redresses;
    bool Done = false;
};

/// Runs one session of `account` until `script` says it is done. `prepare` queues the hand's steps once the world
/// and the inventory are up.
int RunSession(LocalServer& server, const GameFolder& game, const TempDir& home, const std::string& size,
               const std::function<void(ZqGameApp&, Hand&, InventoryWindow&)>& prepare, MemoryLog& log,
               const std::string& account = "bagger", const std::string& character = "Marta") {
    ScopedPlatform platform({"--home", home.Root().string(), "--data", game.Root().string(), "--size", size, "-zqHost",
                             "127.0.0.1", "-zqPort", std::to_string(server.Server->LoginPort()), "-zqAuto",
                             "-zqAccount", account, "-zqPassword", "pw", "-zqChar", character});
    Hand hand;
    bool prepared = false, quitting = false;
    ClientHooks hooks{.ExtraLog = &log};
    hooks.EachFrame = [&](ZqGameApp& app) {
        if (app.App.Clock.Real > 5 * TestPatience.count()) {
            ADD_FAILURE() << "stuck with " << hand.Steps.size() << " steps to go, prepared " << prepared;
            return app.App.Quit(1);
        }
        if (quitting) return;
        ZqHud* hud = app.Hud.get();
        LoginFeatures* features = app.OfLogin();
        if (!hud || !features || !app.Gate.WorldComplete || !app.Local() || !hud->Visible()) return;
        ZqWindows* windows = FeatureOf<PlayWindows>(*features).EnsureWindows();
        InventoryWindow* inventory = FeatureOf<PlayWindows>(*features).Inventory();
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
/// by drags and clicks, and the server keeps the final slots from one report; the knife comes off and goes on by
/// Ctrl, by a drag and by a right press, each as the server sees it and with the avatar dressed again; a sword above
/// the character's level is refused by the client on a right press and by the server on a drag, and once the level
/// is reached it goes on by a drag and comes off with Ctrl; the next session finds the slots where they were left
/// and reports its first move at once.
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
            CombatModel& combat = app.Login()->Combat;
            ItemUseFeature& use = FeatureOf<ItemUseFeature>(*app.OfLogin());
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
            // The worn knife, which any level may wear, comes off and goes on by each of the three hands.
            auto knife = std::make_shared<uint16_t>(0), blade = std::make_shared<uint16_t>(0);
            hand.Do([&model, knife, blade] {
                const HeldItem worn = FindItem(model, ServerItemTable::Weapon, StorageCode::Worn);
                const HeldItem bagged = FindItem(model, ServerItemTable::Weapon, StorageCode::Bag);
                if (!worn || !bagged) return false;
                *knife = worn->Serial, *blade = bagged->Serial;
                return true;
            });
            const auto bagSlotOf = [inv, &model](std::shared_ptr<uint16_t> serial) {
                return [inv, &model, serial]() -> const Element* {
                    const HeldItem item = model.Items.Find(*serial);
                    return item && item->Storage == StorageCode::Bag ? inv->BagSlotRect(item->Slot) : nullptr;
                };
            };
            const auto weaponSlot = [inv] { return inv->EquipSlotRect("slot_weapon"); };
            // Waits until the item lies in `storage` on both sides, then counts how often the avatar was dressed.
            const auto settled = [&](std::shared_ptr<uint16_t> serial, const char* code, uint8_t storage) {
                hand.Do([&model, serial, storage] {
                    const HeldItem item = model.Items.Find(*serial);
                    return item && item->Storage == storage;
                });
                hand.Do([&, code, storage] { return serverSlot(code, storage) >= 0; });
                hand.Wait(2);
                hand.Do(
                    [&] { return played.Redresses.push_back(FeatureOf<AvatarDress>(*app.OfLogin()).Redresses), true; });
            };
            hand.Click(weaponSlot, 0, Key::LeftCtrl);
            settled(knife, "6:0", StorageCode::Bag);
            hand.Click(bagSlotOf(knife), 0, Key::LeftCtrl);
            settled(knife, "6:0", StorageCode::Worn);
            hand.Drag(weaponSlot, bag(19));
            settled(knife, "6:0", StorageCode::Bag);
            hand.Do([&played, &model, knife] { return played.KnifeDroppedAt = model.Items.Find(*knife)->Slot, true; });
            hand.Click(bagSlotOf(knife), 1);
            settled(knife, "6:0", StorageCode::Worn);
            hand.Do([&] { return played.RightPressSent = use.LastUseRequest == ZqOp{7, 9}, true; });

            // The sword asks for level 3. A right press is refused at home; a drag asks, and the server refuses.
            hand.Do(
                [&] { return played.SentBefore = use.UseRequests, played.AnsweredBefore = combat.EquipResults, true; });
            hand.Click(bagSlotOf(blade), 1);
            hand.Do([&] { return use.LastUse.Text == 155; });
            hand.Drag(bagSlotOf(blade), weaponSlot);
            hand.Do([&] { return combat.EquipResults > played.AnsweredBefore; });
            hand.Do([&, blade] {
                played.RefusedAtHome = use.UseRequests == played.SentBefore;
                played.ServerRefusal = combat.LastEquipError;
                played.SaidTooLow = std::ranges::count(combat.System, std::string(ZqStep3Data::Text(5001))) >= 1;
                played.SwordKept = serverSlot("6:1", 0) >= 0 && model.Items.Find(*blade)->Storage == StorageCode::Bag;
                return true;
            });
            // At the sword's level it goes on by a drag, the knife going to the bag, and comes off with Ctrl.
            hand.Do([&] { return server.Command("/gm as Marta lv 3"), true; });
            hand.Do([&] { return combat.Level >= 3; });
            hand.Drag(bagSlotOf(blade), weaponSlot);
            settled(blade, "6:1", StorageCode::Worn);
            hand.Do([&] { return played.SwordWorn = true; });
            hand.Click(weaponSlot, 0, Key::LeftCtrl);
            settled(blade, "6:1", StorageCode::Bag);
            hand.Do([&] { return played.SwordOff = true; });
            // A second stack of the potions dropped on the first joins it, and the server agrees.
            auto second = std::make_shared<uint16_t>(0), first = std::make_shared<uint16_t>(0);
            hand.Do([&, second, first] {
                *first = FindItem(model, ServerItemTable::Potion, 0)->Serial;
                const std::string given = server.Command(Format("/player give {0} 13.0 5", zone));
                *second = static_cast<uint16_t>(std::stoi(given.substr(given.find(' ') + 1)));
                return true;
            });
            hand.Do([&model, second] { return model.Items.Find(*second) != nullptr; });
            hand.Drag([inv, &model, second] { return inv->BagSlotRect(model.Items.Find(*second)->Slot); },
                      [inv, &model, first] { return inv->BagSlotRect(model.Items.Find(*first)->Slot); });
            hand.Do([&, second, first] {
                const HeldItem joined = model.Items.Find(*first);
                if (model.Items.Find(*second) || !joined || joined->Amount() != 30) return false;
                played.Merged = server.Command(Format("/player inv {0} 0", zone)).find(" item 13:0 amount 30 ") !=
                                std::string::npos;
                return true;
            });
        },
        log);
    ASSERT_EQ(first, 0) << log.Text();
    // However slowly this machine drew the frames, at most one report went out every five seconds.
    EXPECT_GE(played.ReportsAfterFirst, 1);
    EXPECT_LE(played.ReportsAfterFirst, 1 + played.MovesTook / 5000) << played.MovesTook << " ms";
    EXPECT_EQ(played.SwordSlot, 12) << "the sword took the potion's slot";
    EXPECT_EQ(played.PotionSlot, played.SwordStart) << "and the potion the sword's";
    EXPECT_EQ(played.KnifeDroppedAt, 19) << "a worn piece dragged to a bag slot lands there";
    EXPECT_TRUE(played.RightPressSent) << "a right press equips through the item use";
    EXPECT_TRUE(played.RefusedAtHome) << "a right press on the sword at level 1 sends nothing";
    EXPECT_EQ(played.ServerRefusal, ItemFeature::EquipLevelLow);
    EXPECT_TRUE(played.SaidTooLow && played.SwordKept) << "the server's refusal is told and the sword stays in the bag";
    EXPECT_TRUE(played.SwordWorn && played.SwordOff);
    EXPECT_TRUE(played.Merged) << "the server keeps one stack of 30";
    // Ctrl off, Ctrl on, dragged off, right press on; the sword dragged on, Ctrl off.
    ASSERT_EQ(played.Redresses.size(), 6u);
    EXPECT_GE(played.Redresses[0], 1) << "each change dresses the avatar again";
    for (size_t i = 1; i < played.Redresses.size(); ++i)
        EXPECT_LT(played.Redresses[i - 1], played.Redresses[i]) << "after change " << i;
    EXPECT_EQ(server.ViolationText().find("placed in bag slot"), std::string::npos) << server.ViolationText();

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

/// A character of another race than the first wears its own gear by a right press: the starting knife, which every
/// race shares, and the staff of the two peoples of force users; the server agrees and the avatar is dressed again.
TEST(InventoryInWorld, AnotherRaceWearsItsOwnGearByARightPress) {
    LocalServer server;
    {
        HeadlessClient maker(server);
        maker.EnterWorld("grover", "pw", "Rhea", 3);  // a woman of the second race
        maker.Session.Close();
    }
    ASSERT_TRUE(Eventually([&] {
        return server.With([](ServerContext&, ServerFeatures& f) { return f.Clients.ByName("Rhea") == nullptr; });
    }));
    GameFolder game;
    game.WriteList(ZqIntegrity::BuildManifest(SampleGameFolder() / "ZqData", SampleGameFolder() / "Assets" / "out"));
    TempDir home;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    MemoryLog log;
    int zone = 0;
    bool knifeOn = false, staffOn = false, refused = false;
    int redressesBefore = -1, redressesAfter = -1;
    const auto wornOnServer = [&](const std::string& item) {
        return server.Command(Format("/player inv {0} 1", zone)).find(" item " + item + " ") != std::string::npos;
    };
    const int run = RunSession(
        server, game, home, "1024x640",
        [&](ZqGameApp& app, Hand& hand, InventoryWindow& inventory) {
            zone = app.Login()->Session.Base.ZoneIndex;
            server.Command("/gm as Rhea lv 4");  // the staff's level
            server.Command(Format("/player give {0} 6.5 1", zone));
            Step3Model& model = app.Login()->Step3;
            ItemUseFeature& use = FeatureOf<ItemUseFeature>(*app.OfLogin());
            InventoryWindow* inv = &inventory;
            const auto weaponSlot = [inv] { return inv->EquipSlotRect("slot_weapon"); };
            const auto bagSlotOf = [inv, &model](uint16_t index) {
                return [inv, &model, index]() -> const Element* {
                    const HeldItem item = model.Items.FindIf([index](const InvItem& it) {
                        return it.Table == ServerItemTable::Weapon && it.Index == index && it.Storage == 0;
                    });
                    return item ? inv->BagSlotRect(item->Slot) : nullptr;
                };
            };
            hand.Do([&] { return app.Login()->Combat.Level >= 4 && FindItem(model, ServerItemTable::Weapon, 0); });
            // The knife comes off with Ctrl and goes on again by a right press.
            hand.Click(weaponSlot, 0, Key::LeftCtrl);
            hand.Do([&] { return !FindItem(model, ServerItemTable::Weapon, StorageCode::Worn); });
            hand.Click(bagSlotOf(0), 1);
            hand.Do([&] { return wornOnServer("6:0"); });
            hand.Do([&] {
                const HeldItem worn = FindItem(model, ServerItemTable::Weapon, StorageCode::Worn);
                return knifeOn = worn && worn->Index == 0;
            });
            hand.Do([&] { return redressesBefore = FeatureOf<AvatarDress>(*app.OfLogin()).Redresses, true; });
            // The staff replaces it by a right press.
            hand.Click(bagSlotOf(5), 1);
            hand.Do([&] { return wornOnServer("6:5"); });
            hand.Do([&] {
                const HeldItem worn = FindItem(model, ServerItemTable::Weapon, StorageCode::Worn);
                return worn && worn->Index == 5;
            });
            hand.Wait(2);
            hand.Do([&] {
                staffOn = true;
                refused = use.LastUse.Text == 154 ||
                          std::ranges::count(app.Login()->Combat.System, std::string(ZqStep3Data::Text(5002))) > 0;
                redressesAfter = FeatureOf<AvatarDress>(*app.OfLogin()).Redresses;
                if (const char* folder = std::getenv("ZQ_SHOT_DIR"))
                    Engine::Current().GetGraphics().SaveScreenshot(Path(folder) / "inventory-other-race-1024x640.png");
                return true;
            });
        },
        log, "grover", "Rhea");
    ASSERT_EQ(run, 0) << log.Text();
    EXPECT_TRUE(knifeOn) << "the shared knife goes on for the second race";
    EXPECT_TRUE(staffOn) << "and the staff of its own race";
    EXPECT_FALSE(refused) << "with no race refusal on either side";
    EXPECT_GT(redressesAfter, redressesBefore) << "the avatar is dressed with the staff";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
