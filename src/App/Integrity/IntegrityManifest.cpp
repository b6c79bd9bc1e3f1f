/*
 * Walks the covered folders, hashes their regular files and returns the digest list as JSON text,
 * the same text that Run parses later. A key is the root's name, a slash and the path below that
 * root, and Run splits it at its first slash to find the file again. All digests are gathered
 * before the list is written, so the order in which the file system yields files has no effect. A
 * file that cannot be read ends the build, because Sha256 throws and nothing here catches it.
 */
#include <filesystem>
#include <map>

#include "App/Integrity/ZqIntegrity.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "Platform/Launch.h"

namespace zq {

namespace {

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The slash put in front lets one search find the folder at the top as well as deeper:
// "_staging/a" is searched as "/_staging/a". Only the start of the folder name has to match, and
// in this case only; the ".meta" ending matches in any case.
bool Skipped(const std::string& relative, const std::string& name) {
    const std::string lower = ToLower(name);
    return lower.ends_with(".meta") || ("/" + relative).find("/_staging") != std::string::npos;
}

}  // namespace

std::string ZqIntegrity::BuildManifest(const Path& zqData, const Path& assetsOut,
                                       const std::function<void(const std::string&)>& log) {
    std::map<std::string, std::string> digests;  // ordered by code unit, so that two runs write the same text
    for (const Folder& covered : Covered) {
        const auto root = RootDir(covered.Root, zqData, assetsOut);
        if (!root) continue;
        const Path folder = covered.Sub.empty() ? *root : *root / std::string(covered.Sub);
        if (!Files::IsFolder(folder)) {
            if (log)
                log(Format("integrity: {0}/{1} not found ({2}), skipped", covered.Root, covered.Sub, folder.string()));
            continue;
        }
        for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
            if (!item.is_regular_file()) continue;
            // Taken from the root and not from the covered folder, so the key keeps the subfolder:
            // a.png in "Item" under "out" becomes "out/Item/a.png".
            const std::string relative = std::filesystem::relative(item.path(), *root).generic_string();
            if (Skipped(relative, item.path().filename().string())) continue;
            digests[Format("{0}/{1}", covered.Root, relative)] = Sha256(item.path());
        }
    }
    const bool strict = Launch::Current().Variable("ZQ_RELEASE") == "1";
    std::string coveredText;
    for (const Folder& covered : Covered) {
        if (!coveredText.empty()) coveredText += ", ";
        coveredText += Format("{0}/{1}", covered.Root, covered.Sub);
    }
    std::string text = "{\n";
    text += " \"version\": 1,\n";
    text += Format(" \"strict\": {0},\n", strict ? "true" : "false");
    text += Format(" \"covered\": {0},\n", Quoted(coveredText));
    text += " \"files\": {\n";
    size_t written = 0;
    for (const auto& [key, digest] : digests) {
        // JSON allows no comma after the last member: of two digests the first compares 1 < 2 and
        // gets one, the second compares 2 < 2 and gets none.
        text += Format("  {0}: \"{1}\"{2}\n", Quoted(key), digest, ++written < digests.size() ? "," : "");
    }
    text += " }\n}\n";
    if (log) log(Format("integrity: {0} files", digests.size()));
    return text;
}

}  // namespace zq
