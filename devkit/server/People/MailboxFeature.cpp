/*
 * Carries letters, with an item or gold if wished, between characters as rows of the mail table. A
 * send takes the goods and the postage from the sender and inserts a row owned by the receiver,
 * who lists, reads, empties or deletes it. Deleting a mail that still carries something can turn
 * it round: the sender becomes its owner and Returned is set, after which only the owner's
 * confirmation ends it. Each request that names a mail checks the owner of the loaded row. A
 * player in the world hears of a mail at once; otherwise it waits for the next list request.
 */
#include "server/People/MailboxFeature.h"

#include <algorithm>

#include "Base/Format.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/MailRequests.h"
#include "server/Admin/AdminCommands.h"

namespace zq {
namespace {

// Widths of the records' text fields. Texts are cut to them only on the way to the client; the
// table keeps them as they came.
constexpr size_t NameField = 17;
constexpr size_t TitleField = 21;
constexpr size_t ContentField = 201;
/// Mailbox states as the client reads them: a new mail, one not yet read, one read.
constexpr uint8_t StateNew = 0, StateRead = 1, StateUnread = 2;

/// A text in the client's code page, cut to its field and padded with zeros.
template <size_t Width>
TextField<Width> Field(std::string_view text) {
    TextField<Width> field{};
    std::ranges::copy(ZqText::Cp1251(text, Width), field.begin());
    return field;
}

}  // namespace

MailboxFeature::MailboxFeature(ServerContext& context, ItemFeature& items)
    : _context(context), _clients(*context.Clients), _items(items) {
    Router& router = context.ZoneRouter;
    // The handlers capture this object, so it has to live as long as the router may call them.
    router.Take(Op::post_send, [this](Peer& peer, ByteView body) { OnSend(peer, body); });
    router.Take(Op::post_list, [this](Peer& peer, ByteView) { OnList(peer); });
    router.Take(Op::post_content_request_clzo, [this](Peer& peer, ByteView body) { OnContent(peer, body); });
    router.Take(Op::post_itemgold_request_clzo, [this](Peer& peer, ByteView body) { OnTake(peer, body); });
    router.Take(Op::post_delete_request_clzo, [this](Peer& peer, ByteView body) { OnDelete(peer, body); });
    router.Take(Op::post_return_confirm, [this](Peer& peer, ByteView body) { OnAccept(peer, body); });
    if (context.Admin) AddCommands(*context.Admin);
}

// The console's ways to reach states that otherwise take two players or a changed rule. A wrong
// argument throws, while an unknown character is answered with a plain text.
void MailboxFeature::AddCommands(AdminCommands& commands) {
    commands.Add("/mail return", "NAME GOLD [FROM]: a mail of that character's with GOLD comes back from FROM",
                 [this](auto words) {
                     const std::string& name = AdminArguments::Word(words, 0);
                     const int gold = AdminArguments::Int(words, 1);
                     if (gold < 0) throw std::invalid_argument("gold is 0 or more");
                     const std::string from = words.size() > 2 ? AdminArguments::Word(words, 2) : "Postmaster";
                     SqlStatement& found =
                         _context.State.Read().Prepare("SELECT serial, name FROM characters WHERE name = ?").Bind(name);
                     if (!found.Step()) return std::string("no such character");
                     // The named character is both owner and sender, as on a mail that OnDelete
                     // has turned round, and FROM stands as the receiver who left it. The gold is
                     // taken from nobody's purse.
                     Mail mail{.Owner = found.Get<uint32_t>(0),
                               .SenderName = found.Text(1),
                               .ReceiverName = from,
                               .Title = "Returned",
                               .Content = "Nobody took this mail.",
                               .Gold = static_cast<uint32_t>(gold),
                               .Returned = true};
                     found.Step();
                     mail.Sender = mail.Owner;
                     // The row goes in as read and returned, so a list request sends it as a
                     // return record and not as an entry.
                     _context.State.Write().Run(
                         "INSERT INTO mail (owner, sender, sender_name, receiver_name, title, content, item_table, "
                         "item_index, dur, upt, gold, read, returned) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, 1, 1)",
                         mail.Owner, mail.Sender, mail.SenderName, mail.ReceiverName, mail.Title, mail.Content,
                         mail.Table, mail.Index, mail.Gold);
                     mail.Id = static_cast<uint32_t>(_context.State.Write().Scalar("SELECT last_insert_rowid()"));
                     if (ZoneClient* there = _clients.ByName(mail.SenderName); there && there->InWorld())
                         there->Link.Send(ReturnRecord(mail));
                     return Format("returned mail {0} with {1} gold", mail.Id, mail.Gold);
                 });
    commands.Add("/mail rule", "empty on|off: whether a take of a mail that carries nothing is refused",
                 [this](auto words) {
                     const std::string& rule = AdminArguments::Word(words, 0);
                     const std::string& state = AdminArguments::Word(words, 1);
                     if (rule != "empty") throw std::invalid_argument("the rule is empty");
                     if (state != "on" && state != "off") throw std::invalid_argument("say on or off");
                     // Read by OnTake when a mail has neither item nor gold: on answers
                     // NothingToTake, off answers Ok.
                     RefuseEmptyTake = state == "on";
                     return Format("mail {0} {1}", rule, state);
                 });
}

// Each handler starts here. Past this call the character is known to be there, so the handlers use
// it without a check of their own.
ZoneClient& MailboxFeature::Playing(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || !client.Character) throw std::runtime_error("a mail request outside the world");
    return client;
}

