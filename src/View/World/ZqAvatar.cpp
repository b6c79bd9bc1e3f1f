/*
 * Spawns, dresses and drops the view of the player's own character. SpawnAvatar removes the
 * previous view, adds a fresh CharacterView on a new node, wires it to the LocalPlayer through
 * BindAvatar and starts a model build that finishes later. Redresses as character or unit end in
 * DressAvatar, which starts a further build on the same view. The builds share
 * _avatarDressVersion: each start raises it, and a finished build counts only while its own number
 * is still the latest.
 */
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"
#include "View/Assets/ZqLoading.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqWorldView.h"

// The own avatar of the world view: its view, its delegates and its builds.
namespace zq {

ZqWorldView::Shape ZqWorldView::AvatarShape(uint8_t raceSex,
                                            const std::optional<CharacterFactory::Parts>& equip) const {
    // Without a base shape the equipment passes through unchanged, and face and hair are both -1.
    // With one, parts, face and hair are all derived from the same base number, so the three have
    // to be computed together.
    if (!AvatarBaseShape) return {equip, -1, -1};
    const uint32_t base = *AvatarBaseShape;
    return {CharacterFactory::OwnParts(raceSex, equip, base), CharacterFactory::ShapeFace(raceSex, base),
            CharacterFactory::ShapeHair(raceSex, base)};
}

// Takes the shape from AvatarShape just as CreateAvatarModel does, so the files named here fit a
// build with the same arguments as long as AvatarBaseShape stays unchanged.
std::array<std::string, 10> ZqWorldView::AvatarShapeFiles(uint8_t raceSex,
                                                          const std::optional<CharacterFactory::Parts>& equip) const {
    const Shape shape = AvatarShape(raceSex, equip);
    return CharacterFactory::ShapeFiles(raceSex, shape.Parts, shape.Face, shape.Hair);
}

Task<NodeHandle> ZqWorldView::CreateAvatarModel(uint8_t raceSex, NodeHandle parent,
                                                const std::optional<CharacterFactory::Parts>& equip) {
    const Shape shape = AvatarShape(raceSex, equip);
    return Factory.CreatePlayer(raceSex, parent, shape.Parts, shape.Face, shape.Hair);
}

// The delegates keep raw pointers to `local`, `combat` and this world view, so these must stay
// alive for as long as the view can ask them. `combat` may be null, which reads as neither dead
// nor in combat; `local` may not.
void ZqWorldView::BindAvatar(CharacterView& view, LocalPlayer& local, CombatModel* combat) {
    LocalPlayer* lp = &local;
    view.ServerPos = [lp] { return lp->Pos; };
    view.Yaw = [lp] { return lp->Yaw; };
    view.Moving = [lp] { return lp->Moving(); };
    view.MoveSpeed = [lp] { return lp->Speed(); };
    view.Running = [lp] { return lp->Mode == MoveType::Run; };
    view.MoveDir = [lp] { return uint8_t(lp->Moving() ? lp->MoveDir : 0); };
    view.Flying = [this, lp] { return lp->Mode == MoveType::Fly || (_model && _model->SelfFlying()); };
    view.Dead = [this, combat] { return (combat && combat->Dead) || (AvatarLying && AvatarLying()); };
    view.InCombat = [combat] { return combat && (combat->Attacking || combat->CombatMode); };
    view.Sitting = [this] { return AvatarSitting && AvatarSitting(); };
}

void ZqWorldView::DestroyAvatarView() {
    if (!_avatar) return;
    // Every map entry makes a new avatar view, so its settled mark must go with it, or the marks pile up.
    EntityViews::SettledIds().erase(_avatar->Id());
    // Listeners get a reference to the view, so the signal has to go out while the node still
    // exists.
    ViewRemoved.Emit(*_avatar);
    _avatar->GetNode().Destroy();
}

Handle<CharacterView> ZqWorldView::SpawnAvatar(LocalPlayer& local, std::function<void(NodeHandle)> onModel,
                                               CombatModel* combat) {
    DestroyAvatarView();
    _local = &local;
    Blows.SetLocal(&local);
    const NodeHandle node = _objects->CreateChild("Avatar");
    _avatar = node->Add<CharacterView>();
    BindAvatar(*_avatar, local, combat);
    _avatar->Smoothing = 0;
    const NodeHandle placeholder = CharacterFactory::Placeholder(node, {0.2f, 0.6f, 1, 1}, 15.5f);
    _avatar->SetPlaceholder(placeholder);
    if (!ZqLoading::Legacy) placeholder->SetActive(false);
    _avatar->PlaceNow();
    ViewAdded.Emit(*_avatar);
    _camRig->Target = node;
    if (Views.LoadModels) {
        // Spawning counts as a dress: a slow first build must not replace a redress that started after it.
        const int version = ++_avatarDressVersion;
        std::optional<CharacterFactory::Parts> equip;
        // Without a combat model the equipment stays unset, and the factory gets no parts to work
        // from.
        if (combat) equip = combat->SelfEquip;
        node->Get<CharacterView>()->Spawn(EntityViews::AttachModel(
            _avatar, CreateAvatarModel(local.RaceSex, node, equip), std::move(onModel),
            [this, version] { return version == _avatarDressVersion; },
            [this](CharacterView& view, NodeHandle model, bool first) { ModelAttached(view, model, first); }));
    }
    return _avatar;
}

void ZqWorldView::DropAvatar() {
    DestroyAvatarView();
    _avatar = {};
    _local = nullptr;
    // The blows must not turn a player whose life has ended.
    Blows.SetLocal(nullptr);
    // Outdates a build that is still running, so its result no longer passes the version check.
    ++_avatarDressVersion;
    if (_camRig) _camRig->Target = {};
}

void ZqWorldView::RedressAvatar(CombatModel& combat, std::function<void(NodeHandle)> onModel) {
    if (!_avatar || !_local || !Views.LoadModels) return;
    DressAvatar(CreateAvatarModel(_local->RaceSex, NodeHandle(&_avatar->GetNode()), combat.SelfEquip),
                std::move(onModel));
}

// Shares the version counter with RedressAvatar, so switching quickly between unit and character
// leaves the one asked for last.
void ZqWorldView::DressAvatarUnit(const std::vector<uint8_t>* parts, std::function<void(NodeHandle)> onModel) {
    if (!_avatar || !_local || !parts || !Views.LoadModels) return;
    DressAvatar(Factory.CreateUnit(*parts, NodeHandle(&_avatar->GetNode()), false, false), std::move(onModel));
}

// Expects _avatar to be set, which both callers check. If dress 4 is still loading when dress 5
// starts, the counter stands at 5, and the check of build 4 fails on arrival.
void ZqWorldView::DressAvatar(Task<NodeHandle> build, std::function<void(NodeHandle)> onModel) {
    // The latest dress wins: a build that a newer one overtook is thrown away when it arrives.
    const int version = ++_avatarDressVersion;
    ++Views.Redressed;
    _avatar->Spawn(EntityViews::AttachModel(
        _avatar, std::move(build), std::move(onModel), [this, version] { return version == _avatarDressVersion; },
        [this](CharacterView& view, NodeHandle model, bool first) { ModelAttached(view, model, first); }));
}

}  // namespace zq
