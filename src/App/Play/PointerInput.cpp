#include "App/Play/PointerInput.h"

#include <algorithm>
#include <cmath>

#include "App/Core/SessionScope.h"
#include "App/Play/KeyActions.h"
#include "App/Play/KeyLog.h"
#include "App/Play/ViewOptions.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/EventSystem.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Navigation/ZqCoords.h"
#include "Protocol/RaceCode.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Input/ZqInput.h"
#include "UI/Kit/ZqCursor.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Touch/ZqTouchControls.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"

namespace zq {

namespace {

constexpr int32_t VkSpace = 32, VkLeft = 37, VkUp = 38, VkRight = 39, VkDown = 40;

float Flat(glm::vec3 a, glm::vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

PointerInput::PointerInput(AppContext& app, const ScopeHost& scopes, KeyLog& keys, ViewOptions& view,
                           KeyActions& actions)
    : _app(app), _scopes(scopes), _keys(keys), _view(view), _actions(actions) {
    Touch.Claimed = [this](Vec2 at) {
        if (OverGui(at) || _app.Queries.Any(Query::PointerOverHud)) return true;
        const SessionScope* login = _scopes.Login();
        return login && login->Context.TouchClaims && login->Context.TouchClaims(at);
    };
    Touch.Tapped = [this](Vec2 at, bool longPress) {
        // In the world and ready for input, alive: a tap while the map loads or the loading gate holds does nothing.
        const ZqSession* session = _scopes.Session();
        if (!_scopes.Login() || _scopes.Login()->Combat.Dead || !session || session->State != SessionState::InWorld ||
            !_scopes.Local() || !_scopes.MapReady() || _app.Queries.Any(Query::LoadingHoldsInput))
            return;
        _keys.KeyNote(longPress ? "Touch:hold" : "Touch:tap");
        // A long press acts as a click with Ctrl held.
        WorldPress(at, longPress);
    };
    // A right drag that begins over a window belongs to the window, not to the orbit camera, also when the window
    // went away on the press.
    ThirdPersonCamera::OverGui = [this](Vec2 at) {
        return TouchOverGui(at) || (CanvasSystem::Exists() && CanvasSystem::Current().Events().MouseCaptured());
    };
}

PointerInput::~PointerInput() {
    ThirdPersonCamera::OverGui = nullptr;
}

bool PointerInput::TouchOverGui(Vec2 at) const {
    const ZqHud* hud = _scopes.Hud();
    return (hud && hud->Over(at)) || OverGui(at);
}

void PointerInput::HandleInput() {
    ZqInput* keys = _app.Input;
    if (!keys || !_scopes.Login() || !_scopes.Local()) return;
    // A focused text field has the keyboard: what is typed there must not also walk, attack or close windows.
    // A field on a screen that is gone from view keeps its focus until another takes it, but not the keyboard. Fields
    // read their keys before this runs, so the key that ended an edit (Esc, Enter) is kept from the game as well.
    const bool typing = TextInputFocused();
    keys->TextFocus = typing || _typedLastFrame;
    _typedLastFrame = typing;
    if (BoxKeys()) return;
    _actions.HandleKeys();
    TickNotices();
    CombatModel& combat = _scopes.Login()->Combat;
    if (keys->VkHeld(VkSpace) && !keys->TextFocus && !combat.Dead) combat.StartAttack();
    const bool keyboardScheme = _app.KeyMode == 1;
    Camera(static_cast<float>(_app.ScaledFrameSeconds), keyboardScheme);
    if (!combat.Dead) Movement(keyboardScheme);
    const InputSystem* devices = _app.Devices;
    if (devices) Touches();
    if (devices && devices->Mouse().Present && !_app.TouchActive) {
        Mouse();
    } else {
        GroundHold = false;
    }
}

void PointerInput::TickNotices() {
    SessionScope* login = _scopes.Login();
    const LocalPlayer* local = _scopes.Local();
    if (!login || !local) return;
    const auto nowMs = static_cast<int64_t>(std::llround(_app.Clock.Real * 1000.0));
    _view.Tick(static_cast<float>(_app.ScaledFrameSeconds), nowMs, Hovered(), local->RaceSex, &login->Combat);
    if (ZqWorldView* world = _scopes.World(); world && world->CamRig()) {
        world->CamRig()->SkyHeight = _view.SkyHeight;
        world->CamRig()->Sky01 = _view.Sky01();
    }
}

bool PointerInput::TextInputFocused() {
    if (!CanvasSystem::Exists()) return false;
    const Element* focused = CanvasSystem::Current().Events().Focused();
    const InputField* field = focused ? focused->Get<InputField>() : nullptr;
    // A field of a page that has been hidden keeps no keys.
    return field && field->IsFocused() && !field->ReadOnly && focused->IsActive();
}

bool PointerInput::BoxKeys() {
    const InputSystem* devices = _app.Devices;
    const bool keyboard = devices != nullptr;
    const bool esc = keyboard && ZqMobileBack::Esc(devices, _app.Settings.Phone, _app.Clock.Real);
    bool enter = keyboard && (devices->WasPressed(Key::Return) || devices->WasPressed(Key::PadEnter));
    // The chat line reads its keys before this step, and an Esc or Enter there may already have ended its edit: the
    // line had the keys when it was focused at this frame's start. Esc then only leaves the line, and the Enter that
    // sent a line answers no question or box, which a typed line must never confirm.
    ZqHud* hud = _scopes.Hud();
    const bool chat = hud && hud->ChatFocused();
    const bool chatKeys = chat || _chatLastFrame;
    _chatLastFrame = chat;
    if (chatKeys && esc) {
        if (chat) hud->BlurChat();
        return true;
    }
    if (chatKeys) enter = false;
    const auto& quantity = ZqUiKit::LastQuantity;
    if (esc && quantity && quantity->Open()) {
        quantity->Close();
        _keys.KeyNote("Esc:quantity");
        return true;
    }
    if (HudMenus* menus = hud ? hud->Menus.get() : nullptr; menus && menus->ConfirmOpen()) {
        if (!enter && !esc) return false;
        menus->ConfirmKey(enter);
        return true;
    }
    if (!ZqUiKit::ModalOpen()) return false;
    // A modal box takes the frame's keys and keeps them away from the world.
    const auto& box = ZqUiKit::LastMessage;
    if (enter) {
        box->PressOk();
    } else if (esc) {
        if (box->Type == 3) {
            box->PressCancel();
        } else {
            box->Close();
        }
    }
    return true;
}

void PointerInput::Camera(float dt, bool keyboardScheme) {
    ZqWorldView* world = _scopes.World();
    ThirdPersonCamera* rig = world ? world->CamRig().Get() : nullptr;
    if (!rig) return;
    ZqInput& keys = *_app.Input;
    rig->RaceSex = _scopes.Local()->RaceSex;
    rig->InUnit = _app.Queries.Any(Query::RidingUnit);
    float turn = 0;
    if (keys.Held(ZqAction::CameraRotLeft) || (keyboardScheme && keys.VkHeld(VkLeft))) turn -= 3;
    if (keys.Held(ZqAction::CameraRotRight) || (keyboardScheme && keys.VkHeld(VkRight))) turn += 3;
    if (turn != 0) rig->Turn(turn * dt * 60);

    const int out = keys.Held(ZqAction::ZoomOut) ? 1 : 0;
    const int in = keys.Held(ZqAction::ZoomIn) ? 1 : 0;
    if (out == in) {
        _zoomHeldSince = -1;
        return;
    }
    const float step = float(out - in) * 300 * 0.1f;
    const double now = _app.Clock.Real;
    if (_zoomHeldSince < 0) {
        _zoomHeldSince = now;
        rig->ZoomBy(step * dt);
    } else if (now - _zoomHeldSince >= ZoomRepeatDelay) {
        rig->ZoomBy(dt * step * dt * ZoomRepeatRate);
    }
}

void PointerInput::Touches() {
    const InputSystem& devices = *_app.Devices;
    ZqWorldView* world = _scopes.World();
    Touch.PixelsPerMm = ZqTouchControls::DpiOr(devices.Dpi(), _app.Settings.Phone) / 25.4f;
    std::span<const TouchState> touches = devices.Touches();
    // Played by touch on a desktop, the mouse is a finger too (id -1): its left button taps, holds and drags.
    std::vector<TouchState> withMouse;
    if (const MouseState& mouse = devices.Mouse(); !_app.Settings.Phone && _app.TouchScheme && mouse.Present) {
        std::optional<TouchPhase> phase;
        if (mouse.Pressed[0]) {
            phase = TouchPhase::Began;
        } else if (_mouseFinger) {
            phase = mouse.Held[0] ? TouchPhase::Moved : TouchPhase::Ended;
        }
        _mouseFinger = mouse.Held[0] || mouse.Pressed[0];
        if (phase) {
            withMouse.assign(touches.begin(), touches.end());
            withMouse.push_back({.Finger = MouseFinger,
                                 .Position = mouse.Position,
                                 .Phase = *phase,
                                 .BeganNow = *phase == TouchPhase::Began});
            touches = withMouse;
        }
    }
    Touch.Frame(touches, _app.Clock.Real, world ? world->CamRig().Get() : nullptr);
    // While fingers are on the glass the mouse steps stand aside.
    _app.TouchActive = _app.TouchScheme || !devices.Touches().empty();
}

void PointerInput::Movement(bool keyboardScheme) {
    ZqInput& keys = *_app.Input;
    LocalPlayer& local = *_scopes.Local();
    CombatModel& combat = _scopes.Login()->Combat;
    const bool up = keys.KeyHeld(ZqAction::MoveUp) || (keyboardScheme && keys.VkHeld(VkUp));
    const bool down = keys.KeyHeld(ZqAction::MoveDown) || (keyboardScheme && keys.VkHeld(VkDown));
    const bool left = keys.KeyHeld(ZqAction::MoveLeft);
    const bool right = keys.KeyHeld(ZqAction::MoveRight);
    const LoginContext* login = _scopes.Login() ? &_scopes.Login()->Context : nullptr;
    glm::vec2 stick = login ? login->TouchStick + login->StickTouch : glm::vec2(0);
    if (const float length = glm::length(stick); length > 1) stick /= length;
    float forward = 0, side = 0;
    if (stick.x * stick.x + stick.y * stick.y > 0.0225f) {
        forward = stick.y;
        side = stick.x;
    } else {
        side = left ? -1.0f : right ? 1.0f : 0.0f;
        forward = up ? 1.0f : down ? -1.0f : 0.0f;
    }
    ZqWorldView* world = _scopes.World();
    const ThirdPersonCamera* rig = world ? world->CamRig().Get() : nullptr;
    const Vec3 flatForward = rig ? rig->FlatForward() : Vec3(0, 0, 1);
    const Vec3 flatRight = rig ? rig->FlatRight() : Vec3(1, 0, 0);
    const Vec3 scene = forward * flatForward + side * flatRight;
    const glm::vec3 server = ZqCoords::DirToServer(scene);
    const float facing = ZqCoords::FacingVantor(local.Pos, local.Pos + 10.0f * ZqCoords::DirToServer(flatForward));
    const bool moving = scene.x * scene.x + scene.y * scene.y + scene.z * scene.z > 0.0001f;
    const bool busy = combat.MotionBusy && combat.MotionBusy();
    if ((moving && !busy) || (!moving && _keyMoving)) {
        uint8_t bits = 0;
        if (forward > 0) bits |= 1;
        if (forward < 0) bits |= 2;
        if (side < 0) bits |= 4;
        if (side > 0) bits |= 8;
        local.SetDirection({server.x, server.z}, bits, keyboardScheme, facing);
        if (moving) {
            _app.Commands.Run(Command::AutofarmStopManual);
            _app.Commands.Run(Command::TrainingStopManual);
            combat.StopAttack();
            GroundHold = false;
            _app.Commands.Run(Command::CancelPendingCast);
        }
    }
    _keyMoving = moving;
}

void PointerInput::Mouse() {
    const MouseState& mouse = _app.Devices->Mouse();
    ZqInput& keys = *_app.Input;
    CombatModel& combat = _scopes.Login()->Combat;
    if (mouse.Pressed[0] && !combat.Dead) {
        GroundHold = false;
        // Where the button went down, not where the hand has moved on to by the time the frame reads it: a hand that
        // follows a walking monster clicks on the monster.
        const Vec2 at = mouse.PressedAt[0];
        if (!OverGui(at) && !_app.Queries.Any(Query::PointerOverHud)) WorldPress(at, keys.Ctrl());
    } else if (((GroundHold && mouse.Held[0]) || (_view.AutoFollowing() && !combat.Target)) && !combat.Dead) {
        if (const auto point = PickGround(mouse.Position)) GroundClick(*point, false);
    }
    if (!mouse.Held[0]) GroundHold = false;
    RightClick(mouse);
}

void PointerInput::RightClick(const MouseState& mouse) {
    // Farther than this and the press was a drag that turned the camera.
    constexpr float Slack = 4;
    constexpr int Right = 1;
    if (mouse.Pressed[Right]) {
        const bool overUi = OverGui(mouse.Position) || _app.Queries.Any(Query::PointerOverHud);
        _rightFrom = overUi ? std::nullopt : std::optional(mouse.Position);
    }
    if (!mouse.Released[Right] || !_rightFrom) return;
    const bool still = glm::distance(*_rightFrom, mouse.Position) <= Slack;
    _rightFrom.reset();
    if (!still || _scopes.Login()->Combat.Dead) return;
    const EntityRef entity = PickObject(mouse.Position);
    ZqHud* hud = _scopes.Hud();
    if (!entity || entity->Kind != ObjKind::Player || !hud) return;
    _scopes.Login()->Combat.Select(entity);
    hud->Menus->OpenCharMenu(entity.get());
}

bool PointerInput::OverGui(Vec2 at) const {
    if (GuiRects.empty()) return false;
    ZqWorldView* world = _scopes.World();
    const float height = world && world->MainCamera() ? float(world->MainCamera()->PixelSize().y) : 900;
    const float scale = std::max(height / 900, 0.75f);
    const Vec2 gui{at.x / scale, (height - at.y) / scale};
    return std::ranges::any_of(GuiRects, [gui](const Rect& rect) { return rect.Contains(gui); });
}

void PointerInput::WorldPress(Vec2 at, bool ctrl) {
    if (ZqHud* hud = _scopes.Hud()) hud->Menus->CloseCharMenu();
    if (_app.Interceptors.Offer()) return;
    // A ground item under the point is the box click's to take; without one signed in, the entity and the ground
    // under it answer the press.
    if (const ZqWorldView* world = _scopes.World()) {
        const int box = world->Picker.PickGroundItem(at.x, at.y);
        if (box >= 0 && _app.Commands.Run(Command::ClickBox, box)) return;
    }
    if (const EntityRef entity = PickObject(at)) return ClickObject(entity, ctrl);
    // While a skill waits for its target, the own character under the pointer takes it.
    if (_app.Queries.Any(Query::Aiming)) {
        const ZqWorldView* world = _scopes.World();
        if (world && world->Picker.Under(at.x, at.y, world->Avatar().Get()) && _app.Commands.Run(Command::AimClickSelf))
            return;
    }
    if (_app.Queries.Any(Query::NpcTradeOpen)) return;
    const auto point = PickGround(at);
    if (!point) return;
    _app.Commands.Run(Command::AutofarmStopManual);
    _app.Commands.Run(Command::TrainingStopManual);
    _scopes.Login()->Combat.StopAttack();
    _app.Commands.Run(Command::ForgetPendingActions);
    _app.GroundPressed.Emit();
    if (_view.AutoMouseGroundPress()) {
        if (!_view.AutoFollowing()) return;
    } else {
        GroundHold = !_app.TouchActive;
    }
    GroundClick(*point, true);
}

std::optional<glm::vec3> PointerInput::PickGround(Vec2 at) const {
    ZqWorldView* world = _scopes.World();
    Vec3 point{0};
    if (!world || !world->Picker.PickGround(at.x, at.y, point)) return std::nullopt;
    return point;
}

EntityRef PointerInput::PickObject(Vec2 at) const {
    ZqWorldView* world = _scopes.World();
    return world ? world->Picker.PickObject(at.x, at.y) : nullptr;
}

ZqCursor::State PointerInput::CursorFor(const EntityRef& entity) const {
    using State = ZqCursor::State;
    if (!entity) return State::Basic;
    if (entity->Kind == ObjKind::Npc) return State::Npc;
    if (entity->Kind != ObjKind::Player) return State::Attack;
    const ZqSession* session = _scopes.Session();
    const int ownRace = session && session->Selected ? RaceOfCode(session->Selected->RaceSex) : -1;
    return RaceOfCode(entity->RaceSex) == ownRace ? State::SameRace : State::Attack;
}

void PointerInput::UpdateCursor() {
    const InputSystem* devices = _app.Devices;
    if (!devices || !devices->Mouse().Present || !ZqCursor::Instance) return;
    const QueryRegistry& queries = _app.Queries;
    if (queries.Any(Query::AimingForce)) return ZqCursor::Set(ZqCursor::State::Force);
    if (queries.Any(Query::AimingSkill)) return ZqCursor::Set(ZqCursor::State::Skill);
    if (queries.Any(Query::PointerOverHud)) {
        Hover(nullptr);
        return ZqCursor::Set(ZqCursor::State::Basic);
    }
    if (_cursorFrame++ % 3 != 0) return;
    Hover(nullptr);
    const Vec2 at = devices->Mouse().Position;
    const ZqWorldView* world = _scopes.World();
    if (world && world->Picker.PickGroundItem(at.x, at.y) >= 0) return ZqCursor::Set(ZqCursor::State::Get);
    EntityRef entity = PickObject(at);
    ZqCursor::Set(CursorFor(entity));
    Hover(std::move(entity));
}

const EntityRef& PointerInput::Hovered() const {
    static const EntityRef none;
    const MapScope* map = _scopes.Map();
    return map ? map->Hovered : none;
}

void PointerInput::Hover(EntityRef entity) {
    if (MapScope* map = _scopes.Map()) map->Hovered = std::move(entity);
}

void PointerInput::GroundClick(glm::vec3 target, bool press) {
    LocalPlayer* local = _scopes.Local();
    if (!local || !_scopes.Login()) return;
    const CombatModel& combat = _scopes.Login()->Combat;
    if (Flat(target, local->Pos) < NearestGroundMove || (combat.MotionBusy && combat.MotionBusy())) return;
    const auto now = static_cast<int64_t>(_app.Clock.Real * 1000.0);
    if (!press) {
        if (now - _lastGroundMove < GroundHoldMs) return;
        if (local->Searching() || local->CoarseSearching()) return;
        if (local->Moving() && Flat(local->Goal, target) < 2) return;
    }
    _lastGroundMove = now;
    ++GroundMoves;
    local->MoveTo(target);
}

void PointerInput::ClickObject(const EntityRef& entity, bool ctrl) {
    if (!entity || !_scopes.Login()) return;
    // Battle units, field structures and aimed skills take a click first.
    if (_app.Interceptors.Offer(entity, ctrl)) return;
    CombatModel& combat = _scopes.Login()->Combat;
    if (entity->Kind == ObjKind::Monster) {
        combat.ClickMonster(entity, ctrl);
    } else if (entity->Kind == ObjKind::Npc) {
        _app.Commands.Run(Command::ClickNpc, static_cast<int>(entity->Serial));
    } else {
        combat.Select(entity);
        ZqHud* hud = _scopes.Hud();
        if (ctrl && entity->Kind == ObjKind::Player && hud) hud->Menus->OpenCharMenu(entity.get());
    }
}

}  // namespace zq
