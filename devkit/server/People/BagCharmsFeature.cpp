/*
 * Handles four kinds of usable bag item: firecrackers, items that win back experience lost in a
 * fall, items that link to an NPC's service from afar, and radars. Each request goes through the
 * same steps: the character must be in the world and alive, the item must lie in the bag and
 * belong to the expected table, and only then is it used up and the result sent. Refusals return
 * before anything is consumed. Two records keyed by character serial carry state between requests:
 * the experience lost in the last fall, which the combat feature's death hook fills, and the time
 * when the next radar may be used.
 */
#include "server/People/BagCharmsFeature.h"

#include <algorithm>
#include <cmath>

#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/BagRequests.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/StorageRecords.h"
#include "server/People/ItemFeature.h"
#include "server/World/CombatFeature.h"
#include "server/World/RadarFeature.h"
#include "server/Zone/ZoneClients.h"

namespace zq {
namespace {}  // namespace

// The handlers and the death hook capture this object by pointer, so it must stay in place for as
// long as the router and the combat feature can call them.
BagCharmsFeature::BagCharmsFeature(ServerContext& context, ItemFeature& items, CombatFeature& combat,
                                   RadarFeature& radar)
    : _context(context), _items(items), _combat(combat), _radar(radar) {
    context.ZoneRouter.Take(Op::use_fire_cracker_item_request_clzo,
                            [this](Peer& peer, ByteView body) { OnFirecracker(peer, body); });
    context.ZoneRouter.Take(Op::use_recover_lossexp_item_request_clzo,
                            [this](Peer& peer, ByteView body) { OnRecovery(peer, body); });
    context.ZoneRouter.Take(Op::npc_link_check_item_request_clzo,
                            [this](Peer& peer, ByteView body) { OnLink(peer, body); });
    context.ZoneRouter.Take(Op::use_radar_item_request_clzo,
                            [this](Peer& peer, ByteView body) { OnRadar(peer, body); });
    // A fall that cost nothing also clears the entry, so an earlier, larger loss can't be claimed
    // after it.
    combat.Died.push_back([this](ZoneClient& client, double lost) {
        // Only the last fall can be won back.
        if (lost > 0)
            _lost[client.Character->Serial] = lost;
        else
            _lost.erase(client.Character->Serial);
    });
}

// Zero stands for no recorded loss; the hook stores positive amounts only.
double BagCharmsFeature::Recoverable(uint32_t character) const {
    const auto found = _lost.find(character);
    return found == _lost.end() ? 0 : found->second;
}

// Throws rather than answers, so handlers can use the character without a null check.
ZoneClient& BagCharmsFeature::InWorld(Peer& peer, const char* what) {
    ZoneClient& client = _context.Clients->Get(peer);
    if (!client.InWorld() || !client.Character) throw std::runtime_error(std::string(what) + " outside the world");
    return client;
}

// Null both for a serial that isn't in the bag and for an item of another table, so a client can't
// pass off one kind of item as another.
StoredItem* BagCharmsFeature::BagItem(ZoneClient& client, uint16_t serial, uint8_t table) {
    StoredItem* item = _items.Find(client, StorageCode::Bag, serial);
    return item && item->Table == table ? item : nullptr;
}

// Takes one piece from a stack or removes the item whole, tells the client, and marks the account
// as changed. The reference may dangle afterwards, so callers read what they need from the item
// first.
void BagCharmsFeature::UseOne(ZoneClient& client, StoredItem& item) {
    CharacterRecord& character = *client.Character;
    const ItemDef* def = ZqStep3Data::ItemOf(static_cast<ServerItemTable>(item.Table), item.Index);
    // A stack of 3 is sent as 2; a stack of 1 takes the other branch, so no stack is left at zero.
    if (def && def->Stackable() && item.Dur > 1) {
        client.Link.Send(_adjust_amount_inform_zocl{
            .byStorageCode = StorageCode::Bag, .wSerial = item.Serial, .dwNewDur = --item.Dur});
    } else {
        // Sent before the erase, which destroys the item that the serial is read from.
        client.Link.Send(_delete_storage_inform_zocl{.byStorageCode = StorageCode::Bag, .wSerial = item.Serial});
        // Matching by address removes exactly this item.
        std::erase_if(character.Items, [&](const StoredItem& held) { return &held == &item; });
    }
    _context.Accounts.Changed(*client.Login);
}

void BagCharmsFeature::OnFirecracker(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer, "a firecracker");
    const uint16_t serial = ZqWire::Read<_use_fire_cracker_item_request_clzo>(body).wItemSerial;
    const auto answer = [&](uint8_t code) {
        peer.Send(use_fire_cracker_item_result{.byErrCode = code, .wItemSerial = serial});
    };
    if (client.Dead) return answer(FirecrackerDead);
    StoredItem* item = BagItem(client, serial, FirecrackerTable);
    if (!item) return answer(NoFirecracker);
    UseOne(client, *item);
    ++Bursts;
    _context.Log.Info("item", "{0} lets a firecracker burst", client.Character->Name);
    answer(Burst);
}

