/*
 * Drives the revive flow through death, request, time-out and server answer, with the time handed
 * in as milliseconds so that no test has to wait. Tick notices death and return to life and lists
 * or removes events in the queue; accepting the listed event makes the flow call its send
 * function. The fixture joins these ends: it owns the queue, records sent frames and collects the
 * messages for the player.
 */
#include <gtest/gtest.h>

#include "Game/Revive/ZqReviveFlow.h"
#include "Support/Game/GameData.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

struct ReviveFixture : testing::Test {
    GameData data;
    ZqEventQueue queue;
    SentFrames zone;
    bool connected = true;
    std::vector<std::string> lines;
    // Declared last because it holds a pointer to the queue and its lambda uses the zone and the
    // connected flag: members are destroyed in reverse, so the flow goes first. The flag is read
    // at each send, so a test can drop the connection midway.
    std::unique_ptr<ZqReviveFlow> flow =
        std::make_unique<ZqReviveFlow>(&queue, [this] { return connected && zone.Send({3, 37}, {}); });

    void SetUp() override {
        flow->Message = [this](const std::string& line) { lines.push_back(line); };
    }
    int Listed(EventKind kind) const {
        return static_cast<int>(std::ranges::count(queue.Items(), kind, [](const GameEventPtr& e) { return e->Kind; }));
    }
};

TEST_F(ReviveFixture, PromptsOnDeathAndRevivesByItselfAfterFiveMinutes) {
    flow->Tick(true, 1000);
    // A second tick while still dead must not list a second event.
    flow->Tick(true, 1016);
    EXPECT_EQ(Listed(EventKind::Revive), 1);
    EXPECT_EQ(flow->Event()->Text(),
              "Want to Revive? Click here or you will be revived automatically after 5 minutes.");

    // The player answers at 290 s, the answer is lost and the request times out on the frame of the automatic one.
    flow->Now = [] { return 291000; };
    ASSERT_TRUE(queue.Accept(flow->Event()));
    EXPECT_EQ(flow->State, ZqReviveFlow::Phase::Requested);
    EXPECT_EQ(zone.Frames, std::vector<Bytes>{Bytes({4, 0, 3, 37})});
    // Death was seen at 1000, so 301000 is exactly five minutes later and also ten seconds after
    // the request made at 291000. The lost request must not block the automatic one.
    flow->Tick(true, 301000);
    EXPECT_EQ(zone.Frames.size(), 2u);
    EXPECT_EQ(flow->DeathMs, std::nullopt);
    EXPECT_EQ(Listed(EventKind::Revive), 0);

    // The automatic request is made once: after its time-out the player is asked again.
    flow->Tick(true, 311000);
    EXPECT_EQ(zone.Frames.size(), 2u);
    EXPECT_EQ(Listed(EventKind::Revive), 1);

    flow->OnRevivalResult(3, 312000);
    EXPECT_EQ(lines, std::vector<std::string>{"Error with revive ( 3 )"});
    flow->OnRevivalResult(0, 313000);
    EXPECT_EQ(flow->State, ZqReviveFlow::Phase::Alive);
    EXPECT_EQ(Listed(EventKind::Revive), 0);
}

TEST_F(ReviveFixture, KeepsTheEventWhenTheRequestCannotGoOut) {
    flow->Tick(true, 0);
    connected = false;
    // A failed send returns false and changes nothing: the phase stays Dead and the event stays
    // listed, so the player can try again.
    EXPECT_FALSE(flow->Request(true, 10, false));
    EXPECT_EQ(flow->State, ZqReviveFlow::Phase::Dead);
    EXPECT_EQ(Listed(EventKind::Revive), 1);
    flow->Tick(false, 20);
    EXPECT_EQ(flow->State, ZqReviveFlow::Phase::Alive);
    flow->OnResurrectResult(1);
    EXPECT_EQ(lines.back(), "Revive failed");
}

TEST_F(ReviveFixture, DoesNothingOnAnswerInAGuildBattle) {
    flow->InGuildBattle = true;
    flow->Tick(true, 0);
    EXPECT_EQ(flow->Event()->Text(), "You will be revived automatically after 15 seconds.");
    queue.Accept(flow->Event());
    EXPECT_TRUE(zone.Frames.empty());
}

TEST_F(ReviveFixture, NamesTheKillerAndOutlivesNoEvent) {
    data.Write("lang/en.json", R"({"0": "Zivoror", "1": "Rivo"})");
    flow->Killer = [] { return ZqReviveFlow::KillerInfo{"Brute", 7}; };
    flow->Tick(true, 0);
    // The killer carries the number 7, yet the name found is the one under key 0, so the number is
    // not itself the key into the language file.
    EXPECT_EQ(queue.Find(EventKind::Death)->Text(), "You got PKed by Brute of Zivoror.");

    const GameEventPtr event = flow->Event();
    flow.reset();  // a new session: the listed event must not reach the old flow
    EXPECT_EQ(event->Text(), "");
    queue.Accept(event);
    EXPECT_TRUE(zone.Frames.empty());

    ZqReviveFlow quiet(&queue, [] { return true; });
    quiet.Killer = [] { return ZqReviveFlow::KillerInfo{}; };
    // The first flow left its Death event in the shared queue; without clearing it, the count
    // below would not be 0.
    queue.Clear();
    quiet.Tick(true, 0);
    EXPECT_EQ(Listed(EventKind::Death), 0);
    EXPECT_THROW(ZqReviveFlow(nullptr, [] { return true; }), std::invalid_argument);
}

}  // namespace
}  // namespace zq
