/*
 * Runs the layout editing mode on top of the overlay's view: it draws a bar of action cells, turns
 * touches into cell actions or a selected button, and writes the results into the view's layout.
 * Start comes first and End closes the mode; in between, Begin handles a new touch and Hold moves
 * the button that Begin returned. The selection is kept as a control id and looked up again for
 * each edit, so it outlives a replaced layout. Drags just mark the view dirty, while cell edits
 * and End also save.
 */
#include "UI/Touch/ZqTouchLayoutEditor.h"

#include <algorithm>

#include "Engine/Canvas/Canvas.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Label.h"
#include "Game/Text/ZqLang.h"
#include "UI/Touch/ZqTouchControls.h"

namespace zq {

namespace {

using Act = ZqTouchLayoutEditor::Action;
// Cells appear from left to right in this order. BuildBar highlights the current profile by
// position, so Farm and PvP must stay at 0 and 1.
constexpr Act CellActions[ZqTouchLayoutEditor::CellCount] = {Act::Farm,     Act::PvP,    Act::SizeDown, Act::SizeUp,
                                                             Act::FadeDown, Act::FadeUp, Act::Reset,    Act::Done};

std::string CellText(Act action) {
    switch (action) {
        case Act::Farm: return ZqLang::T(906514, "Farm");
        case Act::PvP: return ZqLang::T(906515, "PvP");
        case Act::SizeDown: return ZqLang::T(906518, "Size") + " -";
        case Act::SizeUp: return ZqLang::T(906518, "Size") + " +";
        case Act::FadeDown: return ZqLang::T(906519, "Opacity") + " -";
        case Act::FadeUp: return ZqLang::T(906519, "Opacity") + " +";
        case Act::Reset: return ZqLang::T(906516, "Reset");
        case Act::Done: return ZqLang::T(906517, "Done");
    }
    return {};
}

}  // namespace

ZqTouchLayoutEditor::ZqTouchLayoutEditor(ZqTouchControls& view) : _view(view) {
    _cells.reserve(CellCount);
}

ZqTouchLayoutEditor::~ZqTouchLayoutEditor() {
    DestroyBar();
}

// The result may point into the argument, so it must not outlive the button's id; Begin copies it
// into a string.
std::string_view ZqTouchLayoutEditor::ControlOf(std::string_view buttonId) {
    return ZqTouchControls::BarOf(buttonId) >= 0 ? ZqTouchLayout::Bar : buttonId;
}

bool ZqTouchLayoutEditor::On() const {
    return _view.Editing;
}

bool ZqTouchLayoutEditor::BarShown() const {
    return bool(_bar);
}

void ZqTouchLayoutEditor::Start() {
    Selected.clear();
    _view.Editing = true;
    _view.CloseMenu();
    BuildBar();
}

void ZqTouchLayoutEditor::End() {
    // A second call does nothing, so the layout is not saved again and the tints are left alone.
    if (!_view.Editing) return;
    _view.Editing = false;
    Selected.clear();
    // Stores the drags, which Hold leaves unsaved.
    _view.SaveLayout();
    DestroyBar();
    for (ZqTouchControls::Btn& b : _view.Buttons())
        b.Bg->SetTint(b.Id == "attack" ? ZqTouchControls::AttackFill : ZqTouchControls::BtnFill);
}

// Clearing the cells with the bar matters, because Begin tests them without asking whether a bar
// exists.
void ZqTouchLayoutEditor::DestroyBar() {
    if (_bar) _bar->Destroy();
    _bar = {};
    _barMm = {};
    _cells.clear();
}

void ZqTouchLayoutEditor::BuildBar() {
    DestroyBar();
    ++BarBuilds;
    const Rect safe = _view.SafeMm();
    const Vec2 centre{safe.X + safe.Width / 2, safe.Y + safe.Height - BarBelowTopMm - BarH / 2};
    // A screen narrower than the bar gets the whole bar smaller, so that "Done" stays in reach.
    const float k = std::clamp((safe.Width - 2) / BarW, 0.1f, 1.0f);
    CanvasImage& panel = _view.NewImage("edit", _view._top->Root(), nullptr, PanelFill);
    Element& bar = *panel.Owner();
    bar.SetPosition(centre);
    bar.SetSize({BarW, BarH});
    bar.SetScale(Vec2(k));
    _bar = bar;
    // The touch rectangles are worked out by hand with the same centre and scale as the drawn bar.
    // With a safe width of 120 mm, k is 118 / 146.8, about 0.80. A change to the drawn geometry
    // must be made in these rectangles too.
    _barMm = {centre.x - k * BarW / 2, centre.y - k * BarH / 2, k * BarW, k * BarH};
    const bool pvp = _view.Profile() == "pvp";
    for (int i = 0; i < CellCount; ++i) {
        // Offsets run from the bar's centre: the first cell is at -73.4 + 1.2 + 8.5 = -63.7 and
        // the next ones follow 18.2 apart. The shift of -2 leaves room for the title above.
        const Vec2 at{-BarW / 2 + Gap + CellW / 2 + (CellW + Gap) * float(i), -2};
        const bool active = (i == 0 && !pvp) || (i == 1 && pvp);
        CanvasImage& cell = _view.NewImage("cell", bar, nullptr, active ? ActiveCell : IdleCell);
        Element& rect = *cell.Owner();
        rect.SetAnchors(Vec2(0.5f), Vec2(0.5f));
        rect.SetPosition(at);
        rect.SetSize({CellW, CellH});
        _view.NewText("text", rect, 2.4f, CellW - 1, CellH - 0.5f).SetText(CellText(CellActions[i]));
        const Vec2 min = centre + k * (at - Vec2(CellW, CellH) / 2.0f);
        _cells.push_back({{min.x, min.y, k * CellW, k * CellH}, CellActions[i]});
    }
    Label& title = _view.NewText("title", bar, 2, BarW - 2, 3.5f);
    title.Owner()->SetPosition({0, 4.75f});
    title.SetText(ZqLang::T(906611, "Interface unlocked: drag the buttons and windows, \"Done\" locks it"));
}

bool ZqTouchLayoutEditor::OverBar(Vec2 px) const {
    return _bar && _barMm.Contains(_view.ToMm(px));
}

// Cells are tested before buttons, and a resize or fade cell leaves the selection alone, so it has
// something to act on. A touch that hits neither a cell nor a button clears the selection.
ZqTouchLayoutEditor::Began ZqTouchLayoutEditor::Begin(Vec2 px) {
    const Vec2 mm = _view.ToMm(px);
    for (const Cell& cell : _cells) {
        if (!cell.Mm.Contains(mm)) continue;
        // A copy: switching the profile rebuilds the cells that this loop walks.
        const Action action = cell.Act;
        Run(action);
        return {.Acted = true};
    }
    const int hit = _view.HitButton(px);
    Selected = hit >= 0 ? std::string(ControlOf(_view.Buttons()[size_t(hit)].Id)) : std::string();
    Recolour();
    return {.Button = hit};
}

void ZqTouchLayoutEditor::Recolour() {
    // Compares control ids, not button ids, so selecting one bar button lights up the whole bar.
    for (ZqTouchControls::Btn& b : _view.Buttons())
        b.Bg->SetTint(!Selected.empty() && ControlOf(b.Id) == Selected ? SelectedDisc : OtherDisc);
}

void ZqTouchLayoutEditor::Hold(int button, Vec2 px) {
    if (button < 0 || size_t(button) >= _view.Buttons().size()) return;
    // Looked up every frame: a reset or a profile switch replaces the layout's controls.
    ZqTouchLayout::Control* control = _view.Layout.Get(ControlOf(_view.Buttons()[size_t(button)].Id));
    if (!control) return;
    const Rect safe = _view.SafeMm();
    // The whole bar stays on the screen across, and one slot's height up and down.
    const float width = control->Id == ZqTouchLayout::Bar ? ZqTouchLayout::BarWidth(control->Size) : 0;
    // The layout is measured inside the safe area, hence the subtraction of its corner. The
    // control's centre jumps to the finger, so the bar is centred there whichever of its buttons
    // was grabbed.
    ZqTouchLayout::MoveTo(*control, _view.ToMm(px) - safe.Min(), safe.Size(), width);
    _view.MarkDirty();
}

void ZqTouchLayoutEditor::Change(const std::function<void(ZqTouchLayout::Control&)>& edit) {
    if (Selected.empty()) return;
    ZqTouchLayout::Control* control = _view.Layout.Get(Selected);
    if (!control) return;
    edit(*control);
    _view.MarkDirty();
    _view.SaveLayout();
}

void ZqTouchLayoutEditor::Run(Action action) {
    switch (action) {
        case Act::Farm:
        case Act::PvP:
            // The bar is rebuilt after the switch because the highlighted cell depends on the
            // view's current profile.
            _view.SwitchProfile(action == Act::Farm ? "farm" : "pvp");
            BuildBar();
            return;
        case Act::SizeDown: Change([](ZqTouchLayout::Control& c) { ZqTouchLayout::Resize(c, -1); }); return;
        case Act::SizeUp: Change([](ZqTouchLayout::Control& c) { ZqTouchLayout::Resize(c, 1); }); return;
        // Clamping makes the steps uneven at the ends: 0.85 goes up to 0.95 and then 1, and from
        // there down to 0.9.
        case Act::FadeDown: Change([](ZqTouchLayout::Control& c) { ZqTouchLayout::Fade(c, -0.1f); }); return;
        case Act::FadeUp: Change([](ZqTouchLayout::Control& c) { ZqTouchLayout::Fade(c, 0.1f); }); return;
        case Act::Reset:
            // Replaces the current profile's controls, so pointers into the old ones end here; the
            // selected id stays.
            _view.Layout = _view.Defaults(_view.Profile());
            _view.MarkDirty();
            _view.SaveLayout();
            return;
        case Act::Done: End(); return;
    }
}

void ZqTouchLayoutEditor::HintUi() {
    // While editing, a call returns before Hinted is set and so does not use up the single hint.
    if (_view.Editing || Hinted) return;
    Hinted = true;
    if (Say) Say(ZqLang::T(906612, "The interface is locked: Menu -> \"Customize interface\""));
}

}  // namespace zq
