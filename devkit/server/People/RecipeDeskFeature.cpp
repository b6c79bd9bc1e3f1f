/*
 * Turns a combine request into one product item, or into a refusal code that leaves purse and bag
 * as they were. The handler works in two halves: first it matches the request against the recipe
 * table, the NPCs of the map, the purse and the bag, then it takes the fee, consumes the materials
 * and adds the product. Refusals are confined to the first half, so a new check belongs there. A
 * player outside the world or a count over the limit throws instead of getting an answer.
 */
#include "server/People/RecipeDeskFeature.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <vector>

#include "Game/Npc/ZqNpcMenu.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/NpcRecords.h"
#include "Protocol/Records/WorkRequests.h"

namespace zq {
namespace {

constexpr size_t MostMaterials = 100;
constexpr uint32_t NoUpgrade = 0x0FFFFFFF;

// Recipes name tables in the client's numbering while stored items carry the server's, so a
// recipe's table has to pass through here before it is compared or stored.
uint8_t ServerTableOf(int32_t clientTable) {
    return static_cast<uint8_t>(ZqStep3Data::ServerTable(static_cast<ClientItemTable>(clientTable)));
}

bool Stacks(const StoredItem& item) {
    const ItemDef* def = ZqStep3Data::ItemOf(static_cast<ServerItemTable>(item.Table), item.Index);
    return def && def->Overlap();
}

}  // namespace

RecipeDeskFeature::RecipeDeskFeature(ServerContext& context, ItemFeature& items)
    : _context(context), _clients(*context.Clients), _items(items) {
    context.ZoneRouter.Take(Op::combine_item_request_clzo,
                            [this](Peer& peer, ByteView body) { OnRequest(peer, body); });
}

bool RecipeDeskFeature::NearRecipeNpc(const ZoneClient& client, int recipe) const {
    const MapPlace* map = _context.Content.Map(client.Character->Map);
    return map && std::ranges::any_of(map->Npcs, [&](const NpcPlace& npc) {
               // A recipe belongs to an NPC through its store's menu: one code there must
               // translate to this recipe, and the same NPC must stand in reach.
               const StoreEntry* entry = ZqTables::Store(npc.Store);
               return entry &&
                      std::ranges::any_of(entry->menu,
                                          [&](int32_t code) { return ZqNpcMenu::RecipeOf(code) == recipe; }) &&
                      GroundDistance(npc.At, client.Character->Pos) <= Reach;
           });
}

void RecipeDeskFeature::Refuse(ZoneClient& client, Error error) {
    ++Refused;
    client.Link.Send(_combine_item_result_zocl{.byErrCode = error});
}

void RecipeDeskFeature::OnRequest(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a recipe outside the world");
    const auto request = ZqWire::Read<_combine_item_request_clzo>(body);
    const uint16_t index = request.wRecipeIndex;
    const uint16_t stack = request.wStackCount;
    const uint8_t count = request.byMaterialNum;
    // The call to first(count) below does no bounds check of its own, so the count is tested
    // before the list is read.
    if (count > MostMaterials) throw std::runtime_error("a recipe with more than 100 materials");
    struct Named {
        uint16_t Serial = 0;
        uint8_t Amount = 0;
    };
    std::vector<Named> named;
    for (const _STORAGE_POS_INDIV& material : std::span(request.ipMaterials).first(count))
        named.push_back({material.wItemSerial, material.byNum});
    const NpcRecipe* recipe = ZqTables::Recipe(index);
    // The materials are a flat list of triples (table, index, amount); a length that three does
    // not divide would let the loop read past the end.
    if (!recipe || recipe->mats.size() % 3 != 0) return Refuse(client, NoRecipe);
    if (!NearRecipeNpc(client, index)) return Refuse(client, TooFar);
    CharacterRecord& character = *client.Character;
    if (int64_t{character.Rizazi} < recipe->fee) return Refuse(client, NoMoney);

    // Each material of the recipe, in its order, is the bag item named at its place, with at least its amount.
    std::vector<std::pair<StoredItem*, uint32_t>> used;
    for (size_t at = 0; at < recipe->mats.size(); at += 3) {
        const auto amount = static_cast<uint32_t>(std::max(0, recipe->mats[at + 2]));
        // A triple without a positive amount takes no place in the request. With amounts 2, 0 and
        // 5 the player names two items, and the third triple is matched with named[1].
        if (amount == 0) continue;
        const size_t place = used.size();
        if (place >= named.size() || named[place].Amount != amount) return Refuse(client, NoMaterial);
        StoredItem* item = _items.Find(client, StorageCode::Bag, named[place].Serial);
        // Dur is not lowered until later, so one item named at two places would otherwise pass
        // both amount checks with the same pieces.
        const bool twice = std::ranges::any_of(used, [item](const auto& u) { return u.first == item; });
        if (!item || twice || item->Table != ServerTableOf(recipe->mats[at]) || item->Index != recipe->mats[at + 1] ||
            item->Dur < amount || item->Listing != 0) {
            return Refuse(client, NoMaterial);
        }
        used.emplace_back(item, amount);
    }
    if (used.size() != named.size()) return Refuse(client, NoMaterial);

    const uint8_t table = ServerTableOf(recipe->table);
    const auto product = static_cast<uint16_t>(recipe->item);
    StoredItem* joined = stack == NoStack ? nullptr : _items.Find(client, StorageCode::Bag, stack);
    // The stack must not be a material as well, since it could be erased before the product is
    // added to it. A serial that is not in the bag leaves joined null, and the product then takes
    // a slot of its own.
    if (joined && (joined->Table != table || joined->Index != product || !Stacks(*joined) ||
                   std::ranges::any_of(used, [joined](const auto& u) { return u.first == joined; }))) {
        return Refuse(client, NoMaterial);
    }
    // A material used up frees its slot for the product.
    const bool freed =
        std::ranges::any_of(used, [](const auto& u) { return !Stacks(*u.first) || u.first->Dur == u.second; });
    // The test for freed has to agree with the loop that consumes the materials: an item that does
    // not stack goes whole, a stack only when its amount is used up. Room is settled before the
    // fee is taken, because a failed Insert below throws.
    if (!joined && !freed && _items.FreeBagSlots(character) == 0) return Refuse(client, BagFull);

    character.Rizazi -= static_cast<uint32_t>(recipe->fee);
    std::vector<uint16_t> gone;
    for (auto& [item, amount] : used) {
        if (Stacks(*item) && item->Dur > amount)
            item->Dur -= amount;
        else
            gone.push_back(item->Serial);
    }
    // The serials are gathered first and erased together, since erasing inside the loop would move
    // items that used still points to. The pointers in used must not be read after this.
    std::erase_if(character.Items, [&gone](const StoredItem& item) {
        return item.Storage == StorageCode::Bag && std::ranges::find(gone, item.Serial) != gone.end();
    });
    StoredItem made;
    if (joined) {
        // The erase may have shifted the items, so the stack is looked up again by its serial.
        joined = _items.Find(client, StorageCode::Bag, stack);
        joined->Dur += 1;
        made = *joined;
    } else {
        StoredItem fresh{.Table = table, .Index = product, .Dur = 1, .Upt = NoUpgrade};
        if (!_items.Insert(client, fresh)) throw std::logic_error("no slot for a recipe's product");
        made = character.Items.back();
    }
    ++Made;
    // The purse after the fee, as every change of money is told.
    _items.AddMoney(client, 0, 0);
    _context.Log.Info("recipe", "{0} made {1}:{2} by recipe {3}", character.Name, made.Table, made.Index, index);
    client.Link.Send(_combine_item_result_zocl{.byErrCode = Ok,
                                               .byItemTableCode = made.Table,
                                               .wItemIndex = made.Index,
                                               .dwDur = made.Dur,
                                               .wSerial = made.Serial,
                                               .dwUpt = made.Upt});
}

}  // namespace zq
