#include "UI/Common/ZqWindowFrame.h"

#include <algorithm>

#include "Engine/Canvas/CanvasImage.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq {

std::unique_ptr<ZqUiWindow> ZqWindowFrame::Make(ZqUi& ui, std::string_view windowClass, Element& parent, Vec2 size,
                                                std::string_view title, Options options) {
    auto window = std::make_unique<ZqUiWindow>(ui, std::string(windowClass), parent, size, true);
    ZqUiWindow& w = *window;
    // The whole window catches the pointer, its lines of text and the gaps between its pictures too: a click there
    // must not reach the world behind it and walk the character away.
    w.Root.Show<CanvasImage>(nullptr, Color::Clear);
    w.Root.HitTarget = true;
    if (options.Panel) {
        // Behind the layout's own pictures, and the window behind the other windows, as a plain board under the rest;
        // what lies in the world stays beneath it.
        CanvasImage& panel = ui.Box(w.Root, 0, 0, size.x, size.y, PanelFill, PanelEdge);
        panel.Owner()->Name = "panel";
        panel.Owner()->SetAsFirstSibling();
        w.Root.SetSiblingIndex(ZqStacking::AboveWorld(parent));
    }
    Element& bar = TitleBar(w);
    Label& label = ui.Label(bar, title, 0, 0, bar.Layout().SizeDelta.x, bar.Layout().SizeDelta.y,
                            TextAnchor::MiddleCenter, TitleColor, TitlePx);
    label.Owner()->Name = "titleText";
    w.DragBy(bar);
    if (options.DragTo) bar.Get<ZqUiDrag>()->DragTo = std::move(options.DragTo);
    if (w.Has("close_button")) {
        ZqUiWindow* self = &w;
        std::function<void()> close = options.Close ? std::move(options.Close) : [self] { self->SetVisible(false); };
        w.Button("close_button", std::move(close));
    }
    if (w.Has("help_button")) w.Sprite("help_button");
    w.SetVisible(false);
    return window;
}

Element& ZqWindowFrame::TitleBar(ZqUiWindow& window) {
    if (window.Has("title_bar")) return window.Rect("title_bar");
    if (Element* own = window.Root.Find("tb")) return *own;
    return ZqUi::NewRect("tb", window.Root, 5, 6, window.Size().x - 11, 22);
}

bool ZqWindowFrame::KeepInside(ZqUiWindow& window, Vec2 screen) {
    const Vec2 at = window.Pos();
    const Vec2 room = glm::max(screen - window.Size(), Vec2(0));
    const Vec2 kept = glm::clamp(at, Vec2(0), room);
    if (kept == at) return false;
    window.SetPos(kept);
    return true;
}

}  // namespace zq
