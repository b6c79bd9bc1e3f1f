/*
 * Shows effect icons from a pool of images that hang under one row element. Refresh places the row
 * below the target frame, fills the first images of the pool and hides the rest. Without a frame,
 * or while the view is in editing, the count stays zero and the same last loop hides them all,
 * which is how Hide works.
 */
#include "UI/Touch/ZqTouchTargetRow.h"

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Element.h"
#include "UI/Touch/ZqTouchControls.h"

namespace zq {

ZqTouchTargetRow::ZqTouchTargetRow(ZqTouchControls& view) : _view(view) {
    Element& row = _view.NewRect("target_effects", _view.Root());
    row.SetPivot({0.5f, 1});
    _row = row;
}

void ZqTouchTargetRow::Refresh(const std::vector<Icon>& icons, std::optional<Rect> frameHud) {
    int n = 0;
    if (frameHud && !_view.Editing) {
        const float f = _view.HudMm();
        // HUD y runs down and overlay y runs up. On a screen 100 mm high, with f 0.1 and a frame
        // at Y 50 of height 100, the row's top lands at 100 - 15 - 0.8 = 84.2 mm.
        const Vec2 at{f * (frameHud->X + frameHud->Width / 2),
                      float(_view.Screen().y) / _view.Ppm() - f * (frameHud->Y + frameHud->Height) - GapMm};
        if (_row->Layout().Position != at) _row->SetPosition(at);
        for (const Icon& icon : icons) {
            if (!icon.Sprite) continue;
            if (size_t(n) == _icons.size()) {
                CanvasImage& image = _view.NewImage("fx", *_row, nullptr, Color::White);
                image.Owner()->SetAnchors({0.5f, 1}, {0.5f, 1});
                image.Owner()->SetPivot({0.5f, 1});
                image.Owner()->SetSize(Vec2(IconMm));
                _icons.push_back(&image);
            }
            CanvasImage& image = *_icons[size_t(n)];
            if (image.GetSprite() != icon.Sprite) image.SetSprite(icon.Sprite);
            image.SetTint(icon.FirstList ? FirstListTint : Color::White);
            image.Owner()->SetActive(true);
            ++n;
        }
        // Waits for the final n, since each place depends on it: two icons sit at -3.25 and 2.75.
        for (int k = 0; k < n; ++k)
            _icons[size_t(k)]->Owner()->SetPosition({-3 * float(n) + 2.75f + PitchMm * float(k), 0});
    }
    for (size_t k = size_t(n); k < _icons.size(); ++k)
        _icons[k]->Owner()->SetActive(false);
    _shown = n;
}

void ZqTouchTargetRow::Hide() {
    Refresh({}, std::nullopt);
}

std::vector<Vec2> ZqTouchTargetRow::ShownAt() const {
    std::vector<Vec2> at;
    for (int k = 0; k < _shown; ++k)
        at.push_back(_icons[size_t(k)]->Owner()->Layout().Position);
    return at;
}

Vec2 ZqTouchTargetRow::RowAt() const {
    return _row->Layout().Position;
}

}  // namespace zq
