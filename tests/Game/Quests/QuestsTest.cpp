/*
 * Takes quests from their data file through offer, progress, reward and failure, and checks the
 * texts shown and the bytes sent. Slot records go into the flow, which keeps the quests in its
 * book and puts notices in the event queue; accepting or declining a notice moves the quest on.
 * The fixture's callbacks stand in for the windows and the connection and note what reaches them.
 * The quest data is static and shared by the tests, so it must be reset around each use and the
 * file written before the first lookup.
 */
#include <gtest/gtest.h>

#include "Game/Quests/ZqQuestFlow.h"
#include "Support/Game/GameData.h"
#include "Support/Game/SentFrames.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

// Besides two good quests the file holds entries that must be passed over: an earlier record with
// the same index 40, a text that is a number, a text key that is not one, an empty act and a book
// page that is no list.
constexpr std::string_view QuestFile = R"({"count": 3,
    "texts": {"10": "Cull the %MONSTERs", "11": "Culled", "12": "Hunt", "7": 5, "9x": "skip"},
    "quests": [
        {"i": 40, "c": "old", "t": 0},
        {"i": 40, "c": "cull", "t": 0, "lv": 12, "name": [12],
         "acts": [{"k": 15, "n": 1}, {"k": 1, "n": 5, "a": 10, "b": 11, "q": 0, "m": 3, "it": [6]}],
         "items": [{"t": 13, "i": 2, "n": 3}, {"t": 6, "i": 1}]},
        {"i": 41, "c": "walk", "t": 1, "acts": [null, {"k": 2, "n": 2}, {"k": 2}, {"k": 2}, {"k": 2}]}],
    "qitems": [{"ic": 4, "n": "Tooth"}],
    "book": [[40, 41], "x"]})";

// Builds the 14 bytes of a slot: slot, type, quest index, three 16-bit act counts and a 32-bit
// value. The counts start at byte 4, low byte first.
Bytes SlotRecord(uint8_t slot, uint8_t type, uint16_t index) {
    return ByteWriter().U8(slot).U8(type).U16(index).U16(0).U16(0).U16(0).U32(60).Take();
}

struct QuestFixture : testing::Test {
    GameData data;
    ZqEventQueue events;
    SentFrames zone;
    int64_t now = 1000;
    // Held by pointer so that a test can destroy the flow while the queue and its events live on.
    std::unique_ptr<ZqQuestFlow> flow = std::make_unique<ZqQuestFlow>(&events);
    std::vector<std::string> shown;

    void SetUp() override {
        // Drops whatever an earlier test loaded, so that the next lookup reads the file written
        // below.
        ZqQuestData::Reset();
        data.Write("quests.json", QuestFile);
        ZqQuestData::MonsterName = [](int32_t record) { return record == 3 ? std::string("Boar") : std::string(); };
        flow->Now = [this] { return now; };
        flow->AvatarName = [] { return std::string("Ivo"); };
        // Texts answer with their own number, so a test can tell which one was used. Only 418 has
        // a placeholder, to show that the character's name is put in.
        flow->Text = [](int32_t id) { return id == 418 ? std::string("%s, a reward!") : "t" + std::to_string(id); };
        // Takes the finished frame apart again, so that its length and operation code are tested
        // along with the body.
        flow->Send = [this](ByteView frame) {
            const FrameView view = *ZqWire::TryRead(frame);
            return zone.Send(view.Op, view.Body);
        };
        // The comma expression notes the call and then returns true to the flow.
        flow->ShowBriefing = [this](const QuestEntry& e) { return shown.push_back("brief " + e.Def->Code), true; };
        flow->ShowReward = [this](const QuestEntry& e, bool select) {
            shown.push_back(std::string(select ? "choose " : "fixed ") + e.Def->Code);
        };
        flow->ShowResult = [this](const QuestEntry& e, bool ok) {
            return shown.push_back(std::string(ok ? "done " : "failed ") + e.Def->Code), true;
        };
    }
    void TearDown() override { ZqQuestData::Reset(); }
};