// Finds a mail whoever owns it, and nothing for an unknown id. The id comes from the client in
// most handlers, so they must compare the owner themselves before they show or change anything.
std::optional<MailboxFeature::Mail> MailboxFeature::Load(uint32_t id) {
    SqlStatement& row = _context.State.Read()
                            .Prepare(
                                "SELECT owner, sender, sender_name, receiver_name, title, content, item_table, "
                                "item_index, dur, upt, gold, read, returned FROM mail WHERE id = ?")
                            .Bind(id);
    if (!row.Step()) return std::nullopt;
    // Columns are read by their place, so this order has to follow the SELECT above.
    Mail mail{.Id = id,
              .Owner = row.Get<uint32_t>(0),
              .Sender = row.Get<uint32_t>(1),
              .SenderName = row.Text(2),
              .ReceiverName = row.Text(3),
              .Title = row.Text(4),
              .Content = row.Text(5),
              .Table = row.Get<uint8_t>(6),
              .Index = row.Get<uint16_t>(7),
              .Dur = row.Get<uint32_t>(8),
              .Upt = row.Get<uint32_t>(9),
              .Gold = row.Get<uint32_t>(10),
              .Read = row.Int(11) != 0,
              .Returned = row.Int(12) != 0};
    row.Step();  // ends the statement
    return mail;
}

// Writes only what changes after the insert: the owner, what is carried and the two flags. The
// sender, the names and the texts stay as first stored, so a change to those in memory would not
// reach the table.
void MailboxFeature::Save(const Mail& mail) {
    _context.State.Write().Run(
        "UPDATE mail SET owner = ?, item_table = ?, item_index = ?, dur = ?, upt = ?, gold = ?, read = ?, "
        "returned = ? WHERE id = ?",
        mail.Owner, mail.Table, mail.Index, mail.Dur, mail.Upt, mail.Gold, mail.Read ? 1 : 0, mail.Returned ? 1 : 0,
        mail.Id);
}

// The line of a mail in the list. Item and gold go as marks of 0 or 1: a mail with 5000 gold shows
// 1 here, and the amount follows with the content.
post_delivery MailboxFeature::Entry(const Mail& mail, uint8_t index, uint8_t state) const {
    return {.Index = index,
            .Serial = mail.Id,
            .Sender = Field<NameField>(mail.SenderName),
            .Title = Field<TitleField>(mail.Title),
            .Item = static_cast<uint8_t>(mail.HasItem() ? 1 : 0),
            .Gold = static_cast<uint8_t>(mail.Gold != 0 ? 1 : 0),
            .State = state};
}

