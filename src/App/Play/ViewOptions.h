#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "Game/World/WorldEntity.h"

namespace zq {

class CombatModel;

/// How the player looks at and points into the world: auto mouse and auto target modes, the shadows of others and
/// the sky camera, and the hidden interface. None is saved; all start off. The controller owns it; key actions flip the
/// switches.
class ViewOptions {
public:
    enum class Sky : int32_t { Down = 0, Rising = 7, Coming = 8, Up = 9 };

    static constexpr float SkySeconds = 2;
    static constexpr float DefaultSkyHeight = 60;
    static constexpr float SkyRay = 70;
    static constexpr int64_t AutoTargetGapMs = 999;

    // Key actions.
    void FlipAutoMouse() {
        AutoMouseMode = !AutoMouseMode;
        _autoFollow = false;
    }
    void FlipAutoTarget() { AutoTargetMode = !AutoTargetMode; }
    /// Also asks for the shadow casters to be chosen again at once.
    void FlipShadows() {
        RenderShadows = !RenderShadows;
        LastShadowPick = -10;
    }
    /// `ceiling` is the distance to what stands above the avatar, if anything does within `SkyRay`.
    void SkyCameraToggle(bool textFocused, std::optional<float> ceiling);

    /// The input step's frame: the sky camera and the automatic target. `hover` is the entity under the pointer.
    void Tick(float dt, int64_t nowMs, const EntityRef& hover, int ownRaceSex, CombatModel* combat);
    /// How many other characters cast shadows, from the shadow option 0 to 3.
    int ShadowOthers(int shadowOption) const;
    /// In auto mouse mode a ground press flips following; answers whether it did.
    bool AutoMouseGroundPress();

    bool AutoMouseMode = false;
    bool AutoTargetMode = false;
    bool RenderShadows = false;
    /// The interface is hidden, to look at the world alone.
    bool HideUi = false;
    double LastShadowPick = -10;
    bool AutoFollowing() const { return _autoFollow; }
    Sky SkyCameraState() const { return _sky; }
    /// What the camera rig reads: how far it may rise, and how far it has (0 to 1).
    float SkyHeight = DefaultSkyHeight;
    float Sky01() const { return _skyT * 0.5f; }

private:
    bool _autoFollow = false;
    Sky _sky = Sky::Down;
    float _skyT = 0;
    int64_t _autoTargetAt = -(int64_t{1} << 62);
};

}  // namespace zq
