// The held object: the drag record's rules, the hold with its cursor under real pointer events, and the held item
// that ends its hold once the item is gone.
#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Element.h"
#include "Game/Items/InvItem.h"
#include "Support/UI/UiFixture.h"
#include "UI/Common/ZqHeldKinds.h"
#include "UI/Common/ZqHold.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq {
namespace {

using ThrowAct = ZqDragState::ThrowAct;

// A frame on which a hold goes on: every field has the value that gives the guard no reason to end
// it. Tests change fields on a copy, so the reason they get back comes from what they changed.
DragFrame Playing() {
    return {.InWorld = true,
            .HudVisible = true,
            .Loading = false,
            .Focused = true,
            .RightPressed = false,
            .SourceOpen = true};
}

// Builds a new held value on every call, so no two holds share an object. It stands for no bag
// item, so the tests that use it need no item bag.
HeldPtr Value() {
    return std::make_shared<ZqHeldValue>(HeldLink{.Slot = 3, .Value = 0x0012}, DragSource::Link, nullptr);
}

// Tick returns the reason it ended the hold, or an empty string while the hold goes on. When
// several reasons apply on one frame, the earlier check wins, and the table pins that order by
// breaking some frames in two ways.
TEST(ZqDragState, TheGuardEndsAHoldForTheFirstReasonThatApplies) {
    struct Case {
        DragFrame Frame;
        std::string_view Why;
    };
    // Applies the change to a fresh copy of the good frame, so no row sees what another row
    // altered.
    const auto with = [](auto change) {
        DragFrame f = Playing();
        change(f);
        return f;
    };
    // The rows with two faults settle the priority. A hidden HUD during loading reports "loading
    // screen", and a right click with the source window closed reports "right click". The first
    // row is the control: nothing is wrong, so the hold must survive.
    const Case cases[] = {
        {Playing(), ""},
        {with([](DragFrame& f) { f.InWorld = f.Loading = false; }), "left the world"},
        {with([](DragFrame& f) { f.Loading = true, f.HudVisible = false; }), "loading screen"},
        {with([](DragFrame& f) { f.HudVisible = false, f.RightPressed = true; }), "hud hidden"},
        {with([](DragFrame& f) { f.Focused = false, f.RightPressed = true; }), "focus lost"},
        {with([](DragFrame& f) { f.RightPressed = true, f.SourceOpen = false; }), "right click"},
        {with([](DragFrame& f) { f.SourceOpen = false; }), "source window closed"},
    };
    for (const Case& test : cases) {
        // A new state per case, because Tick also remembers the focus of the last frame and would
        // carry it into the next row.
        ZqDragState drag;
        drag.Pick(Value(), DragSource::Link, 3);
        EXPECT_EQ(drag.Tick(test.Frame), test.Why);
        EXPECT_EQ(drag.Active(), test.Why.empty()) << test.Why;
        // LastEnd is compared only when something ended; for the surviving hold there is no end to
        // record.
        if (!test.Why.empty()) EXPECT_EQ(drag.LastEnd, test.Why);
    }

    // Focus counts once, on the frame it goes; with nothing held nothing ends, but the focus is still followed.
    ZqDragState drag;
    // In the table a new state ended its hold on its first unfocused frame, so a state starts out
    // as focused. Here the focus is lost before the pick, and the same frame must then leave the
    // hold alone.
    DragFrame unfocused = Playing();
    unfocused.Focused = false;
    EXPECT_EQ(drag.Tick(unfocused), "");
    drag.Pick(Value(), DragSource::Link, 3);
    EXPECT_EQ(drag.Tick(unfocused), "") << "focus was already gone before the pick";
    // An empty reason still ends the hold. The second End runs only if the first returned true,
    // and it must return false because nothing is held any more. The count of 1 below proves that
    // the first one did end the hold.
    EXPECT_FALSE(drag.End("") && drag.End("again"));
    EXPECT_EQ(drag.Ends, 1);
    // Picking null starts no hold: the Bag source and slot 1 passed here must not stick, so the
    // source stays None and the slot stays -1.
    drag.Pick(nullptr, DragSource::Bag, 1);
    EXPECT_EQ(drag.Ends, 1) << "ending an unheld state changes nothing";
    EXPECT_EQ(drag.Source, DragSource::None);
    EXPECT_EQ(drag.SourceSlot, -1);
}

// DropOnLink edits the array in place and returns whether it changed anything. A refused drop
// returns false and must leave every slot as it was.
TEST(ZqDragState, LinkDropsMoveSwapOrCopyAndRefuseWhatCannotBeLinked) {
    struct Case {
        std::string_view Name;
        int Target;
        uint16_t Value;
        // The slot the value was taken from, or -1 if it came from outside the bar. With a source
        // slot, the displaced value goes back there: 0x1001 from slot 0 onto slot 1 leaves 0x2002
        // in slot 0. With -1 the old value is simply overwritten.
        int From;
        bool Copy;
        bool Changed;
        // The whole bar is compared, not just the target, so a wrong write to the source slot
        // shows up too.
        std::array<uint16_t, 3> After;
    };
    // Slot 0 holds 0x1001, slot 1 0x2002, slot 2 is empty.
    const Case cases[] = {
        {"move onto an empty slot", 2, 0x1001, 0, false, true, {0xFFFF, 0x2002, 0x1001}},
        {"swap with a taken slot", 1, 0x1001, 0, false, true, {0x2002, 0x1001, 0xFFFF}},
        {"copy keeps the source", 2, 0x1001, 0, true, true, {0x1001, 0x2002, 0x1001}},
        {"a new value from elsewhere", 1, 0x0005, -1, false, true, {0x1001, 0x0005, 0xFFFF}},
        {"onto its own slot", 0, 0x1001, 0, false, false, {0x1001, 0x2002, 0xFFFF}},
        {"past the bar", 3, 0x1001, 0, false, false, {0x1001, 0x2002, 0xFFFF}},
        {"below the bar", -1, 0x1001, 0, false, false, {0x1001, 0x2002, 0xFFFF}},
        {"the empty value", 2, 0xFFFF, 0, false, false, {0x1001, 0x2002, 0xFFFF}},
    };
    for (const Case& test : cases) {
        // Rebuilt for each case, since the previous drop may have rearranged it.
        std::array<uint16_t, 3> links{0x1001, 0x2002, 0xFFFF};
        EXPECT_EQ(ZqDragState::DropOnLink(links, test.Target, test.Value, test.From, test.Copy), test.Changed)
            << test.Name;
        EXPECT_EQ(links, test.After) << test.Name;
    }
}

// DecideThrow only decides: it returns an act, a text number for a refusal and the largest amount
// that may be asked for.
TEST(ZqDragState, ThrowingAsksTheAmountOfAStackAndRefusesWhatMayNotLieOnTheGround) {
    const GameData data;
    data.WriteItems(
        {{ClientItemTable::Potion, R"([{"i": 1}, {"i": 2, "nf": 2}])"}, {ClientItemTable::Helmet, R"([{"i": 1}])"}});
    // Dur is the stack count for the potion rows, but the helmet with Dur 900 gets a plain
    // confirm, so a large Dur alone does not make a stack.
    const auto item = [](ServerItemTable table, uint16_t index, uint32_t dur, uint8_t storage = StorageCode::Bag) {
        return InvItem{.Storage = storage, .Table = table, .Index = index, .Serial = 1, .Dur = dur};
    };
    struct Case {
        std::string_view Name;
        InvItem Item;
        bool Trading;
        ZqDragState::ThrowDecision Decision;
    };
    // The item rule is checked before the trade: potion 2 is refused with 448 even while trading,
    // where potion 1 gets 449. The amount is capped at 255, so a Dur of 999 offers 255. An index
    // missing from the table is not refused for that alone, and an item in the trunk gives the
    // default decision.
    const Case cases[] = {
        {"a stack", item(ServerItemTable::Potion, 1, 40), false, {ThrowAct::AskAmount, 0, 40}},
        {"a stack above one byte", item(ServerItemTable::Potion, 1, 999), false, {ThrowAct::AskAmount, 0, 255}},
        {"a single potion", item(ServerItemTable::Potion, 1, 1), false, {ThrowAct::Confirm, 0, 0}},
        {"a helmet", item(ServerItemTable::Helmet, 1, 900), false, {ThrowAct::Confirm, 0, 0}},
        {"while trading", item(ServerItemTable::Potion, 1, 40), true, {ThrowAct::Refuse, 449, 0}},
        {"not groundable", item(ServerItemTable::Potion, 2, 40), true, {ThrowAct::Refuse, 448, 0}},
        {"unknown", item(ServerItemTable::Potion, 77, 1), false, {ThrowAct::Confirm, 0, 0}},
        {"unknown while trading", item(ServerItemTable::Potion, 77, 1), true, {ThrowAct::Refuse, 449, 0}},
        {"from the trunk", item(ServerItemTable::Potion, 1, 4, StorageCode::Trunk), false, {}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ZqDragState::DecideThrow(&test.Item, test.Trading), test.Decision) << test.Name;
    EXPECT_EQ(ZqDragState::DecideThrow(nullptr, false).ToString(), "0 text 0 max 0");
}

// The held item keeps a storage and a serial and looks the item up when asked. A remembered slot
// would name whatever lies there now, which here would be serial 8 instead of 7.
TEST(ZqHeldItem, AHeldItemThatLeavesItsStorageEndsTheHoldInsteadOfActingOnAnother) {
    ItemBag bag;
    bag.Put(std::make_shared<InvItem>(InvItem{.Serial = 7, .Slot = 3}));
    // Takes the bag by reference, so the held item sees the later Remove and Put.
    const auto find = [&bag](uint16_t serial) { return bag.Find(serial); };
    bool windowShown = true;
    ZqDragState drag;
    // windowShown stays true throughout, so when SourceOpen turns false below, the missing item is
    // the cause and not the window.
    drag.Pick(std::make_shared<ZqHeldItem>(StorageCode::Bag, 7, find, [&] { return windowShown; }), DragSource::Bag, 3);
    ASSERT_EQ(drag.Held->Item()->Slot, 3);

    // Used up: another item now lies in its old slot, and the held one must not name it.
    bag.Remove(7);
    bag.Put(std::make_shared<InvItem>(InvItem{.Serial = 8, .Slot = 3}));
    DragFrame f = Playing();
    // Tick judges the frame it is given, so the held object's answer has to be copied into it
    // first. A vanished item therefore ends the hold under the same reason as a closed window.
    f.SourceOpen = drag.Held->SourceOpen();
    EXPECT_EQ(drag.Held->Item(), nullptr);
    EXPECT_EQ(drag.Tick(f), "source window closed");

    // Put on: the same serial in another storage is not the held bag item either.
    bag.Put(std::make_shared<InvItem>(InvItem{.Storage = StorageCode::Worn, .Serial = 9}));
    // The lookup does find serial 9, but its storage is Worn and not Bag, so the source counts as
    // closed. No window check is passed, which leaves the storage as the deciding point.
    const ZqHeldItem worn(StorageCode::Bag, 9, find);
    EXPECT_FALSE(worn.SourceOpen());
    EXPECT_EQ(ZqHeldItem(StorageCode::Worn, 9, find).Source(), DragSource::Equip);
    EXPECT_EQ(ZqHeldItem(StorageCode::Trunk, 9, find).Source(), DragSource::Trunk);
}

/// Two slots that pick up and take drops as the windows' slots do, a title bar that is no drop target, and the hold.
class HoldOnScreen : public testing::Test {
protected:
    // The slots cover x 100 to 140 and 200 to 240, both at y 100 to 140, and the title bar lies
    // below them at y 300 to 320. The pointer positions in the tests are chosen against these
    // areas.
    HoldOnScreen() {
        for (int i = 0; i < 2; ++i) {
            Element& slot = ZqUi::NewRect("slot", Ui.Ui->Screen, 100 + 100.0f * i, 100, 40, 40);
            ZqUiMouse& relay = ZqUiMouse::Of(slot);
            // PressActs makes the slot act when the button goes down, and DropTarget lets a
            // release after a drag count as a press on it.
            relay.PressActs = relay.DropTarget = true;
            relay.Left = [this, i](PointerEvent&) { Press(i); };
        }
        Element& title = ZqUi::NewRect("title", Ui.Ui->Screen, 100, 300, 200, 20);
        // The empty handler makes the bar part of the UI under the pointer. Since DropTarget is
        // not set, a release there reaches neither a slot nor the world.
        ZqUiMouse::Of(title).Left = [](PointerEvent&) {};
        // The world handler must end the hold itself, as the slots do. The counter tells a world
        // drop from a slot drop.
        Hold.ClickWorld = [this] {
            ++WorldDrops;
            Hold.DropHeld();
            return true;
        };
        Ui.Frame();
    }

    // One handler both picks up and drops, depending on whether something is held. In Presses, {0,
    // 1} thus reads as picked from slot 0 and dropped on slot 1.
    void Press(int slot) {
        Presses.push_back(slot);
        if (Hold.Active()) {
            Hold.DropHeld();
        } else {
            Hold.PickUp(Value(), slot);
        }
    }
    // Pointer events run first, then the hold's own step, so Tick sees the result of this frame's
    // presses. The frame number must keep rising because part of the cleanup depends on it.
    void Frame() {
        Ui.Frame();
        Hold.Tick(Playing(), ++FrameNumber);
    }
    void Move(Vec2 topLeft) {
        Ui.Input.MoveMouse(Ui.At(topLeft));
        Frame();
    }

    UiFixture Ui;
    // Declared after Ui because it is built from references into it; members are destroyed in
    // reverse order, so the hold goes before the UI does.
    ZqHold Hold{*Ui.Ui, Ui.Ui->Screen};
    std::vector<int> Presses;
    int WorldDrops = 0;
    uint64_t FrameNumber = 0;
};

TEST_F(HoldOnScreen, AClickPicksAndASecondClickDrops) {
    Move({120, 120});
    Ui.Input.PressMouse(0);
    Frame();
    // From (120, 120) to (123, 122) is about 3.6 pixels, too short for a drag, so the release must
    // not count as a drop.
    Ui.Input.MoveMouse(Ui.At({123, 122}));  // less than 6 pixels
    Ui.Input.ReleaseMouse(0);
    Frame();
    EXPECT_TRUE(Hold.Active()) << "a short release keeps the object on the cursor";
    ASSERT_TRUE(Hold.CursorShown());
    // The cursor is centred on the pointer by half its size of 32, and layout y runs negative
    // downwards, which gives (107, -106).
    EXPECT_EQ(Hold.Cursor()->Layout().Position, Vec2(123 - 16, -(122 - 16)));
    // Last among the screen's children, so it is drawn over the windows.
    EXPECT_EQ(Hold.Cursor()->SiblingIndex(), static_cast<int>(Ui.Ui->Screen.ChildCount()) - 1);
    EXPECT_NEAR(Hold.Cursor()->As<CanvasImage>()->Tint().A, 0.5f, 1e-6) << "no icon: half seen";

    Move({220, 120});
    Ui.Input.PressMouse(0);
    Ui.Input.ReleaseMouse(0);
    Frame();
    EXPECT_EQ(Presses, (std::vector<int>{0, 1}));
    EXPECT_FALSE(Hold.Active());
    EXPECT_EQ(Hold.Drag.LastEnd, "drop");
    EXPECT_FALSE(Hold.CursorShown());
    // The second press made the drop, so the counter for drops by release stays at 0.
    EXPECT_EQ(Hold.DropsByRelease, 0);
}

TEST_F(HoldOnScreen, AReleaseAfterADragPressesTheTargetUnderIt) {
    // The fixture's Drag knows nothing of the hold, so the hold's Tick is called by hand after it.
    Ui.Drag({120, 120}, {220, 120});
    Hold.Tick(Playing(), ++FrameNumber);
    EXPECT_EQ(Presses, (std::vector<int>{0, 1}));
    EXPECT_FALSE(Hold.Active());
    EXPECT_EQ(Hold.DropsByRelease, 1);

    // Back onto its own slot, and onto something that takes no drops: still held.
    Ui.Drag({120, 120}, {132, 130});
    Hold.Tick(Playing(), ++FrameNumber);
    EXPECT_TRUE(Hold.Active());
    // Without this the next press on slot 0 would drop the object instead of picking one up.
    Hold.EndDrag("test");
    Ui.Drag({120, 120}, {150, 310});
    Hold.Tick(Playing(), ++FrameNumber);
    EXPECT_TRUE(Hold.Active());
    EXPECT_EQ(WorldDrops, 0);
    Hold.EndDrag("test");

    // Over nothing of the UI: the world takes it.
    Ui.Drag({120, 120}, {600, 500});
    Hold.Tick(Playing(), ++FrameNumber);
    EXPECT_EQ(WorldDrops, 1);
    // A drop into the world counts as a drop by release too. The two releases that were refused
    // did not count, so the total is 2.
    EXPECT_EQ(Hold.DropsByRelease, 2);
    EXPECT_FALSE(Hold.Active());
}

TEST_F(HoldOnScreen, TheFrameEndsHoldsOnARightClickAndClearsWhatIsLeftOfCursors) {
    Ui.ClickAt({120, 120});
    ASSERT_TRUE(Hold.Active());
    DragFrame right = Playing();
    right.RightPressed = true;
    Hold.Tick(right, ++FrameNumber);
    EXPECT_EQ(Hold.Drag.LastEnd, "right click");
    EXPECT_FALSE(Hold.CursorShown());

    // A cursor left shown without a hold, and a stray second cursor, go by the safety net.
    Hold.Cursor()->SetActive(true);
    Element& stray = ZqUi::NewRect(std::string(ZqHold::CursorName), Ui.Ui->Screen, 0, 0, 32, 32);
    // The next two frames are numbered 29 and 30. On 29 the hold hides its own leftover cursor but
    // leaves the stray; the search for strays comes on 30.
    FrameNumber = 28;
    Frame();
    EXPECT_FALSE(Hold.CursorShown());
    EXPECT_EQ(Hold.SafetyNetHits, 1);
    EXPECT_TRUE(stray.IsAlive());
    Frame();
    EXPECT_EQ(Hold.SafetyNetHits, 2) << "on the thirtieth frame";
    EXPECT_FALSE(stray.IsAlive());
    // The search goes by name, and the hold's own cursor must survive it.
    EXPECT_TRUE(Hold.Cursor() != nullptr);
}

}  // namespace
}  // namespace zq
