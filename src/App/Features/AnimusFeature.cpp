/*
 * Runs one login's animus companion between the zone's messages, the world model and the HUD. The
 * constructor gives the flow its callbacks into the login context and registers the packet, frame,
 * command and close handlers in the login's wiring. A packet of the animus type goes to the flow
 * first; what the flow does not claim reaches OnWorldPacket, which creates, moves, levels and
 * removes animus entities. Appearances and level changes end in RegradeAnimus, which rebuilds a
 * model when its grade differs from the one recorded. The windows are made on demand by
 * EnsureWindows6, from a tick or the window key.
 */
#include "App/Features/AnimusFeature.h"

#include <algorithm>

#include "App/Core/LoginContext.h"
#include "Game/Animus/ZqAnimusData.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Combat/ZqRanged.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Services/ZqFeatures.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/UnitRecords.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Animus/ZqWindows6.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

constexpr uint8_t AnimusWire = 3;

}  // namespace

namespace ZqAnimusKeys {

// A null flow claims nothing. The four animus actions return true even when nothing visible
// happens, for instance the window key while Rivo() is false or before windows can be made, so the
// key counts as handled. The function is tested before use because calling an empty std::function
// throws.
bool Handle(ZqAction a, ZqAnimusFlow* flow, const std::function<ZqWindows6*()>& windows) {
    if (!flow) return false;
    switch (a) {
        case ZqAction::AnimusWindow:
            if (flow->Rivo()) {
                if (ZqWindows6* w = windows ? windows() : nullptr) w->ShowRecall(!w->RecallVisible());
            }
            return true;
        case ZqAction::AnimusTarget: flow->Command(0); return true;
        case ZqAction::AnimusAttack: flow->Command(1); return true;
        case ZqAction::AnimusMove: flow->Command(2); return true;
        default: return false;
    }
}

}  // namespace ZqAnimusKeys

// The callbacks read the login context when they are called, so the flow sees the current target,
// map state and clock, not those of construction. They hold a reference, so the context must
// outlive the flow.
AnimusFeature::AnimusFeature(LoginContext& context) : _context(context) {
    Flow.Send = [&context](const Bytes& frame) { return context.Send(frame); };
    Flow.Say = [&context](const std::string& text) { context.Combat.Message(text); };
    Flow.Log = [&context](const std::string& line) { context.App.Log.Info("animus", "{0}", line); };
    // Clock seconds become whole milliseconds: 12.5 gives 12500.
    Flow.NowMs = [&context] { return static_cast<int64_t>(context.App.Clock.Real * 1000.0); };
    Flow.Step3 = [&context] { return &context.Step3; };
    Flow.RaceSex = [&context] { return context.Session.Selected ? int(context.Session.Selected->RaceSex) : 0; };
    Flow.Stealth = [&context] { return ZqStealth::IsStealth(context.Model.SelfStateFlag); };
    Flow.Dead = [&context] { return context.Combat.Dead; };
    // A session in the world is not enough; the map must be ready as well.
    Flow.OnMap = [&context] { return context.Session.State == SessionState::InWorld && context.MapReady(); };
    Flow.Target = [&context]() -> std::shared_ptr<const WorldEntity> { return context.Combat.Target; };
    Flow.MasterFp = [&context](int fp) { context.Combat.OnSelfPoints(-1, fp, -1, -1); };
    AppContext& app = context.App;
    context.Wiring += app.Router.Add(ZoneRank::Animus, this, &AnimusFeature::OnAnimusPacket);
    context.Wiring += app.Frame.Add(TickRank::Animus, "animus", [this] { TickAnimus(); });
    context.Wiring +=
        app.Commands.Add(Command::AnimusKey, [this](int action) { return AnimusKey(static_cast<ZqAction>(action)); });
    context.Wiring +=
        app.Commands.Add(Command::ToggleAnimus, [this](int) { return AnimusKey(ZqAction::AnimusWindow); });
    // The close entry looks at the existing windows instead of calling EnsureWindows6, so asking
    // whether recall is open never creates them.
    context.Wiring +=
        app.Close.Add(CloseRank::Summoner, Closable{.Id = CloseId,
                                                    .Name = "summoner",
                                                    .IsOpen = [this] { return _windows && _windows->RecallVisible(); },
                                                    .Close =
                                                        [this] {
                                                            if (_windows) _windows->ShowRecall(false);
                                                        }});
}

// Defined here because the header only forward declares ZqWindows6, and unique_ptr needs the
// complete type to delete it.
AnimusFeature::~AnimusFeature() = default;

// The windows are passed as a function so that only the window key makes them; the command keys
// leave them alone.
bool AnimusFeature::AnimusKey(ZqAction action) {
    if (!ZqFeatures::Animus()) return false;
    return ZqAnimusKeys::Handle(action, &Flow, [this] { return EnsureWindows6(); });
}

