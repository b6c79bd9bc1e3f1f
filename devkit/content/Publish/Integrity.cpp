/*
 * Hashes the files of the covered folders and writes their digests as JSON text put together by
 * hand. Keys join a short root name to the path below that root, so they differ from the paths on
 * disk.
 */
#include "content/Publish/Integrity.h"

#include <array>
#include <filesystem>
#include <map>

#include "Base/Text.h"
#include "Platform/Digest.h"

namespace zq::content {
namespace {

struct Covered {
    std::string_view Root;
    std::string_view Folder;
    std::string_view Inside;  ///< Below the root; empty for the whole root.
};

// The order here is also the order of the names in the "covered" text.
constexpr std::array<Covered, 6> CoveredFolders = {{
    {"zqdata", "ZqData", ""},
    {"out", "Assets/out", "Item"},
    {"out", "Assets/out", "SpriteImage"},
    {"out_v2", "Assets/out_v2", "SpriteImage"},
    {"out_v2", "Assets/out_v2", "Effect"},
    {"out_v2", "Assets/out_v2", "Item"},
}};

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char letter : text) {
        if (letter == '\\' || letter == '"') quoted += '\\';
        quoted += letter;
    }
    return quoted + "\"";
}

}  // namespace

std::string FileDigest(const Path& file) {
    const Sha256Digest digest = Sha256(Files::ReadBytes(file));
    return ToHex(digest);
}

std::string IntegrityList(const Path& game, bool strict) {
    // A sorted map, because directory iteration promises no order: the same files then always give
    // the same text.
    std::map<std::string, std::string> files;
    std::string covered;
    for (const Covered& entry : CoveredFolders) {
        // Added before the folder is looked for, so a missing one is still named. An empty Inside
        // leaves a trailing slash, as in "zqdata/, out/Item".
        covered += (covered.empty() ? "" : ", ") + std::string(entry.Root) + "/" + std::string(entry.Inside);
        const Path root = game / entry.Folder;
        const Path folder = entry.Inside.empty() ? root : root / entry.Inside;
        if (!std::filesystem::is_directory(folder)) continue;
        for (const auto& file : std::filesystem::recursive_directory_iterator(folder)) {
            // Relative to the root and not to Inside: "Assets/out/Item/a.png" gets the key
            // "out/Item/a.png". The generic form has forward slashes on every platform, which the
            // "/_staging" search below relies on.
            const std::string relative = std::filesystem::relative(file.path(), root).generic_string();
            if (!file.is_regular_file() || EndsWithIgnoreCase(relative, ".meta") ||
                relative.find("/_staging") != std::string::npos || relative.starts_with("_staging")) {
                continue;
            }
            files[std::string(entry.Root) + "/" + relative] = FileDigest(file.path());
        }
    }
    std::string text = "{\n";
    text += " \"version\": 1,\n";
    text += std::string(" \"strict\": ") + (strict ? "true" : "false") + ",\n";
    text += " \"covered\": " + Quoted(covered) + ",\n";
    text += " \"files\": {\n";
    std::size_t left = files.size();
    for (const auto& [key, digest] : files) {
        // Counts down to leave out the comma after the last entry, which JSON does not allow.
        text += "  " + Quoted(key) + ": \"" + digest + "\"" + (--left > 0 ? ",\n" : "\n");
    }
    text += " }\n}\n";
    return text;
}

}  // namespace zq::content
