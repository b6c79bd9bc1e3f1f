#include "UI/Kit/ZqStacking.h"

#include <algorithm>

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
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        const Element& child = root.Child(i);
        if (child.ActiveSelf() && Hides(child)) Parts(child, covers);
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