void AnimusFeature::AnimusEntryUse(int32_t itemSerial) {
    if (ZqFeatures::Animus()) Flow.UseEntry(itemSerial);
}

void AnimusFeature::AnimusCommand(int i) {
    if (ZqFeatures::Animus()) Flow.Command(i);
}

// While the feature is off, the login is retired or the HUD has no root, this returns whatever
// windows already exist, possibly null, and makes none. Callers must therefore test the result.
ZqWindows6* AnimusFeature::EnsureWindows6() {
    if (!ZqFeatures::Animus() || _context.Retired) return _windows.get();
    ZqHud* hud = _context.Hud();
    if (!hud || !hud->Root()) return _windows.get();
    // A new interface takes new windows.
    if (_hud != hud) _windows.reset();
    // Remembered so that the next call can tell whether the HUD has been replaced.
    _hud = hud;
    if (_windows) return _windows.get();
    _windows = std::make_unique<ZqWindows6>(hud->Ui, *hud->Root(), State);
    // Capturing this local reference captures the login context it refers to, so the callbacks
    // stay valid after the function returns.
    LoginContext& context = _context;
    _windows->Step3 = [&context]() -> const Step3Model* { return &context.Step3; };
    _windows->RightClicked = [this](int serial) { AnimusEntryUse(serial); };
    _windows->Command = [this](int i) { AnimusCommand(i); };
    // The tip callbacks fetch the HUD at call time and do nothing when it is null, so they do not
    // depend on the pointer used to build the windows.
    _windows->ShowTip = [&context](const void* owner, std::string_view key, std::string_view text, const Element& near,
                                   SpritePtr icon) {
        if (ZqHud* h = context.Hud()) h->ShowTip(owner, key, text, near, std::move(icon));
    };
    _windows->HideTip = [&context](const void* owner, std::string_view key) {
        if (ZqHud* h = context.Hud()) h->HideTip(owner, key);
    };
    _windows->Now = [&context] { return static_cast<double>(context.App.Clock.Real); };
    return _windows.get();
}

// Hides the windows but keeps them for the next character. The recorded grades go too, so an
// animus that appears again starts from the seed grade in AnimusAppear.
void AnimusFeature::ResetAnimus() {
    Flow.Reset();
    _animusGrade.clear();
    if (_windows) {
        _windows->ShowRecall(false);
        _windows->ShowMob(false);
    }
}

void AnimusFeature::TickAnimus() {
    if (!ZqFeatures::Animus()) return;
    const uint32_t avatar = _context.Session.AvatarSerial;
    // Serial 0 means no avatar yet and leaves the owner as it was. Going from 0 to 7 adopts 7
    // without a reset; a later 7, 0, 9 resets once, when 9 arrives.
    if (avatar != 0 && avatar != _animusOwner) {
        if (_animusOwner != 0) ResetAnimus();
        _animusOwner = avatar;
    }
    Flow.Tick();
    if (ZqWindows6* windows = EnsureWindows6()) windows->Tick(-1);
}

int AnimusFeature::GradeOf(uint32_t serial) const {
    const auto found = _animusGrade.find(serial);
    return found == _animusGrade.end() ? -1 : found->second;
}

bool AnimusFeature::OnAnimusPacket(ZqOp op, ByteView body) {
    if (!ZqFeatures::Animus()) return false;
    if (op.Type == ZqAnimusWire::Type && Flow.OnPacket(op, body)) return true;
    return OnWorldPacket(op, body);
}

