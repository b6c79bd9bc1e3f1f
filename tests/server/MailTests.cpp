// The stand-in's post: a mail waits in the state for a receiver who is away, carries its item and gold out of the
// sender's bag, is taken once, and comes back to its sender when it is deleted with its attachment.
#include <gtest/gtest.h>

#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/ZqWire.h"
#include "Support/TempDir.h"
#include "Support/server/LocalServer.h"

namespace zq {
namespace {

// Group 58 is the post's own; Item and Money are from group 11 and bring the attachment into the
// bag.
constexpr ZqOp Send{58, 1}, SendResult{58, 2}, List{58, 3}, Delivery{58, 4}, Take{58, 9}, TakeResult{58, 10},
    Delete{58, 11}, Returned{58, 13}, Accept{58, 14}, AcceptResult{58, 15}, Item{11, 9}, Money{11, 19};

// Fixed width, filled with zeros: "Bob" in a field of 17 is three letters and 14 zeros.
Bytes Field(std::string_view text, size_t size) {
    Bytes bytes = ZqText::Cp1251(text, size);
    bytes.resize(size, 0);
    return bytes;
}

// The item is named by its serial in the sender's bag, not by its kind. A letter without an item
// passes 0xFFFF and amount 0.
Bytes Letter(std::string_view to, uint16_t item, uint8_t amount, uint32_t gold) {
    ByteWriter out;
    out.Append(Field(to, 17)).Append(Field("Parcel", 21)).Append(Field("For you.", 201));
    out.U8(0).U16(item).U8(amount).U32(gold);
    return ZqWire::Build(Send, out.View());
}

// Take, Delete and Accept share this body, which is nothing but the mail's serial.
Bytes Serial(ZqOp op, uint32_t serial) {
    ByteWriter out;
    out.U32(serial);
    return ZqWire::Build(op, out.View());
}

/// The body of the last message of that opcode.
Bytes Last(const HeadlessClient& client, ZqOp op) {
    // Runs from the newest packet back. The result is empty when the opcode never came, so callers
    // wait on Received before they index into it.
    for (auto it = client.Packets.rbegin(); it != client.Packets.rend(); ++it) {
        if (it->first == op) return it->second;
    }
    return {};
}

// A copy of the two values the tests need, so nothing points into the server's state once With has
// returned. Dur is the size of the stack here: 10 given, 4 mailed, 6 left.
struct Held {
    uint16_t Serial = 0;
    uint32_t Dur = 0;
};

// Finds the first stack of table 13 in storage 0, and nothing when there is none. The character
// must be one that Clients.ByName finds, as its result is used unchecked.
std::optional<Held> Potions(LocalServer& server, const std::string& name) {
    return server.With([name](ServerContext&, ServerFeatures& features) -> std::optional<Held> {
        for (const StoredItem& item : features.Clients.ByName(name)->Character->Items)
            if (item.Table == 13 && item.Storage == 0) return Held{item.Serial, item.Dur};
        return std::nullopt;
    });
}

uint32_t GoldOf(LocalServer& server, const std::string& name) {
    return server.With(
        [name](ServerContext&, ServerFeatures& features) { return features.Clients.ByName(name)->Character->Gold; });
}

TEST(ServerMail, AMailWaitsForItsReceiverAndItsAttachmentIsTakenOnce) {
    TempDir folder;
    {
        LocalServer server(folder.Root());
        HeadlessClient cid(server);
        cid.EnterWorld("cid", "pw", "Cid");
        // Cid has to enter once so that the name exists as a receiver, and then leave so that the
        // mail must wait.
        cid.Session.Close();
        HeadlessClient bob(server);
        bob.EnterWorld("bob", "pw", "Bob");
        server.Command(Format("/player give {0} 13.0 10", bob.Session.Base.ZoneIndex));
        server.With([](ServerContext&, ServerFeatures& features) {
            features.Items.AddMoney(*features.Clients.ByName("Bob"), 0, 100);
        });
        const Held potions = *Potions(server, "Bob");

        bob.Session.Send(Letter("Nobody", potions.Serial, 4, 10));
        bob.PumpUntil([&] { return bob.Received(SendResult) == 1; }, "the refusal");
        // Byte 0 is the result and the next four are the sender's gold, low byte first, so the
        // purse still holds 100.
        EXPECT_EQ(Last(bob, SendResult), (Bytes{9, 100, 0, 0, 0})) << "an unknown receiver, and nothing taken";
        // The postage is 5, so this letter would cost 101, one more than Bob has.
        bob.Session.Send(Letter("Cid", potions.Serial, 4, 96));
        bob.PumpUntil([&] { return bob.Received(SendResult) == 2; }, "the second refusal");
        EXPECT_EQ(Last(bob, SendResult)[0], 4) << "96 and the postage are more than 100";

        bob.Session.Send(Letter("Cid", potions.Serial, 4, 20));
        bob.PumpUntil([&] { return bob.Received(SendResult) == 3; }, "the send result");
        // 100 - 20 gold - 5 postage = 75.
        EXPECT_EQ(Last(bob, SendResult), (Bytes{0, 75, 0, 0, 0}));
        EXPECT_EQ(Potions(server, "Bob")->Dur, 6u);
        EXPECT_EQ(GoldOf(server, "Bob"), 75u);
    }

    // After a restart Cid logs in and finds the mail, unread, with its item and gold.
    LocalServer server(folder.Root());
    HeadlessClient cid(server);
    cid.EnterWorld("cid", "pw", "Cid");
    cid.Session.Send(ZqWire::Build(List, {}));
    cid.PumpUntil([&] { return cid.Received(Delivery) == 1; }, "the mailbox");
    const Bytes entry = Last(cid, Delivery);
    // Bytes 1 to 4 hold the mail's serial, 5 to 21 the sender's name, and the last three its
    // state. The final byte is 2 for this mail fetched with the mailbox, and 0 in a later test for
    // one that has just arrived.
    ASSERT_EQ(entry.size(), 46u);
    const uint32_t mail = ByteReader(ByteView(entry).subspan(1)).U32();
    EXPECT_EQ(ZqText::CStr(ByteView(entry).subspan(5, 17)), "Bob");
    EXPECT_EQ(Bytes(entry.end() - 3, entry.end()), (Bytes{1, 1, 2}));

    cid.Session.Send(Serial(Take, mail));
    // The wait is for the gold and the item, so the take's own result must have come by the time
    // both are in.
    cid.PumpUntil([&] { return cid.Received(Money) > 0 && cid.Received(Item) > 0; }, "the attachment");
    EXPECT_EQ(Last(cid, TakeResult), Bytes{0});
    // Byte 0 is the item's table, bytes 3 to 6 the amount and byte 13 the origin.
    const Bytes item = Last(cid, Item);
    ASSERT_EQ(item.size(), 14u);
    EXPECT_EQ(item[0], 13);
    EXPECT_EQ(ByteReader(ByteView(item).subspan(3)).U32(), 4u);
    EXPECT_EQ(item[13], 5) << "the mail's origin";
    EXPECT_EQ(Potions(server, "Cid")->Dur, 4u);
    EXPECT_EQ(GoldOf(server, "Cid"), 20u);

    cid.Session.Send(Serial(Take, mail));
    cid.PumpUntil([&] { return cid.Received(TakeResult) == 2; }, "the second take");
    // Result 12 means that nothing is left to take. Asking again is answered normally and does not
    // count as a violation.
    EXPECT_EQ(Last(cid, TakeResult), Bytes{12});
    EXPECT_EQ(server.Violations(), 0);
}

/// An item listed at the auction stays in its seller's bag until it sells; the post refuses it, takes no postage,
/// and the listing can still be bought whole.
TEST(ServerMail, AnItemListedAtTheAuctionCannotLeaveByMail) {
    LocalServer server;
    HeadlessClient cid(server);
    cid.EnterWorld("cid", "pw", "Cid");
    HeadlessClient bob(server);
    bob.EnterWorld("bob", "pw", "Bob");
    EXPECT_EQ(server.Command("/auction seed Bob 1 13 0 3 100"), "listed 1");
    // 50 gold covers the postage of 5 with ease, so the refusal below cannot come from an empty
    // purse.
    server.With([](ServerContext&, ServerFeatures& features) {
        features.Items.AddMoney(*features.Clients.ByName("Bob"), 0, 50);
    });
    // A listed stack is an ordinary item in the bag whose Listing is not zero.
    const auto listed = server.With([](ServerContext&, ServerFeatures& features) -> std::optional<Held> {
        for (const StoredItem& item : features.Clients.ByName("Bob")->Character->Items)
            if (item.Listing != 0) return Held{item.Serial, item.Dur};
        return std::nullopt;
    });
    ASSERT_TRUE(listed);

    bob.Session.Send(Letter("Cid", listed->Serial, 3, 0));
    bob.PumpUntil([&] { return bob.Received(SendResult) == 1; }, "the refusal");
    EXPECT_EQ(Last(bob, SendResult), (Bytes{1, 50, 0, 0, 0})) << "refused, and no postage taken";
    EXPECT_EQ(Potions(server, "Bob")->Dur, 3u) << "the listed stack is still whole in the bag";
    // The state is asked directly, since a refusal must not leave a mail row behind either.
    EXPECT_EQ(server.With([](ServerContext& context, ServerFeatures&) {
        return context.State.Read().Scalar("SELECT count(*) FROM mail");
    }),
              0);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

TEST(ServerMail, AMailDeletedWithItsAttachmentGoesBackToItsSender) {
    LocalServer server;
    HeadlessClient bob(server);
    HeadlessClient cid(server);
    bob.EnterWorld("bob", "pw", "Bob");
    cid.EnterWorld("cid", "pw", "Cid");
    server.With([](ServerContext&, ServerFeatures& features) {
        features.Items.AddMoney(*features.Clients.ByName("Bob"), 0, 50);
    });
    // Gold alone, without an item: 30 and the postage of 5 leave Bob 15.
    bob.Session.Send(Letter("Cid", 0xFFFF, 0, 30));
    // PumpUntil is called on Cid, so the condition pumps Bob as well and both sessions keep moving
    // during the wait. The return below does the same with the roles swapped.
    cid.PumpUntil(
        [&] {
            bob.Pump();
            return cid.Received(Delivery) == 1;
        },
        "the new mail");
    const Bytes entry = Last(cid, Delivery);
    EXPECT_EQ(entry.back(), 0) << "a new mail";
    const uint32_t mail = ByteReader(ByteView(entry).subspan(1)).U32();

    cid.Session.Send(Serial(Delete, mail));
    bob.PumpUntil(
        [&] {
            cid.Pump();
            return bob.Received(Returned) == 1;
        },
        "the returned mail");
    const Bytes back = Last(bob, Returned);
    // The gold is in the last four bytes, 255 to 258. The name at byte 5 is now Cid's, the one who
    // sent the mail back.
    ASSERT_EQ(back.size(), 259u);
    EXPECT_EQ(ZqText::CStr(ByteView(back).subspan(5, 17)), "Cid");
    EXPECT_EQ(ByteReader(ByteView(back).subspan(255)).U32(), 30u);

    // The serial was read from Cid's delivery and still names the mail after its return.
    bob.Session.Send(Serial(Accept, mail));
    bob.PumpUntil([&] { return bob.Received(AcceptResult) == 1 && bob.Received(Money) > 0; }, "the acceptance");
    EXPECT_EQ(Last(bob, AcceptResult)[0], 0);
    // 15 left after sending, plus 30 gold and 5 postage, makes the first 50 again.
    EXPECT_EQ(GoldOf(server, "Bob"), 50u) << "the mail never arrived: its gold and the postage come back";
    bob.Session.Send(Serial(Accept, mail));
    bob.PumpUntil([&] { return bob.Received(AcceptResult) == 2; }, "the second acceptance");
    EXPECT_NE(Last(bob, AcceptResult)[0], 0) << "it was given back once";
}

/// The console seeds a returned mail for a character who is away: it comes with the mailbox at the next entry, and
/// accepting it gives back its gold and the postage. With the empty-take rule lifted, a take of an emptied mail is
/// answered as a success, as the tours' planted break needs.
TEST(ServerMail, TheConsoleSeedsAReturnedMailAndLiftsTheEmptyTakeRule) {
    LocalServer server;
    {
        // The inner block creates the character and then drops the client, so Dee exists but is
        // away when the console seeds the mail.
        HeadlessClient dee(server);
        dee.EnterWorld("dee", "pw", "Dee");
    }
    EXPECT_EQ(server.Command("/mail return Nobody 100"), "no such character");
    // Eve has not entered yet at this point: the sender's name needs no character behind it, while
    // the receiver's does, as the refusal above shows.
    EXPECT_NE(server.Command("/mail return Dee 100 Eve").find("with 100 gold"), std::string::npos);
    HeadlessClient dee(server);
    dee.EnterWorld("dee", "pw", "Dee");
    dee.Session.Send(ZqWire::Build(List, {}));
    dee.PumpUntil([&] { return dee.Received(Returned) == 1; }, "the returned mail");
    const Bytes back = Last(dee, Returned);
    EXPECT_EQ(ZqText::CStr(ByteView(back).subspan(5, 17)), "Eve");
    EXPECT_EQ(ByteReader(ByteView(back).subspan(255)).U32(), 100u);
    const uint32_t mail = ByteReader(ByteView(back).subspan(1)).U32();
    // Read first, so that the check rests on the gain of 100 and the postage of 5 rather than on a
    // starting purse.
    const uint32_t before = GoldOf(server, "Dee");
    dee.Session.Send(Serial(Accept, mail));
    dee.PumpUntil([&] { return dee.Received(AcceptResult) == 1; }, "the acceptance");
    EXPECT_EQ(Last(dee, AcceptResult)[0], 0);
    EXPECT_EQ(GoldOf(server, "Dee"), before + 100 + 5);

    HeadlessClient eve(server);
    eve.EnterWorld("eve", "pw", "Eve");
    server.With([](ServerContext&, ServerFeatures& features) {
        features.Items.AddMoney(*features.Clients.ByName("Dee"), 0, 50);
    });
    dee.Session.Send(Letter("Eve", 0xFFFF, 0, 20));
    eve.PumpUntil(
        [&] {
            dee.Pump();
            return eve.Received(Delivery) == 1;
        },
        "the mail");
    // The bytes from Last are a temporary that lives to the end of this statement, so the number
    // must be read out within it.
    const uint32_t letter = ByteReader(ByteView(Last(eve, Delivery)).subspan(1)).U32();
    // The argument is the total of take results received so far, this one included, so calls must
    // count up 1, 2, 3.
    const auto take = [&](int answers) {
        eve.Session.Send(Serial(Take, letter));
        eve.PumpUntil([&] { return eve.Received(TakeResult) == answers; }, "the take");
        return Last(eve, TakeResult)[0];
    };
    EXPECT_EQ(take(1), 0);
    EXPECT_EQ(take(2), 12) << "nothing is left to take";
    EXPECT_EQ(server.Command("/mail rule empty off"), "mail empty off");
    EXPECT_EQ(take(3), 0) << "the lifted rule lets the empty take through";
    // Still the 20 of the first take: lifting the rule changes the answer, not what is paid out.
    EXPECT_EQ(GoldOf(server, "Eve"), 20u) << "and gives nothing";
}

}  // namespace
}  // namespace zq
