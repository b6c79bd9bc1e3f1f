/*
 * Shows the ore window as a view over the ore model: `Build` makes the elements when `Show` finds
 * none, and `Refresh` copies the model into them. `Refresh` runs on `Show`, on a scroll and on the
 * model's `Changed` signal, so code that changes the model only has to raise that signal. Presses
 * go out through the hooks in `_ask`, each tested before the call because it may be unset. A
 * result is addressed by its index in the whole list, `_row * Columns + i`, not by its cell.
 */
#include "UI/Windows/Ore/ZqOreProcWindow.h"

#include <algorithm>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Character/Step3Model.h"
#include "Game/Items/InvItem.h"
#include "Game/Ore/ZqOreProc.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Common/HudIcons.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq {
namespace {

namespace Kit = ZqNpcWindowKit;

const Color FeeColor = ZqUiKit::Hex("#D4BA94");
const Color FeeValue = ZqUiKit::Hex("#C3C1BE");
const Color ResText = ZqUiKit::Hex("#E8E8E8");
constexpr Color Catch = {0, 0, 0, 0.01f};
constexpr int ButtonOn = 0, ButtonOff = 3;
// A step of 38 leaves 4 between cells. Five columns take 4 * 38 + 34 = 186 and four rows 3 * 38 +
// 34 = 148, which is the size given to `result_slots`; change them together.
constexpr float CellSize = 34, CellStep = 38;

using ZqUiKit::T;

// Gives a box an image of almost no opacity and makes it a hit target, so it can take the pointer
// while the background art stays visible.
Element& CatchingBox(Element& parent, std::string name, float x, float y, float w, float h) {
    Element& box = ZqUi::NewRect(std::move(name), parent, x, y, w, h);
    box.Show<CanvasImage>(nullptr, Catch);
    box.HitTarget = true;
    return box;
}

}  // namespace

// Builds no elements yet. A model change before the first `Show` still calls `Refresh`, which
// returns at once while `_w` is empty.
ZqOreProcWindow::ZqOreProcWindow(ZqUi& ui, Element& root, ZqOreProc& model, const Step3Model& character,
                                 Requests requests)
    : _ui(ui), _root(root), _m(model), _character(character), _ask(std::move(requests)) {
    _changed = model.Changed.Connect([this] { Refresh(); });
}

// The subscription goes first, so that no model change can call `Refresh` while the elements are
// being torn down.
ZqOreProcWindow::~ZqOreProcWindow() {
    _changed = {};
    Kit::Kill(_w.Get());
}

