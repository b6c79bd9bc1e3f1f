#include "Net/Delivery/ZqContentFiles.h"

namespace zq::ZqContentFiles {

Path Full(const Path& root, std::string_view rel) {
    // The path has been checked, so it climbs nowhere; "/" is already this system's separator. Joined as text,
    // since a content check builds one for every file.
    while (!rel.empty() && rel.front() == '/')
        rel.remove_prefix(1);
    std::string full = root.native();
    if (!full.empty() && full.back() != '/' && !rel.empty()) full += '/';
    full += rel;
    return Path(std::move(full));
}

void WriteAtomic(const Path& path, ByteView data) {
    Path temporary = path;
    temporary += ".tmp";
    if (path.has_parent_path()) Files::CreateFolders(path.parent_path());
    {
        File file(temporary, File::Mode::Create);
        file.Write(data);
        file.Sync();
    }
    MoveReplace(temporary, path);
}

void MoveReplace(const Path& source, const Path& target) {
    if (target.has_parent_path()) Files::CreateFolders(target.parent_path());
    Files::Rename(source, target);
}

}  // namespace zq::ZqContentFiles
