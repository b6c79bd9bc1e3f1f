#pragma once

#include <memory>

namespace zq {

/// Lets a callback that a model hands out (to the event list, say) find out whether the model still lives: the
/// callback keeps a `Weak()` and asks `Get` on it, which is null once the model is gone.
template <class T>
class SelfToken {
public:
    explicit SelfToken(T* self) : _self(std::make_shared<T*>(self)) {}
    SelfToken(const SelfToken&) = delete;
    SelfToken& operator=(const SelfToken&) = delete;

    std::weak_ptr<T*> Weak() const { return _self; }
    static T* Get(const std::weak_ptr<T*>& weak) {
        const std::shared_ptr<T*> self = weak.lock();
        return self ? *self : nullptr;
    }

private:
    std::shared_ptr<T*> _self;
};

}  // namespace zq
