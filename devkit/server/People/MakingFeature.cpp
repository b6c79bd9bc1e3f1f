#include "server/People/MakingFeature.h"

#include <map>
#include <span>

#include "Game/Make/ZqMake.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/AnswerRecords.h"
#include "Protocol/Records/WorkRequests.h"

namespace zq {
namespace {

constexpr uint32_t NoUpgrade = 0x0FFFFFFF;
constexpr uint8_t WornTables = 8;

uint8_t ServerTableOf(int clientTable) {
    return static_cast<uint8_t>(ZqStep3Data::ServerTable(ClientItemTable{static_cast<uint8_t>(clientTable)}));
}

}  // namespace

MakingFeature::MakingFeature(ServerContext& context, ItemFeature& items)
    : _context(context), _clients(*context.Clients), _items(items) {
    context.ZoneRouter.Take(Op::make_item_request_clzo, [this](Peer& peer, ByteView body) { OnMake(peer, body); });
}

void MakingFeature::OnMake(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("a make outside the world");
    const auto request = ZqWire::Read<_make_item_request_clzo>(body);
    const uint16_t toolSerial = request.wToolSerial;
    const uint16_t recipeIndex = request.wManualIndex;
    // What each bag stack gives, summed per stack so that a stack named twice cannot pay twice.
    std::map<uint16_t, uint32_t> given;
    for (const _STORAGE_POS_INDIV& material : std::span(request.ipMaterials).first(request.byMaterialNum))
        given[material.wItemSerial] += material.byNum;
    const auto answer = [&](Result result) { peer.Send(_make_item_result_zocl{.byRetCode = result}); };

    const StoredItem* tool = _items.Find(client, StorageCode::Bag, toolSerial);
    if (!tool || tool->Table != ToolTable || tool->Index > ZqMake::Bullet) return answer(NoTool);
    const MakeRecipe* recipe = ZqMake::Recipe(recipeIndex);
    if (!recipe || !recipe->Output()) return answer(NoSkill);
    for (const auto& [serial, amount] : given) {
        const StoredItem* item = _items.Find(client, StorageCode::Bag, serial);
        // A stack that stands in an auction listing stays whole until it is sold.
        if (!item || item->Listing != 0 || item->Dur < amount) return answer(NoMaterial);
    }
    for (int m = 0; m < ZqMake::Lines; ++m) {
        if (recipe->MatAmount[m] < 1) continue;
        const uint8_t table = ServerTableOf(recipe->MatSection[m]);
        uint32_t paid = 0;
        for (const auto& [serial, amount] : given) {
            const StoredItem* item = _items.Find(client, StorageCode::Bag, serial);
            if (item->Table == table && item->Index == recipe->MatRecord[m]) paid += amount;
        }
        if (paid < static_cast<uint32_t>(recipe->MatAmount[m])) return answer(NoMaterial);
    }

    const uint8_t table = ServerTableOf(recipe->Section);
    // The materials go first, so that a stack used up leaves its slot to the product.
    const std::vector<StoredItem> before = client.Character->Items;
    for (const auto& [serial, amount] : given) {
        StoredItem* item = _items.Find(client, StorageCode::Bag, serial);
        if (item->Dur > amount) {
            item->Dur -= amount;
        } else {
            std::erase_if(client.Character->Items, [&](const StoredItem& held) {
                return held.Storage == StorageCode::Bag && held.Serial == serial;
            });
        }
    }
    // Worn gear carries no wear here, as the shop's and the starter's do not; a count of 1 would read as all but
    // broken. Anything else is made one at a time.
    const bool worn = table < WornTables;
    if (!_items.Give(client, table, static_cast<uint16_t>(recipe->Record), worn ? 0 : 1, worn ? NoUpgrade : 0)) {
        client.Character->Items = before;
        return answer(BagFull);
    }
    ++Made;
    _context.Log.Info("make", "{0} made {1}.{2} by recipe {3}", client.Character->Name, table, recipe->Record,
                      recipe->Index);
    answer(Ok);
}

}  // namespace zq
