#include <set>

#include <gtest/gtest.h>

#include "Game/Animus/ZqAnimusFlow.h"
#include "Game/Character/Step3Model.h"
#include "Game/Keys/ZqKeyRules.h"
#include "Game/World/WorldEntity.h"
#include "Support/Game/GameData.h"
#include "Support/Game/SentFrames.h"
#include "Support/TempDir.h"

namespace zq {
namespace {

struct Keyboard : IZqKeys {
    std::set<int32_t> Holding;
    std::set<int32_t> Fresh;

    bool Held(int32_t vk) const override { return Holding.contains(vk); }
    bool Down(int32_t vk) const override { return Fresh.contains(vk); }

    void PressOnly(int32_t vk) { Holding = Fresh = {vk}; }
};

// The key map of the folder drives the play's action chain; the animus is out and has a monster to go for.
struct Play {
    Play() {
        model.Items.Put(std::make_shared<InvItem>(InvItem{.Storage = ZqAnimusFlow::StorageAnimus, .Serial = 10}));
        flow.Send = [this](const Bytes& frame) { return zone.SendFrame(frame); };
        flow.Step3 = [this] { return &model; };
        flow.Target = [] { return std::make_shared<WorldEntity>(WorldEntity{.Kind = ObjKind::Monster, .Serial = 9}); };
        *flow.State = {.ItemSerial = 10, .Kind = 0, .ObjectSerial = 500};
    }

    // One frame: the first action of the chain that is pressed acts.
    void Frame(int64_t nowMs) {
        for (const ZqAction action : ZqKeyRules::MainGameChain()) {
            if (!ZqKeyRules::Pressed(map, action, false, keys, altLastMs, nowMs)) continue;
            if (action == ZqAction::Inventory) ++inventoryToggles;
            if (action == ZqAction::AnimusTarget) flow.Command(0);
            break;
        }
        keys.Fresh.clear();
    }

    const GameData data;
    ManualClock clock;
    Step3Model model{clock.AsClock()};
    ZqAnimusFlow flow;
    SentFrames zone;
    ZqKeyMap map;
    Keyboard keys;
    int64_t altLastMs = INT64_MIN / 2;
    int inventoryToggles = 0;
};

TEST(KeyRebind, AnEditedKeyMapMovesTheAnimusAttackToAnotherKey) {
    const TempDir folder;
    Play play;
    const Bytes target = {11, 0, 22, 7, 1, 0, 0, 9, 0, 0, 0};

    folder.Write("KeyMap.dat", "[Main]\nANIMUS_TARGET=ALT+T\nINVENTORY=I\n");
    play.map = ZqKeyMap::Load(folder.Root(), 0);
    play.keys.Holding = {VkAlt, 'T'};
    play.Frame(0);
    EXPECT_EQ(play.zone.Frames, std::vector<Bytes>{target});
    play.Frame(300);  // held: Alt bindings repeat only after 501 ms
    EXPECT_EQ(play.zone.Frames.size(), 1u);
    play.Frame(501);
    EXPECT_EQ(play.zone.Frames.size(), 2u);

    folder.Write("KeyMap.dat", "ANIMUS_TARGET=G\nINVENTORY=T\n");
    play.map = ZqKeyMap::Load(folder.Root(), 0);
    play.keys.PressOnly('T');
    play.Frame(2000);
    EXPECT_EQ(play.inventoryToggles, 1);
    EXPECT_EQ(play.zone.Frames.size(), 2u);
    play.keys.PressOnly('G');
    play.Frame(2100);
    EXPECT_EQ(play.zone.Frames.size(), 3u);
    EXPECT_EQ(play.zone.Last(), target);
    EXPECT_TRUE(play.zone.Refused.empty());
}

}  // namespace
}  // namespace zq
