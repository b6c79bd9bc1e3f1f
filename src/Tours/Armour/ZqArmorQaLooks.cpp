// The armour tour's appearance check and the steps built on it: wearing, taking off, graphics and the look role.

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Features/PlayWindows.h"
#include "Base/Text.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Session/ZqSession.h"
#include "Tours/Armour/ZqArmorQa.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

/// The orbit camera of the front and back pictures: a slight look down from where the whole figure fits the frame.
constexpr float FramePitch = 8;
// The back picture can add 0.2 to this, so the two distances in use are 4.8 and 5.0.
constexpr float FrameDistance = 4.8f;
/// The focus above the feet: a little above the middle of a figure, whose lowest part the hot bar covers.
constexpr float FrameHeight = 0.75f;

}  // namespace

// Walks from the world to its avatar to that avatar's rig and gives null as soon as one of them is
// missing. The pointer leads into the rig's own list, so fetch it again after each co_await
// instead of keeping it: a redressed model may have a new rig.
const std::vector<std::string>* ZqArmorQa::AvatarParts() const {
    const ZqWorldView* world = _app.World();
    const Handle<CharacterView> avatar = world ? world->Avatar() : Handle<CharacterView>();
    const Handle<CharacterRig> rig = avatar ? avatar->Rig() : Handle<CharacterRig>();
    return rig ? &rig->PartFiles : nullptr;
}

// Built from the login's own race and equipment, not from the model, so that it can be held
// against what the rig loaded. Of the ten entries `SameShape` compares the first eight.
std::array<std::string, 10> ZqArmorQa::Expected() const {
    const SessionScope& login = Tour.Login();
    return World().AvatarShapeFiles(login.Step3.RaceSex, login.Combat.SelfEquip);
}

// The null test comes first: it is false while no model stands, and `Expected`, which needs a
// world, is then never asked.
bool ZqArmorQa::Dressed() const {
    const std::vector<std::string>* loaded = AvatarParts();
    return loaded && SameShape(Expected(), *loaded);
}

// Gives no verdict of its own; the `CheckAvatar` after it does. The extra 1.5 seconds pass even
// when the model already matched at the first look.
Task<> ZqArmorQa::AvatarDressed(double seconds) {
    co_await Tour.Until([this] { return Dressed(); }, seconds);
    co_await Tour.Wait(1.5);
}

// Judges the model in two ways: the whole file list against `Expected`, and slot by slot against
// the items that the casting model holds as worn. `Verdict` joins both, and the parts are written
// out even when the check passes.
void ZqArmorQa::CheckAvatar(const std::string& name) {
    const std::vector<std::string>* loaded = AvatarParts();
    const uint8_t race = Tour.Login().Step3.RaceSex;
    const bool same = TourHarness::SafeBool([this] { return Dressed(); });
    std::array<SlotLook, 8> slots;
    // The loop index serves as part table, item table and position in the file list at once, so
    // the three must keep the same order.
    for (size_t t = 0; t < slots.size(); ++t) {
        const HeldItem worn = Tour.Login().Step3.Casting.EquippedOf(static_cast<ServerItemTable>(t));
        slots[t].Worn = static_cast<bool>(worn);
        slots[t].Item = ItemName(worn);
        // A list too short for this slot leaves `File` without a value, which `Problems` can tell
        // from an entry that is present but empty.
        if (loaded && t < loaded->size()) slots[t].File = (*loaded)[t];
    }
    const std::vector<std::string> problems = Problems(slots, race, ZqTables::PlayerModel(race).Prefix);
    Tour.Write(name + ": avatar parts " + Parts(loaded));
    const auto [ok, detail] = Verdict(same, problems);
    Tour.Check(name, ok, detail);
}

// Borrows the player's camera for two pictures and gives it back. Without a camera or an avatar it
// takes none and fails nothing.
Task<> ZqArmorQa::FrontShots(std::string name) {
    ZqWorldView* world = _app.World();
    const Handle<ThirdPersonCamera> camera = world ? world->CamRig() : Handle<ThirdPersonCamera>();
    const Handle<CharacterView> avatar = world ? world->Avatar() : Handle<CharacterView>();
    if (!camera || !avatar) co_return;
    const float yaw = camera->Yaw();
    const float pitch = camera->Pitch();
    const float distance = camera->Distance();
    // The former value is kept instead of assuming true, since input may already have been off
    // when the step began.
    const bool input = camera->ReadInput;
    camera->ReadInput = false;
    Tour.CloseDialogs();
    co_await Around(camera, FacingOf(*avatar), name + "_front", name + "_back", true);
    // The handle is tested again because the camera can go away while the pictures are being
    // taken. The height offset is not restored here: `Around` does that itself.
    if (camera) {
        camera->SetYaw(yaw);
        camera->SetPitch(pitch);
        camera->SetDistance(distance);
        camera->ReadInput = input;
    }
}

