#pragma once

#include <string>
#include <vector>

#include "Engine/Canvas/Element.h"
#include "Engine/Core/Geometry.h"

namespace zq {

class Canvas;
class Label;
class ZqGameApp;

/// The status box of developer runs, lower right in the world: the map, the frame rate, movement and path counts
/// and the zone connection's counters. It has a canvas of its own, drawn above the game's.
class DeveloperOverlay {
public:
    static constexpr float Width = 364;
    static constexpr float Height = 90;

    /// `canvas` may be null, where there is no canvas system; the texts are still kept.
    DeveloperOverlay(ZqGameApp& app, Canvas* canvas);
    ~DeveloperOverlay();

    void Frame();
    /// What the box shows, a line each; empty while it is hidden.
    const std::vector<std::string>& Lines() const { return _lines; }

    /// The scale of panels laid out for a 900-pixel-high screen, at least 0.75.
    static float GuiScale(float screenHeight);
    /// Where the box lies in panel units from the top left, on a screen of that many pixels and a canvas of that
    /// scale: the rect that keeps a press on it from walking.
    static Rect PanelRect(Vec2 screen, float canvasScale);

private:
    std::vector<std::string> Compose() const;

    ZqGameApp& _app;
    Canvas* _canvas = nullptr;
    ElementHandle _box;
    std::vector<Label*> _labels;
    std::vector<std::string> _lines;
};

}  // namespace zq
