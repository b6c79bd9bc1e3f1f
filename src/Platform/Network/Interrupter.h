#pragma once

#include <memory>

namespace zq {

/// Owns a file descriptor.
class Descriptor {
public:
    /// Takes the result of a system call, and throws `SocketError` if that failed.
    explicit Descriptor(int number);
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();

    int Number() const { return _number; }

private:
    int _number;
};

/// Lets any thread end the network waits of others, for good and without blocking. Copies are the same interrupter.
/// A write that need not wait still goes out afterwards, so that last words are not lost.
class Interrupter {
public:
    enum class Readiness { Readable, Writable };

    Interrupter();

    void Trigger() const;
    /// Gives the waits a last grace; it cannot take a `Trigger` back.
    void TriggerAfter(int milliseconds) const;
    bool IsTriggered() const;

    /// Waits for a descriptor; false when the time ran out. Throws `SocketError` once interrupted.
    bool Wait(const Descriptor& descriptor, Readiness readiness, int timeoutMs) const;
    void ThrowIfTriggered() const;

private:
    struct State;

    std::shared_ptr<State> _state;
};

}  // namespace zq
