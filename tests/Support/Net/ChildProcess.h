#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace zq {

/// A program that a test starts, with its output dropped or written to a file. It does not outlive this object.
class ChildProcess {
public:
    explicit ChildProcess(std::vector<std::string> command, const std::string& outputFile = "/dev/null");
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    /// Waits for the program's end, and answers whether it succeeded.
    bool Wait();
    /// Whether the program has ended, without waiting for it; `Succeeded` then says how it ended.
    bool Ended();
    bool Succeeded() const { return _status == 0; }
    /// The signal that ended the program; 0 while it runs and when it exited by itself.
    int Signal() const;
    /// The process id; 0 once it has ended.
    pid_t Id() const { return _id; }

private:
    pid_t _id = 0;
    int _status = -1;
};

}  // namespace zq
