/*
 * Parses the resistances that the server sends and keeps them; Clear zeroes them and still raises
 * Version, so that comparing versions notices the removal.
 */
#include "Game/Character/ZqCharInfoState.h"

#include <algorithm>

#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/AdminRecords.h"

namespace zq {

bool ZqServerResist::Read(ByteView body) {
    using Tol = _alter_tol_inform_zocl;
    const auto tol = ZqMessages::TryRead<Tol>(body);
    if (!tol) return false;
    std::ranges::copy(tol->zTol, Values.begin());
    Set = true;
    ++Version;
    return true;
}

void ZqServerResist::Clear() {
    Values = {};
    Set = false;
    ++Version;
}

}  // namespace zq
