/*
 * Answers a client from its first download request until it stands in the world, and again when it
 * logs out. The base download starts a fresh item count, and the bag and the forces go on from it,
 * so the order of requests decides the serials. Each download step passes through `Downloading`,
 * which throws outside that stage. The start request then puts the client in the world, sends the
 * merchants, makes it visible and runs the entered handlers. Other features fill in their parts
 * through optional functions, and an unset one leaves its part empty.
 */
#include "server/Zone/EntryFeature.h"

#include <algorithm>

#include "Net/Feeds/Common/ItemCodes.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/DownloadRecords.h"
#include "Protocol/Records/FieldWorkRecords.h"
#include "Protocol/Records/UnitRecords.h"
#include "Protocol/Records/WorldAnimusRecords.h"
#include "Protocol/Records/WorldAnswerRecords.h"
#include "server/People/HotBarFeature.h"
#include "server/World/CombatFeature.h"
#include "server/World/WorldPresence.h"

namespace zq {
namespace {

// Marks an entry without an item; `OnBase` writes it into every worn and embellishment entry
// before it fills any.
constexpr int8_t NoTable = -1;

template <class Visit>
void ForEachIn(CharacterRecord& character, uint8_t storage, Visit visit) {
    // Pointers are gathered so that sorting leaves the character's own list alone. `visit` may
    // change an item, but must not add or remove any, for that could move the items under these
    // pointers.
    std::vector<StoredItem*> items;
    for (StoredItem& item : character.Items) {
        if (item.Storage == storage) items.push_back(&item);
    }
    // Worn items and embellishments go by their slot; the lists keep the order in which the items came.
    if (storage == StorageCode::Worn || storage == StorageCode::Embellishment) {
        // The items lie in one vector, so their addresses keep the list's order among equal slots.
        std::ranges::sort(items, [](const StoredItem* a, const StoredItem* b) {
            // Items with slots 3, 1, 3 are visited as the second, the first, then the third.
            return std::pair(a->Slot, a) < std::pair(b->Slot, b);
        });
    }
    for (StoredItem* item : items)
        visit(*item);
}

/// The body of a download that holds nothing: its record cut before its list.
template <WireMessage T, class Entry, size_t N>
Bytes Nothing(const std::array<Entry, N> T::* list) {
    return EncodeCounted(T{}, list, 0);
}

}  // namespace

// Registers the handlers of the entry chain. The optional functions are looked up when a request
// arrives, so other features may set them after this has run.
EntryFeature::EntryFeature(ServerContext& context, WorldPresence& world)
    : _context(context), _clients(*context.Clients), _world(world) {
    Router& router = context.ZoneRouter;
    router.Take(Op::base_download_request_clzo, [this](Peer& peer, ByteView) { OnBase(peer); });
    router.Take(Op::inven_download_request_clzo, [this](Peer& peer, ByteView) { OnInventory(peer); });
    router.Take(Op::force_download_request_clzo, [this](Peer& peer, ByteView) { OnForces(peer); });
    router.Take(Op::cum_download_request_clzo, [this](Peer& peer, ByteView) { OnCum(peer); });
    // The quest list is the quest feature's.
    // The special download answers with the battle units first and then the animus.
    router.Take(Op::special_download_request_clzo, [this](Peer& peer, ByteView) {
        ZoneClient& client = Downloading(peer);
        peer.Send(Op::unit_download_result_zocl,
                  UnitDownload ? UnitDownload(*client.Character) : Nothing(&_unit_download_result_zocl::UnitList));
        peer.Send(Op::animus_download_result_zocl,
                  AnimusDownload ? AnimusDownload(client) : Nothing(&_animus_download_result_zocl::AnimusList));
    });
    router.Take(Op::amp_download, [this](Peer& peer, ByteView) {
        ZoneClient& client = Downloading(peer);
        peer.Send(Op::personal_automine_download_zocl,
                  AutomineDownload ? AutomineDownload(client) : Nothing(&_personal_automine_download_zocl::list));
    });
    router.Take(Op::linkboard_download_request_clzo, [this](Peer& peer, ByteView) {
        peer.Send(Op::linkboard_download_result, HotBarFeature::Board(*Downloading(peer).Character));
    });
    // The macro download is the macro feature's.
    router.Take(Op::patriarch_shout_msg_load_request_clzo, [](Peer&, ByteView) {});
    router.Take(Op::new_pos_start_request_clzo, [this](Peer& peer, ByteView body) { OnStartPosition(peer, body); });
    router.Take(Op::exit_world_request_clzo, [this](Peer& peer, ByteView) { OnExit(peer); });
    // A client asks again for the merchants once it stands in the world.
    router.Take(Op::store_list, [this](Peer& peer, ByteView) {
        // Looked up without `Downloading`, since this request also comes from a client that has
        // finished its download. The character is checked because `SendStores` reads its map.
        ZoneClient& client = _clients.Get(peer);
        if (!client.Character) throw std::runtime_error("store list before choosing a character");
        SendStores(client);
    });
}

// Health, force and stamina share this one maximum: level 1 gives 100 and level 10 gives 100 + 20
// * 9 = 280. A level below 1 counts as 1.
int EntryFeature::MaxPoints(int level) {
    return 100 + 20 * (std::max(level, 1) - 1);
}

// Callers may use `Character` without a check of their own, for a client without one is refused
// here. Whether the base download was sent is not part of this test.
ZoneClient& EntryFeature::Downloading(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (client.Stage != ClientStage::Downloading || !client.Character) {
        throw std::runtime_error("a download request outside the download");
    }
    return client;
}

bool EntryFeature::Plant(CharacterRecord& character) {
    const auto seeded = Seeds.find(character.Name);
    if (seeded == Seeds.end()) return false;
    const Seed& seed = seeded->second;
    // Each part of a seed is optional, and `At` counts only together with a map.
    if (seed.Map) {
        character.Map = *seed.Map;
        character.Pos = seed.At;
    }
    if (seed.Level) {
        character.Level = *seed.Level;
        character.Exp = 0;
        // Reads the level just set, so the character starts the new level with full points.
        character.Hp = character.Fp = character.Sp = MaxPoints(character.Level);
    }
    for (const auto& [skill, uses] : seed.Skills) {
        // A skill's counter follows the four weapon masteries in the stat index.
        const auto index = static_cast<size_t>(4 + skill);
        // Skill 3 goes to index 7, so a shorter list grows to 8 entries and the new ones before it
        // stay zero.
        if (character.Masteries.size() <= index) character.Masteries.resize(index + 1);
        character.Masteries[index] = uses;
    }
    // Erased last, for `seed` refers into this entry; once it is gone, the character cannot be
    // given it a second time.
    Seeds.erase(seeded);
    return true;
}

void EntryFeature::OnBase(Peer& peer) {
    ZoneClient& client = Downloading(peer);
    CharacterRecord& character = *client.Character;
    if (Plant(character)) _context.Accounts.Changed(*client.Login);
    // Worked out after `Plant`, which may have changed the level.
    const auto maxPoints = static_cast<uint16_t>(MaxPoints(character.Level));
    client.PlusKey = static_cast<uint8_t>(_context.Rng.NextU32());
    client.MoveCount = 0;
    client.TargetCount = 0;
    // Every base download numbers the items from 0 again, under an era number that no earlier
    // download of any client had.
    client.NextSerial = 0;
    client.SerialEra = ++_serialEras;
    client.BaseSent = true;
    // A character that logged out dead was never revived: it comes back as a revival would bring it, at home with
    // its points full, for no revival can be asked of a character that enters alive.
    if (character.Hp <= 0) {
        // The home depends on the character's race and sex code. The place and points are changed
        // before the record below is filled, so the client already gets the revived state.
        const MapPlace& home = _context.Content.HomeOf(character.RaceSex);
        character.Map = home.Index;
        character.Pos = home.Spawn;
        character.Hp = character.Fp = character.Sp = maxPoints;
        _context.Accounts.Changed(*client.Login);
    }

    // Points above the maximum are cut in the answer only: at level 1, a stored 150 is sent as 100
    // and the character keeps its 150.
    _base_download_result_zocl base{
        .wZoneIndex = client.Index,
        // The experience gauge reads the same share after a relog as it did before it.
        .wExpRate = CombatFeature::ExpRate(character),
        .wHP = static_cast<uint16_t>(std::clamp(character.Hp, 0, int{maxPoints})),
        .wSP = static_cast<uint16_t>(std::clamp(character.Sp, 0, int{maxPoints})),
        .wFP = static_cast<uint16_t>(std::clamp(character.Fp, 0, int{maxPoints})),
        .byPlusKey = client.PlusKey,
        .wXorKey = static_cast<uint16_t>(_context.Rng.NextU32()),
        .wMaxHP = maxPoints,
        .wMaxSP = maxPoints,
        .wMaxFP = maxPoints,
        .wMapIndex = static_cast<uint16_t>(character.Map),
        .fPos = character.Pos,
    };
    // Both fields are assigned from the one pair that the function returns.
    if (GuildOf) std::tie(base.dwGuildSerial, base.byGuildGrade) = GuildOf(character);
    for (auto& entry : base.EquipList)
        entry.sTableCode = NoTable;
    for (auto& entry : base.EmbellishList)
        entry.sTableCode = NoTable;
    ForEachIn(character, StorageCode::Worn, [&](StoredItem& item) {
        // An item whose slot lies outside the list is left out before it takes a serial, so the
        // numbers that the client counts have no gap.
        if (item.Slot < 0 || item.Slot >= std::ssize(base.EquipList)) return;
        item.Serial = client.NextSerial++;
        base.EquipList[item.Slot] = {
            .sTableCode = static_cast<int8_t>(item.Table), .wItemIndex = item.Index, .dwUptInfo = item.Upt};
    });
    int embellishment = 0;
    ForEachIn(character, StorageCode::Embellishment, [&](StoredItem& item) {
        // Once the list is full, the remaining embellishments are neither sent nor numbered. The
        // others go on from the worn items: after three of those, the first gets serial 3.
        if (embellishment == std::ssize(base.EmbellishList)) return;
        item.Serial = client.NextSerial++;
        base.EmbellishList[embellishment++] = {.sTableCode = static_cast<int8_t>(item.Table),
                                               .wItemIndex = item.Index,
                                               .wNum = static_cast<uint16_t>(item.Dur),
                                               .sClientIndex = static_cast<int8_t>(item.Slot)};
    });
    // These run on the filled record, just before it is sent, so what they write is what the
    // client gets.
    if (RacePvp) RacePvp(character, base);
    if (ClassHistory) ClassHistory(character, base);
    peer.Send(base);
}

void EntryFeature::OnInventory(Peer& peer) {
    ZoneClient& client = Downloading(peer);
    // The base download resets the serial count; without it the bag would be numbered from
    // whatever was left over.
    if (!client.BaseSent) throw std::runtime_error("inventory before the base download");
    CharacterRecord& character = *client.Character;
    using Inventory = _inven_download_result_zocl;
    Inventory bag{.byBagNum = static_cast<uint8_t>(character.BagNum)};
    ForEachIn(character, StorageCode::Bag, [&](StoredItem& item) {
        item.Serial = client.NextSerial++;
        // The count doubles as the next free place. `at` throws when the bag holds more items than
        // the record has room for, and then nothing is sent. Entries stand in the order of the
        // character's list, and each carries its own slot.
        bag.ItemSlotInfo.at(bag.bySlotNum++) = {.byTableCode = item.Table,
                                                .wItemIndex = static_cast<uint16_t>(item.Index),
                                                .dwDurPoint = item.Dur,
                                                .sClientIndex = static_cast<int8_t>(item.Slot),
                                                .dwUptInfo = item.Upt};
    });
    peer.Send(ZqWire::BuildCounted(bag, &Inventory::ItemSlotInfo, bag.bySlotNum));
}

void EntryFeature::OnCum(Peer& peer) {
    const CharacterRecord& character = *Downloading(peer).Character;
    using Cum = _cum_download_result_zocl;
    // Every stat's points in the order of the stat index.
    Cum cum{};
    // Copies no more than both sides hold: a short list leaves the later stats as they were
    // initialised, and a long one is cut.
    std::copy_n(character.Masteries.begin(), std::min(character.Masteries.size(), cum.Stat.size()), cum.Stat.begin());
    // The resources held at the smelter follow the stats.
    for (const auto& held : character.OreResults) {
        // Resources beyond the record's room are left out.
        if (cum.byLeftCuttingResNum == cum.LeftCuttingRes.size()) break;
        // The amount must fit one byte, so a held 300 is sent as 255.
        cum.LeftCuttingRes[cum.byLeftCuttingResNum++] = {.byResIndex = static_cast<uint8_t>(held.Res),
                                                         .byAmount = static_cast<uint8_t>(std::min(held.Amount, 255))};
    }
    peer.Send(ZqWire::BuildCounted(cum, &Cum::LeftCuttingRes, cum.byLeftCuttingResNum));
}

// Goes on with the serials where the bag stopped, so it relies on the bag being requested first.
// With 3 worn items, 1 embellishment and 10 in the bag, the first force gets serial 14.
void EntryFeature::OnForces(Peer& peer) {
    ZoneClient& client = Downloading(peer);
    CharacterRecord& character = *client.Character;
    using Forces = _force_download_result_zocl;
    Forces forces{};
    ForEachIn(character, StorageCode::Force, [&](StoredItem& item) {
        item.Serial = client.NextSerial++;
        forces.ItemSlotInfo.at(forces.bySlotNum++) = {.wItemIndex = static_cast<uint16_t>(item.Index),
                                                      .dwCum = item.Dur};
    });
    peer.Send(ZqWire::BuildCounted(forces, &Forces::ItemSlotInfo, forces.bySlotNum));
}

void EntryFeature::OnStartPosition(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    // There are two ways in: a map move, which left the client loading, or the first entry, which
    // needs the base download to have been sent.
    const bool loading =
        client.Stage == ClientStage::MapLoading || (client.Stage == ClientStage::Downloading && client.BaseSent);
    if (!loading) throw std::runtime_error("start request outside a map entry");
    const uint8_t mode = ZqWire::Read<_new_pos_start_request_clzo>(body).byMapInMode;
    // `MapInMode` is what the server stored for this entry, `MoveAway` setting it for a map move.
    // The client's own value is only compared with it.
    if (mode != client.MapInMode) {
        _context.Violations.Report(peer, Format("entered with mode {0}, expected {1}", mode, client.MapInMode));
    }
    // Must come before `_world.Enter`, for `InRange` counts nobody who is not in the world.
    client.Stage = ClientStage::InWorld;
    // The first step is measured from the moment the player stands in the world.
    client.Pace.Restart(_context.NowMs());
    peer.Send(_new_pos_start_result_zocl{.byRetCode = 0});
    SendStores(client);
    _world.Enter(client);
    // Run last, so each handler finds the client in the world and already settled among its
    // neighbours.
    for (const auto& entered : _context.EnteredHandlers)
        entered(client);
}

// A map without an entry in the content gives an empty list, which is still sent.
void EntryFeature::SendStores(ZoneClient& client) {
    const MapPlace* map = _context.Content.Map(client.Character->Map);
    using Stores = _store_list_result_zocl;
    Stores stores{};
    // The choice between the two yields a temporary list, which the loop keeps alive until it
    // ends.
    for (const NpcPlace& npc : map ? map->Npcs : std::vector<NpcPlace>{}) {
        // Merchants beyond the record's room are left out.
        if (stores.byStoreNum == stores.StorePos.size()) break;
        stores.StorePos[stores.byStoreNum++] = {.wStoreIndex = static_cast<uint16_t>(npc.Store), .fPos = npc.At};
    }
    client.Link.Send(ZqWire::BuildCounted(stores, &Stores::StorePos, stores.byStoreNum));
}

void EntryFeature::OnExit(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.Character) throw std::runtime_error("exit before choosing a character");
    // Called without a map-out type, so those who see the player are told that it left, and its
    // stage goes back to the lobby.
    _world.Leave(client);
    _context.Accounts.Changed(*client.Login);
    // The answer goes out before the link is closed.
    peer.Send(_exit_world_result_zocl{.byRetCode = 0});
    peer.Close("exit world");
}

}  // namespace zq
