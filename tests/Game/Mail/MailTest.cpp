/*
 * Runs the mail rules and the mail list without a server. Deliveries are built as wire bytes,
 * parsed by ZqMailFeed and handed to a ZqMail, whose rows, open content, returns and Changed
 * signal are then compared. The life of a mail depends on its order: a row has to be delivered
 * before its content is opened, and content has to be open before a take or a delete can change
 * it. Requests go the other way, from ZqMailFeed through ZqWire into SentFrames.
 */
#include <gtest/gtest.h>

#include "Game/Items/InvItem.h"
#include "Game/Mail/ZqMail.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

// Both texts are padded to fixed widths, so the body is 46 bytes whatever they say: 1 + 4 + 17 +
// 21 and three single bytes, the state last.
Bytes Delivery(uint8_t index, uint32_t serial, uint8_t state) {
    return ByteWriter().U8(index).U32(serial).FixedText("Ann", 17).FixedText("Hi", 21).U8(0).U8(1).U8(state).Take();
}

TEST(Mail, ChecksASendInItsOrder) {
    using C = ZqMail::SendCheck;
    struct Case {
        std::optional<std::string_view> Receiver;
        int64_t Attach, Gold;
        C Want;
    };
    const std::string longName(17, 'a');
    // Sending costs 5: with 100 gold an attachment of 95 passes and 96 does not, and 4 gold cannot
    // pay even the fee. A receiver of blanks counts as empty, and a negative amount is refused as
    // unaffordable.
    for (const Case c : {Case{"   ", 0, 100, C::Empty},
                         {std::nullopt, 0, 100, C::Empty},
                         {"Bo", 0, 4, C::FeeMissing},
                         {"Bo", 96, 100, C::NotEnoughGold},
                         {"Bo", -1, 100, C::NotEnoughGold},
                         {longName, 0, 100, C::TooLong},
                         {"Bo", 95, 100, C::Ok}}) {
        EXPECT_EQ(ZqMail::CheckSend(c.Receiver, "Title", std::nullopt, c.Attach, c.Gold), c.Want) << c.Gold;
    }
    EXPECT_EQ(ZqMail::SendCheckText(C::TooLong), 2772);
    // Blanks are trimmed before the cut to seven digits; cutting first would turn the padded field
    // into 123456. Reading stops at the first character that is no digit.
    for (const auto& [field, gold] :
         {std::pair{"12345678", 1234567u}, {" 12345678 ", 1234567u}, {"12a4", 12u}, {"a12", 0u}, {"", 0u}}) {
        EXPECT_EQ(ZqMail::GoldOf(field), gold) << field;
    }
    EXPECT_EQ(ZqMail::ErrorText(14), 2947);
    EXPECT_EQ(ZqMail::ErrorText(15), 3296);
    EXPECT_EQ(ZqMail::ErrorText(16), 2948);
}

TEST(Mail, NoticesDeliveriesOnce) {
    ZqMail mail;
    int changes = 0;
    const Subscription watch = mail.Changed.Connect([&] { ++changes; });
    const auto deliver = [&](uint8_t index, uint32_t serial, uint8_t state, bool open) {
        const std::optional<MailEntry> entry = ZqMailFeed::ParseDelivery(Delivery(index, serial, state));
        return mail.OnDelivery(entry ? &*entry : nullptr, open);
    };
    EXPECT_EQ(deliver(1, 10, 2, true), ZqMail::Notice::None);
    // The unread reminder comes once. The delivery made with open set does not use it up, this one
    // gives it, and the next with the same state is silent.
    EXPECT_EQ(deliver(2, 11, 2, false), ZqMail::Notice::Unread);
    EXPECT_EQ(deliver(3, 12, 2, false), ZqMail::Notice::None);
    EXPECT_EQ(deliver(4, 13, 0, false), ZqMail::Notice::NewMail);
    EXPECT_EQ(deliver(0, 13, 0, false), ZqMail::Notice::NewMail);  // delivered again: replaced
    ASSERT_EQ(mail.Mails.size(), 4u);
    // Rows run from the highest index down: serial 12 has index 3, and the repeated 13 moved from
    // index 4 to 0 and so to the end.
    EXPECT_EQ(mail.Mails.front().Serial, 12u);
    EXPECT_EQ(mail.Mails.back().Serial, 13u);
    EXPECT_EQ(mail.OnDelivery(nullptr, false), ZqMail::Notice::None);
    // Five parsed deliveries, the repeat included, make five changes; the null entry makes none.
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(ZqMail::KindFrame(mail.Find(10)), 6);
}

