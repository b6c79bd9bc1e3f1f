// The play windows' feature of a login: the window command, Esc through the close registry, and what the player
// arranged carried from one login to the next on the same in-world screen.
#include <gtest/gtest.h>

#include "App/Features/AutofarmFeature.h"
#include "App/Features/ServerMenuFeature.h"
#include "App/Features/SfListsFeature.h"
#include "App/Features/WindowsFeature.h"
#include "Game/Character/Step3Model.h"
#include "Support/App/HudLoginTest.h"
#include "Support/SampleGame.h"
#include "UI/Common/ZqHeldKinds.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Skills/ZqSfList.h"

namespace zq {
namespace {

using Kind = ZqWindows::Kind;

// Each test starts after one frame, which the constructor runs.
class WindowsFeatureTest : public HudLoginTest {
protected:
    WindowsFeatureTest() { Frame(); }

    ZqWindows* Windows() { return Logins.Feature<WindowsFeature>().Windows(); }
    // The UI goes first, then the ticks of the Windows rank alone, then the close registry takes
    // note of what is open. The tests put a frame between two openings so that the registry can
    // tell which window came later.
    void Frame() {
        Ui.Frame();
        Logins.App.Frame.Run(TickRank::Windows, TickRank::Windows);
        Logins.App.Close.Track(0, 0);
    }
    /// A relog as the controller makes it: the new login's features come at once, the old ones go before the next
    /// frame's ticks.
    void Relog() {
        // The second login lets the first one's features go, so whatever a test arranged has to
        // survive two handovers, and pointers taken before the relog must be fetched again.
        Logins.NewLogin();
        Logins.NewLogin();
        Frame();
    }
    // Gives the name of what was closed, or an empty string when nothing was left to close.
    std::string Esc() { return Logins.App.Close.EscapeOne({}, {}, {}); }
};

TEST_F(WindowsFeatureTest, TheCommandOpensWindowsAndEscClosesTheNewestFirst) {
    ASSERT_NE(Windows(), nullptr);
    EXPECT_TRUE(Logins.App.Commands.Run(Command::ToggleWindow, static_cast<int>(Kind::Skill)));
    Frame();
    EXPECT_TRUE(Logins.App.Commands.Run(Command::ToggleWindow, static_cast<int>(Kind::Inventory)));
    Frame();
    // 9 is no window the command accepts, so it reports the refusal through its result instead of
    // opening something.
    EXPECT_FALSE(Logins.App.Commands.Run(Command::ToggleWindow, 9));
    ASSERT_TRUE(Windows()->IsOpen(Kind::Skill) && Windows()->InventoryVisible() && Windows()->BagVisible(0));

    EXPECT_EQ(Esc(), "window inventory");
    // One Esc takes the inventory and its docked bag together, so the next one already reaches the
    // skill window.
    EXPECT_FALSE(Windows()->BagVisible(0)) << "its docked bag goes with it";
    EXPECT_TRUE(Windows()->IsOpen(Kind::Skill));
    EXPECT_EQ(Esc(), "window skill");
    EXPECT_EQ(Esc(), "");
    EXPECT_FALSE(Windows()->IsOpen(Kind::Skill));

    // Close-all walks every window, whatever the order they opened in.
    Windows()->SetOpen(Kind::Guild, true);
    // Both windows open within one frame, so the check does not lean on an order between them.
    Windows()->SetOpen(Kind::Party, true);
    Frame();
    Logins.App.Close.CloseAll();
    EXPECT_FALSE(Windows()->IsOpen(Kind::Guild) || Windows()->IsOpen(Kind::Party));
}

TEST_F(WindowsFeatureTest, PlacesDockAndOpenWindowsSurviveARelogOnNewWindows) {
    ZqWindows* first = Windows();
    first->SetInventory(true);
    first->DragInventoryTo({400, 80});
    first->DragBagTo(0, {10, 300});  // pulled off, so it stays free
    first->SetOpen(Kind::Force, true);
    first->Of(Kind::Force)->SetPos({30, 40});
    first->SetQuantity(25);
    Frame();

    Relog();
    ZqWindows* next = Windows();
    ASSERT_NE(next, nullptr);
    // Compares addresses: a window still bound to the old login's model would fail here even if
    // both models held equal values.
    EXPECT_EQ(next->S(), &Logins.Login().Context.Step3) << "the new windows read the new login's model";
    EXPECT_EQ(next->InventoryPos(), Vec2(400, 80));
    EXPECT_TRUE(next->InventoryVisible());
    EXPECT_FALSE(next->BagDocked(0));
    EXPECT_EQ(next->BagPos(0), Vec2(10, 300));
    EXPECT_TRUE(next->BagVisible(0));
    EXPECT_TRUE(next->IsOpen(Kind::Force));
    EXPECT_EQ(next->Of(Kind::Force)->Pos(), Vec2(30, 40));
    // The shop was never opened, so carrying the state over must not simply open every window.
    EXPECT_FALSE(next->IsOpen(Kind::Shop));
    EXPECT_EQ(next->LastQuantity(), 25);
    // Only one set of windows hangs on the screen, and Esc reaches the new ones.
    int inventories = 0;
    // Each comparison adds 0 or 1. The relog has made new sets of windows twice, and a set left
    // behind by an earlier login would push the sum above 1.
    for (size_t i = 0; i < Hud.Root()->ChildCount(); ++i)
        inventories += Hud.Root()->Child(i).Name == "CGUIInventoryWindow";
    EXPECT_EQ(inventories, 1);
    EXPECT_EQ(Esc(), "window force");
    EXPECT_FALSE(next->IsOpen(Kind::Force));

    // A login on a screen of another size starts from the default places.
    Ui.Canvases.SetScreenSize({1024, 640});
    // The frame runs on the new size before the relog, so the next login's windows come up on a
    // screen of 1024 by 640.
    Ui.Frame();
    Relog();
    // The x is measured from the right edge, 1024 - 228 = 796, and not the 400 that was dragged to
    // before.
    EXPECT_EQ(Windows()->InventoryPos(), Vec2(1024 - 228, 40));
    // A bag that is not docked must still end on the screen: with 176 added for its height, its y
    // may be at most 464.
    EXPECT_TRUE(Windows()->BagDocked(0) || Windows()->BagPos(0).y + 176 <= 640);
}

TEST_F(WindowsFeatureTest, TheSkillAndForceListsKeepTheirTabScrollAndSectionsThroughARelog) {
    ZqSfList* skills = Logins.Feature<SfListsFeature>().Skills();
    ZqSfList* forces = Logins.Feature<SfListsFeature>().Forces();
    ASSERT_TRUE(skills && forces);
    skills->SelectSfTab(2);
    skills->ScrollSf(33);
    // The starting state is read rather than assumed, so the test holds whether the section begins
    // open or folded. The toggle names just the section and works on the current tab, which is why
    // tab 2 is selected beforehand.
    const bool open = skills->SectionOpen(2, 1);
    skills->ToggleSfSection(1);
    forces->SelectSfTab(1);

    Relog();
    ZqSfList* next = Logins.Feature<SfListsFeature>().Skills();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Tab(), 2);
    EXPECT_FLOAT_EQ(next->Scroll(), 33);
    EXPECT_EQ(next->SectionOpen(2, 1), !open) << "the folded section stays folded";
    EXPECT_EQ(Logins.Feature<SfListsFeature>().Forces()->Tab(), 1) << "each list keeps its own";
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

/// A login in the world of the sample game, whose layouts give the bag windows their slots.
class WindowsFeatureGameTest : public HudLoginTest {
protected:
    // The state is set to in-world before the first frame, so that frame already runs for a login
    // in the world.
    WindowsFeatureGameTest() : HudLoginTest(SampleGameFolder()) {
        Hud.SetVisible(true);
        Logins.NewLogin().Session.State = SessionState::InWorld;
        Frame();
    }
    ZqWindows& Windows() { return *Logins.Feature<WindowsFeature>().Windows(); }
    InventoryWindow& Inventory() { return *Logins.Feature<WindowsFeature>().Inventory(); }
    void Frame() {
        Ui.Frame();
        Logins.App.Frame.Run(TickRank::Windows, TickRank::Windows);
    }
    // Gives the slot's centre in screen coordinates, where the mouse moves. A missing slot is
    // reported as a failure and yields (0, 0), because a fatal assertion cannot be used in a
    // function that returns a value.
    Vec2 Middle(int clientSlot) {
        const Element* slot = Inventory().BagSlotRect(clientSlot);
        EXPECT_NE(slot, nullptr);
        return slot ? slot->ScreenRect().Center() : Vec2(0);
    }
};

TEST_F(WindowsFeatureGameTest, AnItemDraggedToAnotherBagSlotIsDrawnThereInTheFrameOfTheRelease) {
    Step3Model& step3 = Logins.Login().Step3;
    step3.BagNum = 1;
    // The potion gets serial 10 and lies in slot 0; the icon checks below confirm the start, slot
    // 0 filled and slot 5 empty.
    step3.Inventory.Insert(StorageCode::Bag, ServerItemTable::Potion, 0, 10, 3, 0);
    Windows().SetInventory(true);
    Frame();
    ASSERT_TRUE(Windows().BagVisible(0));
    ASSERT_NE(Inventory().BagIconSprite(0), nullptr);
    ASSERT_EQ(Inventory().BagIconSprite(5), nullptr);

    // Both points are taken before the press, while the bag is at rest.
    const Vec2 from = Middle(0), to = Middle(5);
    Ui.Input.MoveMouse(from);
    Frame();
    Ui.Input.PressMouse(0);
    Frame();
    ASSERT_TRUE(Windows().Holding());
    // Six moves with a frame after each, as a real drag would come: step 3 is halfway, and step 6
    // lands exactly on the target.
    for (int step = 1; step <= 6; ++step) {
        Ui.Input.MoveMouse(glm::mix(from, to, float(step) / 6));
        Frame();
    }
    // Read after the last move, so rebuilds made during the drag cannot pass for the one the drop
    // has to cause.
    const int rebuilds = Windows().RebuildsShown;
    Ui.Input.ReleaseMouse(0);
    Frame();
    ASSERT_EQ(step3.Items.Find(10)->Slot, 5) << "the release dropped the item on slot 5";
    EXPECT_GT(Windows().RebuildsShown, rebuilds) << "the drop's frame rebuilds the bag";
    EXPECT_NE(Inventory().BagIconSprite(5), nullptr);
    EXPECT_EQ(Inventory().BagIconSprite(0), nullptr);
}

TEST_F(WindowsFeatureTest, TheBagWindowShowsAndHoldsWhatTheModelLocksForAsLongAsTheRuleLives) {
    Step3Model& step3 = Logins.Login().Step3;
    // The two potions differ in their serials alone, so a lock on one of them can come from
    // nothing but the rule.
    step3.Inventory.Insert(StorageCode::Bag, ServerItemTable::Potion, 0, 11, 5);
    step3.Inventory.Insert(StorageCode::Bag, ServerItemTable::Potion, 0, 12, 5);
    InventoryWindow* inventory = Logins.Feature<WindowsFeature>().Inventory();
    ASSERT_NE(inventory, nullptr);
    const HeldItem held = step3.Items.Find(11), free = step3.Items.Find(12);
    ASSERT_TRUE(held && free);
    EXPECT_FALSE(step3.ItemLocked(*held) || inventory->IsBagLocked(held.get()));

    {
        // The rule lasts as long as this subscription, which must therefore be a named local: the
        // closing brace removes it, and the check after the block relies on that.
        const Subscription rule = step3.Locks.Add([](const InvItem& item) { return item.Serial == 11; });
        EXPECT_TRUE(step3.ItemLocked(*held)) << "an item held in place is not a stack to fill";
        EXPECT_TRUE(inventory->IsBagLocked(held.get())) << "and the bag shows it locked";
        EXPECT_FALSE(inventory->IsBagLocked(free.get()));
    }
    EXPECT_FALSE(inventory->IsBagLocked(held.get())) << "the rule ends with whoever kept it";
}

TEST_F(WindowsFeatureTest, TheCharacterModelsCurrentBagIsTheOneTheInventoryShows) {
    Step3Model& step3 = Logins.Login().Step3;
    ASSERT_TRUE(step3.CurrentBag);
    // Changed after the login was set up, so the model has to ask for the bag at each call; a
    // number copied at the start would be out of date.
    Windows()->InvRules().CurrentBag = 2;
    EXPECT_EQ(step3.CurrentBag(), 2) << "what the character model puts away goes to the bag on show";
}

TEST_F(WindowsFeatureTest, APressOnTheWorldDropsTheHeldObjectAndABarSlotLeavesItsBar) {
    ASSERT_NE(Windows(), nullptr);
    EXPECT_FALSE(Logins.App.Interceptors.Offer()) << "nothing held: the world takes the press";
    ASSERT_TRUE(Logins.Feature<ServerMenuFeature>().OpenServerMenu(0));
    ZqAutofarmSettings& settings = Logins.Feature<AutofarmFeature>().AutofarmSettings();
    // The bar slot holds the same code as the object picked up next, so the two describe one and
    // the same entry.
    settings.Bars.Set(ZqFarmBars::Attack, 2, 0x0007);
    Windows()->PickUp(
        std::make_shared<ZqHeldValue>(HeldFarmSlot{.Bar = 0, .Slot = 2, .Code = 0x0007}, DragSource::FarmBar, nullptr));
    ASSERT_TRUE(Windows()->Holding());
    // The press counts as taken because something was held. Dropping an object that came from a
    // bar also empties its slot there, as the last check shows.
    EXPECT_TRUE(Logins.App.Interceptors.Offer());
    EXPECT_FALSE(Windows()->Holding());
    EXPECT_EQ(settings.Bars.Get(ZqFarmBars::Attack, 2), ZqFarmBars::Empty);
}

TEST_F(WindowsFeatureTest, TheHoldThatOtherFeaturesAskAfterIsTheWindowsOwn) {
    // Held as the interface, so the calls go the way other features make them, while the windows
    // themselves are asked separately.
    PlayWindows& play = Logins.Feature<WindowsFeature>();
    ASSERT_NE(Windows(), nullptr);
    EXPECT_FALSE(play.Holding());
    // Putting down with nothing in hand must be harmless.
    play.DropHeld();
    Windows()->PickUp(
        std::make_shared<ZqHeldValue>(HeldFarmSlot{.Bar = 0, .Slot = 2, .Code = 0x0007}, DragSource::FarmBar, nullptr));
    EXPECT_TRUE(play.Holding());
    play.DropHeld();
    EXPECT_FALSE(Windows()->Holding()) << "the features that put the held object down empty the windows' cursor";
    EXPECT_FALSE(play.Holding());
}

}  // namespace
}  // namespace zq
