#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "server/People/ItemFeature.h"

namespace zq {

/// The players' buddy lists: asking another player online, who accepts or refuses, deleting, the list on request
/// and the notices when a buddy comes into the world or leaves it. A buddy pair is made on both lists at once; a
/// delete takes the buddy off one's own list only. The lists live in memory for as long as the server runs.
class BuddyFeature {
public:
    static constexpr size_t MaxBuddies = 50;
    enum Error : uint8_t { Ok = 0, Full = 1, NotOnline = 2, Refused = 3, Self = 4, Listed = 5, NotFound = 6 };

    explicit BuddyFeature(ServerContext& context);

    struct Buddy {
        std::string Name;
        uint32_t Serial = 0;
    };
    /// The list of a character, by its serial.
    const std::vector<Buddy>& ListOf(uint32_t serial) { return _lists[serial]; }
    int Pairs = 0;

private:
    void OnDownload(Peer& peer);
    void OnAdd(Peer& peer, ByteView body);
    void OnAnswer(Peer& peer, ByteView body);
    void OnDelete(Peer& peer, ByteView body);
    void Announce(const ZoneClient& client, bool online);
    void Fail(ZoneClient& client, Error error, std::string_view name);
    void Result(ZoneClient& to, bool accepted, uint32_t asker, uint32_t target, std::string_view name);
    static bool Lists(const std::vector<Buddy>& list, uint32_t serial);
    ZoneClient& InWorld(Peer& peer);

    ServerContext& _context;
    ZoneClients& _clients;
    std::map<uint32_t, std::vector<Buddy>> _lists;
    /// The questions out: target serial to the serials that asked it.
    std::map<uint32_t, std::set<uint32_t>> _asked;
    /// The characters whose coming into the world was told, so that a change of map is not told again.
    std::set<uint32_t> _announced;
};

}  // namespace zq
