#pragma once

#include <string_view>

#include "Platform/Files.h"

namespace zq {

/// A fresh folder that is removed with all it holds.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const Path& Root() const { return _root; }
    Path operator/(const Path& relative) const { return _root / relative; }

    /// Writes a file, with the folders above it, and answers its path.
    Path Write(const Path& relative, std::string_view text) const;
    Path Write(const Path& relative, ByteView bytes) const;

private:
    Path _root;
};

}  // namespace zq
