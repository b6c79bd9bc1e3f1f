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

    /// The rounds of new digests. Tests lower them, so that the many accounts that they make are made quickly.
    static inline std::atomic<int> Rounds = 600'000;
    static constexpr int FirstRounds = 20'000;

    static PasswordHash Make(std::string_view password);
    /// Compares in constant time.
    bool Matches(std::string_view password) const;
};

}  // namespace zq
