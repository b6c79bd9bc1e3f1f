#pragma once

#include <memory>
#include <vector>

#include "Engine/Render/PropertyBlock.h"
#include "Engine/Scene/Component.h"
#include "View/Effects/ZqFx.h"
#include "View/Effects/ZqFxRecords.h"

namespace zq {

class ZqMagic;

/// Decides when the slots of one particle system are spawned: a single pass, a window of time, or for as long as
/// the system lives. Plain data owned by the system.
class ZqFxEmitter {
public:
    bool OneRound = true;
    bool Done = false;

    ZqFxEmitter(std::shared_ptr<const ParticleDef> def, int slots);
    float Ts() const { return _d->TimeSpeed > 0 ? _d->TimeSpeed : 1; }
    float Step() const;
    float Age() const { return _age; }
    /// Runs the emitter's clock by one step.
    void Advance(float dt);
    /// Whether slot `i` is to be spawned now.
    bool Spawn(int i, bool alive, float dt);

private:
    float Share() const;

    std::shared_ptr<const ParticleDef> _d;
    int _n;
    float _timer = 0;
    float _jitter = 0;
    float _age = 0;
};

/// A particle system of a magic track: a fixed pool of particles in the local space of its node, moved by gravity,
/// shaped over their age by the definition's keys, and drawn as the meshes of an effect template facing the camera.
class ZqFxParticles final : public Component {
public:
    /// One particle; a plain value in a pool made once.
    struct P {
        float Age = 0;
        Vec3 Pos{0};
        Vec3 Vel{0};
        float Scale0 = 1, ZRot0 = 0, YRot0 = 0;
        float A0 = 1;
        Color C0 = Color::White;
        bool Alive = false;
    };

    Handle<ZqMagic> Owner;
    int Live = 0;
    int Drawn = 0;

    /// The slot count of a definition at the current effect level.
    static int SlotsFor(int num);
    static float Chan(const std::vector<ParticleKey>& keys, float t, float v0,
                      std::optional<float> (*get)(const ParticleKey&));
    static Color ColorAt(const std::vector<ParticleKey>& keys, float t, Color c0);

    void Init(std::shared_ptr<const ParticleDef> def, const MagicTrack& track);
    void Tick(float dt);
    void Update() override;
    int Slots() const { return int(_p.size()); }
    bool Loaded() const { return _loaded; }
    const ZqFxEmitter* Emitter() const { return _em.get(); }
    std::span<const P> Pool() const { return _p; }
    void LiveWorld(std::vector<Vec3>& into) const;

private:
    static Task<> Load(Handle<ZqFxParticles> self, std::string mesh, std::string json);
    void Arrive(const FxTemplatePtr& made);
    void SpawnSlot(P& p);
    void Draw();

    std::shared_ptr<const ParticleDef> _d;
    MagicTrack _t;
    std::vector<P> _p;
    float _age = 0;
    std::unique_ptr<ZqFxEmitter> _em;
    FxTemplatePtr _tp;
    bool _loaded = false;
    std::vector<std::vector<MaterialPtr>> _mats;
    PropertyBlock _mpb;
    float _loopedUntil = 0;
    bool _hasKeyColour = false;
};

}  // namespace zq