// Fills the raw pointers and icon cells that `Refresh` uses without testing them, so everything
// here must exist before the first refresh.
void ZqOreProcWindow::Build() {
    Element& w = Kit::Window(_ui, _root,
                             {.Name = "CGUIOreProcWindow",
                              .Back = Background,
                              .TitleText = TextTitle,
                              .Close =
                                  [this] {
                                      // Closing is only asked for here; the window stays up until
                                      // its owner calls `Hide`.
                                      if (_ask.Close) _ask.Close();
                                  },
                              .X = _ui.SW() - 471,
                              .Y = 0,
                              .W = W,
                              .H = H,
                              .BarY = 6,
                              .Help = true});
    _w = w;
    // A press anywhere on the board drops the held ore into the slot.
    if (Element* back = w.Find("background")) {
        ZqUiMouse& mouse = ZqUiMouse::Of(*back);
        mouse.PressActs = true;
        mouse.DropTarget = true;
        mouse.Left = [this](PointerEvent&) { DropHeld(); };
    }
    _oreSlot = &CatchingBox(w, "ore_slot", 82, 35, 64, 64);
    Element& icon = ZqUi::NewRect("ore_icon", *_oreSlot, 16, 16, 32, 32);
    _oreCell = std::make_unique<ZqIconCell>(_ui, icon);
    ZqUiMouse& slot = ZqUiMouse::Of(*_oreSlot);
    slot.PressActs = true;
    slot.DropTarget = true;
    slot.Left = [this](PointerEvent&) {
        // One press has two meanings: with an item on the cursor it drops that item, with an empty
        // cursor it counts as a click on the ore.
        if (_ask.Held && _ask.Held()) {
            DropHeld();
        } else if (_ask.OreClicked) {
            _ask.OreClicked();
        }
    };
    // The tip belongs to the whole slot, not only to its icon.
    slot.Enter = [this](PointerEvent&) {
        // The ore is looked up again on each hover, since it may have left the bag since the last
        // refresh; then no tip is shown.
        const HeldItem ore = _m.HasOre() ? _character.Items.Find(_m.OreSerial) : nullptr;
        if (ore && _ask.Tips.Show)
            _ask.Tips.Show("ore", ZqTipText::ItemTip(ore->Def(), ore.get(), -1, &_character), *_oreSlot,
                           HudIcons::Item(_ui.Skin, ore->Def()));
    };
    slot.Exit = [this](PointerEvent&) {
        if (_ask.Tips.Hide) _ask.Tips.Hide("ore");
    };

    _ui.Label(w, T(TextFee), 15, 109, 63, 16, TextAnchor::MiddleCenter, FeeColor, 12);
    _fee = &_ui.Label(w, "", 60, 109, 82, 16, TextAnchor::MiddleRight, FeeValue, 12);
    _currency = &_ui.Label(w, "", 151, 109, 63, 16, TextAnchor::MiddleCenter, FeeColor, 12);
    _btnProcess = &Kit::Button(
        _ui, w, 80, 132, T(TextProcess),
        [this] {
            if (_ask.ProcessPressed) _ask.ProcessPressed();
        },
        67, 21);
    _btnProcess->Name = "btn_process";
    _resTitle = &_ui.Label(w, "", 0, 167, W, 14, TextAnchor::MiddleCenter, ResText, 12);
    _resHint = &_ui.Label(w, "", 0, 182, W, 14, TextAnchor::MiddleCenter, ResText, 12);

    Element& grid = CatchingBox(w, "result_slots", 20, 204, 186, 148);
    // One wheel event moves one row whatever the size of `delta`; a positive one goes towards the
    // top.
    ZqUi::Ensure<ZqUiWheel>(grid).Scrolled = [this](float delta) { Scroll(delta > 0 ? -1 : 1); };
    for (int i = 0; i < Cells; ++i) {
        // Cells run row by row: cell 7 is column 2 of row 1, at x 76 and y 38.
        Element& cell = CatchingBox(grid, "result", CellStep * static_cast<float>(i % Columns),
                                    CellStep * static_cast<float>(i / Columns), CellSize, CellSize);
        Element& inner = ZqUi::NewRect("icon", cell, 1, 1, 32, 32);
        _cellRects[i] = &cell;
        _cells[i] = std::make_unique<ZqIconCell>(_ui, inner);
        ZqUiMouse& mouse = ZqUiMouse::Of(cell);
        mouse.Left = [this, i](PointerEvent&) {
            // The index is worked out at the press, because scrolling changes what a cell shows:
            // with `_row` 2, cell 3 is result 13. The bound check drops a press on a cell past the
            // end of the list.
            const int k = _row * Columns + i;
            if (k < static_cast<int>(_m.Results.size()) && _ask.ResultClicked) _ask.ResultClicked(k);
        };
        mouse.Enter = [this, i](PointerEvent&) {
            const int k = _row * Columns + i;
            if (k >= static_cast<int>(_m.Results.size()) || !_ask.Tips.Show) return;
            const int res = _m.Results[k].Res;
            const ItemDef* def = ZqStep3Data::ItemOf(ServerItemTable{ZqOreProc::TableResource}, res);
            // A result is no bag item, so a temporary one is made up for the tip text, with the
            // amount carried in `Dur`. It lives only until this handler returns.
            const InvItem shown{.Table = ServerItemTable{ZqOreProc::TableResource},
                                .Index = static_cast<uint16_t>(res),
                                .Serial = 0xFFFF,
                                .Dur = static_cast<uint32_t>(_m.Results[k].Amount)};
            _ask.Tips.Show("res" + std::to_string(k), ZqTipText::ItemTip(def, &shown, -1, &_character), *_cellRects[i],
                           HudIcons::Item(_ui.Skin, def));
        };
        mouse.Exit = [this, i](PointerEvent&) {
            if (_ask.Tips.Hide) _ask.Tips.Hide("res" + std::to_string(_row * Columns + i));
        };
    }
    ZqUiKit::Button(
        _ui, w, UpNormal, UpNormal, UpDown, 207, 197, 12, 12, {}, Color::White, [this] { Scroll(-1); }, Kit::PressSound)
        .Name = "scroll_up";
    ZqUiKit::Button(
        _ui, w, DownNormal, DownNormal, DownDown, 207, 335, 12, 12, {}, Color::White, [this] { Scroll(1); },
        Kit::PressSound)
        .Name = "scroll_down";
    _btnDispose = &Kit::Button(
        _ui, w, 80, 363, T(TextDispose),
        [this] {
            if (_ask.DisposePressed) _ask.DisposePressed();
        },
        67, 21);
    _btnDispose->Name = "btn_dispose";
}

