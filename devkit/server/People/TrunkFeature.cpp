/*
 * Keeps the trunk of an account and moves items and money between it and the character in the
 * world. The trunk record hangs on the login, while the bag and the carried money belong to the
 * character. OnOpen checks the password and notes the connection in _open; exchanges and page
 * purchases go through Opened, which throws without that note. Move, swap and merge share one
 * path: ExchangeOf finds the two item lists, the handler checks and changes them, and AnswerIo
 * replies. Handlers that change money, items, pages or the password call Accounts.Changed before
 * they answer.
 */
#include "server/People/TrunkFeature.h"

#include <algorithm>

#include "Net/Feeds/Character/ZqTrunkFeed.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/AnswerRecords.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/TrunkRecords.h"
#include "Protocol/Records/TrunkRequests.h"

namespace zq {
namespace {

// Compared with the case byte of a money request; any other value is treated as a withdrawal.
constexpr uint8_t Deposit = 0;

template <size_t Width>
std::string Field(const TextField<Width>& field) {
    return ZqText::CStr(field);
}

/// The item of `items` kept in `storage` under `serial`, or the end of `items`.
std::vector<StoredItem>::iterator HeldIn(std::vector<StoredItem>& items, uint8_t storage, uint16_t serial) {
    // The iterator must be compared with the end of the same vector and is lost as soon as that
    // vector grows or shrinks.
    return std::ranges::find_if(
        items, [&](const StoredItem& held) { return held.Storage == storage && held.Serial == serial; });
}

}  // namespace

TrunkFeature::TrunkFeature(ServerContext& context) : _context(context), _clients(*context.Clients) {
    // The page counts go out on entering the world, before the trunk is opened and even when the
    // account has none.
    context.EnteredHandlers.push_back([this](ZoneClient& client) { SendPages(client); });
    Router& router = context.ZoneRouter;
    router.Take(Op::trunk_est_request_clzo, [this](Peer& peer, ByteView body) { OnCreate(peer, body); });
    router.Take(Op::trunk_download_request_clzo, [this](Peer& peer, ByteView body) { OnOpen(peer, body); });
    router.Take(Op::trunk_io_move_request_clzo, [this](Peer& peer, ByteView body) { OnMove(peer, body); });
    router.Take(Op::trunk_io_money_request_clzo, [this](Peer& peer, ByteView body) { OnMoney(peer, body); });
    router.Take(Op::trunk_io_swap_request_clzo, [this](Peer& peer, ByteView body) { OnSwap(peer, body); });
    router.Take(Op::trunk_io_merge_request_clzo, [this](Peer& peer, ByteView body) { OnMerge(peer, body); });
    router.Take(Op::trunk_extend_request_clzo, [this](Peer& peer, ByteView) { OnExtend(peer); });
    router.Take(Op::trunk_change_passwd_request_clzo,
                [this](Peer& peer, ByteView body) { OnChangePassword(peer, body); });
    // Open trunks are noted by connection id. Without this, a later connection with the same id
    // would find the trunk already open.
    context.ClosedHandlers.push_back([this](Peer& peer) { _open.erase(peer.Id); });
}

ZoneClient& TrunkFeature::InWorld(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a trunk request outside the world");
    return client;
}

TrunkRecord& TrunkFeature::Opened(ZoneClient& client) {
    // The second test protects the dereference below. The exception leaves the handler before it
    // changes or answers anything.
    if (!_open.contains(client.Link.Id) || !client.Login->Trunk) throw std::runtime_error("the trunk is not open");
    return *client.Login->Trunk;
}

bool TrunkFeature::SlotFree(const std::vector<StoredItem>& items, uint8_t storage, int slot) {
    // The bag and the trunk number their slots separately, so an item blocks a slot only when its
    // storage matches too.
    return std::ranges::none_of(items,
                                [&](const StoredItem& item) { return item.Storage == storage && item.Slot == slot; });
}

void TrunkFeature::OnCreate(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer);
    const auto request = ZqWire::Read<_trunk_est_request_clzo>(body);
    const std::string password = Field(request.szPassword);
    const uint8_t hint = request.byHintIndex;
    const std::string answer = Field(request.szHintAnswer);
    _trunk_est_result_zocl result{.dwLeftRizazi = client.Character->Rizazi};
    // An existing trunk is reported as Exists even when the password is empty, and it is never
    // replaced here, so its items and money stay.
    if (client.Login->Trunk || password.empty()) {
        result.byRetCode = client.Login->Trunk ? Exists : Refused;
    } else {
        // Creating the trunk does not open it: _open is untouched, and the client must still send
        // the password to OnOpen. The password and the hint answer are kept as PasswordHash
        // values, the hint index as it came.
        client.Login->Trunk =
            TrunkRecord{.Password = PasswordHash::Make(password), .Hint = hint, .Answer = PasswordHash::Make(answer)};
        _context.Accounts.Changed(*client.Login);
        result.byRetCode = Ok;
    }
    peer.Send(result);
}

