#include "Support/Engine/BareDisplay.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zq {

BareDisplay::BareDisplay(const std::string& screen) {
    const char* server = "/usr/bin/Xvfb";
    if (!std::filesystem::exists(server)) return;
    // The server takes a free display number itself and writes it down the pipe once it listens, so that tests
    // started side by side never share one.
    int pipe[2];
    if (::pipe(pipe) != 0) return;
    std::string size = screen, fd = std::to_string(pipe[1]);
    std::string screenOption = "-screen", zero = "0", noListen = "-nolisten", tcp = "tcp", displayFd = "-displayfd";
    char* arguments[] = {
        const_cast<char*>(server), screenOption.data(), zero.data(), size.data(), noListen.data(), tcp.data(),
        displayFd.data(),          fd.data(),           nullptr};
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, server, nullptr, nullptr, arguments, environ) == 0;
    close(pipe[1]);
    std::string number;
    pollfd wait{.fd = pipe[0], .events = POLLIN, .revents = 0};
    char digit = 0;
    while (started && poll(&wait, 1, 5000) == 1 && read(pipe[0], &digit, 1) == 1 && digit != '\n')
        number += digit;
    close(pipe[0]);
    if (!started) return;
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return;
    }
    _pid = pid;
    _name = ":" + number;
}

BareDisplay::~BareDisplay() {
    if (!_pid) return;
    kill(_pid, SIGTERM);
    waitpid(_pid, nullptr, 0);
}

ScopedVariable::ScopedVariable(const char* name, const std::string& value) : _name(name) {
    if (const char* old = std::getenv(name)) _old = old;
    setenv(name, value.c_str(), 1);
}

ScopedVariable::~ScopedVariable() {
    if (_old) {
        setenv(_name, _old->c_str(), 1);
    } else {
        unsetenv(_name);
    }
}

}  // namespace zq
