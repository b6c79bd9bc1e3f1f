/*
 * Turns button presses from the touch screen and the gamepad into game actions. The constructor
 * hands the gamepad adapter a set of callbacks into this class and puts the per-frame ticks on the
 * frame loop, so input arrives through TickPad or the overlay and ends in the Touch methods. Those
 * first test whether the world accepts input, log a short note, then either act on the combat
 * model or run a registered command. Target choice gathers candidates from the world model and
 * leaves the pick to ZqTouchTargeting.
 */
#include "App/Features/TouchFeature.h"

#include <algorithm>
#include <string>
#include <vector>

#include "App/Core/LoginContext.h"
#include "App/Features/ItemUser.h"
#include "App/Registry/Commands.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Render/Camera.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Platform/Launch.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Input/ZqInput.h"
#include "UI/Touch/ZqTouchControls.h"
#include "UI/Touch/ZqTouchGestures.h"
#include "UI/Touch/ZqTouchMouse.h"
#include "UI/Touch/ZqTouchTargetRow.h"
#include "UI/Touch/ZqTouchTargeting.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"

namespace zq {

namespace {

/// The gathered entity of a chosen key, or null for -1.
EntityRef Chosen(const std::vector<EntityRef>& gathered, int64_t key) {
    // Keys are widened to int64_t on both sides, so a key that matches no gathered entity, such as
    // -1, falls through to null and the caller leaves the target as it was.
    const auto found =
        std::ranges::find_if(gathered, [key](const EntityRef& entity) { return int64_t(entity->Key()) == key; });
    return found == gathered.end() ? nullptr : *found;
}

}  // namespace

TouchFeature::TouchFeature(LoginContext& context, ItemUser& items, CastEntry& cast, QuestFeature& quest,
                           const ReviveFeature& revive)
    : _context(context), _items(items), _cast(cast), _quest(quest), _revive(revive) {
    AppContext& app = context.App;
    // Without the touch scheme or the -zqGamepad argument nothing is wired: _pad stays null and
    // neither tick is registered, which is why TickPad can use _pad unchecked.
    if (!app.TouchScheme && !Launch::Current().HasArgument("-zqGamepad")) return;
    ZqPadCommands commands;
    // The pad writes TouchStick while the on-screen stick writes StickTouch, so neither overwrites
    // the other's value.
    commands.StickPad = [this](Vec2 stick) { _context.TouchStick = stick; };
    commands.TouchInWorld = [this] { return TouchReady(); };
    // The camera is looked up on each drag because the world may not exist yet; false tells the
    // caller that no camera took the movement.
    commands.DragCamera = [this](Vec2 by) {
        ZqWorldView* world = _context.World();
        ThirdPersonCamera* camera = world ? world->CamRig().Get() : nullptr;
        if (camera) camera->DragBy(by.x, by.y);
        return camera != nullptr;
    };
    commands.TouchLoot = [this] { TouchLoot(); };
    commands.TouchSlot = [this](int n) { TouchSlot(n); };
    commands.TouchAttack = [this](bool press) { TouchAttack(press); };
    commands.TouchUsePotion = [this](int kind) { TouchUsePotion(kind); };
    commands.TouchNextTarget = [this] { TouchNextTarget(); };
    commands.TouchEnemyPlayer = [this] { TouchEnemyPlayer(); };
    _pad = std::make_unique<ZqGamepadControls>(std::move(commands));
    // Registered after _pad is made, since the tick dereferences it. The registration is kept in
    // the context's Wiring.
    context.Wiring += app.Frame.Add(TickRank::Pad, "gamepad", [this] { TickPad(); });
    // A run that only asked for a pad stops here and never builds the on-screen buttons.
    if (!app.TouchScheme) return;
    context.Wiring += app.Frame.Add(TickRank::Touch, "touch overlay", [this] { TickOverlay(); });
}

void TouchFeature::TickPad() {
    const InputSystem* devices = _context.App.Devices;
    // The adapter is updated even without devices, with a null pad, so it still sees each frame's
    // time pass.
    _pad->Update(devices ? &devices->Pad() : nullptr, float(_context.App.FrameSeconds));
}

// Callers rely on this for more than timing: after true they dereference Local() without another
// null check.
bool TouchFeature::TouchReady() const {
    return _context.Session.State == SessionState::InWorld && _context.Local() && _context.MapReady() &&
           !_context.App.Queries.Any(Query::LoadingHoldsInput);
}

void TouchFeature::Note(std::string_view note) const {
    if (ZqHud* hud = _context.Hud(); hud && hud->KeyNote) hud->KeyNote(note);
}

// A press with a target starts the attack; a press without one loots, unless something is held on
// the cursor, in which case nothing happens. With press false it neither logs nor loots, so
// holding the button down does not repeat the pickup but does keep asking for the attack while a
// target exists.
void TouchFeature::TouchAttack(bool press) {
    CombatModel& combat = _context.Combat;
    if (!TouchReady() || combat.Dead) return;
    if (press) {
        Note("Touch:attack");
        // Without a target the button picks up what lies nearest.
        if (!combat.Target && !_context.App.Queries.Any(Query::Holding)) {
            _context.App.Commands.Run(Command::LootNearest);
            return;
        }
    }
    if (combat.Target) combat.StartAttack();
}

void TouchFeature::TouchSlot(int n) {
    // Turns a position on the visible page into an absolute slot: on page 0 it is n itself, and
    // with ten links a page, n = 3 on page 2 gives 23. The range check is left to TouchSlotAt.
    TouchSlotAt(n + Step3HotBar::LinkPerPage * _context.Step3.HotBar.LinkPage);
}

void TouchFeature::TouchSlotAt(int slot) {
    if (!TouchReady() || slot < 0 || slot >= 50) return;
    // The log counts slots from 1, so slot 0 is noted as "Touch:slot1", while the commands below
    // take the zero-based number.
    Note("Touch:slot" + std::to_string(slot + 1));
    AppContext& app = _context.App;
    // With something on the cursor a tap drops it into the slot instead of using what the slot
    // holds.
    if (app.Queries.Any(Query::Holding)) {
        app.Commands.Run(Command::DropOnLink, slot);
    } else {
        app.Commands.Run(Command::UseLinkSlot, slot);
    }
}

bool TouchFeature::OnScreen(const WorldEntity& entity) const {
    const ZqWorldView* world = _context.World();
    const Camera* camera = world ? world->MainCamera().Get() : nullptr;
    if (!camera) return false;
    const CharacterView* view = world->ViewOf(&entity);
    // The drawn position is preferred; an entity without a view falls back to its model position,
    // converted to render coordinates.
    const Vec3 at = view ? view->GetNode().Position() : ZqCoords::ToVantor(entity.Pos);
    const Vec3 port = camera->WorldToViewport(at);
    // Viewport coordinates run from 0 to 1 across the screen with the edges included, so (0.5,
    // 1.2) is out. A z of zero or less lies behind the camera and must be refused separately.
    return port.z > 0 && port.x >= 0 && port.x <= 1 && port.y >= 0 && port.y <= 1;
}

void TouchFeature::TouchNextTarget() {
    if (!TouchReady()) return;
    const glm::vec3 own = _context.Local()->Pos;
    std::vector<ZqTouchTargeting::Candidate> cands;
    std::vector<EntityRef> gathered;
    for (const EntityRef& entity : _context.Model.Entities()) {
        if (!entity || entity->Kind != ObjKind::Monster || entity->Dead) continue;
        const float distance = ZqCoords::DistXZ(own, entity->Pos);
        // A monster at exactly TouchTargetRange still counts. Distance is tested first, so far
        // monsters skip the projection.
        if (distance > TouchTargetRange || !OnScreen(*entity)) continue;
        // The candidate carries just key and distance; gathered keeps the matching entity so that
        // the chosen key can be turned back into one.
        cands.push_back({int64_t(entity->Key()), distance});
        gathered.push_back(entity);
    }
    const EntityRef& current = _context.Combat.Target;
    // The current target's key tells the cycle where it stands; -1 stands for no target.
    const int64_t next = ZqTouchTargeting::Next(cands, current ? int64_t(current->Key()) : -1);
    Note("Touch:next");
    if (EntityRef chosen = Chosen(gathered, next)) _context.Combat.Select(chosen);
}

void TouchFeature::TouchEnemyPlayer() {
    if (!TouchReady()) return;
    const LocalPlayer& local = *_context.Local();
    std::vector<ZqTouchTargeting::Candidate> cands;
    std::vector<EntityRef> gathered;
    for (const EntityRef& entity : _context.Model.Entities()) {
        if (!entity || entity->Kind != ObjKind::Player || entity->Dead) continue;
        // The own character is in the entity list too and is skipped by its serial.
        if (entity->Serial == _context.Session.AvatarSerial) continue;
        if (!ZqTouchTargeting::Hostile(local.RaceSex, entity->RaceSex)) continue;
        const float distance = ZqCoords::DistXZ(local.Pos, entity->Pos);
        // Unlike the monster cycle, this has no on-screen test, so an enemy behind the camera can
        // be selected.
        if (distance > TouchEnemyRange) continue;
        cands.push_back({int64_t(entity->Key()), distance});
        gathered.push_back(entity);
    }
    const int64_t nearest = ZqTouchTargeting::Nearest(cands);
    Note("Touch:enemy");
    if (EntityRef chosen = Chosen(gathered, nearest)) _context.Combat.Select(chosen);
}

void TouchFeature::TouchLoot() {
    if (!TouchReady()) return;
    Note("Touch:loot");
    _context.App.Commands.Run(Command::LootNearest);
}

void TouchFeature::TouchRevive() {
    // Checks the session state alone, not TouchReady, so a revive can be requested even while
    // loading holds the input.
    if (_context.Session.State != SessionState::InWorld) return;
    Note("Touch:revive");
    _context.App.Commands.Run(Command::Revive);
}

ItemRef TouchFeature::TouchPotion(int kind) const {
    ItemRef best;
    _context.Step3.Items.ForEach([&](const HeldItem& item) {
        if (!item || item->Storage != StorageCode::Bag || item->Slot < 0) return;
        if (!ZqItemUse::AutoPotionUsable(item.get()) || ZqItemUse::Data::Potion(item->Index).Kind != kind) return;
        // Keeps the lowest bag slot whatever order the items come in: slots 7, 3, 5 end with 3.
        // The overlay's potion button takes its icon from the same choice, so it shows what a tap
        // will use.
        if (!best || item->Slot < best->Slot) best = item;
    });
    return best;
}

void TouchFeature::TouchUsePotion(int kind) {
    if (!TouchReady()) return;
    const ItemRef potion = TouchPotion(kind);
    // The press is logged even when the bag has no potion of that kind and nothing is used.
    Note("Touch:potion" + std::to_string(kind));
    if (potion) _items.UseItem(potion);
}

}  // namespace zq
