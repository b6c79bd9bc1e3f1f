/*
 * Starts a program with posix_spawnp and reaps it exactly once. `_id` is the state that the
 * methods share: it is nonzero while the child has still to be reaped, and `_status` then receives
 * the raw wait status.
 */
#include "Support/Net/ChildProcess.h"

#include <csignal>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zq {

ChildProcess::ChildProcess(std::vector<std::string> command, const std::string& outputFile) {
    // These pointers lead into the strings of `command`, which must stay unchanged until the
    // spawn. The list ends with a null, as exec requires.
    std::vector<char*> arguments;
    for (std::string& argument : command) {
        arguments.push_back(argument.data());
    }
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int error = posix_spawnp(&_id, arguments.front(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start " + command.front());
}

ChildProcess::~ChildProcess() {
    if (_id == 0) return;
    kill(_id, SIGKILL);
    Wait();
}

bool ChildProcess::Wait() {
    // Clearing `_id` keeps a second call from waiting again; it just repeats the answer.
    if (_id != 0) waitpid(std::exchange(_id, 0), &_status, 0);
    return _status == 0;
}

int ChildProcess::Signal() const {
    return _id == 0 && _status != -1 && WIFSIGNALED(_status) ? WTERMSIG(_status) : 0;
}

bool ChildProcess::Ended() {
    if (_id == 0) return true;
    // With WNOHANG, waitpid returns 0 while the child is still running.
    if (waitpid(_id, &_status, WNOHANG) != _id) return false;
    _id = 0;
    return true;
}

}  // namespace zq