void TrunkFeature::OnOpen(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer);
    std::optional<TrunkRecord>& trunk = client.Login->Trunk;
    // The trunk is tested first because the password is read from it; the same test then picks the
    // code, NoTrunk or WrongPassword.
    if (!trunk || !trunk->Password.Matches(Field(ZqWire::Read<_trunk_download_request_clzo>(body).szPassword))) {
        peer.Send(ZqWire::BuildThrough(_trunk_download_result_zocl{.byRetCode = trunk ? WrongPassword : NoTrunk},
                                       &_trunk_download_result_zocl::byRetCode));
        return;
    }
    _open.insert(peer.Id);
    _trunk_download_result_zocl list{.byRetCode = Ok,
                                     .dRizazi = trunk->Rizazi,
                                     .dGold = trunk->Gold,
                                     .byPackNum = static_cast<uint8_t>(trunk->Pages)};
    // The count says how many items follow, so it counts only those that got a serial and a place in the list.
    for (StoredItem& item : trunk->Items) {
        // Both limits are tested before a serial is spent. With NextSerial at 12, three items get
        // 12, 13 and 14 and the counter stands at 15. An item listed again on a second opening
        // gets a new serial, and its old one no longer finds it.
        if (client.NextSerial >= ItemFeature::SerialLimit || list.byListNum == list.List.size()) break;
        item.Serial = client.NextSerial++;
        list.List[list.byListNum++] = {.wSerial = item.Serial,
                                       .byTableCode = item.Table,
                                       .wItemIndex = item.Index,
                                       .dwDurPoint = item.Dur,
                                       .sClientIndex = static_cast<int8_t>(item.Slot),
                                       .dwUptInfo = item.Upt};
    }
    peer.Send(ZqWire::BuildCounted(list, &_trunk_download_result_zocl::List, list.byListNum));
}

void TrunkFeature::OnMove(Peer& peer, ByteView body) {
    const auto request = ZqWire::Read<_trunk_io_move_request_clzo>(body);
    auto [client, trunk, from, to, sides] = ExchangeOf(peer, request.byStartStorageIndex, request.byTarStorageIndex);
    const uint16_t serial = request.wItemSerial;
    const uint8_t slot = request.byClientSlotIndex;
    // Any pair other than bag and trunk has no lists. From and To are set together, so this one
    // test covers both dereferences below.
    if (!sides.From) return AnswerIo(client, false, Refused);
    const auto item = HeldIn(*sides.From, from, serial);
    // The limit is that of the storage the item goes to. A deposit into a trunk of 2 pages has 2 *
    // 20 = 40 slots, so slot 39 is the last one accepted.
    const int slots = sides.Deposit ? trunk.Pages * SlotsPerPage : client.Character->BagNum * BagSlots;
    if (item == sides.From->end() || slot >= slots || !SlotFree(*sides.To, to, slot))
        return AnswerIo(client, sides.Deposit, Refused);
    // Copied first, because the erase below ends the iterator. The serial goes along unchanged, so
    // the client can name the item by it in its new storage.
    StoredItem moved = *item;
    moved.Storage = to;
    moved.Slot = slot;
    sides.From->erase(item);
    sides.To->push_back(moved);
    _context.Accounts.Changed(*client.Login);
    AnswerIo(client, sides.Deposit, Ok);
}

