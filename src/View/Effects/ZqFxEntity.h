#pragma once

#include "Engine/Render/PropertyBlock.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Scene/Component.h"
#include "View/Effects/ZqFx.h"
#include "View/Effects/ZqFxRecords.h"

namespace zq {

class ZqMagic;
class ZqFxGroundDecal;

/// Shows one mesh track of a magic: a clone of the track's effect template, faded and coloured over its life,
/// turned to the camera when asked, and laid on the ground as a decal for the light looks. Ends itself.
class ZqFxEntity final : public Component {
public:
    static constexpr float WaitLimit = 5;
    static inline float MagicLightGain = 4;

    Color LightTint = Color::White;
    /// A dynamic light whose script also has a magic light: it shows as a soft pool of light on the ground.
    bool GroundLight = false;
    Handle<ZqMagic> Owner;

    /// A flat quad, made once; kept for tools.
    static MeshPtr FlatQuad();
    /// The fade curve: `appear` is the share of the life spent fading in, `disappear` the share after which it fades
    /// out.
    static float Alpha(float u, float appear, float disappear);

    void Init(const MagicTrack& track);
    void Tick(float dt);
    void Update() override;

    Handle<ZqFxGroundDecal> Decal() const { return _decal; }
    bool Looping() const;
    bool Waiting() const { return _waiting; }
    float Life() const { return _life; }
    NodeHandle Instance() const { return _inst; }
    /// The colour and alpha written to the renderers by the last step.
    Color Drawn() const { return _drawn; }

private:
    static Task<> Load(Handle<ZqFxEntity> self, std::string glb);
    void Arrive(const FxTemplatePtr& made);
    void Apply();

    MagicTrack _t;
    float _age = 0;
    float _life = 0.1f;
    NodeHandle _inst;
    std::vector<Handle<Renderer>> _rs;
    bool _hasBlock = false;
    bool _waiting = true;
    Handle<ZqFxGroundDecal> _decal;
    Color _drawn = Color::Clear;
};

}  // namespace zq
