/*
 * Makes cloaks, hair, skirts and tails swing behind the animated pose. Find picks the bones by
 * name and builds the chains. Step first recovers the animated pose, then moves a point at the end
 * of each bone by Verlet integration under length, angle and capsule limits, and finally turns the
 * bones towards those points. _anim and _written tell the animation's rotations from the chain's
 * own, which Reapply and Restore rely on. BodyCapsules gives the collision shapes; Refresh must
 * run before Push.
 */
#include "View/Characters/ZqSpringChain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "Base/Text.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Renderer.h"

namespace zq {
namespace {

// Stiffness and Damping are the shares lost in 1/60 s, Gravity is a multiple of 9.81, MaxAngle is
// in degrees, and Radius is still without the model's scale.
struct KindSettings {
    float Stiffness, Damping, Gravity, MaxAngle, Radius;
};

KindSettings SettingsOf(SoftKind kind) {
    switch (kind) {
        case SoftKind::Wing: return {0.14f, 0.12f, 0.3f, 30, 0.03f};
        case SoftKind::Hair: return {0.1f, 0.1f, 0.9f, 70, 0.03f};
        case SoftKind::Skirt: return {0.28f, 0.18f, 0.5f, 38, 0.04f};
        case SoftKind::Tail: return {0.16f, 0.12f, 0.35f, 45, 0.04f};
        default: return {0.35f, 0.12f, 0.1f, 30, 0.02f};
    }
}

Vec3 Normalised(Vec3 v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : Vec3(0);
}

// `from` turned towards `to` by at most `limit` radians, its length kept.
Vec3 TurnTowards(Vec3 from, Vec3 to, float limit) {
    // Both vectors must have a length, or normalising them gives NaN; Step sees to that before it
    // calls.
    const Vec3 a = glm::normalize(from), b = glm::normalize(to);
    // Rounding can take the dot product of unit vectors just past 1, where acos gives NaN.
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
    if (angle <= limit) return b * glm::length(from);
    Vec3 axis = glm::cross(a, b);
    // A vanishing cross product here means opposite vectors, as equal ones have returned above.
    // Any axis at a right angle will do, built from whichever world axis is not nearly parallel to
    // `a`.
    if (glm::dot(axis, axis) < 1e-12f) axis = glm::cross(a, std::abs(a.x) < 0.9f ? Axis::Right : Axis::Up);
    return glm::angleAxis(limit, glm::normalize(axis)) * from;
}

// The point a cloak panel reaches to, from the meshes it carries; none without one.
std::optional<Vec3> WingTip(NodeHandle bone) {
    bool any = false;
    Vec3 low(0), high(0);
    const Mat4 toBone = bone->WorldToLocal();
    bone->Visit(
        [&](Node& node) {
            const Handle<Renderer> renderer = node.Get<Renderer>();
            if (!renderer || !renderer->SharedMesh) return;
            const Bounds box = renderer->SharedMesh->LocalBounds();
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 sign((corner & 1) ? 1 : -1, (corner & 2) ? 1 : -1, (corner & 4) ? 1 : -1);
                const Vec3 local = MultiplyPoint(toBone, node.TransformPoint(box.Center + box.Extents * sign));
                // The first corner starts the box, so the bone's origin is not drawn into it.
                low = any ? glm::min(low, local) : local;
                high = any ? glm::max(high, local) : local;
                any = true;
            }
        },
        Search::All);
    if (!any) return std::nullopt;
    const Vec3 half = (high - low) / 2.0f;
    // For a panel that hangs from its bone this is the far end: a box from 0 to 10 along x gives
    // 10. If the bone sits near the middle, the sum is close to zero and says nothing, so half the
    // box along its longest side is taken: -5 to 5 gives 5.
    Vec3 tip = (low + high);  // twice the centre
    if (glm::length(tip) < 0.2f * glm::length(half)) {
        tip = half.x >= half.y && half.x >= half.z ? Vec3(half.x, 0, 0)
              : half.z <= half.y                   ? Vec3(0, half.y, 0)
                                                   : Vec3(0, 0, half.z);
    }
    if (glm::dot(tip, tip) <= 1e-8f) return std::nullopt;
    return tip;
}

// Follows a run of bones that share `key` down from `first`; none when a bone would have no length.
std::optional<ZqSpringChain> Chain(NodeHandle first, std::string_view key, SoftKind kind, float scale) {
    std::vector<NodeHandle> bones{first};
    NodeHandle marker;
    while (true) {
        // Cleared for each bone, because an end marker counts only when it is a child of the last
        // one.
        marker = {};
        NodeHandle next;
        const Node& current = *bones.back();
        for (size_t i = 0; i < current.ChildCount(); ++i) {
            const NodeHandle child = current.Child(i);
            if (!ContainsIgnoreCase(child->Name, key)) continue;
            if (ContainsIgnoreCase(child->Name, "Nub")) {
                marker = child;
            } else if (!next) {
                // The first matching child carries the run on; further branches are not followed.
                next = child;
            }
        }
        if (!next) break;
        bones.push_back(next);
        if (bones.size() == ZqSpringChain::MaxRun) {
            // This marker hangs beside the bone just added, in its parent's space, so it cannot
            // serve as that bone's tip.
            marker = {};
            break;
        }
    }
    std::vector<Vec3> tips;
    // A child's local position is already the tip of its parent in the parent's own space.
    for (size_t i = 0; i + 1 < bones.size(); ++i)
        tips.push_back(bones[i + 1]->LocalPosition());
    // LocalPosition is given in the parent's axes; the conjugate rotation below brings it into the
    // bone's own axes, where the tips are kept.
    const Node& last = *bones.back();
    // Without an end marker the last bone reaches as far beyond itself as it lies from its parent.
    tips.push_back(marker ? marker->LocalPosition() : glm::conjugate(last.LocalRotation()) * last.LocalPosition());
    for (const Vec3& tip : tips)
        if (glm::dot(tip, tip) < 1e-8f) return std::nullopt;
    return ZqSpringChain(std::move(bones), std::move(tips), kind, scale);
}

}  // namespace

