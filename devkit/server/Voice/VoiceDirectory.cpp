/*
 * Keeps one record per player serial behind a mutex and hands out copies, so a reader can go on
 * using its record after the lock is released, even when a writer replaces or erases the original.
 */
#include "server/Voice/VoiceDirectory.h"

#include "Base/Text.h"

namespace zq {

void VoiceDirectory::Put(const VoicePlayer& player) {
    const std::lock_guard lock(_mutex);
    _players[player.Serial] = player;
}

void VoiceDirectory::Remove(uint32_t serial) {
    const std::lock_guard lock(_mutex);
    _players.erase(serial);
}

std::optional<VoicePlayer> VoiceDirectory::Get(uint32_t serial) const {
    const std::lock_guard lock(_mutex);
    const auto found = _players.find(serial);
    if (found == _players.end()) return std::nullopt;
    return found->second;
}

std::optional<VoicePlayer> VoiceDirectory::ByName(std::string_view name) const {
    const std::lock_guard lock(_mutex);
    // A scan, since the map is keyed by serial; the first match in the map's unspecified order
    // wins.
    for (const auto& [serial, player] : _players) {
        if (EqualsIgnoreCase(player.Name, name)) return player;
    }
    return std::nullopt;
}

std::vector<VoicePlayer> VoiceDirectory::All() const {
    const std::lock_guard lock(_mutex);
    std::vector<VoicePlayer> all;
    for (const auto& [serial, player] : _players)
        all.push_back(player);
    return all;
}

}  // namespace zq
