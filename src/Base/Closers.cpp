#include "Base/Closers.h"

#include <algorithm>
#include <utility>

namespace zq {

Closers::Closers() : _state(std::make_shared<State>()) {}

Closers::~Closers() {
    _state->CloseAll();
}

void Closers::Add(IsOpen open, Close close) {
    if (!close) return;
    if (_state->Closed) {
        close();
        return;
    }
    std::vector<Entry>& entries = _state->Entries;
    // Boxes that were answered long ago are dropped here, so that a long login does not pile them up.
    if (entries.size() == entries.capacity()) {
        std::erase_if(entries, [](const Entry& entry) { return entry.Open && !entry.Open(); });
    }
    entries.push_back({std::move(open), std::move(close)});
}

void Closers::Hold(const Closers& inner) {
    const std::weak_ptr<State> held = inner._state;
    // Held while the inner scope lives, also when it has nothing open now: what it opens later closes with this.
    Add(
        [held] {
            const auto state = held.lock();
            return state && !state->Closed;
        },
        [held] {
            if (const auto state = held.lock()) state->CloseAll();
        });
    if (!_state->Closed) _state->Entries.back().Inner = held;
}

void Closers::CloseAll() {
    _state->CloseAll();
}

int Closers::OpenCount() const {
    return _state->OpenCount();
}

void Closers::State::CloseAll() {
    Closed = true;
    // A closing may add to the list (which then closes at once) or reach this list again.
    std::vector<Entry> taken = std::exchange(Entries, {});
    for (auto entry = taken.rbegin(); entry != taken.rend(); ++entry) {
        if (!entry->Open || entry->Open()) entry->Take();
    }
}

int Closers::State::OpenCount() const {
    int open = 0;
    for (const Entry& entry : Entries) {
        if (const auto inner = entry.Inner.lock()) {
            open += inner->OpenCount();
        } else if (entry.Inner.expired() && (!entry.Open || entry.Open())) {
            ++open;
        }
    }
    return open;
}

}  // namespace zq
