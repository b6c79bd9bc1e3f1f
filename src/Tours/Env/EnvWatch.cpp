/*
 * Watches the avatar for a given time and returns a verdict line followed by details. Each
 * captured frame is searched for pixels that suddenly turn bright, and the avatar's renderer
 * signature is compared with the one seen before; these two counts alone decide PASS or FAIL.
 * Every sixth frame also measures the particles around the head, for information only. For the
 * first pops, WhatIsAt names the particles, renderers and lights near the spot. The watch is a
 * coroutine that gives way twice a frame, so the world and avatar are fetched anew each time
 * round.
 */
#include <algorithm>
#include <cmath>

#include "Base/Format.h"
#include "Base/Scheduler.h"
#include "Engine/Core/Engine.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Tours/Env/EnvImages.h"
#include "Tours/Env/ZqEnvBench.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// The limits are tested before an append, so the text may run over by one entry. Counting goes on
// after the details stop. Particle lines have the lower limit, which leaves room for pops and
// state changes.
constexpr size_t DetailLimit = 11999;
constexpr size_t ParticleDetailLimit = 5999;

std::string ShaderName(const Renderer& renderer) {
    // Only the first material counts. WhatIsAt compares against the word "null" to print "-"
    // instead, so the two must change together.
    if (renderer.Materials.empty() || !renderer.Materials.front()) return "null";
    return renderer.Materials.front()->GetShader().Name();
}

/// Every renderer under the avatar, inactive ones too: on or off, shadows, shader, and a bone that is not a number.
std::string Signature(Node& avatar) {
    std::string signature;
    for (const Handle<Renderer>& renderer : avatar.GetAllInChildren<Renderer>(Search::All)) {
        const Node& node = renderer->GetNode();
        signature += node.Name;
        // An enabled renderer under an inactive node counts as off, so hiding a parent shows up as
        // a change: "Body+1Lit;" becomes "Body-1Lit;".
        signature += renderer->IsEnabled() && node.IsActiveInHierarchy() ? "+" : "-";
        signature += std::to_string(int(renderer->Shadows));
        signature += ShaderName(*renderer);
        if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(renderer.Get())) {
            // Empty bone handles are skipped, and the x coordinate alone is tested.
            const bool broken = std::ranges::any_of(
                skinned->Bones, [](const NodeHandle& bone) { return bone && std::isnan(bone->Position().x); });
            if (broken) signature += "NaN";
        }
        // Entries splits on this mark and drops whatever follows the last one, so every entry has
        // to end with it.
        signature += ";";
    }
    return signature;
}

std::vector<std::string> Entries(const std::string& signature) {
    std::vector<std::string> entries;
    size_t from = 0;
    for (size_t at = signature.find(';'); at != std::string::npos; at = signature.find(';', from)) {
        entries.push_back(signature.substr(from, at - from));
        from = at + 1;
    }
    return entries;
}

NodeHandle FindHead(Node& root) {
    NodeHandle head;
    root.Visit(
        [&head](Node& node) {
            // The first match in visiting order wins; later ones are ignored.
            if (!head && (node.Name.ends_with(" Head") || node.Name == "Bip01 Head")) head = &node;
        },
        Search::Active);
    return head;
}

Vec3 Unit(Vec3 v) {
    const float length = glm::length(v);
    // A vector this short has no usable direction. Zero avoids the division, and its dot product
    // with anything is 0, so a particle right at the head counts as neither toward nor away from
    // the camera.
    return length <= 0.00001f ? Vec3(0) : v / length;
}

}  // namespace

