#include "UI/Lobby/ZqSheetAnim.h"

#include <algorithm>
#include <cmath>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "UI/Kit/ZqUi.h"

namespace zq {

ZqSheetAnim::ZqSheetAnim(Element& element) : _img(element.As<CanvasImage>()) {
    std::function<void()>& slot = element.On().Tick;
    std::function<void()> before = std::move(slot);
    slot = [this, before = std::move(before)] {
        if (before) before();
        const double now = CanvasSystem::Current().Now();
        // The first frame only starts the clock; a hidden sheet does not run on while it is away.
        Step(_last < 0 ? 0 : float(std::max(0.0, now - _last)));
        _last = now;
    };
}

void ZqSheetAnim::Step(float seconds) {
    if (!_img || !Ui || !Ref.Valid()) return;
    _t += seconds * Fps;
    const int cells = std::max(1, Frames);
    // The clock wraps with the cycle, so that a long run keeps its precision.
    _t = std::fmod(_t, float(cells));
    const int cell = std::clamp(int(_t), 0, cells - 1);
    const int cols = std::max(1, Cols);
    const int rows = std::max(1, Rows);
    const Vec2 sheet = Ui->Skin.Size(Ref.Pack, Ref.Group, Ref.Frame);
    if (sheet.x <= 0 || sheet.y <= 0) return;
    const float w = sheet.x / float(cols);
    const float h = sheet.y / float(rows);
    if (cell == _cell) return;
    if (SpritePtr sub =
            Ui->Skin.Sub(Ref.Pack, Ref.Group, Ref.Frame, float(cell % cols) * w, float(cell / cols) * h, w, h)) {
        _img->SetSprite(std::move(sub));
        _img->SetEnabled(true);
        _cell = cell;
    }
}

}  // namespace zq
