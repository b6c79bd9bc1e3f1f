/*
 * Runs the disappearance of a monster's corpse from a single start time. `Drive` creates the
 * component when the rig first reports a corpse, and `Begin` then picks the dissolve material,
 * fires the effect and swaps the renderers to materials that can fade. From then on `LateUpdate`
 * applies the alpha, while `Drive` hands the current sink depth back to its caller. Both values
 * are computed from the age on the scene clock, so neither accumulates per frame.
 */
#include "View/Characters/ZqCorpseVanish.h"

#include <algorithm>
#include <bit>

#include "Base/Text.h"
#include "Engine/Render/Renderer.h"
#include "Game/Tables/ZqTables.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqFadeMaterials.h"
#include "View/Characters/ZqHiddenReasons.h"
#include "View/World/ZqFadeIn.h"

namespace zq {

float ZqCorpseVanish::Alpha() const {
    const float age = float(GetScene().Time.Now - _t0);
    // Full at the start, 0.4 after one second and zero after about 1.67 seconds, which is before
    // the sinking stops at 2 seconds.
    return std::clamp(1 - AlphaPerSecond * std::max(age, 0.0f), 0.0f, 1.0f);
}

float ZqCorpseVanish::Sink() const {
    const float age = float(GetScene().Time.Now - _t0);
    // An entity that was not marked dead when the vanish began fades without sinking.
    if (!_killed || age < 0) return 0;
    return std::min(age, 2.0f) * SinkPerSecond;
}

std::optional<std::string> ZqCorpseVanish::ScriptOf(int material) {
    if (material < 0 || material >= 16 || Materials[size_t(material)].empty()) return std::nullopt;
    return "magic/effect/mob/stndd/dspr_" + std::string(Materials[size_t(material)]) + "_mag.json";
}

// Picks one of the set bits among the low 16, using `draw` modulo their count. Mask 0b1010 with
// draw 5 has two set bits, so `pick` is 1: bit 1 is passed over and 3 is returned. An empty mask
// gives 0.
int ZqCorpseVanish::PickMaterial(uint32_t mask, uint32_t draw) {
    mask &= 0xFFFF;
    const int count = std::popcount(mask);
    if (count == 0) return 0;
    int pick = int(draw % uint32_t(count));
    for (int bit = 0; bit < 16; ++bit) {
        // The short circuit lets `pick` count down on set bits only.
        if ((mask >> bit & 1) && pick-- == 0) return bit;
    }
    return 0;
}

float ZqCorpseVanish::Drive(CharacterView& view) {
    // The pointer form of `any_cast` yields null instead of throwing when the tag holds another
    // type.
    const auto* entity = std::any_cast<EntityRef>(&view.Tag);
    if (!entity || !*entity || (*entity)->Kind != ObjKind::Monster) return 0;
    Handle<ZqCorpseVanish> vanish = view.GetNode().Get<ZqCorpseVanish>();
    if (!vanish) {
        // Tested only until the component exists; a vanish once begun runs on whatever the rig
        // reports later.
        if (!view.Rig() || !view.Rig()->InCorpse) return 0;
        vanish = view.GetNode().Add<ZqCorpseVanish>();
        vanish->Begin(view, *entity);
    }
    return vanish->Sink();
}

void ZqCorpseVanish::Begin(CharacterView& view, const EntityRef& entity) {
    _view = Handle<CharacterView>(&view);
    _entity = entity;
    _t0 = GetScene().Time.Now;
    _killed = entity->Dead;
    // This deadline is on the `RealNow` clock, not on the scene time that `_t0` and the fade use,
    // so the two must not be compared.
    entity->VanishEnd = (RealNow ? RealNow() : float(GetScene().Time.Unscaled)) + 2;
    const MonsterEntry* record = ZqTables::Monster(entity->RecIndex);
    static uint32_t draws = 0x2545F491u;
    // One sequence shared by all corpses, wrapping in 32 bits. The shift by 8 below drops the low
    // bits, which repeat quickly in a generator of this kind.
    draws = draws * 1664525u + 1013904223u;
    Material = PickMaterial(record ? uint32_t(record->def_eff) : 0, draws >> 8);
    NodeHandle bone;
    if (const NodeHandle model = view.Model()) {
        model->Visit(
            [&](Node& node) {
                if (!bone && EqualsIgnoreCase(node.Name, "damage2")) bone = node;
            },
            Search::All);
    }
    // A model without the bone plays its effect at the view's own position.
    const Vec3 world = bone ? bone->Position() : view.GetNode().Position();
    Point = world;
    if (Dissolve) Dissolve(*this, ScriptOf(Material), world, uint32_t(Material * 3 + SoundBase));
    // Each renderer fades through the shared translucent copies, its own alpha in its own property block.
    if (const NodeHandle model = view.Model()) {
        // Modern and already transparent materials stay, and fade through their dither alone.
        if (const Handle<ZqFadeIn> fading = model->Get<ZqFadeIn>()) fading->Destroy();
        for (const Handle<Renderer>& renderer : model->GetAllInChildren<Renderer>(Search::All)) {
            if (renderer->GetNode().Layer() == CharacterView::PickLayer ||
                dynamic_cast<SpriteRenderer*>(renderer.Get()))
                continue;
            Entry entry{.R = renderer, .Orig = renderer->Materials};
            // `Fade` and `Tinted` stay parallel to the renderer's material slots; a null in
            // `Tinted` marks a slot that kept its own material.
            for (const MaterialPtr& original : renderer->Materials) {
                const bool dither = ZqFadeMaterials::Dithers(original);
                entry.Fade.push_back(dither ? original : ZqFadeMaterials::Clear(original));
                entry.Tinted.push_back(dither ? nullptr : original);
            }
            renderer->Materials = entry.Fade;
            _r.push_back(std::move(entry));
        }
    }
    view.SetCastShadow(false);
    Apply();
}

void ZqCorpseVanish::Apply() {
    if (_hidden) return;
    const float alpha = Alpha();
    for (const Entry& entry : _r) {
        if (entry.R) ZqFadeMaterials::SetAlpha(*entry.R, entry.Tinted, alpha);
    }
    // The hide reason is set once. If the model is absent at that moment, `_hidden` stays false
    // and the next frame tries again.
    if (alpha <= 0 && _view && _view->Model()) {
        _hidden = true;
        ZqHiddenReasons::Set(_view->Model(), HideReason::Corpse, true);
    }
}

}  // namespace zq
