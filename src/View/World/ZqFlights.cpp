/*
 * Moves arrows and homing effects through the scene and reports their arrival once. An arrow is
 * set up by `Init`, advanced by `Step`, and passes through `Arrive` into a stuck phase in which it
 * fades and, if it hit a character, moves with it. A homing flight asks for its target point on
 * every step and carries a running effect until it arrives or runs out of time. Flight positions
 * are local to the parent node, so ground tests and stuck poses convert to world space.
 * `ZqWeaponDummy` looks up named nodes in a character's model.
 */
#include "View/World/ZqFlights.h"

#include <random>

#include "Base/Console.h"
#include "Base/Text.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Render/Renderer.h"
#include "View/Characters/CharacterView.h"
#include "View/Map/MapGround.h"
#include "View/World/ZqCasts.h"

namespace zq {
namespace {

float RealNow(const Component& component) {
    return float(component.GetScene().Time.Unscaled);
}

float Jitter(float half) {
    static std::minstd_rand random{std::random_device{}()};
    return std::uniform_real_distribution<float>(-half, half)(random);
}

}  // namespace

void RunArrival(std::function<void()>& arrived, std::string_view what) {
    // The callback is taken out before it runs, so a nested or repeated call finds nothing and it
    // cannot run twice. An exception derived from `std::exception` is logged, and the flight
    // carries on with its own clean-up.
    std::function<void()> once = std::move(arrived);
    arrived = nullptr;
    if (!once) return;
    try {
        once();
    } catch (const std::exception& error) {
        Console::Warning("[zq] {0} arrival failed: {1}", std::string(what), std::string(error.what()));
    }
}

void ZqArrowFlight::Init(Vec3 start, Vec3 aim, const std::string& meshRef, float meshScale) {
    Pos = start;
    Aim = aim;
    const float distance = glm::distance(start, aim);
    // Start and aim may coincide; dividing by that distance would give no usable direction.
    Dir = distance > 0.0001f ? (aim - start) / distance : Axis::Forward;
    Speed = ZqRanged::ArrowSpeed(distance);
    GetNode().SetLocalPosition(start);
    GetNode().SetLocalRotation(LookRotation(Dir, Axis::Up));
    if (Info) {
        Info->Start = start;
        Info->Aim = aim;
        Info->Distance = distance;
        Info->Speed = Speed;
    }
    // Balanced by `Arrive` or `OnDestroy`, so call `Init` exactly once per arrow.
    ++FlyingCount;
    // The arrow flies at once and gains its mesh when that has loaded.
    if (!meshRef.empty()) Spawn(LoadMesh(meshRef, meshScale));
}

Task<void> ZqArrowFlight::LoadMesh(std::string meshRef, float scale) {
    if (!MeshTemplate) co_return;
    const NodeHandle source = co_await MeshTemplate(meshRef);
    // The task dies with the arrow, so reaching here means the arrow is still there.
    if (!source) co_return;
    const NodeHandle mesh = source->Clone(GetNode());
    mesh->Name = "arrow mesh";
    mesh->SetLocalPose(Vec3(0), Quat(1, 0, 0, 0), Vec3(scale > 0 ? scale : 1));
    mesh->SetActive(true);
    _rs = mesh->GetAllInChildren<Renderer>(Search::All);
    Apply(1);
}

void ZqArrowFlight::Apply(float alpha) {
    for (const Handle<Renderer>& renderer : _rs) {
        if (!renderer) continue;
        renderer->Properties.SetColor("_Color", Color{1, 1, 1, alpha});
        if (FxPort::QualityProps) FxPort::QualityProps(renderer->Properties);
    }
}

void ZqArrowFlight::Step(float dt) {
    Node& node = GetNode();
    if (State == Flying) {
        const Vec3 before = Pos;
        const bool arrived = ZqRanged::StepArrow(Pos, Dir, Speed, Aim, dt);
        const NodeHandle root = node.Parent();
        // The line covers the whole step, so a fast arrow cannot jump over thin ground. A step
        // that reaches the aim skips the test: the target wins over ground on that last stretch.
        if (!arrived && root) {
            const Vec3 from = root->TransformPoint(before);
            if (const auto hit =
                    Physics::Of(GetScene())
                        .Linecast(from, root->TransformPoint(Pos), {MapGround::CollisionMask, Triggers::Ignore})) {
                Pos = root->InverseTransformPoint(hit->Point);
                node.SetLocalPosition(Pos);
                if (Info) Info->HitGround = true;
                Arrive(InGround);
                return;
            }
        }
        node.SetLocalPosition(Pos);
        if (arrived) Arrive(InTarget);
        return;
    }
    StuckAge += dt;
    if (State == InTarget) {
        // An arrow stuck in a character disappears with it; one in the ground stays put until it
        // has faded.
        if (!Target) {
            node.Destroy();
            return;
        }
        const Node& target = Target->GetNode();
        node.SetPosition(target.TransformPoint(_stuckLocal));
        node.SetRotation(target.Rotation() * _stuckRot);
    }
    Apply(ZqRanged::StuckAlpha(StuckAge));
    if (StuckAge >= ZqRanged::StuckSeconds) node.Destroy();
}

void ZqArrowFlight::Arrive(int state) {
    State = state;
    _arrived = true;
    --FlyingCount;
    ++StuckCount;
    if (Info) Info->Arrived = RealNow(*this);
    RunArrival(Arrived, "arrow");
    // Looked at after the callback, which may have changed `Target`.
    if (state != InTarget || !Target) return;
    const NodeHandle root = GetNode().Parent();
    const Vec3 back = Aim - Dir * 2.0f;
    Vec3 base = root ? root->TransformPoint(back) : GetNode().Position();
    // The pick radius is in scene units: twenty of it make the target's width in server units.
    const float spread = std::max(20 * Target->PickRadius(), 2.0f) / 3 * 0.1f;
    base += Vec3(Jitter(0.5f * spread), Jitter(0.5f * spread), Jitter(0.5f * spread));
    const Node& target = Target->GetNode();
    _stuckLocal = target.InverseTransformPoint(base);
    const Quat jitter = Euler(Jitter(10), Jitter(10), Jitter(10));
    // Stored relative to the target's rotation; `Step` multiplies that back in, so the arrow turns
    // with the body.
    _stuckRot = glm::conjugate(target.Rotation()) * GetNode().Rotation() * jitter;
}

void ZqArrowFlight::OnDestroy() {
    // `_arrived` tells which of the two counters still holds this arrow.
    if (_arrived) {
        --StuckCount;
    } else {
        --FlyingCount;
    }
}

void ZqHomingFlight::Carry(FxRunPtr run) {
    if (!run) return;
    if (const NodeHandle object = run->Object()) {
        ZqFxFollow::Ride(object, NodeHandle(&GetNode()));
        // `Ride` keeps the world rotation, so it is cleared here to make the effect face along the
        // flight.
        object->SetLocalRotation(NoRotation);
        CarriedNode = object;
    }
    Carried = std::move(run);
}

void ZqHomingFlight::Step(float dt) {
    if (_done) return;
    _t += dt;
    const Vec3 target = TargetPoint ? TargetPoint() : Pos;
    Vec3 direction{0};
    const bool arrived = ZqRanged::StepRocket(Pos, target, dt, direction);
    Node& node = GetNode();
    node.SetLocalPosition(Pos);
    // With hardly any direction left the last heading is kept.
    if (LengthSquared(direction) > 0.000001f) node.SetLocalRotation(LookRotation(direction, Axis::Up));
    // Running out of time counts as arriving, so the callback still runs for a target that is
    // never reached.
    if (!arrived && _t <= MaxSeconds) return;
    _done = true;
    if (Info) Info->Arrived = RealNow(*this);
    RunArrival(Arrived, node.Name);
    if (Carried) Carried->Stop();
    // The nodes linger briefly so the stopped effect can die away, the carried one going before
    // its carrier. `_done` makes steps in that time do nothing.
    if (CarriedNode) CarriedNode->DestroyAfter(0.3f);
    node.DestroyAfter(0.35f);
}

// Finds the first node of that name, ignoring case, whose nearest deciding ancestor is `part6` or
// a `Bip01 ` node. If `part5` comes first on the way up, the node is passed over; with none of
// them up to and including the model, it does not count either.
NodeHandle ZqWeaponDummy::Find(const CharacterView* view, std::string_view name) {
    if (!view || !view->HasModel()) return {};
    const NodeHandle model = view->Model();
    const NodeHandle stop = model->Parent();
    NodeHandle found;
    model->Visit(
        [&](Node& node) {
            if (found || !EqualsIgnoreCase(node.Name, name)) return;
            for (NodeHandle at = node.Parent(); at && at != stop; at = at->Parent()) {
                if (at->Name == "part5") return;
                if (at->Name == "part6" || at->Name.starts_with("Bip01 ")) {
                    found = node;
                    return;
                }
            }
        },
        Search::All);
    return found;
}

}  // namespace zq