// Holds the whole mail, text and goods included, because OnContent refuses a returned one and the
// client could not ask for the rest. The name is the receiver's, so the sender sees who did not
// take it.
_post_return_zocl MailboxFeature::ReturnRecord(const Mail& mail) const {
    return {.Err = SentBack,
            .Serial = mail.Id,
            .RecvName = Field<NameField>(mail.ReceiverName),
            .Title = Field<TitleField>(mail.Title),
            .Content = Field<ContentField>(mail.Content),
            .Table = mail.Table,
            .ItemIndex = mail.Index,
            .Dur = mail.Dur,
            .Lv = mail.Upt,
            .Gold = mail.Gold};
}

// Makes all its refusals before the purse or the bag changes, so a refused letter costs nothing.
void MailboxFeature::OnSend(Peer& peer, ByteView body) {
    ZoneClient& client = Playing(peer);
    CharacterRecord& sender = *client.Character;
    const auto letter = ZqWire::Read<post_send>(body);
    const std::string receiver = ZqText::CStr(letter.wszRecvName);
    const std::string title = ZqText::CStr(letter.wszTitle);
    const std::string content = ZqText::CStr(letter.wszContent);
    const uint16_t serial = letter.wItemSerial;
    const uint8_t amount = letter.byAmount;
    const uint32_t gold = letter.dwGold;
    // Reads the purse when it is called, so each refusal also tells the client the gold that the
    // sender still has.
    const auto refuse = [&](Error error) { peer.Send(_post_result_zocl{.Err = error, .Gold = sender.Gold}); };

    SqlStatement& found =
        _context.State.Read().Prepare("SELECT serial, name FROM characters WHERE name = ?").Bind(receiver);
    const bool known = found.Step();
    const uint32_t to = known ? found.Get<uint32_t>(0) : 0;
    const std::string toName = known ? found.Text(1) : std::string();
    // The second step ends the statement, so the serial and the name are copied out before it.
    if (known) found.Step();
    // An unknown receiver is named as such even when the title is empty too; a letter to oneself
    // or without a title gets the general failure.
    if (!known || to == sender.Serial || title.empty()) return refuse(known ? Failed : UnknownReceiver);
    // Summed in 64 bits: in 32 bits a gold amount near 4,294,967,295 would wrap round with the
    // postage to a small number and pass.
    if (uint64_t{gold} + Postage > sender.Gold) return refuse(NoGold);

    Mail mail{.Owner = to,
              .Sender = sender.Serial,
              .SenderName = sender.Name,
              .ReceiverName = toName,
              .Title = title,
              .Content = content,
              .Gold = gold};
    // A serial of NoItem means a letter without an attachment, which may still carry gold.
    if (serial != NoItem) {
        StoredItem* item = _items.Find(client, StorageCode::Bag, serial);
        if (!item || amount == 0) return refuse(NoSuchItem);
        // A listed item stays in the bag until it sells; mailed away, it could be sold and kept at once.
        if (item->Listing != 0) return refuse(Failed);
        const ItemDef* def = ZqStep3Data::ItemOf(static_cast<ServerItemTable>(item->Table), item->Index);
        // An item without a definition counts as a single piece and goes whole.
        const bool stacks = def && def->Stackable();
        if (stacks && amount > item->Dur) return refuse(NoSuchItem);
        mail.Table = item->Table;
        mail.Index = item->Index;
        mail.Upt = item->Upt;
        // Part of a stack is split off: 3 of 10 leaves 7 in the bag and mails 3. All 10, or a
        // piece that does not stack, leaves the bag entirely, and a single piece keeps its own Dur
        // whatever amount was asked.
        if (stacks && item->Dur > amount) {
            item->Dur -= amount;
            mail.Dur = amount;
        } else {
            mail.Dur = item->Dur;
            // The entry is matched by its address. The item pointer must not be used after this,
            // which is why its fields were copied to the mail first.
            std::erase_if(sender.Items, [&](const StoredItem& held) { return &held == item; });
        }
    }
    // Cannot fall below zero, since the purse was checked against this same sum above.
    sender.Gold -= gold + Postage;
    _context.Accounts.Changed(*client.Login);
    _context.State.Write().Run(
        "INSERT INTO mail (owner, sender, sender_name, receiver_name, title, content, item_table, item_index, dur, "
        "upt, gold, read, returned) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)",
        mail.Owner, mail.Sender, mail.SenderName, mail.ReceiverName, mail.Title, mail.Content, mail.Table, mail.Index,
        mail.Dur, mail.Upt, mail.Gold);
    // SQLite keeps the last row id for each connection, so it is asked on the writing side, before
    // another insert can replace it.
    mail.Id = static_cast<uint32_t>(_context.State.Write().Scalar("SELECT last_insert_rowid()"));
    ++Sent;
    peer.Send(_post_result_zocl{.Err = Ok, .Gold = sender.Gold});
    if (ZoneClient* there = _clients.ByName(toName); there && there->InWorld()) {
        // The place 255 is kept for a mail that has just arrived; OnList numbers go no higher than
        // 254.
        there->Link.Send(Entry(mail, 255, StateNew));
    }
}

