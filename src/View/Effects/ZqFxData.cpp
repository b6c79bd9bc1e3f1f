/*
 * Loads the effect tables from JSON on a worker and answers lookups against the finished result.
 * Preload finds the folder and starts a task that parses into a store of its own, then gives it to
 * Report, which swaps it into the one process-wide state under a lock. Lookups take the published
 * store through Data and return null, zero or nothing until there is one. A generation number ties
 * a worker to the request that started it, so a new load, a manual publish or a reset voids its
 * late result.
 */
#include "View/Effects/ZqFxData.h"

#include <charconv>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

#include "Base/Console.h"
#include "Base/Json.h"
#include "Base/Scheduler.h"
#include "Game/Services/ZqFs.h"
#include "View/Assets/GltfCache.h"
#include "View/Characters/ZqMotionClock.h"

namespace zq::ZqFxData {

namespace {

// Lock guards Published, Error, Generation and Retired. Load and LoadRoot are used outside it, so
// Preload, LoadNow and ResetForTests must not run at the same time as each other.
struct State {
    // A plain mutex rather than an atomic shared_ptr: the handover must be visible to the thread sanitizer, and
    // the lock is held only to copy or swap a pointer or a message.
    std::mutex Lock;
    // Null until a load or Publish delivers. The store behind it is const, so readers hold the
    // lock only to copy the pointer and then read without it.
    std::shared_ptr<const Store> Published;
    // The message of a failed load; a failure sets this and leaves Published as it is.
    std::optional<std::string> Error;
    // Counts the loads started and the resets. A worker reports only while the count is still the one it started
    // under, so a load that was let go cannot write its result over the state of a later one.
    uint64_t Generation = 0;
    std::optional<Task<>> Load;
    /// The effect folder that the load reads; a world view on other content starts its own.
    Path LoadRoot;
    /// Data of other content that a later load replaced, kept so that pointers into it stay good.
    std::vector<std::shared_ptr<const Store>> Retired;
};

// The local static is built on first use, and the language runs that once even when several
// threads arrive together.
State& Current() {
    static State state;
    return state;
}

/// Hands a result over, unless it comes from a load whose generation is over.
void Report(std::optional<uint64_t> generation, std::shared_ptr<const Store> store, std::optional<std::string> error) {
    State& state = Current();
    // What is replaced is let go after the lock, so freeing a large table never holds up a reader.
    std::shared_ptr<const Store> previous;
    {
        const std::lock_guard lock(state.Lock);
        // Checked under the same lock as the swap, so the generation cannot change between the
        // two. Publish passes no generation and is never turned away here.
        if (generation && *generation != state.Generation) return;
        if (error) {
            state.Error = std::move(error);
        } else {
            previous = std::exchange(state.Published, std::move(store));
        }
    }
}

// Reads one reference leniently: absent members become defaults such as -1 for tier and level, and
// an unreadable id becomes 0.
FxRef Ref(const Json& object) {
    FxRef ref;
    ref.Id = ParseId(object.Str("id"));
    ref.Script = Text(object, "script");
    ref.Phase = Text(object, "phase");
    ref.Tier = Int(object, "tier", -1);
    ref.Level = Int(object, "level", -1);
    // 255 stands for an absent slot, while a slot whose text cannot be parsed becomes 0. Neither
    // passes the 1 to 239 check that ReadTable makes before it registers a weapon code.
    ref.Slot = object.Has("slot") ? int(ParseId(object.Str("slot"))) : 255;
    ref.Sub = Text(object, "sub");
    ref.Attach = IsTrue(object, "attach");
    ref.None = IsTrue(object, "none");
    ref.Duration = object["duration"].ToFloat(0);
    const std::string meaning = object.Str("slot_meaning");
    // Cuts the 7 characters of the prefix, so "weapon bow" yields "bow". Other meanings leave
    // Weapon unset.
    if (meaning.starts_with("weapon ")) ref.Weapon = std::string(Trim(std::string_view(meaning).substr(7)));
    return ref;
}

// Reads a clip list and, as a side effect, records each named clip's event frames in the store. A
// null list gives an empty result, and entries that are not objects are skipped.
std::vector<FxClip> Clips(const Json* list, Store& store, bool fallback = false) {
    std::vector<FxClip> clips;
    if (!list) return clips;
    for (const Json& entry : list->Items()) {
        if (!entry.IsObject()) continue;
        FxClip clip;
        clip.Clip = Text(entry, "clip");
        clip.File = Text(entry, "file");
        clip.Weapon = Text(entry, "weapon");
        clip.Tier = Int(entry, "tier", -1);
        clip.Kind = Int(entry, "kind", -1);
        clip.Fallback = fallback;
        // A fallback entry says its mode with a number of its own in place of the flag.
        clip.Combat = fallback ? entry["mode_or_weapon"].ToNum(0) == 1 : IsTrue(entry, "combat");
        clip.Length = entry["length"].ToFloat(0);
        const Json* frames = entry.Arr("event_frames");
        // Frames take precedence over times; an empty frame list falls through to "event_times",
        // which fills Events but leaves Frames empty.
        if (frames && frames->Size() > 0) {
            for (const Json& frame : frames->Items()) {
                clip.Frames.push_back(frame.ToInt(0));
                // Turns the clock's tick into seconds from the clip's start: a tick of 4960
                // becomes (4960 - 160) / 4800 = 1 second. Events and Frames stay parallel, one
                // entry each per frame.
                clip.Events.push_back(float(ZqMotionClock::EventTick(clip.Frames.back()) - 160) / 4800);
            }
            // Stored by clip name alone, so when several records or races use the same clip, the
            // one read last decides its frames.
            if (clip.Clip) store.EventFrames[*clip.Clip] = std::make_shared<const std::vector<int>>(clip.Frames);
        } else if (const Json* times = entry.Arr("event_times")) {
            for (const Json& time : times->Items())
                clip.Events.push_back(time.ToFloat(0));
        }
        clips.push_back(std::move(clip));
    }
    return clips;
}

// Reads one member of the file into records keyed by table number and index. Table 1 uses other
// member names and another sound layout than the rest, hence the checks on it below.
void ReadTable(const Json& root, std::string_view member, int table, Store& store) {
    const Json* list = root.Arr(member);
    if (!list) return;
    for (const Json& object : list->Items()) {
        if (!object.IsObject()) continue;
        SfFx record{.Table = table, .Index = Int(object, "index", 0), .Class = Int(object, "class", 0)};
        record.Name = Text(object, "name");
        if (!record.Name) record.Name = Text(object, "description");
        record.Group = Text(object, table == 1 ? "element" : "mastery");
        // Only the first entry of the per-level list is used; without one, Motion keeps its
        // default of 255.
        if (const Json* motions = object.Arr(table == 1 ? "motion_type_per_level" : "attack_type_per_level");
            motions && motions->Size() > 0)
            record.Motion = (*motions)[0].ToInt(255);
        if (const Json* effects = object.Arr("effects")) {
            for (const Json& effect : effects->Items())
                if (effect.IsObject()) record.Effects.push_back(Ref(effect));
        }
        if (const Json* sounds = object.Arr("sounds")) {
            for (const Json& sound : sounds->Items()) {
                if (!sound.IsObject()) continue;
                // Outside table 1 a sound entry is one sound with its own phase and tier. In table
                // 1 it is one level holding up to three phase objects, so an entry for level 3
                // with "cast" and "damage" gives two sounds, both at level 3.
                if (table != 1) {
                    record.Sounds.push_back({.Id = ParseId(sound.Str("id")),
                                             .Phase = Text(sound, "phase"),
                                             .Tier = Int(sound, "tier", -1),
                                             .Silent = IsTrue(sound, "silent")});
                    continue;
                }
                const int level = Int(sound, "level", -1);
                for (const char* phase : {"cast", "invoke", "damage"}) {
                    const Json* part = sound.Obj(phase);
                    if (!part) continue;
                    // Silence may be written here as true or as a number other than 0, so both
                    // forms are accepted.
                    record.Sounds.push_back({.Id = part->Int<uint32_t>("id", 0),
                                             .Phase = std::string(phase),
                                             .Level = level,
                                             .Silent = IsTrue(*part, "silent") || (*part)["silent"].ToNum(0) != 0});
                }
            }
        }
        if (const Json* byRace = object.Obj("clips")) {
            for (const JsonMember& race : byRace->Members())
                record.Clips[race.Key] = Clips(race.Value.IsArray() ? &race.Value : nullptr, store);
        }
        // A fallback list only fills a skeleton that has no clips of its own.
        if (const Json* byRace = object.Obj("clips_fallback")) {
            for (const JsonMember& race : byRace->Members()) {
                // Indexing creates the entry when the skeleton is new, so the emptiness test
                // covers both a missing list and one that held no clips.
                auto& list = record.Clips[race.Key];
                if (!list.empty() || !race.Value.IsArray()) continue;
                list = Clips(&race.Value, store, true);
            }
        }
        // MotionKinds is set whenever the member is an array, even an empty one, so an absent list
        // can be told from an empty one.
        if (const Json* kinds = object.Arr("motion_kinds")) {
            std::vector<int> values;
            for (const Json& kind : kinds->Items()) {
                if (kind.IsObject()) {
                    // A kind that is itself an object has no single number and becomes -1; a
                    // missing one becomes 0.
                    values.push_back(kind["kind"].IsObject() ? -1 : Int(kind, "kind", 0));
                } else {
                    values.push_back(kind.ToInt(-1));
                }
            }
            record.MotionKinds = std::move(values);
        }
        record.AttackClips = Clips(object.Arr("attack_clips"), store);
        // Must come before the record is moved into the store below. A later reference with the
        // same id replaces the earlier one, across tables as well.
        for (const FxRef& ref : record.Effects) {
            store.ById[ref.Id] = ref;
            if (ref.Weapon && ref.Slot >= 1 && ref.Slot <= 239) store.WeaponCodes[*ref.Weapon] = ref.Slot;
        }
        // Two entries with the same index in one table do not merge: the later one replaces the
        // whole record.
        store.Sf[{table, record.Index}] = std::move(record);
    }
}

}  // namespace

bool IsTrue(const Json& object, std::string_view key) {
    const Json& value = object[key];
    return value.IsBool() && value.ToBool();
}

// Null, objects and arrays count as absent; numbers and booleans are turned into text, so an id or
// name written without quotes still reads.
std::optional<std::string> Text(const Json& object, std::string_view key) {
    const Json& value = object[key];
    if (value.IsString() || value.IsNumber() || value.IsBool()) return value.ToStr();
    return std::nullopt;
}

std::string Text(const Json& object, std::string_view key, std::string_view fallback) {
    return Text(object, key).value_or(std::string(fallback));
}

float Number(const Json& object, std::string_view key, float fallback) {
    const Json& value = object[key];
    if (value.IsNull() || value.IsObject() || value.IsArray()) return fallback;
    return value.ToFloat(fallback);
}

int Int(const Json& object, std::string_view key, int fallback) {
    const Json& value = object[key];
    if (value.IsNull() || value.IsObject() || value.IsArray()) return fallback;
    return value.ToInt(fallback);
}

// Accepts decimal or "0x" hexadecimal, so "31" and "0x1F" both give 31. The whole trimmed text has
// to be digits: "12a", a lone "0x", a sign or a value beyond 32 bits gives 0, which callers cannot
// tell from a written 0.
uint32_t ParseId(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return 0;
    uint32_t value = 0;
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

std::shared_ptr<Store> Parse(std::string_view text) {
    auto store = std::make_shared<Store>();
    const Json root = MiniJson::Parse(text);
    // These table numbers are the first half of the Sf key, so lookups such as Monster and the
    // lending rules depend on them.
    ReadTable(root, "skills", 0, *store);
    ReadTable(root, "forces", 1, *store);
    ReadTable(root, "class_skills", 2, *store);
    ReadTable(root, "monsters", 9, *store);
    // Runs once all four tables are in, because a rule names borrower and donor by table and may
    // cross from one to another.
    if (LendEffects) Lend(*store);
    const Json& general = root["general_attack"];
    if (const Json* byWeapon = general.Obj("by_weapon")) {
        for (const JsonMember& weapon : byWeapon->Members()) {
            const Json* hit = weapon.Value.Obj("hit");
            if (!hit) continue;
            FxRef ref = Ref(*hit);
            ref.Phase = "hit";
            std::string key = weapon.Key;
            // Trailing question marks are dropped so that a key like "BOW?" is found as "BOW".
            // Keys that become equal this way share one entry, and the last one wins.
            while (key.ends_with('?'))
                key.pop_back();
            store->ById[ref.Id] = ref;
            store->GeneralHits[key] = std::move(ref);
        }
    }
    // These references are reachable by id only; they enter neither Sf nor GeneralHits.
    for (const char* member : {"critical_and_character", "bullets"}) {
        if (const Json* list = general.Arr(member)) {
            for (const Json& object : list->Items())
                if (object.IsObject()) store->ById[Ref(object).Id] = Ref(object);
        }
    }
    // Read after the tables, so the event frames of these clips replace those of a record's clip
    // with the same name.
    if (const Json* clips = general.Obj("attack_clips")) {
        for (const JsonMember& race : clips->Members())
            store->AttackClips[race.Key] = Clips(race.Value.IsArray() ? &race.Value : nullptr, *store);
    }
    return store;
}

void Publish(std::shared_ptr<const Store> store) {
    State& state = Current();
    {
        // Data handed in wins over a load under way.
        const std::lock_guard lock(state.Lock);
        // Ends the generation of a running worker before the new data goes in, so its result is
        // dropped whether it arrives before or after the swap.
        ++state.Generation;
    }
    Report(std::nullopt, std::move(store), std::nullopt);
}

void LoadList(const Path& root, Store& store) {
    const Path file = root / "magic_list.json";
    if (!ZqFs::Exists(file)) return;
    const Json list = MiniJson::Parse(ZqFs::ReadAllText(file));
    if (const Json* entries = list.Arr("entries")) {
        for (const Json& entry : entries->Items()) {
            const uint32_t id = ParseId(entry.Str("id"));
            // Keeps the first entry of an id. Entries without a readable id all map to 0, so just
            // the first of those remains.
            if (store.List.contains(id)) continue;
            FxRef ref{.Id = id, .Script = Text(entry, "ref"), .None = IsTrue(entry, "none")};
            store.List.emplace(id, std::move(ref));
        }
    }
}

void Preload() {
    State& state = Current();
    const Path root = Root();
    // Load has to be tested too: LoadRoot starts out empty and would equal the empty root of
    // content without effect data. A load that failed also counts, so the same folder is not tried
    // again.
    if (state.Load && state.LoadRoot == root) return;
    uint64_t generation = 0;
    {
        const std::lock_guard lock(state.Lock);
        generation = ++state.Generation;
        // What was found for other content, data or failure, does not hold for this one.
        if (state.Load) {
            // Retired rather than freed, since callers may hold raw pointers from Sf or ById. It
            // happens under the lock that raised the generation, so the old worker cannot publish
            // in between.
            if (state.Published) state.Retired.push_back(std::exchange(state.Published, nullptr));
            state.Error.reset();
        }
    }
    state.LoadRoot = root;
    // The worker gets copies of the folder and generation and reaches the shared state only
    // through Report.
    state.Load = RunOnWorker([root, generation] {
        try {
            // Thrown inside the task so that a missing folder ends up in Error like any other
            // failed load.
            if (root.empty()) throw std::runtime_error("Effect/skill_effects.json not found");
            std::shared_ptr<Store> store = Parse(ZqFs::ReadAllText(root / "skill_effects.json"));
            // A broken magic list does not cost the main data: the store is still published, with
            // the message in ListError.
            try {
                LoadList(root, *store);
            } catch (const std::exception& error) {
                store->ListError = error.what();
            }
            Report(generation, std::move(store), std::nullopt);
        } catch (const std::exception& error) {
            Report(generation, nullptr, error.what());
        }
    });
}

// Returns after a failure too, so callers need to check Ready or Error afterwards.
void LoadNow() {
    if (Ready()) return;
    Preload();
    State& state = Current();
    // The worker reports before its task ends; waiting on the flag keeps the frame loop's scheduler out of it.
    while (!Ready() && !Error()) {
        // Ends the wait when the task is over but left neither data nor an error, as when its
        // result was dropped.
        if (state.Load && !state.Load->IsPending()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void ResetForTests() {
    State& state = Current();
    // A load still at work is let go with the rest: its generation is over, so whatever it finds is dropped.
    state.Load.reset();
    state.LoadRoot.clear();
    // Declared before the lock guard, so they are destroyed after it and the stores are freed with
    // the lock released.
    std::shared_ptr<const Store> previous;
    std::vector<std::shared_ptr<const Store>> retired;
    const std::lock_guard lock(state.Lock);
    ++state.Generation;
    previous = std::exchange(state.Published, nullptr);
    retired = std::exchange(state.Retired, {});
    state.Error.reset();
}

bool Ready() {
    return Data() != nullptr;
}

std::optional<std::string> Error() {
    State& state = Current();
    const std::lock_guard lock(state.Lock);
    return state.Error;
}

// The returned pointer keeps its store alive, so a caller works on one consistent snapshot even if
// another is published meanwhile.
std::shared_ptr<const Store> Data() {
    State& state = Current();
    const std::lock_guard lock(state.Lock);
    return state.Published;
}

const SfFx* Sf(int table, int index) {
    const auto store = Data();
    if (!store) return nullptr;
    const auto found = store->Sf.find({table, index});
    // The published store lives for the process once loaded, so a pointer into it stays good.
    return found == store->Sf.end() ? nullptr : &found->second;
}

const FxRef* ById(uint32_t id) {
    const auto store = Data();
    if (!store) return nullptr;
    const auto found = store->ById.find(id);
    return found == store->ById.end() ? nullptr : &found->second;
}

const FxRef* ListMagic(uint32_t id) {
    const auto store = Data();
    if (!store) return nullptr;
    const auto found = store->List.find(id);
    return found == store->List.end() ? nullptr : &found->second;
}

std::optional<std::string> ListError() {
    const auto store = Data();
    return store ? store->ListError : std::nullopt;
}

// 0 cannot clash with a real code, because ReadTable registers only 1 to 239.
int WeaponCode(std::string_view weapon) {
    const auto store = Data();
    if (!store || weapon.empty()) return 0;
    const auto found = store->WeaponCodes.find(weapon);
    return found == store->WeaponCodes.end() ? 0 : found->second;
}

int Records() {
    const auto store = Data();
    return store ? int(store->Sf.size()) : 0;
}

int LentCount() {
    const auto store = Data();
    return store ? store->Lent : 0;
}

bool Drawn(const SfFx& record) {
    for (const FxRef& ref : record.Effects)
        if (ref.Script && !ref.None) return true;
    return false;
}

// Looks for the data file and takes its parent, so a folder without that file counts as no folder.
Path Root() {
    const Path file = GltfCache::Resolve("Effect/skill_effects.json");
    return !file.empty() && ZqFs::Exists(file) ? ZqFs::Resolve(file).parent_path() : Path();
}

const SfFx* Monster(int recIndex) {
    return Sf(9, recIndex);
}

// An empty or unknown weapon falls back to the "NONE" entry; the result is null only when that is
// missing as well.
const FxRef* GeneralHit(std::string_view weapon) {
    const auto store = Data();
    if (!store) return nullptr;
    if (!weapon.empty()) {
        if (const auto found = store->GeneralHits.find(weapon); found != store->GeneralHits.end())
            return &found->second;
    }
    const auto none = store->GeneralHits.find("NONE");
    return none == store->GeneralHits.end() ? nullptr : &none->second;
}

// The list has an owner of its own, so it outlives the store for as long as the caller holds it.
std::shared_ptr<const std::vector<int>> EventFrames(std::string_view clip) {
    const auto store = Data();
    if (!store || clip.empty()) return nullptr;
    const auto found = store->EventFrames.find(clip);
    return found == store->EventFrames.end() ? nullptr : found->second;
}

}  // namespace zq::ZqFxData
