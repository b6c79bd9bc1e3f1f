#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Base/Format.h"

namespace zq {

enum class Severity { Info, Warning, Error, Assert, Exception };

/// The process-wide console log: standard error, an optional file and listeners. Safe on any thread.
namespace Console {

void Write(Severity severity, std::string_view text);

// `Console::Warning("no clip {0}", name)`. Without arguments the text is written as it stands.
template <class... Args>
void Info(std::string_view pattern, const Args&... args) {
    Write(Severity::Info, sizeof...(Args) == 0 ? std::string(pattern) : Format(pattern, args...));
}
template <class... Args>
void Warning(std::string_view pattern, const Args&... args) {
    Write(Severity::Warning, sizeof...(Args) == 0 ? std::string(pattern) : Format(pattern, args...));
}
template <class... Args>
void Error(std::string_view pattern, const Args&... args) {
    Write(Severity::Error, sizeof...(Args) == 0 ? std::string(pattern) : Format(pattern, args...));
}

/// Also writes every line to this file, from its start; an empty path closes it. False if it cannot be opened.
bool SetFile(const std::filesystem::path& file);

/// The file that SetFile opened, or an empty path.
std::filesystem::path File();

/// The least severity that reaches standard error. File and listeners get everything.
void SetEchoLevel(Severity least);

/// Hears every line, on the thread that wrote it and one line at a time, until it dies. What the callback itself logs
/// is not passed to listeners.
class [[nodiscard]] Listener {
public:
    using Callback = std::function<void(Severity, std::string_view)>;

    explicit Listener(Callback callback);
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    ~Listener();

private:
    Callback _callback;
};

}  // namespace Console

/// The message of an exception; by default of the one being handled.
std::string DescribeException(const std::exception_ptr& error = std::current_exception());

/// Runs `work`; if it throws, logs "`what`: message" to the console and answers false.
template <class Work>
bool RunGuarded(std::string_view what, Work&& work) {
    try {
        work();
        return true;
    } catch (...) {
        Console::Write(Severity::Exception, Format("{0}: {1}", what, DescribeException()));
        return false;
    }
}

}  // namespace zq
