#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Render/Camera.h"
#include "Game/World/WorldEntity.h"

namespace zq {

class CharacterView;

/// Answers which world entity, ground item or map point lies under a screen point, by rays from the main camera
/// through the pick boxes (layer 30) and the map's collision. Owned by the world view; main thread only.
class ZqPicker {
public:
    explicit ZqPicker(std::function<Handle<Camera>()> camera) : _camera(std::move(camera)) {}

    /// The map point under the screen point, in server units.
    bool PickGround(float x, float y, Vec3& serverPoint) const;
    EntityRef PickObject(float x, float y) const;
    /// Of (distance, radius) hits: the nearest, unless a slimmer one stands within two radii behind it.
    static int PickRule(const std::vector<std::pair<float, float>>& hits);
    /// The box index of the nearest ground item under the screen point; -1 for none.
    int PickGroundItem(float x, float y) const;
    /// Whether the ray through a screen point meets the collider of this view, the avatar's for one.
    bool Under(float x, float y, const CharacterView* view) const;
    std::string PickDebug(float x, float y) const;
    /// Where the entity's head (the avatar's for none) is on the screen, `extra` server units above it.
    bool HeadScreen(const CharacterView* view, Vec3& screen, float extra) const;

private:
    std::function<Handle<Camera>()> _camera;
};

/// Turns its node to face away from the main camera each frame, for signs that always face the viewer.
class ZqBillboard final : public Component {
public:
    void LateUpdate() override;
    int Order() const override;
};

}  // namespace zq
