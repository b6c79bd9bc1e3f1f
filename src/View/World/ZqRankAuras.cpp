/*
 * Keeps up to four looping effects on each character: rank, vice, stone and marker, one slot each.
 * Update takes the wanted state of every view once a frame, and Keep starts or restarts a slot's
 * effect through Begin, while Halt stops it and empties the slot. Entries in _book are keyed by
 * view id and exist only while some slot has an id. Start and ScriptOf are replaceable functions,
 * and an unset one simply means that no effect runs.
 */
#include "View/World/ZqRankAuras.h"

#include "View/Characters/CharacterView.h"
#include "View/World/ZqBuffAura.h"

namespace zq {

std::function<FxRunPtr(const std::string&, const Handle<CharacterView>&, bool, float)> ZqRankAuras::Start =
    ZqRankAuras::DefaultStart;

FxRunPtr ZqRankAuras::DefaultStart(const std::string& script, const Handle<CharacterView>& view, bool loop,
                                   float scale) {
    return FxPort::Start(
        {.Script = script, .At = view, .Essential = true, .Loop = loop, .Follow = true, .Scale = scale});
}

// Works back from a running vice effect's id to its race, so that the matching closing effect can
// be found; any id but those of races 0 and 1 counts as race 2.
int ZqRankAuras::RaceOfVice(uint32_t id) {
    if (id == ZqRankAura::ViceSkillId(0, false)) return 0;
    if (id == ZqRankAura::ViceSkillId(1, false)) return 1;
    return 2;
}

void ZqRankAuras::Update(std::span<const In> list) {
    _book.BeginFrame();
    std::optional<double> now;
    for (const In& in : list) {
        if (!in.View) continue;
        const uint64_t key = in.View.Id();
        _book.Saw(key);
        auto found = _book.On.find(key);
        // A hidden view loses its effects and its entry at once; when it shows again, its effects
        // start afresh.
        if (in.Hidden) {
            if (found != _book.On.end()) {
                HaltAll(found->second.S);
                _book.On.erase(found);
            }
            continue;
        }
        if (found == _book.On.end()) {
            if (in.W.Rank == 0 && in.W.ViceSkill == 0 && in.W.Stone == 0 && in.Marker < 0) continue;
            found = _book.On.emplace(key, Entry{.View = in.View}).first;
        }
        // Read at most once per call, and only when some view needs it, so all slots share the
        // same time.
        if (!now) now = AuraNow(Now, in.View);
        Slots& s = found->second.S;
        // Reset leaves the marker running, as that slot follows its own id below.
        if (in.Reset) {
            Halt(s[Rank]);
            Halt(s[Vice]);
            Halt(s[Stone]);
        }
        Keep(in.View, s[Rank], in.W.Rank, in.W.Scale, *now);
        if (in.W.ViceSkillEnds && FxPort::Alive(s[Vice].M)) {
            // The closing effect plays once and is not kept; the aura goes all the same.
            const std::optional<std::string> closing =
                ScriptOf ? ScriptOf(ZqRankAura::ViceSkillId(RaceOfVice(s[Vice].Id), true)) : std::nullopt;
            if (closing && !closing->empty() && Start) Start(*closing, in.View, false, 1);
            Halt(s[Vice]);
        } else {
            Keep(in.View, s[Vice], in.W.ViceSkill, 1, *now);
        }
        Keep(in.View, s[Stone], in.W.Stone, 1, *now);
        const uint32_t marker = ZqRankAura::MarkerId(in.Marker);
        // Unlike the other slots, a changed marker replaces a running one immediately, and a
        // marker id of 0 stops it.
        if (marker != s[Marker].Id) {
            Halt(s[Marker]);
            if (marker != 0) Begin(in.View, s[Marker], marker, 1, *now);
        } else if (marker != 0) {
            Keep(in.View, s[Marker], marker, 1, *now);
        }
        if (s[Rank].Id == 0 && s[Vice].Id == 0 && s[Stone].Id == 0 && s[Marker].Id == 0) _book.On.erase(found);
    }
    _book.Sweep([](Entry& entry) { HaltAll(entry.S); });
}

void ZqRankAuras::Keep(const Handle<CharacterView>& view, Slot& slot, uint32_t want, float scale, double now) {
    // A live run is left alone even if want has changed or become 0; the new value counts once the
    // run ends or a Reset halts it.
    if (FxPort::Alive(slot.M)) return;
    if (slot.Id != 0) {
        // An id without a script is not tried again until want changes. One whose start failed
        // waits until Retry.
        if (want == slot.Id && (slot.NoScript || now < slot.Retry)) return;
        if (want != slot.Id) {
            slot.Id = 0;
            slot.NoScript = false;
        }
    }
    if (want != 0) Begin(view, slot, want, scale, now);
}

void ZqRankAuras::Begin(const Handle<CharacterView>& view, Slot& slot, uint32_t id, float scale, double now) {
    const std::optional<std::string> script = ScriptOf ? ScriptOf(id) : std::nullopt;
    slot.Id = id;
    slot.NoScript = !script || script->empty();
    slot.M = !slot.NoScript && Start ? Start(*script, view, true, scale) : nullptr;
    // A successful start sets Retry to 0, so a run that later ends by itself is restarted at the
    // next Keep.
    slot.Retry = slot.M ? 0 : now + RetrySeconds;
    ++Started;
}

void ZqRankAuras::Halt(Slot& slot) {
    if (FxPort::Alive(slot.M)) {
        slot.M->Stop();
        ++Stopped;
    }
    // Clears the id, NoScript and Retry too, so the next Keep may start the same id without
    // waiting.
    slot = {};
}

void ZqRankAuras::HaltAll(Slots& slots) {
    for (Slot& slot : slots)
        Halt(slot);
}

FxRunPtr ZqRankAuras::RankMagic(const Handle<CharacterView>& view) {
    if (!view) return nullptr;
    const auto found = _book.On.find(view.Id());
    if (found == _book.On.end()) return nullptr;
    const FxRunPtr& run = found->second.S[Rank].M;
    // A run that has ended but still sits in its slot is reported as null.
    return FxPort::Alive(run) ? run : nullptr;
}

uint32_t ZqRankAuras::IdOf(const Handle<CharacterView>& view, SlotIndex slot) {
    if (!view) return 0;
    const auto found = _book.On.find(view.Id());
    return found == _book.On.end() ? 0 : found->second.S[slot].Id;
}

void ZqRankAuras::Clear() {
    _book.Clear([](Entry& entry) { HaltAll(entry.S); });
}

}  // namespace zq
