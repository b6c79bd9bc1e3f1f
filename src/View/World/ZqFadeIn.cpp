#include "View/World/ZqFadeIn.h"

#include <algorithm>

#include "Engine/Render/Renderer.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqHiddenReasons.h"

namespace zq {

namespace {

const PropertyId FadeId("_ZqFade");
const PropertyId GltfColor("baseColorFactor");
const PropertyId UrpColor("_BaseColor");
constexpr int TransparentQueue = 3000;

}  // namespace

std::map<const Material*, std::pair<std::weak_ptr<Material>, MaterialPtr>>& ZqFadeIn::Copies() {
    static std::map<const Material*, std::pair<std::weak_ptr<Material>, MaterialPtr>> copies;
    return copies;
}

MaterialPtr ZqFadeIn::Clear(const MaterialPtr& material) {
    if (!material) return nullptr;
    auto& copies = Copies();
    // Keyed by the source's address, checked by its weak pointer: a new material at an old address is not mistaken
    // for the old one.
    if (const auto found = copies.find(material.get()); found != copies.end()) {
        if (found->second.first.lock() == material) return found->second.second;
        copies.erase(found);
    }
    static int sincePrune = 0;
    if (++sincePrune > 31) {
        sincePrune = 0;
        std::erase_if(copies, [](const auto& entry) { return entry.second.first.expired(); });
    }
    MaterialPtr copy = material->Clone();
    copy->MakeTransparent();
    copy->Queue = TransparentQueue;
    copies[material.get()] = {material, copy};
    return copy;
}

Handle<ZqFadeIn> ZqFadeIn::Begin(NodeHandle model) {
    if (!model || model->Get<ZqFadeIn>()) return {};
    const Handle<ZqFadeIn> fade = model->Add<ZqFadeIn>();
    for (const Handle<Renderer>& renderer : model->GetAllInChildren<Renderer>(Search::All)) {
        if (renderer->GetNode().Layer() == CharacterView::PickLayer || dynamic_cast<SpriteRenderer*>(renderer.Get()))
            continue;
        fade->_e.push_back({.R = renderer});
    }
    ZqHiddenReasons::Set(model, HideReason::FadeIn, true);
    ++Started;
    return fade;
}

bool ZqFadeIn::Hurry(NodeHandle model) {
    const Handle<ZqFadeIn> fade = model ? model->Get<ZqFadeIn>() : Handle<ZqFadeIn>();
    if (!fade || fade->Fading() || fade->_e.empty()) return false;
    fade->StartFade();
    return true;
}

void ZqFadeIn::StartFade() {
    _t = 0;
    for (Entry& entry : _e) {
        if (!entry.R) continue;
        entry.Saved = entry.R->Properties;
        entry.Orig = entry.R->Materials;
        entry.Fade.clear();
        entry.Dither.clear();
        for (const MaterialPtr& material : entry.Orig) {
            const bool dither = !material || material->Queue > 2999;
            entry.Dither.push_back(dither);
            entry.Fade.push_back(dither ? material : Clear(material));
        }
        entry.R->Materials = entry.Fade;
    }
    ZqHiddenReasons::Set(NodeHandle(&GetNode()), HideReason::FadeIn, false);
}

void ZqFadeIn::Step(float dt) {
    if (_e.empty()) return;
    if (_t < 0) StartFade();
    _t += std::max(dt, 0.0f);
    const float k = std::clamp(_t / Seconds, 0.0f, 1.0f);
    for (Entry& entry : _e) {
        if (!entry.R) continue;
        PropertyBlock& block = entry.R->Properties;
        block.SetFloat(FadeId, 1 - k);
        for (size_t slot = 0; slot < entry.Orig.size(); ++slot) {
            const MaterialPtr& original = entry.Orig[slot];
            if (entry.Dither[slot] || !original) continue;
            for (const PropertyId& id : {GltfColor, UrpColor}) {
                if (!original->Has(id)) continue;
                Color color = original->GetColor(id);
                color.A *= k;
                block.SetColor(id, color);
            }
        }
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
    _e.clear();
    ++Finished;
    Destroy();
}

void ZqFadeIn::OnDestroy() {
    if (!_e.empty()) {
        for (Entry& entry : _e) {
            if (entry.R && entry.R->Materials == entry.Fade && !entry.Fade.empty()) entry.R->Materials = entry.Orig;
        }
        _e.clear();
    }
    ZqHiddenReasons::Set(NodeHandle(&GetNode()), HideReason::FadeIn, false);
}

}  // namespace zq