// The rig's node is preferred and the view's own node stands in while there is no rig.
float ZqArmorQa::FacingOf(const CharacterView& view) {
    const Handle<CharacterRig> rig = view.Rig();
    return FacingOf(rig ? rig->GetNode() : view.GetNode());
}

// Changes yaw, pitch, distance and height offset, but puts back only the height offset; a caller
// that wants the rest restored must save it first, as `FrontShots` does.
Task<> ZqArmorQa::Around(Handle<ThirdPersonCamera> camera, float facing, std::string front, std::string back,
                         bool backCloser) {
    // Aimed at the middle of the body from far enough back that the whole figure, head to shoes, stands above the
    // hot bar: gloves and shoes are judged in the picture too.
    const float height = camera->HeightOffset();
    camera->SetHeightOffset(FrameHeight);
    // The two yaws lie half a turn apart, each 20 degrees off the model's axis: a facing of 30
    // gives 230 for the front and 50 for the back.
    camera->SetYaw(facing + 200);
    camera->SetPitch(FramePitch);
    camera->SetDistance(FrameDistance);
    co_await Tour.Wait(0.8);
    co_await Snap(front);
    if (!camera) co_return;
    camera->SetYaw(facing + 20);
    if (backCloser) {
        // This makes the pitch 10 and the distance 5.0 for the back picture.
        camera->SetPitch(FramePitch + 2);
        camera->SetDistance(FrameDistance + 0.2f);
    }
    co_await Tour.Wait(0.8);
    co_await Snap(back);
    if (camera) camera->SetHeightOffset(height);
}

Task<> ZqArmorQa::Give(std::string code, int count) {
    co_await _roads.Give(std::move(code), count, 8);
}

// The order matters: the bare body is checked and photographed before any piece is given. The
// upper then goes on by drag and the other six by the use feature, so both ways of wearing are
// covered.
Task<> ZqArmorQa::Wear() {
    Tour.Admin(Format("/gm as {0} lv 40", _name));
    co_await Tour.Wait(1.5);
    co_await FrontShots("00_unarmoured");
    CheckAvatar("before: the default body");

    const std::array<std::string, 7> codes = Codes(Opt.Race);
    for (const std::string& code : codes)
        co_await Give(code, 1);
    co_await Tour.Wait(1);
    std::vector<std::string> bag;
    for (const HeldItem& item : Bag()) {
        if (item) bag.push_back(Format("{0}:{1}@{2}", int(item->Table), item->Index, item->Slot));
    }
    Tour.Write("bag: " + Join(bag, ", "));

    CombatModel& combat = Tour.Login().Combat;
    InventoryWindow* inventory = FeatureOf<PlayWindows>(*_app.OfLogin()).Inventory();
    if (const HeldItem upper = FirstOf(0)) {
        W().SetInventory(true);
        // Whole-number division gives the bag page: slot 45 lies on page 2, slot 19 on page 0.
        W().ShowBag(upper->Slot / 20);
        co_await Tour.Wait(0.8);
        // Counted before the drag, so that the check's detail shows only the results that came in
        // since.
        const int results0 = combat.EquipResults;
        Element* from = inventory ? inventory->BagSlotRect(upper->Slot) : nullptr;
        Element* to = inventory ? inventory->EquipSlotRect("slot_upper") : nullptr;
        if (!from || !to) throw std::logic_error("no bag or equipment slot to drag between");
        co_await Tour.Drag(TourHarness::Centre(*from), TourHarness::Centre(*to));
        co_await Tour.Until([this] { return WornIn(0); }, 8);
        Tour.Check("drag bag -> equipment slot wears the upper", WornIn(0),
                   Format("equip results {0}, err {1}", combat.EquipResults - results0, int(combat.LastEquipError)));
        co_await AvatarDressed(20);
        CheckAvatar("after the upper (drag)");
        co_await Snap("01_upper_inventory");
    }

    ItemUseFeature& use = FeatureOf<ItemUseFeature>(*_app.OfLogin());
    // Starts at 1 because code 0 is the upper, already handled by the drag. Codes and tables part
    // ways at the end: code 6 is table 7, the cloak, as the weapon table is skipped.
    for (size_t i = 1; i < codes.size(); ++i) {
        const int t = CodeTables[i];
        const std::string_view slot = SlotNames[static_cast<size_t>(t)];
        const HeldItem item = FirstOf(t);
        if (!item) {
            // A missing piece fails its own check and the remaining ones are still tried.
            Tour.Check(Format("{0} given", slot), false);
            continue;
        }
        use.UseItem(item);
        co_await Tour.Until([this, t] { return WornIn(t); }, 8);
        Tour.Check(Format("right click wears the {0} ({1})", slot, ItemName(item)), WornIn(t),
                   Format("err {0}", int(combat.LastEquipError)));
        co_await Tour.Wait(0.8);
    }
    co_await AvatarDressed(20);
    CheckAvatar("own model wears the full set");
    co_await Snap("02_full_set_inventory");
    CloseAll();
    co_await FrontShots("03_full_set");
}