TEST_F(QuestFixture, ReadsTheFileAsWritten) {
    // Nothing is loaded before the first question. RecordCount starts the reading and gives the
    // file's own count of 3, while Loaded counts the quests kept: 2, since index 40 occurs twice.
    EXPECT_EQ(ZqQuestData::Loaded(), 0);
    EXPECT_EQ(ZqQuestData::RecordCount(), 3);
    EXPECT_EQ(ZqQuestData::Loaded(), 2);
    const QuestDef& cull = *ZqQuestData::Get(40);
    // Of two records with the same index the later one wins.
    EXPECT_EQ(cull.Code, "cull");
    EXPECT_TRUE(cull.HasBriefPass());
    // The act's item list has one number instead of a pair, so it names no item.
    EXPECT_EQ(cull.Acts[1]->ItemTable, -1);
    EXPECT_EQ(cull.Title(), "Hunt");
    EXPECT_TRUE(cull.Items[0].CountShown());
    EXPECT_FALSE(cull.Items[1].CountShown());
    // Five entries count as 2: an act list has three places, and the first of them is empty here.
    EXPECT_EQ(ZqQuestData::Get(41)->ActCount(), 2);
    EXPECT_EQ(ZqQuestData::TextEn(7), "");
    EXPECT_EQ(ZqQuestData::TextEn(9), "");
    // The placeholder ends where its known word ends, so the s directly behind it stays as the
    // plural.
    EXPECT_EQ(ZqQuestData::ActText(&*cull.Acts[1], true), "Cull the Boars");
    EXPECT_EQ(ZqQuestData::Book(0).size(), 2u);
    EXPECT_TRUE(ZqQuestData::Book(1).empty());
    EXPECT_TRUE(ZqQuestData::Book(3).empty());
    EXPECT_EQ(ZqQuestData::QuestItem(0)->Name(), "Tooth");

    const QuestAct none{.Monster = -1};
    // Without a monster the placeholder is replaced by nothing and both blanks remain. An unknown
    // placeholder is left as it stands.
    EXPECT_EQ(ZqQuestData::Substitute("a %MONSTER b", &none), "a  b");
    EXPECT_EQ(ZqQuestData::Substitute("%XY stays %", &none), "%XY stays %");
    EXPECT_EQ(ZqQuestData::Substitute("%SUM%VALUE", &none), "00");
    // The colour goes by the distance between the first level and the second: five below, up to
    // four below, equal, and above each have their own.
    EXPECT_EQ(ZqQuestData::LevelColour(10, 15), 0xFF979696);
    EXPECT_EQ(ZqQuestData::LevelColour(11, 15), 0xFF82CF2D);
    EXPECT_EQ(ZqQuestData::LevelColour(15, 15), 0xFFFFCD6B);
    EXPECT_EQ(ZqQuestData::LevelColour(16, 15), 0xFFFF4040);
}

TEST_F(QuestFixture, BrokenFileSaysNothingAndKeepsItsTexts) {
    const ConsoleCapture console;
    ZqQuestData::Reset();
    data.Write("quests.json", R"({"texts": {"1": "kept"}, "quests": [{"i": 1}, 5]})");
    // One entry that is no object voids the whole quest list, even the good quest before it, while
    // the texts of the same file stay usable.
    EXPECT_EQ(ZqQuestData::Get(1), nullptr);
    EXPECT_EQ(ZqQuestData::TextEn(1), "kept");
    EXPECT_EQ(ZqQuestData::Get(2), nullptr);
    EXPECT_EQ(console.Count("quests.json"), 0);
}

