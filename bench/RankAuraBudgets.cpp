/*
 * Measures a steady frame of rank auras for a crowd, in time and in allocations. A world model and
 * a map of views feed a scene description, from which the book draws up its wishes, and the aura
 * code carries them out against fake effects. The static hooks replaced for this are cleared at
 * the end.
 */
#include <map>

#include "App/Play/AuraTicks.h"
#include "Budget.h"
#include "Game/Ranks/ZqRankAura.h"
#include "Game/World/WorldModel.h"
#include "Support/Engine/TestEngine.h"
#include "Support/View/FakeFx.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqRankAuras.h"

namespace zq {
namespace {

ZQ_BUDGET("rank auras") {
    HeadlessEngine engine{{1280, 720}};
    FakeFx fx;
    ZqRankAuras::ScriptOf = [](uint32_t id) { return id ? std::optional<std::string>("aura.json") : std::nullopt; };
    ZqRankAuras::Start = [&fx](const std::string& script, const Handle<CharacterView>&, bool loop, float scale) {
        return fx.Start(script, loop, scale);
    };
    // A clock that stands still, so no tick differs from the last by its time.
    ZqRankAuras::Now = [] { return 100.0; };
    GameClock clock;
    WorldModel world{clock};
    std::map<uint32_t, Handle<CharacterView>> views;
    // 200 players in view: every tenth a race leader, every tenth a guild master, three group targets among them.
    constexpr int Players = 200;
    for (uint32_t serial = 1; serial <= Players; ++serial) {
        world.OnAppear({.Kind = ObjKind::Player, .Serial = serial, .X = 10, .Z = 10, .Arriving = true});
        const EntityRef player = world.TryGet(ObjKind::Player, serial);
        player->RaceSex = static_cast<uint8_t>(serial % 6);
        if (serial % 10 == 0) player->StateFlag = ZqRankAura::Patriarch;
        if (serial % 10 == 5) player->StateFlag = ZqRankAura::GuildMaster;
        views[serial] = engine.GetScene().Create("view")->Add<CharacterView>();
    }
    AuraTicks::Scene scene;
    scene.Model = &world;
    scene.ViewOf = [&views](const WorldEntity* entity) -> CharacterView* {
        const auto found = views.find(entity->Serial);
        return found == views.end() ? nullptr : found->second.Get();
    };
    // These serials end in 3, so none of them carries a flag from the loop above: 20 leaders, 20
    // guild masters and 3 targets.
    scene.GroupTargets = {3, 33, 133};
    scene.PlayerGrade = [](const WorldEntity&) { return 3; };
    AuraTicks::RankBook book;
    const auto tick = [&] { ZqRankAuras::Update(book.Wishes(scene)); };
    // Unmeasured ticks take the cost of the first appearance, which would otherwise count as
    // allocations of a steady frame.
    tick();
    tick();
    report.AtMost("rank auras: one frame of 200 players in view", BestCpuMs(tick), 0.1, "ms");
    report.AtMost("rank auras: allocations of a steady frame", double(CountAllocations(tick)), 0, "");
    // Cleared while `fx` is alive and the hooks are still set; the `Start` hook refers to that
    // local and must not outlast it.
    ZqRankAuras::Clear();
    ZqRankAuras::ScriptOf = nullptr;
    ZqRankAuras::Start = nullptr;
    ZqRankAuras::Now = nullptr;
}

}  // namespace
}  // namespace zq
