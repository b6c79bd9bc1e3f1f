#include "UI/Kit/ZqStacking.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <glm/common.hpp>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "UI/Kit/ZqUi.h"

namespace zq::ZqStacking {
namespace {

class WorldMark final : public Behaviour {
public:
    explicit WorldMark(Element&) {}
    World Rank = World::GroundNames;
};

class WidgetMark final : public Behaviour {
public:
    explicit WidgetMark(Element&) {}
};

class SeeThroughMark final : public Behaviour {
public:
    explicit SeeThroughMark(Element&) {}
};

/// The rect of a child made by `ZqUi::NewRect`, from its parent's top-left corner, y down.
Rect Placed(const Element& element) {
    const RectLayout& layout = element.Layout();
    return {layout.Position.x, -layout.Position.y, layout.SizeDelta.x * layout.Scale.x,
            layout.SizeDelta.y * layout.Scale.y};
}

bool Hides(const Element& element) {
    return !IsWorld(element) && !element.Get<SeeThroughMark>() && !Placed(element).IsEmpty();
}

/// Turns screen pixels into the units of `root` from its top-left corner, y down.
class RootUnits {
public:
    explicit RootUnits(const Element& root) : _root(root), _box(root.LocalRect()) {}

    Rect Of(Vec2 a, Vec2 b) const {
        const Vec2 p = At(a), q = At(b);
        return Rect::FromMinMax(glm::min(p, q), glm::max(p, q));
    }

private:
    Vec2 At(Vec2 pixels) const {
        const Vec2 local = _root.ScreenToLocal(pixels);
        return {local.x - _box.X, _box.Y + _box.Height - local.y};
    }

    const Element& _root;
    Rect _box;
};

/// What the element draws itself, in screen pixels: the extent of a label's set glyphs, or the rect of an image that
/// shows something; none for what draws nothing.
std::optional<std::pair<Vec2, Vec2>> DrawnPixels(const Element& element) {
    const Graphic* graphic = element.GetGraphic();
    if (!graphic || !graphic->Enabled()) return std::nullopt;
    if (const auto* label = dynamic_cast<const Label*>(graphic)) {
        const std::vector<PlacedGlyph>& glyphs = label->LastLayout().Glyphs;
        if (label->Text().empty() || glyphs.empty()) return std::nullopt;
        Vec2 low = glyphs.front().Min, high = glyphs.front().Max;
        for (const PlacedGlyph& glyph : glyphs) {
            low = glm::min(low, glm::min(glyph.Min, glyph.Max));
            high = glm::max(high, glm::max(glyph.Min, glyph.Max));
        }
        return std::pair{element.ToScreen().Apply(low), element.ToScreen().Apply(high)};
    }
    if (const auto* image = dynamic_cast<const CanvasImage*>(graphic); image && image->Tint().A > 0) {
        const Rect rect = element.ScreenRect();
        if (rect.IsEmpty()) return std::nullopt;
        return std::pair{rect.Min(), rect.Max()};
    }
    return std::nullopt;
}

bool Inside(const Rect& outer, const Rect& inner) {
    return inner.X >= outer.X && inner.Y >= outer.Y && inner.X + inner.Width <= outer.X + outer.Width &&
           inner.Y + inner.Height <= outer.Y + outer.Height;
}

/// Puts into `covers` what the shown parts of `element` draw beyond `own` (the element's own board, or nothing for
/// what the world shows through): the lines of a chat strip above its field, the icons of a see-through column.
void AddDrawnParts(const Element& element, const RootUnits& units, const Rect& own, std::vector<Rect>& covers) {
    if (const auto pixels = DrawnPixels(element)) {
        const Rect part = units.Of(pixels->first, pixels->second);
        if (!part.IsEmpty() && (own.IsEmpty() || !Inside(own, part))) covers.push_back(part);
    }
    for (size_t i = 0; i < element.ChildCount(); ++i) {
        const Element& child = element.Child(i);
        if (child.ActiveSelf()) AddDrawnParts(child, units, own, covers);
    }
}

}  // namespace

Element& WorldLayer(Element& root, std::string name, World rank) {
    Element& layer = ZqUi::NewRect(std::move(name), root, 0, 0, 0, 0);
    layer.HitTarget = false;
    layer.Attach<WorldMark>().Rank = rank;
    KeepWorldBelow(root);
    return layer;
}

bool IsWorld(const Element& element) {
    return element.Get<WorldMark>() != nullptr;
}

void KeepWorldBelow(Element& root) {
    // Most frames find the layers in place; only then is it worth gathering them.
    size_t count = 0;
    bool inPlace = true;
    const WorldMark* last = nullptr;
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        const WorldMark* mark = root.Child(i).Get<WorldMark>();
        if (!mark) continue;
        inPlace = inPlace && i == count && (!last || last->Rank < mark->Rank);
        last = mark;
        ++count;
    }
    if (inPlace) return;
    std::vector<Element*> layers;
    layers.reserve(count);
    for (size_t i = 0; i < root.ChildCount(); ++i)
        if (root.Child(i).Get<WorldMark>()) layers.push_back(&root.Child(i));
    std::ranges::sort(layers, {}, [](const Element* layer) { return layer->Get<WorldMark>()->Rank; });
    for (size_t i = 0; i < layers.size(); ++i)
        layers[i]->SetSiblingIndex(static_cast<int>(i));
}