// The strings are taken by value because the coroutine must own them across its suspensions; a
// reference could outlive the caller's text.
Task<std::string> ZqEnvBench::LongWatch(std::string spot, std::string mode, float seconds, float boxHalfWidth) {
    Engine& engine = Engine::Current();
    // Kept so that the rate can be put back after the loop; an early return added in between would
    // have to restore it too.
    const int rate = engine.TargetFrameRate;
    engine.TargetFrameRate = 60;
    const std::string folder = EnvShared::Arg("-zqBenchShots").value_or("");
    std::string detail;
    EnvImages::PopFinder pops;
    int events = 0, changes = 0, frames = 0, images = 0, headMax = 0, towardCount = 0, particleLines = 0;
    double towardSum = 0;
    // Empty until the first signature is taken, so that one can't count as a change.
    std::optional<std::string> previous;
    NodeHandle head;
    const double start = Now(), end = start + seconds;
    while (Now() < end) {
        const Image capture = co_await EnvShared::CaptureEndOfFrame();
        ++frames;
        const double t = Now();
        const EnvImages::Box box = EnvImages::CharacterBox(capture.Width, capture.Height, boxHalfWidth);
        std::vector<float> lum = EnvImages::Luminances(capture, box);
        // Copied before Add is given the new luminances, because the saved picture shows the frame
        // before the pop.
        const std::vector<float> before = pops.Previous();
        if (const std::optional<EnvImages::PopFinder::Pop> pop = pops.Add(lum, box)) {
            ++events;
            if (detail.size() <= DetailLimit) {
                // The lookup walks over the scene's particles, renderers and lights, so only the
                // first 12 pops get it; later lines still give the position.
                detail += Format("\n  t {0:0.00} s: {1} px popped bright (median {2}) at ({3:0},{4:0}){5}", t - start,
                                 pop->Pixels, pop->Median, pop->X, pop->Y,
                                 events <= 12 ? WhatIsAt({pop->X, pop->Y}) : std::string());
            }
            // At most six pictures a run, and none without a folder. This does not depend on the
            // room left in the details.
            if (!folder.empty() && images < 6) {
                ++images;
                // The left half is the frame before in grey, the right half the current one in
                // colour, so columns x and box.W + x show the same place. Where there is no
                // earlier luminance the left half stays black.
                Image picture(2 * box.W, box.H);
                for (int y = 0; y < box.H; ++y) {
                    for (int x = 0; x < box.W; ++x) {
                        const size_t i = size_t(y) * size_t(box.W) + size_t(x);
                        const uint8_t grey = i < before.size() ? uint8_t(std::clamp(before[i], 0.0f, 1.0f) * 255) : 0;
                        picture.At(x, y) = {grey, grey, grey, 255};
                        picture.At(box.W + x, y) = capture.At(box.X + x, box.Y + y);
                    }
                }
                EnvShared::WritePng(
                    Path(folder) / Format("pop_{0}_{1}_{2}.png", spot, EnvShared::ModeFileName(mode), images), picture);
            }
        }
        ZqWorldView* world = World();
        // Without a world or avatar the check is skipped and the old signature stays, so an avatar
        // that comes back is compared with its state before the gap.
        if (world && world->Avatar()) {
            Node& avatar = world->Avatar()->GetNode();
            const std::string signature = Signature(avatar);
            if (previous && *previous != signature) {
                ++changes;
                if (detail.size() <= DetailLimit) {
                    const std::vector<std::string> old = Entries(*previous);
                    std::vector<std::string> fresh;
                    // Lists at most four entries that the old signature lacked, each once. A
                    // renderer that merely vanished adds no new entry, so the line can end without
                    // a name although the change is counted.
                    for (const std::string& entry : Entries(signature)) {
                        if (std::ranges::find(old, entry) == old.end() &&
                            std::ranges::find(fresh, entry) == fresh.end())
                            fresh.push_back(entry);
                        if (fresh.size() == 4) break;
                    }
                    std::string joined;
                    for (const std::string& entry : fresh)
                        joined += (joined.empty() ? "" : " ") + entry;
                    detail += Format("\n  t {0:0.00} s: avatar state change: {1}", t - start, joined);
                }
            }
            previous = signature;
            // Searched for only while the handle is empty, not on every frame.
            if (!head) head = FindHead(avatar);
            // At the 60 frames a second asked for, this samples about ten times a second.
            if (frames % 6 == 0 && head && world->MainCamera()) {
                const Vec3 headAt = head->Position();
                const Vec3 toCamera = Unit(world->MainCamera()->GetNode().Position() - headAt);
                int near = 0;
                for (ParticleSystem* system : engine.GetScene().Running<ParticleSystem>()) {
                    const auto particles = system->Particles();
                    // One axis stands for the whole scale, so the reported size holds for evenly
                    // scaled systems.
                    const float scale = system->GetNode().LossyScale().x;
                    for (size_t i = 0; i < particles.size() && i < 256; ++i) {
                        const Vec3 at = particles[i].Position;
                        const float d = glm::length(at - headAt);
                        if (d > 1.2f) continue;
                        // A cosine: 1 when the particle lies from the head straight toward the
                        // camera, 0 to the side, -1 behind the head.
                        const float toward = glm::dot(toCamera, Unit(at - headAt));
                        towardSum += toward;
                        ++towardCount;
                        ++near;
                        // Three lines for the whole run, not for each sample; the sums above still
                        // take in every near particle.
                        if (particleLines < 3 && detail.size() <= ParticleDetailLimit) {
                            ++particleLines;
                            detail += Format(
                                "\n  particle '{0}' {1:0.000} m from the head, size {2:0.000} m, toward camera "
                                "{3:0.00}, head forward . camera {4:0.00}",
                                system->GetNode().Name, d, system->CurrentSize(particles[i]) * scale, toward,
                                glm::dot(toCamera, avatar.Forward()));
                        }
                    }
                }
                // The largest number in a single sample, added up over all systems.
                headMax = std::max(headMax, near);
            }
        }
        co_await NextFrame();
    }
    engine.TargetFrameRate = rate;
    const bool pass = events == 0 && changes == 0;
    // The mean is taken over particles rather than samples, and is 0 when none came near.
    co_return Format(
        "LONGWATCH {0} | {1} | {2} | {3} frames, {4:0} s | pop events {5} | avatar state changes {6} | "
        "particles at the head max {7}, mean toward camera {8:0.00}",
        spot, mode, pass ? "PASS" : "FAIL", frames, seconds, events, changes, headMax,
        towardCount ? towardSum / towardCount : 0.0) +
        detail;
}

