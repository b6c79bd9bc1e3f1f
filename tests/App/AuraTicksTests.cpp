/*
 * Checks how AuraTicks turns a scene, made of the world's entities, their views and the avatar's
 * own flags and buffs, into wishes for the carrier, buff and rank auras, and what the aura
 * managers start or drop for them. The managers are static and work through hooks, which the
 * fixture points at a fake effect runtime and a fixed clock. A test changes the world or the
 * scene, asks for the wishes again and may hand them to a manager's Update. Rank wishes come from
 * a book that remembers players between calls, so there the order and number of calls matter.
 */
#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "App/Play/AuraTicks.h"
#include "Game/Character/Step3Effects.h"
#include "Game/Ranks/ZqRankAura.h"
#include "Game/World/WorldModel.h"
#include "Game/World/ZqContLists.h"
#include "Support/Engine/TestEngine.h"
#include "Support/View/FakeFx.h"
#include "View/Characters/CharacterView.h"

namespace zq {
namespace {

/// A world of players, each with a view made by hand, and the aura managers playing into a fake runtime.
class AuraTicksTest : public testing::Test {
protected:
    AuraTicksTest() {
        // For type 3 an odd index goes to list 1 and an even one to list 0; other types belong to
        // no list. Index 3 is thus in list 1 and index 4 in list 0.
        ZqContAura::ListResolver = [](int type, int index) { return type == 3 ? index % 2 : -1; };
        ZqBuffAura::ScriptOf = ZqRankAuras::ScriptOf = [](uint32_t id) {
            // Any id but 0 has a script, so 0 is the way to say that no aura is wanted.
            return id ? std::optional<std::string>("aura.json") : std::nullopt;
        };
        ZqBuffAura::Start = ZqCarrierAura::Start = [this](const std::string& script, const Handle<CharacterView>&) {
            return _fx.Start(script);
        };
        // Set apart from the other two because a rank aura also passes whether it loops and its
        // scale.
        ZqRankAuras::Start = [this](const std::string& script, const Handle<CharacterView>&, bool loop, float scale) {
            return _fx.Start(script, loop, scale);
        };
        // Time stands still at 100 seconds, so what changes between two updates comes from the
        // wishes alone.
        ZqBuffAura::Now = ZqCarrierAura::Now = ZqRankAuras::Now = [] { return 100.0; };
        _scene.Model = &_world;
        _scene.ViewOf = [this](const WorldEntity* entity) -> CharacterView* {
            // A serial without an entry gives null, which is how a test keeps an entity out of
            // view.
            const auto found = _views.find(entity->Serial);
            return found == _views.end() ? nullptr : found->second.Get();
        };
        _scene.Avatar = NewView();
        _scene.AvatarDead = false;
    }
    ~AuraTicksTest() override {
        // The managers are cleared in the destructor's body, while the fake runtime and the views
        // they were given still exist; the members go only afterwards.
        ZqBuffAura::Clear();
        ZqCarrierAura::Clear();
        ZqRankAuras::Clear();
        ZqBuffAura::Now = ZqCarrierAura::Now = ZqRankAuras::Now = nullptr;
        ZqContAura::ResetForTests();
    }

    Handle<CharacterView> NewView() { return _engine.GetScene().Create("view")->Add<CharacterView>(); }
    /// A player in the world model; with a view unless `seen` is false.
    EntityRef Player(uint32_t serial, uint8_t raceSex = 0, bool seen = true) {
        _world.OnAppear({.Kind = ObjKind::Player, .Serial = serial, .X = 10, .Z = 10, .Arriving = true});
        EntityRef entity = _world.TryGet(ObjKind::Player, serial);
        entity->RaceSex = raceSex;
        // Views are kept by serial alone, without the kind, so within one test a monster and a
        // player must not share a serial.
        if (seen) _views[serial] = NewView();
        return entity;
    }
    Handle<CharacterView> ViewOf(uint32_t serial) { return _views.at(serial); }

