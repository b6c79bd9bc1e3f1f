/*
 * Turns requested motions into clip names and plays them by writing time and weight into the
 * animation states itself. The play methods choose a clip and its rules, and Begin then sets up
 * the clock and the blend sources. After that, each tick steps the clock, delivers the hit events
 * it passes and lets Apply copy the result to the states. A one-shot holds off loops until the
 * clock is done, and death blocks new motions until Revive. Begin clears the per-motion flags, so
 * callers set theirs after it returns.
 */
#include "View/Characters/CharacterRig.h"

#include <algorithm>

#include "Base/Console.h"
#include "Game/Units/ZqUnitData.h"
#include "View/Characters/CharacterView.h"
#include "View/Effects/ZqFxData.h"

namespace zq {

namespace {

// Weights at or below this count as zero: such a state is no blend source, and Begin does not
// divide by a sum this small.
constexpr float Visible = 0.0001f;

// The rig sets time and weight itself, so the state's own speed is zeroed and its fade is pinned
// to the present weight.
void Freeze(AnimationState& state) {
    state.BlendTo(state.Weight, 0);
    state.Speed = 0;
    state.Wrap = WrapMode::ClampForever;
}

void Silence(AnimationState& state) {
    state.Enabled = false;
    state.Weight = 0;
}

}  // namespace

Signal<CharacterRig&, int, int, float>& CharacterRig::AttackCut() {
    static Signal<CharacterRig&, int, int, float> cut;
    return cut;
}

// Drops the twin suffix, so "run~twin" reads as "run" and Play can compare the result with a plain
// clip name.
std::optional<std::string> CharacterRig::CurrentClip() const {
    if (!_cur) return std::nullopt;
    std::string name = _cur->Name();
    if (name.ends_with(TwinSuffix)) name.resize(name.size() - TwinSuffix.size());
    return name;
}

bool CharacterRig::SiegeOwnsMotion() {
    if (!_view) _view = GetNode().GetInParents<CharacterView>();
    return _view && _view->SiegeOwnsMotion();
}

bool CharacterRig::Available(const std::string& clip) const {
    return !clip.empty() && Anim && Anim->HasClip(clip);
}

// The unsigned product wraps, as the generator needs. The low 8 bits are dropped because they
// repeat after short periods. `count` must not be 0, since it is the divisor.
int CharacterRig::Draw(size_t count) {
    _random = _random * 1664525u + 1013904223u;
    return int((_random >> 8) % count);
}

std::string CharacterRig::FlyClip(ZqMotion motion) const {
    switch (motion) {
        case ZqMotion::Walk:
        case ZqMotion::Run:
        case ZqMotion::CombatWalk:
        // Direction 0 may have its own flying clip here, whereas ClipOf uses the ground direction
        // clips for 1 to 3 only.
        case ZqMotion::CombatRun: return MoveDir < 4 && !DirFly[MoveDir].empty() ? DirFly[MoveDir] : Fly;
        case ZqMotion::Stand:
        case ZqMotion::CombatStand:
        case ZqMotion::Sit: return Fly;
        default: return {};
    }
}

std::string CharacterRig::DirClip(ZqMotion motion) const {
    if (MoveDir >= 4) return {};
    const size_t d = MoveDir;
    switch (motion) {
        case ZqMotion::Walk: return DirWalk[d];
        case ZqMotion::Run: return DirRun[d];
        case ZqMotion::CombatWalk: return DirCombatWalk[d].empty() ? DirWalk[d] : DirCombatWalk[d];
        case ZqMotion::CombatRun: return DirCombatRun[d].empty() ? DirRun[d] : DirCombatRun[d];
        default: return {};
    }
}

// Tries flying, then directional, then plain clips. The first two must be loaded to win; the plain
// fallback only skips empty names, so callers still have to check Available.
std::string CharacterRig::ClipOf(ZqMotion motion) const {
    if (Flying) {
        if (std::string clip = FlyClip(motion); Available(clip)) return clip;
    }
    if (MoveDir >= 1 && MoveDir <= 3) {
        if (std::string clip = DirClip(motion); Available(clip)) return clip;
    }
    const auto first = [](std::initializer_list<const std::string*> names) {
        for (const std::string* name : names) {
            if (!name->empty()) return *name;
        }
        return std::string();
    };
    switch (motion) {
        case ZqMotion::CombatStand: return first({&CombatStand, &Stand});
        case ZqMotion::Walk: return first({&Walk, &Run});
        case ZqMotion::Run: return first({&Run, &Walk});
        case ZqMotion::CombatWalk: return first({&CombatWalk, &Walk, &Run});
        case ZqMotion::CombatRun: return first({&CombatRun, &Run, &Walk});
        case ZqMotion::Damage: return Damage;
        case ZqMotion::Die: return first({&Die, &Corpse});
        case ZqMotion::Corpse: return first({&Corpse, &Die});
        case ZqMotion::Sit: return first({&Sit, &Stand});
        default: return Stand;
    }
}

// A random draw comes first, then the variants of the clamped index, then the plain entry. With
// three attacks, part 7 becomes 2 and part -1 becomes 0. A drawn clip that is not loaded falls
// through to the next choice, and the last one is returned unchecked for PlayAttack to test.
std::string CharacterRig::AttackClip(int part) {
    if (Attacks.empty()) return {};
    if (RandomAttack && Attacks.size() >= 2) {
        if (const std::string& drawn = Attacks[size_t(Draw(Attacks.size()))]; Available(drawn)) return drawn;
    }
    const size_t index = size_t(std::clamp(part, 0, int(Attacks.size()) - 1));
    if (index < AttackVariants.size() && AttackVariants[index] && AttackVariants[index]->size() >= 2) {
        const auto& variants = *AttackVariants[index];
        if (const std::string& drawn = variants[size_t(Draw(variants.size()))]; Available(drawn)) return drawn;
    }
    return Attacks[index];
}

// Under player rules moves and death cut in hard and the rest cross-fades; without them only the
// corpse does. The first clip has nothing to fade from.
bool CharacterRig::Blends(ZqMotion motion) const {
    if (!_cur) return false;
    if (PlayerRules) return !IsMove(motion) && motion != ZqMotion::Die && motion != ZqMotion::Corpse;
    return motion == ZqMotion::Corpse;
}

// One state holds a single time and weight, so a clip can fade into its own restart only through a
// second state on the same clip. The names alternate: "run" gives "run~twin", which gives "run"
// again.
AnimationState* CharacterRig::Twin(AnimationState* state) {
    const std::string& name = state->Name();
    const std::string twin =
        name.ends_with(TwinSuffix) ? name.substr(0, name.size() - TwinSuffix.size()) : name + std::string(TwinSuffix);
    if (AnimationState* found = Anim->State(twin)) return found;
    return &Anim->AddClip(state->Clip(), twin);
}

std::optional<std::vector<int>> CharacterRig::DefaultEventFrames(std::string_view clip) {
    if (const auto frames = ZqFxData::EventFrames(clip)) return *frames;
    if (const std::vector<int32_t>* unit = ZqUnitData::AttackEvents(clip))
        return std::vector<int>(unit->begin(), unit->end());
    return std::nullopt;
}

std::optional<std::vector<int32_t>> CharacterRig::Events(std::string_view clip) {
    if (!EventFrames) return std::nullopt;
    const auto frames = EventFrames(clip);
    if (!frames || frames->empty()) return std::nullopt;
    std::vector<int32_t> ticks;
    ticks.reserve(frames->size());
    for (const int frame : *frames)
        ticks.push_back(ZqMotionClock::EventTick(frame));
    return ticks;
}

void CharacterRig::Begin(AnimationState* state, bool loop, bool blend, float speed,
                         std::optional<std::vector<int32_t>> events, EventHandler onEvent, bool attackRule,
                         bool hitStop) {
    if (blend && state->Enabled && state->Weight > Visible) state = Twin(state);
    // Must come before the clock, handler and attack flag are replaced, because the undelivered
    // events of the old attack are read from them.
    FlushCutEvents();
    _from.clear();
    _fromW.clear();
    float sum = 0;
    for (AnimationState& other : Anim->States()) {
        if (&other == state) continue;
        if (other.Enabled && other.Weight > Visible) {
            if (blend) {
                _from.push_back(&other);
                _fromW.push_back(other.Weight);
                sum += other.Weight;
            } else {
                Silence(other);
            }
        } else {
            Silence(other);
        }
    }
    // Source weights are scaled to sum to 1, so 0.6 and 0.2 become 0.75 and 0.25. Apply can then
    // fade them as one group against the new clip.
    if (sum > Visible) {
        for (size_t i = 0; i < _from.size(); ++i) {
            _fromW[i] /= sum;
            Freeze(*_from[i]);
        }
    } else {
        // Nothing visible is left to fade from, so the clock must start without a blend phase.
        blend = false;
        for (AnimationState* other : _from)
            Silence(*other);
        _from.clear();
        _fromW.clear();
    }
    Anim->PlayAutomatically = false;
    _cur = state;
    Freeze(*_cur);
    _cur->Enabled = true;
    _clock.Start(ZqMotionClock::EndTickOf(_cur->Length()), loop, blend, events.value_or(std::vector<int32_t>{}), speed);
    // Under the attack rule the resume speed is 1.3 while events are still to come and 1.7 once
    // all have passed.
    if (attackRule) {
        _clock.ResumeSpeed = [](const ZqMotionClock& clock) {
            return clock.AllEventsPassed() ? AttackSpeedAfterHits : AttackSpeed;
        };
    } else {
        _clock.ResumeSpeed = nullptr;
    }
    _hitStop = hitStop;
    _oneShot = !loop;
    _onEvent = std::move(onEvent);
    _dieThenCorpse = _attackMotion = _dying = NormalAttack = false;
    ++MotionSerial;
    // Forgetting the loop motion keeps Play from taking its early return when the same loop is
    // asked for after the one-shot.
    if (!loop) _current = -1;
    _driving = true;
    Apply();
}

void CharacterRig::Apply() {
    if (!_cur) return;
    _cur->Enabled = true;
    _cur->Time = std::clamp(_clock.ClipTime(), 0.0f, _cur->Length());
    _cur->Weight = _from.empty() ? 1 : _clock.BlendWeight();
    if (_from.empty()) return;
    // At blend weight 0.25, sources of 0.75 and 0.25 get 0.5625 and 0.1875, so all weights
    // together still make 1.
    if (_clock.Blending) {
        for (size_t i = 0; i < _from.size(); ++i) {
            if (_from[i] != _cur) _from[i]->Weight = (1 - _clock.BlendWeight()) * _fromW[i];
        }
        return;
    }
    for (AnimationState* other : _from) {
        if (other != _cur) Silence(*other);
    }
    _from.clear();
    _fromW.clear();
    _cur->Weight = 1;
}

void CharacterRig::TickRig(float dt) {
    if (!Anim || !_cur || !_driving) return;
    // While the siege motion owns the body the rig writes nothing to the states; `_driving` stays
    // false until another Begin.
    if (SiegeOwnsMotion()) {
        YieldToSiege();
        _driving = false;
        return;
    }
    Advance(dt);
}

void CharacterRig::Advance(float dt) {
    // The loop rate waits for the end of the blend, so it does not change how long the cross-fade
    // takes.
    if (!_oneShot && !_clock.Blending) _clock.Speed = LoopRate;
    _clock.Step(dt, [this](int index) { OnEvent(index); });
    // A handler run by the step may have destroyed the rig, and then neither the corpse nor the
    // pose may be touched.
    if (_destroyed) return;
    if (_clock.Done) {
        if (_dying) {
            InCorpse = true;
            _dying = false;
        }
        // The flag is cleared first so the corpse clip starts once. It runs as a one-shot and so
        // holds its last frame.
        if (_dieThenCorpse) {
            _dieThenCorpse = false;
            if (AnimationState* corpse = Anim->State(Corpse))
                Begin(corpse, false, Blends(ZqMotion::Corpse), 1, std::nullopt, {}, false, false);
        }
    }
    Apply();
}

void CharacterRig::OnEvent(int index) {
    if (_hitStop) {
        const float smoothed = GetScene().Time.Delta;
        // A positive override wins; otherwise a frame of 0.02 s gives 50 frames a second, and a
        // near-zero delta falls back on 60 instead of dividing by it.
        const float fps = FpsOverride > 0 ? FpsOverride : smoothed > 0.0001f ? 1 / smoothed : 60;
        _clock.HitStop(fps);
    }
    ++EventSerial;
    if (!_onEvent) return;
    const EventHandler handler = _onEvent;  // the handler may start another clip, which replaces it
    try {
        handler(index);
    } catch (const std::exception& error) {
        Console::Warning("[zq] rig event: {0}", error.what());
    }
}

bool CharacterRig::Refuse(std::string why) {
    LastRefusal = std::move(why);
    return false;
}

// Can be called every frame: an unchanged motion, direction and flying flag return at once. A
// request made during a one-shot is dropped, not queued, so the caller has to repeat it.
void CharacterRig::Play(ZqMotion motion, float /*fade*/) {
    if (!Anim || _dead) return;
    if (int(motion) == _current && MoveDir == _playedDir && Flying == _playedFly) return;
    if (InOneShot()) return;
    const std::string clip = ClipOf(motion);
    if (!Available(clip)) return;
    // Motions that share a clip, such as Walk and Run with one name, switch without restarting it.
    if (_oneShot || !_cur || CurrentClip() != clip || !_driving)
        Begin(Anim->State(clip), true, Blends(motion), 1, std::nullopt, {}, false, false);
    _current = int(motion);
    _playedDir = MoveDir;
    _playedFly = Flying;
}

bool CharacterRig::PlayOnce(ZqMotion motion, int variant) {
    if (motion == ZqMotion::Attack) return PlayAttack(variant, {}, false);
    if (!Anim || _dead) return false;
    const std::string clip = ClipOf(motion);
    if (!Available(clip)) return false;
    Begin(Anim->State(clip), false, Blends(motion), 1, Events(clip), {}, false, false);
    return true;
}

// Each failed check leaves its reason in LastRefusal, and a start clears it. The hit stop and the
// 1.3 speed need PlayerRules.
bool CharacterRig::PlayAttack(int height, EventHandler onEvent, bool hitStop) {
    if (!Anim) return Refuse("no Animation");
    if (_dead) return Refuse("dead");
    const std::string clip = AttackClip(height);
    if (clip.empty()) return Refuse("no attack clip (weapon " + Weapon + ")");
    if (!Anim->HasClip(clip)) return Refuse("clip not loaded: " + clip);
    if (SiegeOwnsMotion()) return Refuse(std::string(SiegeRefusal));
    LastRefusal.reset();
    Begin(Anim->State(clip), false, Blends(ZqMotion::Attack), PlayerRules ? AttackSpeed : 1, Events(clip),
          std::move(onEvent), PlayerRules, hitStop && PlayerRules);
    _attackMotion = true;
    NormalAttack = true;
    return true;
}

bool CharacterRig::PlayOnceClip(const std::string& clip, EventHandler onEvent, bool attackRule, bool hitStop,
                                float blendSpeed) {
    if (!Anim) return Refuse("no Animation");
    if (_dead) return Refuse("dead");
    if (clip.empty()) return Refuse("no clip");
    if (!Anim->HasClip(clip)) return Refuse("clip not loaded: " + clip);
    if (SiegeOwnsMotion()) return Refuse(std::string(SiegeRefusal));
    LastRefusal.reset();
    const bool rule = attackRule && PlayerRules;
    Begin(Anim->State(clip), false, Blends(ZqMotion::Attack), rule ? AttackSpeed : 1, Events(clip), std::move(onEvent),
          rule, hitStop && PlayerRules);
    // Set after Begin, which has just started the clock for this clip.
    if (blendSpeed > 0 && PlayerRules) _clock.BlendSpeed = blendSpeed;
    // Marks any clip played this way as an attack motion, so cutting it short delivers its
    // remaining events; NormalAttack stays false.
    _attackMotion = true;
    return true;
}

bool CharacterRig::PlayJump() {
    if (Jump.empty() || !Anim) return false;
    std::string entry = Jump[size_t(Draw(Jump.size()))];
    if (!Anim->HasClip(entry)) entry = Jump.front();
    return Anim->HasClip(entry) && PlayOnceClip(entry);
}

void CharacterRig::PlayDeath(bool instant) {
    if (!Anim) {
        if (!_dead) InCorpse = true;
        _dead = true;
        return;
    }
    if (_dead) return;
    // Pending hits are delivered while the rig does not yet count as dead.
    FlushCutEvents();
    _dead = true;
    // Without a die clip of its own the motion falls back on the corpse clip, which then shows its last frame.
    const std::string die = ClipOf(ZqMotion::Die);
    if (instant || !Available(die) || (die == Corpse && !Available(Die))) {
        if (Available(Corpse)) {
            Begin(Anim->State(Corpse), false, false, 1, std::nullopt, {}, false, false);
            // Puts the clock at its end so the body lies in the corpse's last frame at once,
            // without playing the clip.
            _clock.Tick = _clock.EndTick;
            _clock.Done = true;
            Apply();
        }
        InCorpse = true;
        return;
    }
    Begin(Anim->State(die), false, Blends(ZqMotion::Die), 1, std::nullopt, {}, false, false);
    _dieThenCorpse = Available(Corpse) && Corpse != die;
    _dying = true;
}

void CharacterRig::Revive() {
    _dead = _dying = _dieThenCorpse = InCorpse = _oneShot = false;
    _current = -1;
}

// Unlike EndOneShot, this delivers no pending events. With `_driving` off, the next playable Play
// starts its clip afresh even if the name is the same.
void CharacterRig::Invalidate() {
    _oneShot = false;
    _current = -1;
    _driving = false;
}

void CharacterRig::EndOneShot() {
    if (!InOneShot()) return;
    // Emitted before the flush, which moves EventIndex to the end; listeners would otherwise see
    // every event as passed.
    if (_attackMotion) AttackCut().Emit(*this, _clock.EventIndex, int(_clock.Events.size()), _clock.ClipTime());
    FlushCutEvents();
    _clock.StopLeft = 0;
    _clock.Done = true;
    _current = -1;
}

// Delivers the events an attack had not reached: with three events and EventIndex 1, the handler
// gets 1 and 2. The handler is moved out first, so a clip started from inside it cannot deliver
// them again.
void CharacterRig::FlushCutEvents() {
    if (!_attackMotion || !InOneShot() || !_onEvent) return;
    const EventHandler handler = std::move(_onEvent);
    _onEvent = nullptr;
    _flushingCut = true;
    for (int k = _clock.EventIndex; k < int(_clock.Events.size()); ++k) {
        _clock.EventIndex = k + 1;
        ++EventSerial;
        try {
            handler(k);
        } catch (const std::exception& error) {
            Console::Warning("[zq] rig event: {0}", error.what());
        }
    }
    _flushingCut = false;
}

void CharacterRig::YieldToSiege() {
    if (!InOneShot()) return;
    FlushCutEvents();
    _clock.StopLeft = 0;
    _clock.Done = true;
    _current = -1;
}

// Poses the model without touching the clock or the current clip. Attacks are picked by clamped
// index, so the random sequence does not move on.
void CharacterRig::Sample(ZqMotion motion, float time, int variant) {
    if (!Anim) return;
    std::string clip;
    if (motion == ZqMotion::Attack) {
        if (Attacks.empty()) return;
        clip = Attacks[size_t(std::clamp(variant, 0, int(Attacks.size()) - 1))];
    } else {
        clip = ClipOf(motion);
    }
    if (!Available(clip)) return;
    Anim->Sample(*Anim->State(clip)->Clip(), time);
}

float CharacterRig::SecondsUntilClipTime(float clipTime) const {
    return _cur ? _clock.SecondsUntil(clipTime) : clipTime;
}

// Clip time in ticks over the tick rate, plus the blend's ticks when there is one. A positive
// `blendSpeed` times the blend separately, and speeds under 0.05 count as 0.05, which keeps the
// divisor above zero.
float CharacterRig::WallSeconds(float clipTime, bool blend, float speed, float blendSpeed) {
    const float rate = std::max(speed, 0.05f) * ZqMotionClock::TicksPerSecond;
    float seconds = clipTime * ZqMotionClock::ClipTicksPerSecond / rate;
    if (blend)
        seconds += ZqMotionClock::BlendTicks / (blendSpeed > 0 ? blendSpeed * ZqMotionClock::TicksPerSecond : rate);
    return seconds;
}

void CharacterRig::OnDestroy() {
    // A destroyed rig delivers nothing more: handlers may point at views that are going too.
    _destroyed = true;
    _onEvent = nullptr;
    _cur = nullptr;
    _from.clear();
}

}  // namespace zq
