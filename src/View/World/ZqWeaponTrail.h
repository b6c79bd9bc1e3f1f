#pragma once

#include <array>
#include <string>
#include <vector>

#include "Engine/Render/Renderer.h"
#include "View/World/ZqTrailStrip.h"

namespace zq {

class CharacterRig;
class CharacterView;

/// The ribbon behind the right-hand blade of a player's melee swing. Sits on the character view's node, follows the
/// rig's attack state, samples the blade 60 times a second and draws the strip as a mesh under the world root.
/// Owns that ribbon node and its mesh.
class ZqWeaponTrail final : public Component {
public:
    static constexpr float Tick = 1.0f / 60;
    static constexpr float MaxCameraUnits = 400;
    static inline bool Enabled = true;
    static inline int Created = 0;
    static inline int Drawn = 0;
    /// The space of trail points; world space when unset.
    static inline NodeHandle Root;
    /// The camera the distance is measured from; every trail counts as near when unset.
    static inline std::function<NodeHandle()> CameraNode;

    ZqTrailStrip Strip;

    static int WeaponCode(std::string_view kind);
    static bool HasTrail(int code) { return code >= 1 && code <= 14 && code != 5 && code != 8; }
    static std::string EntityGlb(int code);

    /// The trail of a player's view, made on first use; none for other views.
    static Handle<ZqWeaponTrail> Attach(CharacterView* view);
    /// Switches the ribbon on for a skill swing.
    static void SkillStart(CharacterView* caster);
    void Switch(bool on);

    Handle<MeshRenderer> Renderer() const { return _mr; }
    NodeHandle BladeA() const { return _a; }
    NodeHandle BladeB() const { return _b; }

    void LateUpdate() override;
    int Order() const override;
    void OnDisable() override { Hide(); }
    void OnDestroy() override;

private:
    void Track(const CharacterRig& rig);
    void FindDummies();
    bool OnWeapon(const Node& node) const;
    MaterialPtr MaterialOf(int code) const;
    void Render();
    void EnsureObject();
    void Hide();
    Vec3 InRoot(const Node& node) const;

    Handle<CharacterView> _view;
    NodeHandle _model;
    NodeHandle _a, _b;
    std::string _weapon;
    int _kind = -1;
    int _motion = -1;
    int _event = -1;
    float _acc = 0;
    double _retry = 0;
    NodeHandle _go;
    MeshPtr _mesh;
    Handle<MeshRenderer> _mr;
    std::array<Vec3, ZqTrailStrip::MaxVertices> _pos{};
    std::array<Vec4, ZqTrailStrip::MaxVertices> _col{};
    std::array<Vec2, ZqTrailStrip::MaxVertices> _uv{};
};

}  // namespace zq
