#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Protocol/Records/MailRecords.h"
#include "server/People/ItemFeature.h"

namespace zq {
class AdminCommands;
}

namespace zq {

/// The post between characters, kept in the state database so that a mail waits for a receiver who is away. Sending
/// costs `Postage` gold and takes the attached item and gold out of the sender's bag at once; the send result (58,2)
/// carries the sender's gold, and the client takes the item off its bag by itself. Each mail of a mailbox is one
/// (58,4); a receiver in the world hears of a new one the same way. Taking an attachment answers (58,10) and then
/// delivers the item as (11,9) with origin `MailOrigin` and the gold as the money message (11,19), since the take
/// result has no room for it. Deleting a mail that still carries an attachment sends it back to its sender as (58,13),
/// who accepts it with (58,14) and gets the attachment as above. This server's own error codes: `UnknownReceiver` for
/// a receiver nobody has, `NothingToTake` for a take of a mail that carries nothing (also the second take). A returned
/// mail never reached anybody, so its acceptance gives back the postage too.
class MailboxFeature {
public:
    static constexpr uint32_t Postage = 5;
    static constexpr uint8_t MailOrigin = 5;
    static constexpr uint16_t NoItem = 0xFFFF;
    static constexpr uint8_t NoTable = 0xFF;
    enum Error : uint8_t {
        Ok = 0,
        Failed = 1,
        NoGold = 4,
        NoSuchItem = 6,
        UnknownReceiver = 9,
        BagFull = 11,
        NothingToTake = 12,
        /// The reason of a returned mail: its receiver deleted it with the attachment still in it.
        SentBack = 13,
    };

    MailboxFeature(ServerContext& context, ItemFeature& items);

    int Sent = 0;
    int Returned = 0;
    /// Whether a take of a mail that carries nothing is refused; the console lifts it to show that the tours notice.
    bool RefuseEmptyTake = true;

private:
    /// One row of the mail table.
    struct Mail {
        uint32_t Id = 0;
        uint32_t Owner = 0;
        uint32_t Sender = 0;
        std::string SenderName;
        std::string ReceiverName;
        std::string Title;
        std::string Content;
        uint8_t Table = NoTable;
        uint16_t Index = NoItem;
        uint32_t Dur = 0;
        uint32_t Upt = 0;
        uint32_t Gold = 0;
        bool Read = false;
        bool Returned = false;

        bool HasItem() const { return Index != NoItem && Table != NoTable; }
    };

    void OnSend(Peer& peer, ByteView body);
    void OnList(Peer& peer);
    void OnContent(Peer& peer, ByteView body);
    void OnTake(Peer& peer, ByteView body);
    void OnDelete(Peer& peer, ByteView body);
    void OnAccept(Peer& peer, ByteView body);
    /// Hands the attachment to the owner; false, with nothing given, when the bag has no room for its item.
    bool GiveAttachment(ZoneClient& client, const Mail& mail);
    std::optional<Mail> Load(uint32_t id);
    void Save(const Mail& mail);
    post_delivery Entry(const Mail& mail, uint8_t index, uint8_t state) const;
    _post_return_zocl ReturnRecord(const Mail& mail) const;
    ZoneClient& Playing(Peer& peer);
    void AddCommands(AdminCommands& commands);

    ServerContext& _context;
    ZoneClients& _clients;
    ItemFeature& _items;
};

}  // namespace zq
