/*
 * Finds the living monsters and the other players near a player and sends them in pages. Scan
 * stores all blips in _pending under the connection's id and sends the first page; each later
 * request from the client takes the next one from the front. The entry goes with the last page, or
 * when the connection closes.
 */
#include "server/World/RadarFeature.h"

#include <cmath>
#include <stdexcept>

#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/WorldAnswerRecords.h"

namespace zq {
namespace {

// Height is left out, so something far above or below still counts as near.
bool Within(const Point3& a, const Point3& b, float range) {
    return std::hypot(a[0] - b[0], a[2] - b[2]) <= range;
}

}  // namespace

RadarFeature::RadarFeature(ServerContext& context, MonsterHerds& monsters)
    : _clients(*context.Clients), _monsters(monsters) {
    context.ZoneRouter.Take(Op::radar_char_list_request_clzo,
                            [this](Peer& peer, ByteView body) { OnNext(peer, body); });
    context.ClosedHandlers.push_back([this](Peer& peer) { _pending.erase(peer.Id); });
}

size_t RadarFeature::Scan(ZoneClient& client, float range, uint32_t delayMs) {
    if (!client.InWorld() || !client.Character) throw std::invalid_argument("a scan outside the world");
    const CharacterRecord& self = *client.Character;
    std::vector<Blip> found;
    for (const auto& monster : _monsters.All()) {
        if (monster->Alive && monster->Map == self.Map && Within(monster->Pos, self.Pos, range))
            found.push_back({MonsterBlip, monster->Pos[0], monster->Pos[2]});
    }
    _clients.ForEach([&](ZoneClient& other) {
        if (&other == &client || !other.InWorld() || !other.Character) return;
        const CharacterRecord& them = *other.Character;
        if (them.Map == self.Map && Within(them.Pos, self.Pos, range))
            found.push_back({PlayerBlip, them.Pos[0], them.Pos[2]});
    });
    const size_t count = found.size();
    client.Link.Send(_radar_delay_inform_zocl{.dwDelayMs = delayMs});
    // A new scan replaces whatever pages of an earlier one were still waiting.
    _pending[client.Link.Id] = std::move(found);
    SendPage(client);
    return count;
}

size_t RadarFeature::Waiting(const ZoneClient& client) const {
    const auto found = _pending.find(client.Link.Id);
    // Rounds up to whole pages. Of 120 blips the scan sends 50 at once, and the 70 left make (70 +
    // 49) / 50 = 2 pages.
    return found == _pending.end() ? 0 : (found->second.size() + PageSize - 1) / PageSize;
}

void RadarFeature::OnNext(Peer& peer, ByteView) {
    ZoneClient& client = _clients.Get(peer);
    // A page asked for without a scan is answered with an empty last page, as a scan that found nothing.
    SendPage(client);
}

void RadarFeature::SendPage(ZoneClient& client) {
    std::vector<Blip>& left = _pending[client.Link.Id];
    const size_t n = std::min(PageSize, left.size());
    // Exactly 50 blips left fill a page that is already the last, so no empty page follows it.
    const bool last = n == left.size();
    using Page = _radar_char_list_result_zocl;
    Page page{.byEnd = uint8_t(last ? 1 : 0), .byNum = static_cast<uint8_t>(n)};
    for (size_t i = 0; i < n; ++i)
        page.CharInfo.at(i) = {.byType = left[i].Type, .fX = left[i].X, .fZ = left[i].Z};
    left.erase(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(n));
    // This ends the life of `left`; the page sent below holds its own copies.
    if (last) _pending.erase(client.Link.Id);
    client.Link.Send(ZqWire::BuildCounted(page, &Page::CharInfo, page.byNum));
}

}  // namespace zq
