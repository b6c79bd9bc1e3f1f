#pragma once

#include <atomic>
#include <string>
#include <string_view>

namespace zq {

/// A password as the state keeps it: a random salt and a slow salted digest, both in hexadecimal. A digest made with
/// other rounds than the first ones names them in front, "r600000$..."; a bare one is of the first 20,000 rounds, as
/// older state holds them, and still matches.
struct PasswordHash {
    std::string Salt;
    std::string Digest;

    /// The rounds of an account password's digest, at current guidance. Tests lower them, so that the many accounts
    /// that they make are made quickly.
    static inline std::atomic<int> AccountRounds = 600'000;
    static constexpr int FirstRounds = 20'000;

    /// A digest of `rounds`; the first rounds suit what is checked on the server's own thread, such as a trunk's
    /// password.
    static PasswordHash Make(std::string_view password, int rounds = FirstRounds);
    /// An account's password, whose digest runs beside the server's thread.
    static PasswordHash ForAccount(std::string_view password) { return Make(password, AccountRounds); }
    /// Compares in constant time.
    bool Matches(std::string_view password) const;
};

}  // namespace zq
