/*
 * Keeps a target window and its children as one group by storing a side per child and deriving the
 * docked position from the target's rectangle. Drags test for a nearby side first and clamp to the
 * screen only when nothing snaps. Sides are numbered so that opposite ones differ by 2, which the
 * target's drag relies on.
 */
#include "Game/Presentation/ZqWindowDock.h"

#include <algorithm>
#include <cstdlib>

namespace zq {

// On any other side x and y are still overwritten with 0, so use them only when the result is
// true.
bool ZqWindowDock::DockPos(const ZqDockWin& t, int side, int w, int h, int& x, int& y) {
    x = 0;
    y = 0;
    switch (side) {
        case Left: x = t.X - w, y = t.Y; return true;
        case Above: x = t.X, y = t.Y - h; return true;
        case Right: x = t.X + t.W, y = t.Y; return true;
        case Below: x = t.X, y = t.Y + t.H; return true;
        default: return false;
    }
}

int ZqWindowDock::SideNear(const ZqDockWin& t, int w, int h, int x, int y) {
    // Aligned left edges settle the matter here: such a window can only be above, below or free,
    // even if its side edges are close too.
    if (std::abs(t.X - x) < Near) {
        if (std::abs((y + h) - t.Y) < Near) return Above;
        if (std::abs((t.Y + t.H) - y) < Near) return Below;
        return Free;
    }
    if (std::abs(t.Y - y) > Near - 1) return Free;
    if (std::abs((x + w) - t.X) < Near) return Left;
    if (std::abs((t.X + t.W) - x) < Near) return Right;
    return Free;
}

ZqWindowDock::Box ZqWindowDock::Bounds() const {
    const ZqDockWin& t = Target;
    Box box{t.X, t.Y, t.X + t.W, t.Y + t.H};
    for (const ZqDockWin& child : Children) {
        // Hidden children stay docked but take no room when the group is held on screen.
        if (!child.Visible) continue;
        switch (child.Side) {
            case Left: box.Left = std::min(box.Left, t.X - child.W); break;
            case Above: box.Top = std::min(box.Top, t.Y - child.H); break;
            case Right: box.Right = std::max(box.Right, t.X + t.W + child.W); break;
            case Below: box.Bottom = std::max(box.Bottom, t.Y + t.H + child.H); break;
            default: break;
        }
    }
    return box;
}

void ZqWindowDock::Clamp(const ZqDockWin& w, int& x, int& y) const {
    // The target is recognised by address, so pass `Target` itself; a copy would be clamped
    // without its children.
    const Box box = &w == &Target ? Bounds() : Box{w.X, w.Y, w.X + w.W, w.Y + w.H};
    // Offsets from the window's own corner. With a 100 wide child docked left, l is -100, so a
    // wanted x of 40 becomes 100. They are computed before x and y change because `ClampAll`
    // passes the child's own X and Y as both.
    const int l = box.Left - w.X, t = box.Top - w.Y, r = box.Right - w.X, b = box.Bottom - w.Y;
    // A group wider or taller than the screen keeps its top-left on it, where the inventory's title bar is.
    if (x + r > ScreenW) x = ScreenW - r;
    if (x + l < 0) x = -l;
    if (y + b > ScreenH) y = ScreenH - b;
    if (y + t < 0) y = -t;
}

void ZqWindowDock::Dock(int i, int side) {
    if (!Valid(i)) return;
    ZqDockWin& child = Children[static_cast<size_t>(i)];
    // An unknown side frees the child and leaves it where it is. `Allowed` is not consulted here;
    // the drag methods check it first.
    if (side < Left || side > Below) side = Free;
    child.Side = side;
    int x = 0, y = 0;
    if (DockPos(Target, side, child.W, child.H, x, y)) child.X = x, child.Y = y;
}

void ZqWindowDock::MoveTarget(int x, int y) {
    // Taken before `Target` changes. Docked children, hidden ones included, are placed exactly
    // across the shared edge and shifted by the difference along it.
    const int dx = x - Target.X, dy = y - Target.Y;
    for (ZqDockWin& child : Children) {
        switch (child.Side) {
            case Left: child.X = x - child.W, child.Y += dy; break;
            case Above: child.X += dx, child.Y = y - child.H; break;
            case Right: child.X = x + Target.W, child.Y += dy; break;
            case Below: child.X += dx, child.Y = y + Target.H; break;
            default: break;
        }
    }
    Target.X = x;
    Target.Y = y;
}

bool ZqWindowDock::DragTarget(int x, int y) {
    for (int i = 0; i < static_cast<int>(Children.size()); ++i) {
        const ZqDockWin& child = Children[static_cast<size_t>(i)];
        if (!child.Visible || child.Side != Free) continue;
        // Where the target would sit next to this child, turned round into where the child sits on the target.
        const int near = SideNear(child, Target.W, Target.H, x, y);
        if (near == Free) continue;
        // A target near the child's right side (2) has the child on its left: (2 + 2) % 4 = 0.
        const int side = (near + 2) % 4;
        if (!child.Allowed[static_cast<size_t>(side)]) continue;
        switch (near) {
            case Right: MoveTarget(child.X + child.W, child.Y); break;
            case Above: MoveTarget(child.X, child.Y - Target.H); break;
            case Below: MoveTarget(child.X, child.Y + child.H); break;
            default: MoveTarget(child.X - Target.W, child.Y); break;
        }
        // Must follow `MoveTarget`, since the child's position is derived from where the target
        // now is.
        Dock(i, side);
        return true;
    }
    Clamp(Target, x, y);
    MoveTarget(x, y);
    return false;
}

bool ZqWindowDock::DragChild(int i, int x, int y) {
    if (!Valid(i)) return false;
    ZqDockWin& child = Children[static_cast<size_t>(i)];
    // A hidden target attracts nothing, so dragging a docked child then frees it.
    const int side = Target.Visible ? SideNear(Target, child.W, child.H, x, y) : Free;
    if (side != Free && child.Allowed[static_cast<size_t>(side)]) {
        // A docked child absorbs small pulls: it must be taken further than the snapping distance to come loose.
        if (child.Side == Free) Dock(i, side);
        return true;
    }
    child.Side = Free;
    Clamp(child, x, y);
    child.X = x;
    child.Y = y;
    return false;
}

void ZqWindowDock::ClampAll() {
    // Docks again first so that the children sit against the target's current size; the group is
    // then moved as a whole, and free children are clamped one by one.
    for (int i = 0; i < static_cast<int>(Children.size()); ++i)
        if (Docked(i)) Dock(i, Children[static_cast<size_t>(i)].Side);
    int x = Target.X, y = Target.Y;
    Clamp(Target, x, y);
    MoveTarget(x, y);
    for (ZqDockWin& child : Children) {
        if (child.Side != Free) continue;
        Clamp(child, child.X, child.Y);
    }
}

}  // namespace zq