void TrunkFeature::OnMoney(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer);
    TrunkRecord& trunk = Opened(client);
    CharacterRecord& character = *client.Character;
    const auto request = ZqWire::Read<_trunk_io_money_request_clzo>(body);
    const bool deposit = request.byCase == Deposit;
    const uint32_t rizazi = request.dwDalant;
    const uint32_t gold = request.dwGold;
    // Both currencies must be covered by the paying side, so a request moves both amounts or
    // neither.
    const bool affordable =
        deposit ? rizazi <= character.Rizazi && gold <= character.Gold : rizazi <= trunk.Rizazi && gold <= trunk.Gold;
    // Only a withdrawal can overflow the 32-bit balances of the character. The sum is made in 64
    // bits: 4,294,967,000 carried plus 1,000 gives 4,294,968,000, which is above the limit of
    // 4,294,967,295 and is refused. In 32 bits it would wrap to 704 and pass.
    const bool fits =
        deposit || (uint64_t{character.Rizazi} + rizazi <= UINT32_MAX && uint64_t{character.Gold} + gold <= UINT32_MAX);
    // The balances are captured by reference, so the same lambda reports the old ones on a refusal
    // and the new ones after the transfer.
    const auto answer = [&](Error error) {
        peer.Send(_trunk_io_money_result_zocl{.byRetCode = error,
                                              .dTrunkRizazi = trunk.Rizazi,
                                              .dTrunkGold = trunk.Gold,
                                              .dwCharRizazi = character.Rizazi,
                                              .dwCharGold = character.Gold});
    };
    if (!affordable || !fits) return answer(Refused);
    const int sign = deposit ? 1 : -1;
    // The amount becomes a double before the sign is applied. Multiplied as integers, -1 * 100
    // would turn unsigned and give 4,294,967,196, adding to the trunk instead of taking from it.
    trunk.Rizazi += sign * static_cast<double>(rizazi);
    trunk.Gold += sign * static_cast<double>(gold);
    character.Rizazi = deposit ? character.Rizazi - rizazi : character.Rizazi + rizazi;
    character.Gold = deposit ? character.Gold - gold : character.Gold + gold;
    _context.Accounts.Changed(*client.Login);
    answer(Ok);
}

TrunkFeature::Sides TrunkFeature::SidesOf(ZoneClient& client, TrunkRecord& trunk, uint8_t from, uint8_t to) {
    // Exactly two directions exist. Anything else, such as bag to bag, gives null lists that the
    // callers must refuse.
    if (from == StorageCode::Bag && to == StorageCode::Trunk) return {&client.Character->Items, &trunk.Items, true};
    if (from == StorageCode::Trunk && to == StorageCode::Bag) return {&trunk.Items, &client.Character->Items, false};
    return {};
}

TrunkFeature::Exchange TrunkFeature::ExchangeOf(Peer& peer, uint8_t from, uint8_t to) {
    // The world check and the open check both throw, so no handler built on this gets a list from
    // a closed trunk.
    ZoneClient& client = InWorld(peer);
    TrunkRecord& trunk = Opened(client);
    return {client, trunk, from, to, SidesOf(client, trunk, from, to)};
}

void TrunkFeature::AnswerIo(ZoneClient& client, bool deposit, Error error) {
    // Case 0 is a deposit and 1 a withdrawal. An unknown pair of storages is answered as 1, since
    // its Deposit flag is false.
    client.Link.Send(_trunk_io_result_zocl{
        .byCase = static_cast<uint8_t>(deposit ? 0 : 1), .byRetCode = error, .dwLeftRizazi = client.Character->Rizazi});
}

void TrunkFeature::OnSwap(Peer& peer, ByteView body) {
    const auto request = ZqWire::Read<_trunk_io_swap_request_clzo>(body);
    auto [client, trunk, from, to, sides] = ExchangeOf(peer, request.byStartStorageIndex, request.byTarStorageIndex);
    const uint16_t fromSerial = request.wStartItemSerial;
    const uint16_t toSerial = request.wTarItemSerial;
    // A null list gives a null item, so an unknown pair of storages and a missing serial end in
    // the same refusal below.
    const auto find = [](std::vector<StoredItem>* items, uint8_t storage, uint16_t serial) -> StoredItem* {
        if (!items) return nullptr;
        const auto found = HeldIn(*items, storage, serial);
        return found != items->end() ? &*found : nullptr;
    };
    StoredItem* moving = find(sides.From, from, fromSerial);
    StoredItem* staying = find(sides.To, to, toSerial);
    if (!moving || !staying) return AnswerIo(client, sides.Deposit, Refused);
    // Each takes the other's place: the slots trade, then the items change sides.
    StoredItem a = *moving;
    StoredItem b = *staying;
    // A bag item in slot 3 and a trunk item in slot 7 end up as trunk slot 7 and bag slot 3. Each
    // takes a place that the other has just left, so no slot or room check is needed.
    std::swap(a.Slot, b.Slot);
    a.Storage = to;
    b.Storage = from;
    // The items lie in two different vectors, so erasing one leaves the pointer to the other
    // valid. Both erases come before the appends, because an append may move the elements that the
    // pointers refer to.
    std::erase_if(*sides.From, [&](const StoredItem& held) { return &held == moving; });
    std::erase_if(*sides.To, [&](const StoredItem& held) { return &held == staying; });
    sides.To->push_back(a);
    sides.From->push_back(b);
    _context.Accounts.Changed(*client.Login);
    AnswerIo(client, sides.Deposit, Ok);
}

