#pragma once

#include <cstdint>
#include <map>

namespace zq {

class StateDatabase;
struct ZoneClient;

/// The credits of each account, the one balance that the cash shop, the season pass and the auction read and spend.
/// Balances are kept in the state database; an account without one starts with `Start`. The console sets a balance.
class CreditsFeature {
public:
    static constexpr uint32_t Start = 5000;

    explicit CreditsFeature(StateDatabase& state);

    uint32_t Balance(uint32_t account);
    uint32_t Balance(const ZoneClient& client);
    /// The balance as the clients' signed field tells it, stopping at the largest such number.
    int32_t Told(const ZoneClient& client);
    /// Takes the amount when the balance holds it; false, and nothing taken, otherwise.
    bool Pay(uint32_t account, uint32_t amount);
    bool Pay(const ZoneClient& client, uint32_t amount);
    /// Adds the amount, stopping at the largest balance.
    void Add(uint32_t account, uint32_t amount);
    void Add(const ZoneClient& client, uint32_t amount);
    void Set(uint32_t account, uint32_t amount);
    void Set(const ZoneClient& client, uint32_t amount);

private:
    static uint32_t AccountOf(const ZoneClient& client);
    uint32_t& Of(uint32_t account);
    void Keep(uint32_t account, uint32_t amount);

    StateDatabase& _state;
    std::map<uint32_t, uint32_t> _balances;  ///< By account serial.
};

}  // namespace zq
