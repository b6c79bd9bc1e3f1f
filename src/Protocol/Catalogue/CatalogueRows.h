#pragma once

#include "Protocol/Catalogue/ZqOpTable.h"

/// The stretches of rows that `ZqOpTable` joins, and the shorthand in which they are written.
namespace zq::Catalogue {

constexpr int NoRecord = -1;

constexpr ZqOpInfo ToServer(ZqOp op, int size = NoRecord, std::string_view name = {},
                            std::string_view handler = "CNetworkEX::Request") {
    return {op, true, size, name, handler};
}

constexpr ZqOpInfo FromServer(ZqOp op, int size = NoRecord, std::string_view name = {},
                              std::string_view handler = "CPlayer::SendMsg") {
    return {op, false, size, name, handler};
}

std::span<const ZqOpInfo> WorldRows();    ///< Types 1 to 13.
std::span<const ZqOpInfo> PlayRows();     ///< Types 14 to 26.
std::span<const ZqOpInfo> ServiceRows();  ///< Types 27 to 60.

}  // namespace zq::Catalogue
