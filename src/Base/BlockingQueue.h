#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace zq {

/// A first-in, first-out queue between threads. After Close it takes nothing more, but still gives what it holds.
template <class T>
class BlockingQueue {
public:
    /// False once closed.
    bool Push(T item) {
        const std::lock_guard lock(_mutex);
        if (_closed) return false;
        _items.push_back(std::move(item));
        _changed.notify_one();
        return true;
    }

    /// Waits for an item; gives nothing once the queue is closed and empty.
    std::optional<T> Pop() {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return _closed || !_items.empty(); });
        return TakeFront();
    }

    std::optional<T> PopFor(std::chrono::milliseconds timeout) {
        std::unique_lock lock(_mutex);
        _changed.wait_for(lock, timeout, [this] { return _closed || !_items.empty(); });
        return TakeFront();
    }

    std::optional<T> TryPop() {
        const std::lock_guard lock(_mutex);
        return TakeFront();
    }

    void Close() {
        const std::lock_guard lock(_mutex);
        _closed = true;
        _changed.notify_all();
    }

    void Clear() {
        const std::lock_guard lock(_mutex);
        _items.clear();
    }

    bool IsClosed() const {
        const std::lock_guard lock(_mutex);
        return _closed;
    }

    size_t Size() const {
        const std::lock_guard lock(_mutex);
        return _items.size();
    }

private:
    std::optional<T> TakeFront() {
        if (_items.empty()) return std::nullopt;
        std::optional<T> item(std::move(_items.front()));
        _items.pop_front();
        return item;
    }

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<T> _items;
    bool _closed = false;
};

}  // namespace zq