// Expects one tip for each bone, since Step reads both lists with the same index.
ZqSpringChain::ZqSpringChain(std::vector<NodeHandle> bones, std::vector<Vec3> tips, SoftKind kind, float scale)
    : Bones(std::move(bones)), LocalTip(std::move(tips)), Kind(kind) {
    const KindSettings settings = SettingsOf(kind);
    Stiffness = settings.Stiffness;
    Damping = settings.Damping;
    Gravity = settings.Gravity;
    MaxAngle = settings.MaxAngle;
    Radius = settings.Radius * scale;
    const size_t n = Bones.size();
    _tip.resize(n);
    _prev.resize(n);
    _target.resize(n);
    _bonePos.resize(n);
    _length.resize(n);
    _anim.resize(n, NoRotation);
    _written.resize(n, NoRotation);
    _delta.resize(n, NoRotation);
    for (size_t i = 0; i < n; ++i)
        if (Bones[i]) _anim[i] = Bones[i]->LocalRotation();
}

std::vector<ZqSpringChain> ZqSpringChain::Find(NodeHandle model, float scale) {
    std::vector<ZqSpringChain> chains;
    if (!model) return chains;
    // The order matters: "Ponytail" also contains "tail" when case is ignored, so it must be tried
    // before "Tail" to get the hair settings.
    static constexpr std::array<std::pair<std::string_view, SoftKind>, 4> Keys{{{"Ponytail", SoftKind::Hair},
                                                                                {"skirt", SoftKind::Skirt},
                                                                                {"Tail", SoftKind::Tail},
                                                                                {"antenna", SoftKind::Antenna}}};
    model->Visit(
        [&](Node& node) {
            const std::string& name = node.Name;
            // Cloak bones become chains of a single bone and skip the "Bip" rules below; one
            // without a usable tip gets no chain.
            if (StartsWithIgnoreCase(name, "BONE CLOAK Wing") || EqualsIgnoreCase(name, "BONE Cloak Cover")) {
                if (const auto tip = WingTip(NodeHandle(&node)))
                    chains.emplace_back(std::vector<NodeHandle>{NodeHandle(&node)}, std::vector<Vec3>{*tip},
                                        SoftKind::Wing, scale);
                return;
            }
            if (!name.starts_with("Bip")) return;
            const auto key = std::find_if(Keys.begin(), Keys.end(),
                                          [&](const auto& entry) { return ContainsIgnoreCase(name, entry.first); });
            if (key == Keys.end() || ContainsIgnoreCase(name, "Nub")) return;
            // Only the first bone of a run starts a chain.
            const NodeHandle parent = node.Parent();
            if (parent && ContainsIgnoreCase(parent->Name, key->first) && !ContainsIgnoreCase(parent->Name, "Nub"))
                return;
            if (auto chain = Chain(NodeHandle(&node), key->first, key->second, scale))
                chains.push_back(std::move(*chain));
        },
        Search::All);
    return chains;
}

