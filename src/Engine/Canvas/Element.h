#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Canvas/Affine.h"
#include "Engine/Canvas/Events.h"
#include "Engine/Canvas/Graphic.h"

namespace zq {

class Canvas;

/// Something that an element does beyond drawing, such as a button or an input field. It lives as long as its
/// element, and is freed with it.
class Behaviour {
public:
    Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;
    virtual ~Behaviour() = default;
    /// Its rect, or a rect above it, has just been switched off.
    virtual void OnDisable() {}
};

/// How a rect sits in its parent. Anchors and pivot go from 0 to 1, from the parent's bottom left; y grows upwards.
struct RectLayout {
    Vec2 AnchorMin{0.5f};
    Vec2 AnchorMax{0.5f};
    Vec2 Pivot{0.5f};
    /// From the point of the anchors that the pivot picks, to the pivot.
    Vec2 Position{0};
    /// Added to the size that the anchors span.
    Vec2 SizeDelta{100};
    Vec2 Scale{1};
    /// Degrees, counter-clockwise.
    float Rotation = 0;

    bool operator==(const RectLayout&) const = default;
};

/// A named rect of a canvas: a node of its retained tree, with at most one graphic and its handlers. Its parent owns
/// it; everyone else holds an `ElementHandle`. `Destroy` detaches it at once and frees it at the end of the frame, so a
/// handler may destroy its own element.
class Element final : public Tracked {
public:
    std::string Name;
    /// Whether pointers hit it. Hits go by its rect, never by the alpha of what it draws.
    bool HitTarget = false;
    /// Whether it and its children can be hit at all (a group's flag).
    bool BlocksHits = true;

    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
    ~Element();

    // The tree.

    Canvas& GetCanvas() const { return *_canvas; }
    /// Null for a canvas's root.
    Element* Parent() const { return _parent; }
    size_t ChildCount() const { return _children.size(); }
    Element& Child(size_t index) const { return *_children.at(index); }
    /// Made last of the children, so drawn over them and hit first.
    Element& Add(std::string name);
    /// Moves it with its children below another parent, also of another canvas, as the last child.
    void SetParent(Element& parent);
    int SiblingIndex() const;
    /// Clamped to the children's range.
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(int(_parent ? _parent->_children.size() : 0)); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// Of the children, by a path of names split by "/", or by a child's whole name; the first match wins. Null
    /// when none.
    Element* Find(std::string_view path) const;
    /// The first descendant of the name, depth first.
    Element* FindDeep(std::string_view name) const;
    bool IsDescendantOf(const Element& ancestor) const;
    /// "Root/Window/Button".
    std::string Path() const;

    /// Detaches it now and frees it with its children at the end of the frame. Handles turn stale at once.
    void Destroy();
    void DestroyChildren();

    // The place.

    const RectLayout& Layout() const { return _layout; }
    void SetLayout(const RectLayout& layout);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 pivot);
    void SetPosition(Vec2 position);
    void SetSize(Vec2 size);
    void SetScale(Vec2 scale);
    void SetRotation(float degrees);
    /// Anchors at the parent's corners, with the margins left, bottom, right and top inside it.
    void Stretch(Vec4 margins = Vec4(0));

    // Flags.

    bool ActiveSelf() const { return _active; }
    /// Its own flag and those of all its parents.
    bool IsActive() const;
    void SetActive(bool active);
    /// Multiplies the alpha of everything it and its children draw.
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    /// Whether its children are cut to its rect, in drawing and in hits.
    bool Clips() const { return _clips; }
    void SetClips(bool clips);
    /// A sort order of its own, which draws it with its children as a canvas of that order.
    std::optional<int> SortOverride() const { return _sortOverride; }
    void SetSortOverride(std::optional<int> order);

    // The graphic.

    Graphic* GetGraphic() const { return _graphic.get(); }
    /// Replaces the graphic; `Add<Label>()` style helpers are in the types themselves.
    template <class G, class... Args>
    G& Show(Args&&... args) {
        auto graphic = std::make_unique<G>(std::forward<Args>(args)...);
        G& result = *graphic;
        SetGraphic(std::move(graphic));
        return result;
    }
    template <class G>
    G* As() const {
        return dynamic_cast<G*>(_graphic.get());
    }
    void SetGraphic(std::unique_ptr<Graphic> graphic);

    /// Adds a behaviour that lives as long as the element.
    template <class B, class... Args>
    B& Attach(Args&&... args) {
        auto behaviour = std::make_unique<B>(*this, std::forward<Args>(args)...);
        B& result = *behaviour;
        _behaviours.push_back(std::move(behaviour));
        return result;
    }
    /// The first behaviour of the type; null when none.
    template <class B>
    B* Get() const {
        for (const auto& behaviour : _behaviours) {
            if (auto* found = dynamic_cast<B*>(behaviour.get())) return found;
        }
        return nullptr;
    }

    /// The handlers, made on first use.
    ElementHandlers& On();
    const ElementHandlers* Handlers() const { return _handlers.get(); }

    // Where it is, after the last layout. Screen pixels go from the bottom left.

    /// In its own space, with the pivot at the origin.
    Rect LocalRect() const { return _localRect; }
    Vec2 RectSize() const { return _localRect.Size(); }
    /// From its own space to screen pixels.
    const Affine2& ToScreen() const { return _toScreen; }
    /// Bottom left, top left, top right, bottom right.
    std::array<Vec2, 4> ScreenCorners() const;
    /// The least screen rect around the corners.
    Rect ScreenRect() const;
    Vec2 ScreenToLocal(Vec2 pixels) const { return _fromScreen.Apply(pixels); }
    /// Whether the point lies in its rect and in the clip rects around it.
    bool Contains(Vec2 pixels) const;
    /// Lays its canvas out now, if anything changed, so that the place is current.
    void UpdateLayout();

private:
    friend class Canvas;
    friend class CanvasSystem;
    friend class Graphic;

    Element(Canvas& canvas, Element* parent, std::string name);
    template <class T>
    void SetField(T RectLayout::* field, T value) {
        RectLayout layout = _layout;
        layout.*field = value;
        SetLayout(layout);
    }
    void MarkLayout();
    void MarkMesh();
    void MarkOrder();
    void SetCanvas(Canvas& canvas);
    std::unique_ptr<Element> Detach();

    Canvas* _canvas;
    Element* _parent;
    std::vector<std::unique_ptr<Element>> _children;
    RectLayout _layout;
    std::unique_ptr<Graphic> _graphic;
    std::unique_ptr<ElementHandlers> _handlers;
    std::vector<std::unique_ptr<Behaviour>> _behaviours;
    std::optional<int> _sortOverride;
    float _alpha = 1;
    bool _active = true;
    bool _clips = false;

    // Kept by the layout pass.
    bool _layoutDirty = true;
    bool _meshDirty = true;
    bool _childDirty = true;  // a descendant needs the layout pass
    Rect _localRect;
    Affine2 _toScreen;
    Affine2 _fromScreen;
    float _groupAlpha = 1;
    std::optional<Rect> _clip;  // the screen rect that its parents cut it to
    ElementMesh _mesh;
    // Where the mesh went in the overlay list at the last assembly, for patching it in place.
    uint32_t _vertexAt = 0;
    uint32_t _indexAt = 0;
    uint32_t _vertexCount = 0;
    uint32_t _indexCount = 0;
    bool _assembled = false;
};

}  // namespace zq
