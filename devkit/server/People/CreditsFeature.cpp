#include "server/People/CreditsFeature.h"

#include <limits>
#include <stdexcept>

#include "server/Zone/ZoneClients.h"

namespace zq {

uint32_t& CreditsFeature::Of(const ZoneClient& client) {
    if (!client.Login) throw std::runtime_error("credits before the login");
    return _balances.try_emplace(client.Login->Serial, Start).first->second;
}

uint32_t CreditsFeature::Balance(const ZoneClient& client) {
    return Of(client);
}

bool CreditsFeature::Pay(const ZoneClient& client, uint32_t amount) {
    uint32_t& balance = Of(client);
    if (balance < amount) return false;
    balance -= amount;
    return true;
}

void CreditsFeature::Add(const ZoneClient& client, uint32_t amount) {
    uint32_t& balance = Of(client);
    balance = amount > std::numeric_limits<uint32_t>::max() - balance ? std::numeric_limits<uint32_t>::max()
                                                                      : balance + amount;
}

void CreditsFeature::Set(const ZoneClient& client, uint32_t amount) {
    Of(client) = amount;
}

}  // namespace zq
