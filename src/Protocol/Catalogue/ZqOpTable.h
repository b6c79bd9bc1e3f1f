#pragma once

#include <span>
#include <string_view>

#include "Protocol/ZqOp.h"

namespace zq {

/// One row of the opcode catalogue.
struct ZqOpInfo {
    ZqOp Op;
    bool ServerReceives = false;
    int Size = 0;           ///< The record's size; -1 where the row names no record.
    std::string_view Name;  ///< The record's name, or empty.
    std::string_view Func;  ///< The server function that handles the message; for reference only.
};

/// The vocabulary of the zone protocol. The login server's and the extension messages are not in it.
namespace ZqOpTable {

/// Ordered by opcode, with the rows that the server receives first. An opcode may have several rows.
std::span<const ZqOpInfo> All();

/// The first row of an opcode in one direction, or null.
const ZqOpInfo* TryGet(ZqOp op, bool serverReceives);

}  // namespace ZqOpTable
}  // namespace zq
