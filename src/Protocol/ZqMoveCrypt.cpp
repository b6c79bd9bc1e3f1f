#include "Protocol/ZqMoveCrypt.h"

#include <stdexcept>

namespace zq {

uint32_t ZqMoveCrypt::NextCount(ZqOp op) {
    if (!IsEncrypted(op)) throw std::invalid_argument(fmt::format("{} не шифруется", op));
    return op == SetTarget ? ++_targetCount : ++_moveCount;
}

}  // namespace zq
