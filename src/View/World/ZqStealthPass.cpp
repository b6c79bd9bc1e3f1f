/*
 * Decides for each tagged view whether its entity is drawn normally, translucent or hidden, and
 * which characters cast a shadow. UpdateStealth writes the look to the entity and to the view's
 * stealth component. UpdateShadowCasters does not read that look: it goes by the stealth flags
 * themselves. Both leave their totals in counters of the world view.
 */
#include <algorithm>

#include "Game/Combat/CombatModel.h"
#include "Game/Combat/ZqRanged.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqStealthLook.h"
#include "View/World/ZqWorldView.h"

// The world view's stealth looks and its choice of shadow casters.
namespace zq {

StealthLook ZqWorldView::SelfStealthLook() const {
    return _model ? ZqStealth::SelfLook(_model->SelfStateFlag) : StealthLook::Normal;
}

void ZqWorldView::UpdateStealth() {
    if (!_model) return;
    const uint64_t selfFlag = _model->SelfStateFlag;
    if (_avatar) ZqStealthLook::Set(*_avatar, ZqStealth::SelfLook(selfFlag));
    const Vec3 selfPos = _local ? _local->Pos : Vec3(0);
    const bool riding = StealthSelfRiding && StealthSelfRiding();
    const bool gm = StealthSelfGm && StealthSelfGm();
    const float sightPlus = SightPlus ? SightPlus() : 0;
    const bool blind = SightBlind && SightBlind();
    int hidden = 0, sight = 0, translucent = 0;
    for (const auto& [key, view] : Views.All()) {
        if (!view) continue;
        const auto* tag = std::any_cast<EntityRef>(&view->Tag);
        if (!tag || !*tag) continue;
        WorldEntity& e = **tag;
        StealthLook look = StealthLook::Normal;
        if (e.Kind == ObjKind::Player && ZqStealth::IsStealth(e.StateFlag))
            look = ZqStealth::LookOf(&e, selfFlag, riding, gm, StealthParty && StealthParty(e.Serial), selfPos);
        // Concealed overrides the stealth rules and holds for every kind of entity, not just
        // players. Sight is asked last and only about what is still visible, so two concealed
        // entities and one hidden by sight give StealthHidden 3 and SightHidden 1.
        if (e.Concealed) look = StealthLook::Hidden;
        const bool target = _combat && _combat->Target.get() == &e;
        if (look != StealthLook::Hidden && ZqSight::Hidden(&e, selfPos, sightPlus, blind, target)) {
            look = StealthLook::Hidden;
            ++sight;
        }
        e.StealthLook = look;
        ZqStealthLook::Set(*view, look);
        if (look == StealthLook::Translucent) ++translucent;
        if (look == StealthLook::Hidden) {
            ++hidden;
            // Combat must not keep aiming at something the player can no longer see, whichever
            // rule hid it.
            if (target) _combat->CancelTarget();
        }
    }
    StealthHidden = hidden;
    SightHidden = sight;
    StealthTranslucent = translucent;
}

void ZqWorldView::UpdateShadowCasters(Vec3 avatarServer, int others, bool avatarAlive) {
    const bool selfStealth = _model && ZqStealth::IsStealth(_model->SelfStateFlag);
    if (_avatar) _avatar->SetCastShadow(avatarAlive && !selfStealth);
    _shadowScratch.clear();
    for (const auto& [key, view] : Views.All()) {
        if (!view) continue;
        const auto* tag = std::any_cast<EntityRef>(&view->Tag);
        const WorldEntity* e = tag ? tag->get() : nullptr;
        // A view without an entity tag is not excluded; it competes for a shadow by distance and
        // active state alone.
        const bool excluded = e && (e->Dead || (e->Kind == ObjKind::Player && ZqStealth::IsStealth(e->StateFlag)));
        const float d = ZqCoords::DistXZ(ZqCoords::ToServer(view->GetNode().Position()), avatarServer);
        if (excluded || d > 230 || !view->GetNode().IsActiveInHierarchy()) {
            view->SetCastShadow(false);
            continue;
        }
        _shadowScratch.emplace_back(d, view);
    }
    std::sort(_shadowScratch.begin(), _shadowScratch.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // A negative others means no limit. With 5 candidates and others 3, the nearest 3 cast and the
    // other 2 are switched off; with others 8 the cap is 5. A living avatar that is not stealthed
    // comes on top, so the first case reports 4 casters.
    const size_t cap = others < 0 ? _shadowScratch.size() : std::min(size_t(others), _shadowScratch.size());
    for (size_t i = 0; i < _shadowScratch.size(); ++i)
        _shadowScratch[i].second->SetCastShadow(i < cap);
    ShadowCasters = (_avatar && avatarAlive && !selfStealth ? 1 : 0) + int(cap);
}

}  // namespace zq
