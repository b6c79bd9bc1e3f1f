#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "UI/Kit/ZqUiWindow.h"

namespace zq {

/// The standard frame of a play window: a window of a layout class, an optional dark panel, a title bar that drags
/// the window and a close button. Whoever makes a frame owns it.
class ZqWindowFrame {
public:
    static constexpr Color PanelFill = Color::FromBytes(34, 38, 40, 216);
    static constexpr Color PanelEdge = Color::FromBytes(106, 110, 114, 255);
    static constexpr Color TitleColor = Color::FromBytes(199, 189, 182, 255);
    static constexpr float TitlePx = 12;

    struct Options {
        /// A dark panel behind the layout's pictures, for layouts that draw no background of their own.
        bool Panel = false;
        /// Hides the window when unset.
        std::function<void()> Close;
        /// Takes each wanted top-left place of a title-bar drag; unset, the window is moved and kept in its parent.
        std::function<void(Vec2)> DragTo;
    };

    /// A frame of size w x h under `parent`, hidden, titled `title` (empty for none).
    static std::unique_ptr<ZqUiWindow> Make(ZqUi& ui, std::string_view windowClass, Element& parent, Vec2 size,
                                            std::string_view title, Options options);
    /// The title bar of a frame: the layout's "title_bar", else the frame's own one.
    static Element& TitleBar(ZqUiWindow& window);
    /// Moves a window back inside a screen of w x h units; true when it moved.
    static bool KeepInside(ZqUiWindow& window, Vec2 screen);
};

}  // namespace zq
