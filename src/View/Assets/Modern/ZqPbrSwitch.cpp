/*
 * Swaps each renderer's material list between the classic one and a modern one that is built on
 * demand. Add records a renderer with its classic list but shows nothing new; Apply, run on each
 * environment change, assigns a finished modern list, starts a Build, or puts the classic list
 * back. Build is a coroutine that waits for the maps and then assigns its own result. Entries are
 * held by shared pointer, so a waiting build keeps its entry while the vector grows, and the
 * Loading flag keeps a second build of it from starting.
 */
#include "View/Assets/Modern/ZqPbrSwitch.h"

#include <set>

#include "Engine/Render/Renderer.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"
#include "View/Assets/Modern/ZqMaterialLayers.h"
#include "View/Map/Environment/ZqEnvironment.h"

namespace zq {
namespace {

const PropertyId GlowId("_GlowColor");

/// The classic materials already toned down; by identity, without keeping them alive.
std::set<std::weak_ptr<Material>, std::owner_less<>>& Clamped() {
    // Ordering by owner keeps a key's place in the set after its material has died, which
    // comparing the pointers could not do.
    static std::set<std::weak_ptr<Material>, std::owner_less<>> clamped;
    return clamped;
}

}  // namespace

void ZqPbrSwitch::ClampOriginal(const MaterialPtr& material) {
    if (!material) return;
    auto& clamped = Clamped();
    // Dead entries are swept only when the set has grown past 4096, so an ordinary call costs a
    // single insert.
    if (clamped.size() > 4096) std::erase_if(clamped, [](const auto& held) { return held.expired(); });
    // A failed insert means that the material was handled before; later changes to its factors are
    // not limited again.
    if (!clamped.insert(material).second) return;
    if (material->Has("roughnessFactor"))
        material->SetFloat("roughnessFactor", std::max(material->GetFloat("roughnessFactor"), 0.5f));
    // These run the other way from roughness: a metallic factor of 0.9 becomes 0.5, while 0.3
    // stays.
    for (const char* name : {"metallicFactor", "_Smoothness", "_Glossiness"}) {
        if (material->Has(name)) material->SetFloat(name, std::min(material->GetFloat(name), 0.5f));
    }
}

void ZqPbrSwitch::Add(Handle<Renderer> renderer, std::string glb) {
    if (!renderer || Find(*renderer)) return;
    // The clamp changes the shared material object itself, so switching back to the classic list
    // does not undo it.
    for (const MaterialPtr& material : renderer->Materials) {
        ClampOriginal(material);
    }
    auto entry = std::make_shared<Entry>();
    entry->R = renderer;
    entry->Original = renderer->Materials;
    entry->Glb = std::move(glb);
    _entries.push_back(std::move(entry));
}

const ZqPbrSwitch::Entry* ZqPbrSwitch::Find(const Renderer& renderer) const {
    for (const auto& entry : _entries) {
        if (entry->R.Get() == &renderer) return entry.get();
    }
    return nullptr;
}

bool ZqPbrSwitch::Pending() const {
    return std::ranges::any_of(_entries, [](const auto& entry) { return entry->Loading; });
}

void ZqPbrSwitch::Relayer(Renderer& renderer) {
    if (const Handle<ZqMatLayer> layer = renderer.GetNode().Get<ZqMatLayer>()) layer->Sync(true);
}

void ZqPbrSwitch::Apply() {
    const bool on = ZqCharacterPbr::Enabled();
    ModernActive = false;
    for (const auto& entry : _entries) {
        if (!entry->R) continue;
        if (on && entry->Modern) {
            entry->R->Materials = *entry->Modern;
            ModernActive = true;
            Relayer(*entry->R);
        } else if (on && !entry->Loading) {
            // An entry whose build gave no modern material still has no Modern list, so it is
            // built again at each Apply.
            Spawn(Build(entry));
        } else if (!on) {
            entry->R->Materials = entry->Original;
            Relayer(*entry->R);
        }
    }
}

Task<> ZqPbrSwitch::Build(std::shared_ptr<Entry> entry) {
    entry->Loading = true;
    // Starting from the classic list lets every slot that is skipped below keep its classic
    // material at the same index.
    std::vector<MaterialPtr> materials = entry->Original;
    bool any = false;
    for (size_t i = 0; i < entry->Original.size(); ++i) {
        const MaterialPtr classic = entry->Original[i];
        if (!classic || classic->Queue > 2999) continue;
        const TexturePtr texture = ZqCharacterPbr::BaseTextureOf(*classic);
        const auto base = ZqCharacterPbr::MapBase(entry->Glb, ZqCharacterPbr::ImageName(texture.get()));
        if (!base) continue;
        ZqMapSetPtr set;
        try {
            set = co_await ZqCharacterPbr::Load(*base);
        } catch (const Cancelled&) {
            // The maps were let go of (a change of content); the next switch builds again.
            entry->Loading = false;
            co_return;
        }
        // A switch that died meanwhile has cancelled this task; a renderer that died ends it here.
        if (!entry->R) {
            entry->Loading = false;
            co_return;
        }
        if (const MaterialPtr modern = ZqCharacterPbr::Modern(classic, set, GltfCache::NormalsFixed(entry->Glb))) {
            materials[i] = modern;
            any = true;
        }
    }
    entry->Loading = false;
    if (!any) co_return;
    entry->Modern = materials;
    // The look may have been switched off during the waits; the list is then only kept, for a
    // later Apply to assign.
    if (ZqCharacterPbr::Enabled() && entry->R) {
        entry->R->Materials = materials;
        ModernActive = true;
        // Alpha 0, the starting value, counts as no glow here, whereas SetGlow writes whatever
        // colour it is given.
        if (_glow.A > 0) ApplyGlow(*entry->R);
        Relayer(*entry->R);
    }
}

void ZqPbrSwitch::SetGlow(Color glow) {
    _glow = glow;
    for (const auto& entry : _entries) {
        if (entry->R) ApplyGlow(*entry->R);
    }
}

void ZqPbrSwitch::ApplyGlow(Renderer& renderer) const {
    renderer.Properties.SetColor(GlowId, _glow);
}

void ZqPbrSwitch::OnEnable() {
    // This only connects; the renderers keep their present lists until the next change or a direct
    // call of Apply.
    _changed = ZqEnvironment::Changed().Connect(this, &ZqPbrSwitch::Apply);
}

void ZqPbrSwitch::OnDisable() {
    _changed = {};
}

}  // namespace zq
