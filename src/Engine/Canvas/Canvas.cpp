/*
 * Works out where the elements of a canvas lie on the screen and rebuilds the meshes that this
 * affects. `Layout` updates the root from the screen size and the scaler, then walks down the
 * tree, handing on the parent's rect, transform, alpha and clip. Dirty flags let it skip branches
 * in which nothing changed, so a parent has to be placed before its children. The draw flag is
 * raised when the root or a mesh was redone.
 */
#include "Engine/Canvas/Canvas.h"

#include <cmath>

#include "Engine/Canvas/CanvasSystem.h"

namespace zq {

float CanvasScaler::ScaleFor(Vec2i screen) const {
    if (Mode == ScaleMode::ConstantPixel || ReferenceSize.x <= 0 || ReferenceSize.y <= 0) {
        return ScaleFactor > 0 ? ScaleFactor : 1;
    }
    // A screen side of 0 counts as 1, which keeps the logarithms below finite.
    const Vec2 ratio = Vec2(glm::max(screen, Vec2i(1))) / ReferenceSize;
    const float match = std::clamp(MatchHeight, 0.0f, 1.0f);
    // In log space, twice as wide and half as high cancel out. A 2560x720 screen with a 1280x720
    // reference has ratios 2 and 1, and a match of 0.5 gives about 1.41 rather than 1.5.
    return std::exp2(std::lerp(std::log2(ratio.x), std::log2(ratio.y), match));
}

Canvas::Canvas(CanvasSystem& system, std::string name, int sortOrder)
    : Name(name), _system(system), _root(new Element(*this, nullptr, std::move(name))), _sortOrder(sortOrder) {
    _root->SetAnchors(Vec2(0), Vec2(0));
    _root->SetPivot(Vec2(0));
}

Canvas::~Canvas() = default;

void Canvas::SetSortOrder(int order) {
    if (_sortOrder == order) return;
    _sortOrder = order;
    _system.MarkOrder();
}

void Canvas::SetScaler(const CanvasScaler& scaler) {
    if (_scaler == scaler) return;
    _scaler = scaler;
    _root->MarkLayout();
}

void Canvas::Layout() {
    const Vec2i screen = _system.ScreenSize();
    const float scale = _scaler.ScaleFor(screen);
    const bool force = screen != _laidOutFor || scale != _scale || _root->_layoutDirty;
    if (force) {
        _laidOutFor = screen;
        _scale = scale;
        // The root is measured in units: 1920 pixels at a scale of 1.5 are 1280 units.
        _root->_localRect = {0, 0, float(screen.x) / scale, float(screen.y) / scale};
        _root->_toScreen = Affine2::Trs(Vec2(0), 0, Vec2(scale));
        _root->_fromScreen = _root->_toScreen.Inverse();
        _root->_layoutDirty = false;
        _drawDirty = true;
    }
    if (force || _root->_childDirty) {
        for (const auto& child : _root->_children) {
            LayoutElement(*child, _root->_localRect, _root->_toScreen, 1, std::nullopt, force);
        }
        _root->_childDirty = false;
    }
}

void Canvas::LayoutElement(Element& element, const Rect& parentRect, const Affine2& parentToScreen, float alpha,
                           const std::optional<Rect>& clip, bool force) {
    if (!element._active) {
        // An inactive element is not placed, but it remembers that its parent moved, so the first
        // layout after it is activated places it anew.
        if (force) element._layoutDirty = true;
        return;
    }
    const bool placed = force || element._layoutDirty;
    bool moved = false;
    if (placed) {
        const Rect oldRect = element._localRect;
        const Affine2 oldPlace = element._toScreen;
        const float oldAlpha = element._groupAlpha;
        const std::optional<Rect> oldClip = element._clip;
        Place(element, parentRect, parentToScreen, alpha, clip);
        // Being marked dirty is not enough to redo the mesh and the children. An element that
        // lands exactly where it was stops the work here.
        moved = oldRect != element._localRect || oldPlace != element._toScreen || oldAlpha != element._groupAlpha ||
                oldClip != element._clip;
        if (moved) {
            element._meshDirty = true;
            if (element._graphic) element._graphic->OnPlaced();
        }
        element._layoutDirty = false;
        ++_system.Stats.Placed;
    }
    if (element._meshDirty) {
        element._meshDirty = false;
        element._mesh.Clear();
        // The mesh was cleared above, so a disabled or fully transparent graphic ends up with an
        // empty one, and the system is still told of the change.
        if (element._graphic && element._graphic->Enabled() && element._groupAlpha > 0) {
            const GraphicPlace place{element._localRect, element._toScreen, element._groupAlpha, element._clip};
            element._graphic->Build(element._mesh, place);
            MeshBuilder(element._mesh, place).ApplyEffects(element._graphic->Effects());
        }
        ++_system.Stats.Meshed;
        _system.Remeshed(element);
        _drawDirty = true;
    }
    if (moved || element._childDirty) {
        std::optional<Rect> childClip = clip;
        if (element._clips) {
            // The element's own rect narrows the clip for its children, while the element itself
            // keeps the clip it was given.
            const Rect own = element.ScreenRect();
            childClip = clip ? clip->Intersection(own) : own;
        }
        for (const auto& child : element._children) {
            // Passing `moved` as `force` places all active children again, since their places
            // derive from this one.
            LayoutElement(*child, element._localRect, element._toScreen, element._groupAlpha, childClip, moved);
        }
    }
    element._childDirty = false;
}

void Canvas::Place(Element& element, const Rect& parentRect, const Affine2& parentToScreen, float alpha,
                   const std::optional<Rect>& clip) {
    const RectLayout& layout = element._layout;
    const Vec2 anchorMin = parentRect.Min() + parentRect.Size() * layout.AnchorMin;
    const Vec2 anchorMax = parentRect.Min() + parentRect.Size() * layout.AnchorMax;
    const Vec2 size = anchorMax - anchorMin + layout.SizeDelta;
    const Vec2 pivotAt = anchorMin + (anchorMax - anchorMin) * layout.Pivot + layout.Position;
    element._localRect = {-layout.Pivot.x * size.x, -layout.Pivot.y * size.y, size.x, size.y};
    element._toScreen = parentToScreen * Affine2::Trs(pivotAt, layout.Rotation, layout.Scale);
    element._fromScreen = element._toScreen.Inverse();
    element._groupAlpha = alpha * element._alpha;
    element._clip = clip;
}

}  // namespace zq
