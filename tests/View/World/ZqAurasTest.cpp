/*
 * Drives the buff, carrier and rank auras with a fake effect player and a clock turned by hand,
 * and checks when effects start, stop and start again. An update is handed what is wanted in that
 * frame, and the auras compare it with what they already run. The fixture puts its own functions
 * into their static hooks, so that a start ends up in the fake's Runs, in the order of starting,
 * which the tests then index. Because the auras keep static state, the fixture also clears them
 * after a test. Setting Alive to false plays an effect that ended by itself, while Stopped shows
 * that an aura ended it.
 */
#include <gtest/gtest.h>

#include "Support/Engine/TestEngine.h"
#include "Support/View/FakeFx.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqBuffAura.h"
#include "View/World/ZqRankAuras.h"

namespace zq {
namespace {

class ZqAurasTest : public testing::Test {
protected:
    ZqAurasTest() {
        // Id 12 is known but plays nothing, whereas 99, used below, is not in the list at all. The
        // tests rely on the two being treated differently.
        _fx.List = {{10, "buff_a.json"},
                    {11, "buff_b.json"},
                    {12, ""},
                    {0x11F70181, "mark0.json"},
                    {0x11F90182, "mark1.json"},
                    {0x3F6F1FB0, "vice1.json"},
                    {0x3F6F1FB1, "vice1_end.json"},
                    {20, "rank.json"},
                    {21, "rank2.json"},
                    {30, "stone.json"}};
        ZqBuffAura::ScriptOf = ZqRankAuras::ScriptOf = [this](uint32_t id) { return _fx.ScriptOf(id); };
        ZqBuffAura::Start = ZqCarrierAura::Start = [this](const std::string& script, const Handle<CharacterView>&) {
            return _fx.Start(script);
        };
        // Rank auras also choose loop and scale, so this hook passes them on for the tests to
        // check.
        ZqRankAuras::Start = [this](const std::string& script, const Handle<CharacterView>&, bool loop, float scale) {
            return _fx.Start(script, loop, scale);
        };
        ZqBuffAura::Now = ZqCarrierAura::Now = ZqRankAuras::Now = [this] { return _now; };
        _view = _engine.GetScene().Create("view")->Add<CharacterView>();
    }
    // The body of a destructor runs before the members are destroyed, so the auras let go of their
    // effects while the fake and the view's scene still exist.
    ~ZqAurasTest() override {
        ZqBuffAura::Clear();
        ZqCarrierAura::Clear();
        ZqRankAuras::Clear();
        ZqBuffAura::Now = ZqCarrierAura::Now = ZqRankAuras::Now = nullptr;
    }

    // One call stands for one whole frame in which this view is the only one. The two ids are
    // separate slots, read back with IdOf at 0 and 1.
    void Buff(uint32_t id0, uint32_t id1, bool hidden = false) {
        const ZqBuffAura::Want want{.View = _view, .Id0 = id0, .Id1 = id1, .Hidden = hidden};
        ZqBuffAura::Update(std::span(&want, 1));
    }
    // The marker is a kind, not an effect id: 0 and 1 lead to mark0 and mark1, and the default -1
    // asks for none.
    void Rank(ZqRankAura::Want w, int marker = -1, bool reset = false, bool hidden = false) {
        const ZqRankAuras::In in{.View = _view, .W = w, .Reset = reset, .Hidden = hidden, .Marker = marker};
        ZqRankAuras::Update(std::span(&in, 1));
    }

