#include "View/Effects/ZqFxProjectile.h"

#include "Base/Console.h"
#include "Engine/Scene/Scene.h"
#include "View/Assets/ZqObj.h"
#include "View/Effects/ZqMagic.h"

namespace zq {

Vec3 ZqFxProjectile::AimPoint() {
    if (Target.View || !_hasLast) {
        _last = Target.Point(2);
        _hasLast = true;
    }
    return _last;
}

void ZqFxProjectile::Update() {
    Tick(GetScene().Time.Delta);
}

void ZqFxProjectile::Tick(float dt) {
    if (_arrived) return;
    _t += dt;
    Node& node = GetNode();
    const Vec3 aim = AimPoint();
    const Vec3 d = aim - node.LocalPosition();
    const float step = Speed * dt;
    if (glm::length(d) <= step || _t > FlightLimit) {
        node.SetLocalPosition(aim);
        _arrived = true;
        const NodeHandle self = &node;
        if (auto arrived = std::exchange(Arrived, nullptr)) RunGuarded("[zq fx] projectile arrival", arrived);
        if (Carried) Carried->Stop();
        // The arrival may have removed the projectile itself.
        if (!self) return;
        self->DestroyAfter(Linger);
        SetEnabled(false);
        return;
    }
    if (glm::length(d) > 1e-5f) node.SetLocalPosition(node.LocalPosition() + glm::normalize(d) * step);
    if (LengthSquared(d) > 1e-4f) node.SetLocalRotation(LookRotation(d, Axis::Up));
}

}  // namespace zq
