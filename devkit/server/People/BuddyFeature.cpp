/*
 * Keeps each character's list of buddies and carries the question and answer by which two players
 * join each other's lists. OnAdd records who asked whom and passes the question on; only OnAnswer
 * adds entries, and only for a recorded question. Entering the world and closing the connection
 * tell the online players who list that character. Lists outlive the connection, while open
 * questions end with it.
 */
#include "server/People/BuddyFeature.h"

#include <algorithm>

#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/BuddyRecords.h"
#include "Protocol/Records/WorkRequests.h"

namespace zq {
namespace {

constexpr uint32_t NoSerial = 0xFFFFFFFF;

/// A name whole in the client's code page: as long as a name may be, with its closing zero.
TextField<ZqText::NameField> Name(std::string_view name) {
    TextField<ZqText::NameField> field{};
    std::ranges::copy(ZqText::Cp1251(name, ZqText::NameField), field.begin());
    return field;
}

}  // namespace

BuddyFeature::BuddyFeature(ServerContext& context) : _context(context), _clients(*context.Clients) {
    Router& router = context.ZoneRouter;
    router.Take(Op::buddy_download_request_clzo, [this](Peer& peer, ByteView) { OnDownload(peer); });
    router.Take(Op::buddy_add_request_clzo, [this](Peer& peer, ByteView body) { OnAdd(peer, body); });
    router.Take(Op::buddy_add_answer_clzo, [this](Peer& peer, ByteView body) { OnAnswer(peer, body); });
    router.Take(Op::buddy_del_request_clzo, [this](Peer& peer, ByteView body) { OnDelete(peer, body); });
    context.EnteredHandlers.push_back([this](ZoneClient& client) {
        // The entry handlers also run after a map move; the insert succeeds only the first time,
        // so buddies hear of one login per connection.
        if (_announced.insert(client.Character->Serial).second) Announce(client, true);
    });
    context.ClosedHandlers.push_back([this](Peer& peer) {
        const ZoneClient* client = _clients.Find(peer);
        if (!client || !client->Character) return;
        const uint32_t serial = client->Character->Serial;
        // Questions are dropped in both directions, those put to this player and those the player
        // asked, so no later answer can act on them.
        _asked.erase(serial);
        for (auto& [target, askers] : _asked)
            askers.erase(serial);
        // A player who never entered the world was never announced, so no logout is sent for one.
        if (_announced.erase(serial) > 0) Announce(*client, false);
    });
}

ZoneClient& BuddyFeature::InWorld(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld()) throw std::runtime_error("a buddy request outside the world");
    return client;
}

bool BuddyFeature::Lists(const std::vector<Buddy>& list, uint32_t serial) {
    return std::ranges::find(list, serial, &Buddy::Serial) != list.end();
}

// Goes by the lists of the others, not by the player's own: whoever lists this character is told,
// even if the listing is no longer mutual. The frame is built once and sent to each of them.
void BuddyFeature::Announce(const ZoneClient& client, bool online) {
    const uint32_t serial = client.Character->Serial;
    const Bytes frame = online ? ZqWire::Build(buddy_login_inform{
                                     .dwSerial = serial, .byMapCode = static_cast<uint8_t>(client.Character->Map)})
                               : ZqWire::Build(_buddy_off_reged_player_inform_zocl{.dwSerial = serial});
    _clients.ForEach([&](ZoneClient& other) {
        if (&other == &client || !other.Character || !other.InWorld()) return;
        if (Lists(_lists[other.Character->Serial], serial)) other.Link.Send(frame);
    });
}

void BuddyFeature::OnDownload(Peer& peer) {
    ZoneClient& client = InWorld(peer);
    const std::vector<Buddy>& list = _lists[client.Character->Serial];
    Bytes rows;
    for (const Buddy& buddy : list) {
        const ZoneClient* online = nullptr;
        _clients.ForEach([&](ZoneClient& other) {
            if (other.Character && other.InWorld() && other.Character->Serial == buddy.Serial) online = &other;
        });
        // Each listed buddy gets a row, online or not; the place is filled in only for one who is
        // in the world now.
        BuddyListRow row{
            .Buddy = {.Name = ZqText::Cp1251(buddy.Name, ZqText::NameField), .Fields = {.dwSerial = buddy.Serial}}};
        if (online) row.At = BuddyPlace{.byMapCode = static_cast<uint8_t>(online->Character->Map)};
        BuddyListRow::Append(rows, row);
    }
    // The length counts the count byte and the rows.
    const _buddy_download_result_zocl head{.wDataSize = static_cast<uint16_t>(rows.size() + 1),
                                           .byCount = static_cast<uint8_t>(list.size())};
    peer.Send(Op::buddy_download_result_zocl, EncodeHeaded(head, ByteView(rows)));
}

void BuddyFeature::Fail(ZoneClient& client, Error error, std::string_view name) {
    client.Link.Send(_buddy_add_fail_zocl{.byRetCode = error, .wszDstName = Name(name)});
}

