// The inventory's bag windows, their dock and the run's memory of the windows.
#include <algorithm>

#include "Game/Character/Step3Model.h"
#include "UI/Common/ZqWindowFrame.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {

namespace {

// The layout record holds whole units, so a place is rounded to the nearest one rather than cut
// off.
ZqWindowLayout::Place PlaceOf(const ZqUiWindow& window) {
    const Vec2 p = window.Pos();
    return {static_cast<int>(ZqUi::Round(p.x)), static_cast<int>(ZqUi::Round(p.y))};
}

int RoundInt(float value) {
    return static_cast<int>(ZqUi::Round(value));
}

}  // namespace

// Closing hands the docked bags to CloseBagsWithInventory, and opening brings back those that the
// inventory rules name. A call that changes nothing returns at once, so the rules are not told of
// the same closing twice.
void ZqWindows::SetInventory(bool open) {
    ZqUiWindow& inventory = *InventoryWindow();
    if (inventory.Visible() == open) return;
    if (!open) {
        CloseBagsWithInventory();
        inventory.SetVisible(false);
        return;
    }
    inventory.SetVisible(true);
    Front(inventory);
    const std::array<bool, Bags> docked = DockedMask();
    // Without a model, one bag is assumed.
    const std::array<bool, Bags> reopen = InvRules().InventoryOpening(_model ? _model->BagNum : 1, docked);
    for (int b = 0; b < Bags; ++b)
        if (reopen[static_cast<size_t>(b)]) SetBagShown(b, true);
    ForceRefresh();
}

// Opening a bag this way closes the others, so one bag at a time is shown. SetBagShown has no such
// rule, which lets Restore bring back several. Indexes at or above the model's bag count are
// ignored: with a count of 2, only bags 0 and 1 react.
void ZqWindows::ToggleBag(int b) {
    if (!_model || b < 0 || b >= Bags || b >= _model->BagNum) return;
    if (_bagOpen[static_cast<size_t>(b)]) {
        SetBagShown(b, false);
    } else {
        for (int other = 0; other < Bags; ++other)
            if (other != b && BagVisible(other)) SetBagShown(other, false);
        SetBagShown(b, true);
        InvRules().BagOpened(b);
    }
    ForceRefresh();
}

// Shows or hides one bag without touching the others. BagShownChanged goes out on each call with a
// valid index, even if the bag was already so, and its listeners must bear that.
void ZqWindows::SetBagShown(int b, bool on) {
    ZqUiWindow* bag = Bag(b);
    if (!bag) return;
    _bagOpen[static_cast<size_t>(b)] = on;
    if (!on) {
        // Has to be read before the bag is hidden, since the test needs it still visible.
        const bool shrunk = bag->Visible() && BagDocked(b) && GroupScale() < 1;
        bag->SetVisible(false);
        // A group drawn smaller for a docked bag is drawn whole again without it.
        if (shrunk) ClampDock();
        BagShownChanged.Emit(b);
        return;
    }
    // Redocking is for a docked bag that was hidden. One already on screen is just brought to the
    // front.
    const bool dock = !bag->Visible() && BagDocked(b);
    if (dock) {
        // Against the inventory wherever it is now.
        SyncDockIn();
        Dock.Dock(b, Dock.Children[static_cast<size_t>(b)].Side);
        SyncDockOut();
    }
    bag->SetVisible(true);
    Front(*bag);
    // A bag opened below an inventory low on the screen lifts the group rather than hang over the bar.
    if (dock) ClampDock();
    BagShownChanged.Emit(b);
}

void ZqWindows::ShowBag(int b) {
    // The visibility test matters: ToggleBag would close a bag that is already open.
    if (Bag(b) && !BagVisible(b)) ToggleBag(b);
}

void ZqWindows::HideBags() {
    for (int b = 0; b < Bags; ++b)
        SetBagShown(b, false);
}

bool ZqWindows::BagVisible(int b) const {
    const ZqUiWindow* bag = Bag(b);
    return bag && bag->Visible();
}

// Closes the docked bags that are shown and leaves free ones open. The rules get the list before
// any bag is hidden, as afterwards each would read as closed.
void ZqWindows::CloseBagsWithInventory() {
    const std::array<bool, Bags> docked = DockedMask();
    std::array<bool, Bags> open{};
    for (int b = 0; b < Bags; ++b)
        open[static_cast<size_t>(b)] = docked[static_cast<size_t>(b)] && BagVisible(b);
    InvRules().InventoryClosing(open, docked);
    for (int b = 0; b < Bags; ++b)
        if (open[static_cast<size_t>(b)]) SetBagShown(b, false);
}

