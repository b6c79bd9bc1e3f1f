/*
 * Remembers the size, modification stamp and digest of content files, so that an unchanged file
 * need not be hashed again. Load fills the map from a text file, lookups answer only while size
 * and stamp both match, and Save writes the map back. `_lock` guards the map and the dirty flag.
 * `_saveLock` is taken before it and held for a whole save, which keeps saves apart without making
 * lookups wait for the disk.
 */
#include "Net/Delivery/ZqContentIndex.h"

#include <algorithm>
#include <array>
#include <vector>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Net/Delivery/ZqContentFiles.h"
#include "Net/Delivery/ZqContentManifest.h"

namespace zq {
namespace {

// 100 ns steps from 0001-01-01 to 1970-01-01.
constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

// Digits are tested first, so that an empty field, a sign or a blank is refused whatever
// ParseInt64 would accept.
std::optional<int64_t> Unsigned(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return ParseInt64(text);
}

std::optional<int64_t> Signed(std::string_view text) {
    const std::string_view digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? text.substr(1) : text;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    // A plus is cut off and a minus kept: "+5" is parsed as "5", "-5" as it stands.
    return ParseInt64(text[0] == '+' ? digits : text);
}

}  // namespace

// One second after the Unix epoch gives 10,000,000 steps on top of the constant. The division
// drops what is below 100 ns, so times of 100 ns and 199 ns get the same stamp.
int64_t ZqContentIndex::StampOf(const Files::Info& file) {
    return file.ModifiedUnixNs / 100 + UnixEpochTicks;
}

std::shared_ptr<ZqContentIndex> ZqContentIndex::Load(const Path& root) {
    auto index = std::make_shared<ZqContentIndex>(root);
    const Path file = root / FileName;
    if (!Files::IsFile(file)) return index;
    try {
        index->Read(Files::ReadText(file));
    } catch (const std::exception&) {
        // Every file is then hashed again, which costs time but nothing else.
        const std::lock_guard lock(index->_lock);
        // Read may have stored some lines before it threw. Its own lock was released as the
        // exception left it, so taking the lock here cannot deadlock.
        index->_map.clear();
    }
    return index;
}

void ZqContentIndex::Read(std::string_view text) {
    const std::lock_guard lock(_lock);
    // One line for each line break, and one more for a last line without one.
    _map.reserve(_map.size() + std::ranges::count(text, '\n') + 1);
    for (const std::string_view line : SplitLines(text)) {
        // Four fields split by tabs; cut by hand, as an index holds a line for every file of the game.
        std::array<std::string_view, 4> fields;
        // Ends at 4 only for exactly four fields: a line with one tab stops at 2, and a tab behind
        // the fourth field makes it 5.
        size_t count = 0;
        for (size_t from = 0; count < fields.size();) {
            const size_t tab = line.find('\t', from);
            fields[count++] = line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from);
            if (tab == std::string_view::npos) break;
            from = tab + 1;
            if (count == fields.size()) count = fields.size() + 1;  // a fifth field
        }
        // A malformed line is dropped alone; its file merely counts as unknown.
        if (count != 4 || !ZqContentManifest::IsSha(fields[3]) || !ZqContentManifest::SafeRel(fields[0])) continue;
        const std::optional<int64_t> size = Unsigned(fields[1]);
        const std::optional<int64_t> stamp = Signed(fields[2]);
        if (size && stamp) {
            Entry entry{*size, *stamp};
            // The copy has no bound of its own and relies on IsSha having passed the field.
            std::ranges::copy(fields[3], entry.Sha256.begin());
            // Of two lines for one path the later wins.
            _map.insert_or_assign(std::string(fields[0]), entry);
        }
    }
}

void ZqContentIndex::Save() {
    const std::lock_guard saving(_saveLock);
    std::string text;
    {
        const std::lock_guard lock(_lock);
        // Pointers into the map spare copying the entries, but hold only while `_lock` does.
        std::vector<const std::pair<const std::string, Entry>*> entries;
        entries.reserve(_map.size());
        for (const auto& item : _map)
            entries.push_back(&item);
        // Sorted by path, so that equal contents give equal text.
        std::ranges::sort(entries, {}, [](const auto* item) { return std::string_view(item->first); });
        for (const auto* item : entries) {
            const Entry& entry = item->second;
            text += Format("{0}\t{1}\t{2}\t{3}\n", item->first, entry.Size, entry.Stamp, entry.Digest());
        }
        // Cleared under the same lock that the text was built under, so a Set during the write
        // below raises it again.
        _dirty = false;
    }
    Files::CreateFolders(Root);
    ZqContentFiles::WriteAtomic(Root / FileName, AsBytes(text));
}

// The caller must hold `_lock`, and for as long as it uses the pointer.
const ZqContentIndex::Entry* ZqContentIndex::Current(std::string_view rel, const Files::Info& file) const {
    const auto found = _map.find(rel);
    if (found == _map.end() || found->second.Size != static_cast<int64_t>(file.Size) ||
        found->second.Stamp != StampOf(file)) {
        return nullptr;
    }
    return &found->second;
}

std::optional<std::string> ZqContentIndex::Known(std::string_view rel, const Files::Info& file) const {
    const std::lock_guard lock(_lock);
    const Entry* entry = Current(rel, file);
    // Copied into a string of its own, so that the answer outlives the lock.
    return entry ? std::optional(std::string(entry->Digest())) : std::nullopt;
}

// Empty means unknown or changed, so the file must be hashed; false means that its digest is known
// and differs.
std::optional<bool> ZqContentIndex::KnownAs(std::string_view rel, const Files::Info& file, std::string_view sha) const {
    const std::lock_guard lock(_lock);
    const Entry* entry = Current(rel, file);
    return entry ? std::optional(EqualsIgnoreCase(entry->Digest(), sha)) : std::nullopt;
}

void ZqContentIndex::Set(std::string_view rel, const Path& file, std::string_view sha) {
    // Taken from the disk at this moment, so the file must not have changed since it was hashed.
    const std::optional<Files::Info> info = Files::Stat(file);
    if (!info) throw FileError("recording", file, ENOENT);
    const std::lock_guard lock(_lock);
    _dirty = true;
    // Anything that is no digest forgets the path, and the next lookup finds it unknown.
    if (!ZqContentManifest::IsSha(sha)) {
        _map.erase(std::string(rel));
        return;
    }
    Entry entry{static_cast<int64_t>(info->Size), StampOf(*info)};
    std::ranges::copy(ToLower(sha), entry.Sha256.begin());
    _map.insert_or_assign(std::string(rel), entry);
}

void ZqContentIndex::Remove(std::string_view rel) {
    const std::lock_guard lock(_lock);
    // Removing a path that is not there leaves the index clean, so no save is called for.
    if (const auto found = _map.find(rel); found != _map.end()) {
        _map.erase(found);
        _dirty = true;
    }
}

size_t ZqContentIndex::Count() const {
    const std::lock_guard lock(_lock);
    return _map.size();
}

bool ZqContentIndex::Dirty() const {
    const std::lock_guard lock(_lock);
    return _dirty;
}

void ZqContentIndex::SetDirty(bool dirty) {
    const std::lock_guard lock(_lock);
    _dirty = dirty;
}

}  // namespace zq
