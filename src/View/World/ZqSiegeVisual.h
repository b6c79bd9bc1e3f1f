#pragma once

#include <optional>
#include <string>

#include "Base/Task.h"
#include "Engine/Animation/Animation.h"
#include "Game/Siege/ZqSiegeState.h"
#include "Game/World/WorldEntity.h"
#include "View/Characters/ItemLinks.h"

namespace zq {

class CharacterRig;
class CharacterView;
class GltfCache;

/// Keeps one node of a siege kit at the pose that the kit file gives, wherever the kit's own animation leaves it.
class ZqSiegeKitRoot final : public Component {
public:
    NodeHandle Node;
    Vec3 LocalPos{0};
    Quat LocalRot{1, 0, 0, 0};
    Vec3 LocalScale{1};
    Vec3 RestPos{0};
    Quat RestRot{1, 0, 0, 0};
    Vec3 RestScale{1};

    void Init(NodeHandle node, Vec3 pos, Quat rot, Vec3 scale);
    void Apply();
};

/// A deployed siege kit on a player: loads the race's siege clips, mounts the kit model on its bone, plays equip,
/// stance, attacks and unequip on body and kit, then gives the body back to the rig. On the character view's node.
class ZqSiegeVisual final : public Component {
public:
    static inline std::function<double()> Now;

    SiegePhase Phase = SiegePhase::Off;
    int KitIndex = -1;
    std::string KitGlb;
    double Since = 0;
    int Attacks = 0;
    std::optional<std::string> BodyClip;

    static Handle<ZqSiegeVisual> Of(CharacterView* view, bool create);
    /// Brings a player's kit in line with what the entity says it wears, when it comes into view or changes.
    static void Sync(const WorldEntity* entity, CharacterView* view);
    /// The clip prefix of a rig, such as "DUDODIR"; none when its stand clip does not tell.
    static std::optional<std::string> Prefix(const CharacterRig& rig);

    NodeHandle Kit() const { return _kit; }
    std::optional<std::string> ClipOn() const;
    std::optional<std::string> ClipOff() const;
    std::optional<std::string> ClipStand() const;
    bool OwnsMotion() const;

    void Deploy(int kitIndex);
    void SetDeployed(int kitIndex);
    void Release();
    void Clear();
    bool Attack(int part);
    void BindNow(bool force);

    void LateUpdate() override;
    int Order() const override;
    void OnDestroy() override;

private:
    double Time() const;
    void Step();
    Task<> Bind(int version);
    Task<> AttachKit(GltfCache& cache, Handle<CharacterRig> rig, int version);
    Handle<ZqSiegeKitRoot> PlaceKit(NodeHandle kit, NodeHandle bone, const ItemLink& link);
    void RemoveKit();
    void PlayBody(const std::string& clip, WrapMode wrap, double at);
    void PlayKit(std::string_view what, double at);
    void PlayStand();
    void Hold(const std::optional<std::string>& body, std::string_view kit, double t);

    Handle<CharacterView> _view;
    Handle<CharacterRig> _bound;
    NodeHandle _kit;
    Handle<Animation> _kitAnim;
    Handle<ZqSiegeKitRoot> _kitRoot;
    bool _loading = false;
    std::optional<std::string> _prefix;
    std::string _kind;
    double _attackUntil = 0;
    int _loadVersion = 0;
};

}  // namespace zq