std::string ZqEnvBench::WhatIsAt(Vec2 screen) {
    ZqWorldView* world = World();
    if (!world || !world->MainCamera()) return {};
    const Camera& camera = *world->MainCamera();
    Scene& scene = Engine::Current().GetScene();
    std::string text;
    for (ParticleSystem* system : scene.Running<ParticleSystem>()) {
        const auto particles = system->Particles();
        int matches = 0;
        float depth = 0, size = 0;
        for (size_t i = 0; i < particles.size() && i < 1024; ++i) {
            const Vec3 at = camera.WorldToScreen(particles[i].Position);
            // A depth of zero or less is not in front of the camera, so its screen position means
            // nothing here. The reach is a circle: an offset of (30, 20) is 36 pixels and counts,
            // (30, 30) is 42 and does not.
            if (at.z <= 0 || std::hypot(at.x - screen.x, at.y - screen.y) > 40) continue;
            ++matches;
            // Overwritten by each match, so the line gives the depth and size of the last one, not
            // of the nearest.
            depth = at.z;
            size = system->CurrentSize(particles[i]) * system->GetNode().LossyScale().x;
        }
        if (matches > 0)
            text += Format(" | particles '{0}' x{1} size {2:0.000} m at {3:0.00} m", system->GetNode().Name, matches,
                           size, depth);
    }
    const Ray ray = camera.ScreenToRay(screen);
    std::vector<std::pair<float, const Renderer*>> hits;
    for (Renderer* renderer : scene.Running<Renderer>()) {
        // Particle systems are renderers too and were already listed above.
        if (!renderer->IsVisible() || dynamic_cast<const ParticleSystem*>(renderer)) continue;
        // The ray is tested against the bounding box, not the mesh, so a listed renderer may have
        // no surface at this very point.
        const std::optional<float> distance = renderer->WorldBounds().Raycast(ray);
        if (distance && *distance < 30) hits.emplace_back(*distance, renderer);
    }
    // Stable by hand: the library's stable sort asks for a buffer in a way this compiler warns of.
    for (size_t i = 1; i < hits.size(); ++i) {
        // An insertion sort: a hit moves forward only past strictly farther ones, so equal
        // distances keep the scene's order. Distances 5, 3, 3 become 3, 3, 5 with the two 3s in
        // their first order.
        for (size_t j = i; j > 0 && hits[j].first < hits[j - 1].first; --j)
            std::swap(hits[j], hits[j - 1]);
    }
    for (size_t i = 0; i < hits.size() && i < 3; ++i) {
        const Renderer& renderer = *hits[i].second;
        const std::string shader = ShaderName(renderer);
        text +=
            Format(" | {0} [{1}] {2:0.00} m", renderer.GetNode().Name, shader == "null" ? "-" : shader, hits[i].first);
    }
    for (Light* light : scene.Running<Light>()) {
        if (light->Type == LightType::Directional) continue;
        // Measured from the ray's origin, not from the surface under the point, so a light close
        // to a distant object is left out.
        if (glm::length(light->GetNode().Position() - ray.Origin) > 8) continue;
        text += Format(" | light '{0}' {1} i {2:0.00} r {3:0.0}", light->GetNode().Name, light->Type, light->Intensity,
                       light->Range);
    }
    return text;
}

}  // namespace zq
