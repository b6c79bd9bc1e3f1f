#pragma once

#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "App/Features/WorldSoundMemory.h"
#include "Base/Handle.h"
#include "Engine/Scene/Node.h"
#include "View/Sound/AmbientEmitters.h"

namespace zq {

class AudioSource;
class EffectHooks;
class MapContext;

/// The sound of the world around the avatar: the music of the area it walks in, the map's ambience around the camera
/// and its footsteps in step with the walk and run clips. The tick "sound" also runs the effect hooks and the worn
/// items' glow. A feature of the map entry; its looping voices stop when the session leaves the world and go with
/// the entry.
class WorldSound {
public:
    static constexpr float AreaCheckSeconds = 0.5f;
    static constexpr float StepHearing = 800;
    static constexpr int GroundStep = 277000;
    static constexpr int WaterStep = 277078;
    /// Step marks within the clips, in seconds.
    static constexpr float RunMarksDavadezi[2] = {0.2f, 0.5833333f};
    static constexpr float RunMarks[2] = {0.3f, 0.68333334f};
    static constexpr float WalkMarks[2] = {0.3f, 0.8f};

    WorldSound(MapContext& context, EffectHooks& effects, WorldSoundMemory& memory);
    WorldSound(const WorldSound&) = delete;
    WorldSound& operator=(const WorldSound&) = delete;
    ~WorldSound();

    void TickSound(float dt);
    /// Reads the map's emitters when its code differs from the last one read.
    void UpdateAmbientSet(std::string_view mapCode);
    void TickAmbient(float dt);
    /// The emitters' voices and plays for a listener there, in server units.
    void TickAmbientAt(float dt, Vec3 listener);
    /// The music of the area under the avatar, then the map's ambience.
    void CheckArea();
    void TickFootsteps();
    /// Plays a step when the walk or run clip's phase, now `t` seconds, passed a step mark since the last call, and
    /// counts every mark passed. The feet and the listener are in scene units.
    void StepTo(float t, std::span<const float> marks, Vec3 feet, Vec3 listener);
    /// Ends every looping voice; the emitters start again once heard.
    void SilenceAmbience();

    /// Whether a step mark lies in the clip time from `previous` (excluded) to `now` (included), wrapping once.
    static bool MarkPassed(float mark, float previous, float now);
    static int MarksPassed(std::span<const float> marks, float previous, float now);
    static int StepSound(bool water, int raceSex);

    const std::optional<std::string>& CurrentArea() const { return _memory.CurrentArea; }
    int CurrentBgmGroup() const { return _memory.CurrentBgmGroup; }
    const std::vector<AmbientEmitter>& AmbientSet() const { return _memory.Emitters; }
    /// The voice of a looping emitter while it is heard.
    Handle<AudioSource> EmitterVoice(size_t index) const;

    /// The steps that the clips marked; a frame that passes two marks plays one sound for them.
    int Footsteps = 0;
    int AmbientStarts = 0;
    int AmbientActive = 0;

private:
    struct Playing {
        Handle<AudioSource> Src;
        float Timer = 0;
        float Next = 0;
    };

    float DrawNext(float mean);
    NodeHandle AmbientRoot();

    MapContext& _context;
    EffectHooks& _effects;
    WorldSoundMemory& _memory;
    std::vector<Playing> _playing;
    NodeHandle _ambRoot;
    float _areaCheck = 0;
    float _stepPrev = -1;
    std::string _stepClip;
    std::minstd_rand _random{0x5eed};
};

}  // namespace zq
