/*
 * Keeps the tree of rects that a canvas draws: ownership, lookup, place, flags and the marks that
 * ask for new work. Setters store values and, instead of computing a place or mesh, call
 * MarkLayout, MarkMesh or MarkOrder, which the canvas and its system act on later. Parents own
 * their children, and moving an element to another parent or destroying it starts with Detach,
 * which hands that ownership over. The screen queries read what the last layout stored, so after a
 * change they need UpdateLayout first to be current.
 */
#include "Engine/Canvas/Element.h"

#include <algorithm>

#include "Engine/Canvas/Canvas.h"
#include "Engine/Canvas/CanvasSystem.h"

namespace zq {

Element::Element(Canvas& canvas, Element* parent, std::string name)
    : Name(std::move(name)), _canvas(&canvas), _parent(parent) {}

Element::~Element() = default;

Element& Element::Add(std::string name) {
    _children.push_back(std::unique_ptr<Element>(new Element(*_canvas, this, std::move(name))));
    Element& child = *_children.back();
    MarkLayout();
    child.MarkLayout();
    MarkOrder();
    return child;
}

// The caller becomes the owner and must keep the result, or the element is freed on the spot.
// _canvas stays set, which Destroy relies on. A root gives null.
std::unique_ptr<Element> Element::Detach() {
    if (!_parent) return nullptr;
    auto& siblings = _parent->_children;
    const auto found = std::ranges::find_if(siblings, [&](const auto& child) { return child.get() == this; });
    std::unique_ptr<Element> self = std::move(*found);
    siblings.erase(found);
    _parent->MarkOrder();
    _parent = nullptr;
    return self;
}

void Element::SetParent(Element& parent) {
    if (!_parent) throw std::logic_error("a canvas's root has no parent to change");
    // Checked before Detach, so that a refused move leaves the tree as it was; a cycle would own
    // itself and hang the walks up the parents.
    if (&parent == this || parent.IsDescendantOf(*this)) throw std::logic_error("an element cannot go below itself");
    std::unique_ptr<Element> self = Detach();
    _parent = &parent;
    parent._children.push_back(std::move(self));
    // The subtree takes its new canvas before the marks below, which go to _canvas; the old canvas
    // was told by Detach.
    SetCanvas(*parent._canvas);
    MarkLayout();
    MarkOrder();
}

void Element::SetCanvas(Canvas& canvas) {
    _canvas = &canvas;
    for (const auto& child : _children)
        child->SetCanvas(canvas);
}

int Element::SiblingIndex() const {
    if (!_parent) return 0;
    const auto& siblings = _parent->_children;
    return int(std::ranges::find_if(siblings, [&](const auto& child) { return child.get() == this; }) -
               siblings.begin());
}

void Element::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    const int from = SiblingIndex();
    // The index counts after removal: moving A of [A, B, C] to 2 leaves [B, C] and then gives [B,
    // C, A]. SetAsLastSibling passes 3, which is clamped to 2.
    const int to = std::clamp(index, 0, int(siblings.size()) - 1);
    if (from == to) return;
    std::unique_ptr<Element> self = std::move(siblings[size_t(from)]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(self));
    MarkOrder();
}

Element* Element::Find(std::string_view path) const {
    // Names may hold a slash themselves, as those of sprite images do ("1/1/4").
    for (const auto& child : _children) {
        if (child->Name == path) return child.get();
    }
    const Element* at = this;
    while (!path.empty() && at) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Takes the first child of the name without going back: of two children named A, only the
        // first is searched for "A/B".
        const auto found = std::ranges::find_if(at->_children, [&](const auto& child) { return child->Name == name; });
        at = found == at->_children.end() ? nullptr : found->get();
    }
    return const_cast<Element*>(at == this ? nullptr : at);
}

Element* Element::FindDeep(std::string_view name) const {
    for (const auto& child : _children) {
        if (child->Name == name) return child.get();
        if (Element* found = child->FindDeep(name)) return found;
    }
    return nullptr;
}

bool Element::IsDescendantOf(const Element& ancestor) const {
    for (const Element* at = _parent; at; at = at->_parent) {
        if (at == &ancestor) return true;
    }
    return false;
}

std::string Element::Path() const {
    return _parent ? _parent->Path() + "/" + Name : Name;
}

void Element::Destroy() {
    if (!_parent) throw std::logic_error("a canvas's root goes with its canvas");
    std::unique_ptr<Element> self = Detach();
    // Handles turn stale now; the memory stays until the end of the frame, for a handler that is still running.
    const auto retire = [](auto& self, Element& element) -> void {
        element.Retire();
        for (const auto& child : element._children)
            self(self, *child);
    };
    retire(retire, *this);
    _canvas->System().Bury(std::move(self));
}

void Element::DestroyChildren() {
    while (!_children.empty())
        _children.back()->Destroy();
}

void Element::SetLayout(const RectLayout& layout) {
    if (_layout == layout) return;
    _layout = layout;
    MarkLayout();
}

void Element::SetAnchors(Vec2 min, Vec2 max) {
    RectLayout layout = _layout;
    layout.AnchorMin = min;
    layout.AnchorMax = max;
    SetLayout(layout);
}

