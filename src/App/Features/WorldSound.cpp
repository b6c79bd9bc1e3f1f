/*
 * Plays the sounds of the world around the player: area music, map ambience and footsteps, driven
 * by one frame tick that works only while in the world. At intervals the tick looks up the area
 * under the player, picks the music group and brings the emitter list in line with the map. The
 * choices and the emitters live in a memory object passed in from outside, while the audio sources
 * are kept here in a list with one entry per emitter, matched by index. Whatever changes the
 * emitters must therefore resize that list before the ambience runs.
 */
#include "App/Features/WorldSound.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "App/Core/MapContext.h"
#include "App/Play/EffectHooks.h"
#include "Base/Console.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Camera.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Services/ZqFs.h"
#include "Game/Tables/ZqAreas.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Session/ZqSession.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqWaterProbe.h"
#include "View/Sound/ZqSound.h"
#include "View/World/ZqWorldView.h"

namespace zq {

WorldSound::WorldSound(MapContext& context, EffectHooks& effects, WorldSoundMemory& memory)
    : _context(context), _effects(effects), _memory(memory) {
    AppContext& app = context.App;
    context.Wiring += app.Frame.Add(TickRank::Sound, "sound", [this] { TickSound(float(_context.App.FrameSeconds)); });
    // The beds belong to the world: the lobby and the loading screen do not hear them.
    context.Wiring += app.Life.StateChanged.Connect([this](SessionState state) {
        if (state != SessionState::InWorld) SilenceAmbience();
    });
}

// The sources sit on the root node, so they are destroyed before it.
WorldSound::~WorldSound() {
    SilenceAmbience();
    if (_ambRoot) _ambRoot->Destroy();
}

// The area check comes before the ambience, so a map change has its emitters and their play states
// matched in the same tick.
void WorldSound::TickSound(float dt) {
    if (_context.Login.Session.State != SessionState::InWorld || !_context.Login.World()) return;
    _effects.InstallHooks();
    _areaCheck -= dt;
    if (_areaCheck <= 0) {
        // Set to the full interval and not added to, so one long frame causes a single check and
        // no series of catching up.
        _areaCheck = AreaCheckSeconds;
        CheckArea();
    }
    TickFootsteps();
    TickAmbient(dt);
    _effects.TickGlow();
}

void WorldSound::CheckArea() {
    const MapEntry* map = ZqTables::Map(_context.Login.Session.Base.MapIndex);
    const LocalPlayer& local = _context.Local;
    const ZqAreas::Area* area = map ? ZqAreas::At(map->folder, local.Pos.x, local.Pos.z) : nullptr;
    std::optional<int> wanted;
    const int current = _memory.CurrentBgmGroup;
    if (area) {
        _memory.CurrentArea = area->Name;
        // The lobby plays its own music in between, so a group that is still remembered is chosen again.
        if (area->BgmGroup != current || !ZqSound::PlaysGroup(current)) wanted = area->BgmGroup;
    } else {
        _memory.CurrentArea.reset();
        const bool gridded = map && ZqAreas::HasMap(map->folder);
        // Outside every area group -1 is wanted. If it is already the choice, it is asked for
        // again only when it is not playing. A map that has areas waits while nothing was chosen
        // yet; after leaving an area with group 5, the choice is 5, so -1 follows.
        if (current == -1 ? !ZqSound::PlaysGroup(-1) : !(gridded && current == WorldSoundMemory::NoChoice)) {
            wanted = -1;
        }
    }
    if (wanted) {
        _memory.CurrentBgmGroup = *wanted;
        ZqSound::PlayBgmGroup(*wanted);
        _context.App.Log.Info("sound", "area '{0}' -> BGM group {1}", _memory.CurrentArea.value_or(""), *wanted);
    }
    UpdateAmbientSet(map ? std::string_view(map->code) : std::string_view());
}

// Called at each area check, but reads the file only when the map code changes. An empty code just
// clears the ambience.
void WorldSound::UpdateAmbientSet(std::string_view mapCode) {
    if (mapCode != _memory.AmbientMap) {
        // Destroys the sources before the list is cleared, as its handles are how they are
        // reached.
        SilenceAmbience();
        _playing.clear();
        // Noted before the read, so a file that fails to load is warned about once and not tried
        // again at every check.
        _memory.AmbientMap = std::string(mapCode);
        _memory.Emitters.clear();
        if (!mapCode.empty()) {
            try {
                const Json sounds = MiniJson::Parse(ZqFs::ReadAllText(ZqTables::DataDir() / "sounds.json"));
                ReadAmbientMap(sounds, mapCode, _memory.Emitters);
            } catch (const std::exception& error) {
                Console::Warning("[zq] ambience: {0}", error.what());
            }
            _context.App.Log.Info("sound", "map ambience {0}: {1} sound entities", mapCode, _memory.Emitters.size());
        }
    }
    // Also serves a new object whose memory already holds this map's emitters: the code is
    // unchanged, so nothing is read, but the play states must still be made.
    if (_playing.size() != _memory.Emitters.size()) {
        SilenceAmbience();
        _playing.assign(_memory.Emitters.size(), {});
    }
}

// Made on first need; without an engine the handle stays empty, and callers must check it.
NodeHandle WorldSound::AmbientRoot() {
    if (!_ambRoot && Engine::Exists()) _ambRoot = Engine::Current().GetScene().Create("ZQ ambience");
    return _ambRoot;
}

// Spreads the pauses by a quarter either way, so that emitters do not fall into step: a mean of 20
// gives 15 to 25.
float WorldSound::DrawNext(float mean) {
    return mean * std::uniform_real_distribution<float>(0.75f, 1.25f)(_random);
}

void WorldSound::TickAmbient(float dt) {
    const ZqWorldView* world = _context.Login.World();
    const Handle<Camera> camera = world ? world->MainCamera() : Handle<Camera>();
    if (!camera) {
        AmbientActive = 0;
        return;
    }
    // The emitters are weighed in server coordinates, so the camera's position is converted first.
    TickAmbientAt(dt, ZqCoords::ToServer(camera->GetNode().Position()));
}

void WorldSound::TickAmbientAt(float dt, Vec3 listener) {
    // With differing sizes an index would pair an emitter with another's source, so nothing is
    // played until the next area check matches them.
    if (_memory.Emitters.empty() || _playing.size() != _memory.Emitters.size()) {
        AmbientActive = 0;
        return;
    }
    int active = 0;
    for (size_t i = 0; i < _memory.Emitters.size(); ++i) {
        const AmbientEmitter& emitter = _memory.Emitters[i];
        Playing& playing = _playing[i];
        const float weight = emitter.Weight(listener);
        const float volume = std::clamp(weight * ZqSound::SfxVolume, 0.0f, 1.0f);
        const bool audible = weight > 0;
        if (emitter.IsLooping()) {
            if (!audible) {
                // A loop out of hearing gives up its source, and starts from its beginning when
                // the listener returns.
                if (playing.Src) playing.Src->Destroy();
                playing.Src = {};
                continue;
            }
            if (!playing.Src) {
                const ZqSound::ClipPtr clip = ZqSound::FileClip(emitter.File);
                const NodeHandle root = clip ? AmbientRoot() : NodeHandle();
                // With no clip or no root the start is tried again next frame, and the emitter is
                // not counted as active.
                if (!root) continue;
                playing.Src = root->Add<AudioSource>();
                playing.Src->Clip = clip;
                playing.Src->Loop = true;
                // Not positioned by the engine: the distance is already in the volume, through the
                // emitter's weight.
                playing.Src->SpatialBlend = 0;
                playing.Src->Volume = ZqSound::SfxOn ? volume : 0;
                playing.Src->Play();
                ++AmbientStarts;
            }
            // Follows the listener each frame. With effects switched off the loop runs on at
            // volume 0, so it is heard again at once when they come back.
            playing.Src->Volume = ZqSound::SfxOn ? volume : 0;
            ++active;
            continue;
        }
        // Out of hearing the timer stands still, and a sound already begun is left to finish.
        if (!audible) continue;
        ++active;
        playing.Timer += dt;
        // Zero marks an emitter that has no pause drawn yet, so the first sound waits too and does
        // not start on arrival.
        if (playing.Next <= 0) playing.Next = DrawNext(emitter.Event);
        if (playing.Timer < playing.Next) continue;
        // The timer starts over even if effects are off or the clip is missing, so a muted emitter
        // keeps its rhythm and does not fire the moment sound returns.
        playing.Timer = 0;
        playing.Next = DrawNext(emitter.Event);
        const ZqSound::ClipPtr clip = ZqSound::SfxOn ? ZqSound::FileClip(emitter.File) : nullptr;
        const NodeHandle root = clip ? AmbientRoot() : NodeHandle();
        if (!root) continue;
        if (!playing.Src) playing.Src = root->Add<AudioSource>();
        playing.Src->Clip = clip;
        playing.Src->Loop = false;
        playing.Src->SpatialBlend = 0;
        playing.Src->Volume = volume;
        playing.Src->Play();
        ++AmbientStarts;
    }
    AmbientActive = active;
}

// Empties the entries but keeps their number, so the indexes still match the emitters and loops
// can start again.
void WorldSound::SilenceAmbience() {
    for (Playing& playing : _playing) {
        if (playing.Src) playing.Src->Destroy();
        playing.Src = {};
    }
    AmbientActive = 0;
}

Handle<AudioSource> WorldSound::EmitterVoice(size_t index) const {
    return index < _playing.size() ? _playing[index].Src : Handle<AudioSource>();
}

bool WorldSound::MarkPassed(float mark, float previous, float now) {
    if (now >= previous) return mark > previous && mark <= now;
    return mark > previous || mark <= now;
}

int WorldSound::MarksPassed(std::span<const float> marks, float previous, float now) {
    return int(std::ranges::count_if(marks, [&](float mark) { return MarkPassed(mark, previous, now); }));
}

int WorldSound::StepSound(bool water, int raceSex) {
    // Sound ids lie three apart for each raceSex, and values above 4 share the last set: 4 and 7
    // both add 12.
    return (water ? WaterStep : GroundStep) + 3 * std::min(raceSex, 4);
}

void WorldSound::TickFootsteps() {
    const ZqWorldView* world = _context.Login.World();
    const Handle<CharacterView> avatar = world ? world->Avatar() : Handle<CharacterView>();
    const Handle<CharacterRig> rig = avatar ? avatar->Rig() : Handle<CharacterRig>();
    if (!rig || !rig->Anim || _context.Login.Combat.Dead) {
        // A negative time means no previous frame, so the next step frame only notes its time and
        // plays nothing.
        _stepPrev = -1;
        return;
    }
    const std::optional<std::string> clip = rig->CurrentClip();
    const bool running = clip && !rig->Run.empty() && *clip == rig->Run;
    const bool walking = !running && clip && !rig->Walk.empty() && *clip == rig->Walk;
    // The animation alone is not enough: a clip still playing after the player has stopped makes
    // no steps.
    if ((!running && !walking) || !_context.Local.Moving()) {
        _stepPrev = -1;
        _stepClip.clear();
        return;
    }
    const AnimationState* state = rig->CurrentState();
    if (!state || !state->Clip() || state->Length() <= 0) return;
    // Brings the running time into one cycle: 2.7 in a clip of length 1 gives 0.7, and -0.3 also
    // becomes 0.7.
    float t = std::fmod(state->Time, state->Length());
    if (t < 0) t += state->Length();
    // Times of two clips cannot be compared; without the reset a change from walk to run could
    // sound marks that were never reached.
    if (*clip != _stepClip) {
        _stepClip = *clip;
        _stepPrev = -1;
    }
    const std::span<const float> marks = running ? (rig->Race == "Davadezi" ? RunMarksDavadezi : RunMarks) : WalkMarks;
    const Vec3 feet = avatar->GetNode().Position();
    const Handle<Camera> camera = world->MainCamera();
    // Without a camera the feet serve as the listener, so the distance is zero.
    StepTo(t, marks, feet, camera ? camera->GetNode().Position() : feet);
}

void WorldSound::StepTo(float t, std::span<const float> marks, Vec3 feet, Vec3 listener) {
    // The new time is stored before any return, so each stretch of the clip is judged once.
    const float previous = std::exchange(_stepPrev, t);
    if (previous < 0) return;
    const int passed = MarksPassed(marks, previous, t);
    if (passed == 0) return;
    float surface = 0;
    const bool water = ZqWaterProbe::Surface(feet, surface);
    // The marks time the steps, and on slow frames two of a run come closer than the sound player's repeat time
    // for positioned sounds, which would leave out the second.
    ZqSound::PlayAt(StepSound(water, _context.Local.RaceSex), feet, listener, StepHearing);
    // Counts marks, not sounds: two marks in one slow frame play one sound and add 2.
    Footsteps += passed;
}

}  // namespace zq
