#include <gtest/gtest.h>

#include "Game/Animus/ZqAnimusFlow.h"
#include "Game/Animus/ZqAnimusWire.h"
#include "Game/Character/Step3Model.h"
#include "Game/World/WorldEntity.h"
#include "Support/Game/GameData.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

constexpr std::string_view Table = R"({"kinds": [
    {"levels": [{"lv": 1, "exp": 1000, "hp": 800, "fp": 300, "hp_rec": 40, "hp_rec_ms": 50, "fp_rec": 10}]},
    {"levels": [{"lv": 1, "exp": 1000, "hp": 500, "fp": 500}]},
    {"levels": [{"lv": 1, "exp": 1000, "hp": 500, "fp": 500}]},
    {"levels": [{"lv": 1, "exp": 1000, "hp": 90000, "fp": 1, "hp_rec": 90000}]}]})";

constexpr std::string_view Texts = R"({"398": "Summoned", "399": "Sent home", "638": "Called back", "639": "Attack!",
    "640": "Follow", "395": "No target", "396": "Not at your own", "1407": "Heals only friends",
    "2702": "Not while hidden", "647": "Refused %d", "649": "Nothing out %d"})";

// A character with three animus items, a zone connection behind the real send rules and a hand-turned clock.
struct Companion {
    Companion() {
        data.Write("animus.json", Table);
        data.Write("texts.json", Texts);
        for (uint16_t serial : {10, 11, 12}) {
            model.Items.Put(std::make_shared<InvItem>(InvItem{.Storage = ZqAnimusFlow::StorageAnimus,
                                                              .Table = ServerItemTable{24},
                                                              .Index = static_cast<uint16_t>(serial - 10),
                                                              .Serial = serial,
                                                              .Dur = 10,
                                                              .Upt = 900 | 200u << 16}));
        }
        model.Items.Put(std::make_shared<InvItem>(InvItem{.Serial = 20}));
        flow.Send = [this](const Bytes& frame) { return zone.SendFrame(frame); };
        flow.Say = [this](const std::string& text) { said.push_back(text); };
        flow.Log = [this](const std::string& text) { logged.push_back(text); };
        flow.NowMs = clock.AsClock();
        flow.Step3 = [this] { return &model; };
        flow.RaceSex = [] { return 2; };
        flow.Target = [this] { return target; };
        flow.MasterFp = [this](int fp) { masterFp = fp; };
    }

    void Answer(uint8_t sub, const Bytes& body) { EXPECT_TRUE(flow.OnPacket({22, sub}, body)); }
    void Recalled(uint32_t serial) {
        Answer(2, ByteWriter().U8(0).U32(serial).U16(700).U16(250).U32(40).U16(77).Take());
    }
    InvItem& Item(uint16_t serial) { return *model.Items.Find(serial); }

    const GameData data;
    ManualClock clock{1000};
    Step3Model model{clock.AsClock()};
    SentFrames zone;
    ZqAnimusFlow flow;
    std::vector<std::string> said;
    std::vector<std::string> logged;
    std::shared_ptr<WorldEntity> target;
    int masterFp = -1;
};

