#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Hook.h"
#include "Engine/Canvas/Events.h"
#include "Engine/Core/Color.h"
#include "Engine/Core/Geometry.h"
#include "UI/Touch/ZqTouchLayout.h"

namespace zq {

class ZqTouchControls;

/// The touch layout editor: while it is on, the interface is unlocked, a bar of eight cells sits near the top of the
/// screen, a touch off the interface selects the button under it and drags it there, and the cells switch profiles,
/// resize and fade the selection, reset the profile and lock the interface again. Every edit is saved through the
/// layout store. The overlay's view owns one.
class ZqTouchLayoutEditor {
public:
    static constexpr float CellW = 17;
    static constexpr float CellH = 7.5f;
    static constexpr float Gap = 1.2f;
    static constexpr int CellCount = 8;
    static constexpr float BarW = CellCount * CellW + (CellCount + 1) * Gap;
    static constexpr float BarH = 13.9f;
    /// From the safe area's top edge to the bar's top edge.
    static constexpr float BarBelowTopMm = 26;

    static constexpr Color PanelFill{0.04f, 0.05f, 0.08f, 0.92f};
    static constexpr Color ActiveCell{0.25f, 0.45f, 0.25f, 1};
    static constexpr Color IdleCell{0.18f, 0.22f, 0.30f, 1};
    static constexpr Color SelectedDisc{0.2f, 0.6f, 0.2f, 0.7f};
    static constexpr Color OtherDisc{0.3f, 0.3f, 0.35f, 0.55f};

    enum class Action : int { Farm, PvP, SizeDown, SizeUp, FadeDown, FadeUp, Reset, Done };

    /// A cell of the bar: its rectangle in overlay millimetres and what it does.
    struct Cell {
        Rect Mm;
        Action Act;
    };

    /// What a touch that began while editing turned out to be.
    struct Began {
        /// A cell took it and has acted: the touch does nothing more.
        bool Acted = false;
        /// The pressed button's index in the view, -1 for none.
        int Button = -1;
    };

    explicit ZqTouchLayoutEditor(ZqTouchControls& view);
    ~ZqTouchLayoutEditor();
    ZqTouchLayoutEditor(const ZqTouchLayoutEditor&) = delete;
    ZqTouchLayoutEditor& operator=(const ZqTouchLayoutEditor&) = delete;

    /// The layout control that places a button: "bar" for each of the bar's nine buttons.
    static std::string_view ControlOf(std::string_view buttonId);

    /// Unlocks the interface and shows the bar, with nothing selected.
    void Start();
    /// Locks it again: saves the layout, removes the bar and gives the discs their play colours back.
    void End();
    bool On() const;

    /// Rebuilt from scratch each time, for the current profile and safe area.
    void BuildBar();
    /// The bar exists and holds the point (left and bottom edges inclusive).
    bool OverBar(Vec2 px) const;
    /// A touch began on the bar or off the interface: a cell acts, or the button under it is selected.
    Began Begin(Vec2 px);
    /// Every frame while an edit touch of that button is held: its control's centre goes to the finger.
    void Hold(int button, Vec2 px);
    /// Applies an edit to the selected control and saves; nothing without a selection.
    void Change(const std::function<void(ZqTouchLayout::Control&)>& edit);
    void Run(Action action);

    /// A drag was refused outside the editor: the locked-interface hint, once per run of the overlay.
    void HintUi();

    /// The selected control id: a button id, "bar" for the whole bar, or empty.
    std::string Selected;
    /// Shows a line in the system log; empty without a combat model.
    Hook<void(std::string)> Say{"ZqTouchLayoutEditor.Say"};
    /// The locked-interface hint was given; never cleared.
    bool Hinted = false;
    const std::vector<Cell>& Cells() const { return _cells; }
    /// How often the bar was built, for tests: a profile switch builds it again.
    int BarBuilds = 0;
    bool BarShown() const;
    /// The bar's rectangle in overlay millimetres, empty without a bar.
    Rect BarMm() const { return _barMm; }

private:
    void Recolour();
    void DestroyBar();

    ZqTouchControls& _view;
    ElementHandle _bar;
    Rect _barMm;
    std::vector<Cell> _cells;
};

}  // namespace zq
