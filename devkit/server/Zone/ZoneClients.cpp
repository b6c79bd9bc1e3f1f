/*
 * Owns the zone's clients in a map by connection id. The searches by account, avatar and name walk
 * the whole map, and what they return holds until Remove or a repeated Add destroys the client.
 */
#include "server/Zone/ZoneClients.h"

#include <stdexcept>

namespace zq {

// A second Add under the same id destroys the earlier client, along with any pointer to it.
ZoneClient& ZoneClients::Add(Peer& link) {
    auto& client = _clients[link.Id];
    client = std::make_unique<ZoneClient>(link);
    return *client;
}

ZoneClient* ZoneClients::Find(const Peer& link) {
    const auto found = _clients.find(link.Id);
    return found == _clients.end() ? nullptr : found->second.get();
}

ZoneClient& ZoneClients::Get(const Peer& link) {
    ZoneClient* client = Find(link);
    if (!client) throw std::runtime_error("not admitted to the zone");
    return *client;
}

void ZoneClients::Remove(const Peer& link) {
    _clients.erase(link.Id);
}

ZoneClient* ZoneClients::ByAccount(uint32_t accountSerial) {
    for (auto& [id, client] : _clients) {
        if (client->Login && client->Login->Serial == accountSerial) return client.get();
    }
    return nullptr;
}

ZoneClient* ZoneClients::ByAvatar(uint32_t avatarSerial) {
    for (auto& [id, client] : _clients) {
        // The character test passes over clients that have chosen none, whose AvatarSerial is
        // still 0.
        if (client->Character && client->AvatarSerial == avatarSerial) return client.get();
    }
    return nullptr;
}

ZoneClient* ZoneClients::ByName(std::string_view characterName) {
    for (auto& [id, client] : _clients) {
        if (client->Character && client->Character->Name == characterName) return client.get();
    }
    return nullptr;
}

void ZoneClients::ForEach(const std::function<void(ZoneClient&)>& visit) {
    // The visitor must not add or remove clients, which could invalidate this loop's iterator.
    for (auto& [id, client] : _clients)
        visit(*client);
}

}  // namespace zq
