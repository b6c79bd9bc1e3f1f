#include "View/Effects/ZqFxProjectile.h"

#include "Base/Console.h"
#include "Engine/Scene/Scene.h"
#include "Game/Combat/ZqRanged.h"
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
    const Vec3 from = node.LocalPosition();
    Vec3 position = from, direction{0};
    // The same homing step as every other flight; a projectile that has not arrived after its time jumps there.
    if (ZqRanged::StepToward(position, aim, Speed, dt, direction) || _t > FlightLimit) {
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
    node.SetLocalPosition(position);
    if (LengthSquared(aim - from) > 1e-4f) node.SetLocalRotation(LookRotation(direction, Axis::Up));
}

}  // namespace zq
