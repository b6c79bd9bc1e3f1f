#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace zq {

/// Thrown to whoever awaits a cancelled task, and by CancelToken::ThrowIfCancelled.
class Cancelled : public std::runtime_error {
public:
    explicit Cancelled(const char* message = "the operation was cancelled") : std::runtime_error(message) {}
};

namespace detail {

/// What a coroutine and its Task objects share. The coroutine is destroyed with it.
class TaskState : public std::enable_shared_from_this<TaskState> {
public:
    enum class Status { Pending, Succeeded, Failed, Cancelled };

    ~TaskState();

    void Start(std::coroutine_handle<> coroutine) { _coroutine = coroutine; }
    void Resume();
    void Cancel();
    void Finish(std::exception_ptr error);
    void AddWaiter(TaskState& waiter) { _waiters.push_back(waiter.weak_from_this()); }
    void ThrowUnlessSucceeded() const;

    Status Current = Status::Pending;
    std::exception_ptr Error;

private:
    void DestroyCoroutine();

    std::coroutine_handle<> _coroutine;
    bool _running = false;
    std::vector<std::weak_ptr<TaskState>> _waiters;
};

template <class T>
struct TaskResult : TaskState {
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> Value;
};

struct PromiseBase {
    TaskState* State = nullptr;

    std::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() { Error = std::current_exception(); }

    auto final_suspend() noexcept {
        struct Finisher : std::suspend_always {
            PromiseBase& Promise;
            void await_suspend(std::coroutine_handle<>) noexcept { Promise.State->Finish(std::move(Promise.Error)); }
        };
        return Finisher{{}, *this};
    }

    std::exception_ptr Error;
};

template <class T>
struct PromiseReturn : PromiseBase {
    void return_value(T value) { static_cast<TaskResult<T>*>(State)->Value.emplace(std::move(value)); }
};

template <>
struct PromiseReturn<void> : PromiseBase {
    void return_void() {}
};

}  // namespace detail

/// A coroutine of the main thread. It starts at once, may be awaited by several others, and keeps its result or its
/// exception. What it can wait for is in Base/Scheduler.h.
///
/// Task objects share the coroutine, and it is cancelled when the last one dies, so a task that nobody awaits goes
/// into a TaskScope. Cancelling destroys the coroutine where it waits, and with it the tasks that only it holds; one
/// that is running stops at its next co_await.
///
/// A coroutine takes its parameters by value, and is never a lambda with captures.
template <class T = void>
class [[nodiscard]] Task {
    using State = detail::TaskResult<T>;
    using Status = detail::TaskState::Status;

public:
    struct promise_type : detail::PromiseReturn<T> {
        Task get_return_object() {
            Task task;
            task._state = std::make_shared<Task::State>();
            task._state->Start(std::coroutine_handle<promise_type>::from_promise(*this));
            this->State = task._state.get();
            return task;
        }
    };

    /// No coroutine: neither pending nor succeeded.
    Task() = default;

    explicit operator bool() const { return _state != nullptr; }
    bool IsPending() const { return Is(Status::Pending); }
    bool IsDone() const { return _state && !IsPending(); }
    bool Succeeded() const { return Is(Status::Succeeded); }
    bool Failed() const { return Is(Status::Failed); }
    bool IsCancelled() const { return Is(Status::Cancelled); }

    /// Stops the coroutine for everyone; those who await it get Cancelled in the next frame.
    void Cancel() const {
        if (const auto state = _state) state->Cancel();
    }

    /// The value of a task that is done; throws what the task threw, or Cancelled.
    decltype(auto) Result() const {
        if (!_state) throw Cancelled();
        _state->ThrowUnlessSucceeded();
        if constexpr (!std::is_void_v<T>) return (*_state->Value);
    }

    /// Awaiting a named task copies its value. Awaiting a temporary that nobody else holds moves it.
    auto operator co_await() const& { return Awaiter{*this}; }
    auto operator co_await() && { return Awaiter{std::move(*this)}; }

private:
    friend class TaskScope;

    struct Awaiter {
        Task Awaited;

        bool await_ready() const { return false; }

        template <class Promise>
        bool await_suspend(std::coroutine_handle<Promise> coroutine) {
            detail::TaskState& waiter = *coroutine.promise().State;
            if (waiter.Current == Status::Cancelled) return true;
            if (!Awaited.IsPending()) return false;
            Awaited._state->AddWaiter(waiter);
            return true;
        }

        T await_resume() {
            if constexpr (std::is_void_v<T>) {
                Awaited.Result();
            } else {
                T& value = Awaited.Result();
                if constexpr (std::is_copy_constructible_v<T>) {
                    if (Awaited._state.use_count() > 1) return value;
                }
                return std::move(value);
            }
        }
    };

    bool Is(Status status) const { return _state && _state->Current == status; }

    std::shared_ptr<State> _state;
};

/// Owns tasks that nobody awaits, and cancels them when it dies. Declare it after whatever the tasks use.
class TaskScope {
public:
    TaskScope() = default;
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;
    ~TaskScope() { CancelAll(); }

    /// Keeps the task running. If it fails, the exception goes to the console log.
    template <class T>
    void Spawn(Task<T> task) {
        if (task._state) Adopt(std::move(task._state));
    }

    void CancelAll();
    size_t PendingCount() const;

private:
    struct Entry {
        std::shared_ptr<detail::TaskState> Work;
        Task<> Reporter;
    };

    void Adopt(std::shared_ptr<detail::TaskState> work);

    std::vector<Entry> _entries;
};

}  // namespace zq
