#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Canvas/Events.h"
#include "Engine/Core/Color.h"
#include "Engine/Core/Geometry.h"
#include "Engine/Core/Math.h"
#include "View/Assets/Ground/ZqGroundNames.h"

namespace zq {

class Camera;
class ZqUi;

/// The names that float over items on the ground while the player holds Alt: a pool of plain labels behind every other
/// HUD element, only drawn here; who shows which is the controller's choice. Part of `ZqHud`, or alone over a bare
/// root when there is no HUD.
class HudGroundNames {
public:
    static constexpr size_t StartPool = 60;

    HudGroundNames(ZqUi& ui, Element& root);
    /// A root "HUD" stretched over the UI's screen with the labels under it, for use without the HUD.
    static std::unique_ptr<HudGroundNames> BuildGroundNamesOnly(ZqUi& ui);

    /// Where a label for a scene point stands, y down, 28 units above the point; none behind the camera or outside
    /// the band around the screen in which labels are drawn.
    static std::optional<Vec2> GroundLabelPoint(const Camera* camera, Vec3 worldPos, float canvasScale, float sw,
                                                float sh);
    /// One label per candidate, in list order; an empty list hides them all.
    void ShowGroundNames(const std::vector<GroundNameCand>& candidates);
    /// Label i's text while it is shown, else none.
    const std::string* GroundNameText(size_t i) const;

    /// How many labels the last call showed.
    size_t GroundNamesShown = 0;

private:
    Element& Layer();

    ZqUi& _ui;
    ElementHandle _root;
    ElementHandle _ownRoot;
    ElementHandle _groundNameLayer;
    std::vector<ElementHandle> _groundNames;
    std::vector<std::string> _texts;
    std::vector<float> _widths;  ///< The width of each text, measured when it is set.
    std::vector<Rect> _covers;   ///< Where the windows stood when the names were last placed, kept for its room.
};

}  // namespace zq
