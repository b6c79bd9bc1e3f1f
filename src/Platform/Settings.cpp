/*
 * Keeps typed values in a map and saves them as JSON. Changes only mark the store as dirty;
 * `Flush` wakes a background thread, which gathers requests for a moment and then calls
 * `FlushNow`, the one place that writes. A lock of its own keeps whole writes in order, while the
 * lock on the values is released during file access. `Close` replaces the thread handle outside
 * that lock, so calls of `Open` and `Close` must not overlap.
 */
#include "Platform/Settings.h"

#include "Base/Console.h"
#include "Base/Json.h"

namespace zq {
namespace {

/// How long a flush waits for further ones.
constexpr std::chrono::milliseconds CoalesceTime{250};

// The file has an object for each kind of value, in the order of the variant.
constexpr std::string_view Sections[] = {"texts", "ints", "floats"};

}  // namespace

Settings::~Settings() {
    Close();
}

Settings& Settings::Current() {
    static Settings settings;
    return settings;
}

void Settings::Open(Path file) {
    // Unsaved changes go to the old file, and its values do not mix with the new ones.
    Close();
    const std::lock_guard lock(_mutex);
    _file = std::move(file);
    Load();
    _writer = std::jthread([this](const std::stop_token& stop) { WriteInBackground(stop); });
}

void Settings::Close() {
    // Assigning an empty thread asks the old one to stop and joins it. `_mutex` must not be held
    // here, since the writer needs it to finish.
    _writer = {};
    // Saves changes for which no flush was asked, and has to run before the file name is cleared.
    FlushNow();
    const std::lock_guard lock(_mutex);
    _file.clear();
    _values.clear();
    _dirty = false;
}

void Settings::Load() {
    if (!Files::IsFile(_file)) return;
    try {
        const Json root = MiniJson::Parse(Files::ReadText(_file));
        if (!root.IsObject()) throw DataError("it does not hold an object");
        for (const auto& [key, value] : root[Sections[0]].Members()) {
            _values[key] = value.ToStr();
        }
        for (const auto& [key, value] : root[Sections[1]].Members()) {
            _values[key] = value.ToInt();
        }
        for (const auto& [key, value] : root[Sections[2]].Members()) {
            _values[key] = value.ToFloat();
        }
    } catch (const std::runtime_error& error) {
        // Moved out of the way, because the next save would replace it.
        const Path aside = _file.string() + ".corrupt";
        Console::Warning("settings: {0} cannot be read ({1}) and is set aside as {2}", _file, error.what(), aside);
        RunGuarded("settings", [&] { Files::Rename(_file, aside); });
    }
}

std::string Settings::Serialize() const {
    Json::MemberList byKind[std::size(Sections)];
    for (const auto& [key, value] : _values) {
        // The variant's index picks the section, so `Sections` must follow the order of the
        // alternatives in `Value`: an int has index 1 and goes to "ints". The sections keep the
        // kinds apart, which a bare JSON number such as 1 would not.
        byKind[value.index()].push_back({key, std::visit([](const auto& held) { return Json(held); }, value)});
    }
    Json root;
    for (size_t kind = 0; kind < std::size(Sections); ++kind) {
        root.Set(Sections[kind], std::move(byKind[kind]));
    }
    return MiniJson::Write(root, MiniJson::Layout::Indented);
}

template <class T>
T Settings::Get(std::string_view key, T fallback) const {
    const std::lock_guard lock(_mutex);
    const auto found = _values.find(key);
    const T* value = found == _values.end() ? nullptr : std::get_if<T>(&found->second);
    return value ? *value : fallback;
}

void Settings::Set(std::string_view key, Value value) {
    const std::lock_guard lock(_mutex);
    const auto [entry, added] = _values.try_emplace(std::string(key));
    // A new key starts as an empty text, so without `added` setting it to "" would look like no
    // change. The kind counts too: int 1 and float 1 differ.
    if (!added && entry->second == value) return;
    entry->second = std::move(value);
    _dirty = true;
}

bool Settings::HasKey(std::string_view key) const {
    const std::lock_guard lock(_mutex);
    return _values.contains(key);
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
    return Get(key, std::string(fallback));
}

int Settings::GetInt(std::string_view key, int fallback) const {
    return Get(key, fallback);
}

float Settings::GetFloat(std::string_view key, float fallback) const {
    return Get(key, fallback);
}

void Settings::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void Settings::SetInt(std::string_view key, int value) {
    Set(key, value);
}

void Settings::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

void Settings::DeleteKey(std::string_view key) {
    const std::lock_guard lock(_mutex);
    if (_values.erase(std::string(key)) > 0) _dirty = true;
}

void Settings::Flush() {
    const std::lock_guard lock(_mutex);
    // With nothing changed the writer is left asleep.
    _flushPending = _dirty;
    if (_flushPending) _flushWanted.notify_one();
}

bool Settings::FlushNow() {
    // Held to the end, so that an older snapshot cannot land on top of a newer one.
    const std::lock_guard writing(_writeMutex);
    std::unique_lock lock(_mutex);
    _flushPending = false;
    // A store without a file has nowhere to write and reports success.
    if (!_dirty || _file.empty()) return true;
    const std::string text = Serialize();
    const Path file = _file;
    // Cleared before the write, so that a change made meanwhile marks the store again and is not
    // lost.
    _dirty = false;
    lock.unlock();

    if (RunGuarded("settings", [&] { Files::WriteAtomically(file, text, FileAccess::OwnerOnly); })) return true;
    lock.lock();
    // Nothing tries again by itself; the values go out with the next flush.
    _dirty = true;
    return false;
}

void Settings::WriteInBackground(const std::stop_token& stop) {
    std::unique_lock lock(_mutex);
    // On a stop the wait returns the predicate's value, so a pending request is still served
    // before the loop ends.
    while (_flushWanted.wait(lock, stop, [this] { return _flushPending; })) {
        // The predicate is never true, so further requests do not cut the pause short; only its
        // end or a stop does.
        _flushWanted.wait_for(lock, stop, CoalesceTime, [] { return false; });
        // `FlushNow` takes `_writeMutex` and then `_mutex`; keeping the latter here would lock the
        // thread against itself.
        lock.unlock();
        FlushNow();
        lock.lock();
    }
}

}  // namespace zq
