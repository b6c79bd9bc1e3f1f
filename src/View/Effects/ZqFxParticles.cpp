/*
 * Simulates and draws one particle definition in a fixed pool of slots. Init sizes the pool,
 * creates the emitter and starts loading the meshes; ticking does not wait for them, but drawing
 * starts only once Arrive has the template and its materials. Each tick ages and moves the live
 * slots, asks the emitter slot by slot whether a free one may be filled, then draws and checks
 * whether the node is finished. The emitter keeps the timing, and the slots keep the state of the
 * particles.
 */
#include "View/Effects/ZqFxParticles.h"

#include <algorithm>
#include <cmath>

#include "Base/Random.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/Scene.h"
#include "View/Assets/ZqObj.h"
#include "View/Effects/ZqMagic.h"

namespace zq {

namespace {

// The two ends may come in either order in the file.
float Between(Vec2 range) {
    return ZqFx::Rng().Range(std::min(range.x, range.y), std::max(range.x, range.y));
}

Vec3 Between(Vec3 low, Vec3 high) {
    return {ZqFx::Rng().Range(low.x, high.x), ZqFx::Rng().Range(low.y, high.y), ZqFx::Rng().Range(low.z, high.z)};
}

// An even height and an even angle spread the directions evenly over the sphere's surface. The max
// keeps rounding from putting a negative number under the root.
Vec3 OnSphere() {
    const float z = ZqFx::Rng().Range(-1.0f, 1.0f);
    const float angle = ZqFx::Rng().Range(0.0f, 2 * Pi);
    const float ring = std::sqrt(std::max(0.0f, 1 - z * z));
    return {ring * std::cos(angle), ring * std::sin(angle), z};
}

std::optional<float> AlphaOf(const ParticleKey& key) {
    return key.Alpha;
}
// Particles scale evenly, so a key's two values are averaged: (1, 3) gives 2.
std::optional<float> ScaleOf(const ParticleKey& key) {
    return key.Scale ? std::optional<float>((key.Scale->x + key.Scale->y) / 2) : std::nullopt;
}
std::optional<float> ZRotOf(const ParticleKey& key) {
    return key.ZRot;
}
std::optional<float> YRotOf(const ParticleKey& key) {
    return key.YRot;
}

}  // namespace

// OneRound reads def before _d takes it over, so OneRound must stay declared ahead of _d. At least
// one slot is kept because Step divides by the count.
ZqFxEmitter::ZqFxEmitter(std::shared_ptr<const ParticleDef> def, int slots)
    : OneRound(!def->AlwaysLive && def->EmitTime <= 0), _d(std::move(def)), _n(std::max(slots, 1)) {}

// The part of a life over which births are spread: a range of 0.25 gives 0.75, and a negative one
// gives 1. From 1 up it is 0, which removes the delay between births.
float ZqFxEmitter::Share() const {
    return _d->StartTimeRange < 0 ? 1 : 1 - std::min(_d->StartTimeRange, 1.0f);
}

// The time between births: a life of 2 with share 1, Ts() 1 and 10 slots gives 0.2.
float ZqFxEmitter::Step() const {
    return _d->LiveTime * Share() / Ts() / float(_n);
}

void ZqFxEmitter::Advance(float dt) {
    _age += dt;
    if (!Done) _timer -= dt;
}

// Must be asked once per slot and tick, in rising order, because the last slot is what ends the
// emission.
bool ZqFxEmitter::Spawn(int i, bool alive, float dt) {
    if (Done) return false;
    const bool last = i + 1 == _n;
    if (_d->EmitTime > 0 && _age > _d->EmitTime) {
        if (last) Done = true;
        return false;
    }
    // A live slot does not use up the birth that is due, so a later free slot can take it in the
    // same pass.
    if (_timer + _jitter >= 0 || alive) return false;
    // After a stall the lag carried on is cut below one step, so the emitter does not try to catch up.
    if (dt > 0 && _timer + dt < 0) _timer = std::fmod(_timer, dt);
    _timer += Step();
    // Shifts only the next birth, by up to half the epsilon either way; it is not added to the
    // timer, so the shifts do not build up.
    _jitter = (ZqFx::Rng().NextFloat() - 0.5f) * _d->CreateTimeEpsilon * Share();
    if (OneRound && last) Done = true;
    return true;
}

// Low quality halves the pool but never empties it: 1 to 3 give 1, and 5 gives 2.
int ZqFxParticles::SlotsFor(int num) {
    if (ZqFx::Quality != FxQuality::Low) return num;
    return num / 2 < 2 ? 1 : num / 2;
}

float ZqFxParticles::Chan(const std::vector<ParticleKey>& keys, float t, float v0,
                          std::optional<float> (*get)(const ParticleKey&)) {
    float previousTime = 0, previous = v0;
    for (const ParticleKey& key : keys) {
        const std::optional<float> value = get(key);
        if (!value) continue;
        if (key.Time >= t) {
            // A key at time 0, or at the same time as the one before, leaves no span to divide by.
            if (previousTime >= key.Time) return *value;
            const float f = std::clamp((t - previousTime) / (key.Time - previousTime), 0.0f, 1.0f);
            return previous + (*value - previous) * f;
        }
        previousTime = key.Time;
        previous = *value;
    }
    return previous;
}

Color ZqFxParticles::ColorAt(const std::vector<ParticleKey>& keys, float t, Color c0) {
    float previousTime = 0;
    Color previous = c0;
    for (const ParticleKey& key : keys) {
        if (!key.Color) continue;
        if (key.Time >= t) {
            if (previousTime >= key.Time) return *key.Color;
            const float f = std::clamp((t - previousTime) / (key.Time - previousTime), 0.0f, 1.0f);
            return previous + (*key.Color - previous) * f;
        }
        previousTime = key.Time;
        previous = *key.Color;
    }
    return previous;
}

void ZqFxParticles::Init(std::shared_ptr<const ParticleDef> def, const MagicTrack& track) {
    _d = std::move(def);
    _t = track;
    const int slots = SlotsFor(_d->Num);
    _p.assign(size_t(slots), P{});
    _em = std::make_unique<ZqFxEmitter>(_d, slots);
    _hasKeyColour = std::ranges::any_of(_d->Keys, [](const ParticleKey& key) { return key.Color.has_value(); });
    Spawn(Load(Handle<ZqFxParticles>(this), _d->Mesh, _d->MeshJson));
}

// The effect may be destroyed while the template loads, so the handle is tested after the wait.
// The names are passed by value because they must outlive the suspension.
Task<> ZqFxParticles::Load(Handle<ZqFxParticles> self, std::string mesh, std::string json) {
    const FxTemplatePtr made = co_await ZqFx::Template(std::move(mesh), std::move(json));
    if (self) self->Arrive(made);
}

void ZqFxParticles::Arrive(const FxTemplatePtr& made) {
    _loaded = true;
    _tp = made;
    if (!made) {
        ZqObj::Kill(&GetNode());
        return;
    }
    // Kept parallel to the template: the outer index is the part, the inner one the layer. Draw
    // relies on this.
    _mats.clear();
    for (const FxPart& part : made->Parts) {
        std::vector<MaterialPtr>& slots = _mats.emplace_back();
        for (size_t j = 0; j < part.Layers.size(); ++j) {
            const TexturePtr texture =
                j < part.Mats.size() && part.Mats[j] ? part.Mats[j]->GetTexture("_MainTex") : nullptr;
            slots.push_back(ZqFx::MaterialFor(texture, part.Layers[j], _d->AlphaType, _d->ZDisable));
        }
    }
}

void ZqFxParticles::Update() {
    Tick(GetScene().Time.Delta);
}

void ZqFxParticles::SpawnSlot(P& p) {
    const ParticleDef& d = *_d;
    Vec3 position;
    if (d.Shape == "box") {
        position = Between(d.EmitMin, d.EmitMax);
    } else {
        Vec3 direction = OnSphere();
        if (d.Shape == "sphere_xz") direction.y = 0;
        if (d.Shape == "sphere_xy") direction.z = 0;
        // Normalising after flattening puts the point on a ring, not inside it. A direction
        // flattened to almost nothing falls back to the x axis.
        direction = LengthSquared(direction) <= 1e-6f ? Vec3(1, 0, 0) : glm::normalize(direction);
        // EmitMax acts as a radius per axis, so particles start on the surface of an ellipsoid;
        // EmitMin counts only for boxes.
        position = direction * d.EmitMax;
    }
    // Position, velocity and, in Tick, gravity all pass through Mirrored, which keeps them in one
    // space.
    p.Pos = Mirrored(position);
    p.Vel = Mirrored(Between(d.PowerMin, d.PowerMax));
    p.Scale0 = Between(d.StartScale);
    p.ZRot0 = Between(d.StartZRot);
    p.YRot0 = Between(d.StartYRot);
    p.A0 = Between(d.StartAlpha) / 255;
    // One random number for all channels keeps the colour on the line between the two ends.
    p.C0 = d.StartColorMin + (d.StartColorMax - d.StartColorMin) * ZqFx::Rng().NextFloat();
    p.Age = 0;
    p.Alive = true;
}

void ZqFxParticles::Tick(float dt) {
    if (!_d || !_em) return;
    const float ts = _em->Ts();
    const float step = ts * dt > 1 ? dt / ts : dt;
    _age += step;
    // While the owner loops, the time limit below keeps moving ahead. Once it stops, an
    // always-live emitter is told to finish its round; without a looping owner that happens at age
    // 3.
    if (Owner && Owner->Looping()) {
        _loopedUntil = _age;
    } else if (_d->AlwaysLive && ((Owner && Owner->Loop) || _age >= 3)) {
        _em->OneRound = true;
    }
    _em->Advance(step);
    const Vec3 gravity = Mirrored(_d->Gravity);
    Live = 0;
    for (size_t i = 0; i < _p.size(); ++i) {
        P& p = _p[i];
        // Ageing comes before the emitter is asked, so a slot freed in this tick can be filled
        // again at once.
        if (p.Alive) {
            p.Age += ts * step;
            if (p.Age >= _d->LiveTime) {
                p.Alive = false;
            } else {
                p.Vel += gravity * (ts * step);
                p.Pos += p.Vel * (ts * step);
            }
        }
        if (_em->Spawn(int(i), p.Alive, step)) SpawnSlot(p);
        if (p.Alive) ++Live;
    }
    if (_loaded && _tp) Draw();
    // Ends when nothing lives and nothing more will come, or at a hard limit after the last
    // looping tick: with a life of 2 and ts 1, that is 10.
    if ((Live == 0 && _em->Done && _age > 0.1f) || _age - _loopedUntil > _d->LiveTime / ts + 8) ZqObj::Kill(&GetNode());
}

void ZqFxParticles::Draw() {
    const Handle<Camera> camera = Camera::Main(GetScene());
    if (!camera) return;
    Drawn = 0;
    static const PropertyId color("_Color"), time("_FxTime");
    const Node& node = GetNode();
    const Mat4& m = node.LocalToWorld();
    const float s = node.LossyScale().x;
    const Quat view = camera->GetNode().Rotation();
    const Vec3 forward = camera->GetNode().Forward();
    const Quat own = node.Rotation();
    const Vec3 flat(forward.x, 0, forward.z);
    // Follows only the camera's heading. Looking straight up or down leaves no heading, so no
    // rotation is used.
    const Quat upright = LengthSquared(flat) > 1e-6f ? LookRotation(flat, Axis::Up) : NoRotation;
    const bool full = _d->Billboard == "full", yAxis = _d->Billboard == "y_axis";
    DrawOptions options{
        .Layer = node.Layer(), .Properties = &_mpb, .Shadows = ShadowCasting::Off, .ReceivesShadows = false};
    for (const P& p : _p) {
        if (!p.Alive) continue;
        // Keys hold alpha as 0..255 while A0 is 0..1, so it is scaled up here and back down when
        // written.
        const float alpha = Chan(_d->Keys, p.Age, p.A0 * 255, AlphaOf);
        const float scale = Chan(_d->Keys, p.Age, p.Scale0, ScaleOf);
        const float zrot = Chan(_d->Keys, p.Age, p.ZRot0, ZRotOf);
        const float yrot = Chan(_d->Keys, p.Age, p.YRot0, YRotOf);
        const Color tint = _hasKeyColour ? ColorAt(_d->Keys, p.Age, p.C0) : p.C0;
        const Quat rotation = full    ? view * Euler(0, 0, zrot)
                              : yAxis ? upright * Euler(0, yrot, zrot)
                                      : own * Euler(0, yrot, zrot);
        Vec3 position = MultiplyPoint(m, p.Pos);
        // Pulls the particle towards the camera, in proportion to the node's scale.
        if (_d->ZFront != 0 && _d->Billboard != "none") position -= forward * (s * _d->ZFront);
        const Mat4 matrix = Trs(position, rotation, Vec3(s * scale));
        const Color rgb{_t.Argb.R * tint.R, _t.Argb.G * tint.G, _t.Argb.B * tint.B, 1};
        _mpb.SetVector(color, Vec4(Vec3(rgb.ToLinear()), _t.Argb.A * std::clamp(alpha / 255, 0.0f, 1.0f)));
        // The floor keeps a time speed of 0 from dividing by zero. Age 1 at time speed 2 gives
        // 0.5.
        _mpb.SetFloat(time, p.Age / std::max(_d->TimeSpeed, 0.01f));
        ZqFx::QualityProps(_mpb);
        for (size_t k = 0; k < _tp->Parts.size() && k < _mats.size(); ++k) {
            const FxPart& part = _tp->Parts[k];
            const Mat4 toWorld = matrix * part.ToRoot;
            for (size_t j = 0; j < part.Mesh->SubmeshCount() && j < _mats[k].size(); ++j) {
                options.Submesh = j;
                ZqFx::Draw(part.Mesh, toWorld, _mats[k][j], options);
            }
        }
        ++Drawn;
    }
}

// Appends to the list without clearing it.
void ZqFxParticles::LiveWorld(std::vector<Vec3>& into) const {
    for (const P& p : _p)
        if (p.Alive) into.push_back(GetNode().TransformPoint(p.Pos));
}

}  // namespace zq
