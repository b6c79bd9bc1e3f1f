#pragma once

#include <string>
#include <string_view>

#include "Platform/Files.h"

namespace zq {

/// The secret that the console, and the voice relay's mock control, ask of every connection before its command: a
/// line of random text in the state folder, readable by its owner only, so that another user of the machine cannot
/// command the server. Made on the first start and kept.
struct ConsoleSecret {
    static constexpr std::string_view FileName = "console-secret";

    /// The secret of the state folder, made there when it has none; throws `std::runtime_error` when the file cannot
    /// be read or written.
    static std::string Load(const Path& stateFolder);
    /// What a client writes for one command: the secret's line, then the command's.
    static std::string Request(std::string_view secret, std::string_view command);
    /// Compares in constant time.
    static bool Matches(std::string_view secret, std::string_view given);
};

}  // namespace zq
