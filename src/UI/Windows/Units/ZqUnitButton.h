#pragma once

#include <functional>

#include "Engine/Canvas/Element.h"
#include "UI/Kit/ZqSpriteRef.h"

namespace zq {

class ZqUi;
class ZqUiWindow;

/// A button of the battle-unit windows with the four looks of its layout element (normal, hover, down, disabled). A
/// disabled one ignores the pointer but for remembering whether it is over it; its label greys.
struct ZqUnitButton {
    ElementHandle Img;
    ElementHandle Label;
    ZqSpriteRef N, H, D, X;
    bool On = true;
    bool In = false;
    std::function<void()> Click;

    /// Made from the element `id` of the window at `rect` (x, y, w, h, y down), under `parent`.
    static ZqUnitButton Make(ZqUiWindow& window, std::string_view id, Element& parent, Vec4 rect,
                             std::string_view label, std::function<void()> click);
    void Set(ZqUi& ui, const ZqSpriteRef& ref) const;
    void Enable(ZqUi& ui, bool on);
    /// Puts the pointer handlers on the image; `self` is where the button lives for as long as its image.
    static void Wire(ZqUi& ui, ZqUnitButton& self);
};

}  // namespace zq