int AboveWorld(const Element& root) {
    int above = 0;
    while (static_cast<size_t>(above) < root.ChildCount() && IsWorld(root.Child(static_cast<size_t>(above))))
        ++above;
    return above;
}

void MarkWidget(Element& widget) {
    ZqUi::Ensure<WidgetMark>(widget);
}

void MarkSeeThrough(Element& element) {
    ZqUi::Ensure<SeeThroughMark>(element);
}

bool IsWindow(const Element& element) {
    return Hides(element) && !element.Get<WidgetMark>();
}

bool IsWidget(const Element& element) {
    return Hides(element) && element.Get<WidgetMark>();
}

void Parts(const Element& element, std::vector<Rect>& parts) {
    const Rect own = Placed(element);
    parts.push_back(own);
    const Vec2 scale(element.Layout().Scale.x, element.Layout().Scale.y);
    for (size_t i = 0; i < element.ChildCount(); ++i) {
        const Element& child = element.Child(i);
        if (!child.ActiveSelf() || IsWorld(child) || child.Get<SeeThroughMark>()) continue;
        const Rect placed = Placed(child);
        const Rect part{own.X + placed.X * scale.x, own.Y + placed.Y * scale.y, placed.Width * scale.x,
                        placed.Height * scale.y};
        if (!part.IsEmpty() && part.Intersection(own) != part) parts.push_back(part);
    }
}

void Covers(const Element& root, std::vector<Rect>& covers) {
    covers.clear();
    const RootUnits units(root);
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        const Element& child = root.Child(i);
        if (!child.ActiveSelf() || IsWorld(child)) continue;
        const bool hides = Hides(child);
        const Rect own = hides ? Placed(child) : Rect{};
        // A window covers its board and the pages it holds out beside it; a widget covers its rect and what it draws
        // past it, and what is see-through covers the world where it draws something, such as its words or icons.
        const bool widget = child.Get<WidgetMark>() != nullptr;
        if (hides && !widget) Parts(child, covers);
        if (hides && widget) covers.push_back(own);
        if (!hides || widget) AddDrawnParts(child, units, own, covers);
    }
}

bool Covered(const std::vector<Rect>& covers, const Rect& rect) {
    return std::ranges::any_of(covers, [&rect](const Rect& cover) { return cover.Overlaps(rect); });
}

bool KeepInFrontOfWindows(Element& dialog) {
    Element* parent = dialog.Parent();
    if (!parent) return false;
    for (size_t i = static_cast<size_t>(dialog.SiblingIndex()) + 1; i < parent->ChildCount(); ++i) {
        const Element& above = parent->Child(i);
        if (above.ActiveSelf() && IsWindow(above)) {
            dialog.SetAsLastSibling();
            return true;
        }
    }
    return false;
}

}  // namespace zq::ZqStacking
