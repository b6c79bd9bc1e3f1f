/*
 * Answers what a connection may ask before it plays: entering the zone with a ticket, then
 * listing, creating, deleting and choosing characters. The constructor routes each opcode to its
 * handler. Entering uses up the ticket, ties the account to a new client and puts that client in
 * the lobby stage. The other handlers reach the client through InLobby, which throws at any other
 * stage, and choosing a character moves it on to the downloading stage. Account changes are
 * reported through Accounts.Changed before the success answer goes out.
 */
#include "server/Zone/LobbyFeature.h"

#include <algorithm>

#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/ZqLogin.h"

namespace zq {
namespace {

constexpr uint8_t TicketRefusedCode = 1;
constexpr uint8_t AlreadyInCode = 2;
constexpr int StartPoints = 100;

// Builds the list entry of one stored character. The level is kept wider than the byte sent, so it
// is clamped first: 300 goes out as 255, where a bare cast would give 44.
_REGED_AVATOR_DB ToRecord(const CharacterRecord& character) {
    _REGED_AVATOR_DB record{
        .m_dwRecordNum = character.Serial,
        .m_byRaceSexCode = character.RaceSex,
        .m_bySlotIndex = static_cast<uint8_t>(character.Slot),
        .m_byLevel = static_cast<uint8_t>(std::clamp(character.Level, 0, 255)),
        .m_dwRizazi = character.Rizazi,
        .m_dwGold = character.Gold,
        .m_dwBaseShape = character.BaseShape,
    };
    // The copy checks no bound on its target, so the converted name must come back no longer than
    // the array, whose size is passed for that.
    const Bytes name = ZqText::Cp1251(character.Name, record.m_wszAvatorName.size());
    std::ranges::copy(name, record.m_wszAvatorName.begin());
    ZqLoginCrypt::WriteString(record.m_szClassCode, character.ClassCode);
    // Index 0 is a real item, the starting weapon among them, so an empty place needs -1 and
    // cannot stay zeroed.
    for (_EQUIPKEY& key : record.m_EquipKey)
        key.zItemIndex = -1;
    for (const StoredItem& item : character.Items) {
        // A worn item's table number is its place in m_EquipKey: the starting weapon, table 6 and
        // index 0, sets entry 6 to 0. Tables past the end of the array are left out.
        if (item.Storage == StorageCode::Worn && item.Table < record.m_EquipKey.size()) {
            record.m_EquipKey[item.Table].zItemIndex = static_cast<int16_t>(item.Index);
        }
    }
    return record;
}

}  // namespace

// The routes capture this, so the feature must stay alive and in place for as long as the router
// can call them.
LobbyFeature::LobbyFeature(ServerContext& context) : _context(context), _clients(*context.Clients) {
    Router& router = context.ZoneRouter;
    router.Take(Op::enter_world_request_zone, [this](Peer& peer, ByteView body) { OnEnterWorld(peer, body); });
    router.Take(Op::reged_char_request_zone, [this](Peer& peer, ByteView) { OnList(peer); });
    router.Take(Op::add_char_request_zone, [this](Peer& peer, ByteView body) { OnAdd(peer, body); });
    router.Take(Op::del_char_request_zone, [this](Peer& peer, ByteView body) { OnDelete(peer, body); });
    router.Take(Op::sel_char_request_zone, [this](Peer& peer, ByteView body) { OnSelect(peer, body); });
}

// Draws a fresh serial on each call, so OnAdd calls it only once slot and name have passed. The
// record is returned, not stored; filling the account's slot is the caller's part.
CharacterRecord LobbyFeature::NewCharacter(const _add_char_request_zone& request, std::string name) const {
    const MapPlace& home = _context.Content.HomeOf(request.byRaceSexCode);
    CharacterRecord character{
        .Serial = _context.Accounts.NextCharacterSerial(),
        .Slot = request.bySlotIndex,
        .Name = std::move(name),
        .RaceSex = request.byRaceSexCode,
        .ClassCode = ZqLoginCrypt::ReadString(request.szClassCode),
        .BaseShape = request.dwBaseShape,
        .Map = home.Index,
        .Pos = home.Spawn,
        .Hp = StartPoints,
        .Fp = StartPoints,
        .Sp = StartPoints,
        // The client does not fetch the character list again after a creation, so the item feature tells the purse
        // at every world entry.
        .Rizazi = _context.Options.StartMoney,
    };
    // A worn piece uses its table number as its slot too, here 6 for both.
    character.Items.push_back({.Storage = StorageCode::Worn,
                               .Table = StarterKit::WeaponTable,
                               .Index = StarterKit::WeaponIndex,
                               .Slot = StarterKit::WeaponTable});
    // Dur carries the count of a stack: this single bag entry in slot 0 stands for three items.
    character.Items.push_back({.Storage = StorageCode::Bag,
                               .Table = StarterKit::ReturnTable,
                               .Index = StarterKit::ReturnIndex,
                               .Dur = StarterKit::ReturnCount,
                               .Slot = 0});
    return character;
}

// A connection that already has a client throws here, before its body is read, because Add would
// replace that client.
void LobbyFeature::OnEnterWorld(Peer& peer, ByteView body) {
    if (_clients.Find(peer)) throw std::runtime_error("a second enter-world request");
    const auto request = ZqWire::Read<_enter_world_request_zone>(body);
    const auto ticket = _context.Tickets.find(request.dwAccountSerial);
    const ProtocolKeys& keys = ProtocolKeys::Current();
    const bool genuine = ZqLoginCrypt::ReadString(request.szClientVerCheckKey) == keys.ClientVerKey &&
                         request.dwProtocolVer == keys.ProtocolVersion;
    // The test against end comes first because the next one dereferences the iterator. A refusal
    // here leaves the ticket in the table, so a wrong key does not use up the account's entry.
    if (ticket == _context.Tickets.end() || ticket->second != request.dwMasterKey || !genuine) {
        _context.Violations.Report(peer, "enter-world with a wrong key");
        peer.Send(_enter_world_result_zone{.byResult = TicketRefusedCode});
        peer.Close("wrong key");
        return;
    }
    // A ticket serves one entry. It is spent even when the account turns out to be in the zone
    // already, so that client needs a new ticket to try again.
    _context.Tickets.erase(ticket);
    // Has to run before Login is set below, or the search would find this very client.
    if (_clients.ByAccount(request.dwAccountSerial)) {
        peer.Send(_enter_world_result_zone{.byResult = AlreadyInCode});
        peer.Close("account already in the zone");
        return;
    }
    peer.LoggedIn = true;
    ZoneClient& client = _clients.Add(peer);
    client.Login = _context.Accounts.FindBySerial(request.dwAccountSerial);
    // Opens the lobby handlers to this client. Login is assigned before it because they
    // dereference it without a check.
    client.Stage = ClientStage::Lobby;
    peer.Send(_enter_world_result_zone{.byResult = 0});
}

void LobbyFeature::OnList(Peer& peer) {
    const Account& account = *InLobby(peer).Login;
    _reged_char_result_zone list{};
    for (const auto& character : account.Characters) {
        // Packs the filled slots without gaps: with slots 0 and 2 in use, entries 0 and 1 are
        // written and the count is 2. Each record still names its own slot.
        if (character) list.RegedList[list.byCharNum++] = ToRecord(*character);
    }
    // Encodes the full-size list, then sends only the part in use: everything up to the end of the
    // count, plus one record size for each character. An empty account sends no records.
    const auto whole = EncodeRecord(list);
    peer.Send(Op::reged_char_result_zone, ByteView(whole).first(WireEnd(&_reged_char_result_zone::byCharNum) +
                                                                list.byCharNum * WireSize<_REGED_AVATOR_DB>));
}

void LobbyFeature::OnAdd(Peer& peer, ByteView body) {
    Account& account = *InLobby(peer).Login;
    const auto request = ZqWire::Read<_add_char_request_zone>(body);
    const std::string name = ZqText::CStr(request.wszCharName);
    const uint8_t slot = request.bySlotIndex;
    // The range check must stay first, since it guards the index into Characters that follows.
    if (slot >= Account::Slots || account.Characters[slot] || !ZqText::IsValidCharName(name)) {
        _context.Violations.Report(peer, Format("create refused: slot {0}, name '{1}'", slot, name));
        peer.Send(_add_char_result_zone{.byRetCode = RefusedCode, .byAddSlotIndex = slot});
        return;
    }
    // A taken name is an ordinary answer to an honest player, so unlike the refusal above it is
    // not reported as a violation.
    if (_context.Accounts.NameTaken(name)) {
        peer.Send(_add_char_result_zone{.byRetCode = NameTakenCode, .byAddSlotIndex = slot});
        return;
    }
    account.Characters[slot] = NewCharacter(request, name);
    // The handlers run between the storing and Changed, so whatever they add to the character is
    // in place when the change is announced.
    for (const auto& created : _context.CreatedHandlers)
        created(account, *account.Characters[slot]);
    _context.Accounts.Changed(account);
    _context.Log.Info("zone", "character {0} created for {1}", name, account.Name);
    peer.Send(_add_char_result_zone{.byRetCode = 0, .byAddSlotIndex = slot});
    // The creation's answer says nothing of the starting purse, which the select page shows: the list follows.
    OnList(peer);
}

void LobbyFeature::OnDelete(Peer& peer, ByteView body) {
    Account& account = *InLobby(peer).Login;
    const uint8_t slot = ZqWire::Read<_del_char_request_zone>(body).bySlotIndex;
    if (slot >= Account::Slots || !account.Characters[slot]) {
        _context.Violations.Report(peer, Format("delete of empty slot {0}", slot));
        peer.Send(_del_char_result_zone{.byRetCode = RefusedCode, .bySlotIndex = slot});
        return;
    }
    // Empties the slot in place: the other characters keep their slot numbers, and this one can
    // take a new character.
    account.Characters[slot].reset();
    _context.Accounts.Changed(account);
    peer.Send(_del_char_result_zone{.byRetCode = 0, .bySlotIndex = slot});
}

void LobbyFeature::OnSelect(Peer& peer, ByteView body) {
    ZoneClient& client = InLobby(peer);
    const uint8_t slot = ZqWire::Read<_sel_char_request_zone>(body).bySlotIndex;
    if (slot >= Account::Slots || !client.Login->Characters[slot]) {
        _context.Violations.Report(peer, Format("select of empty slot {0}", slot));
        peer.Send(_sel_char_result_zone{.byRetCode = RefusedCode, .bySlotIndex = slot});
        return;
    }
    // Points into the account's slot and is no copy, so the slot must stay filled while the client
    // uses it. Leaving the lobby stage below keeps this client's own delete requests from emptying
    // it.
    client.Character = &*client.Login->Characters[slot];
    client.AvatarSerial = client.Character->Serial;
    client.Index = _clients.NextIndex();
    client.Stage = ClientStage::Downloading;
    peer.Send(_sel_char_result_zone{.byRetCode = 0, .bySlotIndex = slot, .dwWorldSerial = client.AvatarSerial});
}

// Throws for a connection without a client as well, through Get, so callers need no null check.
ZoneClient& LobbyFeature::InLobby(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (client.Stage != ClientStage::Lobby) throw std::runtime_error("a lobby request outside the lobby");
    return client;
}

}  // namespace zq
