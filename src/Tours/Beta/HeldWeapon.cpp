/*
 * Finds out whether a character model shows its main weapon in a hand. Of walks the marked item
 * pieces below the model and asks HandAbove for the bone that carries each weapon piece.
 */
#include "Tours/Beta/HeldWeapon.h"

#include "Base/Text.h"
#include "Engine/Render/Renderer.h"
#include "View/Characters/ZqHeldItemMark.h"

namespace zq {
namespace {

constexpr int MainWeaponPart = 6;

/// The nearest bone above the node that is a hand or hangs below one (a finger), else nothing.
NodeHandle HandAbove(const Node& node) {
    for (NodeHandle at = node.Parent(); at; at = at->Parent()) {
        if (ContainsIgnoreCase(at->Name, "hand")) return at;
    }
    return {};
}

}  // namespace

HeldWeapon HeldWeapon::Of(NodeHandle model) {
    HeldWeapon held;
    if (!model) return {false, "no model"};
    std::vector<std::string> pieces;
    // The search takes in inactive nodes, so a hidden piece is still listed, as "not drawn".
    for (const Handle<ZqHeldItemMark>& mark : model->GetAllInChildren<ZqHeldItemMark>(Search::All)) {
        const Handle<Renderer> renderer = mark->GetNode().Get<Renderer>();
        if (mark->Part != MainWeaponPart || !renderer) continue;
        const bool drawn = renderer->IsEnabled() && !renderer->ForcedOff && mark->GetNode().IsActiveInHierarchy();
        const NodeHandle hand = HandAbove(mark->GetNode());
        const NodeHandle parent = mark->GetNode().Parent();
        // One drawn piece below a hand is enough, and later pieces can't undo it; a piece in a
        // hand but hidden doesn't count.
        held.InHand = held.InHand || (drawn && hand);
        pieces.push_back(mark->GetNode().Name + " under " +
                         (hand ? hand->Name : "no hand (" + (parent ? parent->Name : std::string("none")) + ")") +
                         (drawn ? "" : ", not drawn"));
    }
    held.Detail = pieces.empty() ? "no weapon piece" : Join(pieces, "; ");
    return held;
}

}  // namespace zq
