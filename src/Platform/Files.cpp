/*
 * Implements files over POSIX descriptors, and whole-file and path helpers on top of them. File
 * owns its descriptor and repeats partial reads and writes, which ReadWhole and the Write
 * functions rely on. Text passes through DecodeText when its first byte may start a byte order
 * mark. WriteAtomically writes and syncs a temporary file before it renames it over the target.
 * Lookups answer with an empty optional or false, whereas failed reads and writes throw FileError
 * with the errno.
 */
#include "Platform/Files.h"

#include <atomic>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Base/Format.h"
#include "Base/Text.h"

namespace zq {
namespace {

int OpenFlags(File::Mode mode) {
    if (mode == File::Mode::Read) return O_RDONLY;
    return O_WRONLY | O_CREAT | (mode == File::Mode::Create ? O_TRUNC : O_APPEND);
}

std::string DecodeUtf16(ByteView bytes, bool bigEndian) {
    std::u16string units;
    // The reader takes the low byte first, so big-endian units are swapped: 00 41 is read as
    // 0x4100 and becomes 0x0041, "A". An odd last byte is dropped.
    for (ByteReader in(bytes); in.Remaining() >= 2;) {
        const uint16_t unit = in.U16();
        units += static_cast<char16_t>(bigEndian ? std::rotl(unit, 8) : unit);
    }
    return ToUtf8(units);
}

// A folder opened only to look names up in it needs no right to read its list.
#ifdef O_PATH
constexpr int FolderLookup = O_PATH;
#else
// Here the folder must be readable too; if it is not, Folder::Stat falls back to full paths.
constexpr int FolderLookup = O_RDONLY;
#endif

std::optional<Files::Info> RegularFile(const struct stat& facts) {
    if (!S_ISREG(facts.st_mode)) return std::nullopt;
    return Files::Info{static_cast<uint64_t>(facts.st_size),
                       facts.st_mtim.tv_sec * 1'000'000'000 + facts.st_mtim.tv_nsec};
}

template <class Container>
Container ReadWhole(const Path& path) {
    File file(path, File::Mode::Read);

    // Some files of the system report no size, so read until the end shows itself.
    constexpr size_t LeastGrowth = 4096;
    // The extra byte lets one Read prove the end: a file of 10 bytes leaves a buffer of 11
    // unfilled. With a reported size of 0 the buffer grows from 1 to 4098, then to 12292.
    Container content(file.Size() + 1, 0);
    size_t filled = 0;
    while (true) {
        filled += file.Read({reinterpret_cast<uint8_t*>(content.data()) + filled, content.size() - filled});
        // File::Read stops short only at the end of the file, so a buffer that is not full means
        // that everything was read.
        if (filled < content.size()) break;
        content.resize(content.size() * 2 + LeastGrowth);
    }
    content.resize(filled);
    return content;
}

}  // namespace

FileError::FileError(std::string_view action, const Path& path, int errorNumber)
    : std::runtime_error(Format("cannot {0} {1}: {2}", action, path, std::generic_category().message(errorNumber))),
      _errorNumber(errorNumber) {}

bool FileError::IsDiskFull() const {
    // A used-up quota counts as a full disk.
    return _errorNumber == ENOSPC || _errorNumber == EDQUOT;
}

bool FileError::IsNotFound() const {
    // ENOTDIR means that a part of the path above the name is no folder, so nothing can exist
    // there.
    return _errorNumber == ENOENT || _errorNumber == ENOTDIR;
}

bool FileError::IsAccessRefused() const {
    return _errorNumber == EACCES || _errorNumber == EPERM;
}

File::File(Path path, Mode mode, FileAccess access)
    : _path(std::move(path)),
      _descriptor(open(_path.c_str(), OpenFlags(mode) | O_CLOEXEC, access == FileAccess::OwnerOnly ? 0600 : 0666)) {
    if (_descriptor < 0) throw FileError("open", _path, errno);
}

File::File(File&& other) noexcept : _path(std::move(other._path)), _descriptor(std::exchange(other._descriptor, -1)) {}

File& File::operator=(File&& other) noexcept {
    // The file held before passes to `other` and is closed when that is destroyed.
    std::swap(_path, other._path);
    std::swap(_descriptor, other._descriptor);
    return *this;
}

File::~File() {
    // A moved-from File holds -1 and closes nothing. Errors of close are not reported.
    if (_descriptor >= 0) close(_descriptor);
}

size_t File::Read(std::span<uint8_t> buffer) {
    size_t filled = 0;
    while (filled < buffer.size()) {
        const ssize_t count = TEMP_FAILURE_RETRY(read(_descriptor, buffer.data() + filled, buffer.size() - filled));
        if (count < 0) throw FileError("read", _path, errno);
        if (count == 0) break;
        filled += count;
    }
    return filled;
}

void File::Write(ByteView bytes) {
    // A write may take only part of the bytes. When a later one fails, the earlier part is already
    // in the file.
    while (!bytes.empty()) {
        const ssize_t count = TEMP_FAILURE_RETRY(write(_descriptor, bytes.data(), bytes.size()));
        if (count < 0) throw FileError("write", _path, errno);
        bytes = bytes.subspan(count);
    }
}

void File::Seek(uint64_t position) {
    if (lseek(_descriptor, static_cast<off_t>(position), SEEK_SET) < 0) throw FileError("seek in", _path, errno);
}

uint64_t File::Size() const {
    struct stat facts{};
    if (fstat(_descriptor, &facts) != 0) throw FileError("measure", _path, errno);
    return facts.st_size;
}

void File::Sync() {
    if (fdatasync(_descriptor) != 0) throw FileError("write", _path, errno);
}

Bytes Files::ReadBytes(const Path& path) {
    return ReadWhole<Bytes>(path);
}

std::string Files::ReadText(const Path& path) {
    std::string text = ReadWhole<std::string>(path);
    // The marks begin with EF, FE or FF, so most text skips a second copy. The cast matters where
    // char is signed: there such a byte would be negative. A first byte from F0 up without a mark
    // merely passes through DecodeText unchanged.
    const bool mayHaveMark = !text.empty() && static_cast<uint8_t>(text[0]) >= 0xEF;
    if (mayHaveMark) return DecodeText(AsBytes(text));
    return text;
}

std::string Files::DecodeText(ByteView bytes) {
    const std::string_view text = AsText(bytes);
    if (text.starts_with("\xFF\xFE")) return DecodeUtf16(bytes.subspan(2), false);
    if (text.starts_with("\xFE\xFF")) return DecodeUtf16(bytes.subspan(2), true);
    return std::string(text.substr(text.starts_with("\xEF\xBB\xBF") ? 3 : 0));
}

void Files::Write(const Path& path, ByteView bytes) {
    CreateFolders(path.parent_path());
    // Create empties the old file at once, so a failure midway loses the old content;
    // WriteAtomically avoids that.
    File(path, File::Mode::Create).Write(bytes);
}

void Files::Write(const Path& path, std::string_view text) {
    Write(path, AsBytes(text));
}

void Files::WriteAtomically(const Path& path, ByteView bytes, FileAccess access) {
    static std::atomic<unsigned> writes = 0;
    // The temporary file lies beside the target because a rename cannot cross file systems.
    // Process number and counter keep writers apart, as in "a.txt.4711-0.tmp".
    const Path temporary = Format("{0}.{1}-{2}.tmp", path, getpid(), writes++);
    CreateFolders(path.parent_path());
    try {
        File file(temporary, File::Mode::Create, access);
        file.Write(bytes);
        // The data must be on the disk before the new name is, or a crash could leave the name on
        // an incomplete file.
        file.Sync();
        Rename(temporary, path);
    } catch (const FileError&) {
        // The File was closed while the exception left the try block. The target has not been
        // touched, as the rename is the last step.
        Remove(temporary);
        throw;
    }
}

void Files::WriteAtomically(const Path& path, std::string_view text, FileAccess access) {
    WriteAtomically(path, AsBytes(text), access);
}

void Files::Rename(const Path& from, const Path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) throw FileError("replace", to, errno);
}

void Files::CreateFolders(const Path& folder) {
    std::error_code error;
    // A folder that already exists is no error, and a bare file name has an empty parent, for
    // which nothing is done.
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    if (error) throw FileError("create", folder, error.value());
}

bool Files::IsFile(const Path& path) {
    return Stat(path).has_value();
}

bool Files::IsFolder(const Path& path) {
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

bool Files::Remove(const Path& path) {
    return std::remove(path.c_str()) == 0 || errno == ENOENT;
}

std::optional<Files::Info> Files::Stat(const Path& path) {
    struct stat facts{};
    if (stat(path.c_str(), &facts) != 0) return std::nullopt;
    return RegularFile(facts);
}

Files::Folder::Folder(Path path)
    : _path(std::move(path)), _descriptor(open(_path.c_str(), FolderLookup | O_DIRECTORY | O_CLOEXEC)) {}

Files::Folder::~Folder() {
    if (_descriptor >= 0) close(_descriptor);
}

std::optional<Files::Info> Files::Folder::Stat(const std::string& relative) const {
    // A folder that could not be opened is looked through by its path, which answers as Stat does.
    if (_descriptor < 0) return Files::Stat(_path / relative);
    struct stat facts{};
    // With no flags, symbolic links are followed, as stat does in Files::Stat.
    if (fstatat(_descriptor, relative.c_str(), &facts, 0) != 0) return std::nullopt;
    return RegularFile(facts);
}

std::optional<Path> Files::Confine(const Path& root, std::string_view relative) {
    const bool hasDrive = relative.size() >= 2 && relative[1] == ':';
    // A zero byte would cut the path short once it reaches the system as a C string.
    if (hasDrive || relative.find('\0') != std::string_view::npos) return std::nullopt;
    // Normalising leaves ".." only at the front, where the next line looks: "a\..\b" becomes "b"
    // and is accepted, "a/../../b" becomes "../b" and is refused.
    const Path inside = Path(ReplaceAll(relative, "\\", "/")).lexically_normal();
    // Joining an absolute path would discard the root altogether.
    if (inside.is_absolute() || (!inside.empty() && *inside.begin() == "..")) return std::nullopt;
    return root / inside;
}

bool Files::IsInside(const Path& root, const Path& path) {
    const Path route = path.lexically_normal().lexically_relative(root.lexically_normal());
    // Compares whole names, not characters: from "/a", "/ab" is "../ab" and so outside. The root
    // itself gives "." and counts as inside; an empty route means that the two cannot be related.
    return !route.empty() && *route.begin() != "..";
}

}  // namespace zq
