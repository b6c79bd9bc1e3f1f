#pragma once

#include <span>

#include "server/State/Accounts.h"

namespace zq {

/// How accounts, characters and trunks lie in the state database's tables: the account store's reads and writes.
namespace AccountRows {

inline constexpr SqlText ByName = "SELECT serial, name, password_salt, password_digest FROM accounts WHERE name = ?";
inline constexpr SqlText BySerial =
    "SELECT serial, name, password_salt, password_digest FROM accounts WHERE serial = ?";
inline constexpr SqlText SetCounter =
    "INSERT INTO counters (name, value) VALUES (?, ?) ON CONFLICT (name) DO UPDATE SET value = excluded.value";

/// The account of a row of `ByName` or `BySerial`.
Account ReadAccount(const SqlStatement& row);
/// Its characters with their items, links and masteries, and its trunk: one query a table.
void ReadRest(SqlDatabase& db, Account& account);

/// The queries that load an account, for the tests that check that each finds its rows by an index.
std::span<const SqlText> LoadQueries();

/// Writes where `now` differs from `before`, the account as the database holds it (nothing for a new one).
void WriteChanges(StateDatabase& state, const Account* before, const Account& now);

}  // namespace AccountRows

}  // namespace zq
