/*
 * Turns the movement of tracked characters into footprints and puffs of breath. `WinterUpdate`
 * runs once a frame but scans at intervals: each scan passes the live, active characters to
 * `Visit`, which lays steps through `Step` and may call `Breath`, then old prints are dropped and
 * `BuildPrints` rewrites the mesh. The state between scans is one `Walker` per character id and
 * the queue of prints, oldest first. The scene objects are made on first use under the root that
 * `WinterUpdate` last stored, so that call has to come before any puff or mesh.
 */
#include "View/Map/Environment/MapWinter.h"

#include <algorithm>

#include "Engine/Core/Engine.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "View/Assets/ZqObj.h"
#include "View/Characters/CharacterView.h"

namespace zq {
namespace {

// Squared metres, compared with a squared distance so that no root is needed: 60 m for the scan,
// and 25 m for breath below.
constexpr float ScanRange2 = 60 * 60;
constexpr float BreathRange2 = 25 * 25;
constexpr float StepLength = 0.6f;
constexpr float FootOffset = 0.11f;
/// Surfaces steeper than about 53 degrees take no print.
constexpr float FlatEnough = 0.6f;
// Every layer except layer 30.
constexpr LayerMask VisualRays = 0xBFFFFFFF;

// Gives zero instead of dividing by a vanishing length; callers then get no offset along that
// direction.
Vec3 Unit(Vec3 v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : Vec3(0);
}

// Rounds a non-negative channel to the nearest 8-bit step: 0.92 * 255 = 234.6 becomes 235, which
// is 0.9216.
float Quantised(float value) {
    return float(int(value * 255 + 0.5f)) / 255;
}

}  // namespace

float MapWinter::Now() const {
    if (Clock) return Clock();
    return Engine::Exists() ? float(Engine::Current().Time().Now) : 0.0f;
}

// A second call for the same character changes nothing, because the ids of the live handles are
// compared first.
void MapWinter::Track(CharacterView& view) {
    const uint64_t id = view.Id();
    if (std::ranges::none_of(_views, [id](const Handle<CharacterView>& held) { return held && held->Id() == id; }))
        _views.emplace_back(view);
}

// Drops destroyed views on the way. Prints already laid stay until they fade, since they hold no
// link to their character.
void MapWinter::Untrack(const CharacterView& view) {
    const uint64_t id = view.Id();
    std::erase_if(_views, [id](const Handle<CharacterView>& held) { return !held || held->Id() == id; });
    _walkers.erase(id);
    _walkerViews.erase(id);
}

void MapWinter::WinterUpdate(const Camera* cam, bool on, NodeHandle root) {
    if (!on || !cam) {
        if (_printGo) _printGo->SetActive(false);
        if (_breathGo) _breathGo->SetActive(false);
        return;
    }
    // `Breath` and `BuildPrints` create their objects under this node, so it must be stored before
    // the scan.
    _root = root;
    const float now = Now();
    if (now >= _nextScan && Engine::Exists()) {
        _nextScan = now + ScanInterval;
        const Vec3 c = cam->GetNode().Position();
        // Walkers of destroyed views are swept out only once the table passes 128 entries; until
        // then a stale entry just takes up room.
        if (_walkers.size() > 128) {
            _deadWalkers.clear();
            for (const auto& [id, view] : _walkerViews) {
                if (!view) _deadWalkers.push_back(id);
            }
            // The ids are gathered first because erasing from the map inside the loop over it
            // would invalidate the iterator in use.
            for (const uint64_t id : _deadWalkers) {
                _walkers.erase(id);
                _walkerViews.erase(id);
            }
        }
        // The loop below dereferences the handles without a test, so dead ones have to go first.
        std::erase_if(_views, [](const Handle<CharacterView>& view) { return !view; });
        for (const Handle<CharacterView>& view : _views) {
            if (view->IsEnabled() && view->GetNode().IsActiveInHierarchy()) Visit(*view, c, now);
        }
        std::erase_if(_prints, [now](const Print& print) { return now - print.Time > PrintLife; });
        // Rebuilt on every scan even when no step was taken, because the fading is stored in the
        // vertex colours.
        BuildPrints(now);
    }
    if (_printGo) _printGo->SetActive(!_prints.empty());
}

void MapWinter::Visit(CharacterView& view, Vec3 c, float now) {
    Node& node = view.GetNode();
    const Vec3 p = node.Position();
    const Vec3 offset = p - c;
    const float d2 = glm::dot(offset, offset);
    if (d2 > ScanRange2) return;
    auto [found, added] = _walkers.try_emplace(view.Id());
    Walker& walker = found->second;
    // At first sight the last spot is the present one, so no print appears until the character has
    // moved. The random delay keeps a group seen together from breathing in unison.
    if (added) {
        walker.Last = p;
        walker.NextBreath = now + _random.Range(0.5f, 3.0f);
        _walkerViews[view.Id()] = Handle<CharacterView>(view);
    }
    // What flies sets no foot on the snow; its last spot follows it, so that landing lays no print from afar.
    if (view.Flying && view.Flying()) {
        walker.Last = p;
    } else {
        Step(walker, p, now);
    }
    // Speed follows the measured value by 30% a scan, which smooths jumps. After a halt from 2 m/s
    // it reads 0.34 after five scans and 0.24 after six, so about 0.9 s pass before it falls below
    // the limit of 0.3.
    if (now > walker.PrevTime) {
        walker.Speed += (glm::length(p - walker.Prev) / std::max(now - walker.PrevTime, 0.001f) - walker.Speed) * 0.3f;
        walker.Prev = p;
        walker.PrevTime = now;
    }
    // Nobody is seen to breathe while moving, nor just after.
    if (walker.Speed > 0.3f) walker.NextBreath = std::max(walker.NextBreath, now + 1.5f);
    if (d2 < BreathRange2 && now >= walker.NextBreath) {
        walker.NextBreath = now + _random.Range(2.5f, 4.0f);
        // The search runs once per walker, and a failed one is remembered too, so that a model
        // without a head is not walked at each breath. Such a character breathes from 1.45 m above
        // its origin.
        if (!walker.HeadSearched) {
            walker.HeadSearched = true;
            walker.Head = FindHead(node);
        }
        const Vec3 at = walker.Head ? walker.Head->Position() : p + Vec3(0, 1.45f, 0);
        Breath(at, node.Forward());
    }
}

// Lays at most one print per call. At 6 m/s a character covers 0.9 m between scans and leaves one
// print for that stretch, not one per 0.6 m. Height is left out of the distance, so rising or
// falling on the spot makes no step.
void MapWinter::Step(Walker& walker, Vec3 p, float now) {
    const Vec2 moved(p.x - walker.Last.x, p.z - walker.Last.z);
    const float g = glm::length(moved);
    if (g <= StepLength) return;
    const Vec3 dir(moved.x / g, 0, moved.y / g);
    // For a step along +z the right foot is on +x.
    const Vec3 side = Vec3(dir.z, 0, -dir.x) * (walker.Left ? -FootOffset : FootOffset);
    // The ray starts 1 m above the foot and is 2.5 m long, so it finds ground down to 1.5 m below
    // the character's origin.
    const std::optional<RaycastHit> hit =
        Physics::Current().Raycast({p + side + Vec3(0, 1, 0), {0, -1, 0}}, 2.5f, {.Layers = VisualRays});
    if (hit && hit->Normal.y > FlatEnough) {
        // Lifted 1.5 cm off the surface so that the print does not flicker against the ground.
        _prints.push_back({.Pos = hit->Point + hit->Normal * 0.015f,
                           .Normal = hit->Normal,
                           .Fwd = dir,
                           .Time = now,
                           .Left = walker.Left});
        // Prints are appended in order of time, so the front one is the oldest.
        if (_prints.size() > MaxPrints) _prints.pop_front();
    }
    // The step counts even where no print could be laid, so the feet keep alternating across a gap
    // or a steep slope.
    walker.Last = p;
    walker.Left = !walker.Left;
}

NodeHandle MapWinter::FindHead(Node& root) {
    NodeHandle head;
    root.Visit([&](Node& node) {
        // The visit runs on after a match; this keeps the first one.
        if (head) return;
        const std::string& name = node.Name;
        // The leading space is part of the match: "Bip Head" fits, "Forehead" and a bare "Head" do
        // not.
        if (name.size() >= 5 && name.ends_with(" Head")) head = NodeHandle(&node);
    });
    return head;
}

void MapWinter::Breath(Vec3 at, Vec3 fwd) {
    // Built at the first puff. If the shader or the root is missing nothing is kept, and the next
    // puff tries again.
    if (!_breath) {
        const Shader* shader = Shader::Find("ZQ/Particle");
        if (!shader || !_root) return;
        _breathGo = _root->CreateChild("ZQ breath");
        // Cancels the root's scale so that sizes and speeds are in world units; the lower bound
        // avoids a division by zero.
        _breathGo->SetLocalScale(Vec3(1) / glm::max(_root->LossyScale(), Vec3(1e-6f)));
        const MaterialPtr material = ZqObj::Own(_breathGo, Material::Create(*shader, "ZQ breath"));
        material->SetFloat("_Shape", 2);
        material->SetFloat("_Lit", 1);
        material->CastsShadows = false;
        ParticleSettings settings;
        settings.Looping = false;
        // The system emits nothing by itself; its particles come from the `Emit` calls below.
        settings.EmissionRate = 0;
        settings.StartLifetime = 1.6f;
        settings.MaxParticles = 300;
        settings.SizeOverLife = {{{0, 0.7f}, {1, 2.2f}}};
        settings.AlphaOverLife = {{{0, 0}, {0.3f, 0.45f}, {1, 0}}};
        _breath = _breathGo->Add<ParticleSystem>(material, settings);
        _breath->Shadows = ShadowCasting::Off;
        _breath->ReceivesShadows = false;
        _breath->Stop();
        _breath->Clear();
    }
    // `WinterUpdate` hides this object while winter is off, and this is where it comes back.
    _breathGo->SetActive(true);
    const Vec3 h = Unit({fwd.x, 0, fwd.z});
    const Color colour{Quantised(0.92f), Quantised(0.94f), Quantised(0.97f), Quantised(0.32f)};
    for (int i = 0; i < 2; ++i) {
        Vec3 jitter;
        // Draws again until the point lies inside the unit sphere, which spreads the jitter evenly
        // without favouring the cube's corners.
        do {
            jitter = {_random.Range(-1.0f, 1.0f), _random.Range(-1.0f, 1.0f), _random.Range(-1.0f, 1.0f)};
        } while (glm::dot(jitter, jitter) > 1);
        _breath->Emit({.Position = at + h * 0.14f + jitter * 0.02f,
                       .Velocity = h * _random.Range(0.15f, 0.28f) + Vec3(0, 0.05f, 0),
                       .Size = _random.Range(0.22f, 0.3f),
                       .Lifetime = _random.Range(1.2f, 1.8f),
                       .Color = colour});
    }
}

void MapWinter::BuildPrints(float now) {
    if (!_printGo) {
        const Shader* shader = Shader::Find("ZQ/Footprint");
        if (!shader || !_root) return;
        _printGo = _root->CreateChild("ZQ footprints");
        _printGo->SetPosition(Vec3(0));
        _printGo->SetRotation(Quat(1, 0, 0, 0));
        // Mesh coordinates are a tenth of world ones. The corners pass through `toLocal` below,
        // which undoes this scale, so changing it does not move or resize the prints.
        _printGo->SetLocalScale(Vec3(10));
        _printMesh = ZqObj::Own(_printGo, Mesh::Create("ZQ footprints"));
        const MaterialPtr material = ZqObj::Own(_printGo, Material::Create(*shader, "ZQ footprint"));
        material->CastsShadows = false;
        const Handle<MeshRenderer> renderer = _printGo->Add<MeshRenderer>(_printMesh, material);
        renderer->Shadows = ShadowCasting::Off;
    }
    const Mat4 toLocal = _printGo->WorldToLocal();
    MeshData& data = _printMesh->Edit();
    data.Clear();
    const size_t n = _prints.size();
    data.Positions.reserve(4 * n);
    data.Uv0.reserve(4 * n);
    data.Colors.reserve(4 * n);
    data.Normals.reserve(4 * n);
    data.Submeshes.assign(1, {});
    data.Submeshes[0].reserve(6 * n);
    for (size_t k = 0; k < n; ++k) {
        const Print& print = _prints[k];
        Vec3 f = print.Fwd;
        // Takes out the part of the step direction along the normal, so the print lies flat on a
        // slope. The test avoids dividing by a zero normal.
        if (glm::dot(print.Normal, print.Normal) >= std::numeric_limits<float>::min()) {
            f -= print.Normal * (glm::dot(f, print.Normal) / glm::dot(print.Normal, print.Normal));
        }
        // These are half extents: a print is 30 cm long and 13 cm wide.
        f = Unit(f) * 0.15f;
        const Vec3 s = Unit(glm::cross(print.Normal, f)) * 0.065f;
        // The order is back left, back right, front right, front left; the texture coordinates and
        // the indices below depend on it.
        for (const Vec3& corner : {print.Pos - f - s, print.Pos - f + s, print.Pos + f + s, print.Pos + f - s})
            data.Positions.push_back(MultiplyPoint(toLocal, corner));
        data.Uv0.insert(data.Uv0.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        // Fades linearly over the print's life in 8-bit steps: at an age of 12.5 s half is left,
        // 127.5 is cut to 127, and alpha is 0.498.
        const float alpha = float(int(std::clamp(1 - (now - print.Time) / PrintLife, 0.0f, 1.0f) * 255)) / 255;
        const Vec3 up = Unit(glm::mat3(toLocal) * print.Normal);
        for (int i = 0; i < 4; ++i) {
            data.Colors.emplace_back(1, 1, 1, alpha);
            data.Normals.push_back(up);
        }
        // Four vertices per print: print 1 owns vertices 4 to 7 and adds the triangles 4, 6, 5 and
        // 4, 7, 6. Both are wound to face along the ground normal.
        const auto base = uint32_t(4 * k);
        data.Submeshes[0].insert(data.Submeshes[0].end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
}

// `_views` is left alone on purpose, as the characters outlast the map. Resetting `_nextScan` lets
// the next map scan at its first update.
void MapWinter::WinterUnload() {
    _prints.clear();
    _walkers.clear();
    _walkerViews.clear();
    ZqObj::Kill(_printGo);
    ZqObj::Kill(_breathGo);
    _printGo = _breathGo = _root = {};
    _printMesh = nullptr;
    _breath = {};
    _nextScan = 0;
}

}  // namespace zq
