#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Base/Task.h"

namespace zq {

struct AppContext;
class ScopeHost;

/// What a keyboard-shortcut check answers at its end.
struct KeyCheckTotals {
    int Passed = 0;
    int Failed = 0;
};

/// The controller's side of the keyboard-shortcut check: the option that asks for it, the wait for a character in
/// the world (as long as it takes: a run that never gets there is ended by whoever started it), and the logout and
/// quit after the check. The check itself comes from the QA tools, which set `Check`
/// before start-up ends; the controller knows nothing of it. Lives as long as the controller.
class KeyCheckRun {
public:
    static constexpr std::string_view Option = "-zqKeyCheck";
    /// Real seconds between reaching the world and the first key, so that the world around the avatar settles.
    static constexpr double SettleSeconds = 8;
    static constexpr double LogoutWaitSeconds = 10;
    /// The exit code of a client that was asked for the check but has none; the check itself always ends with 0.
    static constexpr int NoCheckExit = 1;

    using Body = std::function<Task<KeyCheckTotals>(std::string folder)>;

    KeyCheckRun(AppContext& app, const ScopeHost& scopes) : _app(app), _scopes(scopes) {}

    /// The value after the last "-zqKeyCheck" that has one; none when the option is missing or the last argument.
    static std::optional<std::string> FolderOf(std::span<const std::string> arguments);
    /// Once, at the end of start-up: with the option, runs the check as a task of the controller.
    void StartKeyCheck(std::span<const std::string> arguments);

    Body Check;
    bool Started = false;

private:
    Task<> KeyCheckRunTask(std::string folder);

    AppContext& _app;
    const ScopeHost& _scopes;
    TaskScope _tasks;  // last: its tasks use the members above
};

}  // namespace zq