// The item's index selects the percentage of the last loss that it gives back. One item settles
// the whole loss, whatever its share.
void BagCharmsFeature::OnRecovery(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer, "a recovery item");
    const uint16_t serial = ZqWire::Read<_use_recover_lossexp_item_request_clzo>(body).wItemSerial;
    const auto answer = [&](uint8_t code) { peer.Send(use_recover_lossexp_item_result{.byErrCode = code}); };
    if (client.Dead) return answer(RecoveryDead);
    StoredItem* item = BagItem(client, serial, RecoveryTable);
    const auto share = item ? _context.Content.RecoveryShares.find(item->Index) : _context.Content.RecoveryShares.end();
    if (!item || share == _context.Content.RecoveryShares.end()) return answer(NoRecoveryItem);
    const auto lost = _lost.find(client.Character->Serial);
    if (lost == _lost.end()) return answer(NothingLost);
    // The clamp keeps the gain from exceeding the loss, and fractions are dropped: 1001 lost at 50
    // percent gives back 500.
    const double back = std::floor(lost->second * std::clamp(share->second, 0, 100) / 100.0);
    // Erased only after the amount is computed, since the iterator is invalid from here on. A
    // second item then finds nothing to recover.
    _lost.erase(lost);
    UseOne(client, *item);
    _combat.GiveExp(client, back);
    _context.Log.Info("item", "{0} wins back {1} experience", client.Character->Name, back);
    answer(Recovered);
}

void BagCharmsFeature::OnLink(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer, "an NPC link");
    const auto position = ZqWire::Read<_STORAGE_POS_INDIV>(body);
    const uint16_t serial = position.wItemSerial;
    const auto answer = [&](uint8_t code) {
        peer.Send(_npclink_check_item_result_zocl{.byErrCode = code, .wItemSerial = serial});
    };
    if (client.Dead) return answer(LinkDead);
    // The request names its storage, and anything but the bag is refused as if the item weren't
    // there.
    StoredItem* item = position.byStorageCode == StorageCode::Bag ? BagItem(client, serial, LinkTable) : nullptr;
    if (!item) return answer(NotLinkItem);
    const auto service = _context.Content.LinkServices.find(item->Index);
    if (service == _context.Content.LinkServices.end()) return answer(NoService);
    _context.Log.Info("item", "{0} links to the {1} from afar", client.Character->Name, service->second);
    // Reusable links stay in the bag; others lose one piece per link.
    if (!_context.Content.ReusableLinks.contains(item->Index)) UseOne(client, *item);
    answer(Linked);
}

// A request that can't be read gets the same refusal as a missing radar, with no delay.
void BagCharmsFeature::OnRadar(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer, "a radar");
    const auto ask = ZqMessages::TryRead<_use_radar_item_request_clzo>(body, true);
    const auto answer = [&](uint8_t code, uint32_t delaySec) {
        peer.Send(_use_radar_result_zocl{.byErrCode = code, .dwDelaySec = delaySec});
    };
    if (!ask) return answer(NoRadar, 0);
    if (client.Dead) return answer(RadarDead, 0);
    StoredItem* item = ask->byStorageCode == StorageCode::Bag ? BagItem(client, ask->wItemSerial, RadarTable) : nullptr;
    if (!item) return answer(NoRadar, 0);
    const int64_t now = _context.NowMs();
    const uint32_t serial = client.Character->Serial;
    // The wait belongs to the character, not to the item, so a second radar in the bag doesn't
    // shorten it.
    if (const auto ready = _radarReadyMs.find(serial); ready != _radarReadyMs.end() && now < ready->second) {
        // Rounded up to whole seconds: 2500 ms left gives 3, and 1 ms gives 1, so a refusal never
        // reports a wait of zero.
        const auto left = static_cast<uint32_t>((ready->second - now + 999) / 1000);
        return answer(RadarWait, left);
    }
    _radarReadyMs[serial] = now + int64_t{RadarDelaySec} * 1000;
    UseOne(client, *item);
    ++RadarScans;
    // The answer starts the client's picture of the scan, which the pages then fill.
    answer(Scanned, RadarDelaySec);
    const size_t found = _radar.Scan(client, RadarRange, RadarDelaySec * 1000);
    _context.Log.Info("item", "{0} scans with a radar: {1} found", client.Character->Name, found);
}

}  // namespace zq
