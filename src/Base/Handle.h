#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace zq {

/// A handle was used after its object had been destroyed.
class StaleHandleError : public std::logic_error {
public:
    StaleHandleError() : std::logic_error("the object has been destroyed") {}
};

/// Base of the main thread's objects that are reached through a Handle.
class Tracked {
public:
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    /// Never 0, and never given to another object.
    uint64_t Id() const { return _id; }
    bool IsAlive() const { return IsCurrent(_slot, _id); }

protected:
    Tracked();
    ~Tracked() { Retire(); }

    /// Turns every handle stale now, for an object whose memory is freed later.
    void Retire();

private:
    template <class>
    friend class Handle;

    static bool IsCurrent(uint32_t slot, uint64_t id) { return id != 0 && _slotIds[slot] == id; }

    static const uint64_t* _slotIds;  // the id of the object that now holds each slot
    uint64_t _id;
    uint32_t _slot;
};

/// A checked reference that owns nothing: it tests false once its object is destroyed, and throws when used then.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : _object(object) {
        if (const Tracked* tracked = object) {
            _id = tracked->_id;
            _slot = tracked->_slot;
        }
    }
    Handle(T& object) : Handle(&object) {}

    template <class Derived>
        requires(!std::same_as<Derived, T> && std::convertible_to<Derived*, T*>)
    Handle(const Handle<Derived>& other) : _object(other.Get()), _id(other._id), _slot(other._slot) {}

    /// nullptr when empty or stale.
    T* Get() const { return Tracked::IsCurrent(_slot, _id) ? _object : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }

    T& operator*() const {
        if (!*this) throw StaleHandleError();
        return *_object;
    }
    T* operator->() const { return &**this; }

    /// The object's id, also after its death; 0 for an empty handle.
    uint64_t Id() const { return _id; }

    friend bool operator==(const Handle& left, const Handle& right) { return left._id == right._id; }

    /// Ambiguous for a stale handle; test the handle itself.
    bool operator==(std::nullptr_t) const = delete;

private:
    template <class>
    friend class Handle;

    T* _object = nullptr;
    uint64_t _id = 0;
    uint32_t _slot = 0;
};

}  // namespace zq

template <class T>
struct std::hash<zq::Handle<T>> {
    size_t operator()(const zq::Handle<T>& handle) const { return std::hash<uint64_t>{}(handle.Id()); }
};
