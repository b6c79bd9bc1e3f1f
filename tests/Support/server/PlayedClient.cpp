/*
 * Joins a headless session to the game models, so that a test can play a character without
 * windows. The constructor wires both directions: models send through the session, and each zone
 * packet passes through the feeds into the models, followed by the few changes that the controller
 * makes itself. Each map entry builds the walls and the avatar anew. Pumping only moves the
 * session, while running frames also advances the clock, the world and the avatar. The held items
 * of the model and of the server are written in one text form, so that a test can compare them.
 */
#include "Support/server/PlayedClient.h"

#include "Base/Clock.h"
#include "Base/Text.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Feeds/Character/ZqStep4Feed.h"
#include "Net/Feeds/World/ZqGameFeed.h"
#include "Net/Feeds/World/ZqWorldFeed.h"
#include "Protocol/Catalogue/Op.h"
#include "Support/SampleGame.h"
#include "Support/Waiting.h"
#include "server/Admin/AdminCommands.h"

namespace zq {

// The time callbacks read the session at each call instead of keeping a value, so they follow its
// clock. Exchange is built on Character, which therefore has to be declared before it.
PlayedClient::PlayedClient(ServerEnd& server)
    : Client(server),
      Combat(World, Clock, [this] { return Session.NowMs(); }),
      Character([this] { return Session.NowMs(); }),
      Exchange(Character, [this] { return Session.NowMs(); }),
      _server(server) {
    const auto send = [this](const Bytes& frame) { return Session.Send(frame); };
    Character.Send = send;
    Combat.Send = send;
    // What the controller's topics give the character model, in the form a client without windows has.
    Character.Message = [](const std::string&) {};
    Character.Box = [](const std::string&) {};
    Character.Points = [this](int hp, int fp, int sp) { Combat.OnSelfPoints(hp, fp, sp, -1); };
    Character.CurrentBag = [] { return 0; };
    // Character asks Exchange through this callback, while Exchange already refers to Character;
    // the callback lets the two depend on each other.
    Character.Trading = [this] { return Exchange.Trade.Trading; };
    Character.ItemCooldown = [](const InvItem&) { return ZqItemCooldown{}; };
    Character.CooldownNowMs = [this] { return Session.NowMs(); };
    Character.LevelOfAvatar = [this] { return Combat.Level; };
    // Made before the session's own answer to the map load, as the controller does.
    _subscriptions += Session.EnterMap.Connect([this](const BaseInfo& base) {
        const std::string code = _server.MapCode(base.MapIndex);
        const auto file = ZqWalls::FindEbp(SampleGameFolder() / "Assets/client", code);
        // A map without a wall file leaves the pointer null, and the avatar then gets no walls.
        Walls = file ? std::make_unique<ZqWalls>(ZqWalls::Load(*file)) : nullptr;
        // Drops the old avatar first, so that two never exist at once; a plain assignment would
        // build the new one before destroying the old.
        Avatar.reset();
        Avatar = std::make_unique<LocalPlayer>(
            *Session.Mover, [this] { return Session.NowMs(); }, glm::vec3{base.X, base.Y, base.Z},
            Session.Selected ? Session.Selected->RaceSex : 0);
        // The avatar only borrows the walls; this object owns them.
        Avatar->Walls = Walls.get();
        Avatar->Sp = [this] { return Combat.Sp; };
        Avatar->StateFlag = [this] { return World.SelfStateFlag; };
        World.SelfSerial = Session.AvatarSerial;
        Combat.Mover = &*Session.Mover;
        Combat.OnWorldEntry(base, Session.AvatarSerial, Session.MapInMode == 0,
                            Session.Selected ? Session.Selected->Level : 0);
    });
    // The controller asks for the looks of a player whose equipment it does not know.
    _subscriptions += World.ShapeOutdated.Connect([this](const EntityRef& entity) {
        // The last argument is 1 when the entity already has parts and 0 when it has none.
        if (entity && entity->Kind == ObjKind::Player)
            Session.Send(ZqGameFeed::BuildOtherShape(entity->Index, entity->Parts ? 1 : 0));
    });
    // The answer to the request above arrives through the combat feed, but the looks belong to the
    // world model, so they are passed across here.
    _subscriptions += Combat.ShapeReceived.Connect([this](const ShapeInfo& shape) { World.ApplyShape(shape); });
    _subscriptions += World.SelfEcho.Connect([this](glm::vec3 cur, glm::vec3 target) {
        // There is no avatar before the first map entry, so an earlier echo is dropped.
        if (Avatar) Avatar->OnServerEcho(cur, target);
    });
    _subscriptions += World.SelfCorrection.Connect([this](uint8_t code, glm::vec3 pos) {
        if (Avatar) Avatar->OnServerCorrection(code, pos);
    });
    _subscriptions += Session.ZonePacket.Connect([this](ZqOp op, ByteView body) {
        // The character model starts over before the feeds see this message, so what they read
        // from it lands in the fresh model. A character must have been selected by then, because
        // its slot supplies the money.
        if (op == Op::base_download_result_zocl) {
            const CharacterSlot& slot = *Session.Selected;
            Character.InitBase(Session.Base, slot.Rizazi, slot.Gold);
            Character.SelfSerial = Session.AvatarSerial;
        }
        // A feed that throws ends the dispatch of this message to the feeds after it, but the
        // controller's steps below still run. The count lets a test notice the error without
        // losing the session.
        try {
            ZqWorldFeed::Dispatch(op, body, World);
            ZqGameFeed::Dispatch(op, body, Combat);
            ZqStep3Feed::Dispatch(op, body, Character);
            // The trade feed hands the trunk's own messages on to the trunk feed.
            ZqStep4Feed::Dispatch(op, body, Exchange);
        } catch (const std::exception&) {
            ++FeedErrors;
        }
        // An item that the server puts in the bag reaches the character model through the controller.
        if (op == ZqOp{17, 15} && body.size() >= 10) {
            // The serial is the two bytes at offset 8, which is why 10 bytes are the least. The
            // upgrade word fills offsets 10 to 13, so it is read only from 14 bytes on; a shorter
            // message leaves the word as the insert set it.
            const ByteReader in(body);
            Character.Inventory.Insert(in.U8At(0), in.At<ServerItemTable>(1), in.U16At(2), in.U16At(8), in.U32At(4));
            if (const HeldItem item = Character.Items.Find(in.U16At(8)); item && body.size() >= 14)
                item->Upt = in.U32At(10);
        }
        // The controller opens another page of the bag when the server takes a bag item.
        if (op == ZqOp{7, 22} && !body.empty() && body[0] == 0) {
            // The count stops at 5: 4 becomes 5, and 5 stays 5.
            Character.BagNum = std::min(Character.BagNum + 1, 5);
            Character.Bump();
        }
        // The controller moves a worn item in the character model once the server agrees to the change.
        if (op == ZqOp{7, 10} && _pendingEquip != InvItem::NoSerial) {
            // A first byte of 0 means yes. The pending serial is cleared on a refusal too, or a
            // later yes would move the wrong item.
            if (!body.empty() && body[0] == 0) Character.Inventory.Equipped(_pendingEquip);
            _pendingEquip = InvItem::NoSerial;
        }
    });
}

bool PlayedClient::Equip(const HeldItem& item) {
    // Noted before the request goes out, so that the answer's handler knows which item it is
    // about. There is room for one request, so a second call before the answer replaces the first.
    _pendingEquip = item->Serial;
    return Character.Inventory.Use(item, CombatKind::Player, Session.Base.ZoneIndex, Session.AvatarSerial);
}

void PlayedClient::Frame() {
    const double now = SteadyNowSeconds();
    // The first frame has no predecessor and counts as 0 seconds. Later steps are capped at 0.1,
    // so a pause of 2.5 seconds moves the game by 0.1 only, while the real clock below keeps the
    // full time.
    const auto dt = static_cast<float>(_lastFrame > 0 ? std::min(now - _lastFrame, 0.1) : 0.0);
    _lastFrame = now;
    Clock.Frame += dt;
    Clock.Real = static_cast<float>(now);
    // Messages are taken in first, so the world and the avatar tick on the newest state.
    Session.Update();
    World.Tick(dt);
    if (Avatar && Session.State == SessionState::InWorld) Avatar->Tick(dt);
}

void PlayedClient::FramesUntil(const std::function<bool()>& condition, std::string_view what) {
    if (!Eventually([&] {
            Frame();
            return condition();
        })) {
        throw std::runtime_error(
            Format("the client did not reach {0}:\n{1}\nserver:\n{2}", what, Client.Log.Text(), _server.LogText()));
    }
}

// The version has to be read before the action that causes the change; if read afterwards, it may
// already include the change, and the wait would run out.
void PlayedClient::AwaitChange(int32_t version, std::string_view what) {
    PumpUntil([&] { return Character.InventoryVersion != version; }, what);
}

std::set<std::string> PlayedClient::Held() const {
    return HeldOf(Character);
}

// Being a sorted set, the result does not depend on the order of the items. The text must stay the
// same as in HeldOnServer, field for field, with the upgrade word in uppercase hex, such as FF for
// 255.
std::set<std::string> PlayedClient::HeldOf(const Step3Model& character) {
    std::set<std::string> held{Format("money {0} {1}", character.Rizazi, character.Gold)};
    for (const uint8_t storage :
         {StorageCode::Bag, StorageCode::Worn, StorageCode::Embellishment, StorageCode::Force}) {
        for (const HeldItem& item : character.Inventory.InStorage(storage)) {
            held.insert(Format("{0} {1}:{2} {3} {4} {5:X}", item->Serial, static_cast<int>(item->Table), item->Index,
                               item->Amount(), item->Storage, item->Upt));
        }
    }
    return held;
}

std::set<std::string> PlayedClient::HeldOnServer() const {
    return HeldOnServer(_server, Session.Base.ZoneIndex);
}

std::set<std::string> PlayedClient::HeldOnServer(ServerEnd& server, int zoneIndex) {
    const std::string reply = server.Command(Format("/player inv {0}", zoneIndex));
    std::set<std::string> held;
    for (const std::string_view line : SplitLines(reply)) {
        const auto fields = AdminCommands::Split(line);
        // Names and values alternate in the reply, so the values sit at odd positions: a line
        // whose fields 1 and 3 are 100 and 5 becomes "money 100 5". Lines of another kind or with
        // too few fields are passed over.
        if (fields.size() >= 4 && fields[0] == "rizazi") held.insert(Format("money {0} {1}", fields[1], fields[3]));
        // The trunk's items are not held by the character.
        if (fields.size() >= 14 && fields[0] == "slot" && fields[9] != Format("{0}", StorageCode::Trunk))
            held.insert(Format("{0} {1} {2} {3} {4}", fields[3], fields[5], fields[7], fields[9], fields[13]));
    }
    return held;
}

}  // namespace zq
