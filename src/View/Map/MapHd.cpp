/*
 * Loads HD versions of model textures ahead of use, swaps them into materials and can take the
 * swaps back. PrefetchEntityHd lists the pictures a model needs and UploadHd brings them in
 * without blocking; ApplyHdTextures then goes over the same materials and swaps through SwapHd.
 * Prefetching first lets the swap ask for pictures that are already loaded. Swaps made by
 * ApplyHdTextures are recorded in `_hdSwaps`, which UndoHdSwaps works through and empties.
 */
#include "View/Map/MapHd.h"

#include <set>

#include "Base/Text.h"
#include "Engine/Render/Renderer.h"
#include "View/Assets/ZqLoading.h"
#include "View/Assets/ZqMapTextures.h"
#include "View/Assets/ZqTexCache.h"

namespace zq {
namespace {

const PropertyId BaseColorTexture("baseColorTexture");

// Needs a name before the ending: "rock.GLB" passes, ".glb" alone does not.
bool IsGlb(std::string_view path) {
    return path.size() > 4 && EqualsIgnoreCase(path.substr(path.size() - 4), ".glb");
}

// A material shared by several renderers or slots is listed once for each; UploadHd drops the
// repeated files.
std::vector<MaterialPtr> MaterialsOf(Node& go) {
    std::vector<MaterialPtr> materials;
    for (const Handle<Renderer>& renderer : go.GetAllInChildren<Renderer>(Search::All)) {
        for (const MaterialPtr& material : renderer->Materials) {
            if (material) materials.push_back(material);
        }
    }
    return materials;
}

}  // namespace

Task<> MapHd::UploadHd(HdList hd) {
    if (hd.empty()) co_return;
    std::vector<std::pair<std::string, TexturePtr>> kept;
    std::vector<Path> files;
    std::set<std::string> taken;
    for (auto& [rel, like] : hd) {
        const std::optional<Path> file = ZqMapTextures::HdFile(rel);
        // Pictures without an HD file and those already loaded need no work.
        if (!file || ZqMapTextures::Has(rel)) continue;
        // The same file serves two materials, or a layer and a base picture, and is loaded once.
        if (!taken.insert(ToLower(file->string())).second) continue;
        // `kept` and `files` grow together, one entry each. Moving out of `hd` is fine because the
        // list was passed by value.
        kept.emplace_back(std::move(rel), std::move(like));
        files.push_back(*file);
    }
    if (kept.empty()) co_return;
    const std::shared_future<void> read = ZqTexCache::Prefetch(files);
    // Polls with a wait of zero, so the main thread goes on while the workers read.
    co_await WaitUntil([read] { return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    for (const auto& [rel, like] : kept) {
        co_await ZqLoading::BreakPoint(2);
        // The result is dropped; the call is made so that ZqMapTextures has the picture when a
        // swap asks for it.
        ZqMapTextures::Get(rel, like.get());
    }
}

Task<> MapHd::PrefetchEntityHd(NodeHandle go, std::string glbRel) {
    if (ZqLoading::Legacy || !go || !ZqMapTextures::Active() || !IsGlb(glbRel)) co_return;
    HdList hd;
    for (const MaterialPtr& material : MaterialsOf(*go)) {
        if (!material->Has(BaseColorTexture)) continue;
        TexturePtr texture = material->GetTexture(BaseColorTexture);
        // The HD path is built from the texture's name, so a nameless one cannot be looked up. The
        // name is read before emplace_back takes over the pointer.
        if (texture && !texture->Name.empty())
            hd.emplace_back(ZqMapTextures::EmbeddedTextureRel(glbRel, texture->Name), std::move(texture));
    }
    co_await UploadHd(std::move(hd));
}

int MapHd::ApplyHdTextures(Node& go, std::string_view glbRel) {
    if (!ZqMapTextures::Active() || !IsGlb(glbRel)) return 0;
    const std::string glb(glbRel);
    const auto relOf = [&glb](std::string_view name) -> std::optional<std::string> {
        return ZqMapTextures::EmbeddedTextureRel(glb, name);
    };
    int swapped = 0;
    for (const MaterialPtr& material : MaterialsOf(go))
        swapped += SwapHd(material, BaseColorTexture, relOf, &_hdSwaps);
    HdTexturesApplied += swapped;
    return swapped;
}

// Returns 1 for a swap and 0 otherwise, so callers can add the results up. A null `undo` makes a
// swap that UndoHdSwaps does not know of.
int MapHd::SwapHd(const MaterialPtr& m, PropertyId prop,
                  const std::function<std::optional<std::string>(std::string_view)>& relOf, std::vector<Swap>* undo) {
    if (!m || !m->Has(prop)) return 0;
    const TexturePtr like = m->GetTexture(prop);
    // A name with this ending marks a picture that is already HD, which must not be looked up
    // again.
    if (!like || like->Name.empty() || like->Name.ends_with(" (HD)")) return 0;
    const std::optional<std::string> rel = relOf(like->Name);
    if (!rel) return 0;
    TexturePtr hd = ZqMapTextures::Get(*rel, like.get());
    if (!hd) return 0;
    m->SetTexture(prop, hd);
    // The record holds the HD picture strongly but the material and the old picture weakly, so the
    // old one can be put back only while something else keeps it alive.
    if (undo) undo->push_back({m, prop, like, std::move(hd)});
    return 1;
}

void MapHd::UndoHdSwaps() {
    for (const Swap& swap : _hdSwaps) {
        const MaterialPtr material = swap.Target.lock();
        const TexturePtr previous = swap.Previous.lock();
        // Something else may have changed the picture since; that change stays.
        if (material && previous && material->Has(swap.Property) && material->GetTexture(swap.Property) == swap.Hd)
            material->SetTexture(swap.Property, previous);
    }
    // Also lets go of the HD pictures that the records held.
    _hdSwaps.clear();
    HdTexturesApplied = 0;
}

}  // namespace zq
