/*
 * Checks launch options, the allocator's arena cap, crash traces and the device's view of the
 * machine. Whatever would end the process or depends on a fresh allocator runs in a child process
 * through EXPECT_EXIT, which judges it by exit code or signal and by its stderr. The device tests
 * install a ScopedPlatform first, because Device::Current takes its options, environment and home
 * folder from there.
 */
#include <barrier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/prctl.h>

#include "Platform/CrashTrace.h"
#include "Platform/Device.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"

namespace zq {
namespace {

TEST(Launch, ReadsItsOptionsAndRefusesMalformedOnes) {
    const Launch launch({"--phone", "-zqHost", "here", "--size", "640x360", "--home", "/h", "-zqAuto"});
    EXPECT_TRUE(launch.Options.Phone);
    EXPECT_FALSE(launch.Options.Headless);
    EXPECT_EQ(launch.Options.Height, 360);
    EXPECT_EQ(launch.CacheFolder(), "/h/cache");
    // Names are matched without regard to case. The next lookup is empty because -zqAuto stands
    // last and has no value after it.
    EXPECT_EQ(launch.ArgumentValue("-ZQHOST"), "here");
    EXPECT_EQ(launch.ArgumentValue("-zqAuto"), std::nullopt);

    using Arguments = std::vector<std::string>;
    // An option without its value, an option where a value belongs, a size without a height, and a
    // width of zero.
    for (const Arguments& bad : {Arguments{"--home"}, {"--data", "--phone"}, {"--size", "9"}, {"--size", "0x5"}}) {
        EXPECT_THROW(Launch{bad}, DataError) << bad.back();
    }
}

TEST(Launch, FollowsTheXdgVariablesOnlyWhenTheyAreAbsolute) {
    // The absolute cache folder is used, the relative config folder is passed over for the default
    // below HOME, and the unset data folder gets its default as well.
    const Launch launch({}, {{"HOME", "/me"}, {"XDG_CACHE_HOME", "/fast"}, {"XDG_CONFIG_HOME", "relative"}});
    EXPECT_EQ(launch.CacheFolder(), "/fast/zqclient");
    EXPECT_EQ(launch.SettingsFolder(), "/me/.config/zqclient");
    EXPECT_EQ(launch.PersistentFolder(), "/me/.local/share/zqclient");
}

#if defined(__GLIBC__) && !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer)
/// How many arenas the allocator has made so far in this process.
int ArenaCount() {
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    malloc_info(0, out);
    // The stream's buffer and size are dependable only after the close, and the buffer then
    // belongs to the caller, who frees it below.
    std::fclose(out);
    int count = 0;
    // The report has one heap element for each arena. Dropping everything through the first
    // character of a match makes the next search find the following element.
    for (std::string_view rest(text, size); rest.find("<heap nr=") != std::string_view::npos; ++count)
        rest.remove_prefix(rest.find("<heap nr=") + 1);
    std::free(text);
    return count;
}

/// Threads that allocate all at once, each while the others are still there.
void AllocateOnThreads(int threads) {
    // No thread gets past the barrier until all have allocated, so none can take over the arena of
    // one that has finished. With threads that came and went in turn, the count could stay low
    // even without a cap.
    std::barrier met(threads);
    std::vector<std::thread> all;
    for (int thread = 0; thread < threads; ++thread) {
        all.emplace_back([&met] {
            // At 64 KiB the block is below glibc's default threshold for mapping memory directly,
            // so it comes from an arena.
            std::vector<char> bytes(1 << 16, 1);
            met.arrive_and_wait();
        });
    }
    for (std::thread& thread : all)
        thread.join();
}

TEST(Device, TheAllocatorSharesAFewArenasAmongAllThreads) {
    // In a fresh process, since the allocator settles its limit once it has made a few arenas.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LimitAllocatorArenas(2);
            AllocateOnThreads(12);
            std::fprintf(stderr, "arenas %d\n", ArenaCount());
            std::exit(ArenaCount() <= 2 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "arenas [12]\n");
    // The counterpart without the cap shows that twelve threads do exceed two arenas here, so the
    // check above cannot pass by itself.
    EXPECT_EXIT(
        {
            AllocateOnThreads(12);
            std::exit(ArenaCount() > 2 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << "without the cap, each thread takes an arena of its own";
}
#endif

#if !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer)
// Being volatile, it has to be read on each call, so the compiler cannot assume that the recursion
// never ends.
volatile bool KeepRecursing = true;

// Uses up the stack at 4 KiB or more per call, so a stack of 8 MiB is gone within 2048 calls.
// Adding room[0] after the inner call keeps it from becoming a tail call that would reuse the
// frame.
int Recurse(int depth) {
    volatile char room[4096];
    room[0] = char(depth);
    return KeepRecursing ? Recurse(depth + 1) + room[0] : 0;
}
#endif

// Each child must still die of the original signal after the trace is written, so whoever started
// the program sees the real cause of its end.
TEST(CrashTrace, AFatalFaultWritesItsThreadAndStackAndStillEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A bad address on a named worker: the line names the signal and the thread, and the frames follow.
    EXPECT_EXIT(
        {
            TraceCrashes();
            std::thread([] {
                // This names the calling thread, so it has to run inside the worker. The kernel
                // keeps at most 15 characters, and this name fits.
                prctl(PR_SET_NAME, "zq-faulting", 0, 0, 0);
                volatile int* nowhere = nullptr;
                *nowhere = 1;
            }).join();
        },
        testing::KilledBySignal(SIGSEGV),
        "\\[zq crash\\] fatal SIGSEGV \\(11\\) at address 0x0 on thread [0-9]+ \"zq-faulting\"\n"
        "\\[zq crash\\] stack, innermost first:\n.+\n.*\\[zq crash\\] end of stack\n");
    EXPECT_EXIT(
        {
            TraceCrashes();
            std::abort();
        },
        testing::KilledBySignal(SIGABRT), "\\[zq crash\\] fatal SIGABRT \\(6\\).*\\[zq crash\\] end of stack");
#if !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer)
    // A stack that has run out: the trace is written from a stack of its own.
    EXPECT_EXIT(
        {
            TraceCrashes();
            std::exit(Recurse(0));
        },
        testing::KilledBySignal(SIGSEGV), "\\[zq crash\\] fatal SIGSEGV .*\\[zq crash\\] end of stack");
#endif
}

TEST(Device, ReadsTheMachine) {
    const ScopedPlatform platform({"--phone"}, {{"LANG", "uk_UA.UTF-8"}});
    const Device& device = Device::Current();
    EXPECT_TRUE(device.IsPhone);
    EXPECT_EQ(device.Language, "uk");
    EXPECT_GT(device.MemoryMb, 0);
    EXPECT_GT(device.ResidentBytes(), 0u);
    // None of these folders exist, and the query must answer for the path all the same.
    EXPECT_GT(device.FreeSpace(platform.Home / "not/there/yet"), 0u);
}

TEST(Device, StartsProgramsWithoutAShellAndOpensOnlyWebAddresses) {
    const ScopedPlatform platform;
    Device& device = Device::Current();
    try {
        // The failure to start reaches the caller as an exception with the system's error code,
        // not just as a child that exits.
        device.StartProgram(platform.Home / "absent", {}, {});
        ADD_FAILURE() << "a missing program started";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), ENOENT) << error.what();
    }
    // A shell would split this at the semicolon and expand $HOME. One file with exactly this name
    // proves that the argument arrived whole. The program may still be running when the call
    // returns, hence the wait.
    device.StartProgram("touch", {"a; b $HOME"}, platform.Home.Root());
    EXPECT_TRUE(Eventually([&] { return Files::IsFile(platform.Home / "a; b $HOME"); }));

    std::vector<std::string> opened;
    // StartProgram is a replaceable function that OpenUrl goes through, so the addresses are
    // recorded and no browser starts.
    device.StartProgram = [&](const Path&, const std::vector<std::string>& arguments, const Path&) {
        opened.push_back(arguments.at(0));
    };
    // A file address, something that would read as an option, and an address with a line break are
    // dropped silently. The last one passes with its ampersand untouched.
    for (const char* url : {"file:///etc/passwd", "--help", "https://a\nb", "https://example.org/?a&b"}) {
        device.OpenUrl(url);
    }
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/?a&b"});
}

}  // namespace
}  // namespace zq
