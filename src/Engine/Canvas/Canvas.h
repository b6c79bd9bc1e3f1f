#pragma once

#include <memory>
#include <string>

#include "Engine/Canvas/Element.h"

namespace zq {

class CanvasSystem;

enum class ScaleMode : uint8_t {
    /// One unit is `ScaleFactor` pixels, whatever the screen.
    ConstantPixel,
    /// The reference size fills the screen: by width, by height or between them, as `MatchHeight` says.
    ReferenceSize,
};

struct CanvasScaler {
    ScaleMode Mode = ScaleMode::ConstantPixel;
    float ScaleFactor = 1;
    Vec2 ReferenceSize{1280, 720};
    /// 0 fits the width, 1 the height; between them the scale is interpolated in log space.
    float MatchHeight = 0;

    float ScaleFor(Vec2i screen) const;
    bool operator==(const CanvasScaler&) const = default;
};

/// A screen-space layer of the UI: the root of a tree of elements, drawn over the picture in sort order. The canvas
/// system owns it.
class Canvas final : public Tracked {
public:
    const std::string Name;

    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas();

    CanvasSystem& System() const { return _system; }
    Element& Root() const { return *_root; }
    /// Higher orders are drawn later, over lower ones, and hit first.
    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order);
    const CanvasScaler& Scaler() const { return _scaler; }
    void SetScaler(const CanvasScaler& scaler);
    /// Pixels a unit, as of the last layout.
    float Scale() const { return _scale; }
    /// The screen in units, as of the last layout.
    Vec2 Size() const { return _root->RectSize(); }

    /// Brings every place and mesh up to date.
    void Layout();

private:
    friend class CanvasSystem;
    friend class Element;

    Canvas(CanvasSystem& system, std::string name, int sortOrder);
    void LayoutElement(Element& element, const Rect& parentRect, const Affine2& parentToScreen, float alpha,
                       const std::optional<Rect>& clip, bool force);
    void Place(Element& element, const Rect& parentRect, const Affine2& parentToScreen, float alpha,
               const std::optional<Rect>& clip);
    void MarkDrawn() { _drawDirty = true; }

    CanvasSystem& _system;
    std::unique_ptr<Element> _root;
    CanvasScaler _scaler;
    int _sortOrder;
    float _scale = 1;
    Vec2i _laidOutFor{0};
    bool _drawDirty = true;
};

}  // namespace zq
