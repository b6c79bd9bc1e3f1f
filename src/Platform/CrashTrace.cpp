#include "Platform/CrashTrace.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <execinfo.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zq {
namespace {

constexpr std::array<std::pair<int, std::string_view>, 5> Fatal{{
    {SIGSEGV, "SIGSEGV"},
    {SIGBUS, "SIGBUS"},
    {SIGILL, "SIGILL"},
    {SIGFPE, "SIGFPE"},
    {SIGABRT, "SIGABRT"},
}};

constexpr int MostFrames = 64;

// A stack of its own for the thread that installs the handler, the main thread, so that a stack that has run out
// there still gets its trace written. Other threads write theirs on their own stacks.
alignas(16) std::array<char, 64 * 1024> AlternateStack;

std::atomic<bool> Entered = false;

// Everything below runs inside the handler: only write(2) and numbers formatted on the stack.

void Put(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
        if (written <= 0) return;
        text.remove_prefix(size_t(written));
    }
}

void PutNumber(uint64_t value, unsigned base) {
    std::array<char, 24> digits{};
    size_t at = digits.size();
    do {
        digits[--at] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0 && at > 0);
    Put({digits.data() + at, digits.size() - at});
}

std::string_view NameOf(int signal) {
    for (const auto& [number, name] : Fatal) {
        if (number == signal) return name;
    }
    return "signal";
}

void OnFatal(int signal, siginfo_t* info, void*) {
    // A second thread that faults meanwhile waits for the first to end the program.
    if (Entered.exchange(true)) {
        for (;;)
            pause();
    }
    Put("[zq crash] fatal ");
    Put(NameOf(signal));
    Put(" (");
    PutNumber(uint64_t(signal), 10);
    Put(") at address 0x");
    PutNumber(uint64_t(reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr)), 16);
    Put(" on thread ");
    PutNumber(uint64_t(syscall(SYS_gettid)), 10);
    std::array<char, 17> thread{};
    if (prctl(PR_GET_NAME, thread.data(), 0, 0, 0) == 0) {
        Put(" \"");
        Put({thread.data(), strnlen(thread.data(), thread.size() - 1)});
        Put("\"");
    }
    Put("\n[zq crash] stack, innermost first:\n");
    std::array<void*, MostFrames> frames{};
    const int count = backtrace(frames.data(), MostFrames);
    backtrace_symbols_fd(frames.data(), count, STDERR_FILENO);
    Put("[zq crash] end of stack\n");
    // The action went back to the default on entry; the signal, blocked while this runs, ends the program once this
    // returns, as it would have without the trace.
    raise(signal);
}

}  // namespace

void TraceCrashes() {
    // The first walk of a stack loads the unwinder, which allocates: it happens here and not in the handler.
    std::array<void*, 1> warm{};
    backtrace(warm.data(), int(warm.size()));

    stack_t alternate{};
    alternate.ss_sp = AlternateStack.data();
    alternate.ss_size = AlternateStack.size();
    sigaltstack(&alternate, nullptr);

    struct sigaction action{};
    action.sa_sigaction = OnFatal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const auto& [number, name] : Fatal) {
        sigaction(number, &action, nullptr);
    }
}

}  // namespace zq
