/*
 * Replaces the current protocol keys with those parsed from the game folder's file, if it exists.
 */
#include "Net/Session/ProtocolKeysFile.h"

#include "Protocol/ProtocolKeys.h"

namespace zq {

bool LoadProtocolKeys(const Path& gameFolder) {
    const Path file = gameFolder / ProtocolKeys::FileName;
    if (!Files::IsFile(file)) return false;
    ProtocolKeys::Current() = ProtocolKeys::Parse(Files::ReadText(file));
    return true;
}

}  // namespace zq
