/*
 * Promotes characters to the classes that follow their own, pays the chosen reward and sets them
 * back to their first class. The class histories are read from the state database once, held in
 * memory by character serial and written back after each change. The current class lives in the
 * character record instead, so a promotion or reset has to save both. Besides the routed requests,
 * two hooks lead in: the base download fetches the history, and the item feature can trigger a
 * reset. The hooks capture this object, which must outlive their use.
 */
#include "server/People/ClassChangeFeature.h"

#include <algorithm>

#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/ClassRecords.h"
#include "Protocol/Records/DownloadRecords.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/WorkRequests.h"

namespace zq {
namespace {

constexpr SqlText SelectClasses = "SELECT character, first, second, third FROM character_classes";
// Relies on the character column being unique: the first save inserts a row and later ones
// overwrite it.
constexpr SqlText UpsertClasses =
    "INSERT INTO character_classes (character, first, second, third) VALUES (?, ?, ?, ?) ON CONFLICT (character) DO "
    "UPDATE SET first = excluded.first, second = excluded.second, third = excluded.third";

// Turns a stored index that the loaded class table does not have into NoClass, so later lookups
// never see it. An empty slot is stored as 65535 and comes back as NoClass.
uint16_t ClassOrNone(int64_t stored) {
    return stored >= 0 && stored < ZqField::ClassCount() ? static_cast<uint16_t>(stored) : ClassChangeFeature::NoClass;
}

// Rewards of these kinds are given with an amount of 1, whatever quantity the class table names.
bool CountsOne(ClientItemTable kind) {
    const auto k = int(kind);
    return k == 11 || k == 15 || k == 24;
}

}  // namespace

ClassChangeFeature::ClassChangeFeature(ServerContext& context, ItemFeature& items, EntryFeature& entry)
    : _context(context), _clients(*context.Clients), _items(items) {
    for (SqlStatement& row = context.State.Read().Prepare(SelectClasses); row.Step();)
        _history[row.Get<uint32_t>(0)] = {ClassOrNone(row.Int(1)), ClassOrNone(row.Int(2)), ClassOrNone(row.Int(3))};
    entry.ClassHistory = [this](const CharacterRecord& character, _base_download_result_zocl& base) {
        base.wClassHistory = Of(character);
    };
    Router& router = context.ZoneRouter;
    router.Take(Op::can_select_class_request_clzo, [this](Peer& peer, ByteView) { OnCanSelect(peer); });
    router.Take(Op::select_class_request_clzo, [this](Peer& peer, ByteView body) { OnSelect(peer, body); });
    router.Take(Op::init_class_request_clzo, [this](Peer& peer, ByteView) { OnInit(peer); });
    items.ResetClass = [this](ZoneClient& client) { return ResetTo(client); };
}

// A character not seen before gets three empty slots. Plain indexing of the map would create
// zeros, and 0 would read as a class index.
const ClassChangeFeature::History& ClassChangeFeature::Of(const CharacterRecord& character) {
    return _history.try_emplace(character.Serial, History{NoClass, NoClass, NoClass}).first->second;
}

// Writes all three slots at once, so call it after the history in memory has been changed.
void ClassChangeFeature::Keep(const CharacterRecord& character) {
    const History& history = Of(character);
    _context.State.Write().Run(UpsertClasses, int64_t{character.Serial}, int64_t{history[0]}, int64_t{history[1]},
                               int64_t{history[2]});
}

// Leaves the history alone and sends the client nothing; the account is marked as changed so that
// the new code is saved.
void ClassChangeFeature::Appoint(ZoneClient& client, const ClassDef& chosen) {
    if (!client.Character) throw std::runtime_error("no character in play");
    client.Character->ClassCode = chosen.code;
    _context.Accounts.Changed(*client.Login);
    _context.Log.Info("class", "{0} is made {1}", client.Character->Name, chosen.code);
}

// Callers dereference Character straight away, so both conditions are checked here.
ZoneClient& ClassChangeFeature::InWorld(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || !client.Character) throw std::runtime_error("a class change outside the world");
    return client;
}

// The number of promotions is tested first: a character who has had them all is told Twice even if
// the class has no successor either.
void ClassChangeFeature::OnCanSelect(Peer& peer) {
    const CharacterRecord& character = *InWorld(peer).Character;
    const ClassDef* current = ZqField::ClassByCode(character.ClassCode);
    Answer answer = Ok;
    if (ZqField::Promotions(Of(character)) >= MostPromotions) {
        answer = Twice;
    } else if (!current || ZqField::NextClasses(current).empty()) {
        answer = NotYet;
    }
    // The second byte is 0 where the promotion may take a reward.
    peer.Send(can_select_class_result{.byRetCode = answer, .byRealClassUp = 0});
}

