#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

#include "Platform/Files.h"

namespace zq {

/// The key-value store of saved settings; safe on any thread. A key holds a text, an int or a float, and reading it
/// as another kind gives the fallback.
class Settings {
public:
    /// A store in memory only, until it is opened.
    Settings() = default;
    ~Settings();

    /// The program's store, which main opens.
    static Settings& Current();

    /// Closes, then loads from `file` and saves there from now on, readable by its owner only. A corrupt file is
    /// reported and renamed to "<name>.corrupt".
    void Open(Path file);

    /// Saves what has changed and forgets the file and all values.
    void Close();

    bool HasKey(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;

    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void DeleteKey(std::string_view key);

    /// Has the changes saved in the background. Cheap enough for every frame: calls close together share one write.
    void Flush();

    /// Saves on this thread. A failure is logged and answers false.
    bool FlushNow();

private:
    using Value = std::variant<std::string, int, float>;

    template <class T>
    T Get(std::string_view key, T fallback) const;
    void Set(std::string_view key, Value value);
    void Load();
    std::string Serialize() const;
    void WriteInBackground(const std::stop_token& stop);

    mutable std::mutex _mutex;
    std::mutex _writeMutex;  // taken before _mutex, and held for a whole write
    std::condition_variable_any _flushWanted;
    std::map<std::string, Value, std::less<>> _values;
    Path _file;
    bool _dirty = false;
    bool _flushPending = false;
    std::jthread _writer;
};

}  // namespace zq
