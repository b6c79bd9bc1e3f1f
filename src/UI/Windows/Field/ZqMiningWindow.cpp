/*
 * Keeps the chosen ore and the mining mode in plain fields, so both can be set before the window
 * exists; Build then applies them to the new elements. The two inputs behave differently: an ore
 * click changes the choice at once and then reports it, while the mode button only reports, and
 * its label waits for `SetMode`.
 */
#include "UI/Windows/Field/ZqMiningWindow.h"

#include <algorithm>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq {
namespace {

namespace Kit = ZqNpcWindowKit;

const Color StripMissing = ZqUiKit::Hex("#1B1E24");

}  // namespace

ZqMiningWindow::ZqMiningWindow(ZqUi& ui, Element& root, Requests requests)
    : _ui(ui), _root(root), _ask(std::move(requests)) {}

ZqMiningWindow::~ZqMiningWindow() {
    Kit::Kill(_w.Get());
}

void ZqMiningWindow::Build() {
    Element& w = ZqUi::NewRect("CGUIMiningWindow", _root, Left, Top, W, H);
    _w = w;
    Element& back = Kit::Board(_ui, w, Background, W, H, Kit::Fill);
    // The whole window is its handle.
    back.Attach<ZqUiDrag>(w);
    _ui.Label(w, ZqStep3Data::Text(TextTitle), 0, 4, W, 14, TextAnchor::MiddleCenter, Color::White, 12);
    Element& strip = _ui.Sprite(w, OreStrip, 6, 17, 136, 27);
    // The dark tint stands in for the ore strip only when its sprite did not load; a loaded strip
    // keeps its own colours.
    if (CanvasImage* image = strip.As<CanvasImage>(); image && !image->GetSprite()) image->SetTint(StripMissing);
    _picker = std::make_unique<ZqOrePicker>(
        _ui, w, CellX, CellY,
        ZqOrePicker::Args{.Sheet = OreSheet, .FrameSeconds = FrameSeconds, .OnPress = true, .Picked = [this](int i) {
                              // Selecting comes first, so `OreSelected` already gives the new ore
                              // when the hook runs.
                              SelectOre(i);
                              if (_ask.OreChosen) _ask.OreChosen(i);
                          }});
    _modeBtn = &ZqUiKit::Button(_ui, w, ModeNormal, ModeHover, ModeDown, 27, 43, 94, 22, ZqStep3Data::Text(TextStart),
                                Color::White, [this] {
                                    if (_ask.ModeToggled) _ask.ModeToggled();
                                });
    _modeBtn->Name = "btn_mode";
    if (Element* text = _modeBtn->Find("label")) _modeLabel = text->As<Label>();
    // The window must end Build inactive: ShowMining compares states right after building, and an
    // active window would make it return before raising it to the front.
    w.SetActive(false);
    // Applies what was set before the first show, when there was no picker or label to receive it.
    SelectOre(_ore);
    SetMode(_mode);
}

void ZqMiningWindow::ShowMining(bool on) {
    if (!on && !_w) return;
    if (!_w) Build();
    if (on == MiningVisible()) return;
    if (on) {
        _w->SetActive(true);
        _w->SetAsLastSibling();
    } else {
        _w->SetActive(false);
    }
}

bool ZqMiningWindow::MiningVisible() const {
    return _w && _w->ActiveSelf();
}

void ZqMiningWindow::SetMode(bool mining) {
    _mode = mining;
    if (_modeLabel) _modeLabel->SetText(ZqStep3Data::Text(mining ? TextStop : TextStart));
}

std::string ZqMiningWindow::ModeText() const {
    return _modeLabel ? _modeLabel->Text() : std::string();
}

// Out-of-range values are pulled to the nearest ore: 7 becomes 4, -1 becomes 0.
void ZqMiningWindow::SelectOre(int i) {
    _ore = std::clamp(i, 0, Ores - 1);
    if (_picker) _picker->Show(_ore);
}

// No frames are drawn while hidden. Since the frame follows from the time itself, the turn picks
// up at the current frame on reopening.
void ZqMiningWindow::Tick(double realSeconds) {
    if (MiningVisible() && _picker) _picker->Tick(realSeconds);
}

}  // namespace zq
