#pragma once

#include "Engine/Canvas/Element.h"
#include "UI/Kit/ZqSpriteRef.h"

namespace zq {

class CanvasImage;
class ZqUi;

/// Plays a sprite sheet on an image: one skin frame cut into a grid of cells, shown one after another. It lives on
/// the image's element and goes with it.
class ZqSheetAnim final : public Behaviour {
public:
    ZqUi* Ui = nullptr;
    /// The sheet: one frame of the skin, cut into `Cols` x `Rows` cells counted row by row from its top left.
    ZqSpriteRef Ref;
    int Cols = 1;
    int Rows = 1;
    /// How many cells are played, from the first.
    int Frames = 1;
    /// Cells a second.
    float Fps = 10;

    /// Takes the image of its element; the element's ticks drive it with the unscaled time.
    explicit ZqSheetAnim(Element& element);

    /// Moves the clock by `seconds` and shows the cell it reaches.
    void Step(float seconds);
    /// The cell shown last; -1 before the first.
    int Cell() const { return _cell; }

private:
    CanvasImage* _img = nullptr;
    float _t = 0;
    int _cell = -1;
    double _last = -1;
};

}  // namespace zq
