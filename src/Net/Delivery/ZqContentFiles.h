#pragma once

#include <string_view>

#include "Base/Bytes.h"
#include "Platform/Files.h"

namespace zq {

/// The file helpers that every writer of the content folder shares.
namespace ZqContentFiles {

/// A manifest path below the content folder; the path has passed ZqContentManifest::SafeRel.
Path Full(const Path& root, std::string_view rel);

/// Writes `path` + ".tmp" and moves it over `path`, so that a reader sees the old file or the new one.
void WriteAtomic(const Path& path, ByteView data);

/// Puts `source` in the place of `target` in one step, creating the folder above. A failed move throws and leaves
/// both files as they were; the good file is never deleted first.
void MoveReplace(const Path& source, const Path& target);

}  // namespace ZqContentFiles

}  // namespace zq
