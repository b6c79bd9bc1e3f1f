#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Base/Bytes.h"

namespace zq {

using Path = std::filesystem::path;

/// A file operation failed; the message names the file and the reason.
class FileError : public std::runtime_error {
public:
    FileError(std::string_view action, const Path& path, int errorNumber);

    bool IsDiskFull() const;
    bool IsNotFound() const;
    bool IsAccessRefused() const;

private:
    int _errorNumber;
};

enum class FileAccess { Everyone, OwnerOnly };

/// An open file without a buffer of its own. Every failure throws FileError.
class File {
public:
    enum class Mode { Read, Create, Append };

    File(Path path, Mode mode, FileAccess access = FileAccess::Everyone);
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    ~File();

    /// Fills the buffer unless the file ends first, and answers how much was read.
    size_t Read(std::span<uint8_t> buffer);
    void Write(ByteView bytes);
    void Write(std::string_view text) { Write(AsBytes(text)); }
    void Seek(uint64_t position);
    uint64_t Size() const;

    /// Returns when what was written is on the disk.
    void Sync();

private:
    Path _path;
    int _descriptor;
};

/// Whole files and paths. Functions throw FileError unless they answer with a bool or an optional.
namespace Files {

Bytes ReadBytes(const Path& path);

/// UTF-8 without its byte order mark; a file with a UTF-16 mark is converted.
std::string ReadText(const Path& path);
std::string DecodeText(ByteView bytes);

/// Creates the folders above the file as needed.
void Write(const Path& path, ByteView bytes);
void Write(const Path& path, std::string_view text);

/// Like Write, but a crash leaves either the whole old file or the whole new one.
void WriteAtomically(const Path& path, ByteView bytes, FileAccess access = FileAccess::Everyone);
void WriteAtomically(const Path& path, std::string_view text, FileAccess access = FileAccess::Everyone);

/// Replaces `to` in one step; on failure both files stay as they were.
void Rename(const Path& from, const Path& to);
void CreateFolders(const Path& folder);

bool IsFile(const Path& path);
bool IsFolder(const Path& path);

/// Removes a file or an empty folder; true if it is gone.
bool Remove(const Path& path);

struct Info {
    uint64_t Size = 0;
    int64_t ModifiedUnixNs = 0;
};

/// Nothing unless the path names a regular file.
std::optional<Info> Stat(const Path& path);

/// A folder held open, in which files are looked up by paths relative to it: the lookup then walks only the names
/// below the folder, not the folder's own path again, which counts when thousands of files are checked at once.
class Folder {
public:
    explicit Folder(Path path);
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();

    /// Like Stat of the folder joined with `relative`, which must not begin with "/".
    std::optional<Info> Stat(const std::string& relative) const;

private:
    Path _path;
    int _descriptor;
};

/// Joins a path from outside (with either kind of slash) to a root. Gives nothing if it is absolute, has a drive
/// letter or a zero byte, or climbs out of the root.
std::optional<Path> Confine(const Path& root, std::string_view relative);

/// Whether `path` is `root` or lies below it, judged by the names alone.
bool IsInside(const Path& root, const Path& path);

}  // namespace Files

}  // namespace zq
