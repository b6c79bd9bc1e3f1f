/*
 * Casts camera rays from a screen point to find the ground, a character or an item, and projects a
 * character's head back to the screen. The object queries share one layer filter that includes
 * triggers, and one hit buffer. PickObject first drops what may not be selected and leaves the
 * choice among the rest to PickRule, which needs only distances and radii. The camera is fetched
 * anew on each call, and without one every query reports a miss. ZqBillboard is independent of the
 * picker and turns its own node towards the view.
 */
#include "View/World/ZqPicker.h"

#include <array>

#include "Base/Format.h"
#include "Engine/Physics/Physics.h"
#include "Game/Navigation/ZqCoords.h"
#include "View/Assets/Ground/ZqGroundItemTag.h"
#include "View/Characters/CharacterView.h"
#include "View/Map/MapView.h"

namespace zq {

namespace {

// Shared by all the ray queries below, so one must be done reading its hits before another begins.
std::array<RaycastHit, 64> Hits;

const WorldEntity* EntityOf(const CharacterView* view) {
    // The pointer form of any_cast gives null instead of throwing when the tag is empty or holds
    // another type.
    const auto* entity = view ? std::any_cast<EntityRef>(&view->Tag) : nullptr;
    return entity && *entity ? entity->get() : nullptr;
}

}  // namespace

bool ZqPicker::PickGround(float x, float y, Vec3& serverPoint) const {
    serverPoint = Vec3(0);
    const Handle<Camera> camera = _camera();
    if (!camera) return false;
    RaycastHit hit;
    if (!MapView::CastCollision(camera->ScreenToRay({x, y}), camera->Far, hit)) return false;
    serverPoint = ZqCoords::ToServer(hit.Point);
    return true;
}

// Returns an index into hits, or -1 for an empty list. Take (10, 2), (13, 1) and (14.5, 0.5): the
// nearest is at 10 and reaches to 14, so 13 replaces it; that one reaches to 15, so 14.5 wins and
// the result is 2. Each change needs a strictly smaller radius, so the loop must end.
int ZqPicker::PickRule(const std::vector<std::pair<float, float>>& hits) {
    if (hits.empty()) return -1;
    int pick = 0;
    for (int i = 1; i < int(hits.size()); ++i) {
        if (hits[size_t(i)].first < hits[size_t(pick)].first) pick = i;
    }
    for (;;) {
        const auto [distance, radius] = hits[size_t(pick)];
        int better = -1;
        for (int i = 0; i < int(hits.size()); ++i) {
            const auto& [d, r] = hits[size_t(i)];
            if (i == pick || r >= radius || d > distance + 2 * radius) continue;
            // Among several slimmer hits the nearest is taken, and the first listed wins a tie.
            if (better < 0 || d < hits[size_t(better)].first) better = i;
        }
        if (better < 0) return pick;
        pick = better;
    }
}

EntityRef ZqPicker::PickObject(float x, float y) const {
    const Handle<Camera> camera = _camera();
    if (!camera) return nullptr;
    const QueryFilter filter{.Layers = 1u << CharacterView::PickLayer, .Triggers = Triggers::Collide};
    std::vector<std::pair<float, float>> kept;
    std::vector<EntityRef> entities;
    for (const RaycastHit& hit :
         Physics::Current().RaycastAll(camera->ScreenToRay({x, y}), camera->Far, Hits, filter)) {
        if (!hit.Collider) continue;
        const Handle<CharacterView> view = hit.Collider->GetNode().GetInParents<CharacterView>();
        const auto* entity = view ? std::any_cast<EntityRef>(&view->Tag) : nullptr;
        // Dead and hidden characters are left out before the rule runs, so they do not block
        // whoever stands behind them.
        if (!entity || !*entity || (*entity)->Dead || (*entity)->StealthLook == StealthLook::Hidden) continue;
        // Both lists grow together, because the index PickRule returns for kept is used to look up
        // entities.
        kept.emplace_back(hit.Distance, view->PickRadius());
        entities.push_back(*entity);
    }
    const int index = PickRule(kept);
    return index < 0 ? nullptr : entities[size_t(index)];
}

bool ZqPicker::Under(float x, float y, const CharacterView* view) const {
    const Handle<Camera> camera = _camera();
    if (!camera || !view) return false;
    const QueryFilter filter{.Layers = 1u << CharacterView::PickLayer, .Triggers = Triggers::Collide};
    for (const RaycastHit& hit :
         Physics::Current().RaycastAll(camera->ScreenToRay({x, y}), camera->Far, Hits, filter)) {
        // Any hit along the ray counts, so the view is found even when another character stands in
        // front of it.
        if (hit.Collider && hit.Collider->GetNode().GetInParents<CharacterView>().Get() == view) return true;
    }
    return false;
}

int ZqPicker::PickGroundItem(float x, float y) const {
    const Handle<Camera> camera = _camera();
    if (!camera) return -1;
    const QueryFilter filter{.Layers = 1u << CharacterView::PickLayer, .Triggers = Triggers::Collide};
    int box = -1;
    float nearest = 0;
    for (const RaycastHit& hit :
         Physics::Current().RaycastAll(camera->ScreenToRay({x, y}), camera->Far, Hits, filter)) {
        if (!hit.Collider) continue;
        const Handle<ZqGroundItemTag> tag = hit.Collider->GetNode().Get<ZqGroundItemTag>();
        // Compares distances itself, so the order in which the hits arrive does not matter.
        if (!tag || (box >= 0 && hit.Distance >= nearest)) continue;
        box = tag->Box;
        nearest = hit.Distance;
    }
    return box;
}

void ZqBillboard::LateUpdate() {
    const Handle<Camera> camera = Camera::Main(GetScene());
    if (!camera) return;
    const Vec3 away = GetNode().Position() - camera->GetNode().Position();
    // At zero distance there is no direction to look along, so the rotation stays as it was.
    if (LengthSquared(away) > 0) GetNode().SetRotation(LookRotation(away, Axis::Up));
}

int ZqBillboard::Order() const {
    // Placed one past the camera's own late step, so that the sign turns by this frame's camera
    // position.
    return int(LateOrder::Camera) + 1;
}

std::string ZqPicker::PickDebug(float x, float y) const {
    const Handle<Camera> camera = _camera();
    if (!camera) return "no camera";
    const QueryFilter filter{.Layers = 1u << CharacterView::PickLayer, .Triggers = Triggers::Collide};
    std::string text;
    for (const RaycastHit& hit :
         Physics::Current().RaycastAll(camera->ScreenToRay({x, y}), camera->Far, Hits, filter)) {
        if (!hit.Collider) continue;
        const Handle<CharacterView> view = hit.Collider->GetNode().GetInParents<CharacterView>();
        const WorldEntity* entity = EntityOf(view.Get());
        const std::string name = entity && !entity->Name.empty() ? entity->Name : hit.Collider->GetNode().Name;
        // A collider without a character view reports half its width in place of a pick radius.
        // Dead and hidden entities are listed too, unlike in PickObject.
        const float radius = view ? view->PickRadius() : hit.Collider->WorldBounds().Extents.x;
        text += Format("[{0} entry {1:0.00} r {2:0.00}{3}] ", name, hit.Distance, radius,
                       entity && entity->Dead ? " dead" : "");
    }
    return text;
}

bool ZqPicker::HeadScreen(const CharacterView* view, Vec3& screen, float extra) const {
    screen = Vec3(0);
    const Handle<Camera> camera = _camera();
    if (!camera || !view) return false;
    // What the own client hides has no name or bar over its head either.
    if (const WorldEntity* entity = EntityOf(view); entity && entity->StealthLook == StealthLook::Hidden) return false;
    const Node& node = view->GetNode();
    // Goes through the node's transform, so the head point follows its scale and rotation as well
    // as its position.
    const Vec3 head = node.TransformPoint({0, view->Height + extra, 0});
    screen = camera->WorldToScreen(head);
    return screen.z > 0;
}

}  // namespace zq
