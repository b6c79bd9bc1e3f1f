#pragma once

#include <optional>

#include "Base/Bytes.h"
#include "Engine/Render/Image.h"
#include "Engine/Render/Resource.h"
#include "Platform/Files.h"

namespace zq {

/// Reads the title logo's picture format: true colour at 24 or 32 bits, plain or run-length packed. Nothing else is
/// accepted.
namespace ZqTga {

/// The largest side that is read; a bigger one is taken for a broken header.
inline constexpr int MaxSide = 8192;

/// The pixels from the bottom row up; none for a kind of file that is not read. Throws for a file that is cut short
/// or whose header does not fit its size.
std::optional<Image> Decode(ByteView file);
/// A clamped texture without mipmaps named after the file; none for a missing or unsupported file or a read error,
/// which is warned of.
TexturePtr Load(const Path& path);

}  // namespace ZqTga

}  // namespace zq
