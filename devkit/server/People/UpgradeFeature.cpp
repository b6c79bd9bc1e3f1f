#include "server/People/UpgradeFeature.h"

#include <set>

#include "Game/Tables/ZqStep3Data.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Protocol/Catalogue/Op.h"

namespace zq {
namespace {

constexpr size_t PositionSize = 4;
constexpr size_t MaxJewels = 4;
constexpr uint32_t NoLevel = 15;
constexpr uint8_t WornTables = 8;

uint32_t WithLevel(uint32_t upt, int level, uint32_t kind) {
    const uint32_t shift = 4 * static_cast<uint32_t>(level);
    return (upt & ~(0xFu << shift)) | (kind & 0xF) << shift;
}

const ItemDef* DefOf(const StoredItem& item) {
    return ZqStep3Data::ItemOf(static_cast<ServerItemTable>(item.Table), item.Index);
}

bool IsMaterial(const StoredItem& item, int slot) {
    const ItemDef* def = DefOf(item);
    return item.Table == UpgradeFeature::MaterialTable && def && def->UpgMaterial && def->UpgSlot == slot;
}

/// The resources of the talic range are talics by their index, whether or not the game's table marks them.
bool IsTalic(const StoredItem& item) {
    const bool inRange = item.Table == UpgradeFeature::MaterialTable && UpgradeFeature::TalicKind(item.Index) != 15;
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

UpgradeFeature::Position UpgradeFeature::Read(ByteReader& in) {
    Position at{.Storage = in.U8(), .Serial = in.U16()};
    in.Skip(1);  // the number of items, always one
    return at;
}

StoredItem* UpgradeFeature::Held(ZoneClient& client, Position at) {
    return at.Storage == StorageCode::Bag ? _items.Find(client, at.Storage, at.Serial) : nullptr;
}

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
    ByteReader in(body);
    const Position itemAt = Read(in);
    const Position talicAt = Read(in);
    const Position toolAt = Read(in);
    const uint8_t count = in.U8();
    if (count > MaxJewels || body.size() != 3 * PositionSize + 1 + count * PositionSize)
        throw std::runtime_error(Format("{0} jewels in an upgrade of {1} B", count, body.size()));
    std::vector<Position> jewels;
    for (uint8_t i = 0; i < count; ++i)
        jewels.push_back(Read(in));

    const auto answer = [&](Error error) { peer.Send(Op::upgrade_item_result_zocl, Bytes{error}); };
    StoredItem* item = Held(client, itemAt);
    StoredItem* talic = Held(client, talicAt);
    StoredItem* tool = Held(client, toolAt);
    if (!item || !talic || !tool) return answer(NoItem);
    if (item->Table >= WornTables || item->Upt == 0xFFFFFFFF) return answer(NotUpgradable);
    if (!IsTalic(*talic)) return answer(BadTalic);
    if (tool->Table != ToolTable) return answer(NoTool);
    // Each jewel is a distinct stack in the bag, each in a jewel slot of its own.
    std::set<uint16_t> serials{itemAt.Serial, talicAt.Serial, toolAt.Serial};
    for (const Position& at : jewels) {
        const StoredItem* jewel = Held(client, at);
        if (!jewel || !serials.insert(at.Serial).second || DefOf(*jewel) == nullptr || DefOf(*jewel)->UpgSlot < 2 ||
            DefOf(*jewel)->UpgSlot > 5 || !DefOf(*jewel)->UpgMaterial) {
            return answer(BadJewel);
        }
    }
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
        result = rank >= 5 && badLuck < 10 ? Destroyed : rank >= 3 && badLuck < 25 ? LevelsLost : Failed;
    }
    const uint32_t kind = TalicKind(talic->Index);
    const uint16_t itemSerial = item->Serial;
    UseUp(client, talicAt.Serial);
    for (const Position& at : jewels)
        UseUp(client, at.Serial);
    // The materials may have shifted the list, so the piece is looked up again.
    item = _items.Find(client, StorageCode::Bag, itemSerial);
    if (result == Ok) item->Upt = WithLevel(upt, rank, kind);
    if (result == LevelsLost) item->Upt = (upt & 0xF0000000) | 0x0FFFFFFF;
    if (result == Destroyed) Destroy(client, itemSerial);
    ++Upgrades;
    _context.Accounts.Changed(*client.Login);
    answer(result);
}

void UpgradeFeature::OnDowngrade(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("a downgrade outside the world");
    ByteReader in(body);
    StoredItem* item = Held(client, Read(in));
    const Position talicAt = Read(in);
    StoredItem* talic = Held(client, talicAt);
    StoredItem* tool = Held(client, Read(in));
    const auto answer = [&](Error error) { peer.Send(Op::downgrade_item_result_zocl, Bytes{error}); };
    if (!item || !talic || !tool || item == talic) return answer(NoItem);
    if (talic->Table != MaterialTable || talic->Index != RestorationTalic) return answer(BadTalic);
    if (tool->Table != ToolTable) return answer(NoTool);
    const int rank = item->Table < WornTables && item->Upt != 0xFFFFFFFF ? Step4Upgrade::Rank(item->Upt) : 0;
    if (rank == 0) return answer(NothingToRemove);
    item->Upt = WithLevel(item->Upt, rank - 1, NoLevel);
    UseUp(client, talicAt.Serial);
    _context.Accounts.Changed(*client.Login);
    answer(Ok);
}

}  // namespace zq