// Returns the number of bones in the chain, or 0 when nothing was done. The bones are left as they
// are when `dt` is zero or less, or when the first bone is gone.
int ZqSpringChain::Step(float dt, int maxSub, BodyCapsules* capsules) {
    const size_t n = Bones.size();
    if (n == 0 || !Bones[0] || dt <= 0) return 0;
    for (size_t i = 0; i < n; ++i) {
        if (!Bones[i]) continue;
        const Quat now = Bones[i]->LocalRotation();
        // A bone that still holds the chain's last rotation was not animated since, so the
        // animated one is put back. Otherwise the swing would be taken for animation and add up
        // frame after frame.
        if (_hasWritten && Unchanged(now, _written[i])) {
            Bones[i]->SetLocalRotation(_anim[i]);
        } else {
            _anim[i] = now;
        }
    }
    // A separate pass, because a world position is right only after all the bones above it have
    // their animated rotation back.
    for (size_t i = 0; i < n; ++i) {
        if (!Bones[i]) continue;
        _bonePos[i] = Bones[i]->Position();
        _target[i] = Bones[i]->TransformPoint(LocalTip[i]);
        _length[i] = glm::distance(_bonePos[i], _target[i]);
    }
    const Vec3 root = _bonePos[0];
    // The limit is on the squared distance, so a jump is a move of more than 2 units since the
    // last step.
    if (!_initialised || glm::dot(root - _rootPrev, root - _rootPrev) > 4) {
        // First step, or the character jumped: start from the animated pose instead of whipping across.
        _tip = _target;
        _prev = _target;
        _initialised = true;
        _rootPrev = root;
    }
    // One substep for each 1/60 s, up to maxSub: 0.1 s gives 6. The 0.01 keeps a frame slightly
    // over 1/60 s from costing a second one.
    const int k = std::clamp(int(std::ceil(dt * 60 - 0.01f)), 1, std::max(1, maxSub));
    const float h = dt / float(k);
    // The power makes the pull independent of the substep length: a stiffness of 0.28 pulls 0.28
    // in 1/60 s, and 1 - 0.72 * 0.72 = 0.48 in 1/30 s.
    const float keep = std::pow(1 - Stiffness, 60 * h), pull = 1 - keep;
    const float carry = std::pow(1 - Damping, 60 * h);
    const float g = Gravity * 9.81f * h * h;
    const float limit = MaxAngle * DegToRad;
    if (capsules) capsules->Refresh();
    for (int s = 1; s <= k; ++s) {
        // The root travels from its old place to the new one in equal parts, and `o` moves the
        // targets along with it, so a fast move does not arrive as one jerk. In the last substep
        // `o` is zero.
        const Vec3 r = _rootPrev + (root - _rootPrev) * (float(s) / float(k));
        const Vec3 o = r - root;
        for (size_t j = 0; j < n; ++j) {
            const Vec3 p = _tip[j], q = _prev[j];
            _prev[j] = p;
            // The speed is not stored; it is the way from _prev to _tip, so the corrections made
            // below also change it.
            const Vec3 v = p + (p - q) * carry + Vec3(0, -g, 0);
            _tip[j] = v + (_target[j] + o - v) * pull;
        }
        // Runs from the root outwards, since each bone hangs from the tip that the one before it
        // has just been given.
        for (size_t j = 0; j < n; ++j) {
            const Vec3 anchor = j == 0 ? r : _tip[j - 1];
            // The angle limit is measured from the animated direction, not from the bent bone
            // above.
            const Vec3 rest = _target[j] - _bonePos[j];
            Vec3 cur = _tip[j] - anchor;
            if (glm::dot(cur, cur) < 1e-12f) cur = rest;
            const Vec3 direction = Normalised(glm::dot(rest, rest) > 1e-12f ? TurnTowards(rest, cur, limit) : cur);
            _tip[j] = anchor + direction * _length[j];
            if (capsules) {
                const Vec3 pushed = capsules->Push(_tip[j], Radius);
                const Vec3 away = pushed - anchor;
                // The length is restored after the push and has the last word, even if that takes
                // the tip a little way back into a capsule.
                if (glm::dot(away, away) > 1e-12f) _tip[j] = anchor + Normalised(away) * _length[j];
            }
        }
    }
    _rootPrev = root;
    // Parents come first: turning one moves its children, so the position and tip of a child are
    // read only after that.
    for (size_t i = 0; i < n; ++i) {
        Node* bone = Bones[i].Get();
        if (!bone) continue;
        const Vec3 position = bone->Position();
        const Vec3 a = bone->TransformPoint(LocalTip[i]) - position, b = _tip[i] - position;
        if (glm::dot(a, a) > 1e-12f && glm::dot(b, b) > 1e-12f)
            bone->SetRotation(FromToRotation(a, b) * bone->Rotation());
        _written[i] = bone->LocalRotation();
        // The swing relative to the animated pose, so that _anim * _delta gives _written.
        _delta[i] = glm::conjugate(_anim[i]) * _written[i];
    }
    _hasWritten = true;
    return int(n);
}

