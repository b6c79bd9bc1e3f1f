#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace zq {

/// What one scope (a login, a map entry, a window) has put on something that outlives it, such as a box on the
/// HUD's root or an event in the run's queue, each with the way to take it back. Closing takes everything back at
/// once, newest first, without running any of its answers; what is put on after that is taken back as it comes, so
/// a scope that has ended leaves nothing behind. A scope may hold another one, which then closes with it as well.
class Closers {
public:
    /// Whether the thing is still there; one that has gone by itself is forgotten.
    using IsOpen = std::function<bool()>;
    using Close = std::function<void()>;

    Closers();
    ~Closers();
    Closers(const Closers&) = delete;
    Closers& operator=(const Closers&) = delete;

    void Add(IsOpen open, Close close);
    /// Closes `inner` whenever this closes, for as long as `inner` lives.
    void Hold(const Closers& inner);
    void CloseAll();
    bool Closed() const { return _state->Closed; }
    /// How many of the things are still there, those of held scopes included.
    int OpenCount() const;

private:
    struct State;
    struct Entry {
        IsOpen Open;
        Close Take;
        std::weak_ptr<State> Inner;  ///< For a held scope, which counts its own.
    };
    struct State {
        std::vector<Entry> Entries;
        bool Closed = false;
        void CloseAll();
        int OpenCount() const;
    };

    std::shared_ptr<State> _state;
};

}  // namespace zq
