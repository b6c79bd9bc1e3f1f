/*
 * Opens and lists content files by paths whose slashes and case may differ from the disk. Every
 * function here passes its path through Resolve, and those that test or read a file also note the
 * resolved path in the asset log. Whole-file reads build on each other, from bytes to text to
 * lines, while LineSequence keeps a file open and refills a buffer as lines are taken.
 */
#include "Game/Services/ZqFs.h"

#include <algorithm>

#include "Base/Text.h"
#include "Game/Services/ZqAssetLog.h"
#include "Game/Services/ZqCaseResolver.h"

namespace zq::ZqFs {
namespace {

Path ResolveForReading(const Path& path) {
    Path resolved = Resolve(path);
    // Noted before the file is opened, so a read that then fails is in the log as well.
    ZqAssetLog::Note(AssetAccess::Read, resolved);
    return resolved;
}

}  // namespace

Path Resolve(const Path& path) {
    std::string slashed = path.string();
    std::ranges::replace(slashed, '\\', '/');
    std::error_code ignored;
    // The exact spelling is tried first, and the search by case runs only when it is not there.
    // The error code keeps a failing check from throwing; it counts as not found.
    if (slashed.empty() || std::filesystem::exists(slashed, ignored)) return slashed;
    return ZqCaseResolver::Find(slashed).value_or(slashed);
}

bool Exists(const Path& path) {
    const Path resolved = Resolve(path);
    const bool exists = Files::IsFile(resolved);
    ZqAssetLog::Note(exists ? AssetAccess::Present : AssetAccess::Missing, resolved);
    return exists;
}

bool FolderExists(const Path& path) {
    return Files::IsFolder(Resolve(path));
}

std::vector<Path> ListFolder(const Path& folder) {
    return ZqCaseResolver::List(Resolve(folder));
}

Bytes ReadAllBytes(const Path& path) {
    return Files::ReadBytes(ResolveForReading(path));
}

std::string ReadAllText(const Path& path, Encoding encoding) {
    // The usual decoding reads straight into the text rather than through a copy of the bytes: tables run to
    // megabytes.
    if (encoding == Files::DecodeText) return Files::ReadText(ResolveForReading(path));
    return encoding(ReadAllBytes(path));
}

std::vector<std::string> ReadAllLines(const Path& path, Encoding encoding) {
    const std::string text = ReadAllText(path, encoding);
    const std::vector<std::string_view> lines = SplitLines(text);
    // The lines are views into the local text, so they must be copied before it goes.
    return {lines.begin(), lines.end()};
}

File OpenRead(const Path& path) {
    return File(ResolveForReading(path), File::Mode::Read);
}

LineSequence::LineSequence(const Path& path, Encoding encoding) : _file(OpenRead(path)), _encoding(encoding) {}

// Adds the next piece to the buffer. The first call also settles how the file is decoded, from its
// opening bytes.
void LineSequence::Fill() {
    constexpr size_t Piece = 64 * 1024;
    Bytes bytes(Piece);
    bytes.resize(_file.Read(bytes));
    if (!_started) {
        _started = true;
        const std::string_view head = AsText(bytes);
        if (_encoding != Files::DecodeText || head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) {
            // Line ends of other encodings are not single bytes: decode all of it once.
            for (Bytes more(Piece); const size_t read = _file.Read(more);)
                bytes.insert(bytes.end(), more.begin(), more.begin() + ptrdiff_t(read));
            _text = _encoding(bytes);
            _ended = true;
            // With everything in the buffer and the end marked, Next never calls Fill again.
            return;
        }
        // This path bypasses the decoder, so the UTF-8 mark has to be cut off here or it would
        // stick to the first line.
        if (head.starts_with("\xEF\xBB\xBF")) bytes.erase(bytes.begin(), bytes.begin() + 3);
    }
    if (bytes.empty()) _ended = true;
    // Drops the lines already handed out, so the buffer holds just an unfinished line and the new
    // piece. A character cut between two pieces is whole again once they are joined.
    _text.erase(0, _at);
    _at = 0;
    _text.append(AsText(bytes));
}

std::optional<std::string> LineSequence::Next() {
    for (;;) {
        const size_t end = _text.find_first_of("\r\n", _at);
        // A "\r" at the end of what was read may be the first half of "\r\n".
        if (end != std::string::npos && (_text[end] == '\n' || end + 1 < _text.size() || _ended)) {
            std::string line = _text.substr(_at, end - _at);
            _at = end + (_text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
            return line;
        }
        if (_ended) {
            // A line end at the close of the file starts no further line: "a\nb\n" gives "a" and
            // "b", then none.
            if (_at >= _text.size()) return std::nullopt;
            std::string line = _text.substr(_at);
            _at = _text.size();
            return line;
        }
        Fill();
    }
}

LineSequence ReadLines(const Path& path, Encoding encoding) {
    return {path, encoding};
}

}  // namespace zq::ZqFs