// Lays the last swing over a pose the animation has written since, without advancing the
// simulation. Bones that still hold the chain's rotation are skipped, or the swing would be
// applied twice.
int ZqSpringChain::Reapply() {
    if (!_hasWritten) return 0;
    for (size_t i = 0; i < Bones.size(); ++i) {
        Node* bone = Bones[i].Get();
        if (!bone) continue;
        const Quat now = bone->LocalRotation();
        if (Unchanged(now, _written[i])) continue;
        _anim[i] = now;
        bone->SetLocalRotation(now * _delta[i]);
        _written[i] = bone->LocalRotation();
    }
    return int(Bones.size());
}

void ZqSpringChain::Restore() {
    if (_hasWritten) {
        // A bone that something else has turned since keeps its rotation. With _initialised
        // cleared, the next Step starts from the animated pose.
        for (size_t i = 0; i < Bones.size(); ++i)
            if (Node* bone = Bones[i].Get(); bone && Unchanged(bone->LocalRotation(), _written[i]))
                bone->SetLocalRotation(_anim[i]);
    }
    _hasWritten = _initialised = false;
}

// Compares with the targets of the last Step, in world units.
float ZqSpringChain::MaxDeviation() const {
    float largest = 0;
    for (size_t i = 0; i < _tip.size(); ++i)
        largest = std::max(largest, glm::distance(_tip[i], _target[i]));
    return largest;
}

void BodyCapsules::Refresh() {
    if (_a.size() != Parts.size()) {
        _a.resize(Parts.size());
        _b.resize(Parts.size());
        _radius.resize(Parts.size());
    }
    for (size_t i = 0; i < Parts.size(); ++i) {
        const Part& part = Parts[i];
        // A part without A gets radius 0, which Push skips; one without B shrinks to a sphere
        // around A.
        _a[i] = part.A ? part.A->Position() : Vec3(0);
        _b[i] = part.B ? part.B->Position() : _a[i];
        _radius[i] = part.A ? part.Radius : 0;
    }
}

// Moves the point out of one capsule after another, so a later one may push it back into an
// earlier one. For an axis from (0, 0, 0) to (0, 2, 0), radius 0.3 and `pr` 0.1, the point (0.2,
// 1, 0) has (0, 1, 0) as its nearest axis point and lands on (0.4, 1, 0).
Vec3 BodyCapsules::Push(Vec3 p, float pr) const {
    for (size_t i = 0; i < _a.size(); ++i) {
        if (_radius[i] <= 0) continue;
        const Vec3 ab = _b[i] - _a[i];
        const float ab2 = glm::dot(ab, ab);
        const float t = ab2 <= 1e-8f ? 0 : std::clamp(glm::dot(p - _a[i], ab) / ab2, 0.0f, 1.0f);
        const Vec3 c = _a[i] + ab * t;
        const Vec3 d = p - c;
        const float reach = _radius[i] + pr;
        const float d2 = glm::dot(d, d);
        if (d2 >= reach * reach) continue;
        const float length = std::sqrt(d2);
        // A point on the axis has no direction of its own to leave by, so it goes along the
        // world's negative z, which also avoids a division by zero.
        p = length <= 1e-6f ? c + Vec3(0, 0, -1) * reach : c + d * (reach / length);
    }
    return p;
}

}  // namespace zq
