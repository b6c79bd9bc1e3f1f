/*
 * Draws a character half transparent or not at all, and puts its own materials back afterwards.
 * Set is the way in: it adds the component for the first look that is not Normal, and Apply undoes
 * the old look before it takes the new one. Enforce repeats in LateUpdate, so renderers that turn
 * up later are caught too. Tint records which copy stands for which source material, and Restore
 * reads that record to undo the swap.
 */
#include "View/World/ZqStealthLook.h"

#include <algorithm>

#include "Engine/Render/Renderer.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqCorpseVanish.h"
#include "View/Characters/ZqFadeMaterials.h"
#include "View/Characters/ZqHiddenReasons.h"
#include "View/World/ZqFadeIn.h"

namespace zq {

void ZqStealthLook::Set(Component& view, StealthLook look) {
    Handle<ZqStealthLook> current = view.GetNode().Get<ZqStealthLook>();
    if (!current) {
        if (look == StealthLook::Normal) return;
        current = view.GetNode().Add<ZqStealthLook>();
    }
    current->Apply(look);
}

void ZqStealthLook::Apply(StealthLook look) {
    if (look == _look) return;
    // Has to run before _look changes, since Restore goes by the old look and does nothing for
    // Normal. When OnDestroy calls it after Destroy, _look is already Normal, so nothing is undone
    // twice.
    Restore();
    _look = look;
    if (look == StealthLook::Normal) {
        Destroy();
        return;
    }
    ++Applied;
    Enforce();
}

void ZqStealthLook::Enforce() {
    if (_look == StealthLook::Normal) return;
    NodeHandle node(&GetNode());
    const Handle<CharacterView> view = node->Get<CharacterView>();
    const NodeHandle model = view ? view->Model() : node;
    if (_look == StealthLook::Hidden) {
        // The placeholder hides too: a hidden character shows nothing at all.
        ZqHiddenReasons::Set(node, HideReason::Stealth, true);
        return;
    }
    // A model that is fading in or vanishing as a corpse is left alone for now; LateUpdate asks
    // again, so the tint follows once that component has gone.
    if (!model || model->GetInChildren<ZqFadeIn>(Search::All) || node->Get<ZqCorpseVanish>()) return;
    for (const Handle<Renderer>& renderer : model->GetAllInChildren<Renderer>(Search::All)) {
        if (renderer->GetNode().Layer() == CharacterView::PickLayer || dynamic_cast<SpriteRenderer*>(renderer.Get()))
            continue;
        Tint(*renderer);
    }
}

void ZqStealthLook::Tint(Renderer& renderer) {
    std::vector<MaterialPtr> slots = renderer.Materials;
    bool changed = false;
    for (MaterialPtr& material : slots) {
        // Tint runs again each frame, so a slot that already holds one of our copies is skipped; a
        // copy of a copy would lose the source.
        if (_origOf.contains(material.get()) || ZqFadeMaterials::Dithers(material)) continue;
        const MaterialPtr copy = ZqFadeMaterials::Clear(material);
        _origOf[copy.get()] = material;
        material = copy;
        changed = true;
    }
    if (changed) renderer.Materials = slots;
    // A modern material keeps its colour and fades through its dither alone.
    const Shader* modern = ZqCharacterPbr::Shader();
    // The renderer already has its materials from above. Emptying entries of this local list only
    // keeps them from SetAlpha.
    for (MaterialPtr& material : slots) {
        if (material && modern && &material->GetShader() == modern) material = nullptr;
    }
    ZqFadeMaterials::SetAlpha(renderer, slots, 0.5f);
    const Handle<Renderer> handle(&renderer);
    if (std::find(_tinted.begin(), _tinted.end(), handle) == _tinted.end()) _tinted.push_back(handle);
}

void ZqStealthLook::Restore() {
    if (_look == StealthLook::Normal) return;
    ZqHiddenReasons::Set(NodeHandle(&GetNode()), HideReason::Stealth, false);
    for (const Handle<Renderer>& renderer : _tinted) {
        if (!renderer) continue;
        std::vector<MaterialPtr> slots = renderer->Materials;
        bool changed = false;
        // Only slots that still hold one of our copies go back; a material that something else has
        // put there since has no entry and stays.
        for (MaterialPtr& material : slots) {
            const auto source = material ? _origOf.find(material.get()) : _origOf.end();
            if (source == _origOf.end()) continue;
            material = source->second;
            changed = true;
        }
        if (changed) renderer->Materials = slots;
        ZqFadeMaterials::ClearAlpha(*renderer, renderer->Materials);
    }
    _tinted.clear();
    ++Restored;
}

}  // namespace zq
