#pragma once

namespace zq {

/// Stands for a request that a test does not watch: it takes anything, does nothing and answers a value-initialized
/// result, so that a test names every request of a window and binds only those it looks at.
struct Quiet {
    struct Nothing {
        template <class T>
        operator T() const {
            return T{};
        }
    };

    template <class... Args>
    Nothing operator()(Args&&...) const {
        return {};
    }
};

}  // namespace zq
