/*
 * Sends each line, under one process-wide lock, to standard error, the log file and the listeners.
 * Settings and the listener list change under the same lock, so no other thread can alter them
 * while a line is halfway out.
 */
#include "Base/Console.h"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <vector>

#include "Base/Text.h"

namespace zq {
namespace {

struct ConsoleState {
    std::recursive_mutex Mutex;  // recursive, because a listener may log
    Severity EchoLevel = Severity::Info;
    std::filesystem::path FilePath;
    std::ofstream File;
    std::vector<const Console::Listener::Callback*> Listeners;
    bool InListener = false;
};

ConsoleState& State() {
    static auto* state = new ConsoleState;  // never freed: static destructors and late threads may still log
    return *state;
}

void TellListeners(ConsoleState& state, Severity severity, std::string_view text) {
    // A callback that logs comes back here on the same thread. Its line has already reached the
    // file, and stopping now prevents endless recursion; the same holds for RunGuarded's report of
    // a callback that threw.
    if (std::exchange(state.InListener, true)) return;
    // A callback may add a listener, which can move the vector's storage, so the loop goes by
    // index and reads the size afresh.
    for (size_t index = 0; index < state.Listeners.size(); ++index) {
        RunGuarded("log listener", [&] { (*state.Listeners[index])(severity, text); });
    }
    state.InListener = false;
}

}  // namespace

void Console::Write(Severity severity, std::string_view raw) {
    // A damaged file name or message must not break the line or turn the log into binary.
    const std::string text = EscapeControlBytes(raw);
    // The text goes in as an argument, never as the pattern, so braces in it are not taken for
    // holes.
    const std::string line = severity == Severity::Info ? Format("{0}\n", text) : Format("{0}: {1}\n", severity, text);
    ConsoleState& state = State();
    const std::lock_guard lock(state.Mutex);
    if (severity >= state.EchoLevel) std::fwrite(line.data(), 1, line.size(), stderr);
    if (state.File.is_open()) state.File << line << std::flush;
    TellListeners(state, severity, text);
}

bool Console::SetFile(const std::filesystem::path& file) {
    ConsoleState& state = State();
    const std::lock_guard lock(state.Mutex);
    state.File = file.empty() ? std::ofstream() : std::ofstream(file, std::ios::binary);
    state.FilePath = state.File.is_open() ? file : "";
    // A failed opening leaves FilePath empty and so unlike the request, while a request to close
    // compares equal and answers true.
    return state.FilePath == file;
}

std::filesystem::path Console::File() {
    const std::lock_guard lock(State().Mutex);
    return State().FilePath;
}

void Console::SetEchoLevel(Severity least) {
    const std::lock_guard lock(State().Mutex);
    State().EchoLevel = least;
}

Console::Listener::Listener(Callback callback) : _callback(std::move(callback)) {
    const std::lock_guard lock(State().Mutex);
    // The list keeps the address of the member, which the destructor uses to find the entry again.
    State().Listeners.push_back(&_callback);
}

Console::Listener::~Listener() {
    // Waits for a line that another thread is still passing to listeners, so the callback does not
    // die during that call.
    const std::lock_guard lock(State().Mutex);
    std::erase(State().Listeners, &_callback);
}

std::string DescribeException(const std::exception_ptr& error) {
    if (!error) return "no error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& known) {
        return known.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace zq
