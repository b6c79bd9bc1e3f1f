#include "View/World/ZqStealthLook.h"

#include <algorithm>

#include "Engine/Render/Renderer.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqCorpseVanish.h"
#include "View/Characters/ZqHiddenReasons.h"
#include "View/World/ZqFadeIn.h"

namespace zq {

namespace {

const PropertyId FadeId("_ZqFade");
const PropertyId Colors[] = {PropertyId("baseColorFactor"), PropertyId("_BaseColor")};

}  // namespace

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
        if (!material || _origOf.contains(material.get()) || material->Queue > 2999) continue;
        const MaterialPtr copy = ZqFadeIn::Clear(material);
        _origOf[copy.get()] = material;
        material = copy;
        changed = true;
    }
    if (changed) renderer.Materials = slots;
    renderer.Properties.SetFloat(FadeId, 0.5f);
    for (const MaterialPtr& material : renderer.Materials) {
        if (!material) continue;
        for (const PropertyId& id : Colors) {
            if (!material->Has(id)) continue;
            Color color = material->GetColor(id);
            color.A *= 0.5f;
            renderer.Properties.SetColor(id, color);
        }
    }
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
        for (MaterialPtr& material : slots) {
            const auto source = material ? _origOf.find(material.get()) : _origOf.end();
            if (source == _origOf.end()) continue;
            material = source->second;
            changed = true;
        }
        if (changed) renderer->Materials = slots;
        renderer->Properties.SetFloat(FadeId, 0);
        for (const MaterialPtr& material : renderer->Materials) {
            if (!material) continue;
            for (const PropertyId& id : Colors) {
                if (material->Has(id)) renderer->Properties.SetColor(id, material->GetColor(id));
            }
        }
    }
    _tinted.clear();
    ++Restored;
}

}  // namespace zq