TEST(Mail, OpensTakesDeletesAndReturns) {
    ZqMail mail;
    SentFrames zone;
    const MailEntry row{.Index = 1, .Serial = 10, .Item = true, .State = 2};
    mail.OnDelivery(&row, false);
    auto opened = std::make_shared<MailContent>(
        MailContent{.Serial = 10, .Table = ServerItemTable::Bag, .ItemIndex = 3, .Gold = 50});
    mail.OnContent(opened);
    // Opening the content also updates the row in the list, from state 2 to 1.
    EXPECT_EQ(mail.Find(10)->State, 1);
    EXPECT_TRUE(ZqMail::TakeNeedsSlot(*mail.Current));
    mail.OnItemArrived();
    EXPECT_FALSE(mail.Current->HasItem());
    mail.OnTaken();
    EXPECT_EQ(mail.Current->Gold, 0u);
    EXPECT_FALSE(mail.Find(10)->Item);

    int changes = 0;
    const Subscription watch = mail.Changed.Connect([&] { ++changes; });
    // An unknown serial changes nothing and raises no signal, whereas deleting the opened mail
    // also drops Current.
    EXPECT_FALSE(mail.OnDeleted(99));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(mail.OnDeleted(10));
    EXPECT_EQ(mail.Current, nullptr);

    const auto back = std::make_shared<MailContent>(MailContent{.Serial = 20, .Gold = 5});
    mail.OnReturned(back);
    mail.OnReturned(std::make_shared<MailContent>(MailContent{.Serial = 20, .Gold = 6}));
    ASSERT_EQ(mail.Returns.size(), 1u);
    // The second return replaced the first under the same serial. Its 6 gold on top of 4999990
    // goes over the cap while the 5 of the replaced one still fits, so 4999995 is the most allowed
    // here.
    EXPECT_TRUE(ZqMail::ReturnOverCap(*mail.FindReturn(20), 4999990));
    EXPECT_FALSE(ZqMail::ReturnOverCap(*back, 4999990));
    mail.ShowReturn(mail.FindReturn(20));
    mail.OnReturnConfirmed(20);
    EXPECT_FALSE(mail.ShowingReturn);
    EXPECT_TRUE(mail.Returns.empty());

    // The requests of these steps, as the controller sends them.
    const Bytes send = ZqMailFeed::BuildSend("Bo", "Hi", "text", 0xFFFF, 0, 10);
    const FrameView view = *ZqWire::TryRead(send);
    EXPECT_TRUE(zone.Send(view.Op, view.Body));
    for (const Bytes& frame : {ZqMailFeed::BuildList(), ZqMailFeed::BuildContent(10), ZqMailFeed::BuildTake(10),
                               ZqMailFeed::BuildDelete(10), ZqMailFeed::BuildReturnConfirm(20)}) {
        const FrameView request = *ZqWire::TryRead(frame);
        EXPECT_TRUE(zone.Send(request.Op, request.Body)) << request.Op.ToString();
    }
    EXPECT_TRUE(zone.Refused.empty());
}

TEST(Mail, RefusesAttachmentsThatCannotBeMailed) {
    EXPECT_EQ(ZqMail::AttachCheck(nullptr, false, false), -1);
    InvItem worn{.Storage = 1};
    EXPECT_EQ(ZqMail::AttachCheck(&worn, false, false), -1);
    InvItem key{.Table = ServerItemTable{19}};
    // The first flag outranks the second: with both set the answer is 453, with the second alone
    // 2766.
    EXPECT_EQ(ZqMail::AttachCheck(&key, true, true), 453);
    EXPECT_EQ(ZqMail::AttachCheck(&key, false, true), 2766);
    EXPECT_EQ(ZqMail::AttachCheck(&key, false, false), 2768);
    EXPECT_EQ(ZqMail::MaxAttach(nullptr, 255), 0u);
}

}  // namespace
}  // namespace zq