void MailboxFeature::OnList(Peer& peer) {
    ZoneClient& client = Playing(peer);
    const uint32_t owner = client.Character->Serial;
    std::vector<uint32_t> ids;
    SqlStatement& rows = _context.State.Read().Prepare("SELECT id FROM mail WHERE owner = ? ORDER BY id").Bind(owner);
    // The ids are gathered first, so that this query has run to its end before Load prepares its
    // own on the same reading side.
    while (rows.Step())
        ids.push_back(rows.Get<uint32_t>(0));
    int place = 0;
    for (const uint32_t id : ids) {
        const std::optional<Mail> mail = Load(id);
        if (!mail) continue;
        if (mail->Returned) {
            peer.Send(ReturnRecord(*mail));
            continue;
        }
        // Places count from 0 and stop at 254 to fit the byte: the 300th mail also gets 254, and
        // its serial still tells it apart. Returned mails take no place.
        const auto index = static_cast<uint8_t>(std::min(place++, 254));
        peer.Send(Entry(*mail, index, mail->Read ? StateRead : StateUnread));
    }
}

// Opening a mail is what marks it read, and that is stored before the answer goes out. A missing
// mail, another's mail and a returned one all get the same failure.
void MailboxFeature::OnContent(Peer& peer, ByteView body) {
    ZoneClient& client = Playing(peer);
    const uint32_t id = ZqWire::Read<_post_content_request_clzo>(body).dwPostSerial;
    std::optional<Mail> mail = Load(id);
    if (!mail || mail->Owner != client.Character->Serial || mail->Returned) {
        peer.Send(_post_content_result_zocl{.Err = Failed, .Serial = id, .Table = NoTable, .ItemIndex = NoItem});
        return;
    }
    mail->Read = true;
    Save(*mail);
    peer.Send(_post_content_result_zocl{.Err = Ok,
                                        .Serial = id,
                                        .Content = Field<ContentField>(mail->Content),
                                        .Table = mail->Table,
                                        .ItemIndex = mail->Index,
                                        .Dur = mail->Dur,
                                        .Lv = mail->Upt,
                                        .Gold = mail->Gold});
}

// The item goes first, since only it can fail. On false neither item nor gold has been given, so
// the caller can keep the mail as it is.
bool MailboxFeature::GiveAttachment(ZoneClient& client, const Mail& mail) {
    if (mail.HasItem()) {
        if (!_items.Insert(client,
                           StoredItem{.Table = mail.Table, .Index = mail.Index, .Dur = mail.Dur, .Upt = mail.Upt})) {
            return false;
        }
        // Relies on Insert adding the new item at the end of the list.
        const StoredItem& placed = client.Character->Items.back();
        ItemFeature::TellReward(client, placed, MailOrigin);
    }
    if (mail.Gold != 0) _items.AddMoney(client, 0, mail.Gold);
    return true;
}

