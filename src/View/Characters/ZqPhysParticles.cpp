/*
 * Turns hits, splashes and resting leaves into particles in a fixed set of pools, one for each row
 * of Looks. HitBurst, Splash and Settle first go through Ready, which builds the root object, the
 * debris floor and the pools once both the shader and a physics runner exist; until then they do
 * nothing. The pools have no emission rate, so their particles come from Emit. Random values are
 * drawn from the one shared _seed, so the number and order of the draws decide what later
 * particles look like.
 */
#include "View/Characters/ZqPhysParticles.h"

#include <cmath>

#include "Engine/Render/Material.h"
#include "Engine/Render/Shader.h"
#include "View/Assets/ZqObj.h"
#include "View/Characters/ZqPhysicsRunner.h"

namespace zq {
namespace {

// What differs between the pools; what they share is set in Ready. FadeFrom is a fraction of a
// particle's life: at 0.5, a spark that lives 0.4 s stays opaque for 0.2 s and fades out over the
// rest.
struct PoolLook {
    std::string_view Name;
    float Shape, Lit;
    size_t Max;
    BillboardMode Mode;
    float Gravity, FadeFrom;
};

// Indexed by Pool, so the rows must keep the order of that enum.
constexpr std::array<PoolLook, ZqPhysParticles::PoolCount> Looks{{
    {"sparks", 0, 0, 400, BillboardMode::Stretched, 0.9f, 0.5f},
    {"debris", 1, 1, 200, BillboardMode::FacingCamera, 1.6f, 0.8f},
    {"splash drops", 0, 0.8f, 600, BillboardMode::Stretched, 1, 0.7f},
    {"splash ring", 0, 0.9f, 60, BillboardMode::Flat, 0, 0.2f},
    {"splash mist", 2, 0.9f, 120, BillboardMode::FacingCamera, 0.05f, 0.3f},
    {"settled leaves", 1, 1, 700, BillboardMode::Flat, 0, 0.8f},
}};

// Only a shader that was found is kept, so a call that comes too early is simply tried again the
// next time.
const Shader* ParticleShader() {
    static const Shader* shader = nullptr;
    if (!shader) shader = Shader::Find("ZQ/Particle");
    return shader;
}

void Emit(Handle<ParticleSystem> pool, Vec3 at, Vec3 velocity, float size, float lifetime, Color colour,
          float rotation = 0) {
    pool->Emit({.Position = at,
                .Velocity = velocity,
                .Size = size,
                .Lifetime = lifetime,
                .Color = colour,
                .Rotation = rotation});
}

int Whole(float value) {
    return int(value);
}

}  // namespace

// A linear congruential step whose unsigned overflow serves as the modulus 2^32. The upper 24 bits
// are used because the low bits of such a generator repeat quickly, and 24 bits fit a float
// exactly, which keeps the quotient below 1.
float ZqPhysParticles::R() {
    _seed = _seed * 1664525u + 1013904223u;
    return float(_seed >> 8) / float(1u << 24);
}

// Adds a random offset from a cube of half-width `spread` to `direction` and scales the sum to
// unit length, or gives zero where the two cancel out. The draws are separate statements because
// C++ does not fix the order in which function arguments are evaluated, and the sequence must not
// depend on it.
Vec3 ZqPhysParticles::Hemi(Vec3 direction, float spread) {
    const float x = R(-1, 1);
    const float y = R(-1, 1);
    const float z = R(-1, 1);
    const Vec3 v = direction + spread * Vec3(x, y, z);
    const float length = glm::length(v);
    return length > 0.00001f ? v / length : Vec3(0);
}

bool ZqPhysParticles::Ready() {
    // A live root means that the pools were set up earlier, so nothing is built twice.
    if (_root) return bool(_pools[Sparks]);
    const Shader* shader = ParticleShader();
    const Handle<ZqPhysicsRunner> runner = ZqPhysicsRunner::Instance();
    if (!shader || !runner) return false;
    _root = runner->GetScene().Create(std::string(RootName));
    _ground = _root->CreateChild("debris ground");
    for (size_t i = 0; i < Looks.size(); ++i) {
        const PoolLook& look = Looks[i];
        const NodeHandle node = _root->CreateChild(std::string(look.Name));
        const MaterialPtr material =
            ZqObj::Own(node, Material::Create(*shader, "ZQ physics " + std::string(look.Name)));
        material->SetFloat("_Shape", look.Shape);
        material->SetFloat("_Lit", look.Lit);
        material->CastsShadows = false;
        ParticleSettings settings;
        settings.MaxParticles = look.Max;
        settings.EmissionRate = 0;
        settings.Duration = 1;
        settings.Looping = true;
        settings.GravityModifier = look.Gravity;
        settings.StartSpeed = 0.0f;
        settings.Billboard = look.Mode;
        settings.MaxScreenSize = 0.2f;
        settings.AlphaOverLife = {{{0, 1}, {look.FadeFrom, 1}, {1, 0}}};
        if (i == Sparks || i == Drops) {
            settings.VelocityScale = i == Sparks ? 0.035f : 0.03f;
            settings.LengthScale = i == Sparks ? 1.2f : 1;
        } else if (i == Debris) {
            settings.RotationOverLife = Between<float>(-9 / DegToRad, 9 / DegToRad);
            settings.Collision = ParticleBounce{.Floor = Plane::Through(Vec3(0), Axis::Up),
                                                .Bounce = 0.32f,
                                                .Dampen = 0.45f,
                                                .LifetimeLoss = 0,
                                                .RadiusScale = 0.5f};
        } else if (i == Ring) {
            settings.SizeOverLife = {{{0, 0.35f}, {1, 1}}};
        } else if (i == Mist) {
            settings.SizeOverLife = {{{0, 0.5f}, {1, 1.4f}}};
        }
        const Handle<ParticleSystem> pool = node->Add<ParticleSystem>(material, settings);
        pool->Shadows = ShadowCasting::Off;
        pool->ReceivesShadows = false;
        // Leaves the pool empty but playing, ready for the first Emit.
        pool->Stop();
        pool->Clear();
        pool->Play();
        _pools[i] = pool;
    }
    return true;
}

// Takes no physics level, so whether the effect is wanted is for the caller to settle. A big hit
// has more particles and scales their speed and size by 1.6, but not their lifetime.
void ZqPhysParticles::HitBurst(Vec3 at, Vec3 toward, float groundY, bool big) {
    if (!Ready()) return;
    const float k = big ? 1.6f : 1;
    for (int i = 0, n = big ? 22 : 14; i < n; ++i) {
        // Each draw goes into a local in a fixed order, as in Hemi. Adding or moving one changes
        // all the particles that follow.
        const Vec3 direction = Hemi(toward + Vec3(0, 0.5f, 0), 0.9f);
        const Vec3 velocity = k * direction * R(3, 7);
        const float size = k * R(0.025f, 0.05f);
        const float life = R(0.2f, 0.45f);
        const int green = Whole(R(170, 235));
        const int blue = Whole(R(60, 120));
        Emit(_pools[Sparks], at, velocity, size, life, Color::FromBytes(255, green, blue, 255));
    }
    // The debris pool has a single floor plane, so it is moved to the height of this hit before
    // its debris is emitted.
    _ground->SetPosition(Vec3(at.x, groundY, at.z));
    _ground->SetRotation(NoRotation);
    _pools[Debris]->Settings.Collision->Floor = Plane::Through(_ground->Position(), Axis::Up);
    for (int i = 0, n = big ? 10 : 6; i < n; ++i) {
        const Vec3 direction = Hemi(toward + Vec3(0, 0.9f, 0), 0.8f);
        const Vec3 velocity = k * direction * R(1.8f, 3.6f);
        const float size = k * R(0.04f, 0.09f);
        const float life = R(0.9f, 1.3f);
        const float rotation = R(0, 360);
        // One random value drives all three channels: 100 gives 100, 90, 80, a grey with a touch
        // of brown.
        const int o = Whole(R(60, 110));
        Emit(_pools[Debris], at, velocity, size, life,
             Color::FromBytes(o, Whole(0.9f * float(o)), Whole(0.8f * float(o))), rotation);
    }
}

void ZqPhysParticles::Splash(float x, float surfaceY, float z, bool big, PhysicsLevel level) {
    // The level is tested first, so a splash with physics off does not build the pools.
    if (level == PhysicsLevel::Off || !Ready()) return;
    const float m = big ? 1 : 0.55f;
    const Vec3 p(x, surfaceY, z);
    // The product is cut, not rounded: below High a big splash has 26 * 0.6 = 15.6, so 15 drops,
    // and a small one 6.
    const int drops = Whole(float(big ? 26 : 10) * (level == PhysicsLevel::High ? 1 : 0.6f));
    for (int i = 0; i < drops; ++i) {
        // The same angle places the drop and aims it, so drops fly outwards from the centre.
        const float theta = R(0, 2 * Pi);
        const float r = R(0.05f, 0.25f);
        const Vec3 at = p + Vec3(r * std::cos(theta), 0.02f, r * std::sin(theta));
        const float s = R(0.6f, 1.8f);
        const float u = R(1.6f, 3.4f);
        const float size = (big ? 1.2f : 1) * R(0.03f, 0.07f);
        const float life = (big ? 1 : 0.8f) * R(0.45f, 0.8f);
        Emit(_pools[Drops], at, m * Vec3(s * std::cos(theta), u, s * std::sin(theta)), size, life,
             Color::FromBytes(220, 235, 255, 210));
    }
    Emit(_pools[Ring], p + Vec3(0, 0.015f, 0), Vec3(0), big ? 1.4f : 0.8f, big ? 0.9f : 0.6f,
         Color::FromBytes(235, 245, 255, 110), R(0, 360));
    // Mist is left out below High, and so are its draws; the sequence after a splash therefore
    // depends on the level as well.
    if (level != PhysicsLevel::High) return;
    for (int i = 0, n = big ? 4 : 1; i < n; ++i) {
        const float dx = R(-0.2f, 0.2f);
        const float dz = R(-0.2f, 0.2f);
        const float up = R(0.2f, 0.5f);
        const float size = m * R(0.3f, 0.6f);
        const float life = R(0.5f, 0.9f);
        Emit(_pools[Mist], Vec3(x + dx, surfaceY + 0.15f, z + dz), Vec3(0, up, 0), size, life,
             Color::FromBytes(240, 245, 255, 70));
    }
}

void ZqPhysParticles::Settle(Vec3 position, Color colour, float size, float rotation) {
    if (!Ready()) return;
    // No velocity here and no gravity in the pool's row, so the leaf stays where it was put. One
    // that lives 5 s begins to fade after 4 s.
    Emit(_pools[Settled], position, Vec3(0), size, R(5, 9), colour, rotation);
}

int ZqPhysParticles::Alive(Pool pool) {
    const Handle<ParticleSystem> system = _pools[size_t(pool)];
    return system ? int(system->ParticleCount()) : 0;
}

int ZqPhysParticles::Alive() {
    int total = 0;
    for (int pool = 0; pool < PoolCount; ++pool)
        total += Alive(Pool(pool));
    return total;
}

void ZqPhysParticles::Simulate(float dt) {
    for (const Handle<ParticleSystem>& pool : _pools)
        if (pool) pool->FastForward(dt);
}

// Emptying the root handle is what lets Ready build everything again. The random sequence runs on;
// only ResetSeed restarts it.
void ZqPhysParticles::Clear() {
    ZqObj::Kill(_root);
    _root = _ground = {};
    _pools = {};
}

}  // namespace zq