// Returning true claims the packet. Malformed bodies of the object messages are claimed as well
// and change nothing.
bool AnimusFeature::OnWorldPacket(ZqOp op, ByteView body) {
    WorldModel& world = _context.Model;
    ZqAnimusWire::Create create;
    float speed = 0;
    switch (op.Key()) {
        // The list is copied to the inventory but the packet is left unclaimed.
        case Op::animus_download_result_zocl.Key(): {
            std::vector<std::tuple<int32_t, uint32_t, uint32_t>> list;
            for (const ZqAnimusWire::Download& d : ZqAnimusWire::ParseDownload(body))
                list.emplace_back(d.Kind, d.Exp, d.Param);
            _context.Step3.Inventory.OnAnimusItems(list);
            return false;
        }
        case Op::animus_create.Key():
            if (ZqAnimusWire::ParseCreate(body, create)) AnimusAppear(create, 0);
            return true;
        case Op::animus_fix_position.Key():
            if (ZqAnimusWire::ParseFix(body, create)) AnimusAppear(create, 0);
            return true;
        case Op::animus_real_move.Key():
            if (ZqAnimusWire::ParseRealMove(body, create, speed)) AnimusAppear(create, speed);
            return true;
        case Op::animus_move.Key(): {
            ZqAnimusWire::Move m;
            if (!ZqAnimusWire::ParseMove(body, m)) return true;
            // The speed is stored before OnMove so that the move starts with it. AnimusSpeed
            // scales values between 0 and 40 by 15: 4 becomes 60, while 40 stays 40.
            if (const EntityRef e = world.TryGet(ObjKind::Animus, m.Serial)) e->FeedSpeed = AnimusSpeed(m.Speed);
            world.OnMove({.Kind = ObjKind::Animus,
                          .Serial = m.Serial,
                          .X = float(m.X),
                          .Y = float(m.Y),
                          .Z = float(m.Z),
                          .TargetX = float(m.TX),
                          .TargetZ = float(m.TZ)});
            return true;
        }
        case Op::animus_destroy.Key(): {
            uint32_t serial = 0;
            uint8_t code = 0;
            if (!ZqAnimusWire::ParseDestroy(body, serial, code)) return true;
            world.OnRemove({.Kind = ObjKind::Animus, .Index = 0, .Serial = serial, .Code = code});
            // Dropped with the object, so a later animus under the same serial does not inherit
            // its grade.
            _animusGrade.erase(serial);
            if (serial == State->ObjectSerial && code != 0)
                _context.App.Log.Info("animus", "{0} own animus removed ({1})", Op::animus_destroy, code);
            return true;
        }
        case Op::animus_level_up.Key(): {
            using LevelUp = animus_level_up;
            // The record is decoded only if the body reaches byLevel; a shorter one is dropped.
            if (!Holds(body, &LevelUp::byLevel)) return true;
            const LevelUp up = DecodeRecord<LevelUp>(body);
            const uint32_t serial = up.dwSerial;
            const uint8_t level = up.byLevel;
            if (const EntityRef e = world.TryGet(ObjKind::Animus, serial)) {
                e->AnimusLevel = std::max(1, int{level});
                RegradeAnimus(e);
            }
            _context.App.Log.Info("animus", "{0} level up {1} -> {2}", Op::animus_level_up, serial, level);
            return true;
        }
        default: return false;
    }
}

// Shared by the create, fix and real-move messages, so it must cope with an animus that is already
// known. Speed 0 means the message brought none and leaves FeedSpeed untouched.
void AnimusFeature::AnimusAppear(const ZqAnimusWire::Create& c, float speed) {
    WorldModel& world = _context.Model;
    world.OnAppear({.Kind = ObjKind::Animus,
                    .Index = c.Index,
                    .Serial = c.Serial,
                    .X = float(c.X),
                    .Y = float(c.Y),
                    .Z = float(c.Z),
                    .Moving = c.Moving,
                    .TargetX = float(c.TX),
                    .TargetZ = float(c.TZ),
                    .RecIndex = c.RecIndex});
    // OnAppear may leave no entity under this serial, so the result is looked up and tested before
    // the animus fields are filled.
    const EntityRef e = world.TryGet(ObjKind::Animus, c.Serial);
    if (!e) return;
    e->WireKind = AnimusWire;
    e->AnimusLevel = std::max(1, int{c.Level});
    e->MasterSerial = c.Master;
    e->Name = ZqLang::Data(ZqAnimusData::Name(c.RecIndex));
    if (speed > 0) e->FeedSpeed = AnimusSpeed(speed);
    ZqAnimusState& s = *State;
    // Links the world object to the player's summoned item. It needs the own avatar as master, an
    // item serial set, no automatic recall and no object linked yet, so a repeated create keeps
    // the first link.
    if (c.Master == _context.Session.AvatarSerial && s.ItemSerial >= 0 && s.ObjectSerial == 0 && !s.AutoRecall)
        s.ObjectSerial = c.Serial;
    // A new animus is recorded at the grade of level 1, so RegradeAnimus acts only if its real
    // grade differs. try_emplace leaves an existing entry alone, which keeps the grade already
    // built when the animus appears again.
    _animusGrade.try_emplace(c.Serial, ZqAnimusData::Grade(1));
    RegradeAnimus(e);
}

void AnimusFeature::RegradeAnimus(const std::shared_ptr<WorldEntity>& e) {
    if (!e) return;
    const int grade = ZqAnimusData::Grade(e->AnimusLevel);
    const auto found = _animusGrade.find(e->Serial);
    if (found != _animusGrade.end() && found->second == grade) return;
    ZqWorldView* view = _context.World();
    CharacterView* character = view ? view->ViewOf(e.get()) : nullptr;
    // Without a character view tagged with an entity, the grade is not recorded, so the next
    // appearance or level up compares again. The pointer form of any_cast gives null on another
    // type instead of throwing.
    if (!character || !std::any_cast<EntityRef>(&character->Tag)) return;
    // Recorded before the rebuild, so GradeOf already answers with the new grade while the view is
    // rebuilt.
    _animusGrade[e->Serial] = grade;
    view->Rebuild(e);
}

}  // namespace zq
