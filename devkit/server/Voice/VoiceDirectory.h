#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Net/Voice/VoiceProto.h"

namespace zq {

/// A player in the world as the voice relay needs him: who he is, the token that the zone gave him, and where he
/// stands for the Nearby channel.
struct VoicePlayer {
    uint32_t Serial = 0;
    VoiceProto::TokenBytes Token{};
    std::string Name;
    uint8_t Race = 0;
    int Map = 0;
    float X = 0, Z = 0;
    uint32_t Party = 0;  ///< The party's lowest member, 0 outside a party.
    uint32_t Guild = 0;  ///< The guild's serial, 0 outside a guild.
    /// The channels that the zone lets the player speak on, as a mask of channel bits: Nearby for everyone, Party
    /// and Guild for a member, Race for a race leader where the race's leaders speak. All four until the zone says.
    uint8_t Grants = VoiceProto::ChannelBit(VoiceChannel::Nearby) | VoiceProto::ChannelBit(VoiceChannel::Party) |
                     VoiceProto::ChannelBit(VoiceChannel::Guild) | VoiceProto::ChannelBit(VoiceChannel::Race);
};

/// The players that the zone has told the relay of. The zone's thread writes, the relay's reads; one lock.
class VoiceDirectory {
public:
    void Put(const VoicePlayer& player);
    void Remove(uint32_t serial);
    std::optional<VoicePlayer> Get(uint32_t serial) const;
    std::optional<VoicePlayer> ByName(std::string_view name) const;
    std::vector<VoicePlayer> All() const;

private:
    mutable std::mutex _mutex;
    std::unordered_map<uint32_t, VoicePlayer> _players;
};

}  // namespace zq
