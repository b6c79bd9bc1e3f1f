#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Task.h"
#include "Engine/Render/Material.h"
#include "Engine/Scene/Scene.h"
#include "Net/Feeds/Common/ObjectKinds.h"

namespace zq {

class CharacterRig;
class CharacterView;
class EntityViews;
class ZqClipLibrary;

/// Keeps a carried effect at the origin of the flight or projectile that carries it.
class ZqFxFollow final : public Component {
public:
    /// Hangs an effect's object under its carrier where it stands in the world, moved onto the carrier's origin,
    /// with a follower that keeps it there.
    static void Ride(const NodeHandle& object, const NodeHandle& carrier);

    void LateUpdate() override;
    int Order() const override;
};

/// A coloured sphere that grows and fades out, then removes itself; owns its material.
class ZqFxPlaceholder final : public Component {
public:
    float Life = 0.6f;
    float Grow = 3;

    void Init(Color c);
    void Update() override { Step(GetScene().Time.Delta); }
    void Step(float dt);
    void OnDestroy() override;

private:
    float _t = 0;
    float _size = 1;
    MaterialPtr _m;
    Color _c;
};

/// The world view's small presentation services: the view of a combat participant, social gestures, and plain cast
/// and hit glows with a generic cast clip. Owned by `ZqWorldView`; main thread only.
class ZqCasts {
public:
    int Casts = 0;
    int HitEffects = 0;

    ZqCasts(EntityViews& views, ZqClipLibrary& clips, std::function<Handle<CharacterView>()> avatar,
            std::function<uint32_t()> avatarSerial);

    CharacterView* ViewOf(CombatKind kind, uint32_t serial) const;
    static uint8_t RaceOf(std::string_view skel);
    bool PlayGesture(uint32_t serial, int wire, bool self);
    void PlayGestureClip(CharacterRig& rig, std::string clip);
    void PlayCast(bool force, bool attack);
    void PlayOtherCast(uint32_t serial, bool force);
    void PlayHitEffect(CombatKind kind, uint32_t serial, bool force);
    /// One glow at a world position.
    void Fx(Vec3 world, Color c, float size, float life);
    static MaterialPtr FxMaterial(Color c);
    /// Plays the race's generic cast clip for `key` ("_FORCE_" or "_SKILL_"): the first clip whose name holds the
    /// race's model prefix and the key, else the key alone, once it is loaded; the rig's attack motion without
    /// one. Answers whether the clip of the race played.
    static Task<bool> GenericClip(ZqClipLibrary* clips, Handle<CharacterRig> rig, std::string key);

private:
    Task<> GestureClip(Handle<CharacterRig> rig, std::string race, std::string clip);
    void Glow(const CharacterView& view, float factor, Color c, float size, float life);

    EntityViews& _views;
    ZqClipLibrary& _clips;
    std::function<Handle<CharacterView>()> _avatar;
    std::function<uint32_t()> _avatarSerial;
};

}  // namespace zq
