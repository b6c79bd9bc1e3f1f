#pragma once

#include <stdexcept>
#include <string>

namespace zq {

/// A stream broke, or its peer broke the rules.
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The peer ended the stream where more had to follow.
class EndOfStreamError : public IoError {
public:
    using IoError::IoError;
};

/// A failure of the system's socket layer.
class SocketError : public std::runtime_error {
public:
    /// The one code that is no `errno` value.
    static constexpr int HostNotFound = 11001;

    explicit SocketError(int code);
    SocketError(int code, const std::string& message) : std::runtime_error(message), Code(code) {}

    /// The code's symbolic name, such as "ConnectionReset".
    std::string Name() const;
    bool TimedOut() const;
    /// Whether an `Interrupter` ended the wait.
    bool Interrupted() const;

    int Code;
};

/// The error's class without its namespace, for logs.
std::string ErrorTypeName(const std::exception& error);

}  // namespace zq