void BuddyFeature::OnAdd(Peer& peer, ByteView body) {
    ZoneClient& asker = InWorld(peer);
    const auto request = ZqWire::Read<_buddy_add_request_clzo>(body);
    const uint32_t serial = request.dwDstSerial;
    const std::string name = ZqText::CStr(request.wszDstName);
    ZoneClient* target = nullptr;
    _clients.ForEach([&](ZoneClient& other) {
        if (!other.Character || !other.InWorld()) return;
        // With a real serial the name is ignored for the search; NoSerial makes the name decide.
        // Only players in the world are found, so an offline one is refused as NotOnline.
        if (serial != NoSerial ? other.Character->Serial == serial : other.Character->Name == name) target = &other;
    });
    std::vector<Buddy>& own = _lists[asker.Character->Serial];
    // The null test on target must stay ahead of the tests that read it. A refusal leaves no
    // question behind.
    if (own.size() >= MaxBuddies) return Fail(asker, Full, name);
    if (!target) return Fail(asker, NotOnline, name);
    if (target == &asker) return Fail(asker, Self, name);
    if (Lists(own, target->Character->Serial)) return Fail(asker, Listed, name);
    // The set keeps one entry however often the same player asks, though the question is sent
    // again each time.
    _asked[target->Character->Serial].insert(asker.Character->Serial);
    target->Link.Send(_buddy_add_ask_zocl{.wAskerIndex = asker.Index,
                                          .dwAskerSerial = asker.Character->Serial,
                                          .wszAskerName = Name(asker.Character->Name)});
    _context.Log.Info("buddy", "{0} asks {1}", asker.Character->Name, target->Character->Name);
}

void BuddyFeature::Result(ZoneClient& to, bool accepted, uint32_t asker, uint32_t target, std::string_view name) {
    to.Link.Send(buddy_add_result{.byRetCode = Ok,
                                  .bAccept = static_cast<uint8_t>(accepted ? 1 : 0),
                                  .dwAskerSerial = asker,
                                  .dwTargetSerial = target,
                                  .wszName = Name(name)});
}

void BuddyFeature::OnAnswer(Peer& peer, ByteView body) {
    ZoneClient& target = InWorld(peer);
    const auto answer = ZqWire::Read<_buddy_add_answer_clzo>(body);
    const bool accept = answer.byAccept == 1;
    const uint32_t askerSerial = answer.dwAskerSerial;
    const uint32_t targetSerial = target.Character->Serial;
    // Only an answer to a question that was put to this player counts.
    const auto asked = _asked.find(targetSerial);
    // The erase both checks the question and uses it up, so a repeated answer is ignored. It is
    // used up even if the asker has left the world or a list turns out to be full.
    if (asked == _asked.end() || asked->second.erase(askerSerial) == 0) return;
    ZoneClient* asker = nullptr;
    _clients.ForEach([&](ZoneClient& other) {
        if (other.Character && other.InWorld() && other.Character->Serial == askerSerial) asker = &other;
    });
    if (!asker) return;
    std::vector<Buddy>& mine = _lists[targetSerial];
    std::vector<Buddy>& theirs = _lists[askerSerial];
    // Checked again because either list may have grown since the question was put. The asker alone
    // is told, even when the full list is the other player's.
    if (accept && (mine.size() >= MaxBuddies || theirs.size() >= MaxBuddies)) return Fail(*asker, Full, "");
    if (!accept) return Result(*asker, false, askerSerial, targetSerial, target.Character->Name);
    // Either side may be listed already, as when two players ask each other and both accept, or
    // when one had deleted the other; only the missing entry is added. New buddies go to the
    // front, so the download shows the latest first.
    if (!Lists(mine, askerSerial)) mine.insert(mine.begin(), {asker->Character->Name, askerSerial});
    if (!Lists(theirs, targetSerial)) theirs.insert(theirs.begin(), {target.Character->Name, targetSerial});
    ++Pairs;
    // Both messages carry the same two serials in the same order, but each player receives the
    // other's name.
    Result(*asker, true, askerSerial, targetSerial, target.Character->Name);
    Result(target, true, askerSerial, targetSerial, asker->Character->Name);
    _context.Log.Info("buddy", "{0} and {1} are buddies", asker->Character->Name, target.Character->Name);
}

void BuddyFeature::OnDelete(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer);
    const uint32_t serial = ZqWire::Read<_buddy_del_request_clzo>(body).dwDelSerial;
    std::vector<Buddy>& list = _lists[client.Character->Serial];
    // Only the sender's own list changes; the other player still lists the sender and still gets
    // the login and logout notices.
    const bool listed = std::erase_if(list, [serial](const Buddy& b) { return b.Serial == serial; }) > 0;
    peer.Send(buddy_del_result{.byRetCode = listed ? Ok : NotFound, .dwSerial = serial});
}

}  // namespace zq
