/*
 * Checks how a login turns server announcements into chat lines, ticker text, system lines and
 * questions, and what it refuses to send for the player. The fixture packs records into bytes and
 * feeds them in through Send, or through Route where the test needs to know if the record was
 * consumed. Results are read back from the feature's counters, from the event list and from the
 * combat model's Chat and System lists. A test may replace a text table, as long as it does so
 * before sending the record that reads it.
 */
#include <gtest/gtest.h>

#include "App/Features/NoticeFeature.h"
#include "App/Features/UnitFeature.h"
#include "Base/Bytes.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Services/ZqFeatures.h"
#include "Game/World/WorldModel.h"
#include "Protocol/Records/AdminRecords.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/WorldEventRecords.h"
#include "Support/App/LoginFixture.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

/// One login without a controller or a zone connection; announcements go straight to the dispatcher.
class NoticeTest : public ::testing::Test {
protected:
    NoticeTest() { _data.Write("texts.json", R"({"2033": "%s asks to recall you", "2778": "That shout is locked"})"); }

    CombatModel& Combat() { return _login.Login().Combat; }
    void Send(ZqOp op, const Bytes& body) { _login.Zone(op, body); }
    // True means the record was consumed here, false that it goes on to later handlers. Send drops
    // that answer, so tests about the chain use Route.
    bool Route(ZqOp op, const Bytes& body) { return _login.App.Router.Route(op, ByteView(body.data(), body.size())); }

    template <size_t Width>
    static void Put(TextField<Width>& field, std::string_view text) {
        // Stops one short of the width, so the last element keeps the zero it was initialised with
        // and the text stays terminated even when it is cut.
        std::copy_n(text.begin(), std::min(text.size(), Width - 1), field.begin());
    }
    // The size field counts the letters alone, while the encoded part holds one element more for
    // the terminator: "short" gives wMsgSize 5 and six elements. The text must fit wszMsg, as the
    // copy sets no limit itself.
    static Bytes Sized(std::string_view text) {
        all_user_msg_inform notice{.wMsgSize = uint16_t(text.size())};
        std::copy(text.begin(), text.end(), notice.wszMsg.begin());
        return EncodeCounted(notice, &all_user_msg_inform::wszMsg, text.size() + 1);
    }
    static Bytes RecallAsk(uint16_t id, std::string_view name) {
        notify_recall_request ask{.wCallID = id};
        Put(ask.wszCallerName, name);
        return Whole(ask);
    }
    // The serial is the one compared with SelfSerial, so a test picks it to make the fanfare the
    // player's own or somebody else's.
    static Bytes FanfareOf(uint32_t serial, bool allSend) {
        _item_fanfare_zocl fanfare{.byTakeType = 1, .wItemIndex = 1, .dwSerial = serial, .bAllSend = allSend};
        Put(fanfare.wszName, "Lucky");
        return Whole(fanfare);
    }
    static Bytes Whole(const WireRecord auto& record) {
        const auto bytes = EncodeRecord(record);
        return Bytes(bytes.begin(), bytes.end());
    }

    GameData _data;
    MemoryLog _log;
    // Declared after _log because it takes a reference to it; members are built in this order and
    // destroyed in reverse.
    LoginFixture _login{_log};
};

