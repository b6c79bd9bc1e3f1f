#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zq {

/// Keeps a handler connected for as long as it lives. It may outlive what it is connected to.
class [[nodiscard]] Subscription {
public:
    /// What a signal or a registry keeps for each handler.
    struct Link {
        bool Connected = true;
    };

    Subscription() = default;
    explicit Subscription(std::weak_ptr<Link> link) : _link(std::move(link)) {}
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Disconnect();
            _link = std::move(other._link);
        }
        return *this;
    }
    ~Subscription() { Disconnect(); }

    void Disconnect() {
        if (const auto link = std::exchange(_link, {}).lock()) link->Connected = false;
    }

    /// Leaves the handler connected for the rest of the signal's life. For a handler that captures nothing which
    /// can die before the signal does.
    void Detach() { _link.reset(); }

    bool IsConnected() const { return !_link.expired(); }

private:
    std::weak_ptr<Link> _link;
};

/// The subscriptions of one owner. Declare it as the last member, so that it disconnects first.
class Subscriptions {
public:
    void operator+=(Subscription subscription) {
        if (_all.size() == _all.capacity()) {
            std::erase_if(_all, [](const Subscription& held) { return !held.IsConnected(); });
        }
        _all.push_back(std::move(subscription));
    }
    void Clear() { _all.clear(); }

private:
    std::vector<Subscription> _all;
};

/// An event of the main thread. Handlers run in the order of connecting, and may connect, disconnect, emit or destroy
/// the signal; one that is connected during an emit waits for the next. An exception ends the emit and reaches its
/// caller. Emitting allocates nothing.
template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    Signal(Signal&&) noexcept = default;
    Signal& operator=(Signal&& other) noexcept {
        DisconnectAll();
        _state = std::move(other._state);
        return *this;
    }
    ~Signal() { DisconnectAll(); }

    Subscription Connect(Handler handler) const {
        if (!_state) _state = std::make_shared<State>();
        _state->Sweep();
        return Subscription(_state->Slots.emplace_back(std::make_shared<Slot>(std::move(handler))));
    }

    template <class Owner, class Method>
    Subscription Connect(Owner* owner, Method method) const {
        return Connect([owner, method](Args... args) { (owner->*method)(std::forward<Args>(args)...); });
    }

    void Emit(Args... args) const {
        if (!_state) return;
        const Emission emission(_state);
        const auto& slots = emission.Held->Slots;
        for (size_t index = 0, count = slots.size(); index < count; ++index) {
            const Slot& slot = *slots[index];
            if (slot.Connected) slot.Call(args...);
        }
    }

    bool HasHandlers() const {
        if (!_state) return false;
        for (const auto& slot : _state->Slots) {
            if (slot->Connected) return true;
        }
        return false;
    }

    void DisconnectAll() {
        if (!_state) return;
        for (const auto& slot : _state->Slots) {
            slot->Connected = false;
        }
        _state.reset();
    }

private:
    struct Slot : Subscription::Link {
        explicit Slot(Handler handler) : Call(std::move(handler)) {}
        Handler Call;
    };

    struct State {
        std::vector<std::shared_ptr<Slot>> Slots;
        int RunningEmits = 0;

        /// A slot is freed only between emits, because its handler may be the one that is running.
        void Sweep() {
            if (RunningEmits == 0) std::erase_if(Slots, [](const auto& slot) { return !slot->Connected; });
        }
    };

    struct Emission {
        explicit Emission(std::shared_ptr<State> state) : Held(std::move(state)) { ++Held->RunningEmits; }
        ~Emission() {
            --Held->RunningEmits;
            Held->Sweep();
        }
        std::shared_ptr<State> Held;
    };

    mutable std::shared_ptr<State> _state;  // mutable: listening does not change the owner
};

}  // namespace zq
