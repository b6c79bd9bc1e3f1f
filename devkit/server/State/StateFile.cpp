#include "server/State/StateFile.h"

#include "Base/Format.h"

namespace zq {

AccountStore StateFile::Load() const {
    if (!Files::IsFile(_path)) return {};
    try {
        return AccountStore::FromJson(MiniJson::Parse(Files::ReadText(_path)));
    } catch (const std::exception& error) {
        throw std::runtime_error(Format("state file {0}: {1}", _path.string(), error.what()));
    }
}

void StateFile::Save(const AccountStore& accounts) const {
    // Password digests are in it, so only the owner may read it.
    Files::WriteAtomically(_path, MiniJson::Write(accounts.ToJson(), MiniJson::Layout::Indented),
                           FileAccess::OwnerOnly);
}

}  // namespace zq