// Everything is checked before the first change, so a refusal leaves class and history as they
// were. A reward that cannot be given does not undo the promotion: the client is still told
// Selected.
void ClassChangeFeature::OnSelect(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer);
    CharacterRecord& character = *client.Character;
    const auto request = ZqWire::Read<_select_class_request_clzo>(body);
    const uint16_t wanted = request.wSelClassIndex;
    const uint8_t reward = request.bySelectRewardItem;
    const ClassDef* current = ZqField::ClassByCode(character.ClassCode);
    const std::vector<const ClassDef*> next = ZqField::NextClasses(current);
    const auto chosen = std::ranges::find_if(next, [&](const ClassDef* c) { return c->index == wanted; });
    History& history = _history[character.Serial];
    // Indexing may just have created three zeros, which are turned into empty slots here.
    if (history == History{}) history = {NoClass, NoClass, NoClass};
    // The first free slot takes the class being left. With {5, NoClass, NoClass} that is the
    // second slot, and the first keeps 5, the class a reset returns to.
    const auto empty = std::ranges::find(history, NoClass);
    if (!current || chosen == next.end() || empty == history.end() || ZqField::Promotions(history) >= MostPromotions) {
        peer.Send(_select_class_result_zocl{.byRetCode = Refused});
        return;
    }
    *empty = static_cast<uint16_t>(current->index);
    character.ClassCode = (*chosen)->code;
    Keep(character);
    _context.Accounts.Changed(*client.Login);
    if ((*chosen)->select_reward != 0 && reward != NoReward) GiveReward(client, **chosen, reward);
    ++Changes;
    _context.Log.Info("class", "{0} is now {1}", character.Name, character.ClassCode);
    peer.Send(_select_class_result_zocl{.byRetCode = Selected});
}

// For a class whose rewards are A, one with no item definition, and C, choice 0 gives A and choice
// 1 gives C. A choice beyond the last one gives nothing, without an error.
void ClassChangeFeature::GiveReward(ZoneClient& client, const ClassDef& chosen, uint8_t reward) {
    // The choice counts among the rewards whose item exists, as the client lists them.
    int k = 0;
    for (const ClassDef::Reward& offered : chosen.rewards) {
        const ItemDef* item = ZqStep3Data::ItemByKey(offered.kind, offered.key);
        if (!item) continue;
        // The counter moves on for each existing item, whether or not it is the chosen one.
        if (k++ != reward) continue;
        const auto table = static_cast<uint8_t>(ZqStep3Data::ServerTable(offered.kind));
        const auto amount = static_cast<uint32_t>(CountsOne(offered.kind) ? 1 : std::max(1, offered.qty));
        const auto index = static_cast<uint16_t>(item->Index);
        if (!_items.Insert(client, {.Table = table, .Index = index, .Dur = amount})) return;
        // Takes the last item in the list as the one just given, so Insert must append to the
        // character's items.
        const StoredItem& given = client.Character->Items.back();
        ItemFeature::TellReward(client, given, RewardReason);
        return;
    }
}

void ClassChangeFeature::OnInit(Peer& peer) {
    ResetTo(InWorld(peer));
}

// Does not check that the client is in the world; OnInit does so first, and the item hook calls
// this directly. A character promoted from 5 to 9 and onwards has {5, 9, NoClass} and returns to 5
// with all slots empty.
bool ClassChangeFeature::ResetTo(ZoneClient& client) {
    CharacterRecord& character = *client.Character;
    History& history = _history[character.Serial];
    if (history == History{}) history = {NoClass, NoClass, NoClass};
    // Looked up before the history is emptied, since the first slot is the only record of the
    // first class.
    const ClassDef* first = history[0] != NoClass ? ZqField::ClassByIndex(history[0]) : nullptr;
    if (first) {
        character.ClassCode = first->code;
        history = {NoClass, NoClass, NoClass};
        Keep(character);
        _context.Accounts.Changed(*client.Login);
        ++Resets;
        _context.Log.Info("class", "{0} is back to {1}", character.Name, character.ClassCode);
    }
    client.Link.Send(_init_class_result_zocl{.byRetCode = first ? Reset : NotReset});
    // Sent after the answer, and only if the restored class has somewhere to go.
    if (first && !ZqField::NextClasses(first).empty()) client.Link.Send(_change_class_command_zocl{});
    return first != nullptr;
}

}  // namespace zq
