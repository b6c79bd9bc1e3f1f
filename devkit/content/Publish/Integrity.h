#pragma once

#include <string>

#include "Platform/Files.h"

namespace zq::content {

/// The digest list "integrity.json" of a game folder, in the exact layout that the client's own builder writes: the
/// files of the data folder and of the item and sprite folders, by key, with their SHA-256 digests.
std::string IntegrityList(const Path& game, bool strict);

/// The SHA-256 of a file's bytes as 64 lower-case hexadecimal digits.
std::string FileDigest(const Path& file);

}  // namespace zq::content
