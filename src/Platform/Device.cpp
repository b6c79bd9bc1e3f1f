/*
 * Gathers the facts of a Linux machine from its system files, environment and uname, and supplies
 * the functions through which the program asks for services. Detect fills a Device: facts are read
 * once, while members such as FreeSpace and ResidentBytes measure anew at each call. Current keeps
 * one Device for the whole run, and OpenInBrowser goes back through it to StartProgram, so a
 * replaced member counts there too. A system file that cannot be read yields empty text, which
 * ends as 0, "PC" or an empty field.
 */
#include "Platform/Device.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <malloc.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Platform/Launch.h"

namespace zq {
namespace {

/// A file of the system, or nothing where this system has none.
std::string SystemText(const Path& path) {
    try {
        return Files::ReadText(path);
    } catch (const FileError&) {
        return {};
    }
}

/// The value of the first line "key: value" or "key=value".
std::string FieldOf(const Path& path, std::string_view key) {
    const std::string text = SystemText(path);
    for (const std::string_view line : SplitLines(text)) {
        // The match is a bare prefix, so a key must not also begin an earlier line. Trimming both
        // ends removes separator and quotes: "model name\t: X" gives "X".
        if (line.starts_with(key)) return std::string(Trim(line.substr(key.size()), " \t:=\""));
    }
    return {};
}

uint64_t KilobytesOf(const Path& path, std::string_view key) {
    // "MemTotal:  16303428 kB" comes from FieldOf as "16303428 kB" and loses its unit here. A
    // missing field or one that is no number counts as 0.
    return ParseUInt64(TrimEnd(FieldOf(path, key), " kB")).value_or(0);
}

std::string LanguageOf(const Launch& launch) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string locale = launch.Variable(name).value_or("");
        // The first variable that is not empty decides, even if it names no language:
        // "de_DE.UTF-8" gives "de", but "C.UTF-8" leaves "C", which is not two letters and so
        // means "en".
        if (locale.empty()) continue;
        const std::string_view language = Split(locale, "_.@").front();
        return language.size() == 2 ? ToLower(language) : "en";
    }
    return "en";
}

std::optional<uint64_t> FreeSpaceOf(const Path& folder) {
    std::error_code error;
    Path existing = std::filesystem::absolute(folder, error);
    // The space can only be asked of something that exists, so climb to the nearest existing
    // folder. The path is absolute, so the climb ends at the root at the latest.
    while (!Files::IsFolder(existing) && existing.has_relative_path()) {
        existing = existing.parent_path();
    }
    const auto space = std::filesystem::space(existing, error);
    if (error) return std::nullopt;
    return space.available;
}

/// Forks twice, so that the program belongs to the system and leaves no zombie. A pipe that closes on exec tells
/// whether the start succeeded; a failed start writes its error number there.
void StartDetached(const Path& program, const std::vector<std::string>& arguments, const Path& folder) {
    // Built before the fork: in a child of a program with several threads, another thread may have
    // held the allocator's lock, and allocating could then hang.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    int failurePipe[2];
    if (pipe2(failurePipe, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category());
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        // The middle process exits at once, which leaves the grandchild to the system. If this
        // second fork fails, the middle process itself falls through and reports the error.
        const pid_t grandchild = fork();
        if (grandchild > 0) _exit(0);
        if (grandchild == 0 && (folder.empty() || chdir(folder.c_str()) == 0)) execvp(argv[0], argv.data());
        const int failure = errno;
        _exit(static_cast<int>(write(failurePipe[1], &failure, sizeof failure)));
    }
    // Kept now, because the calls to close below may change errno.
    const int forkFailure = errno;
    // The parent must give up its own writing end, or the read below would never see the pipe
    // close after a successful exec.
    close(failurePipe[1]);
    int failure = 0;
    const ssize_t told = child > 0 ? TEMP_FAILURE_RETRY(read(failurePipe[0], &failure, sizeof failure)) : 0;
    close(failurePipe[0]);
    if (child > 0) TEMP_FAILURE_RETRY(waitpid(child, nullptr, 0));
    if (child < 0) throw std::system_error(forkFailure, std::generic_category());
    // Nothing read means that exec closed the pipe, so the program runs. A whole int is the
    // child's errno; a failed or partial read becomes EIO.
    if (told != 0) throw std::system_error(told == sizeof failure ? failure : EIO, std::generic_category());
}

bool OpenInBrowser(std::string_view url) {
    const bool isWeb = StartsWithIgnoreCase(url, "http://") || StartsWithIgnoreCase(url, "https://");
    // The required scheme also keeps the address from being taken for an option of xdg-open.
    if (!isWeb || std::ranges::any_of(ToUtf32(url), IsControl)) return false;
    try {
        Device::Current().StartProgram("xdg-open", {std::string(url)}, {});
        // True says that xdg-open started, not that a page was shown.
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

void ReturnFreePages() {
#ifdef __GLIBC__
    // The allocator keeps what was freed in each thread's arena, and big buffers that come and go (pictures, model
    // files) leave whole free pages there that it would never hand back by itself.
    malloc_trim(0);
#endif
}

}  // namespace

void LimitAllocatorArenas(int arenas) {
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, arenas);
#else
    (void)arenas;
#endif
}

Device Device::Detect() {
    const Launch& launch = Launch::Current();
    utsname system{};
    uname(&system);
    const std::string model(Trim(SystemText("/sys/class/dmi/id/product_name")));
    // ScreenDpi is not set and stays 0, which asks the window. The processor count is raised to 1
    // because hardware_concurrency may answer 0 when it does not know.
    return {
        .IsPhone = launch.Options.Phone,
        .Language = LanguageOf(launch),
        .Model = model.empty() ? "PC" : model,
        .OperatingSystem =
            Format("{0} {1} {2}", system.sysname, system.release, FieldOf("/etc/os-release", "PRETTY_NAME")),
        .Processor = FieldOf("/proc/cpuinfo", "model name"),
        .MachineName = system.nodename,
        .UserName = launch.Variable("USER").value_or(""),
        .ProcessorCount = std::max(1, static_cast<int>(std::thread::hardware_concurrency())),
        .MemoryMb = static_cast<int>(KilobytesOf("/proc/meminfo", "MemTotal") / 1024),
        .FreeSpace = FreeSpaceOf,
        .Reachability = [] { return Network::Unmetered; },
        .ResidentBytes = [] { return KilobytesOf("/proc/self/status", "VmRSS") * 1024; },
        .ReturnFreeMemory = ReturnFreePages,
        .OpenUrl = OpenInBrowser,
        .StartProgram = StartDetached,
        .IntentExtra = [](std::string_view) { return std::nullopt; },
        .Vibrate = [](int) { return false; },
        .Registry = [](RegistryRoot, std::string_view, std::string_view) { return std::nullopt; },
        .SystemVolumeSerial = [] { return std::nullopt; },
    };
}

Device& Device::Current() {
    // Initialised once even when threads race for it. The object is shared and has no lock, so
    // members are to be replaced before other threads use them.
    static Device device = Detect();
    return device;
}

}  // namespace zq
