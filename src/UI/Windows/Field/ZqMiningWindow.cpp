#include "UI/Windows/Field/ZqMiningWindow.h"

#include <algorithm>
#include <cmath>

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

constexpr Color Clear = {1, 1, 1, 0.01f};
constexpr Color Chosen = Color::White;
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
    if (CanvasImage* image = strip.As<CanvasImage>(); image && !image->GetSprite()) image->SetTint(StripMissing);
    _sheetW = _ui.SpriteSize(OreSheet).x;
    for (int i = 0; i < Ores; ++i) {
        Element& cell =
            _ui.Sprite(w, ZqSpriteRef::Invalid(), CellX + CellStep * static_cast<float>(i), CellY, CellW, CellH);
        cell.Name = "ore";
        cell.HitTarget = true;
        if (CanvasImage* image = cell.As<CanvasImage>()) {
            image->SetEnabled(true);
            image->SetTint(Clear);
        }
        ZqUiMouse& mouse = ZqUiMouse::Of(cell);
        mouse.PressActs = true;
        mouse.Left = [this, i](PointerEvent&) {
            SelectOre(i);
            if (_ask.OreChosen) _ask.OreChosen(i);
        };
        _cells[i] = &cell;
    }
    _modeBtn = &ZqUiKit::Button(_ui, w, ModeNormal, ModeHover, ModeDown, 27, 43, 94, 22, ZqStep3Data::Text(TextStart),
                                Color::White, [this] {
                                    if (_ask.ModeToggled) _ask.ModeToggled();
                                });
    _modeBtn->Name = "btn_mode";
    if (Element* text = _modeBtn->Find("label")) _modeLabel = text->As<Label>();
    w.SetActive(false);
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

void ZqMiningWindow::SelectOre(int i) {
    _ore = std::clamp(i, 0, Ores - 1);
    _lastFrame = -1;
    for (int n = 0; n < Ores; ++n) {
        CanvasImage* image = _cells[n] ? _cells[n]->As<CanvasImage>() : nullptr;
        if (!image) continue;
        image->SetSprite(nullptr);
        image->SetTint(n == _ore ? Chosen : Clear);
    }
    if (_sheetW >= CellW) ShowFrame(0);
}

void ZqMiningWindow::Tick(double realSeconds) {
    if (!MiningVisible() || _sheetW < CellW || !_cells[_ore]) return;
    const int frame = static_cast<int>(std::fmod(std::floor(realSeconds / FrameSeconds), Ores));
    const CanvasImage* image = _cells[_ore]->As<CanvasImage>();
    if (frame != _lastFrame || !image || !image->GetSprite()) ShowFrame(frame);
}

void ZqMiningWindow::ShowFrame(int frame) {
    CanvasImage* image = _cells[_ore] ? _cells[_ore]->As<CanvasImage>() : nullptr;
    if (!image) return;
    image->SetSprite(_ui.Skin.Sub(OreSheet.Pack, OreSheet.Group, OreSheet.Frame, 0, CellH * static_cast<float>(frame),
                                  CellW, CellH));
    image->SetTint(Chosen);
    _lastFrame = frame;
}

}  // namespace zq
