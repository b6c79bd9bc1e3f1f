#include "Game/Services/ZqFs.h"

#include <algorithm>

#include "Base/Text.h"
#include "Game/Services/ZqAssetLog.h"
#include "Game/Services/ZqCaseResolver.h"

namespace zq::ZqFs {
namespace {

Path ResolveForReading(const Path& path) {
    Path resolved = Resolve(path);
    ZqAssetLog::Note(AssetAccess::Read, resolved);
    return resolved;
}

}  // namespace

Path Resolve(const Path& path) {
    std::string slashed = path.string();
    std::ranges::replace(slashed, '\\', '/');
    std::error_code ignored;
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
    return {lines.begin(), lines.end()};
}

File OpenRead(const Path& path) {
    return File(ResolveForReading(path), File::Mode::Read);
}

}  // namespace zq::ZqFs
