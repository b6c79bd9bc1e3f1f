/*
 * Raises and lowers the levels held in an item's upgrade word, using items from the character's
 * bag. Both handlers check everything first and answer with an error code before anything is
 * changed; only then do they use up materials, alter the piece, report the account as changed and
 * answer. Items are held in a list that shifts when one is erased, so the order of lookups, uses
 * and writes matters throughout.
 */
#include "server/People/UpgradeFeature.h"

#include <set>
#include <span>

#include "Game/Tables/ZqStep3Data.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/AnswerRecords.h"

namespace zq {
namespace {

// The four-bit value of an empty level. `TalicKind` gives the same number for an index that is no
// talic.
constexpr uint32_t NoLevel = 15;
// Item tables below this number, 0 to 7, can carry levels.
constexpr uint8_t WornTables = 8;

// Clears the four bits of one level and puts the kind there; levels count from 0. With 0x4FFFFFF1,
// level 1 and kind 2 the shift is 4 and the result 0x4FFFFF21. The level must stay below 7, as the
// next four bits are the socket count.
uint32_t WithLevel(uint32_t upt, int level, uint32_t kind) {
    const uint32_t shift = 4 * static_cast<uint32_t>(level);
    return (upt & ~(0xFu << shift)) | (kind & 0xF) << shift;
}

const ItemDef* DefOf(const StoredItem& item) {
    return ZqStep3Data::ItemOf(static_cast<ServerItemTable>(item.Table), item.Index);
}

// Slot 1 is asked for talics here, while `OnUpgrade` takes slots 2 to 5 for jewels. An item
// without a definition is no material.
bool IsMaterial(const StoredItem& item, int slot) {
    const ItemDef* def = DefOf(item);
    return item.Table == UpgradeFeature::MaterialTable && def && def->UpgMaterial && def->UpgSlot == slot;
}

/// The resources of the talic range are talics by their index, whether or not the game's table marks them.
bool IsTalic(const StoredItem& item) {
    const bool inRange = item.Table == UpgradeFeature::MaterialTable && UpgradeFeature::TalicKind(item.Index) != 15;
    // The restoration talic is shut out even if it is marked as a material, because it serves only
    // `OnDowngrade`.
    return (inRange || IsMaterial(item, 1)) && item.Index != UpgradeFeature::RestorationTalic;
}

}  // namespace

UpgradeFeature::UpgradeFeature(ServerContext& context, ItemFeature& items)
    : _context(context), _clients(*context.Clients), _items(items) {
    context.ZoneRouter.Take(Op::upgrade_item_request_clzo,
                            [this](Peer& peer, ByteView body) { OnUpgrade(peer, body); });
    context.ZoneRouter.Take(Op::downgrade_item_request_clzo,
                            [this](Peer& peer, ByteView body) { OnDowngrade(peer, body); });
}

UpgradeFeature::Position UpgradeFeature::At(const _STORAGE_POS_INDIV& position) {
    // The number of items is always one.
    return {.Storage = position.byStorageCode, .Serial = position.wItemSerial};
}

// Null both for a serial that is not found and for a position outside the bag, so callers refuse
// the two alike.
StoredItem* UpgradeFeature::Held(ZoneClient& client, Position at) {
    return at.Storage == StorageCode::Bag ? _items.Find(client, at.Storage, at.Serial) : nullptr;
}

// May erase from the item list, after which pointers into it are no longer to be relied on.
void UpgradeFeature::UseUp(ZoneClient& client, uint16_t serial) {
    StoredItem* item = _items.Find(client, StorageCode::Bag, serial);
    if (item && item->Dur > 1)
        --item->Dur;
    else
        Destroy(client, serial);
}

void UpgradeFeature::Destroy(ZoneClient& client, uint16_t serial) {
    std::erase_if(client.Character->Items,
                  [&](const StoredItem& held) { return held.Storage == StorageCode::Bag && held.Serial == serial; });
}

void UpgradeFeature::OnUpgrade(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("an upgrade outside the world");
    const auto request = ZqWire::Read<_upgrade_item_request_clzo>(body);
    const Position itemAt = At(request.m_posUpgItem);
    const Position talicAt = At(request.m_posTalisman);
    const Position toolAt = At(request.m_posToolItem);
    std::vector<Position> jewels;
    for (const _STORAGE_POS_INDIV& jewel : std::span(request.m_posUpgJewel).first(request.byJewelNum))
        jewels.push_back(At(jewel));

    const auto answer = [&](Error error) { peer.Send(_upgrade_item_result_zocl{.byRetCode = error}); };
    StoredItem* item = Held(client, itemAt);
    StoredItem* talic = Held(client, talicAt);
    StoredItem* tool = Held(client, toolAt);
    if (!item || !talic || !tool) return answer(NoItem);
    // A word with all bits set counts as not upgradable, though its top four bits would read as 15
    // sockets.
    if (item->Table >= WornTables || item->Upt == 0xFFFFFFFF) return answer(NotUpgradable);
    if (!IsTalic(*talic)) return answer(BadTalic);
    if (tool->Table != ToolTable) return answer(NoTool);
    // Each jewel is a distinct stack in the bag, each in a jewel slot of its own.
    std::set<uint16_t> serials{itemAt.Serial, talicAt.Serial, toolAt.Serial};
    for (const Position& at : jewels) {
        const StoredItem* jewel = Held(client, at);
        // A failed insert means that the serial is already taken by another jewel or by the piece,
        // talic or tool.
        if (!jewel || !serials.insert(at.Serial).second || DefOf(*jewel) == nullptr || DefOf(*jewel)->UpgSlot < 2 ||
            DefOf(*jewel)->UpgSlot > 5 || !DefOf(*jewel)->UpgMaterial) {
            return answer(BadJewel);
        }
    }
    // The set starts with three serials and each jewel adds one. With two jewels it must hold 5;
    // fewer means that the piece, talic and tool were not three different items.
    if (serials.size() != 3 + jewels.size()) return answer(NoItem);
    const uint32_t upt = item->Upt;
    const int rank = Step4Upgrade::Rank(upt);
    // Seven levels fit below the socket count.
    if (rank >= std::min(Step4Upgrade::SocketLimit(upt), 7)) return answer(Full);

    // The roll: a level that holds, or a failure that loses the materials, and deeper in, levels or the piece.
    const int roll = _context.Rng.Range(0, 100);
    const int success = SuccessPercent(rank);
    Error result = Ok;
    if (roll >= success) {
        const int badLuck = _context.Rng.Range(0, 100);
        // The order of the tests sets the odds. From rank 5 a bad luck below 10 destroys the piece
        // and 10 to 24 clears its levels; at ranks 3 and 4 anything below 25 clears them. All else
        // is a plain failure.
        result = rank >= 5 && badLuck < 10 ? Destroyed : rank >= 3 && badLuck < 25 ? LevelsLost : Failed;
    }
    // The kind and the serial are copied out now, since using up the materials can erase the talic
    // and move the piece.
    const uint32_t kind = TalicKind(talic->Index);
    const uint16_t itemSerial = item->Serial;
    // Talic and jewels are spent whatever the roll gave; the tool is only required and stays.
    UseUp(client, talicAt.Serial);
    for (const Position& at : jewels)
        UseUp(client, at.Serial);
    // The materials may have shifted the list, so the piece is looked up again.
    item = _items.Find(client, StorageCode::Bag, itemSerial);
    if (result == Ok) item->Upt = WithLevel(upt, rank, kind);
    // Keeps the socket count and empties all seven levels: 0x4FFFF321 becomes 0x4FFFFFFF.
    if (result == LevelsLost) item->Upt = (upt & 0xF0000000) | 0x0FFFFFFF;
    if (result == Destroyed) Destroy(client, itemSerial);
    // Counts every attempt that got as far as the roll, failures included.
    ++Upgrades;
    _context.Accounts.Changed(*client.Login);
    answer(result);
}

void UpgradeFeature::OnDowngrade(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("a downgrade outside the world");
    const auto request = ZqWire::Read<_downgrade_item_request_clzo>(body);
    StoredItem* item = Held(client, At(request.m_posUpgItem));
    const Position talicAt = At(request.m_posTalisman);
    StoredItem* talic = Held(client, talicAt);
    StoredItem* tool = Held(client, At(request.m_posToolItem));
    const auto answer = [&](Error error) { peer.Send(_downgrade_item_result_zocl{.byRetCode = error}); };
    if (!item || !talic || !tool || item == talic) return answer(NoItem);
    if (talic->Table != MaterialTable || talic->Index != RestorationTalic) return answer(BadTalic);
    if (tool->Table != ToolTable) return answer(NoTool);
    // An item that cannot carry levels is given rank 0 and so gets the same answer as a piece with
    // none.
    const int rank = item->Table < WornTables && item->Upt != 0xFFFFFFFF ? Step4Upgrade::Rank(item->Upt) : 0;
    if (rank == 0) return answer(NothingToRemove);
    // The top level lies at rank - 1: 0x4FFFF321 has rank 3, so level 2 is emptied, giving
    // 0x4FFFFF21. This is done before the talic is used up, as erasing the talic could leave
    // `item` pointing elsewhere.
    item->Upt = WithLevel(item->Upt, rank - 1, NoLevel);
    UseUp(client, talicAt.Serial);
    _context.Accounts.Changed(*client.Login);
    answer(Ok);
}

}  // namespace zq
