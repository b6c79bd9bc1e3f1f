#include "Net/Delivery/ZqContentFiles.h"

namespace zq::ZqContentFiles {

Path Full(const Path& root, std::string_view rel) {
    // The path has been checked, so it climbs nowhere; "/" is already this system's separator.
    return root / Path(std::string(rel)).relative_path();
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