ZqDockWin ZqWindows::BagDock() {
    ZqDockWin bag(static_cast<int>(BagSize.x), static_cast<int>(BagSize.y));
    bag.Allowed[ZqWindowDock::Below] = true;
    return bag;
}

std::array<bool, ZqWindows::Bags> ZqWindows::DockedMask() const {
    std::array<bool, Bags> mask{};
    for (int b = 0; b < Bags; ++b)
        mask[static_cast<size_t>(b)] = Dock.Docked(b);
    return mask;
}

// Copies the windows' places and visibility into the dock. Each dock operation here starts with
// this and ends with SyncDockOut, because the windows hold the real places and the dock's copy may
// be stale. Example: at scale 0.8 a window at x = 400 becomes 500, on a screen of 800 that becomes
// 1000.
void ZqWindows::SyncDockIn() {
    // The dock works in the group's own units: where the group is drawn smaller, its screen is that much larger.
    const float scale = GroupScale();
    Dock.ScreenW = RoundInt(DockSW() / scale);
    Dock.ScreenH = RoundInt(DockSH() / scale);
    const auto take = [scale](ZqDockWin& into, const ZqUiWindow& window) {
        const Vec2 p = window.Pos();
        into.X = RoundInt(p.x / scale);
        into.Y = RoundInt(p.y / scale);
        into.Visible = window.Visible();
    };
    take(Dock.Target, *InventoryWindow());
    for (int b = 0; b < Bags; ++b)
        take(Dock.Children[static_cast<size_t>(b)], *Bag(b));
}

float ZqWindows::GroupScale() const {
    return InventoryWindow()->Root.Layout().Scale.x;
}

// Example: a box of 228 x 571 on 800 x 514 gives min(3.51, 0.90), so 0.90. The result stays
// between 0.5 and 1, so a group is not enlarged, and a tiny screen may still cut it off. An empty
// box counts as 1 unit, which avoids a division by zero.
float ZqWindows::FittingScale() const {
    const ZqWindowDock::Box box = Dock.Bounds();
    const float w = static_cast<float>(box.Right - box.Left), h = static_cast<float>(box.Bottom - box.Top);
    return std::clamp(std::min(DockSW() / std::max(w, 1.0f), DockSH() / std::max(h, 1.0f)), LeastGroupScale, 1.0f);
}

// Writes the dock's result back to the windows. The dock's numbers are still in units of the old
// scale, so a new scale means converting them first.
void ZqWindows::SyncDockOut() {
    const float was = GroupScale(), scale = FittingScale();
    if (scale != was) {
        // The inventory and the bags that lie free keep their places on the screen; the docked bags follow.
        Dock.ScreenW = RoundInt(DockSW() / scale);
        Dock.ScreenH = RoundInt(DockSH() / scale);
        // Example: going from scale 1 to 0.9, x = 90 becomes 100, which `put` draws at 100 * 0.9 =
        // 90 again.
        const auto rescaled = [&](int v) { return RoundInt(static_cast<float>(v) * was / scale); };
        for (ZqDockWin& child : Dock.Children) {
            if (child.Side != ZqWindowDock::Free) continue;
            child.X = rescaled(child.X);
            child.Y = rescaled(child.Y);
        }
        // An inventory against the screen's right edge, as it is placed at first, stays against it.
        const float right = static_cast<float>(Dock.Target.X + Dock.Target.W) * was;
        // Example: on a screen 800 wide, an inventory at 572 ends at 800. At scale 0.9 it goes to
        // 889 - 228 = 661, drawn at about 595 and 205 wide, so it still ends at 800. Rescaling
        // alone would leave it ending near 777.
        const int x = right >= DockSW() - 1 ? RoundInt(DockSW() / scale) - Dock.Target.W : rescaled(Dock.Target.X);
        Dock.MoveTarget(x, rescaled(Dock.Target.Y));
        Dock.ClampAll();
    }
    const auto put = [scale](ZqUiWindow& window, const ZqDockWin& at) {
        window.Root.SetScale({scale, scale});
        window.SetPos({static_cast<float>(at.X) * scale, static_cast<float>(at.Y) * scale});
    };
    put(*InventoryWindow(), Dock.Target);
    for (int b = 0; b < Bags; ++b)
        put(*Bag(b), Dock.Children[static_cast<size_t>(b)]);
}