// A quest from its offer to the chosen reward, with the bytes that go out.
TEST_F(QuestFixture, RunsFromOfferToChosenReward) {
    ASSERT_TRUE(flow->OnInsert(ZqQuestFeed::Slot(SlotRecord(3, 0, 40)), false));
    ASSERT_EQ(events.Count(), 1);
    EXPECT_EQ(events.Items()[0]->Text(), "t415");
    events.Accept(events.Items()[0]);
    EXPECT_EQ(shown.back(), "brief cull");
    ASSERT_TRUE(flow->BriefingClosed());
    // Length 5 with the low byte first, then the operation 24, 14 and the slot.
    EXPECT_EQ(zone.Last(), (Bytes{5, 0, 24, 14, 3}));

    std::vector<std::string> info;
    flow->Info = [&](const std::string& line) { info.push_back(line); };
    // Slot 3, act 1 and a count of 7, low byte first. The act needs only 5, so both the message
    // and the quest item count stop at 5.
    const ZqQuestFeed::Progress progress = ZqQuestFeed::Process(Bytes{3, 1, 7, 0});
    ASSERT_TRUE(flow->OnProcess(progress.Slot, progress.Act, progress.Count));
    EXPECT_EQ(info, std::vector<std::string>{"Culled 5/5"});
    EXPECT_EQ(flow->QuestItems.at(0), 5);
    // Act places run from 0 to 2, so place 3 is refused.
    EXPECT_FALSE(flow->OnProcess(3, 3, 1));

    flow->OnSelectReward(3);
    ASSERT_EQ(events.Count(), 1);
    EXPECT_EQ(events.Items()[0]->Text(), "Ivo, a reward!");
    events.Accept(events.Items()[0]);
    EXPECT_EQ(shown.back(), "choose cull");
    // No choice is refused, and nothing has been settled when the window closes. That is why the
    // next close brings the question back, while the one after RewardOk(1) does not.
    EXPECT_FALSE(flow->RewardOk(-1));
    flow->RewardClosed();  // closed without a choice: asked again
    ASSERT_EQ(events.Count(), 1);
    events.Accept(events.Items()[0]);
    ASSERT_TRUE(flow->RewardOk(1));
    EXPECT_EQ(zone.Last(), (Bytes{7, 0, 24, 9, 3, 1, 255}));
    flow->RewardClosed();
    flow->OnComplete(3);
    EXPECT_EQ(shown.back(), "done cull");
    EXPECT_EQ(flow->Book.Count(), 0);
    // Completing the quest also takes away the quest items gathered for it.
    EXPECT_TRUE(flow->QuestItems.empty());
    EXPECT_TRUE(zone.Refused.empty());
}

TEST_F(QuestFixture, TheLoginBriefsOnlyTheQuestsWhoseBriefingTheServerHasNotCounted) {
    // Slot 3's briefing is still to read; slot 4's was read before the last logout.
    const Bytes unread = SlotRecord(3, 0, 40);
    Bytes read = SlotRecord(4, 0, 40);
    // This is the low byte of the first act's count. That act is the briefing and needs 1, so it
    // counts as read.
    read[4] = 1;
    const std::vector<QuestSlotInfo> slots = {ZqQuestFeed::Slot(unread), ZqQuestFeed::Slot(read),
                                              ZqQuestFeed::Slot(SlotRecord(5, 1, 41))};
    // Quest 41 in slot 5 has no briefing act, so it is entered in the book but not briefed.
    EXPECT_EQ(flow->OnDownload(&slots), std::vector<int32_t>{3});
    EXPECT_EQ(flow->Book.Count(), 3);
}

TEST_F(QuestFixture, KeepsAFinishedQuestApartFromTheHolyStoneQuest) {
    flow->Town = 3;  // in a town the briefing opens at once
    ASSERT_TRUE(flow->OnInsert(ZqQuestFeed::Slot(SlotRecord(1, 1, 41)), false));
    EXPECT_EQ(events.Count(), 0);
    EXPECT_EQ(shown.back(), "brief walk");
    // This quest has no briefing act, so closing the window reports nothing.
    EXPECT_FALSE(flow->BriefingClosed());
    ASSERT_TRUE(flow->OnInsert(ZqQuestFeed::Slot(SlotRecord(101, 0, 40)), false));
    EXPECT_EQ(events.Count(), 1);  // the holy-stone quest is always listed

    // Outside a town the reward is announced by an event again instead of opening at once.
    flow->Town = ZqQuestFlow::FieldTown;
    flow->OnComplete(1);
    // A finished quest waits for its reward under its slot plus 100, as 3 does under 103 below.
    // For slot 1 that place is held by the holy-stone quest, so the finished one goes to 200 and
    // neither overwrites the other.
    ASSERT_TRUE(flow->Book.Find(101));
    EXPECT_EQ(flow->Book.Find(101)->Def->Code, "cull");
    ASSERT_TRUE(flow->Book.Find(200));
    EXPECT_EQ(flow->Book.Find(200)->Def->Code, "walk");
    events.Accept(events.Find(EventKind::Quest));
    EXPECT_EQ(shown.back(), "fixed walk");
    flow->RewardClosed();
    EXPECT_EQ(shown.back(), "done walk");
    EXPECT_TRUE(flow->Book.Find(101));

    ASSERT_TRUE(flow->OnInsert(ZqQuestFeed::Slot(SlotRecord(3, 0, 40)), false));
    flow->OnComplete(3);
    EXPECT_TRUE(flow->Book.Find(103));
    // The slot is free again once its quest is finished, so the same quest can run in 3 while the
    // finished one waits in 103.
    ASSERT_TRUE(flow->OnInsert(ZqQuestFeed::Slot(SlotRecord(3, 0, 40)), false));
    EXPECT_TRUE(flow->Book.Find(103) && flow->Book.Find(3));
}

