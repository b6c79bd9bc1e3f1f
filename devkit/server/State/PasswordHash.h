#pragma once

#include <string>
#include <string_view>

namespace zq {

/// A password as the state file keeps it: a random salt and a slow salted digest, both in hexadecimal.
struct PasswordHash {
    std::string Salt;
    std::string Digest;

    static PasswordHash Make(std::string_view password);
    /// Compares in constant time.
    bool Matches(std::string_view password) const;
};

}  // namespace zq
