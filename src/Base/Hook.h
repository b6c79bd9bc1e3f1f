#pragma once

#include <concepts>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace zq {

/// The required hooks that live on this thread, so that a check can name each one that its owner left unbound. A
/// hook signs in as it is made and out as it dies; nothing keeps a list by hand.
class HookRegistry {
public:
    class Entry;

    /// The registry of the calling thread.
    static HookRegistry& Current();

    /// The names of the living hooks that nothing has bound, in the order they were made.
    std::vector<std::string> Unbound() const;
    /// How many required hooks live now.
    size_t Count() const;

    HookRegistry() = default;
    HookRegistry(const HookRegistry&) = delete;
    HookRegistry& operator=(const HookRegistry&) = delete;
    ~HookRegistry();

private:
    friend class Entry;
    Entry* _first = nullptr;
    Entry* _last = nullptr;
};

/// One living required hook, as its registry sees it.
class HookRegistry::Entry {
public:
    const char* Name() const { return _name; }
    virtual bool Bound() const = 0;

protected:
    explicit Entry(const char* name);
    Entry(const Entry& other) : Entry(other._name) {}
    Entry& operator=(const Entry&) { return *this; }
    virtual ~Entry();

    [[noreturn]] void ThrowUnbound() const;

private:
    const char* _name;
    HookRegistry* _registry;
    Entry* _previous = nullptr;
    Entry* _next = nullptr;
    friend class HookRegistry;
};

template <class Sig>
class Hook;

/// A behaviour that the owner of the object which declares it must supply. Declared in a struct built in one
/// designated initializer (a window's `Requests`), it has no default, so leaving it out does not compile. Declared
/// as a member that is filled after construction, it takes its name (`Hook<void()> Leave{"GuildWindow.Leave"}`),
/// signs in to this thread's registry, and the wiring test names it while it stays unbound. Calling an unbound hook
/// throws, so a forgotten connection is loud where the guards around each handler log it.
template <class R, class... Args>
class Hook<R(Args...)> : public HookRegistry::Entry {
public:
    /// An unbound hook that its owner fills later.
    explicit Hook(const char* name) : Entry(name) {}
    /// A hook bound at once; an empty function is a missing connection.
    template <class F>
        requires(!std::same_as<std::remove_cvref_t<F>, Hook> && std::is_invocable_r_v<R, F&, Args...> &&
                 !std::is_convertible_v<F, const char*>)
    Hook(F&& function) : Entry("a hook bound where it was made"), _function(std::forward<F>(function)) {
        if (!_function) ThrowUnbound();
    }

    template <class F>
        requires(!std::same_as<std::remove_cvref_t<F>, Hook> && std::is_invocable_r_v<R, F&, Args...> &&
                 !std::is_convertible_v<F, const char*>)
    Hook& operator=(F&& function) {
        _function = std::forward<F>(function);
        return *this;
    }

    R operator()(Args... args) const {
        if (!_function) ThrowUnbound();
        return _function(std::forward<Args>(args)...);
    }

    /// Unbinds the hook: an owner that goes before the object holding it takes its behaviour back, and the wiring
    /// check names the hook again while that object lives on.
    Hook& operator=(std::nullptr_t) {
        _function = nullptr;
        return *this;
    }

    bool Bound() const override { return static_cast<bool>(_function); }
    explicit operator bool() const { return Bound(); }

private:
    std::function<R(Args...)> _function;
};

template <class Sig>
class Seam;

/// A behaviour with a default of its own that a test may replace, such as a clock or a probe of the machine. It is
/// never empty, so nothing checks it.
template <class R, class... Args>
class Seam<R(Args...)> {
public:
    template <class F>
        requires(!std::same_as<std::remove_cvref_t<F>, Seam> && std::is_invocable_r_v<R, F&, Args...>)
    Seam(F&& fallback) : _function(std::forward<F>(fallback)) {
        if (!_function) throw std::logic_error("a seam needs a default");
    }

    template <class F>
        requires(!std::same_as<std::remove_cvref_t<F>, Seam> && std::is_invocable_r_v<R, F&, Args...>)
    Seam& operator=(F&& replacement) {
        std::function<R(Args...)> next(std::forward<F>(replacement));
        if (!next) throw std::logic_error("a seam is never emptied");
        _function = std::move(next);
        return *this;
    }

    R operator()(Args... args) const { return _function(std::forward<Args>(args)...); }

private:
    std::function<R(Args...)> _function;
};

template <class Sig>
class OptionalHook;

/// A behaviour that may stay unset by design; its declaration says why. Unset, a call does nothing and gives a
/// value-initialized result, and `bool` tests false so that its user can leave out what depends on it.
template <class R, class... Args>
class OptionalHook<R(Args...)> {
public:
    OptionalHook() = default;
    OptionalHook(std::nullptr_t) {}
    template <class F>
        requires(!std::same_as<std::remove_cvref_t<F>, OptionalHook> && std::is_invocable_r_v<R, F&, Args...>)
    OptionalHook(F&& function) : _function(std::forward<F>(function)) {}

    R operator()(Args... args) const {
        if (!_function) {
            if constexpr (std::is_void_v<R>) {
                return;
            } else {
                return R{};
            }
        }
        return _function(std::forward<Args>(args)...);
    }

    explicit operator bool() const { return static_cast<bool>(_function); }

private:
    std::function<R(Args...)> _function;
};

}  // namespace zq
