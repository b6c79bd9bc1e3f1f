#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Files.h"

/// Takes out of a log what would identify the player or let someone act in their name, before it leaves the device.
namespace zq::ZqLogMask {

constexpr std::string_view Secret = "[hidden]";
constexpr std::string_view Email = "[email]";
constexpr std::string_view Ip = "[ip]";
constexpr std::string_view User = "[user]";
constexpr std::string_view Login = "[login]";

using Texts = std::vector<std::string>;

/// The masked end of a log: whole lines, each ended by a line feed.
struct LogTail {
    std::string Text;
    int Lines = 0;
};

/// `words` are names, masked as whole words in any case; `secrets` are masked wherever they stand, unless very short.
std::string Mask(std::string_view text, const Texts& words = {}, const Texts& secrets = {});

/// Reads only the end of the file; nothing when it is missing or unreadable.
std::optional<LogTail> Tail(const Path& path, size_t maxLines, size_t maxBytes, const Texts& words = {},
                            const Texts& secrets = {});
LogTail TailOf(std::string_view text, size_t maxLines, size_t maxBytes, const Texts& words = {},
               const Texts& secrets = {});

}  // namespace zq::ZqLogMask
