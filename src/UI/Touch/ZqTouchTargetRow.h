#pragma once

#include <optional>
#include <vector>

#include "Engine/Canvas/Events.h"
#include "Engine/Canvas/Sprite.h"
#include "Engine/Core/Color.h"
#include "Engine/Core/Geometry.h"

namespace zq {

class CanvasImage;
class ZqTouchControls;

/// The row of the current target's continuous effects under the HUD's target window, drawn on the touch buttons'
/// canvas in millimetres: a centred row of icons at a 6 mm pitch, the first list's tinted red. Its images are made
/// as they are first needed and only hidden afterwards. The touch feature owns it beside the overlay.
class ZqTouchTargetRow {
public:
    static constexpr float IconMm = 5.5f;
    static constexpr float PitchMm = 6;
    /// Between the target window's bottom and the row's top.
    static constexpr float GapMm = 0.8f;
    static constexpr Color FirstListTint{1, 0.75f, 0.75f, 1};

    /// One effect to show: its icon, and whether it is of the first list.
    struct Icon {
        SpritePtr Sprite;
        bool FirstList = false;
    };

    explicit ZqTouchTargetRow(ZqTouchControls& view);

    /// Every frame in the world: `frameHud` is the target window's rect in HUD units (x, y from the top left), none
    /// while it is hidden. Icons without a sprite take no place.
    void Refresh(const std::vector<Icon>& icons, std::optional<Rect> frameHud);
    void Hide();

    /// The shown icons' centres in millimetres from the row's centre, for tests.
    std::vector<Vec2> ShownAt() const;
    int Shown() const { return _shown; }
    Vec2 RowAt() const;
    const std::vector<CanvasImage*>& Images() const { return _icons; }

private:
    ZqTouchControls& _view;
    ElementHandle _row;
    std::vector<CanvasImage*> _icons;
    int _shown = 0;
};

}  // namespace zq
