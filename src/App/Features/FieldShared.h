#pragma once

#include <cstdint>
#include <string>

#include "Base/Bytes.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;
struct MiningSpot;

/// What the field features of a login share: the log channel, the character whose state they hold and the place
/// where the avatar mines.
namespace FieldShared {

void Log(const LoginContext& login, const std::string& line);
/// The real clock in milliseconds, for the pending marks.
int64_t NowMs(const LoginContext& login);
/// The avatar's map and place; a spot on no map when there is no avatar.
MiningSpot Spot(const LoginContext& login);

/// Tells a field feature when the character whose state it holds is replaced: every world entry starts with the base
/// download, and a new character's item serials start again, so nothing of the last one may stay.
class CharacterWatch {
public:
    /// True when `op` is the base download of another character than the last one.
    bool Changed(const LoginContext& login, ZqOp op);

private:
    std::string _last;
    bool _seen = false;
};

}  // namespace FieldShared
}  // namespace zq
