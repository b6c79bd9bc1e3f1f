/*
 * Keeps the credits of all accounts in a map that is filled from the database at construction and
 * answers every later read. Changes go through Keep, which updates map and table together. The
 * overloads taking a client find the account by its login and call the ones taking an account
 * number.
 */
#include "server/People/CreditsFeature.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "server/State/StateDatabase.h"
#include "server/Zone/ZoneClients.h"

namespace zq {
namespace {

constexpr SqlText SelectCredits = "SELECT account, credits FROM account_credits";
constexpr SqlText UpsertCredits =
    "INSERT INTO account_credits (account, credits) VALUES (?, ?) ON CONFLICT (account) DO UPDATE SET credits = "
    "excluded.credits";

constexpr uint32_t Most = std::numeric_limits<uint32_t>::max();

}  // namespace

CreditsFeature::CreditsFeature(StateDatabase& state) : _state(state) {
    // A stored balance out of range, as the console could once set, is read as the nearest one.
    for (SqlStatement& row = state.Read().Prepare(SelectCredits); row.Step();)
        _balances[row.Get<uint32_t>(0)] = static_cast<uint32_t>(std::clamp<int64_t>(row.Int(1), 0, Most));
}

// Throws without a login, so the client overloads need one.
uint32_t CreditsFeature::AccountOf(const ZoneClient& client) {
    if (!client.Login) throw std::runtime_error("credits before the login");
    return client.Login->Serial;
}

// A new account gets Start in memory; its row is written at the first Keep.
uint32_t& CreditsFeature::Of(uint32_t account) {
    return _balances.try_emplace(account, Start).first->second;
}

void CreditsFeature::Keep(uint32_t account, uint32_t amount) {
    Of(account) = amount;
    // Widened so that balances above the signed 32-bit range are stored as positive numbers.
    _state.Write().Run(UpsertCredits, account, int64_t{amount});
}

uint32_t CreditsFeature::Balance(uint32_t account) {
    return Of(account);
}

bool CreditsFeature::Pay(uint32_t account, uint32_t amount) {
    const uint32_t balance = Of(account);
    // Checked first, because the unsigned subtraction would wrap.
    if (balance < amount) return false;
    Keep(account, balance - amount);
    return true;
}

void CreditsFeature::Add(uint32_t account, uint32_t amount) {
    const uint32_t balance = Of(account);
    // Compares with the room left, as the sum itself could wrap: with 5 left, adding 10 gives
    // Most.
    Keep(account, amount > Most - balance ? Most : balance + amount);
}

void CreditsFeature::Set(uint32_t account, uint32_t amount) {
    Keep(account, amount);
}

uint32_t CreditsFeature::Balance(const ZoneClient& client) {
    return Balance(AccountOf(client));
}

int32_t CreditsFeature::Told(const ZoneClient& client) {
    // A balance of 3000000000 is told as 2147483647, not as a negative number.
    return static_cast<int32_t>(std::min<uint32_t>(Balance(client), std::numeric_limits<int32_t>::max()));
}

bool CreditsFeature::Pay(const ZoneClient& client, uint32_t amount) {
    return Pay(AccountOf(client), amount);
}

void CreditsFeature::Add(const ZoneClient& client, uint32_t amount) {
    Add(AccountOf(client), amount);
}

void CreditsFeature::Set(const ZoneClient& client, uint32_t amount) {
    Set(AccountOf(client), amount);
}

}  // namespace zq
