/*
 * Reads a clip index per race from JSON and hands out the clips from the files it names. The
 * lookups go through Get, which parses an index on first demand and remembers the outcome, even a
 * failure. Load turns a clip name into a task that is held and shared by later requests. Ensure
 * requests all the clips an animation lacks before it waits for the first, then adds them as they
 * arrive.
 */
#include "View/Assets/ZqClipLibrary.h"

#include "Base/Console.h"
#include "Base/Json.h"
#include "Game/Services/ZqFs.h"
#include "View/Assets/GltfCache.h"

namespace zq {
namespace {

// The entry is taken by value because this coroutine may still be waiting when the library and its
// index are gone.
Task<ZqClipLibrary::ClipPtr> LoadClip(Task<GltfImportPtr> load, ZqClipLibrary::ClipEntry entry) {
    const GltfImportPtr import = co_await load;
    if (!import) co_return nullptr;
    const auto clips = import->Clips();
    for (const ZqClipLibrary::ClipPtr& clip : clips) {
        if (clip && clip->Name == entry.name) co_return clip;
    }
    // A file of one clip serves whatever that clip is called.
    co_return clips.size() == 1 ? clips.front() : nullptr;
}

Task<ZqClipLibrary::ClipPtr> Nothing() {
    co_return nullptr;
}

}  // namespace

std::string ZqClipLibrary::IndexPath(std::string_view race) {
    return "Character/Player/Anim/" + std::string(race) + "/index.json";
}

// The returned pointer stays good for the library's life: map nodes do not move and no race is
// erased.
const ZqClipLibrary::Race* ZqClipLibrary::Get(std::string_view race) {
    if (race.empty()) return nullptr;
    // Races compare without regard to case, so "Elf" and "elf" share one entry; the spelling asked
    // for first makes the index path.
    if (const auto known = _races.find(race); known != _races.end()) return known->second ? &*known->second : nullptr;
    std::optional<Race> read;
    try {
        const Path path = GltfCache::Resolve(IndexPath(race));
        if (!path.empty() && ZqFs::Exists(path)) {
            const Json root = MiniJson::Parse(ZqFs::ReadAllText(path));
            const Json* clips = root.Arr("clips");
            // An index with no clips counts as no index, while one whose items are all unusable
            // still gives a race without names.
            if (clips && clips->Size() > 0) {
                Race filled;
                for (const Json& item : clips->Items()) {
                    if (!item.IsObject()) continue;
                    ClipEntry entry;
                    item.Read("name", entry.name);
                    item.Read("file", entry.file);
                    item.Read("length", entry.length);
                    item.Read("bytes", entry.bytes);
                    // Of two items with the same name the first one wins, which keeps Names and
                    // ByName in step.
                    if (entry.name.empty() || entry.file.empty() || filled.ByName.contains(entry.name)) continue;
                    // The name must be copied before the entry is moved into the map.
                    filled.Names.push_back(entry.name);
                    filled.ByName.emplace(entry.name, std::move(entry));
                }
                read = std::move(filled);
            }
        }
    } catch (const std::exception& error) {
        Console::Warning("[zq] clip index {0}: {1}", race, error.what());
        read.reset();
    }
    // A missing or broken index is stored as well, so the file is not read again and its warning
    // comes once.
    const auto stored = _races.emplace(std::string(race), std::move(read)).first;
    return stored->second ? &*stored->second : nullptr;
}

std::span<const std::string> ZqClipLibrary::ClipNames(std::string_view race) {
    const Race* known = Get(race);
    return known ? std::span<const std::string>(known->Names) : std::span<const std::string>();
}

float ZqClipLibrary::Length(std::string_view race, std::string_view clipName) {
    const Race* known = Get(race);
    if (!known) return 0;
    const auto entry = known->ByName.find(clipName);
    // An unknown clip gives 0, just as an index item without a length does.
    return entry == known->ByName.end() ? 0 : entry->second.length;
}

std::optional<std::string> ZqClipLibrary::Find(std::string_view race, std::string_view exact,
                                               std::span<const std::string_view> contains) {
    const Race* known = Get(race);
    if (!known) return std::nullopt;
    if (!exact.empty() && known->ByName.contains(exact)) return std::string(exact);
    // The order of the words outranks the order of the names: "run", "walk" against the names
    // "Walk1", "Run1" gives "Run1".
    for (const std::string_view word : contains) {
        // An empty word would be found in the first name, whatever it is.
        if (word.empty()) continue;
        const std::string lowered = ToLower(word);
        for (const std::string& name : known->Names) {
            if (ToLower(name).find(lowered) != std::string::npos) return name;
        }
    }
    return std::nullopt;
}

Task<ZqClipLibrary::ClipPtr> ZqClipLibrary::Load(std::string race, std::string clipName) {
    const Race* known = Get(race);
    // Without a race the iterator is a mere blank; the test of known below comes first, so it is
    // never compared.
    const auto entry = known ? known->ByName.find(clipName) : decltype(known->ByName.end()){};
    if (!known || clipName.empty() || entry == known->ByName.end()) return Nothing();
    // The race is folded to match the caseless lookup, but the clip name is not: "Elf" and "ELF"
    // both give "ELF|Run" for "Run".
    const std::string key = ToUpper(race) + "|" + clipName;
    if (const auto held = _clips.find(key); held != _clips.end()) return held->second;
    Task<ClipPtr> load = LoadClip(_cache.Load(entry->second.file), entry->second);
    // The task is held from the start, so a request during the load joins it, and a failed load is
    // handed out again too.
    _clips.emplace(key, load);
    return load;
}

Task<bool> ZqClipLibrary::Ensure(Handle<Animation> animation, std::string race, std::vector<std::string> clipNames) {
    if (!animation || !Get(race)) co_return false;
    bool ok = true;
    std::vector<std::pair<std::string, Task<ClipPtr>>> pending;
    for (const std::string& name : clipNames) {
        if (name.empty() || animation->HasClip(name)) continue;
        Task<ClipPtr> load = Load(race, name);
        // A clip known at once to be missing spares the wait, but the others are still loaded.
        if (load.Succeeded() && !load.Result()) {
            ok = false;
        } else {
            pending.emplace_back(name, std::move(load));
        }
    }
    // Nothing of the library is touched from here on, so that it may go while this waits.
    for (auto& [name, load] : pending) {
        ClipPtr clip;
        std::string failure;
        try {
            clip = co_await load;
        } catch (const Cancelled&) {
            // Cancellation goes on to the caller instead of counting as a clip that failed.
            throw;
        } catch (const std::exception& error) {
            failure = error.what();
        }
        if (!failure.empty()) Console::Warning("[zq] clip {0} {1}: {2}", race, name, failure);
        // The animation may have been destroyed during the wait, so its handle is tested again
        // after each one.
        if (!animation) co_return false;
        if (!clip) {
            ok = false;
        } else if (!animation->HasClip(name)) {
            // The name was looked up again because another call, or a repeated name in the list,
            // may have added it during the wait.
            animation->AddClip(clip, name);
        }
    }
    co_return ok;
}

}  // namespace zq
