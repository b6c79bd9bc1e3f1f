/*
 * Lays out the cells, reports clicks and animates the one cell that `Show` marked. `_ore` is
 * clamped there, so the other methods use it as an index unchecked.
 */
#include "UI/Windows/Field/ZqOrePicker.h"

#include <algorithm>
#include <cmath>

#include "Engine/Canvas/CanvasImage.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq {
namespace {

constexpr Color Clear = {1, 1, 1, 0.01f};

}  // namespace

ZqOrePicker::ZqOrePicker(ZqUi& ui, Element& parent, float x, float y, Args args) : _ui(ui), _args(std::move(args)) {
    // With a sheet narrower than a cell no frame is ever cut: the chosen cell stays a plain white
    // tint and `LastFrame` stays -1.
    _sheetFits = _ui.SpriteSize(_args.Sheet).x >= CellW;
    for (int i = 0; i < Ores; ++i) {
        Element& cell =
            _ui.Sprite(parent, ZqSpriteRef::Invalid(), x + CellStep * static_cast<float>(i), y, CellW, CellH);
        cell.Name = "ore";
        cell.HitTarget = true;
        if (CanvasImage* image = cell.As<CanvasImage>()) {
            image->SetEnabled(true);
            image->SetTint(Clear);
        }
        ZqUiMouse& mouse = ZqUiMouse::Of(cell);
        mouse.PressActs = _args.OnPress;
        // The callback holds the picker's address, so the picker must neither move nor go before
        // its cells can still be clicked.
        mouse.Left = [this, i](PointerEvent&) {
            if (_args.Picked) _args.Picked(i);
        };
        _cells[i] = &cell;
    }
    Show(0);
}

void ZqOrePicker::Show(int i) {
    _ore = std::clamp(i, 0, Ores - 1);
    _lastFrame = -1;
    for (int n = 0; n < Ores; ++n) {
        CanvasImage* image = _cells[n] ? _cells[n]->As<CanvasImage>() : nullptr;
        if (!image) continue;
        // The chosen cell is cleared too, so no frame of an earlier turn is left on it.
        image->SetSprite(nullptr);
        image->SetTint(n == _ore ? Color::White : Clear);
    }
    if (_sheetFits) ShowFrame(0);
}

void ZqOrePicker::Tick(double realSeconds) {
    if (!_sheetFits || !_cells[_ore]) return;
    // At 1.3 seconds with 0.2 per frame: 6.5, floored to 6, modulo 5 gives frame 1. The remainder
    // is taken before the cast, which keeps long running times within an int.
    const int frame = static_cast<int>(std::fmod(std::floor(realSeconds / _args.FrameSeconds), Ores));
    const CanvasImage* image = _cells[_ore]->As<CanvasImage>();
    if (frame != _lastFrame || !image || !image->GetSprite()) ShowFrame(frame);
}

void ZqOrePicker::ShowFrame(int frame) {
    CanvasImage* image = _cells[_ore] ? _cells[_ore]->As<CanvasImage>() : nullptr;
    if (!image) return;
    const ZqSpriteRef& sheet = _args.Sheet;
    // Frames lie one below another in the sheet: frame 3 is cut from y = 57.
    image->SetSprite(
        _ui.Skin.Sub(sheet.Pack, sheet.Group, sheet.Frame, 0, CellH * static_cast<float>(frame), CellW, CellH));
    image->SetTint(Color::White);
    _lastFrame = frame;
}

}  // namespace zq