TEST_F(QuestFixture, AnswersFailuresAndUnknownSlots) {
    std::vector<std::string> lines;
    flow->Message = [&](const std::string& line) { lines.push_back(line); };
    flow->OnFail(2, 9);
    EXPECT_EQ(lines, std::vector<std::string>{"t3248"});
    // The reward notice is queued even for a slot that the book does not know; accepting it then
    // opens no window.
    flow->OnSelectReward(9);
    ASSERT_EQ(events.Count(), 1);
    events.Accept(events.Items()[0]);
    EXPECT_TRUE(shown.empty());

    ASSERT_TRUE(flow->OnInsert(ZqQuestFeed::Slot(SlotRecord(4, 3, 40)), false));
    const GameEventPtr failed = events.Find(EventKind::Quest);
    // Declining the notice of this type 3 quest removes it from the book.
    events.Decline(failed);
    EXPECT_EQ(flow->Book.Count(), 0);
    // Types run from 0 to 3. A quest of type 4 is refused, and the reason is left in Last.
    EXPECT_FALSE(flow->OnInsert(ZqQuestFeed::Slot(SlotRecord(5, 4, 40)), false));
    EXPECT_EQ(flow->Last, "(24,1) slot 5 quest 40 type 4: no client record");

    ASSERT_TRUE(flow->OnInsert(ZqQuestFeed::Slot(SlotRecord(6, 0, 40)), false));
    const GameEventPtr left = events.Find(EventKind::Quest);
    flow.reset();
    events.Accept(left);  // the flow of an old session is gone: nothing happens
    EXPECT_TRUE(zone.Frames.empty());
}

TEST(QuestBook, CapsGroupsAndKeepsOrder) {
    const GameData data;
    ZqQuestData::Reset();
    data.Write("quests.json", R"({"quests": [{"i": 1, "t": 2, "acts": [{"n": 5}]}]})");
    ZqQuestBook book;
    for (int slot = 0; slot < 24; ++slot)
        ASSERT_TRUE(book.Insert(slot, 2, 1, 0));
    EXPECT_FALSE(book.Insert(30, 2, 1, 0));
    // A slot already in the book is replaced, not added, so the full group of 24 still takes it.
    EXPECT_TRUE(book.Insert(5, 2, 1, 0));
    EXPECT_FALSE(book.Insert(31, 4, 1, 0));
    EXPECT_FALSE(book.Insert(31, -1, 1, 0));
    // Counts are held between 0 and the act's need of 5: 7 is stored as 5 and -3 as 0.
    EXPECT_TRUE(book.SetCount(0, 0, 7));
    EXPECT_EQ(book.Find(0)->Counts[0], 5);
    EXPECT_TRUE(book.SetCount(0, 0, -3));
    EXPECT_EQ(book.Find(0)->Counts[0], 0);
    EXPECT_FALSE(book.SetCount(0, 3, 1));
    // Slot 6 is already taken, so moving 4 onto it drops the quest that was there and 24 become
    // 23.
    ASSERT_TRUE(book.Rekey(4, 6));
    EXPECT_EQ(book.Count(), 23);
    const std::vector<QuestEntryPtr> group = book.Group(2);
    EXPECT_EQ(group.back()->Slot, 5);  // replaced last, so newest
    EXPECT_EQ(group[4]->Slot, 6);      // a re-keyed quest keeps its place
    ZqQuestData::Reset();
}

}  // namespace
}  // namespace zq