    HeadlessEngine _engine;
    FakeFx _fx;
    // In seconds. It moves only where a test adds to it, so calls without such a step happen at
    // the same instant.
    double _now = 100;
    Handle<CharacterView> _view;
};

TEST_F(ZqAurasTest, BuffAurasFollowTheWantsOfEachFrame) {
    // The counters run for the process, and a restart after an effect vanished counts as a start of its own.
    const int started = ZqBuffAura::Started, stopped = ZqBuffAura::Stopped;
    Buff(0, 0);
    Buff(10, 0, true);
    EXPECT_FALSE(ZqBuffAura::Has(_view)) << "nothing wanted, or hidden, creates nothing";

    Buff(10, 11);
    ASSERT_EQ(_fx.Runs.size(), 2u);
    EXPECT_EQ(ZqBuffAura::IdOf(_view, 1), 11u);
    // Only slot 0 changes, and both slots now run the same id with an effect of their own. The
    // starts are 10, 11 and 11 again, which makes three, against one stop.
    Buff(11, 11);
    EXPECT_TRUE(_fx.Runs[0]->Stopped) << "a changed id swaps the effect in the same frame";
    EXPECT_EQ(_fx.Runs.back()->Script, "buff_b.json");
    EXPECT_EQ(ZqBuffAura::Started, started + 3);
    EXPECT_EQ(ZqBuffAura::Stopped, stopped + 1);

    Buff(11, 11, true);
    EXPECT_EQ(_fx.Alive(), 0) << "hidden stops both at once";
    EXPECT_FALSE(ZqBuffAura::Has(_view));

    Buff(10, 0);
    ZqBuffAura::Update({});
    EXPECT_EQ(_fx.Alive(), 0) << "a view left out of a frame loses its auras";
    EXPECT_EQ(ZqBuffAura::Active(), 0);
}

TEST_F(ZqAurasTest, AnEndedBuffRestartsAfterTwoSecondsAndUnknownOrSilentIdsBehaveApart) {
    Buff(10, 12);
    ASSERT_EQ(_fx.Runs.size(), 1u) << "an id that plays nothing starts nothing";
    _fx.Runs[0]->Alive = false;
    _now += 1.9;
    Buff(10, 12);
    EXPECT_EQ(_fx.Runs.size(), 1u);
    // The effect started at 100. At 101.9 it was too early, and at 102.1 the two seconds are over.
    _now += 0.2;
    Buff(10, 12);
    EXPECT_EQ(_fx.Runs.size(), 2u) << "restarted no earlier than two seconds after its start";
    EXPECT_EQ(ZqBuffAura::IdOf(_view, 1), 12u) << "a silent id is kept and not retried";

    Buff(99, 0);
    EXPECT_EQ(ZqBuffAura::IdOf(_view, 0), 0u) << "an unknown id stays idle and is asked again";
    _fx.List[99] = "late.json";
    // The clock has not moved since the failed try: an unknown id is looked up again on the next
    // update, without the wait that a restart has.
    Buff(99, 0);
    EXPECT_EQ(_fx.Runs.back()->Script, "late.json");
}

TEST_F(ZqAurasTest, ADestroyedViewLosesItsAurasOnTheNextUpdate) {
    Buff(10, 0);
    _view->GetNode().Destroy();
    // The destroyed view is still in the list of wants, yet it must neither keep its old effect
    // nor get a new one.
    Buff(10, 0);
    EXPECT_EQ(_fx.Alive(), 0);
    EXPECT_EQ(ZqBuffAura::Active(), 0);
}

TEST_F(ZqAurasTest, CarrierCrystalsRestartWithoutCountingAndGoWithTheCarrier) {
    EXPECT_TRUE(ZqCarrierAura::Carries(1ull << 22));
    EXPECT_FALSE(ZqCarrierAura::Carries(1ull << 23));
    EXPECT_EQ(ZqCarrierAura::ScriptOf(2), ZqCarrierAura::ScriptOf(7));
    EXPECT_EQ(ZqCarrierAura::ScriptOf(2), "magic/effect/character/loop/crystal_ac_mag.json");

    const int started = ZqCarrierAura::Started;
    const ZqCarrierAura::Carrier carrier{.View = _view, .Race = 1};
    ZqCarrierAura::Update(std::span(&carrier, 1));
    ASSERT_EQ(_fx.Runs.size(), 1u);
    EXPECT_EQ(_fx.Runs[0]->Script, "magic/effect/character/loop/crystal_co_mag.json");
    _fx.Runs[0]->Alive = false;
    _now += 0.5;
    ZqCarrierAura::Update(std::span(&carrier, 1));
    EXPECT_EQ(_fx.Runs.size(), 1u) << "not before a second has passed";
    // The start was at 100, so 100.5 was too early and 101.1 is late enough: one second here,
    // against two for buffs.
    _now += 0.6;
    ZqCarrierAura::Update(std::span(&carrier, 1));
    EXPECT_EQ(_fx.Runs.size(), 2u);
    // Two effects ran but one start is counted, unlike the count of the buff auras, which includes
    // restarts.
    EXPECT_EQ(ZqCarrierAura::Started, started + 1) << "a restart is not a new carrier";
    ZqCarrierAura::Update({});
    EXPECT_TRUE(_fx.Runs[1]->Stopped);
    EXPECT_FALSE(ZqCarrierAura::Has(_view));
}

TEST_F(ZqAurasTest, RankAurasKeepMarkersSwapAndResetRestartsAllButTheMarker) {
    Rank({});
    EXPECT_EQ(ZqRankAuras::Active(), 0) << "nothing wished, nothing made";

    // The three effects start in the order rank, stone, marker, so Runs[2] is the marker.
    Rank({.Rank = 20, .Stone = 30, .Scale = 1.5f}, 0);
    ASSERT_EQ(_fx.Runs.size(), 3u);
    EXPECT_TRUE(_fx.Runs[0]->Loop);
    EXPECT_EQ(_fx.Runs[0]->Scale, 1.5f);
    const auto marker = _fx.Runs[2];
    EXPECT_EQ(ZqRankAuras::MarkerOf(_view), 0x11F70181u);

    Rank({.Rank = 21, .Stone = 30}, 0);
    EXPECT_EQ(_fx.Runs.size(), 3u) << "a running rank marker is kept until it ends or a reset";
    // The reset starts rank and stone anew, which makes Runs[3] the new rank effect.
    Rank({.Rank = 21, .Stone = 30}, 0, true);
    EXPECT_TRUE(_fx.Runs[0]->Stopped);
    EXPECT_EQ(_fx.Runs[3]->Script, "rank2.json");
    EXPECT_FALSE(marker->Stopped) << "reset leaves the marker";

    Rank({.Rank = 21, .Stone = 30}, 1);
    EXPECT_TRUE(marker->Stopped) << "a new marker kind swaps at once";
    EXPECT_EQ(_fx.Runs.back()->Script, "mark1.json");
    // Kind 3 has no marker effect, so the running one goes and the id reads 0.
    Rank({.Rank = 21, .Stone = 30}, 3);
    EXPECT_EQ(ZqRankAuras::MarkerOf(_view), 0u);

    // No time passes here: a rank loop that ended restarts at once, while a start that failed has
    // to wait, as the last test shows.
    _fx.Runs[3]->Alive = false;
    Rank({.Rank = 21, .Stone = 30}, 3);
    EXPECT_EQ(_fx.Runs.back()->Script, "rank2.json") << "a vanished loop starts again on the next call";

    Rank({.Rank = 21}, -1, false, true);
    EXPECT_EQ(_fx.Alive(), 0);
    EXPECT_EQ(ZqRankAuras::Active(), 0);
}

TEST_F(ZqAurasTest, TheViceAuraClosesWithItsRacesEndingEffectOnce) {
    Rank({.ViceSkill = 0x3F6F1FB0});
    ASSERT_EQ(_fx.Runs.size(), 1u);
    // The loop is stopped and the ending effect plays once on its own. It is not kept as an aura,
    // so Active is already 0 while it runs.
    Rank({.ViceSkill = 0x3F6F1FB0, .ViceSkillEnds = true});
    ASSERT_EQ(_fx.Runs.size(), 2u);
    EXPECT_TRUE(_fx.Runs[0]->Stopped);
    EXPECT_EQ(_fx.Runs[1]->Script, "vice1_end.json");
    EXPECT_FALSE(_fx.Runs[1]->Loop);
    EXPECT_EQ(ZqRankAuras::Active(), 0);
}

TEST_F(ZqAurasTest, AFailedRankStartIsTriedEveryTwoSecondsAndASilentIdNever) {
    _fx.Refuse = true;
    Rank({.Rank = 20, .Stone = 12});
    _fx.Refuse = false;
    // The player would accept the start now, but the clock still stands at the failed try, so none
    // is made. Exactly two seconds later it is.
    Rank({.Rank = 20, .Stone = 12});
    EXPECT_TRUE(_fx.Runs.empty());
    _now += 2;
    Rank({.Rank = 20, .Stone = 12});
    ASSERT_EQ(_fx.Runs.size(), 1u);
    EXPECT_EQ(ZqRankAuras::StoneOf(_view), 12u) << "script-less, kept";
}

}  // namespace
}  // namespace zq