TEST(NoticeText, TheTickerLeavesOutTheNoticeWordAndTheSender) {
    struct Case {
        std::string_view Message;
        std::string_view Shown;
    };
    // The word matches in either case, and the sender after it goes too: "NOTICE Admin restart"
    // leaves "restart". With nothing behind the sender the ticker is empty, and a message that
    // doesn't start with the word stays whole.
    const Case cases[] = {
        {"Notice Admin The server restarts soon.", "The server restarts soon."},
        {"NOTICE Admin restart", "restart"},
        {"notice", ""},
        {"Notice Admin", ""},
        {"Welcome to the world", "Welcome to the world"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NoticeFeature::TickerText(c.Message, "Notice"), c.Shown) << c.Message;
    EXPECT_EQ(NoticeFeature::NoticeLine("Maintenance at noon"), "[Notice] Maintenance at noon");
}

TEST(NoticeText, LevelUpsLookAndSoundByRace) {
    // From case to case the first two values step by one and the last by three, so mixing up two
    // races shows in every part of the tuple.
    EXPECT_EQ(NoticeFeature::LevelUpFx(1), std::make_tuple(0x1FFF0020, 0x1FF00020, 277015));
    EXPECT_EQ(NoticeFeature::LevelUpFx(3), std::make_tuple(0x1FFF0021, 0x1FF00021, 277018));
    EXPECT_EQ(NoticeFeature::LevelUpFx(7), std::make_tuple(0x1FFF0022, 0x1FF00022, 277021));
}

TEST_F(NoticeTest, AWorldMessageStandsWholeInTheChatAndShortInTheTicker) {
    Send({2, 13}, Sized("Notice Admin Double experience tonight"));
    EXPECT_EQ(_login.Feature<NoticeFeature>().WorldMessages, 1);
    ASSERT_FALSE(Combat().Chat.empty());
    const ChatLine& line = Combat().Chat.back();
    EXPECT_EQ(line.Type, 240);
    EXPECT_EQ(line.SenderSerial, 0xFFFFFFFFu);
    // The sender is the fixed word, not the Admin inside the text. The chat keeps the full
    // message, and only the ticker drops both words.
    EXPECT_EQ(line.Sender, "Notice");
    EXPECT_EQ(line.Text, "Notice Admin Double experience tonight");
    EXPECT_EQ(_login.Feature<NoticeFeature>().LastTicker, "Double experience tonight");

    // A length that runs past the body is consumed without effect.
    Bytes broken = Sized("short");
    // The size leads the record, so its low byte now claims 200 while the body still holds only
    // "short" and its terminator. The count below stays at 1, as a broken notice isn't counted.
    broken[0] = 200;
    EXPECT_TRUE(Route({2, 13}, broken));
    EXPECT_EQ(_login.Feature<NoticeFeature>().WorldMessages, 1);
}

TEST_F(NoticeTest, ARecallRequestReplacesTheEarlierQuestion) {
    Send({17, 33}, RecallAsk(5, "Ann"));
    Send({17, 33}, RecallAsk(6, "Bob"));
    // Both requests count, although only the later one can still be answered.
    EXPECT_EQ(_login.Feature<NoticeFeature>().RecallAsks, 2);
    const GameEventPtr event = _login.App.Events.Find(EventKind(2));
    ASSERT_TRUE(event);
    EXPECT_TRUE(event->Question);
    EXPECT_EQ(event->Text(), "Bob asks to recall you");
    EXPECT_TRUE(_login.App.Events.RemoveKind(EventKind(2)));
    EXPECT_FALSE(_login.App.Events.Has(EventKind(2))) << "the first question was replaced, not kept";
}

TEST_F(NoticeTest, ARecallErrorNamesTheMapThatItCarriesOrElseItsCode) {
    // Takes the place of the fixture's texts. One line has a slot for a map and the other for a
    // number, which shows which value the feature put in.
    _data.Write("texts.json", R"({"3236": "Nobody may be called to %s", "2040": "Error %d"})");
    _data.Write("maps.json", R"({"maps": [{"index": 5, "code": "pit"}, {"index": 7, "code": "den"}]})");
    // The same record as the stand-in's answer, with the map that the failure names.
    Send({17, 35}, Whole(decide_recall_error_result{.byErrCode = 12, .nMapCode = 7}));
    ASSERT_FALSE(Combat().System.empty());
    EXPECT_EQ(Combat().System.back(), "Nobody may be called to den");

    // This record carries a valid map too, 5, yet error 8 has a line without a map, so the error
    // code is shown and "pit" is not.
    Send({17, 35}, Whole(decide_recall_error_result{.byErrCode = 8, .nMapCode = 5}));
    EXPECT_EQ(Combat().System.back(), "Error 8");
}

TEST_F(NoticeTest, DefencePointsAndLevelUpsReachTheirModelsAndTheLaterHandlers) {
    ByteWriter dp;
    dp.U16(321);
    Send({17, 114}, dp.Take());
    EXPECT_EQ(Combat().Dp, 321);

    ByteWriter max;
    max.U16(900);
    EXPECT_TRUE(Route({11, 133}, max.Take()));
    EXPECT_EQ(Combat().MaxDp, 900);
    // Aboard a battle unit the cap is the one of the character on foot, kept aside until it steps down.
    ZqFeatures::SetUnits(true);
    _login.Feature<UnitFeature>().Units.Riding = true;
    ByteWriter riding;
    riding.U16(450);
    EXPECT_TRUE(Route({11, 133}, riding.Take()));
    EXPECT_EQ(Combat().FootMaxDp, 450);
    // Still the value from the first cap; the 450 went to FootMaxDp alone.
    EXPECT_EQ(Combat().MaxDp, 900);
    // The switch belongs to no single login, so it is turned off again before other tests run.
    ZqFeatures::SetUnits(false);

    // A level-up of a player whom the world does not know shows nothing and goes on down the chain.
    ByteWriter levelUp;
    levelUp.U32(777).U8(20);
    EXPECT_FALSE(Route({11, 1}, levelUp.Take()));
    EXPECT_EQ(_login.Feature<NoticeFeature>().LevelUpFxShown, 0);
    EXPECT_FALSE(Route({17, 34}, Bytes(3)));
}

TEST_F(NoticeTest, TheOwnFanfareWritesNoTextAndAPlayerWithoutGradeSendsNoGmNotice) {
    Combat().SelfSerial = 99;
    // Taken before the fanfare, so the check holds whatever lines the login has already written.
    const size_t system = Combat().System.size();
    Send({7, 58}, FanfareOf(99, true));
    EXPECT_EQ(_login.Feature<NoticeFeature>().Fanfares, 1);
    EXPECT_EQ(Combat().System.size(), system);
    EXPECT_EQ(Combat().Chat.size(), 0u);

    // Without a grade the call returns false for both chat types tried, whatever command was
    // typed.
    EXPECT_FALSE(_login.Feature<NoticeFeature>().SendGmChat(10, "hello", "/notice hello"));
    EXPECT_FALSE(_login.Feature<NoticeFeature>().SendGmChat(3, "hello", "/x hello"));
}

TEST_F(NoticeTest, AShoutKeyAsksForTheLeadersFlagAndSaysWhenItIsLocked) {
    // One flat block of equally long slots. The first text starts at byte 0, and the zeros behind
    // "Go" end it.
    Bytes cries(ZqNoticeFeed::CrySlots * ZqNoticeFeed::CryLen, 0);
    cries[0] = 'G', cries[1] = 'o';
    ASSERT_TRUE(Route({13, 105}, cries));
    NoticeFeature& notices = _login.Feature<NoticeFeature>();
    EXPECT_EQ(notices.ShoutKeys.Texts[0], "Go");
    // The first press must leave this count alone, so the one line added later can only come from
    // the second press.
    const size_t said = Combat().System.size();
    EXPECT_FALSE(_login.App.Commands.Run(Command::ShoutKey, 0)) << "not the race's leader";
    EXPECT_EQ(Combat().System.size(), said);

    _login.Login().Model.SelfStateFlag = ZqShoutKeys::RaceBossFlag;
    notices.ShoutKeys.Unlocked[0] = true;
    _login.App.Clock.Real += 1;  // past the guard of a key held down
    EXPECT_FALSE(_login.App.Commands.Run(Command::ShoutKey, 0));
    ASSERT_EQ(Combat().System.size(), said + 1);
    EXPECT_EQ(Combat().System.back(), "That shout is locked");
}

}  // namespace
}  // namespace zq
