/*
 * Makes a uniquely named folder under the system's temporary directory, writes files into it and
 * deletes the tree on destruction.
 */
#include "Support/TempDir.h"

#include <cerrno>
#include <cstdlib>

namespace zq {

TempDir::TempDir() {
    std::string name = std::filesystem::temp_directory_path() / "zq-test-XXXXXX";
    // mkdtemp replaces the X's in name itself, so name holds the real path afterwards.
    if (!mkdtemp(name.data())) throw FileError("create", name, errno);
    _root = name;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload reports a failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(_root, ignored);
}

Path TempDir::Write(const Path& relative, std::string_view text) const {
    return Write(relative, AsBytes(text));
}

Path TempDir::Write(const Path& relative, ByteView bytes) const {
    Files::Write(_root / relative, bytes);
    return _root / relative;
}

}  // namespace zq
