#pragma once

#include <cstdint>

#include "Protocol/ZqOp.h"
#include "server/Core/ServerContext.h"
#include "server/People/ItemFeature.h"

namespace zq {

/// The NPCs' recipes: a player near an NPC that offers a recipe hands over its fee and materials for its product,
/// which joins the stack the request names or takes a free bag slot. The money answer tells the purse after the fee,
/// and the answer (7,29) the product; the client takes the materials away itself.
class RecipeDeskFeature {
public:
    static constexpr float Reach = 150;
    static constexpr uint16_t NoStack = 0xFFFF;
    enum Error : uint8_t { Ok = 0, NoRecipe = 1, NoMoney = 2, NoMaterial = 3, TooFar = 4, BagFull = 5 };

    RecipeDeskFeature(ServerContext& context, ItemFeature& items);

    int Made = 0;
    int Refused = 0;

private:
    void OnRequest(Peer& peer, ByteView body);
    bool NearRecipeNpc(const ZoneClient& client, int recipe) const;
    void Refuse(ZoneClient& client, Error error);

    ServerContext& _context;
    ZoneClients& _clients;
    ItemFeature& _items;
};

}  // namespace zq
