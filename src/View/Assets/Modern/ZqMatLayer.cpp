/*
 * Keeps one renderer's material list in step with the layer it should show. Each sync picks a
 * glow, the base or nothing, asks for the shared material and rewrites the list only when it
 * differs. A rewrite put off by a fade-in stays marked dirty, so the frame update retries it every
 * frame.
 */
#include "Engine/Render/Renderer.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"
#include "View/Assets/Modern/ZqMaterialLayers.h"
#include "View/World/ZqFadeIn.h"

namespace zq {

bool ZqMatLayer::ModernShown() const {
    const Shader* modern = ZqCharacterPbr::Shader();
    if (!R || !modern) return false;
    return std::ranges::any_of(R->Materials, [modern](const MaterialPtr& m) { return m && &m->GetShader() == modern; });
}

LayerSpecPtr ZqMatLayer::Wanted() const {
    if (!ZqMaterialLayers::Enabled || !R) return nullptr;
    if (Glow) return Glow;
    // Over a modern material only a glow is drawn: the maps already show what the classic layer stood for.
    if (ModernShown()) return nullptr;
    return Base;
}

void ZqMatLayer::Sync(bool force) {
    if (!R) {
        Destroy();
        return;
    }
    const LayerSpecPtr want = Wanted();
    const MaterialPtr material = want ? ZqMaterialLayers::MaterialFor(Orig, want) : nullptr;
    std::vector<MaterialPtr>& list = R->Materials;
    const auto layers = std::ranges::count_if(list, ZqMaterialLayers::IsLayer);
    // Right means exactly one layer, placed last, or none when nothing is wanted.
    const bool inSync = material ? layers == 1 && !list.empty() && list.back() == material : layers == 0;
    if (inSync) {
        _dirty = false;
        return;
    }
    if (!force && GetNode().GetInParents<ZqFadeIn>()) {
        _dirty = true;
        return;
    }
    std::erase_if(list, ZqMaterialLayers::IsLayer);
    if (material) list.push_back(material);
    _dirty = false;
}

void ZqMatLayer::OnEnable() {
    _dirty = true;
    // An id of 37 gives phase 5, so its checks fall on frames 27, 59 and so on.
    _phase = uint32_t(Id() & 31);
}

void ZqMatLayer::LateUpdate() {
    ++_frame;
    if (_dirty || (_frame + _phase) % 32 == 0) Sync(false);
}

}  // namespace zq
