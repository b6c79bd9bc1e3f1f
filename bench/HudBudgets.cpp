// What the in-world screen costs the main thread: building it, and its frame update with a crowd of 200 named
// players and a row of NPCs with long titles in view, which must allocate nothing once the crowd stands.

#include <map>
#include <memory>

#include "Budget.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Combat/CombatModel.h"
#include "Game/World/WorldModel.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "Support/UI/PlainPlates.h"
#include "UI/Hud/HudCharNames.h"
#include "UI/Hud/HudNpcNames.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiSkin.h"
#include "View/Characters/CharacterView.h"

namespace zq {
namespace {

// "Guild Storage Manager" in the sample game; 88 is "Hero of the Vale".
constexpr uint16_t LongTitleStore = 9;

// Member order matters here: Hud comes after the skin, the models and the views it reads, so it is
// destroyed before them. The login callbacks capture this object's address, so a crowd must stay
// where it was built.
struct HudCrowd {
    GameData Data{{"--data", SampleGameFolder().string()}};
    HeadlessEngine Engine{{1280, 720}};
    InputSystem Input{Engine};
    CanvasSystem Canvases{Engine, Input};
    ZqUiSkin Skin{SampleGameFolder() / "Assets" / "out", false};
    // The type is qualified because the member takes the same name within the struct.
    Handle<zq::Camera> Camera = Engine.AddCamera({0, 6, -12}, {0, 0, 10});
    std::map<uint64_t, Handle<CharacterView>> Views;
    Handle<CharacterView> Avatar;
    GameClock Clock;
    WorldModel World{Clock};
    CombatModel Combat{World, Clock, [] { return int64_t{0}; }};
    std::unique_ptr<ZqHud> Hud;
    double Now = 0;

    HudCrowd() {
        for (const std::string_view pack : ZqHud::HudPacks)
            Skin.Ensure(pack);
        Avatar = View({0, 0, 0});
        Hud = Make();
        // Ten rows of twenty, by integer division: walker 47 stands at x = -3, z = 7. Player
        // serials run from 100 to 299 and the NPCs' start at 500, so the two ranges stay apart.
        for (uint32_t i = 0; i < 200; ++i) {
            World.OnAppear({.Kind = ObjKind::Player, .Serial = 100 + i});
            const EntityRef entity = World.TryGet(ObjKind::Player, 100 + i);
            entity->Name = "Walker" + std::to_string(i);
            Views[entity->Key()] = View({static_cast<float>(i % 20) - 10, 0, 4 + static_cast<float>(i / 20) * 1.5f});
        }
        // Titles longer than a short string's inline room, so that a copy of them would allocate.
        for (uint32_t i = 0; i < 8; ++i) {
            World.OnAppear({.Kind = ObjKind::Npc, .Serial = 500 + i});
            const EntityRef npc = World.TryGet(ObjKind::Npc, 500 + i);
            npc->StoreIndex = i % 2 == 0 ? LongTitleStore : 88;
            // The NPCs stand at z = 3, one unit in front of the first row of players.
            Views[npc->Key()] = View({static_cast<float>(i) * 2 - 8, 0, 3});
        }
    }

    Handle<CharacterView> View(Vec3 at) {
        const NodeHandle node = Engine.GetScene().Create("view");
        node->SetPosition(at);
        return node->Add<CharacterView>();
    }

    // Serves both the HUD that the frames use and the throwaway ones of the build budget. Each
    // result holds pointers into this crowd and must not outlive it.
    std::unique_ptr<ZqHud> Make() {
        auto hud = std::make_unique<ZqHud>(Skin, "DejaVu Sans");
        HudLogin login;
        PlainPlates(login);
        login.InWorld = [] { return true; };
        login.Combat = &Combat;
        login.World = &World;
        login.OwnName = [] { return std::string("Marta"); };
        login.WorldCamera = [this] { return Camera.Get(); };
        login.AvatarView = [this] { return Avatar.Get(); };
        login.ViewOf = [this](const WorldEntity& e) -> const CharacterView* {
            // An entity without a view answers null rather than adding an empty entry to the map.
            const auto found = Views.find(e.Key());
            return found == Views.end() ? nullptr : found->second.Get();
        };
        hud->Bind(std::move(login));
        hud->Hovered = [] { return nullptr; };
        return hud;
    }

    // Advances the clock by the same sixtieth that is passed as the step, so time and step agree
    // from frame to frame.
    void Frame() {
        Now += 1.0 / 60;
        Hud->Frame(1.0f / 60, Now);
    }
};

ZQ_BUDGET("hud") {
    HudCrowd crowd;
    // The new HUD dies inside the timed call, so the figure includes tearing it down.
    const double build = BestWallMs([&] { KeepAlive(crowd.Make()); });
    report.AtMost("hud: build every widget", build, 50, "ms");

    // Engine frames run between the updates here, letting first-time work finish before anything
    // is measured; the timed calls below leave the engine out.
    for (int i = 0; i < 5; ++i) {
        crowd.Frame();
        crowd.Engine.Frames(1);
    }
    const double frame = BestCpuMs([&] { crowd.Frame(); }, 20);
    report.AtMost("hud: frame update with 200 names and plates", frame, 0.5, "ms");
    // These two floors guard the time above: a HUD that hid most of the crowd would look cheap. At
    // least 150 of the 200 players and all eight NPCs must show.
    report.AtLeast("hud: plates shown", crowd.Hud->CharNames->PlatesShown, 150, "plates");
    report.AtLeast("hud: NPC titles shown", crowd.Hud->NpcNames->NpcNamesShown, 8, "titles");
    const int64_t allocations = CountAllocations([&] { crowd.Frame(); });
    report.AtMost("hud: allocations in a steady frame", static_cast<double>(allocations), 0, "calls");
}

}  // namespace
}  // namespace zq
