/*
 * Keeps looping effects running on character views for as long as the caller keeps asking for
 * them. ZqBuffAura holds two slots per view, each following one wanted id, while ZqCarrierAura
 * holds one effect chosen by race. Both Update methods expect the full list every frame: they mark
 * each listed view in _book, start or renew its effects, and finally sweep out the views that were
 * not listed. An effect that ended by itself is started again, but not before its retry time.
 */
#include "View/World/ZqBuffAura.h"

#include "Game/World/ZqContLists.h"
#include "View/Characters/CharacterView.h"

namespace zq {

std::function<FxRunPtr(const std::string&, const Handle<CharacterView>&)> ZqBuffAura::Start = ZqBuffAura::DefaultStart;
std::function<FxRunPtr(const std::string&, const Handle<CharacterView>&)> ZqCarrierAura::Start =
    ZqCarrierAura::DefaultStart;

// The hook comes first, then the unscaled scene time of the given view; with neither the time is
// 0.
double AuraNow(const std::function<double()>& hook, const Handle<CharacterView>& anyView) {
    if (hook) return hook();
    return anyView ? anyView->GetScene().Time.Unscaled : 0;
}

FxRunPtr ZqBuffAura::DefaultStart(const std::string& script, const Handle<CharacterView>& view) {
    return FxPort::Start({.Script = script, .At = view, .Essential = false, .Loop = true, .Follow = true});
}

void ZqBuffAura::Update(std::span<const Want> wants) {
    _book.BeginFrame();
    std::optional<double> now;
    for (const Want& want : wants) {
        if (!want.View) continue;
        const uint64_t key = want.View.Id();
        // The view is marked before the hidden check, so a hidden one keeps its entry and Decide
        // settles what happens to its slots.
        _book.Saw(key);
        auto found = _book.On.find(key);
        if (found == _book.On.end()) {
            if (want.Hidden || (want.Id0 == 0 && want.Id1 == 0)) continue;
            found = _book.On.emplace(key, Entry{.View = want.View}).first;
        }
        // The clock is read at most once a frame, from the first view that needs it, so all slots
        // are compared with the same time.
        if (!now) now = AuraNow(Now, want.View);
        std::array<Slot, 2>& slots = found->second.Slots;
        Apply(want.View, slots[0], want.Id0, want.Hidden, *now);
        Apply(want.View, slots[1], want.Id1, want.Hidden, *now);
        const auto idle = [](const Slot& slot) { return slot.Id == 0 && !FxPort::Alive(slot.M); };
        // An entry goes once both slots have id 0 and no living effect. Its view costs nothing
        // until an id is wanted again.
        if (idle(slots[0]) && idle(slots[1])) _book.On.erase(found);
    }
    _book.Sweep(HaltBoth);
}

void ZqBuffAura::Apply(const Handle<CharacterView>& view, Slot& slot, uint32_t want, bool hidden, double now) {
    switch (ZqContAura::Decide(slot.Id, want, hidden)) {
        case ZqContAura::Step::Clear: Halt(slot); return;
        case ZqContAura::Step::Replace:
            Halt(slot);
            Begin(view, slot, want, now);
            return;
        case ZqContAura::Step::Keep:
            // The id is unchanged, so the effect is renewed only if it has died, has a script and
            // its retry time has come. Without the wait a script that keeps failing would be
            // started every frame.
            if (FxPort::Alive(slot.M) || slot.NoScript || now < slot.Retry) return;
            Begin(view, slot, want, now);
            return;
    }
}

void ZqBuffAura::Begin(const Handle<CharacterView>& view, Slot& slot, uint32_t id, double now) {
    const std::optional<std::string> script = ScriptOf ? ScriptOf(id) : std::nullopt;
    // An id that the magic list does not know stays idle, so that it is asked again next frame.
    if (!script) return;
    // The id is stored even if Start gives no run, so the next frame sees it as kept and waits for
    // Retry.
    slot.Id = id;
    // An empty script means a known id with nothing to show; the mark keeps Apply from trying
    // again.
    slot.NoScript = script->empty();
    slot.Retry = now + RetrySeconds;
    if (!slot.NoScript && Start) slot.M = Start(*script, view);
    ++Started;
}

// Counts a stop for a living effect or a set id, then resets the slot. A second call finds it
// empty and counts nothing, and a following Begin starts without an old retry time.
void ZqBuffAura::Halt(Slot& slot) {
    if (FxPort::Alive(slot.M)) {
        slot.M->Stop();
        ++Stopped;
    } else if (slot.Id != 0) {
        ++Stopped;
    }
    slot = {};
}

void ZqBuffAura::HaltBoth(Entry& entry) {
    Halt(entry.Slots[0]);
    Halt(entry.Slots[1]);
}

bool ZqBuffAura::Has(const Handle<CharacterView>& view) {
    return view && _book.On.contains(view.Id());
}

// Gives 0 for a view without an entry and for any list other than 0 or 1.
uint32_t ZqBuffAura::IdOf(const Handle<CharacterView>& view, int list) {
    if (!Has(view) || list < 0 || list > 1) return 0;
    return _book.On.at(view.Id()).Slots[size_t(list)].Id;
}

FxRunPtr ZqBuffAura::MagicOf(const Handle<CharacterView>& view, int list) {
    if (!Has(view) || list < 0 || list > 1) return nullptr;
    const FxRunPtr& run = _book.On.at(view.Id()).Slots[size_t(list)].M;
    // A slot can keep its id after its effect has ended, so the run is returned only while it
    // lives.
    return FxPort::Alive(run) ? run : nullptr;
}

void ZqBuffAura::Clear() {
    _book.Clear(HaltBoth);
}

// Played as a loop, so that stopping it takes the crystal off at once: a one-shot crystal would stay on a player who
// no longer carries the chip for the whole life of its pieces.
FxRunPtr ZqCarrierAura::DefaultStart(const std::string& script, const Handle<CharacterView>& view) {
    return FxPort::Start({.Script = script, .At = view, .Essential = true, .Loop = true, .Follow = true});
}

std::string ZqCarrierAura::ScriptOf(int race) {
    switch (race) {
        case 0: return "magic/effect/character/loop/crystal_be_mag.json";
        case 1: return "magic/effect/character/loop/crystal_co_mag.json";
        // Any race other than 0 and 1 shares this script.
        default: return "magic/effect/character/loop/crystal_ac_mag.json";
    }
}

void ZqCarrierAura::Update(std::span<const Carrier> carriers) {
    _book.BeginFrame();
    std::optional<double> now;
    for (const Carrier& carrier : carriers) {
        if (!carrier.View) continue;
        const uint64_t key = carrier.View.Id();
        _book.Saw(key);
        if (!now) now = AuraNow(Now, carrier.View);
        const auto found = _book.On.find(key);
        // A living effect is left alone, and a dead one waits for its retry time.
        if (found != _book.On.end() && (FxPort::Alive(found->second.M) || found->second.Retry > *now)) continue;
        FxRunPtr run = Start ? Start(ScriptOf(carrier.Race), carrier.View) : nullptr;
        if (found == _book.On.end()) {
            _book.On.emplace(key, Entry{.View = carrier.View, .M = std::move(run), .Retry = *now + RetrySeconds});
            // Only a new entry counts as started; renewing a dead effect does not, which matches
            // the one stop counted when the entry is swept.
            ++Started;
        } else {
            found->second.M = std::move(run);
            found->second.Retry = *now + RetrySeconds;
        }
    }
    _book.Sweep([](Entry& entry) {
        Halt(entry);
        ++Stopped;
    });
}

// Does not touch Stopped: the sweep counts its stops itself, and Clear ends the effects without
// counting them.
void ZqCarrierAura::Halt(Entry& entry) {
    if (FxPort::Alive(entry.M)) entry.M->Stop();
}

bool ZqCarrierAura::Has(const Handle<CharacterView>& view) {
    return view && _book.On.contains(view.Id());
}

void ZqCarrierAura::Clear() {
    _book.Clear(Halt);
}

}  // namespace zq
