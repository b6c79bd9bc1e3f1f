/*
 * Brings a newly arrived model into view gradually. `Begin` collects its renderers and hides it;
 * `Step` waits until `Waiting` lets go, then `StartFade` swaps in the fading materials and shows
 * the model. Later steps raise the alpha until `Finish` puts the saved state back and destroys the
 * component. A negative `_t` marks the waiting phase.
 */
#include "View/World/ZqFadeIn.h"

#include <algorithm>

#include "Engine/Render/Renderer.h"
#include "View/Assets/Modern/ZqPbrSwitch.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqFadeMaterials.h"
#include "View/Characters/ZqHiddenReasons.h"

namespace zq {

Handle<ZqFadeIn> ZqFadeIn::Begin(NodeHandle model) {
    if (!model || model->Get<ZqFadeIn>()) return {};
    const Handle<ZqFadeIn> fade = model->Add<ZqFadeIn>();
    for (const Handle<Renderer>& renderer : model->GetAllInChildren<Renderer>(Search::All)) {
        // Pick boxes and sprites keep their own look and take no part in the fade.
        if (renderer->GetNode().Layer() == CharacterView::PickLayer || dynamic_cast<SpriteRenderer*>(renderer.Get()))
            continue;
        fade->_e.push_back({.R = renderer});
    }
    ZqHiddenReasons::Set(model, HideReason::FadeIn, true);
    fade->_born = fade->GetScene().Time.Unscaled;
    ++Started;
    return fade;
}

bool ZqFadeIn::Hurry(NodeHandle model) {
    const Handle<ZqFadeIn> fade = model ? model->Get<ZqFadeIn>() : Handle<ZqFadeIn>();
    if (!fade || fade->Fading() || fade->_e.empty()) return false;
    fade->StartFade();
    return true;
}

int ZqFadeIn::ClearCopies() {
    return int(ZqFadeMaterials::Copies());
}

// Materials and properties are saved here rather than in `Begin`, so whatever was switched in
// during the wait is what fades in and is restored. The model is shown only after the swap, or it
// would appear solid first.
void ZqFadeIn::StartFade() {
    _t = 0;
    for (Entry& entry : _e) {
        if (!entry.R) continue;
        entry.Saved = entry.R->Properties;
        entry.Orig = entry.R->Materials;
        entry.Fade.clear();
        entry.Dither.clear();
        for (const MaterialPtr& material : entry.Orig) {
            const bool dither = ZqFadeMaterials::Dithers(material);
            entry.Dither.push_back(dither);
            entry.Fade.push_back(dither ? material : ZqFadeMaterials::Clear(material));
        }
        entry.R->Materials = entry.Fade;
    }
    ZqHiddenReasons::Set(NodeHandle(&GetNode()), HideReason::FadeIn, false);
}

bool ZqFadeIn::Waiting() const {
    const Handle<ZqPbrSwitch> modern = GetNode().GetInParents<ZqPbrSwitch>();
    // Unscaled time keeps the limit at three real seconds whatever the scene's time scale.
    return modern && modern->Pending() && GetScene().Time.Unscaled - _born < WaitMax;
}

void ZqFadeIn::Step(float dt) {
    if (_t < 0) {
        // Fading the classic look in and then switching to the modern one would show the model twice.
        if (Waiting()) return;
        StartFade();
    }
    _t += std::max(dt, 0.0f);
    const float k = std::clamp(_t / Seconds, 0.0f, 1.0f);
    for (Entry& entry : _e) {
        if (!entry.R) continue;
        std::vector<MaterialPtr> faded;
        // Dithering slots are passed as null but keep their place, so that the indices still match
        // the renderer's slots. At 0.225 s `k` is 0.5.
        for (size_t slot = 0; slot < entry.Orig.size(); ++slot)
            faded.push_back(entry.Dither[slot] ? nullptr : entry.Orig[slot]);
        ZqFadeMaterials::SetAlpha(*entry.R, faded, k);
    }
    if (k >= 1) Finish();
}

void ZqFadeIn::Finish() {
    for (Entry& entry : _e) {
        if (!entry.R) continue;
        // Someone else who changed the materials meanwhile keeps them.
        if (entry.R->Materials == entry.Fade) entry.R->Materials = entry.Orig;
        entry.R->Properties = entry.Saved;
    }
    // An empty list tells `OnDestroy` that there is nothing left to restore.
    _e.clear();
    ++Finished;
    Destroy();
}

void ZqFadeIn::OnDestroy() {
    if (!_e.empty()) {
        for (Entry& entry : _e) {
            // Covers a fade cut short. While still waiting, `Fade` is empty and the materials were
            // never swapped, so they are left alone.
            if (entry.R && entry.R->Materials == entry.Fade && !entry.Fade.empty()) entry.R->Materials = entry.Orig;
        }
        _e.clear();
    }
    ZqHiddenReasons::Set(NodeHandle(&GetNode()), HideReason::FadeIn, false);
}

}  // namespace zq
