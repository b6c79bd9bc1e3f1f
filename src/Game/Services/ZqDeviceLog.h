#pragma once

#include <cstddef>
#include <string_view>

#include "Platform/Files.h"

/// A phone's copy of the console log, "Player.log", for bug reports. The file before it is kept as
/// "Player-prev.log". Any thread may write, and no failure reaches the game.
namespace zq::ZqDeviceLog {

/// The amount of text, in UTF-16 units, beyond which a new file is begun.
constexpr size_t MaxBytes = 8 << 20;

/// Starts the log when running on a phone. Call it before anything else logs.
void AutoStart();
/// True when the log runs after the call.
bool Start(const Path& dir);
void Stop();
void Write(std::string_view text);
/// Empty when the log could not be started or has stopped.
Path FilePath();

}  // namespace zq::ZqDeviceLog
