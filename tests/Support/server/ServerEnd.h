#pragma once

#include <string>

namespace zq {

/// The far end that a test's clients play against: a server in this process or a `zqserver` of its own.
class ServerEnd {
public:
    virtual ~ServerEnd() = default;

    virtual int LoginPort() = 0;
    /// A console line and its reply.
    virtual std::string Command(const std::string& line) = 0;
    /// What the server has logged, for the message of a failed test.
    virtual std::string LogText() = 0;
    /// The code of a map by its index, for the walls that a client reads.
    virtual std::string MapCode(int map) = 0;
};

}  // namespace zq
