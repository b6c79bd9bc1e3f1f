#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Canvas/Element.h"
#include "Engine/Render/Resource.h"
#include "Engine/Scene/Node.h"
#include "Game/Presentation/ZqRadarRules.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {

class CombatModel;
class ZqHud;

/// The radar in the top-right corner (a live picture of the ground around the avatar from a camera above, a compass
/// and view cone that turn with the camera, dots for the characters near, the map's name and the coordinates) and
/// the big map window with the whole map's picture and the avatar's arrow. Owned by the HUD.
class HudRadar {
public:
    static constexpr float W = 146, H = 163, CollapsedSide = 30;
    static constexpr float BigW = 402, BigH = 427, BigArea = 400;
    static constexpr int PictureSide = 192;
    /// Every layer but the pick boxes'.
    static constexpr LayerMask CameraLayers = 0xBFFFFFFF;

    /// The radar's camera above the scene, drawing into its own picture; its pose is set every update.
    static std::pair<NodeHandle, TexturePtr> CreateCamera(Scene& scene);

    explicit HudRadar(ZqHud& hud);
    ~HudRadar();
    HudRadar(const HudRadar&) = delete;
    HudRadar& operator=(const HudRadar&) = delete;

    void UpdateRadar(const CombatModel& combat);
    void UpdateBigMap();
    /// At the top-right corner, the big map centred.
    void Layout();
    void Forget();

    void ToggleRadar();
    bool RadarCollapsed() const { return _radarCollapsed; }
    void ToggleMinimap();
    void OpenMinimap();
    void CloseMinimap();
    bool MinimapOpen() const { return BigMap->Visible(); }
    void SetMapName(const std::string* name);
    void ZoomIn() { Zoom = ZqRadarRules::ZoomIn(Zoom); }
    void ZoomOut() { Zoom = ZqRadarRules::ZoomOut(Zoom); }
    float Range() const { return ZqRadarRules::RadarRanges[static_cast<size_t>(Zoom)]; }

    std::unique_ptr<ZqUiWindow> Radar;
    std::unique_ptr<ZqUiWindow> BigMap;
    /// 0..4 into the ranges.
    int Zoom = ZqRadarRules::StartZoom;
    float MapNameFontSize = 12;
    /// The big map's picture pack while one is shown, and the arrow's place in the picture (NaN while hidden).
    std::optional<std::string> BigMapPicture;
    Vec2 BigMapAvatar{std::numeric_limits<float>::quiet_NaN()};
    /// The name in the big map's title bar.
    std::string BigMapTitle() const;
    /// The big map's picture area while the window is shown with a picture, else null; and its avatar arrow.
    Element* OpenPictureArea() const;
    Element* AvatarArrow() const { return _bmArrow.Get(); }
    /// Where a server position lies in the big map's picture of the current map, inside 0..400 on both axes.
    std::optional<Vec2> ToBigMap(float x, float z) const;
    /// The dots drawn in the last update, for the tours.
    int DotsShown = 0;
    /// The radar's picture, made on the first update.
    const TexturePtr& PictureTarget() const { return _miniRt; }

private:
    void BuildRadar();
    void BuildBigMap();
    void EnsureCamera(Scene& scene);
    Element& Dot(size_t index);
    void ReleasePicture();

    ZqHud& _hud;
    bool _radarCollapsed = false;
    ElementHandle _miniMap;
    NodeHandle _miniCam;
    TexturePtr _miniRt;
    std::vector<ElementHandle> _blips;
    std::optional<std::string> _mapNameShown;
    float _mapNameW = 0;
    ElementHandle _bmArea, _bmPicture, _bmArrow, _bmTitle;
    int32_t _bmMap = -1;
};

}  // namespace zq