// Does the upper (table 0) and the helmet (table 4), each taken off, checked and put on again. A
// slot with nothing worn is passed over without a check.
Task<> ZqArmorQa::UnequipReequip() {
    Step3Model& step3 = Tour.Login().Step3;
    ItemUseFeature& use = FeatureOf<ItemUseFeature>(*_app.OfLogin());
    for (const int t : {0, 4}) {
        const std::string_view slot = SlotNames[static_cast<size_t>(t)];
        const HeldItem worn = step3.Casting.EquippedOf(static_cast<ServerItemTable>(t));
        if (!worn) continue;
        // Noted before the piece leaves its slot, so that the very same one can be found in the
        // bag later.
        const uint16_t serial = worn->Serial;
        step3.Inventory.Unequip(worn, -1, 0);
        co_await Tour.Until([this, t] { return !WornIn(t); }, 8);
        co_await AvatarDressed(20);
        CheckAvatar(Format("{0} taken off -> the default part", slot));
        if (t == 0) co_await FrontShots("04_upper_off");

        HeldItem back;
        for (const HeldItem& item : Bag()) {
            if (item && item->Serial == serial) back = item;
        }
        // Any piece of the same table will do when the serial is not found.
        if (!back) back = FirstOf(t);
        if (!back) {
            Tour.Check(Format("{0} back in the bag", slot), false);
            continue;
        }
        use.UseItem(back);
        co_await Tour.Until([this, t] { return WornIn(t); }, 8);
        co_await AvatarDressed(20);
        CheckAvatar(Format("{0} worn again", slot));
    }
}

Task<> ZqArmorQa::Graphics() {
    // A clone, so that nothing done to the live options can reach the values to be restored.
    const EnvOptions kept = ZqEnvironment::Options().Clone();
    const struct {
        EnvMode Mode;
        bool Modern;
        std::string_view Tag;
    } variants[] = {{EnvMode::Original, false, "original"},
                    {EnvMode::Improved, false, "improved"},
                    {EnvMode::Improved, true, "improved_modern"}};
    // The options come back as they were, also when a variant throws.
    struct Restore {
        EnvOptions Options;
        ~Restore() { ZqEnvironment::Set(Options, false); }
    } restore{kept};
    for (const auto& variant : variants) {
        // Each variant starts from the kept options, so no setting carries over from the variant
        // before it.
        EnvOptions options = kept.Clone();
        options.mode = static_cast<int>(variant.Mode);
        options.modernCharacters = variant.Modern;
        ZqEnvironment::Set(options, false);
        // No `AvatarDressed` follows here, so these four seconds are all the time the models get
        // to be redrawn before the check.
        co_await Tour.Wait(4);
        CheckAvatar(Format("graphics {0}: armour still worn", variant.Tag));
        co_await FrontShots(Format("05_gfx_{0}", variant.Tag));
    }
    // Set here as well as in the destructor, so that the closing wait already runs with the kept
    // options.
    ZqEnvironment::Set(kept, false);
    co_await Tour.Wait(2);
}

// Gives and wears nothing: the character is judged as it entered the world.
Task<> ZqArmorQa::Look(std::string tag) {
    co_await AvatarDressed(20);
    CheckAvatar(tag + ": own model");
    co_await FrontShots(tag);
}

}  // namespace zq