    HeadlessEngine _engine;
    GameClock _clock;
    // Built from the clock, so it must be declared after it.
    WorldModel _world{_clock};
    FakeFx _fx;
    std::map<uint32_t, Handle<CharacterView>> _views;
    AuraTicks::Scene _scene;
};

TEST_F(AuraTicksTest, CarriersAreTheLivingChipHoldersInViewAndTheAvatarByItsOwnFlags) {
    // Race-sexes come in pairs for each race: 3 falls in the second pair, race 1, and 5 in the
    // third, race 2.
    Player(1, 3)->StateFlag = ZqCarrierAura::Flag;
    Player(2, 5)->StateFlag = ZqCarrierAura::Flag;
    const EntityRef dead = Player(3, 0);
    dead->StateFlag = ZqCarrierAura::Flag;
    dead->Dead = true;
    Player(4, 0);                                          // no chip
    Player(5, 0, false)->StateFlag = ZqCarrierAura::Flag;  // no view

    auto carriers = AuraTicks::Carriers(_scene);
    ASSERT_EQ(carriers.size(), 2u);
    // Looked up by view, so the check does not depend on the order in which the world yields its
    // players.
    std::map<CharacterView*, int> races;
    for (const auto& c : carriers)
        races[c.View.Get()] = c.Race;
    EXPECT_EQ(races[ViewOf(1).Get()], 1);
    EXPECT_EQ(races[ViewOf(2).Get()], 2) << "the race-sexes past the third pair count as the third race";

    // The avatar is no entity of this world; its flags, race and death come from the scene, and
    // its entry is added after the players.
    _scene.SelfFlags = ZqCarrierAura::Flag;
    _scene.SelfRace = 2;
    carriers = AuraTicks::Carriers(_scene);
    ASSERT_EQ(carriers.size(), 3u);
    EXPECT_EQ(carriers.back().View, _scene.Avatar);
    // With the flag gone, SelfCarrier alone has to keep the avatar among the three; its death then
    // takes it out in spite of that.
    _scene.SelfFlags = 0;
    _scene.SelfCarrier = true;
    EXPECT_EQ(AuraTicks::Carriers(_scene).size(), 3u) << "the server may name the avatar as the carrier";
    _scene.AvatarDead = true;
    EXPECT_EQ(AuraTicks::Carriers(_scene).size(), 2u);

    ZqCarrierAura::Update(AuraTicks::Carriers(_scene));
    EXPECT_EQ(ZqCarrierAura::Active(), 2);
    // The view of player 1 stays in the map, so it is the missing entity that ends the aura.
    _world.OnRemove({.Kind = ObjKind::Player, .Serial = 1});
    ZqCarrierAura::Update(AuraTicks::Carriers(_scene));
    EXPECT_EQ(ZqCarrierAura::Active(), 1) << "a carrier that leaves loses its crystal";
}

TEST_F(AuraTicksTest, BuffWantsCarryTheNewestOfEachListAndHideTheDeadTheStealthedAndTheFar) {
    auto lists = [](const EntityRef& e) -> ZqContLists& {
        // Each call gives the entity new, empty lists in place of the ones it had.
        e->Cont = std::make_shared<ZqContLists>();
        return *e->Cont;
    };
    const EntityRef shown = Player(1);
    lists(shown).Add(3, 2, 10);
    // Drops the entry just added, so only the two that follow count: index 4 in list 0 and index 1
    // in list 1.
    lists(shown);
    shown->Cont->Add(3, 4, 20);
    shown->Cont->Add(3, 1, 15);
    const EntityRef stealthed = Player(2);
    lists(stealthed).Add(3, 2, 10);
    stealthed->StealthLook = StealthLook::Hidden;
    const EntityRef dead = Player(3);
    lists(dead).Add(3, 2, 10);
    dead->Dead = true;
    const EntityRef far = Player(4);
    lists(far).Add(3, 2, 10);
    lists(Player(5));  // lists without entries

    _scene.Camera = Vec3(0);
    // Player 4 stands 401 units from the camera at the origin and counts as far; everyone else is
    // at (5, 5, 5), under 9 units away.
    _scene.Where = [&](const CharacterView& view) { return &view == ViewOf(4).Get() ? Vec3(401, 0, 0) : Vec3(5); };
    std::vector<Buff> buffs(3);
    // A code holds the type above the low 12 bits and the index in them: 3 << 12 | 1 is 12289. All
    // three indexes are odd and share list 1, where 70 is the newest time though it is neither
    // first nor last; list 0 stays empty and gives id 0.
    buffs[0] = {.Code = uint16_t(3 << 12 | 1), .AddedMs = 50};
    buffs[1] = {.Code = uint16_t(3 << 12 | 3), .AddedMs = 70};
    buffs[2] = {.Code = uint16_t(3 << 12 | 5), .AddedMs = 60};
    _scene.SelfBuffs = &buffs;

    const auto wants = AuraTicks::BuffWants(_scene);
    // Player 5 has lists without entries and gets no want, while the dead, the stealthed and the
    // far still get one that is marked hidden.
    ASSERT_EQ(wants.size(), 5u) << "four players with effects and the avatar";
    std::map<CharacterView*, ZqBuffAura::Want> by;
    for (const auto& want : wants)
        by[want.View.Get()] = want;
    const auto& one = by[ViewOf(1).Get()];
    EXPECT_EQ(one.Id0, shown->Cont->AuraId(0));
    EXPECT_EQ(one.Id1, ZqContAura::AuraIdOfCode(3 << 12 | 1)) << "the newest of the harmful list";
    EXPECT_FALSE(one.Hidden);
    for (uint32_t serial : {2u, 3u, 4u})
        EXPECT_TRUE(by[ViewOf(serial).Get()].Hidden) << serial;
    const auto& self = by[_scene.Avatar.Get()];
    EXPECT_EQ(self.Id1, ZqContAura::AuraIdOfCode(3 << 12 | 3));
    EXPECT_EQ(self.Id0, 0u);
    EXPECT_EQ(ZqContAura::AvatarAuraId({}, 1), 0u);

    // The counter is static, so the check compares it with its value just before the update
    // instead of a fixed number.
    const int started = ZqBuffAura::Started;
    ZqBuffAura::Update(wants);
    EXPECT_GT(ZqBuffAura::Started, started);
    EXPECT_TRUE(ZqBuffAura::Has(ViewOf(1)));
    EXPECT_FALSE(ZqBuffAura::Has(ViewOf(3))) << "a hidden want starts nothing";
}

TEST_F(AuraTicksTest, RankWishesFollowTheFlagsResetOnChangeAndForgetPlayersThatGo) {
    const EntityRef leader = Player(1, 2);
    leader->StateFlag = ZqRankAura::Patriarch;
    Player(2, 0);
    Player(3, 0, false)->StateFlag = ZqRankAura::Patriarch;  // no view
    // One book serves the whole test, since a reset is found by comparing a player's flags with
    // those of the call before.
    AuraTicks::RankBook book;

    // The world model keeps no order among its entities.
    const auto of = [](const std::vector<ZqRankAuras::In>& wishes, const Handle<CharacterView>& view) {
        // A view without a wish gives a default one, which looks like a player without rank; the
        // size is therefore asserted before the wishes are read.
        const auto found = std::ranges::find(wishes, view, &ZqRankAuras::In::View);
        return found == wishes.end() ? ZqRankAuras::In{} : *found;
    };
    auto wishes = book.Wishes(_scene);
    ASSERT_EQ(wishes.size(), 2u) << "the players in view; no avatar without a character model";
    const ZqRankAuras::In first = of(wishes, ViewOf(1));
    // The expected look is worked out by ZqRankAura from the same flags, so this checks what the
    // book feeds into it and not the look itself.
    EXPECT_EQ(first.W, ZqRankAura::Frame(ZqRankAura::OnFrame(0, leader->StateFlag), leader->StateFlag, 1, 0, false));
    EXPECT_NE(first.W.Rank, 0u);
    EXPECT_FALSE(first.Reset) << "the first sight is no change";
    EXPECT_EQ(of(wishes, ViewOf(2)).W.Rank, 0u);

    ZqRankAuras::Update(wishes);
    EXPECT_NE(ZqRankAuras::RankOf(ViewOf(1)), 0u);
    EXPECT_EQ(ZqRankAuras::Active(), 1) << "a player without rank wears nothing";

    leader->StateFlag = ZqRankAura::Patriarch | ZqRankAura::Stone;
    // Each call of Wishes records the flags it saw. This one meets the change from Patriarch to
    // Patriarch with Stone, and the identical call after it finds nothing new.
    EXPECT_EQ(of(book.Wishes(_scene), ViewOf(1)).Reset, ZqRankAura::Resets(leader->StateFlag));
    EXPECT_FALSE(of(book.Wishes(_scene), ViewOf(1)).Reset) << "unchanged flags keep what runs";

    leader->StealthLook = StealthLook::Hidden;
    ZqRankAuras::Update(book.Wishes(_scene));
    EXPECT_EQ(ZqRankAuras::RankOf(ViewOf(1)), 0u) << "a hidden player shows nothing";

    std::vector<Buff> buffs;
    // A buff list, even an empty one, lets the avatar take part: there were two wishes before and
    // there are three now.
    _scene.SelfBuffs = &buffs;
    _scene.SelfFlags = ZqRankAura::Patriarch;
    wishes = book.Wishes(_scene);
    ASSERT_EQ(wishes.size(), 3u);
    EXPECT_NE(of(wishes, _scene.Avatar).W.Rank, 0u);

    // Players 1 and 2 are remembered; player 3 has no view, and the avatar's wish adds nothing to
    // the count.
    EXPECT_EQ(book.Kept(), 2u);
    _world.OnRemove({.Kind = ObjKind::Player, .Serial = 2});
    // The book drops a player while making wishes, not at the removal itself, so the call is
    // needed though its result is unused.
    book.Wishes(_scene);
    EXPECT_EQ(book.Kept(), 1u) << "a player that left is forgotten";
}

TEST_F(AuraTicksTest, GroupTargetsMarkMonstersAndPlayersAndAGuildMasterWaitsForItsGuildsGrade) {
    _world.OnAppear({.Kind = ObjKind::Monster, .Serial = 50, .X = 10, .Z = 10, .Arriving = true});
    _world.OnAppear({.Kind = ObjKind::Monster, .Serial = 51, .X = 10, .Z = 10, .Arriving = true});
    _views[50] = NewView();
    _views[51] = NewView();
    const EntityRef master = Player(2, 0);
    master->StateFlag = ZqRankAura::GuildMaster;
    // A target's marker is its place in this list: monster 50 gets 1 and player 2 gets 2, while
    // the first place is empty.
    _scene.GroupTargets = {AuraTicks::NoTarget, 50, 2};
    Player(3, 0)->StateFlag = ZqRankAura::Patriarch;
    // A grade of -1 means not known yet. Player 3 is left out, so asking for its grade would throw
    // at the lookup below and fail the test.
    std::map<uint32_t, int> grades{{2, -1}};
    std::vector<uint32_t> asked, graded;
    // Only a guild master's aura depends on the grade: nobody else's guild is looked up.
    _scene.PlayerGrade = [&](const WorldEntity& player) {
        graded.push_back(player.Serial);
        return grades.at(player.Serial);
    };
    _scene.NeedGuild = [&](uint32_t serial) { asked.push_back(serial); };
    AuraTicks::RankBook book;

    const auto of = [](const std::vector<ZqRankAuras::In>& wishes, const Handle<CharacterView>& view) {
        const auto found = std::ranges::find(wishes, view, &ZqRankAuras::In::View);
        // Here a missing wish must differ from an empty one, because monster 51 is expected to
        // have none at all.
        return found == wishes.end() ? std::optional<ZqRankAuras::In>() : *found;
    };
    auto wishes = book.Wishes(_scene);
    ASSERT_TRUE(of(wishes, ViewOf(50)));
    EXPECT_EQ(of(wishes, ViewOf(50))->Marker, 1);
    EXPECT_FALSE(of(wishes, ViewOf(51))) << "a monster that is no target shows nothing";
    ASSERT_TRUE(of(wishes, ViewOf(2)));
    EXPECT_EQ(of(wishes, ViewOf(2))->Marker, 2);
    EXPECT_EQ(of(wishes, ViewOf(2))->W.Rank, 0u) << "an unknown grade shows no master's aura yet";
    // Both lists are checked after a single call of Wishes, as later calls look the grade up
    // again.
    EXPECT_EQ(asked, std::vector<uint32_t>{2}) << "and asks for the guild";
    EXPECT_EQ(graded, std::vector<uint32_t>{2}) << "the leader and the monsters are not graded";

    // The grade is read anew on each call, so the same book follows it from unknown to 2 and then
    // to 3, the first one tried here that shows the aura.
    grades[2] = 2;
    EXPECT_EQ(of(book.Wishes(_scene), ViewOf(2))->W.Rank, 0u) << "a guild of grade 2 shows no master's aura";
    grades[2] = 3;
    EXPECT_NE(of(book.Wishes(_scene), ViewOf(2))->W.Rank, 0u);
}

}  // namespace
}  // namespace zq
