#include "server/People/BagFeature.h"

#include "Net/Feeds/Common/ItemCodes.h"

namespace zq {
namespace {

constexpr ZqOp AddBagRequest{7, 21};
constexpr ZqOp AddBagResult{7, 22};
constexpr ZqOp DeleteOp{7, 23};

}  // namespace

BagFeature::BagFeature(ServerContext& context, ItemFeature& items)
    : _context(context), _clients(*context.Clients), _items(items) {
    context.ZoneRouter.Exact(AddBagRequest, 2, [this](Peer& peer, ByteView body) { OnAddBag(peer, body); });
}

void BagFeature::OnAddBag(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || client.Dead) throw std::runtime_error("a bag opened outside the world");
    const uint16_t serial = ByteReader(body).U16();
    CharacterRecord& character = *client.Character;
    const StoredItem* bag = _items.Find(client, StorageCode::Bag, serial);
    const Error error = !bag ? NoItem : bag->Table != BagTable ? NotABag : character.BagNum >= MaxBags ? Full : Ok;
    if (error == Ok) {
        std::erase_if(character.Items, [&](const StoredItem& held) { return &held == bag; });
        ++character.BagNum;
        _context.Accounts.Changed(*client.Login);
        // The client takes the bag item away only when it is told to.
        ByteWriter out;
        out.U8(StorageCode::Bag).U16(serial);
        peer.Send(DeleteOp, out.View());
    }
    peer.Send(AddBagResult, Bytes{error});
}

}  // namespace zq
