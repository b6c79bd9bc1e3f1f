// What the item-use rules learn of the player's situation from the other topics of a login: an object held on the
// cursor by the play windows, and the guild room that the guild NPC took the avatar into.
#include <gtest/gtest.h>

#include "App/Features/GuildNpcFeature.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Features/NpcStubsFeature.h"
#include "App/Features/WindowsFeature.h"
#include "Base/Bytes.h"
#include "Game/Character/Step3Model.h"
#include "Net/Session/ZqSession.h"
#include "Support/App/HudLoginTest.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

constexpr uint16_t RoomMap = 9, TownMap = 1;

class ItemUseSituationTest : public HudLoginTest {
protected:
    ItemUseSituationTest() {
        ByteWriter out;
        out.U8(StorageCode::Bag).U8(13).U16(3).U32(5).U16(60).U32(0);
        Zone({17, 15}, out.Take());
        Session().Base.MapIndex = TownMap;
    }

    ItemUseFeature& Use() { return Logins.Feature<ItemUseFeature>(); }
    ZqSession& Session() { return Logins.Login().Session; }
    bool Zone(ZqOp op, const Bytes& body) { return Logins.App.Router.Route(op, ByteView(body.data(), body.size())); }
    /// The player asks the guild NPC to be taken into the room, as its entry question's OK does.
    void AskIn() {
        Logins.Feature<NpcStubsFeature>().SendFrame = [](const Bytes&) { return true; };
        Logins.Feature<GuildNpcFeature>().AskRoomEnter(7, 0);
        ZqUiKit::LastMessage->PressOk();
    }
    /// The room's answer to an entry (27,105) or a way out (27,107) that moves the avatar to `map`.
    static Bytes RoomMove(ZqOp op, uint8_t map) {
        ByteWriter out;
        if (op == ZqOp{27, 105}) {
            out.U8(10).U8(0).U8(map).U16(0).I16(1).I16(2).I16(3).I32(3600);
        } else {
            out.U8(10).U8(map).U16(0).I16(1).I16(2).I16(3);
        }
        return out.Take();
    }
};

TEST_F(ItemUseSituationTest, AnObjectHeldByTheWindowsSilencesAUse) {
    ZqWindows* windows = Logins.Feature<WindowsFeature>().EnsureWindows();
    ASSERT_NE(windows, nullptr);
    EXPECT_FALSE(Use().BuildUseContext().Holding);
    windows->PickUp(windows->HeldItemOf(*Logins.Login().Step3.Items.Find(60)));
    ASSERT_TRUE(windows->Holding());
    EXPECT_TRUE(Use().BuildUseContext().Holding);
    windows->DropHeld();
    EXPECT_FALSE(Use().BuildUseContext().Holding);
}

TEST_F(ItemUseSituationTest, TheAvatarIsInTheGuildRoomFromItsEntryUntilItLeavesItsMap) {
    EXPECT_FALSE(Use().BuildUseContext().InGuildRoom);
    AskIn();
    ASSERT_TRUE(Zone({27, 105}, RoomMove({27, 105}, RoomMap)));
    EXPECT_FALSE(Use().BuildUseContext().InGuildRoom) << "still in town until the room's map is entered";
    Session().Base.MapIndex = RoomMap;
    EXPECT_TRUE(Use().BuildUseContext().InGuildRoom);

    ASSERT_TRUE(Zone({27, 107}, RoomMove({27, 107}, TownMap)));
    EXPECT_FALSE(Use().BuildUseContext().InGuildRoom) << "the way out ends it";

    Session().Base.MapIndex = TownMap;
    AskIn();
    Zone({27, 105}, RoomMove({27, 105}, RoomMap));
    Session().Base.MapIndex = RoomMap;
    ASSERT_TRUE(Use().BuildUseContext().InGuildRoom);
    Session().Base.MapIndex = TownMap;
    EXPECT_FALSE(Use().BuildUseContext().InGuildRoom) << "a portal or a town return out of the room ends it too";
}

}  // namespace
}  // namespace zq