void TrunkFeature::OnMerge(Peer& peer, ByteView body) {
    const auto request = ZqWire::Read<_trunk_io_merge_request_clzo>(body);
    auto [client, trunk, from, to, sides] = ExchangeOf(peer, request.byStartStorageIndex, request.byTarStorageIndex);
    const uint16_t fromSerial = request.wStartItemSerial;
    const uint16_t toSerial = request.wTarItemSerial;
    const uint16_t amount = request.wMoveAmount;
    if (!sides.From) return AnswerIo(client, false, Refused);
    const auto source = HeldIn(*sides.From, from, fromSerial);
    const auto target = HeldIn(*sides.To, to, toSerial);
    // The end tests come first, since the later ones read through the iterators. The items must
    // agree in table and index, and the sum must stay within the cap: with a cap of 99, a target
    // of 90 takes 9 but refuses 10. Amounts are not cut down to fit.
    const bool fits = source != sides.From->end() && target != sides.To->end() && source->Table == target->Table &&
                      source->Index == target->Index && amount > 0 && amount <= source->Dur &&
                      target->Dur + amount <= static_cast<uint32_t>(_context.Options.StackCap);
    if (!fits) return AnswerIo(client, sides.Deposit, Refused);
    target->Dur += amount;
    // A source that is used up is removed, so no empty stack stays behind; taking 4 of 10 leaves
    // 6.
    if (source->Dur == amount)
        sides.From->erase(source);
    else
        source->Dur -= amount;
    _context.Accounts.Changed(*client.Login);
    AnswerIo(client, sides.Deposit, Ok);
}

void TrunkFeature::OnExtend(Peer& peer) {
    ZoneClient& client = InWorld(peer);
    TrunkRecord& trunk = Opened(client);
    CharacterRecord& character = *client.Character;
    // The page limit is tested before the money, so a trunk with 5 pages answers Full however poor
    // the character is. Exactly 10,000 Rizazi is enough and leaves 0.
    const Error error = trunk.Pages >= MaxPages ? Full : character.Rizazi < PagePrice ? NoMoney : Ok;
    if (error == Ok) {
        ++trunk.Pages;
        character.Rizazi -= PagePrice;
        _context.Accounts.Changed(*client.Login);
    }
    // One record serves success and failure: a refusal carries the unchanged page count and
    // balance.
    peer.Send(_trunk_extend_result_zocl{
        .byRetCode = error, .byPackNum = static_cast<uint8_t>(trunk.Pages), .dwLeftRizazi = character.Rizazi});
    // The client was told its page counts on entering, so a bought page makes them outdated and
    // they are sent again.
    if (error == Ok) SendPages(client);
}

void TrunkFeature::SendPages(ZoneClient& client) {
    // Every page that the account bought takes items; the stand-in adds no pages for premium.
    const std::optional<TrunkRecord>& trunk = client.Login->Trunk;
    // An account without a trunk is shown 1 page. The clamp keeps the number within 1 to 5, so a
    // stored 0 is sent as 1 and a stored 7 as 5.
    const auto pages = static_cast<uint8_t>(std::clamp(trunk ? trunk->Pages : 1, 1, MaxPages));
    client.Link.Send(
        trunk_pages{.byVersion = PagesVersion, .byBasePages = pages, .byUsablePages = pages, .byShownPages = pages});
}

void TrunkFeature::OnChangePassword(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer);
    // The trunk need not be open here: the previous password is checked instead of _open.
    std::optional<TrunkRecord>& trunk = client.Login->Trunk;
    const auto request = ZqWire::Read<_trunk_change_passwd_request_clzo>(body);
    const std::string previous = Field(request.szPrevPassword);
    const std::string password = Field(request.szNextPassword);
    const uint8_t hint = request.byHintIndex;
    const std::string answer = Field(request.szHintAnswer);
    Error error = Ok;
    // The trunk must be tested before its password is read. A wrong previous password is reported
    // ahead of an empty new one.
    if (!trunk)
        error = NoTrunk;
    else if (!trunk->Password.Matches(previous))
        error = WrongPassword;
    else if (password.empty())
        error = Refused;
    if (error == Ok) {
        // The hint and its answer are replaced together with the password, so the request must
        // carry them even when only the password changes. _open is left alone, so a connection
        // that has the trunk open keeps it open.
        trunk->Password = PasswordHash::Make(password);
        trunk->Hint = hint;
        trunk->Answer = PasswordHash::Make(answer);
        _context.Accounts.Changed(*client.Login);
    }
    peer.Send(_trunk_change_passwd_result_zocl{.byRetCode = error});
}

}  // namespace zq
