/*
 * Puts the part number on each renderer's own node, reusing a mark already there, so marking again
 * only updates it.
 */
#include "View/Characters/ZqHeldItemMark.h"

#include "Engine/Render/Renderer.h"

namespace zq {

void ZqHeldItemMark::Mark(NodeHandle item, int part) {
    if (!item) return;
    for (const Handle<Renderer>& renderer : item->GetAllInChildren<Renderer>(Search::All))
        renderer->GetNode().GetOrAdd<ZqHeldItemMark>()->Part = part;
}

}  // namespace zq
