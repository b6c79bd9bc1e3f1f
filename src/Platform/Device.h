#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Files.h"

namespace zq {

/// What the program knows of the machine and can ask of its system. Tests replace any member of the current one.
/// Services that only a phone or Windows has answer "not there" on Linux.
struct Device {
    enum class Network { None, Metered, Unmetered };
    enum class RegistryRoot { CurrentUser, LocalMachine };

    /// The facts of this machine, as the current Launch shows it.
    static Device Detect();

    /// Detected on first use.
    static Device& Current();

    bool IsPhone = false;
    /// The screen's dots per inch when the system reports them apart from the window; 0 asks the window.
    float ScreenDpi = 0;
    std::string Language;  ///< two lower-case letters, "en" when unknown
    std::string Model;
    std::string OperatingSystem;
    std::string Processor;
    std::string MachineName;
    std::string UserName;
    int ProcessorCount = 1;
    int MemoryMb = 0;

    /// Bytes that can still be written in a folder, which need not exist yet.
    std::function<std::optional<uint64_t>(const Path& folder)> FreeSpace;
    std::function<Network()> Reachability;
    std::function<uint64_t()> ResidentBytes;
    /// Hands the pages that the program has freed back to the system, where its allocator would keep them.
    std::function<void()> ReturnFreeMemory;

    /// Shows an http or https address in the browser; refuses any other.
    std::function<bool(std::string_view url)> OpenUrl;

    /// Starts a program that goes on by itself, never through a shell. An empty folder keeps the working folder.
    /// Throws std::system_error with the system's reason when the program does not start.
    std::function<void(const Path& program, const std::vector<std::string>& arguments, const Path& folder)>
        StartProgram;

    std::function<std::optional<std::string>(std::string_view name)> IntentExtra;
    std::function<bool(int milliseconds)> Vibrate;

    /// A registry value as text; a number in decimal.
    std::function<std::optional<std::string>(RegistryRoot root, std::string_view key, std::string_view name)> Registry;
    std::function<std::optional<uint32_t>()> SystemVolumeSerial;
};

/// The allocator gives each thread that allocates an arena of its own, up to eight for each core, and keeps what a
/// thread has freed in its arena: the client's workers, which decode pictures and models, left tens of megabytes of
/// free pages resident there. This many arenas are shared by all threads instead.
inline constexpr int AllocatorArenas = 4;
/// Caps the allocator's arenas at `arenas`. It must come before the second thread starts; without arenas, a no-op.
void LimitAllocatorArenas(int arenas = AllocatorArenas);

}  // namespace zq
