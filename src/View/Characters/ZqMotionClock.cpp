/*
 * Advances a clip's tick, reports its events in order and handles blend, hit stop, looping and the
 * end. Step first settles the speed, then moves either the blend or the clip, then reports events,
 * then wraps or finishes. HitStop only sets up a pause that later calls of Step count down. Event
 * handlers may call Start; the _starts counter then tells the running Step to return at once.
 */
#include "View/Characters/ZqMotionClock.h"

#include <algorithm>
#include <cmath>

namespace zq {

void ZqMotionClock::Start(float endTick, bool loop, bool blend, std::vector<int32_t> events, float speed) {
    ++_starts;
    Tick = StartTick;
    EndTick = std::max(StartTick, endTick);
    Loop = loop;
    Blending = blend;
    BlendTick = 0;
    Events = std::move(events);
    EventIndex = 0;
    Speed = speed;
    BlendSpeed = 0;
    Done = false;
    StopLeft = 0;
    StopDecel = false;
}

void ZqMotionClock::HitStop(float fps) {
    _speedBeforeStop = Speed;
    const bool several = Events.size() >= 2;
    StopLeft = several ? StopMultiEventSeconds : StopOneEventSeconds;
    StopDecel = !several && fps > DecelFpsAbove;
}

bool ZqMotionClock::Report(const std::function<void(int)>& onEvent, bool all) {
    // The index moves before the call, so a handler that restarts the clip sees the event as delivered; a handler
    // that starts another clip ends this step.
    const uint32_t starts = _starts;
    while (size_t(EventIndex) < Events.size() && (all || Tick >= float(Events[size_t(EventIndex)]))) {
        const int index = EventIndex++;
        if (onEvent) onEvent(index);
        if (_starts != starts) return false;
    }
    return true;
}

void ZqMotionClock::Step(float dt, const std::function<void(int)>& onEvent) {
    dt = std::max(dt, 0.0f);
    float s = Speed;
    if (StopLeft > 0) {
        StopLeft -= dt;
        if (StopLeft <= 0) {
            StopLeft = 0;
            Speed = ResumeSpeed ? ResumeSpeed(*this) : _speedBeforeStop;
            s = Speed;
        } else if (StopDecel) {
            // Halves per call, not per second: 1 goes to 0.5, 0.25 and then 0.
            Speed = Speed * 0.5f < 0.2f ? 0 : Speed * 0.5f;
            s = Speed;
        } else {
            s = 0;
        }
    }
    const float advance = dt * TicksPerSecond * s;
    if (Blending) {
        BlendTick += s > 0 && BlendSpeed > 0 ? dt * TicksPerSecond * BlendSpeed : advance;
        if (BlendTick >= BlendTicks) {
            Blending = false;
            BlendTick = 0;
        }
    } else if (!Done) {
        // Tick stands still while the blend runs, so the clip starts moving on the step after it
        // ends.
        Tick += advance;
    }
    if (!Report(onEvent, false) || Tick < EndTick) return;
    if (Loop) {
        const float length = EndTick - StartTick;
        // The overshoot carries into the next round: with a length of 30, a Tick 2.5 past the end
        // resumes 2.5 after StartTick.
        Tick = length > 1 ? std::fmod(Tick - EndTick, length) + StartTick : StartTick;
        EventIndex = 0;
        return;
    }
    Tick = EndTick;
    // Events placed beyond EndTick are delivered here, since Tick will not reach them; Done stays
    // unset if a handler started a clip.
    if (Report(onEvent, true)) Done = true;
}

float ZqMotionClock::SecondsUntil(float clipTime) const {
    // The floor of 0.05 avoids a division by zero while a hit stop holds Speed at 0.
    const float rate = std::max(0.05f, Speed) * TicksPerSecond;
    float blend = 0;
    if (Blending) blend = (BlendTicks - BlendTick) / (BlendSpeed > 0 ? BlendSpeed * TicksPerSecond : rate);
    const float target = clipTime * ClipTicksPerSecond + StartTick;
    const float until = Tick < target ? blend + (target - Tick) / rate : blend;
    return until + std::max(0.0f, StopLeft);
}

}  // namespace zq
