#pragma once

#include <array>
#include <vector>

namespace zq {

/// One window of a dock group, in whole UI units with y growing downwards.
struct ZqDockWin {
    int X = 0, Y = 0;
    int W = 0, H = 0;
    int Side = 4;  ///< `ZqWindowDock::Free` until it docks.
    bool Visible = false;
    std::array<bool, 4> Allowed{};  ///< The sides it may dock on, by side number.

    ZqDockWin() = default;
    ZqDockWin(int w, int h) : W(w), H(h) {}
};

/// Where the bag windows sit against the inventory: docked on a side they move with it, dragged away they come free,
/// dragged near an allowed side again they snap back, and the group stays on the screen as a whole. A model of
/// geometry only; the windows' root copies positions in, applies one operation and copies them back.
class ZqWindowDock {
public:
    static constexpr int Left = 0, Above = 1, Right = 2, Below = 3, Free = 4;
    /// How near, in UI units, an edge must come to snap.
    static constexpr int Near = 20;

    struct Box {
        int Left = 0, Top = 0, Right = 0, Bottom = 0;
        bool operator==(const Box&) const = default;
    };

    ZqDockWin Target;
    std::vector<ZqDockWin> Children;
    int ScreenW = 1024, ScreenH = 768;

    ZqWindowDock(ZqDockWin target, std::vector<ZqDockWin> children = {})
        : Target(target), Children(std::move(children)) {}

    /// The docked top-left of a w x h window on a side of t; false for another side.
    static bool DockPos(const ZqDockWin& t, int side, int w, int h, int& x, int& y);
    /// The side of t that a w x h window at (x, y) is near, or `Free`. Only edge-aligned positions snap.
    static int SideNear(const ZqDockWin& t, int w, int h, int x, int y);

    /// The target and its shown docked children.
    Box Bounds() const;
    /// Corrects a wanted top-left of `w` so that it (the whole group for the target) stays on screen.
    void Clamp(const ZqDockWin& w, int& x, int& y) const;
    void Dock(int i, int side);
    bool Docked(int i) const { return Valid(i) && Children[static_cast<size_t>(i)].Side != Free; }
    /// Moves the target and every docked child with it.
    void MoveTarget(int x, int y);
    /// The target dragged to (x, y); true when it snapped onto a free child.
    bool DragTarget(int x, int y);
    /// Child i dragged to (x, y); true when it is (or stays) docked.
    bool DragChild(int i, int x, int y);
    void ClampAll();

private:
    bool Valid(int i) const { return i >= 0 && i < static_cast<int>(Children.size()); }
};

}  // namespace zq
