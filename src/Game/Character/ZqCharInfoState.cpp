#include "Game/Character/ZqCharInfoState.h"

#include <algorithm>

#include "Protocol/Records/AdminRecords.h"

namespace zq {

bool ZqServerResist::Read(ByteView body) {
    using Tol = _alter_tol_inform_zocl;
    if (!Holds(body, &Tol::zTol)) return false;
    const Tol tol = DecodeRecord<Tol>(body);
    std::ranges::copy(tol.zTol, Values.begin());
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
