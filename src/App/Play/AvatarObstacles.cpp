/*
 * Keeps the avatar's obstacle circles in Set, which the local player reads through a pointer.
 * Update rebuilds them each frame from the world model, then widens those with a learned radius
 * that has not expired. A refusal with code 11 goes to Learn, which matches it against the circles
 * of the last Update, so a new radius takes effect at the next one.
 */
#include "App/Play/AvatarObstacles.h"

#include <cmath>

#include "App/Core/MapContext.h"
#include "Game/Navigation/ZqWidths.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"

namespace zq {

AvatarObstacles::AvatarObstacles(MapContext& context, int& learned) : _context(context), _learnedCount(learned) {
    context.Local.Obstacles = &Set;
    context.Wiring += context.App.Frame.Add(TickRank::Obstacles, "obstacles", [this] { Update(); });
    // Connected before the world entry's own handler moves the avatar, so that it still stands where it was refused.
    context.Wiring += context.Login.Model.SelfCorrection.Connect(this, &AvatarObstacles::OnRefusal);
}

void AvatarObstacles::OnRefusal(uint8_t code, glm::vec3 pos) {
    if (code == 11 && Learn(_context.Local.Pos, pos)) ++_learnedCount;
}

void AvatarObstacles::Update() {
    Set.Clear();
    LocalPlayer* local = &_context.Local;
    if (!ObjectCollision) {
        local->Obstacles = nullptr;
        return;
    }
    const float ownWidth = ZqWidths::Player(local->RaceSex);
    const double now = _context.App.Clock.Real;
    const auto& merchants = _context.Login.MerchantPositions;
    for (const EntityRef& entity : _context.Login.Model.Entities()) {
        if (entity->Kind == ObjKind::Player || entity->Dead) continue;
        if (entity->Kind == ObjKind::Npc) {
            const auto found = merchants.find(entity->StoreIndex);
            // A merchant more than 0.01 off its listed position on the ground plane is put back
            // there, target included, before its circle is made.
            if (found != merchants.end() &&
                std::hypot(entity->Pos.x - found->second.x, entity->Pos.z - found->second.z) > 0.01f) {
                entity->Pos = found->second;
                entity->Target = found->second;
            }
        }
        const glm::vec3 at = entity->Kind == ObjKind::Monster && entity->HasNet ? entity->NetPos : entity->Pos;
        const auto key = static_cast<int64_t>(entity->Key());
        // Add may leave the object out, and then the last circle belongs to another one. Only a
        // count that grew, say from 4 to 5, shows that Items.back() is this object's.
        const int before = Set.Count();
        Set.Add(at, entity->CollisionRadius(), ownWidth, key, Margin);
        const auto learned = _learned.find(key);
        if (learned == _learned.end()) continue;
        if (now - learned->second.At > LearnedSeconds) {
            _learned.erase(learned);
        } else if (Set.Count() > before && Set.Items.back().R < learned->second.Radius) {
            Set.Items.back().R = learned->second.Radius;
        }
    }
    local->Obstacles = &Set;
}

bool AvatarObstacles::Learn(glm::vec3 refusedAt, glm::vec3 serverPos) {
    const ZqObstacles::Learned learned = Set.Learn(refusedAt, serverPos, LearnSlack);
    // Key 0 means that no circle explains the refusal, so nothing is stored or counted.
    if (learned.Key == 0) return false;
    _learned[learned.Key] = {learned.Radius, _context.App.Clock.Real};
    float client = 0;
    for (const auto& circle : Set.Items) {
        if (circle.Key == learned.Key) client = circle.R;
    }
    _context.App.Log.Warning(
        "move",
        "object {0:X} blocks wider on the server: blocking radius {1:0.0} (client {2:0.0}) - client "
        "and server collision tables differ?",
        learned.Key, learned.Radius, client);
    return true;
}

}  // namespace zq
