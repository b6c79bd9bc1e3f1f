/*
 * Checks how quest messages turn into journal entries, briefings, reward choices and bag items.
 * Tests hand a message body straight to the quest feature with Offer, or send it through the
 * login's routing with Logins.Zone, and read the outcome from the windows, the log, the quest book
 * and the requests caught in _zone. Briefings found in the journal wait in a queue, and Tick opens
 * the next one when the loading screen is gone and no other is showing. The quest catalogue and
 * the field feed's switch are shared by the whole process, so the fixture resets the first around
 * each test and puts the second back afterwards.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "App/Features/QuestFeature.h"
#include "App/Features/RewardItems.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/QuestRecords.h"
#include "Protocol/Records/QuestRequests.h"
#include "Protocol/ZqWire.h"
#include "Support/App/HudLoginTest.h"
#include "Support/Game/SentFrames.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"

namespace zq {
namespace {

// Quests 5 and 6 are acknowledged when their briefing closes (an act of type 15); quest 7 is not.
constexpr std::string_view QuestFile = R"({"count": 3, "texts": {"1": "Walk", "2": "Talk"},
    "quests": [
        {"i": 5, "c": "orders", "t": 0, "name": [1], "brief": [2], "acts": [{"k": 15, "n": 1}, {"k": 0, "n": 3, "m": 1}],
         "items": [{"t": 13, "i": 0, "n": 2}, {"t": 13, "i": 1, "n": 1}]},
        {"i": 6, "c": "letter", "t": 1, "name": [1], "brief": [2], "acts": [{"k": 15, "n": 1}]},
        {"i": 7, "c": "hunt", "t": 0, "name": [1], "acts": [{"k": 0, "n": 5, "m": 1}]}]})";

// Encodes a record of fixed size as a bare message body, without the frame's header.
template <WireRecord T>
Bytes Body(const T& record) {
    const auto bytes = EncodeRecord(record);
    return Bytes(bytes.begin(), bytes.end());
}

using QuestSlot = _quest_download_result_zocl____list;

// One journal entry. count0 is the progress of the quest's first act, and the 60 seconds passed
// are a filler that no test here checks.
QuestSlot Slot(uint8_t slot, uint8_t type, uint16_t quest, uint16_t count0 = 0) {
    return {.byQuestDBSlot = slot, .byQuestType = type, .wQuestIndex = quest, .Num0 = count0, .dwPassSec = 60};
}

/// A quest taken on, as (24,1) and (24,111) carry it.
Bytes SlotRecord(uint8_t slot, uint8_t type, uint16_t quest, uint16_t count0 = 0) {
    return Body(_insert_new_quest_inform_zocl{.Slot = Slot(slot, type, quest, count0)});
}

/// The journal, as long as its count of slots.
Bytes QuestList(uint8_t result, std::initializer_list<QuestSlot> slots) {
    // The slots are copied into the record's fixed array without a bounds check, so a test may not
    // pass more than it holds. Encoding stops after slots.size() entries, so the unused rest of
    // the array is not sent.
    _quest_download_result_zocl list{.byRetCode = result, .bySlotNum = static_cast<uint8_t>(slots.size())};
    std::ranges::copy(slots, list.SlotInfo.begin());
    return EncodeCounted(list, &_quest_download_result_zocl::SlotInfo, slots.size());
}

// The amount 4 and the value 0x77 are picked to be recognised again as Dur and Upt of the item in
// the bag. Serial and reason vary by test.
Bytes Reward(uint16_t serial, uint8_t reason = 1) {
    return Body(_reward_add_item_zocl{
        .byTableCode = 13, .wItemIndex = 2, .dwDur = 4, .dwLv = 0x77, .wSerial = serial, .byReason = reason});
}

/// One login on an in-world screen, whose quest requests are caught.
class QuestFeatureTest : public HudLoginTest {
protected:
    // The catalogue is emptied before the files are written, so that a quest list loaded by an
    // earlier test cannot stand in for this one.
    QuestFeatureTest() {
        ZqQuestData::Reset();
        Ui.Data.Write("quests.json", QuestFile);
        Ui.Data.Write("texts.json", R"({"723": "bag %d slot %d"})");
        Logins.NewLogin().Session.State = SessionState::InWorld;
        ZqQuestFlow& flow = Quest().Quests;
        flow.Send = [this](ByteView frame) { return _zone.SendFrame(Bytes(frame.begin(), frame.end())); };
        // The answer is read from _loading at the moment of asking, so a test can raise and lift
        // the loading screen between two ticks.
        _held = Logins.App.Queries.Add(Query::LoadingHoldsInput, [this] { return _loading; });
    }
    // Both are process-wide and would otherwise carry over into the next test.
    ~QuestFeatureTest() override {
        ZqFieldFeed::SetEnabled(_fieldWas);
        ZqQuestData::Reset();
    }

    QuestFeature& Quest() { return Logins.Feature<QuestFeature>(); }
    ZqQuestWindows& Windows() { return *Quest().QuestWindows(); }
    // Runs the quest step of a frame alone, so that no other feature's work affects the result.
    void Tick() { Logins.App.Frame.Run(TickRank::Quest, TickRank::Quest); }
    /// The slot of the briefing on screen, -1 for none.
    int Shown() { return Windows().BriefingVisible() ? Quest().Quests.BriefSlot : -1; }
    bool Offer(ZqOp op, const Bytes& body) { return Quest().OnQuestPacket(op, body); }
    /// The slots of the (24,14) acknowledgements sent.
    std::vector<int> Acknowledged() const {
        // Every caught frame is expected to be readable, since the result of TryRead is used
        // unchecked. Frames with other operations are skipped, and the order of sending is kept.
        std::vector<int> slots;
        for (const Bytes& frame : _zone.Frames) {
            const FrameView view = *ZqWire::TryRead(frame);
            if (view.Op == Op::brief_pass_report_clzo)
                slots.push_back(ZqWire::Read<_brief_pass_report_clzo>(view.Body).byQuestDBSlot);
        }
        return slots;
    }

    SentFrames _zone;
    bool _loading = false;
    Subscription _held;
    // Taken while the fixture is being built, before a test body can change the switch.
    bool _fieldWas = ZqFieldFeed::Enabled();
};

TEST_F(QuestFeatureTest, EveryBriefingOfTheListIsSeenAndAcknowledgedInTurnOnceTheLoadingScreenLetsGo) {
    _loading = true;
    // Four entries but two briefings: quests 5 and 6 have an act of type 15, quest 7 has none, and
    // quest 99 is not in the catalogue at all. Slots 2 and 4 are therefore the ones to be shown.
    EXPECT_FALSE(Offer(Op::quest_download_result_zocl,
                       QuestList(0, {Slot(2, 0, 5), Slot(3, 0, 7), Slot(4, 1, 6), Slot(9, 0, 99)})))
        << "the list is read and passed on";
    EXPECT_TRUE(Log.Has("(3,12) 4 quests, 2 briefings")) << Log.Text();
    Tick();
    EXPECT_FALSE(Windows().BriefingVisible()) << "the loading screen holds the input";

    _loading = false;
    // Several frames pass with the first briefing left open, to show that the second does not push
    // it aside.
    for (int frame = 0; frame < 3; ++frame)
        Tick();
    EXPECT_EQ(Shown(), 2);
    EXPECT_EQ(Windows().BriefingTitle(), "Walk");
    EXPECT_EQ(Quest().PendingBriefings().size(), 1u) << "the second waits until the first is closed";

    // Closing sends the acknowledgement at once, while the next briefing opens with the following
    // tick.
    Windows().CloseBriefing();
    EXPECT_EQ(Acknowledged(), (std::vector<int>{2}));
    Tick();
    EXPECT_EQ(Shown(), 4);
    Windows().CloseBriefing();
    EXPECT_EQ(Acknowledged(), (std::vector<int>{2, 4}));
    Tick();
    EXPECT_FALSE(Windows().BriefingVisible());
    EXPECT_EQ(Quest().BriefingsOpened, 2);
}

TEST_F(QuestFeatureTest, AFailedListFillsNothingAndANewListReplacesTheWaitingBriefings) {
    _loading = true;
    Offer(Op::quest_download_result_zocl, QuestList(0, {Slot(2, 0, 5)}));
    // A body of nothing but a non-zero result code. It still counts as a new list, so the briefing
    // of slot 2, which the loading screen held back, is dropped and never opens.
    Offer(Op::quest_download_result_zocl, Bytes{1});
    EXPECT_TRUE(Log.Has("(3,12) 0 quests, 0 briefings")) << Log.Text();
    _loading = false;
    Tick();
    EXPECT_FALSE(Windows().BriefingVisible());
}

TEST_F(QuestFeatureTest, TheChosenRewardIsSentAndOnlyAPlainBriefingIsClosedByEsc) {
    Tick();
    // Quest 5 offers two items, which is what makes the reward window ask for a choice.
    Offer({24, 1}, SlotRecord(0, 0, 5));
    Offer({24, 8}, Bytes{0});
    Quest().Quests.OpenReward(0);
    ZqQuestWindows& windows = Windows();
    ASSERT_TRUE(windows.RewardVisible());
    EXPECT_TRUE(windows.RewardSelectMode());
    windows.PressRewardOk();
    EXPECT_TRUE(windows.RewardVisible()) << "nothing chosen yet";
    windows.SelectReward(1);
    windows.PressRewardOk();
    ASSERT_FALSE(_zone.Frames.empty());
    const FrameView choice = *ZqWire::TryRead(_zone.Frames.back());
    EXPECT_EQ(choice.Op, (ZqOp{24, 9}));
    // The answer starts with slot 0 and the chosen item 1, counted from zero.
    EXPECT_EQ(Bytes(choice.Body.begin(), choice.Body.end()), (Bytes{0, 1, 255}));

    // Looks the entry up on each call, so it reports the state at that moment. The entry must be
    // registered, as the result of Find is used unchecked.
    const auto escOpen = [&] { return Logins.App.Close.Find(QuestFeature::PlainBriefingCloseId)->IsOpen(); };
    Quest().Quests.OpenBriefing(0);
    ASSERT_TRUE(windows.BriefingVisible());
    EXPECT_FALSE(escOpen()) << "a quest briefing is not Esc's";
    const std::string title = "Orders";
    ASSERT_TRUE(windows.ShowPlain(&title, "Into the dark.", 255, 0));
    EXPECT_TRUE(escOpen());
}

TEST_F(QuestFeatureTest, QuestMessagesAreTakenCountedAndLoggedWithTheFlowsNote) {
    struct Case {
        ZqOp Op;
        Bytes Body;
        bool Taken;
        std::string_view Line;  // empty: no line
    };
    // The cases share one quest book and depend on their order. The first puts quest 7 into slot
    // 0, the second sets its act 0 to 3, and the failure in the third is logged together with that
    // last note. A quest without a client record is still taken.
    const Case cases[] = {
        {{24, 1}, SlotRecord(0, 0, 7), true, "(24,1) slot 0 hunt type 0"},
        {{24, 6}, Body(quest_process_inform{.wCount = 3}), true, "(24,6) slot 0 act 0 = 3"},
        {{24, 4}, Body(_insert_quest_failure_zocl{}), true, "(24,4) (24,6) slot 0 act 0 = 3"},
        {{24, 111}, SlotRecord(1, 0, 99), true, "(24,111) slot 1 quest 99 type 0: no client record"},
        {{24, 8}, Bytes{0}, true, "(24,8) slot 0 select reward"},
        {{24, 2}, Bytes{0, 1, 0, 0, 0, 0}, true, "(24,2) waited quest type 0 index 1"},
        {{24, 3}, Bytes{0}, false, ""},
        {{24, 9}, Bytes{0, 1, 255}, false, ""},
        {{24, 14}, Bytes{0}, false, ""},
        {{24, 99}, Bytes{0}, false, ""},
    };
    int taken = 0;
    for (const Case& c : cases) {
        // Counted before the offer, so that a refused message can be shown to have added no line.
        const int lines = int(Log.Lines().size());
        EXPECT_EQ(Offer(c.Op, c.Body), c.Taken) << c.Op.ToString();
        if (c.Taken) {
            ++taken;
            EXPECT_TRUE(Log.Has(c.Line)) << c.Op.ToString();
            // The line of (24,4) does carry two operation numbers, but different ones, so it
            // passes this check.
            EXPECT_FALSE(Log.Has(c.Op.ToString() + " " + c.Op.ToString())) << "the message written twice";
        } else {
            EXPECT_EQ(int(Log.Lines().size()), lines) << c.Op.ToString() << " writes no line";
        }
        EXPECT_EQ(Quest().QuestPackets, taken) << c.Op.ToString();
    }
    // The progress survives the failure message and everything after it.
    EXPECT_EQ(Quest().Quests.Book.Find(0)->Counts[0], 3);
}

TEST_F(QuestFeatureTest, TheTownFlagTakesOneByteOnly) {
    // Two bytes are ignored and leave the flag at its starting value. One byte sets it, and the
    // message is passed on in both cases.
    EXPECT_FALSE(Offer({4, 34}, Bytes{1, 0}));
    EXPECT_EQ(Quest().Quests.Town, ZqQuestFlow::FieldTown);
    EXPECT_FALSE(Log.Has("(4,34)"));
    EXPECT_FALSE(Offer({4, 34}, Bytes{0}));
    EXPECT_EQ(Quest().Quests.Town, 0);
    EXPECT_TRUE(Log.Has("(4,34) town/field 0"));
}

TEST_F(QuestFeatureTest, ARewardItemReachesTheBagOnceWhetherTheFieldWorksAreOnOrOff) {
    // With the field feed off, the quest feature has to put the item into the bag itself.
    ZqFieldFeed::SetEnabled(false);
    Step3Model& step3 = Logins.Login().Step3;
    // The fields that Reward fills add up to 14 bytes; bodies one byte shorter and one byte longer
    // are turned away uncounted.
    EXPECT_FALSE(Offer(Op::reward_add_item_zocl, Bytes(13, 0)));
    EXPECT_FALSE(Offer(Op::reward_add_item_zocl, Bytes(15, 0)));
    EXPECT_EQ(Quest().QuestRewardItems, 0);

    Logins.Zone(Op::reward_add_item_zocl, Reward(70));
    const HeldItem item = step3.Items.Find(70);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Dur, 4u);
    EXPECT_EQ(item->Upt, 0x77u);
    EXPECT_EQ(item->Storage, StorageCode::Bag);
    // The line counts bags and slots from 1, while the item's own slot counts from 0.
    EXPECT_EQ(Logins.Login().Combat.System.back(), "bag 1 slot " + std::to_string(item->Slot + 1));
    EXPECT_TRUE(Log.Has("(11,9) reward item table 13 #2 serial 70 reason 1"));

    const size_t messages = Logins.Login().Combat.System.size();
    // The repeated message is taken and counted, but it neither adds an item nor announces one.
    EXPECT_TRUE(Offer(Op::reward_add_item_zocl, Reward(70)));
    EXPECT_EQ(Logins.Login().Combat.System.size(), messages) << "the serial is in the bag already";
    EXPECT_EQ(Quest().QuestRewardItems, 2);

    // With the field feed on, the quest feature counts the message and passes it on. Offered
    // directly, it therefore places nothing; sent through the login's routing, it reaches
    // FieldRewards, which places the item once.
    ZqFieldFeed::SetEnabled(true);
    EXPECT_FALSE(Offer(Op::reward_add_item_zocl, Reward(71))) << "left to the field works";
    EXPECT_EQ(Quest().QuestRewardItems, 3);
    Logins.Zone(Op::reward_add_item_zocl, Reward(71));
    EXPECT_NE(step3.Items.Find(71), nullptr);
    EXPECT_EQ(Logins.Feature<FieldRewards>().Placed, 1);
}

}  // namespace
}  // namespace zq
