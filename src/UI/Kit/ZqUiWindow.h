#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq {

/// One window built from a layout definition: a root rect named after the window class, whose elements are made on
/// first use by id and copy, placed by the definition's rect rules, and dressed with sprites, texts, digits, gauges
/// and buttons. Its owner keeps it; the rects live as long as the root.
class ZqUiWindow {
public:
    ZqUi& Ui;
    const std::string Class;
    const Json Def;
    Element& Root;

    ZqUiWindow(ZqUi& ui, std::string windowClass, Element& parent, Vec2 size, bool automaticSprites = true);

    Element& Rect(std::string_view id, int copy = 0);
    /// x, y, w, h, y down from the window's top left.
    Vec4 RectOf(std::string_view id, int copy = 0) const;
    bool HasRect(std::string_view id, int copy = 0) const;
    CanvasImage& Sprite(std::string_view id, int copy = 0, std::optional<std::string_view> state = std::nullopt);
    CanvasImage& SetSprite(std::string_view id, const ZqSpriteRef& ref, int copy = 0);
    ZqSpriteRef SpriteOf(std::string_view id, std::optional<std::string_view> state = std::nullopt) const;
    CanvasImage& ImageOf(Element& rect);
    zq::Label& Text(std::string_view id, std::string_view text, int copy = 0, std::optional<Color> color = std::nullopt,
                    std::optional<TextAnchor> alignment = std::nullopt, float px = ZqUi::FontPx);
    TextAnchor AlignOf(std::string_view id) const;
    void Digits(std::string_view id, std::string_view text, int copy = 0,
                std::optional<std::string_view> alignment = std::nullopt);
    void Gauge(std::string_view id, float ratio, int copy = 0, bool vertical = false, bool fromEnd = false);
    ZqUiMouse& Button(std::string_view id, std::function<void()> click, int copy = 0, std::string_view hover = "hover",
                      std::string_view down = "down");
    ZqUiMouse& Mouse(std::string_view id, int copy = 0);
    void DragBy(Element& handle, std::function<void()> moved = nullptr);
    void Show(std::string_view id, bool on, int copy = 0);

    bool Visible() const { return Root.ActiveSelf(); }
    void SetVisible(bool on);
    Vec2 Pos() const { return {Root.Layout().Position.x, -Root.Layout().Position.y}; }
    void SetPos(Vec2 position);
    Vec2 Size() const { return Root.Layout().SizeDelta; }
    void SetSize(Vec2 size) { Root.SetSize(size); }

    bool Has(std::string_view id) const { return _elements.contains(id); }
    const Json* El(std::string_view id) const;
    std::vector<std::string> Ids() const;
    int Count(std::string_view id) const;
    static bool HasFormulaRect(const Json& element);
    /// One rect entry by the layout grammar, against the window's current size.
    float WinRel(const Json& entry, float fallback) const;
    static bool IsDragHandle(const Element& image) { return image.Get<ZqUiDrag>() != nullptr; }

private:
    /// Orders made rects by id and copy, and finds them by a view of the id, so that a lookup allocates nothing.
    struct MadeLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& left, const B& right) const {
            const int order = std::string_view(left.first).compare(std::string_view(right.first));
            return order != 0 ? order < 0 : left.second < right.second;
        }
    };

    std::map<std::string, const Json*, std::less<>> _elements;
    std::vector<std::string> _order;
    std::map<std::pair<std::string, int>, ElementHandle, MadeLess> _made;
};

}  // namespace zq
