/*
 * Turns source data and formulas into motions: a frame count with a function from progress, 0 to
 * 1, to a posture. MotionBook resolves named postures and interpolates between keyframes,
 * Breathing, Stepping and Flying move a stance by waves, and Aimed wraps a finished motion. The
 * returned functions hold copies of what they use, so they may outlive the book, stance and gait
 * they came from.
 */
#include "content/Characters/People/Motions.h"

#include "content/Characters/People/Body.h"
#include "content/Toolkit/JsonValues.h"

namespace zq::content {
namespace {

struct Key {
    float Frame;
    Posture Value;
};

/// The speed at a key: none where a value turns round, so that a curve never overshoots its keys.
vec3 Slope(const std::vector<Key>& keys, std::size_t key, vec3 Posture::* field) {
    if (key == 0 || key + 1 == keys.size()) {
        return {};
    }
    const auto rate = [&](const Key& from, const Key& to) {
        return (to.Value.*field - from.Value.*field) / (to.Frame - from.Frame);
    };
    const vec3 before = rate(keys[key - 1], keys[key]);
    const vec3 after = rate(keys[key], keys[key + 1]);
    vec3 slope{};
    for (glm::length_t axis = 0; axis < vec3::length(); ++axis) {
        // The harmonic mean leans towards the slower rate: 2 and 6 give 24 / 8 = 3. The test also
        // shuts out zero rates, so the divisor is never zero.
        if (before[axis] * after[axis] > 0) {
            slope[axis] = 2 * before[axis] * after[axis] / (before[axis] + after[axis]);
        }
    }
    return slope;
}

// Needs at least two keys, with strictly rising frames, because the span divides. A frame exactly
// on a later key ends the span before it, with t = 1.
Posture Interpolate(const std::vector<Key>& keys, float frame) {
    std::size_t next = 1;
    while (next + 1 < keys.size() && keys[next].Frame < frame) {
        ++next;
    }
    const Key& from = keys[next - 1];
    const Key& to = keys[next];
    const float span = to.Frame - from.Frame;
    const float t = (frame - from.Frame) / span;
    Posture posture;
    for (const PostureChannel& channel : PostureChannels) {
        const auto field = channel.Field;
        // The bow carries the speeds at both keys. Its factor t * (1 - t) vanishes at the keys, so
        // their values are not disturbed, and the span turns speeds per frame into speeds per unit
        // of t.
        const vec3 bow = Slope(keys, next - 1, field) * (1 - t) - Slope(keys, next, field) * t;
        posture.*field = glm::mix(from.Value.*field, to.Value.*field, Ease(0, 1, t)) + bow * span * t * (1 - t);
    }
    return posture;
}

struct Step {
    float Forward;
    float Height;
    float Pitch;
};

/// Where a foot is in its cycle, which begins as the heel lands.
Step StepAt(const Gait& gait, float cycles) {
    const float phase = glm::fract(cycles);
    if (phase < gait.Contact) {
        // On the ground the foot slides back evenly while the body passes over it: in walking from
        // 2.6, through 0 at phase 0.25, towards -2.6.
        return {gait.Stride * (0.5f - phase / gait.Contact), 0, 0};
    }
    const float swing = (phase - gait.Contact) / (1 - gait.Contact);
    const float kick = 0.3f * gait.Lift * Wave(swing);
    const float arc = Wave(swing / 2);
    // The pitch changes sign at swing 1 / 1.3, about 0.77: the toes hang down after the foot
    // leaves the ground and tip up before the heel lands.
    return {gait.Stride * (Ease(0, 1, swing) - 0.5f) - kick, arc * (gait.Lift + kick),
            22 * gait.Lift * arc * (1 - 1.3f * swing)};
}

}  // namespace

Posture MotionBook::PostureNamed(std::string_view name) const {
    return Read(Required(_source["postures"], name), {});
}

Motion MotionBook::MotionNamed(std::string_view name) const {
    const Json& motion = Required(_source["motions"], name);
    const Posture stance = PostureNamed(Required(motion, "stance").ToStr());
    std::vector<Key> keys;
    // Each key is read over the stance, not over the previous key, so a channel that a key leaves
    // out returns to the stance.
    for (const Json& key : motion["keys"].Items()) {
        keys.push_back({Required(key, "at").ToFloat(), Read(key, stance)});
    }
    if (keys.size() < 2) {
        throw DataError("a motion needs two keys: " + std::string(name));
    }
    const float frames = keys.back().Frame;
    Motion result{static_cast<int>(frames),
                  [keys, frames](float progress) { return Interpolate(keys, progress * frames); }};
    motion.Read("events", result.Events);
    return result;
}

// A "like" is applied first, wherever it stands among the members, and replaces the whole base;
// the channels beside it then override single values. Likes may chain through PostureNamed, but
// must not lead back to themselves.
Posture MotionBook::Read(const Json& changes, Posture base) const {
    if (changes.Has("like")) {
        base = PostureNamed(changes.Str("like"));
    }
    for (const JsonMember& change : changes.Members()) {
        if (change.Key != "like" && change.Key != "at") {
            base.*RowNamed(PostureChannels, change.Key).Field = ToVec3(change.Value);
        }
    }
    return base;
}

Motion Breathing(const Posture& stance) {
    return {60, [stance](float progress) {
                Posture posture = stance;
                posture.Shift.y += 0.1f * (Wave(progress) - 1);
                // The later parts of the body lag behind the rise: of 60 frames, the chest by 6,
                // the hands by 9 and the head by 12.
                posture.Chest.x -= 2 * Wave(progress - 0.1f);
                posture.Head.x += 2.5f * Wave(progress - 0.2f);
                posture.LeftHand.y += 0.12f * Wave(progress - 0.15f);
                posture.RightHand.y += 0.12f * Wave(progress - 0.15f);
                return posture;
            }};
}

Motion Stepping(const Posture& stance, const Gait& gait, vec3 heading, Arms arms) {
    return {gait.Frames, [=](float progress) {
                // Sideways the feet take short steps, far enough apart not to cross.
                const vec3 reach = heading * vec3(0.45f, 0, 1);
                const vec3 apart(AnkleAt.x + 0.7f * std::abs(heading.x), 0, 0);
                const Step left = StepAt(gait, progress);
                const Step right = StepAt(gait, progress + 0.5f);
                // Walking backwards reverses the feet, so the twist of the body and the arms is
                // reversed with them.
                const float swing = Wave(progress + 0.3f) * (heading.z < 0 ? -1.0f : 1.0f);

                Posture posture = stance;
                posture.LeftFoot = apart + reach * left.Forward + Up * (AnkleAt.y + left.Height);
                posture.RightFoot = -apart + reach * right.Forward + Up * (AnkleAt.y + right.Height);
                posture.Toes = {left.Pitch, right.Pitch, 0};
                // Two bounces fill a cycle, one for each foot. Halfway through a contact the
                // argument is 0.25 in either gait; there the opposite signs of Bounce lift a
                // walker and sink a runner.
                posture.Shift = Up * (-0.45f - gait.Bounce * Wave(2 * progress + 0.25f - gait.Contact));
                posture.Hips = {gait.Lean * heading.z * 0.6f, -7 * swing, -gait.Lean * heading.x * 0.5f};
                // The hips were overwritten, so the stance's own hip turn moves up into the chest.
                // The twists of -7, 13 and -5 add up to 1, which keeps the face nearly straight
                // ahead.
                posture.Chest += vec3(gait.Lean * heading.z * 0.4f, stance.Hips.y + 13 * swing, 0);
                posture.Head += vec3(-gait.Lean * heading.z * 0.7f, -5 * swing, 0);
                if (arms == Arms::Free) {
                    const vec3 carried(-0.2f, 0.11f * gait.Lean, 0.04f * gait.Lean);
                    const float forward = gait.ArmSwing * swing;
                    // Each hand goes forward as the foot on its side goes back, and rises higher
                    // in front than behind.
                    posture.LeftHand += carried + vec3(0, 0.35f * (swing * swing - forward / 2), -forward);
                    posture.RightHand +=
                        carried * vec3(-1, 1, 1) + vec3(0, 0.35f * (swing * swing + forward / 2), forward);
                }
                return posture;
            }};
}

// A zero heading leaves only the bobbing. Otherwise the feet trail two units behind, and the head
// takes back 15 of the 25 degrees of forward pitch.
Motion Flying(const Posture& stance, vec3 heading) {
    return {40, [=](float progress) {
                Posture posture = stance;
                const vec3 bob = Above(0.5f) * Wave(progress);
                posture.Shift += bob;
                posture.Hips += vec3(25 * heading.z, 0, -20 * heading.x);
                posture.Head.x -= 15 * heading.z;
                posture.LeftFoot += Above(0.5f) * Wave(progress - 0.15f) - 2.0f * heading;
                posture.RightFoot += Above(0.5f) * Wave(progress - 0.25f) - 2.0f * heading;
                return posture;
            }};
}

// Half a wave spans the motion, so the extra bend is nothing at the start and end and greatest
// halfway. Frames and events stay as they were.
Motion Aimed(Motion motion, float degrees) {
    motion.At = [level = std::move(motion.At), degrees](float progress) {
        Posture posture = level(progress);
        posture.Chest.x += degrees * Wave(progress / 2);
        return posture;
    };
    return motion;
}

}  // namespace zq::content
