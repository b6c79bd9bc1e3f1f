#pragma once

#include <chrono>
#include <memory>

namespace zq {

/// Tells work on any thread that it is no longer wanted. A default token is never cancelled.
class CancelToken {
public:
    CancelToken() = default;

    bool IsCancelled() const;

    /// Whether a time-out (its own or a parent's), rather than a call of Cancel, ended it.
    bool TimedOut() const;

    /// Throws Cancelled.
    void ThrowIfCancelled() const;

    /// Sleeps; answers false, early, when cancelled.
    bool Sleep(std::chrono::milliseconds duration) const;

private:
    friend class CancelSource;
    struct State;

    std::shared_ptr<State> _state;
};

/// The owner's end of a CancelToken. Its death cancels.
class CancelSource {
public:
    /// Also cancelled whenever `parent` is.
    explicit CancelSource(const CancelToken& parent = {});
    CancelSource(const CancelSource&) = delete;
    CancelSource& operator=(const CancelSource&) = delete;
    ~CancelSource() { Cancel(); }

    const CancelToken& Token() const { return _token; }
    void Cancel();

    /// Sets the time-out, or moves it while it has not run out.
    void CancelAfter(std::chrono::milliseconds timeout);

private:
    CancelToken _token;
};

}  // namespace zq