void MailboxFeature::OnTake(Peer& peer, ByteView body) {
    ZoneClient& client = Playing(peer);
    std::optional<Mail> mail = Load(ZqWire::Read<_post_itemgold_request_clzo>(body).dwPostSerial);
    if (!mail || mail->Owner != client.Character->Serial || mail->Returned) {
        peer.Send(post_itemgold_reply{.byErrCode = Failed});
        return;
    }
    if (!mail->HasItem() && mail->Gold == 0) {
        peer.Send(post_itemgold_reply{.byErrCode = RefuseEmptyTake ? uint8_t{NothingToTake} : uint8_t{Ok}});
        return;
    }
    // Room is settled here because the Ok below is sent before the item is placed and could not be
    // taken back. Gold alone needs no slot, so a full bag does not stop it.
    const auto held = std::ranges::count(client.Character->Items, StorageCode::Bag, &StoredItem::Storage);
    if (mail->HasItem() && held >= client.Character->BagNum * BagSlots) {
        peer.Send(post_itemgold_reply{.byErrCode = BagFull});
        return;
    }
    // The result goes first, so that the client clears the mail's marks before the item and the gold arrive.
    peer.Send(post_itemgold_reply{.byErrCode = Ok});
    GiveAttachment(client, *mail);
    // The goods are struck from the row so that they are given once. The mail itself stays and its
    // text can still be read, until the owner deletes it.
    mail->Table = NoTable;
    mail->Index = NoItem;
    mail->Dur = mail->Upt = mail->Gold = 0;
    Save(*mail);
}

void MailboxFeature::OnDelete(Peer& peer, ByteView body) {
    ZoneClient& client = Playing(peer);
    const uint32_t id = ZqWire::Read<_post_delete_request_clzo>(body).dwPostSerial;
    std::optional<Mail> mail = Load(id);
    if (!mail || mail->Owner != client.Character->Serial || mail->Returned) {
        peer.Send(post_delete_reply{.Serial = id, .Err = Failed});
        return;
    }
    const bool carries = mail->HasItem() || mail->Gold != 0;
    const bool senderKnown =
        _context.State.Read().Prepare("SELECT 1 FROM characters WHERE serial = ?").Bind(mail->Sender).Step();
    // Goods go back only to a sender who still exists; otherwise they vanish with the row. For a
    // mail from 7 to 9 the owner turns from 9 to 7, so it leaves the list of 9 and shows in that
    // of 7.
    if (carries && senderKnown && mail->Sender != mail->Owner) {
        mail->Owner = mail->Sender;
        mail->Returned = true;
        Save(*mail);
        ++Returned;
        if (ZoneClient* sender = _clients.ByName(mail->SenderName); sender && sender->InWorld())
            sender->Link.Send(ReturnRecord(*mail));
    } else {
        _context.State.Write().Run("DELETE FROM mail WHERE id = ?", id);
    }
    // The one who deletes gets the same answer whether the mail was removed or sent back.
    peer.Send(post_delete_reply{.Serial = id, .Err = Ok});
}

// Closes a returned mail. Only its present owner, the first sender, can do so, and here the answer
// waits until the goods are placed.
void MailboxFeature::OnAccept(Peer& peer, ByteView body) {
    ZoneClient& client = Playing(peer);
    const uint32_t id = ZqWire::Read<post_return_confirm>(body).dwPostSerial;
    const std::optional<Mail> mail = Load(id);
    if (!mail || mail->Owner != client.Character->Serial || !mail->Returned) {
        peer.Send(post_return_confirm_result{.Err = Failed, .Serial = id});
        return;
    }
    // With no room the row is left untouched, so the owner can clear a slot and confirm again.
    if (!GiveAttachment(client, *mail)) {
        peer.Send(post_return_confirm_result{.Err = BagFull, .Serial = id});
        return;
    }
    _context.State.Write().Run("DELETE FROM mail WHERE id = ?", id);
    // The postage comes back on top of the mail's own gold: a letter sent with 500 restores 500
    // and the postage.
    _items.AddMoney(client, 0, Postage);
    peer.Send(post_return_confirm_result{.Err = Ok, .Serial = id});
}

}  // namespace zq