void Element::SetPivot(Vec2 pivot) {
    SetField(&RectLayout::Pivot, pivot);
}
void Element::SetPosition(Vec2 position) {
    SetField(&RectLayout::Position, position);
}
void Element::SetSize(Vec2 size) {
    SetField(&RectLayout::SizeDelta, size);
}
void Element::SetScale(Vec2 scale) {
    SetField(&RectLayout::Scale, scale);
}
void Element::SetRotation(float degrees) {
    SetField(&RectLayout::Rotation, degrees);
}

// Position is worked out with the pivot of this moment, so a pivot set afterwards moves the
// margins.
void Element::Stretch(Vec4 margins) {
    RectLayout layout = _layout;
    layout.AnchorMin = Vec2(0);
    layout.AnchorMax = Vec2(1);
    // In a parent 200 wide, margins of 10 left and 30 right at pivot 0.5 give a size delta of -40,
    // so 160 wide, and a position of 10 - 0.5 * 40 = -10: the pivot lies at 90, which is 10 + 80.
    layout.SizeDelta = -Vec2(margins.x + margins.z, margins.y + margins.w);
    // With the pivot at p the rect's pivot point lies margin-left + p * inner width from the left edge; the
    // anchors' point lies p * width, so the shift is left - p * (left + right).
    layout.Position = Vec2(margins.x, margins.y) - layout.Pivot * Vec2(margins.x + margins.z, margins.y + margins.w);
    SetLayout(layout);
}

bool Element::IsActive() const {
    for (const Element* at = this; at; at = at->_parent) {
        if (!at->_active) return false;
    }
    return true;
}

void Element::SetActive(bool active) {
    if (_active == active) return;
    const bool wasActive = IsActive();
    _active = active;
    MarkLayout();
    MarkOrder();
    // OnDisable is due only when the element was really on; below a parent that is off, nothing
    // changes for it.
    if (!wasActive || active) return;
    const auto tell = [](auto& self, Element& element) -> void {
        for (const auto& behaviour : element._behaviours)
            behaviour->OnDisable();
        for (const auto& child : element._children) {
            // A child switched off itself was off already, and so was everything below it.
            if (child->_active) self(self, *child);
        }
    };
    tell(tell, *this);
}

void Element::SetAlpha(float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (_alpha == alpha) return;
    _alpha = alpha;
    MarkLayout();
}

void Element::SetClips(bool clips) {
    if (_clips == clips) return;
    _clips = clips;
    MarkLayout();
}

void Element::SetSortOverride(std::optional<int> order) {
    if (_sortOverride == order) return;
    _sortOverride = order;
    MarkOrder();
}

void Element::SetGraphic(std::unique_ptr<Graphic> graphic) {
    if (graphic) graphic->_owner = this;
    // Frees the old graphic at once, not at the end of the frame; pointers to it from GetGraphic
    // or As end here.
    _graphic = std::move(graphic);
    MarkMesh();
}

ElementHandlers& Element::On() {
    if (!_handlers) {
        _handlers = std::make_unique<ElementHandlers>();
        // Registered just once, when the handlers are made, since RunTicks would call Tick for
        // each entry.
        _canvas->System().Watch(*this);
    }
    return *_handlers;
}

std::array<Vec2, 4> Element::ScreenCorners() const {
    const Vec2 min = _localRect.Min();
    const Vec2 max = _localRect.Max();
    return {_toScreen.Apply(min), _toScreen.Apply({min.x, max.y}), _toScreen.Apply(max),
            _toScreen.Apply({max.x, min.y})};
}

Rect Element::ScreenRect() const {
    const auto corners = ScreenCorners();
    Vec2 low = corners[0];
    Vec2 high = corners[0];
    for (const Vec2& corner : corners) {
        low = glm::min(low, corner);
        high = glm::max(high, corner);
    }
    return Rect::FromMinMax(low, high);
}

bool Element::Contains(Vec2 pixels) const {
    if (_clip && !_clip->Contains(pixels)) return false;
    // Tested in the element's own space, so a turned rect is hit by its real edges and not by its
    // ScreenRect; points on the border count as inside.
    const Vec2 local = ScreenToLocal(pixels);
    const Vec2 min = _localRect.Min();
    const Vec2 max = _localRect.Max();
    return local.x >= min.x && local.y >= min.y && local.x <= max.x && local.y <= max.y;
}

void Element::UpdateLayout() {
    _canvas->Layout();
}

void Element::MarkLayout() {
    _layoutDirty = true;
    // Stops at the first marked ancestor, which relies on a rule: where _childDirty is set, it is
    // set on all parents above too. Whatever clears it must keep that, or changes below go
    // unnoticed.
    for (Element* at = _parent; at && !at->_childDirty; at = at->_parent)
        at->_childDirty = true;
    _canvas->MarkDrawn();
}

void Element::MarkMesh() {
    _meshDirty = true;
    for (Element* at = _parent; at && !at->_childDirty; at = at->_parent)
        at->_childDirty = true;
    _canvas->MarkDrawn();
}

void Element::MarkOrder() {
    _canvas->MarkDrawn();
    _canvas->System().MarkOrder();
}

}  // namespace zq
