#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Base/Hook.h"
#include "Engine/Canvas/Events.h"
#include "Engine/Canvas/Sprite.h"
#include "Engine/Core/Color.h"
#include "Engine/Core/Geometry.h"

namespace zq {

class Element;
class ZqTouchControls;

/// The touch overlay's quick menu: a panel of large labelled cells over everything, opened by the "menu" button,
/// that gives a phone player the windows and switches that the desktop reaches by keys. It is built on each opening
/// from fresh entries and only hidden on closing; a touch that begins while it is shown is a tap on it, which closes
/// it and runs the cell under the finger. Drawn on the overlay's top canvas in millimetres; the touch feature owns
/// it beside the overlay.
class ZqTouchQuickMenu {
public:
    static constexpr float MenuGap = 1.2f;
    static constexpr float MenuTitleMm = 6.5f;
    /// The largest cell, and the smallest that is taken without comparing the other column counts.
    static constexpr Vec2 CellMax{30, 9.5f};
    static constexpr Vec2 CellWanted{22, 8};

    static constexpr Color PanelFill{0.04f, 0.05f, 0.08f, 0.92f};
    static constexpr Color PcFill{0.07f, 0.07f, 0.08f, 0.94f};
    static constexpr Color PcFrame{170.0f / 255, 161.0f / 255, 131.0f / 255, 0.85f};
    static constexpr Color PcCell{0.13f, 0.13f, 0.15f, 0.96f};
    static constexpr Color PcCellFrame{0.42f, 0.38f, 0.29f, 0.90f};

    /// One cell: its label, what it does and its icon, which may be empty.
    struct Entry {
        std::string Label;
        std::function<void()> Action;
        SpritePtr Icon;
    };

    /// Columns and rows, and the cell's and the panel's size in millimetres.
    struct Grid {
        int Columns = 0;
        int Rows = 0;
        Vec2 Cell{0};
        Vec2 Panel{0};
    };

    /// A drawn cell in overlay millimetres from the bottom left, with its action.
    struct Cell {
        Rect Mm;
        std::function<void()> Action;
    };

    struct Hooks {
        /// The entries of an opening, in order.
        Hook<std::vector<Entry>()> Entries{"ZqTouchQuickMenu.Hooks.Entries"};
        /// The title over the cells.
        Hook<std::string()> Title{"ZqTouchQuickMenu.Hooks.Title"};
        /// The click of an opening.
        Hook<void()> Click{"ZqTouchQuickMenu.Hooks.Click"};
        /// An action that failed, with its reason.
        Hook<void(const std::string&)> Failed{"ZqTouchQuickMenu.Hooks.Failed"};
    };

    /// The grid for that many cells in an available area: four, five or six columns, the first whose cells are at
    /// least 22 x 8 mm, else the first of the best min(width / 22, height / 8).
    static Grid MenuGrid(int count, float availW, float availH);

    ZqTouchQuickMenu(ZqTouchControls& view, Hooks hooks);
    ~ZqTouchQuickMenu();
    ZqTouchQuickMenu(const ZqTouchQuickMenu&) = delete;
    ZqTouchQuickMenu& operator=(const ZqTouchQuickMenu&) = delete;

    /// Opens the menu, or closes it while it is shown.
    void Open();
    void Close();
    bool Shown() const;
    /// A touch that began while the menu is shown, at a pixel from the bottom left: the menu closes and the cell
    /// under it, if any, acts.
    void Tap(Vec2 px);

    // Panel builders on the top canvas, in millimetres.
    Element& NewPanel(std::string name, Vec2 size, Vec2 centre);
    /// Four edges mm thick, each mm short of the corners, their centre lines 1.5 mm x mm inside the rect.
    void Frame(Element& rect, Color colour, float mm);
    /// A labelled cell centred at a point of the panel; its rect in overlay millimetres.
    Rect IconCell(Element& panel, const std::string& text, const SpritePtr& icon, Vec2 centre, Vec2 size);

    /// The cells of the last opening, in entry order.
    std::vector<Cell> Cells;
    /// The labels of the last opening, for tests and tours.
    std::vector<std::string> Labels;
    int Openings = 0;
    int ActionsRun = 0;
    Element* Panel() const;

private:
    ZqTouchControls& _view;
    Hooks _hooks;
    ElementHandle _menu;
};

}  // namespace zq
