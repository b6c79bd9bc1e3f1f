#pragma once

#include <cstdint>
#include <map>

namespace zq {

struct ZoneClient;

/// The credits of each account, which the server's paid services spend: kept for as long as the server runs, and
/// every account starts with the same balance. The console sets a balance.
class CreditsFeature {
public:
    static constexpr uint32_t Start = 5000;

    uint32_t Balance(const ZoneClient& client);
    /// Takes the amount when the balance holds it; false, and nothing taken, otherwise.
    bool Pay(const ZoneClient& client, uint32_t amount);
    void Add(const ZoneClient& client, uint32_t amount);
    void Set(const ZoneClient& client, uint32_t amount);

private:
    uint32_t& Of(const ZoneClient& client);

    std::map<uint32_t, uint32_t> _balances;  ///< By account serial.
};

}  // namespace zq
