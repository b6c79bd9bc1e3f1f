/*
 * Takes a letter with an item and gold through its whole life, between a played client and a
 * headless second player on one local server. Marta's side is a road of steps that wait for a
 * state, check it and queue input for the hand, while Bob's side sends mail packets directly. Bob
 * handles his packets only when pumped, so the "played" step and the steps that wait for him do
 * it. The purse totals and the mail serials build on one another from step to step, which fixes
 * the order of the steps.
 */
#include <memory>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/MailFeature.h"
#include "App/Features/WindowsFeature.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Character/Step3Model.h"
#include "Hand.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "PlayRoad.h"
#include "Protocol/ZqWire.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Mail/ZqMailWindows.h"

namespace zq {
namespace {

// Bob's side sends the first and the third of these itself and looks for the second among the
// packets it has received.
constexpr ZqOp MailSend{58, 1};
constexpr ZqOp MailDelivery{58, 4};
constexpr ZqOp MailDelete{58, 11};

/// The n-th button of the last message box: 0 is OK, 1 is Cancel.
const Element* BoxButton(int n) {
    // Holding the shared pointer keeps the box alive during the search. With no box, or a closed
    // one, root is null, the loop does not start and the result is null.
    const std::shared_ptr<ZqUiKit::MessageBox> box = ZqUiKit::LastMessage;
    Element* root = box && box->Open() ? box->Root.Get() : nullptr;
    for (size_t i = 0; root && i < root->ChildCount(); ++i) {
        // The counter goes down only at children that take the mouse, so texts and pictures are
        // passed over. For n = 1 the first such child lowers it to 0 and the second is returned.
        if (root->Child(i).Get<ZqUiMouse>() && n-- == 0) return &root->Child(i);
    }
    return nullptr;
}

// Makes a field of fixed width: the text in code page 1251, then zeros up to the size. "Marta" in
// 17 bytes is five letters and twelve zeros.
Bytes Field(std::string_view text, size_t size) {
    Bytes bytes = ZqText::Cp1251(text, size);
    bytes.resize(size, 0);
    return bytes;
}

/// A mail of Bob's as his client builds it: three of his potions and 500 gold.
Bytes BobsMail(uint16_t potion) {
    ByteWriter out;
    // The order and the widths are the packet's layout, with nothing in between: 17 + 21 + 201
    // bytes of text, then 8 bytes for the item and the gold, 247 in all.
    out.Append(Field("Marta", 17)).Append(Field("Potions for you", 21)).Append(Field("Drink them in the field.", 201));
    out.U8(0).U16(potion).U8(3).U32(500);
    return ZqWire::Build(MailSend, out.View());
}

// The first item of the table that lies in the bag; items stored elsewhere do not count. The
// result tests false if there is none.
HeldItem BagItem(const Step3Model& model, ServerItemTable table) {
    return model.Items.FindIf(
        [table](const InvItem& item) { return item.Storage == StorageCode::Bag && item.Table == table; });
}

class MailInWorld : public testing::TestWithParam<const char*> {};

/// The mailbox of the real client against a second player of the local server. Bob mails Marta three potions and
/// 500 gold: the unread row is green, a double click opens it, Take puts the potions into the bag and the gold into
/// the purse, and its row turns white. Marta then writes to Bob with her sword, which stays locked in the bag until
/// the mail goes; Bob deletes the mail with the sword still in it, so it comes back, and Marta takes it back from the
/// returned mail. Last, her read mail is deleted from the list.
TEST_P(MailInWorld, AMailWithItemAndGoldIsReadTakenAnsweredReturnedAndDeleted) {
    const std::string size = GetParam();
    const std::string tag = size.substr(0, 4);
    LocalServer server;
    // Declared after the server, so it is destroyed before it.
    auto bob = std::make_unique<HeadlessClient>(server);
    bob->EnterWorld("bob" + tag, "pw", "Bob");
    PlayRoad road(server, "mail" + tag, size);
    Hand hand;
    const auto mail = [](ZqGameApp& app) -> MailFeature& { return FeatureOf<MailFeature>(*app.OfLogin()); };
    // Bob is pumped on every frame of Marta's input, so his connection does not stand still while
    // the hand works through its queue.
    const auto played = [&](ZqGameApp&) {
        bob->Pump();
        return hand.Frame(*CanvasSystem::Current().Input());
    };
    // The server's side of a character, on its thread.
    const auto zoneOf = [&](const std::string& name) {
        // The name is copied into the function that runs on the server's side; -1 means that no
        // such client is connected.
        return server.With([name](ServerContext&, ServerFeatures& features) {
            const ZoneClient* client = features.Clients.ByName(name);
            return client ? int(client->Index) : -1;
        });
    };
    uint32_t fromBob = 0;
    uint32_t toBob = 0;
    road.Then("Bob mails Marta potions and gold",
              [&, sent = false](ZqGameApp& app) mutable {
                  bob->Pump();
                  // Waits until Marta is in the world and her first mail list has come, so Bob's
                  // mail is sent to a client that is ready for it.
                  if (!app.Login()->Step3.SelfSerial || !road.Log.Has("(58,3) mail list")) return false;
                  // The step is run again on every frame until the mail arrives. The flag belongs
                  // to the function and keeps the gifts and the mail from being repeated once it
                  // is sent.
                  if (!sent) {
                      server.Command(Format("/player give {0} 13.0 5", zoneOf("Bob")));
                      server.Command(Format("/player give {0} 6.1 1", zoneOf("Marta")));
                      server.With([](ServerContext&, ServerFeatures& features) {
                          // Marta's 100 gold is the base of the later sums. Bob's 1000 covers the
                          // 500 he encloses.
                          features.Items.AddMoney(*features.Clients.ByName("Bob"), 0, 1000);
                          features.Items.AddMoney(*features.Clients.ByName("Marta"), 0, 100);
                      });
                      const int potion = server.With([](ServerContext&, ServerFeatures& features) {
                          for (const StoredItem& item : features.Clients.ByName("Bob")->Character->Items)
                              if (item.Table == 13) return int(item.Serial);
                          return -1;
                      });
                      // With no potion found the serial is -1 and the send is skipped, so the flag
                      // stays false.
                      sent = potion >= 0 && bob->Session.Send(BobsMail(uint16_t(potion)));
                  }
                  const MailFeature& topic = mail(app);
                  // The sword is awaited as well, because a later step needs it in the bag.
                  if (topic.Mail.Mails.empty() || !BagItem(app.Login()->Step3, ServerItemTable::Weapon)) return false;
                  fromBob = topic.Mail.Mails.front().Serial;
                  hand.Tap(Key::K);
                  return true;
              })
        .Then("the mail key opens the mailbox", played)
        .Then("the unread mail is listed green, picked and opened",
              [&](ZqGameApp& app) {
                  ZqMailWindows* windows = mail(app).MailWindows();
                  // The row's sender is optional, so a list without rows compares unequal to "Bob"
                  // and the step goes on waiting.
                  if (!windows || !windows->ListOpen() || windows->RowSender(0) != "Bob") return false;
                  EXPECT_EQ(windows->RowColor(0), ZqMailWindows::Unread);
                  EXPECT_EQ(windows->RowTitle(0), "Potions for you");
                  PlayRoad::Shot("mail-list-" + size + ".png");
                  // The row has to be picked first, since the read button works on the picked
                  // mail.
                  hand.Click([windows] { return windows->RowRect(0); });
                  hand.Click([windows] { return windows->ListButton("read_button"); });
                  return true;
              })
        .Then("picked and opened", played)
        .Then("the mail shows its text, potions and gold, and Take is pressed",
              [&](ZqGameApp& app) {
                  ZqMailWindows* windows = mail(app).MailWindows();
                  if (!windows->ReadOpen()) return false;
                  EXPECT_EQ(windows->ReadSender(), "Bob");
                  EXPECT_EQ(windows->ReadContent(), "Drink them in the field.");
                  EXPECT_EQ(windows->ReadGold(), "500");
                  EXPECT_TRUE(windows->ReadItemShown());
                  PlayRoad::Shot("mail-read-" + size + ".png");
                  hand.Click([windows] { return windows->ReadButton("receive_button"); });
                  return true;
              })
        .Then("taken", played)
        .Then("the potions are in the bag and the gold in the purse",
              [&](ZqGameApp& app) {
                  const Step3Model& model = app.Login()->Step3;
                  const HeldItem potions = BagItem(model, ServerItemTable::Potion);
                  ZqMailWindows* windows = mail(app).MailWindows();
                  // 100 gold of her own and 500 from the mail make 600. The window must show the
                  // gold as taken too, not just the purse.
                  if (!potions || model.Gold != 600 || windows->ReadGold() != "0") return false;
                  // For potions Dur carries the number in the stack: three were mailed out of
                  // Bob's five.
                  EXPECT_EQ(potions->Dur, 3u);
                  EXPECT_FALSE(windows->ReadItemShown());
                  hand.Click([windows] { return windows->ReadButton("ok_button"); });
                  return true;
              })
        .Then("the mail is closed", played)
        .Then("its row is white, and Write opens an empty mail",
              [&](ZqGameApp& app) {
                  ZqMailWindows* windows = mail(app).MailWindows();
                  if (!windows->ListOpen()) return false;
                  EXPECT_EQ(windows->RowColor(0), ZqMailWindows::White);
                  // Opens the bag, which the next step needs beside the write window.
                  hand.Tap(Key::I);
                  hand.Click([windows] { return windows->ListButton("write_button"); });
                  return true;
              })
        .Then("the write window and the bag are open", played)
        .Then("the letter is typed and the sword put on the slot",
              [&](ZqGameApp& app) {
                  ZqMailWindows* windows = mail(app).MailWindows();
                  InventoryWindow* bag = FeatureOf<WindowsFeature>(*app.OfLogin()).Inventory();
                  const HeldItem sword = BagItem(app.Login()->Step3, ServerItemTable::Weapon);
                  if (!windows->WriteOpen() || !bag || !sword) return false;
                  // Queues a click into the named field and then the typing. The view of the
                  // field's name is kept until the hand acts, which holds because the calls below
                  // pass literals; the text is copied.
                  const auto type = [&](std::string_view field, std::string text) {
                      hand.Click([windows, field] { return &windows->WriteField(field)->GetElement(); });
                      hand.Steps.push_back([text](InputSystem& in) { return in.Type(text), true; });
                  };
                  type("receiver", "Bob");
                  type("mail_title", "Thanks, Bob");
                  type("content", "Take my old sword.");
                  // The x is there to be refused, so that 10 is left.
                  type("gold_input", "1x0");
                  const int slot = sword->Slot;
                  // The sword is attached with two clicks, one on its bag slot and one on the slot
                  // of the mail. The slot number is copied, as the item handle ends with this
                  // step.
                  hand.Click([bag, slot] { return bag->BagSlotRect(slot); });
                  hand.Click([windows] { return windows->WriteSlot(); });
                  return true;
              })
        .Then("typed and attached", played)
        .Then("the sword is locked in the bag while the mail is written",
              [&](ZqGameApp& app) {
                  ZqMailWindows* windows = mail(app).MailWindows();
                  const Step3Model& model = app.Login()->Step3;
                  const HeldItem sword = BagItem(model, ServerItemTable::Weapon);
                  // The attachment is queued last, so once it is there the fields above have been
                  // typed as well.
                  if (!windows->Attach || windows->Content() != "Take my old sword.") return false;
                  EXPECT_EQ(windows->Attach->Serial, sword->Serial);
                  InventoryWindow* bag = FeatureOf<WindowsFeature>(*app.OfLogin()).Inventory();
                  EXPECT_TRUE(bag->IsBagLocked(sword.get()));
                  EXPECT_EQ(windows->Receiver(), "Bob");
                  EXPECT_EQ(windows->GoldText(), "10") << "letters are refused in the gold field";
                  // Gives the bag time to draw the lock before the next step takes its picture.
                  hand.Wait(2);
                  return true;
              })
        .Then("the bag has redrawn the lock", played)
        .Then("Send is pressed",
              [&](ZqGameApp& app) {
                  ZqMailWindows* windows = mail(app).MailWindows();
                  PlayRoad::Shot("mail-write-" + size + ".png");
                  hand.Click([windows] { return windows->WriteButton("send_button"); });
                  // The box does not exist yet when this is queued. BoxButton is called when the
                  // hand reaches the action, after Send has brought the box up.
                  hand.Click([] { return BoxButton(0); });
                  return true;
              })
        .Then("sent with the postage confirmed", played)
        .Then("Bob gets the mail; the sword has left the bag and the gold the purse",
              [&](ZqGameApp& app) {
                  bob->Pump();
                  const Step3Model& model = app.Login()->Step3;
                  // 600 less the 10 gold enclosed is 590; the other 5 are the postage, which
                  // leaves 585.
                  if (bob->Received(MailDelivery) == 0 || BagItem(model, ServerItemTable::Weapon) || model.Gold != 585)
                      return false;
                  // The serial follows one leading byte in the delivery packet. If several have
                  // come, the last one wins, and Bob needs that serial to delete the mail.
                  for (const auto& [op, body] : bob->Packets) {
                      if (op == MailDelivery) toBob = ByteReader(ByteView(body).subspan(1)).U32();
                  }
                  EXPECT_EQ(mail(app).LastMailError, 0);
                  // The notice has to go first, as BoxButton looks at the last message box and
                  // later steps wait for another one.
                  hand.Click([] { return BoxButton(0); });
                  return true;
              })
        .Then("the sent box is closed", played)
        .Then("Bob deletes the mail with the sword still in it, and it comes back",
              [&, deleted = false](ZqGameApp& app) mutable {
                  bob->Pump();
                  // The delete packet goes out once, although the step is repeated until the
                  // returned mail has reached Marta.
                  if (!deleted) {
                      ByteWriter out;
                      out.U32(toBob);
                      deleted = bob->Session.Send(ZqWire::Build(MailDelete, out.View()));
                  }
                  if (mail(app).Mail.Returns.empty()) return false;
                  // The first press closes the mailbox that is still open and the second opens it
                  // again, which brings up the question about the returned mail.
                  hand.Tap(Key::K);
                  hand.Tap(Key::K);
                  return true;
              })
        .Then("the mailbox is closed and opened again", played)
        .Then("the list asks to take the returned mail back, and OK shows it",
              [&](ZqGameApp& app) {
                  ZqMailWindows* windows = mail(app).MailWindows();
                  // A second button shows that this is a question with a Cancel, not a notice with
                  // OK alone.
                  if (!windows->ListOpen() || !BoxButton(1)) return false;
                  hand.Click([] { return BoxButton(0); });
                  return true;
              })
        .Then("OK pressed", played)
        .Then("the returned mail is shown and accepted",
              [&](ZqGameApp& app) {
                  ZqMailWindows* windows = mail(app).MailWindows();
                  if (!windows->ReadOpen() || !windows->ReturnLocked()) return false;
                  EXPECT_EQ(windows->ReadSender(), "Bob") << "a returned mail names its receiver";
                  EXPECT_TRUE(windows->ReadItemShown());
                  // The close registry must still know the mailbox but report it as not open,
                  // which is what keeps Esc from shutting it while a returned mail is shown.
                  Closable* entry = app.App.Close.Find(ZqMailWindows::ListId);
                  EXPECT_TRUE(entry && !entry->IsOpen()) << "a returned mail is not closed by Esc";
                  PlayRoad::Shot("mail-returned-" + size + ".png");
                  hand.Click([windows] { return windows->ReadButton("receive_button"); });
                  // Accepting the return also asks for confirmation, and its box is looked up when
                  // the hand gets there.
                  hand.Click([] { return BoxButton(0); });
                  return true;
              })
        .Then("accepted", played)
        .Then("the sword is back and the list shows the read mail; it is picked and deleted",
              [&](ZqGameApp& app) {
                  ZqMailWindows* windows = mail(app).MailWindows();
                  const HeldItem sword = BagItem(app.Login()->Step3, ServerItemTable::Weapon);
                  // All three must hold before the list is used: the sword is back, the list is
                  // showing again and no returned mail is left over.
                  if (!sword || !windows->ListOpen() || !mail(app).Mail.Returns.empty()) return false;
                  // The lock set while the letter was written must not stay on the sword after its
                  // return.
                  EXPECT_FALSE(FeatureOf<WindowsFeature>(*app.OfLogin()).Inventory()->IsBagLocked(sword.get()));
                  hand.Click([windows] { return windows->RowRect(0); });
                  hand.Click([windows] { return windows->ListButton("delete_button"); });
                  // Deleting is confirmed in a box as well; without this click the mail would stay
                  // in the list.
                  hand.Click([] { return BoxButton(0); });
                  return true;
              })
        .Then("deleted", played)
        .Then("the mailbox is empty", [&](ZqGameApp& app) {
            ZqMailWindows* windows = mail(app).MailWindows();
            if (!mail(app).Mail.Mails.empty()) return false;
            // An empty list has no sender in its first row, yet the pager still shows one page.
            EXPECT_FALSE(windows->RowSender(0).has_value());
            EXPECT_EQ(windows->PagerLabels(), std::vector<std::string>{"[1]"});
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    // Zero would mean that the first step never noted the serial of Bob's mail.
    EXPECT_NE(fromBob, 0u);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// Each size is a run of its own with its own accounts: the four digits that name the test, 1280 or
// 1024, also end the names of Marta's and Bob's accounts.
INSTANTIATE_TEST_SUITE_P(Sizes, MailInWorld, testing::Values("1280x720", "1024x640"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, 4);
                         });

}  // namespace
}  // namespace zq