void ZqWindows::DragInventoryTo(Vec2 topLeft) {
    SyncDockIn();
    // The pointer's place is in screen units, so it is divided by the scale the group has now.
    // SyncDockOut converts it if the scale then changes.
    Dock.DragTarget(RoundInt(topLeft.x / GroupScale()), RoundInt(topLeft.y / GroupScale()));
    SyncDockOut();
}

void ZqWindows::DragBagTo(int bag, Vec2 topLeft) {
    if (!Bag(bag)) return;
    SyncDockIn();
    Dock.DragChild(bag, RoundInt(topLeft.x / GroupScale()), RoundInt(topLeft.y / GroupScale()));
    SyncDockOut();
}

void ZqWindows::PlaceInventory(Vec2 topLeft) {
    SyncDockIn();
    Dock.MoveTarget(RoundInt(topLeft.x / GroupScale()), RoundInt(topLeft.y / GroupScale()));
    SyncDockOut();
}

void ZqWindows::ClampDock() {
    SyncDockIn();
    Dock.ClampAll();
    SyncDockOut();
}

// Needs every frame and bag to exist, as none is tested for null.
void ZqWindows::Remember() {
    ZqWindowLayout& record = _layout;
    record.Placed = true;
    record.ScreenW = _placedW;
    record.ScreenH = _placedH;
    for (int k = 0; k < Kinds; ++k) {
        record.Windows[static_cast<size_t>(k)] = PlaceOf(*_frames[static_cast<size_t>(k)]);
        record.Open[static_cast<size_t>(k)] = _frames[static_cast<size_t>(k)]->Visible();
    }
    for (int b = 0; b < Bags; ++b) {
        record.BagPlaces[static_cast<size_t>(b)] = PlaceOf(*Bag(b));
        record.BagSides[static_cast<size_t>(b)] = Dock.Children[static_cast<size_t>(b)].Side;
        record.BagOpen[static_cast<size_t>(b)] = BagVisible(b);
    }
}

void ZqWindows::Restore() {
    const ZqWindowLayout& record = _layout;
    // The sides go in first, since both Layout and KeepOnScreen move the group through the dock.
    for (int b = 0; b < Bags; ++b)
        Dock.Dock(b, record.BagSides[static_cast<size_t>(b)]);
    // Places taken on another screen would put windows anywhere: the default places are the better guess then.
    if (!record.Placed || record.ScreenW != RoundInt(DockSW()) || record.ScreenH != RoundInt(DockSH())) {
        Layout();
    } else {
        _placedW = record.ScreenW;
        _placedH = record.ScreenH;
        for (int k = 0; k < Kinds; ++k) {
            const ZqWindowLayout::Place p = record.Windows[static_cast<size_t>(k)];
            _frames[static_cast<size_t>(k)]->SetPos({static_cast<float>(p.X), static_cast<float>(p.Y)});
        }
        for (int b = 0; b < Bags; ++b) {
            const ZqWindowLayout::Place p = record.BagPlaces[static_cast<size_t>(b)];
            Bag(b)->SetPos({static_cast<float>(p.X), static_cast<float>(p.Y)});
        }
        KeepOnScreen();
    }
    if (!record.Placed) return;
    // The windows open as they were left, the bags as their own record says rather than by the inventory's memory.
    const std::array<bool, Bags> bagOpen = record.BagOpen;
    // Opening the inventory below runs its rules, which may change their memory. This copy is put
    // back at the end, so restoring does not count as something the player did.
    const ZqInventoryWindows rules = record.InvRules;
    for (int k = 0; k < Kinds; ++k)
        if (record.Open[static_cast<size_t>(k)]) SetOpen(static_cast<Kind>(k), true);
    // Sets each bag either way, so one that SetInventory reopened from memory is hidden again if
    // the record has it closed. With a bag count of 2, a recorded bag 3 stays shut. While there is
    // no model or the count is 0, the record alone decides.
    for (int b = 0; b < Bags; ++b)
        SetBagShown(b, bagOpen[static_cast<size_t>(b)] && (!_model || _model->BagNum == 0 || b < _model->BagNum));
    _layout.InvRules = rules;
}

}  // namespace zq
