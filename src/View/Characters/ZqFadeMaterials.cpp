/*
 * Keeps one transparent clone per source material in a static map and writes the fade itself into
 * the renderer's property block, so the source materials stay unchanged. Clear finds or builds the
 * clone. SetAlpha and ClearAlpha read their colours from the originals, so repeated calls start
 * afresh and do not compound. Both use the same property ids and keyword, which lets ClearAlpha
 * undo SetAlpha when it gets the same originals.
 */
#include "View/Characters/ZqFadeMaterials.h"

#include <map>
#include <memory>

#include "Engine/Render/Renderer.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"

namespace zq::ZqFadeMaterials {

namespace {

constexpr int TransparentQueue = 3000;
const PropertyId FadeId("_ZqFade");
const PropertyId SurfaceId("_Surface");
// Compiles the dither into the shaders that have one, for the renderers that fade.
const PropertyId DitherKeyword("_ZQ_DITHER");
const PropertyId Colors[] = {PropertyId("baseColorFactor"), PropertyId("_BaseColor")};

std::map<const Material*, std::pair<std::weak_ptr<Material>, MaterialPtr>>& Cache() {
    static std::map<const Material*, std::pair<std::weak_ptr<Material>, MaterialPtr>> copies;
    return copies;
}

}  // namespace

bool Dithers(const MaterialPtr& material) {
    if (!material || material->Queue >= TransparentQueue) return true;
    const Shader* modern = ZqCharacterPbr::Shader();
    return modern && &material->GetShader() == modern;
}

MaterialPtr Clear(const MaterialPtr& material) {
    if (!material) return nullptr;
    auto& copies = Cache();
    // Keyed by the source's address and checked by its weak pointer, so a new material at an old address is not
    // taken for the old one.
    if (const auto found = copies.find(material.get()); found != copies.end()) {
        if (found->second.first.lock() == material) return found->second.second;
        copies.erase(found);
    }
    static int sincePrune = 0;
    // Every 32nd call that has to build a copy sweeps out entries whose source is gone; a cache
    // hit returns earlier and does not count.
    if (++sincePrune > 31) {
        sincePrune = 0;
        std::erase_if(copies, [](const auto& entry) { return entry.second.first.expired(); });
    }
    MaterialPtr copy = material->Clone();
    copy->Name = material->Name + " (fade)";
    copy->MakeTransparent();
    if (copy->Has(SurfaceId)) copy->SetFloat(SurfaceId, 1);
    // With this queue Dithers answers true for the copy as well.
    copy->Queue = TransparentQueue;
    // The source is held weakly, so the cache does not keep it alive; the copy is held strongly
    // until its entry is erased.
    copies[material.get()] = {material, copy};
    return copy;
}

size_t Copies() {
    return Cache().size();
}

void SetAlpha(Renderer& renderer, std::span<const MaterialPtr> originals, float alpha) {
    // An alpha of 0.25 gives a fade of 0.75, and a source colour with alpha 0.8 goes in at 0.2.
    renderer.Properties.SetFloat(FadeId, 1 - alpha);
    renderer.Properties.Keywords.Set(DitherKeyword, alpha < 1);
    for (const MaterialPtr& original : originals) {
        if (!original) continue;
        for (const PropertyId& id : Colors) {
            if (!original->Has(id)) continue;
            Color color = original->GetColor(id);
            color.A *= alpha;
            renderer.Properties.SetColor(id, color);
        }
    }
}

void ClearAlpha(Renderer& renderer, std::span<const MaterialPtr> originals) {
    renderer.Properties.SetFloat(FadeId, 0);
    renderer.Properties.Keywords.Set(DitherKeyword, false);
    for (const MaterialPtr& original : originals) {
        if (!original) continue;
        for (const PropertyId& id : Colors) {
            if (original->Has(id)) renderer.Properties.SetColor(id, original->GetColor(id));
        }
    }
}

}  // namespace zq::ZqFadeMaterials
