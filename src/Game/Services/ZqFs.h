#pragma once

#include <string>
#include <vector>

#include "Base/Bytes.h"
#include "Platform/Files.h"

/// The door to every file of the content. The content names its files with either slash and in any case, so each
/// path is resolved to the spelling on disk first, and noted in the asset log. Reads throw FileError.
/// Safe on any thread.
namespace zq::ZqFs {

/// Turns a file's bytes into UTF-8.
using Encoding = std::string (*)(ByteView);

/// The existing spelling of a path; when there is none, the path with forward slashes.
Path Resolve(const Path& path);

/// Whether a file, not a folder, is there.
bool Exists(const Path& path);
bool FolderExists(const Path& path);
/// The entries of a folder, sorted by name; none when it cannot be listed.
std::vector<Path> ListFolder(const Path& folder);

Bytes ReadAllBytes(const Path& path);
std::string ReadAllText(const Path& path, Encoding encoding = Files::DecodeText);
std::vector<std::string> ReadAllLines(const Path& path, Encoding encoding = Files::DecodeText);
File OpenRead(const Path& path);

}  // namespace zq::ZqFs