TEST(AnimusFlow, SummonsCommandsAndSummonsAgainAfterAMapChange) {
    Companion c;
    EXPECT_FALSE(c.flow.UseEntry(20));  // not an animus item
    ASSERT_TRUE(c.flow.UseEntry(10));
    // The points it asks with are kept within the level's maxima: 900 HP becomes 800.
    EXPECT_EQ(c.zone.Last(), (ByteWriter().U16(12).U8(22).U8(1).U32(10).U16(800).U16(200).Take()));
    EXPECT_FALSE(c.flow.UseEntry(11));  // one request at a time

    c.Recalled(5000);
    EXPECT_TRUE(c.flow.State->Recalled());
    EXPECT_EQ(c.flow.State->Kind, 0);
    EXPECT_EQ(c.Item(10).Upt, 700u | 250u << 16);
    EXPECT_EQ(c.Item(10).Dur, 40u);
    EXPECT_EQ(c.masterFp, 77);
    EXPECT_EQ(c.said.back(), "Summoned");

    ASSERT_TRUE(c.flow.Command(1));
    EXPECT_EQ(c.zone.Last(), (Bytes{5, 0, 22, 5, 0}));
    EXPECT_EQ(c.flow.State->Mode, 0);
    c.Answer(6, Bytes{2});  // no such mode
    EXPECT_EQ(c.flow.State->Mode, 0);

    c.target = std::make_shared<WorldEntity>(WorldEntity{.Kind = ObjKind::Unit, .Serial = 8, .Index = 515});
    ASSERT_TRUE(c.flow.Command(0));
    EXPECT_EQ(c.zone.Last(), (Bytes{11, 0, 22, 7, 2, 3, 2, 8, 0, 0, 0}));  // a unit without a wire kind is 2
    c.target->Kind = ObjKind::Player;
    c.target->RaceSex = 3;
    EXPECT_FALSE(c.flow.Command(0));
    EXPECT_EQ(c.said.back(), "Not at your own");

    c.Answer(9, ByteWriter().U16(10).U16(650).Take());
    c.Answer(11, ByteWriter().U16(10).U32(55).Take());
    EXPECT_EQ(c.flow.State->Hp, 650);
    // Carried off by a map change: nothing is said, and it comes again once the map is there.
    bool onMap = false;
    c.flow.OnMap = [&] { return onMap; };
    c.Answer(4, Bytes{0, 0, 0, 3});
    EXPECT_EQ(c.said.back(), "Not at your own");
    EXPECT_EQ(c.Item(10).Upt, 650u | 250u << 16);
    EXPECT_EQ(c.Item(10).Dur, 55u);
    EXPECT_TRUE(c.flow.State->AutoRecall);
    EXPECT_TRUE(c.flow.State->Held());
    const size_t sent = c.zone.Frames.size();
    c.clock.Advance(60000);
    c.flow.Tick();  // off the map the wait does not time out
    EXPECT_EQ(c.zone.Frames.size(), sent);
    EXPECT_TRUE(c.flow.State->RequestPending);
    onMap = true;
    c.flow.Tick();
    EXPECT_EQ(c.zone.Last(), (ByteWriter().U16(12).U8(22).U8(1).U32(10).U16(650).U16(250).Take()));
    EXPECT_NE(c.logged.back().find("again after a type-3 return"), std::string::npos);

    // The server refuses the second summons: nothing stays chosen.
    c.Answer(2, ByteWriter().U8(9).U32(0).U16(0).U16(0).U32(0).U16(0).Take());
    EXPECT_EQ(c.said.back(), "Refused 9");
    EXPECT_EQ(c.flow.State->ItemSerial, -1);
    EXPECT_FALSE(c.flow.State->AutoRecall);
    EXPECT_EQ(c.flow.Refused, 1);
    EXPECT_TRUE(c.zone.Refused.empty());
}

TEST(AnimusFlow, ReturnsAndRefusals) {
    Companion c;
    c.flow.Stealth = [] { return true; };
    EXPECT_FALSE(c.flow.UseEntry(10));
    EXPECT_EQ(c.said.back(), "Not while hidden");
    c.flow.Stealth = nullptr;
    ASSERT_TRUE(c.flow.UseEntry(11));
    c.Recalled(5000);
    EXPECT_FALSE(c.flow.Command(3));

    // A healer is sent at friends only.
    c.flow.State->Kind = 2;
    c.target = std::make_shared<WorldEntity>(WorldEntity{.Kind = ObjKind::Monster, .Serial = 4});
    EXPECT_FALSE(c.flow.Command(0));
    EXPECT_EQ(c.said.back(), "Heals only friends");
    c.target->Dead = true;
    EXPECT_FALSE(c.flow.Command(0));
    EXPECT_EQ(c.said.back(), "No target");
    c.target = std::make_shared<WorldEntity>(WorldEntity{.Kind = ObjKind::Player, .Serial = 4, .RaceSex = 2});
    c.target->WireKind = 0;
    EXPECT_TRUE(c.flow.Command(0));

    // Any animus item sends the one that is out home.
    ASSERT_TRUE(c.flow.UseEntry(12));
    EXPECT_EQ(c.zone.Last(), (Bytes{4, 0, 22, 3}));
    c.Answer(4, Bytes{5, 0, 0, 0});  // refused: the animus stays out
    EXPECT_EQ(c.said.back(), "Refused 5");
    EXPECT_TRUE(c.flow.State->Recalled());
    c.Answer(4, Bytes{7, 0, 0, 0});  // the server has none out: forget it
    EXPECT_EQ(c.said.back(), "Nothing out 7");
    EXPECT_FALSE(c.flow.State->Held());

    ASSERT_TRUE(c.flow.UseEntry(11));
    c.Recalled(5001);
    ASSERT_TRUE(c.flow.SendReturn());
    c.Answer(4, Bytes{0, 0, 0, 0});
    EXPECT_EQ(c.said.back(), "Sent home");
    EXPECT_EQ(c.flow.State->ItemSerial, -1);
    EXPECT_EQ(c.flow.Returns, 1);

    // A refused ordinary summons keeps the chosen item.
    ASSERT_TRUE(c.flow.UseEntry(11));
    c.Recalled(5002);
    c.flow.State->RequestPending = true;
    c.Answer(2, ByteWriter().U8(5).U32(0).U16(0).U16(0).U32(0).U16(0).Take());
    EXPECT_EQ(c.flow.State->ItemSerial, 11);
    EXPECT_TRUE(c.flow.State->Recalled());
    EXPECT_FALSE(c.flow.OnPacket({22, 12}, {}));  // the level-up belongs to the controller
    EXPECT_TRUE(c.flow.OnPacket({22, 9}, Bytes{1}));
}

