/*
 * Answers which animation clips a race has and loads the ones a model lacks. Both lookups and
 * loading go through a per-race index that is parsed on the first question about the race and then
 * kept. `Find` turns an exact name or keywords into a listed clip name; `Ensure` maps such names
 * to files and adds the clips in them to the component.
 */
#include "View/Characters/ZqClipLibrary.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "Base/Console.h"
#include "Base/Json.h"
#include "View/Assets/GltfCache.h"

namespace zq {

// The casts matter: `std::tolower` is undefined for negative values, which a plain char can hold
// for bytes above 127.
bool ContainsNoCase(std::string_view text, std::string_view word) {
    return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

const ZqClipLibrary::Index* ZqClipLibrary::IndexOf(const std::string& race) {
    auto [at, fresh] = _indexes.try_emplace(race);
    // The entry exists before the file is read, so a missing, broken or empty index stays recorded
    // as none and is not tried or warned about again.
    if (fresh) {
        try {
            const Path file = GltfCache::Resolve("Character/Player/Anim/" + race + "/index.json");
            if (Files::IsFile(file)) {
                const Json root = MiniJson::Parse(Files::ReadText(file));
                Index index;
                for (const Json& clip : root["clips"].Items()) {
                    const std::string name = clip.Str("name");
                    const std::string glb = clip.Str("file");
                    // The first entry of a repeated name wins, so `Names` keeps file order without
                    // duplicates.
                    if (name.empty() || glb.empty() || index.FileOf.contains(name)) continue;
                    index.Names.push_back(name);
                    index.FileOf.emplace(name, glb);
                }
                if (!index.Names.empty()) at->second = std::move(index);
            }
        } catch (const std::exception& error) {
            Console::Warning("[zq] clip index {0}: {1}", race, error.what());
        }
    }
    return at->second ? &*at->second : nullptr;
}

bool ZqClipLibrary::HasIndex(const std::string& race) {
    return IndexOf(race) != nullptr;
}

std::optional<std::string> ZqClipLibrary::Find(const std::string& race, const std::string& exact,
                                               const std::vector<std::string>& keywords) {
    const Index* index = IndexOf(race);
    if (!index) return std::nullopt;
    if (!exact.empty() && index->FileOf.contains(exact)) return exact;
    // Keyword order outranks listing order: with keywords "run", "walk" and clips "Walk_A",
    // "Run_B", the result is "Run_B".
    for (const std::string& keyword : keywords) {
        if (keyword.empty()) continue;
        for (const std::string& name : index->Names) {
            if (ContainsNoCase(name, keyword)) return name;
        }
    }
    return std::nullopt;
}

// `names` is taken by value because it is read again after the awaits, when the caller's list may
// be gone.
Task<bool> ZqClipLibrary::Ensure(Handle<Animation> anim, std::string race, std::vector<std::string> names) {
    const Index* index = IndexOf(race);
    if (!anim || !index) co_return false;
    // A set, so that clips sharing one file load it once.
    std::set<std::string> files;
    for (const std::string& name : names) {
        const auto file = index->FileOf.find(name);
        if (!anim->HasClip(name) && file != index->FileOf.end()) files.insert(file->second);
    }
    for (const std::string& file : files) {
        const GltfImportPtr import = co_await _cache.Load(file);
        // The component can be destroyed while a load is awaited, so the handle is tested again
        // after each one.
        if (!anim || !import) continue;
        for (const auto& clip : import->Clips()) {
            if (!anim->HasClip(clip->Name)) anim->AddClip(clip, clip->Name);
        }
    }
    if (!anim) co_return false;
    co_return std::all_of(names.begin(), names.end(), [&](const std::string& name) { return anim->HasClip(name); });
}

}  // namespace zq
