#include "View/Characters/ZqHiddenReasons.h"

#include "Engine/Render/Renderer.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqHeldItemMark.h"

namespace zq {

void ZqHiddenReasons::Set(NodeHandle model, HideReason reason, bool hidden) {
    if (!model) return;
    // Every reason of one character is kept on its view, whoever asks, so that none can clear another's. A model
    // that goes while its view stays, as one rebuilt in the middle of its fade, still drops its reasons there:
    // else they would hide the next model for good.
    if (const Handle<CharacterView> view = model->GetInParents<CharacterView>()) model = NodeHandle(&view->GetNode());
    // A model that goes with its view has nothing left to show or hide.
    if (model->IsDestroyed()) return;
    const Handle<ZqHiddenReasons> reasons = model->GetOrAdd<ZqHiddenReasons>();
    const bool before = reasons->Hidden();
    reasons->Reasons = hidden ? reasons->Reasons | uint8_t(reason) : reasons->Reasons & ~uint8_t(reason);
    if (reasons->Hidden() == before) return;
    // What the holster keeps off stays off when the body shows again.
    for (const Handle<Renderer>& renderer : model->GetAllInChildren<Renderer>(Search::All)) {
        if (renderer->GetNode().IsDestroyed()) continue;
        renderer->ForcedOff = reasons->Hidden() || renderer->GetNode().Get<ZqHolsterOff>();
    }
}

bool ZqHiddenReasons::IsHidden(const Node& model) {
    const Handle<ZqHiddenReasons> reasons = model.GetInParents<ZqHiddenReasons>();
    return reasons && reasons->Hidden();
}

}  // namespace zq
