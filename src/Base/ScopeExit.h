#pragma once

#include <utility>

namespace zq {

/// Runs an action when the scope is left, by any road: `const ScopeExit restore([&] { _busy = false; });`
template <class Action>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(Action action) : _action(std::move(action)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() { _action(); }

private:
    Action _action;
};

}  // namespace zq
