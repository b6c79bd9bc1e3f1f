#pragma once

#include "server/State/Accounts.h"

namespace zq {

/// The state file of older servers, one JSON document, which the first start of this one takes into the database.
namespace LegacyState {

inline constexpr std::string_view FileName = "state.json";
/// What the file is renamed to once the database holds it, so that it is read only once and kept for reference.
inline constexpr std::string_view ImportedName = "state.json.imported";

/// Takes the folder's state file into `accounts` and commits it, then renames the file. Does nothing without one;
/// a file that the database already holds, from a start that ended before the rename, is only renamed. Throws
/// `std::runtime_error` naming the file when it cannot be read.
bool Import(const Path& folder, StateDatabase& state, AccountStore& accounts);

}  // namespace LegacyState

}  // namespace zq
