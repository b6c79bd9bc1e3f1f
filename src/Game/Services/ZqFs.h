#pragma once

#include <iterator>
#include <optional>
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

/// A file's lines, read from the disk as they are asked for, so that a loop that stops early reads no further. Line
/// ends are "\n", "\r\n" or "\r". UTF-8 is read a piece at a time; a file in another encoding is decoded whole at
/// the first line.
class LineSequence {
public:
    struct Iterator {
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;

        LineSequence* Lines = nullptr;
        std::optional<std::string> Line;

        const std::string& operator*() const { return *Line; }
        Iterator& operator++() {
            Line = Lines->Next();
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return !Line; }
    };

    LineSequence(const Path& path, Encoding encoding);

    /// The next line; none after the last.
    std::optional<std::string> Next();
    Iterator begin() { return {this, Next()}; }
    std::default_sentinel_t end() const { return {}; }

private:
    void Fill();

    File _file;
    Encoding _encoding;
    std::string _text;  ///< Read and not yet handed out from `_at` on.
    size_t _at = 0;
    bool _started = false;
    bool _ended = false;
};

LineSequence ReadLines(const Path& path, Encoding encoding = Files::DecodeText);

}  // namespace zq::ZqFs