// Each opening starts at the top row. `Build` has to come before `Refresh`, which does nothing
// without a window.
void ZqOreProcWindow::Show() {
    if (!_w) Build();
    Kit::Show(_w.Get());
    _row = 0;
    Refresh();
}

// The pointer may still rest on the slot when the window goes, so the ore tip is taken down here
// as well.
void ZqOreProcWindow::Hide() {
    if (_ask.Tips.Hide) _ask.Tips.Hide("ore");
    Kit::Hide(_w.Get());
}

bool ZqOreProcWindow::Open() const {
    return Kit::IsOpen(_w.Get());
}

// The highest first row that still fills the grid. The row count is rounded up: 23 results make
// (23 + 4) / 5 = 5 rows, so the last offset is 1. With 20 results or fewer, none included, it is
// 0.
int ZqOreProcWindow::MaxRow() const {
    const int rows = (static_cast<int>(_m.Results.size()) + Columns - 1) / Columns;
    return std::max(0, rows - Rows);
}

void ZqOreProcWindow::Scroll(int step) {
    _row = std::clamp(_row + step, 0, MaxRow());
    Refresh();
}

// The held item is copied before the hold is ended, because afterwards `Held` would no longer give
// it; `OreDropped` then gets the copy.
void ZqOreProcWindow::DropHeld() {
    const HeldItem held = _ask.Held ? _ask.Held() : nullptr;
    if (!held) return;
    if (_ask.DropHeld) _ask.DropHeld();
    if (_ask.OreDropped) _ask.OreDropped(held);
}

std::string ZqOreProcWindow::FeeText() const {
    return _fee ? _fee->Text() : std::string();
}

// Can be called at any time and as often as wanted: it rewrites every changing part from the model
// and does nothing before the window is built.
void ZqOreProcWindow::Refresh() {
    if (!_w) return;
    HeldItem ore = _m.HasOre() ? _character.Items.Find(_m.OreSerial) : nullptr;
    // The ore left the bag meanwhile: the slot forgets it without telling anybody.
    if (_m.HasOre() && !ore) _m.OreSerial = 0xFFFF;
    const ItemDef* def = ore ? ore->Def() : nullptr;
    _oreCell->Set(HudIcons::Item(_ui.Skin, def), ore ? _m.OreCount : 0);
    _currency->SetText(ZqStep3Data::CurrencyName(_character.RaceSex));
    _fee->SetText(ZqUi::Money(ore ? _m.Fee(def, _m.OreCount) : 0));
    Kit::Enable(_ui, _btnProcess, ore != nullptr, ButtonOn, ButtonOff);
    const bool results = !_m.Results.empty();
    Kit::Enable(_ui, _btnDispose, results, ButtonOn, ButtonOff);
    _resTitle->SetText(results ? T(TextResults) : std::string());
    _resHint->SetText(results ? T(TextResultsHint) : std::string());
    // Taking results can shorten the list under the current offset. At row 1 with 21 results,
    // taking one leaves 20, `MaxRow` drops to 0 and so does `_row`.
    _row = std::min(_row, MaxRow());
    _visible = 0;
    for (int i = 0; i < Cells; ++i) {
        const int k = _row * Columns + i;
        const bool shown = k < static_cast<int>(_m.Results.size());
        _cellRects[i]->SetActive(shown);
        if (!shown) {
            _cells[i]->Clear();
            continue;
        }
        ++_visible;
        // The name carries the index in the whole list: at row 1 the first cell is `result5`.
        _cellRects[i]->Name = "result" + std::to_string(k);
        const ZqOreProc::Result& result = _m.Results[k];
        const ItemDef* res = ZqStep3Data::ItemOf(ServerItemTable{ZqOreProc::TableResource}, result.Res);
        _cells[i]->Set(HudIcons::Item(_ui.Skin, res), result.Amount);
    }
}

}  // namespace zq