TEST(AnimusFlow, FreesAnUnansweredRequestAfterTenSeconds) {
    Companion c;
    ASSERT_TRUE(c.flow.UseEntry(10));
    c.clock.Advance(ZqAnimusFlow::PendingTimeoutMs);
    c.flow.Tick();
    EXPECT_TRUE(c.flow.State->RequestPending);
    c.clock.Advance(1);
    c.flow.Tick();
    EXPECT_FALSE(c.flow.State->RequestPending);
    EXPECT_EQ(c.flow.TimedOut, 1);
    EXPECT_TRUE(c.flow.UseEntry(10));

    // A summons after a map change whose item is gone forgets the animus.
    c.Recalled(5000);
    c.Answer(4, Bytes{0, 0, 0, 3});
    c.model.Items.Remove(10);
    c.flow.Tick();
    EXPECT_FALSE(c.flow.State->Held());
    EXPECT_EQ(c.logged.back(), "type-3 re-recall: item 10 gone - board 8 cleared");
}

TEST(AnimusFlow, RestingItemsRegainTheirPoints) {
    Companion c;
    int changes = 0;
    const auto subscription = c.model.Changed.Connect([&] { ++changes; });
    c.flow.Tick();  // the first look only starts the clocks
    EXPECT_EQ(c.Item(10).Upt, 900u | 200u << 16);
    EXPECT_EQ(changes, 0);

    c.Item(10).Upt = 700 | 200u << 16;
    c.clock.Advance(99);
    c.flow.Tick();
    EXPECT_EQ(c.Item(10).Upt & 0xFFFF, 700u);
    c.clock.Advance(1);  // a step of 50 ms is stretched to 100
    c.flow.Tick();
    EXPECT_EQ(c.Item(10).Upt & 0xFFFF, 740u);
    EXPECT_EQ(changes, 1);

    // Nothing to regain: points beyond the maxima are still brought down, without a change.
    c.Item(10).Upt = 900 | 300u << 16;
    c.clock.Advance(2000);
    c.flow.Tick();
    EXPECT_EQ(c.Item(10).Upt, 800u | 300u << 16);
    EXPECT_EQ(changes, 1);

    ASSERT_TRUE(c.flow.UseEntry(10));
    c.Recalled(5000);
    c.Item(10).Upt = 100;
    c.clock.Advance(5000);
    c.flow.Tick();  // the animus that is out regains nothing here
    EXPECT_EQ(c.Item(10).Upt, 100u);
    c.Item(11).Upt = 100 | 100u << 16;
    c.Answer(10, ByteWriter().U16(11).U16(123).Take());  // an item that rests takes only its FP bits
    EXPECT_EQ(c.Item(11).Upt, 100u | 123u << 16);
}

TEST(AnimusFlow, PointsBeyondSixteenBitsStopAtTheLargestThatFits) {
    Companion c;
    c.model.Items.Put(std::make_shared<InvItem>(
        InvItem{.Storage = ZqAnimusFlow::StorageAnimus, .Index = 3, .Serial = 13, .Upt = 60000 | 1u << 16}));
    c.flow.Tick();
    c.clock.Advance(2000);
    c.flow.Tick();
    // Cutting 90,000 to 16 bits would leave 24,464: an animus that rested to full would come back nearly empty.
    EXPECT_EQ(c.Item(13).Upt, 0xFFFFu | 1u << 16);
}

}  // namespace
}  // namespace zq
