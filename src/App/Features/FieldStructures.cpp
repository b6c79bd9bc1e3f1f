/*
 * Keeps towers, traps and miners in step between the server, the world model and the player.
 * Appearance packets go through `Spawn`, which fills in name, owner and looks; removals go through
 * `Remove`, which may play a clip before the entity goes. In the other direction, an item use
 * leads to `BuildTower` and a ctrl-click to `Collect`, and the answers come back through
 * `OnResult`. `TowerItems` maps a tower's serial to the item it was built from, which later health
 * packets depend on, and it is emptied when the character changes.
 */
#include "App/Features/FieldStructures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "App/Core/LoginContext.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Features/Step3Feature.h"
#include "Base/Format.h"
#include "Base/Scheduler.h"
#include "Base/Text.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"
#include "Game/World/WorldModel.h"
#include "Net/Connection/ZqRecvRules.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "Protocol/Records/FieldRecords.h"
#include "Protocol/Records/MoveRecords.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/ZqHud.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqStructures.h"
#include "View/Map/MapView.h"
#include "View/World/ZqStealthLook.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// Used in the log and as the shown name of a structure whose table entry has none.
const char* KindName(ObjKind kind) {
    switch (kind) {
        case ObjKind::Tower: return "Tower";
        case ObjKind::Trap: return "Trap";
        case ObjKind::Miner: return "Miner";
        default: return "?";
    }
}

CharacterView* ViewOf(const LoginContext& login, const WorldEntity* entity) {
    ZqWorldView* world = login.World();
    return world && entity ? world->ViewOf(entity) : nullptr;
}

/// The removal clip: the last death clip for a destroyed structure, else the last take-up clip or the first recall.
std::optional<std::pair<std::string, float>> RemovalClip(const Animation& anim, uint8_t code) {
    std::optional<std::pair<std::string, float>> found;
    for (const AnimationState& state : anim.States()) {
        const std::string name = ToUpper(state.Name());
        // The comparison ignores case, but the clip's own spelling is kept for playing it. A later
        // match overwrites an earlier one.
        if (name.find(code == 1 ? "_DIE_" : "_TAKEUP_") != std::string::npos) found = {state.Name(), state.Length()};
    }
    // A destroyed structure without a death clip gets no clip at all; the recall clips are a
    // fallback for those taken up.
    if (found || code == 1) return found;
    for (const AnimationState& state : anim.States()) {
        if (ToUpper(state.Name()).find("RECALL") != std::string::npos) return std::pair{state.Name(), state.Length()};
    }
    return std::nullopt;
}

/// Waits out the removal clip, then removes the structure only when the world still holds this very entity: a
/// serial given again meanwhile is another structure. The wait belongs to the login, so a new world model cancels it.
Task<> RemoveLater(WorldModel* model, EntityRef entity, float delay) {
    co_await WaitSeconds(delay);
    // The held reference keeps the entity alive, so an equal pointer is the same structure.
    if (model->TryGet(entity->Kind, entity->Serial) == entity)
        model->OnRemove({.Kind = entity->Kind, .Index = entity->Index, .Serial = entity->Serial});
}

}  // namespace

FieldStructures::FieldStructures(LoginContext& login, Step3Feature& step3, ItemUseFeature& use)
    : SendFrame([&login](const Bytes& frame) { return login.Send(frame); }), _login(login), _use(use) {
    // With the feed disabled the hook is not set here, and `BuildTower` reads a missing hook as
    // having no skill.
    if (ZqFieldFeed::Enabled()) {
        use.PlacementSkillHook = [&step3](bool tower) {
            return ZqField::PlacementSkill(step3.ClassIndex, step3.ClassHistory, tower ? TowerEffect : TrapEffect);
        };
    }
    login.Wiring += login.App.Router.Add(ZoneRank::Field, this, &FieldStructures::OnFieldPacket);
    // The click is read from the application's interceptors at the time of the call, so the
    // handler takes no arguments of its own.
    login.Wiring += login.App.Interceptors.Add(InterceptRank::World, [this, &app = login.App] {
        return Clicked(app.Interceptors.Clicked, app.Interceptors.ClickedCtrl);
    });
    login.Wiring += use.UseWindowRequested.Connect([this](const ItemRef& item, const std::string& window) {
        if (window == "tower" && item && ZqFieldFeed::Enabled()) BuildTower(item);
    });
}

void FieldStructures::SayText(int id) const {
    _login.Combat.Message(ZqStep3Data::Text(id));
}

void FieldStructures::SayCode(int id, int code) const {
    // An id of zero or less means that the code has no text, and nothing is said.
    if (id > 0) _login.Combat.Message(Fill(FillStyle::Bare, ZqStep3Data::Text(id), code));
}

EntityRef FieldStructures::Spawn(const StructureAppear& record) {
    // A position that is not finite is refused before anything is stored, as it would spoil later
    // distances.
    if (!ZqFieldFeed::FinitePos(record)) return nullptr;
    const ObjKind kind = ZqFieldFeed::ObjOf(record.WireId);
    const StructureDef* def = ZqField::Of(kind, record.RecIndex);
    // Marked before `OnAppear`, so that the mark is already there for whatever reacts to the
    // appearance.
    if (record.Created) ZqStructures::Fresh.insert(WorldEntity::Keyof(kind, record.Serial));
    _login.Model.OnAppear({.Kind = kind,
                           .Index = record.Index,
                           .Serial = record.Serial,
                           .X = record.X,
                           .Y = record.Y,
                           .Z = record.Z,
                           .RecIndex = record.RecIndex,
                           .Arriving = record.Created});
    // The model may not have taken the structure, so it is looked up again before its fields are
    // filled.
    const EntityRef entity = _login.Model.TryGet(kind, record.Serial);
    if (!entity) return nullptr;
    entity->WireKind = static_cast<uint8_t>(record.WireId);
    entity->MasterSerial = record.MasterSerial;
    const bool mine = record.MasterSerial == _login.Session.AvatarSerial;
    if (kind == ObjKind::Trap) {
        // The record carries a bare race, while `RaceSex` holds a combined code that
        // `ApplyTrapVisibility` hands to `RaceOfCode`: race 2 is stored as 4.
        entity->RaceSex = static_cast<uint8_t>(record.Race * 2);
        entity->Name = ZqStep3Data::Text(TextTrapName);
    } else if (kind == ObjKind::Miner && mine) {
        const auto& selected = _login.Session.Selected;
        entity->Name = Fill(FillStyle::Bare, ZqStep3Data::Text(TextOwnMiner), selected ? selected->Name : "") +
                       ZqStep3Data::Text(TextMinerSuffix);
        // No later time can exceed this, so a miner does not look out of date however long it goes
        // without a packet. The same holds for other players' miners below.
        entity->LastUpdate = std::numeric_limits<float>::max();
    } else {
        const std::string name = def ? def->Name() : std::string();
        entity->Name = name.empty() ? KindName(kind) : name;
        if (kind == ObjKind::Miner) entity->LastUpdate = std::numeric_limits<float>::max();
    }
    if (CharacterView* view = ViewOf(_login, entity.get())) view->GroundSnap = true;
    // Must follow the lines that set `MasterSerial` and `RaceSex`, because both decide whether the
    // trap is friendly.
    if (kind == ObjKind::Trap) ApplyTrapVisibility(entity, record.Transparent);
    FieldShared::Log(
        _login, Format("{0} {1} rec {2} ({3}) master {4}{5} at ({6:0} {7:0} {8:0}){9}", KindName(kind), record.Serial,
                       record.RecIndex, def ? def->name : "", record.MasterSerial, mine ? " (mine)" : "", record.X,
                       record.Y, record.Z, record.Created ? " created" : ""));
    return entity;
}

// Code 1 means destroyed and picks the death clip. An unknown serial is ignored, so a repeated
// removal after the entity is gone does no harm.
void FieldStructures::Remove(ObjKind kind, uint32_t serial, uint8_t code) {
    const EntityRef entity = _login.Model.TryGet(kind, serial);
    if (!entity) return;
    TowerItems.erase(serial);
    // Stays at zero when there is no view, rig or fitting clip, or when the clip does not start;
    // the entity then goes at once.
    float delay = 0;
    if (CharacterView* view = ViewOf(_login, entity.get())) {
        const Handle<CharacterRig> rig = view->Rig();
        if (rig && rig->Anim) {
            // The wait is capped, so a long clip cannot keep a removed structure standing beyond
            // `LongestRemoval`.
            if (const auto clip = RemovalClip(*rig->Anim, code); clip && rig->PlayOnceClip(clip->first))
                delay = std::min(LongestRemoval, clip->second);
        }
    }
    FieldShared::Log(_login, Format("{0} {1} destroyed (code {2})", KindName(kind), serial, code));
    ++Removed;
    if (delay <= 0) {
        _login.Model.OnRemove({.Kind = kind, .Index = entity->Index, .Serial = serial});
        return;
    }
    ++StagedRemovals;
    _login.Tasks.Spawn(RemoveLater(&_login.Model, entity, delay));
}

void FieldStructures::ApplyTrapVisibility(const EntityRef& trap, bool transparent) {
    if (!trap) return;
    const ZqSession& session = _login.Session;
    // With no character chosen no trap is one's own race's.
    const int ownRace = session.Selected ? RaceOfCode(session.Selected->RaceSex) : -1;
    // Two ways to be friendly: the trap is of the avatar's race, or the avatar is its master. The
    // second still holds when no character is selected and `ownRace` is -1.
    const bool friendly = RaceOfCode(trap->RaceSex) == ownRace || trap->MasterSerial == session.AvatarSerial;
    // A transparent trap is hidden from strangers only; its owner and their race go on seeing it
    // with the normal look.
    trap->Concealed = transparent && !friendly;
    trap->StealthLook = trap->Concealed ? StealthLook::Hidden : StealthLook::Normal;
    // The view's stealth pass keeps the look from now on, for a view that exists or comes later.
    if (CharacterView* view = ViewOf(_login, trap.get())) ZqStealthLook::Set(*view, trap->StealthLook);
}

// True takes the click. Each structure can be selected by a plain click; with ctrl, a trap or a
// tower also offers to be collected, while a miner does not.
bool FieldStructures::Clicked(const EntityRef& entity, bool ctrl) {
    if (!ZqFieldFeed::Enabled() || !entity || !ZqFieldFeed::IsStructure(entity->Kind)) return false;
    _login.Combat.Select(entity);
    if (!ctrl || entity->Kind == ObjKind::Miner) return true;
    const LocalPlayer* local = _login.Local();
    // A tower at `TowerMenuRange` or farther is selected without a menu, and so is one clicked
    // while there is no avatar to measure from.
    if (entity->Kind == ObjKind::Tower && (!local || ZqCoords::DistXZ(local->Pos, entity->Pos) >= TowerMenuRange))
        return true;
    if (ZqHud* hud = _login.Hud(); hud && hud->Menus)
        hud->Menus->OpenObjectMenu(entity.get(), {{TextCollect, [this, entity] { Collect(entity); }}});
    return true;
}

// True only when the request was sent; the outcome arrives later in `OnResult`.
bool FieldStructures::Collect(const EntityRef& entity) {
    if (!entity) return false;
    if (entity->Kind == ObjKind::Trap) {
        // The request names a bag stack of the same trap record for the trap to return to, or
        // `NoItem` when the bag has none.
        const HeldItem stack = _login.Step3.Items.FindIf([&](const InvItem& item) {
            return item.Storage == StorageCode::Bag && item.Table == ZqField::TblTrap && item.Index == entity->RecIndex;
        });
        if (!SendFrame(ZqFieldFeed::BackTrap(entity->Serial, stack ? stack->Serial : NoItem))) return false;
        FieldShared::Log(_login, Format("{0} collect Trap {1}", Op::back_trap_request_clzo, entity->Serial));
        return true;
    }
    if (entity->Kind == ObjKind::Tower) {
        if (!SendFrame(ZqFieldFeed::BackTower(entity->Serial))) return false;
        FieldShared::Log(_login, Format("{0} collect Tower {1}", Op::back_tower_request_clzo, entity->Serial));
        return true;
    }
    return false;
}

// Checks the skill, then the materials, then the place, and sends the request last, so a refusal
// on the way leaves no state behind. True means sent, not built.
bool FieldStructures::BuildTower(const ItemRef& item) {
    if (!item) return false;
    const int32_t skill = _use.PlacementSkillHook ? _use.PlacementSkillHook(true) : -1;
    if (skill < 0) {
        SayText(TextNoSkill);
        return false;
    }
    const StructureDef* def = ZqField::Tower(item->Index);
    std::vector<ZqFieldFeed::Material> materials;
    bool missing = false;
    const std::vector<int32_t> mats = def ? def->mats : std::vector<int32_t>();
    // Materials are listed in threes: client table, index and count. An incomplete tail is
    // skipped: with seven values `k` takes 0 and 3, and the seventh is not read.
    for (size_t k = 0; k + 2 < mats.size(); k += 3) {
        const ServerItemTable table = ZqStep3Data::ServerTable(ClientItemTable(mats[k]));
        const int32_t index = mats[k + 1], count = mats[k + 2];
        HeldItem best;
        // Picks the matching bag stack with the lowest slot that covers the count by itself.
        // Stacks are not added up: for a count of 5, stacks of 3 and 4 do not do. The tower's own
        // item is left out.
        _login.Step3.Items.ForEach([&](const HeldItem& held) {
            if (held->Storage != StorageCode::Bag || held->Table != table || held->Index != index) return;
            if (held->Serial == item->Serial || int64_t(held->Amount()) < count) return;
            if (!best || held->Slot < best->Slot) best = held;
        });
        if (!best) {
            const ItemDef* wanted = ZqStep3Data::ItemOf(table, index);
            _login.Combat.Message(
                Fill(FillStyle::Bare, ZqStep3Data::Text(TextNoMaterial), wanted ? wanted->Name() : "?", count));
            // The loop goes on, so the player hears of each missing material and not just the
            // first.
            missing = true;
            continue;
        }
        materials.push_back({.Serial = best->Serial,
                             .Slot = static_cast<uint8_t>(k / 3),
                             .Amount = static_cast<uint8_t>(std::clamp(count, 0, 255))});
    }
    const LocalPlayer* local = _login.Local();
    if (missing || !local) return false;
    glm::vec3 at = ZqField::InFront(local->Pos, local->Yaw, BuildAhead);
    // Where no ground is found, the height stays the one `InFront` gave.
    if (const auto ground = MapView::GroundAt(at, 30, 200)) at.y = *ground;
    // Coordinates travel as 16-bit whole numbers, and converting a float outside that range is
    // undefined, so it is clamped first: 12.6 becomes 13 and 40000 becomes 32767.
    const auto whole = [](float v) { return static_cast<int16_t>(std::clamp(std::nearbyint(v), -32768.0f, 32767.0f)); };
    const uint16_t none[3] = {NoItem, NoItem, NoItem};
    if (!SendFrame(ZqFieldFeed::MakeTower(static_cast<uint16_t>(skill), whole(at.x), whole(at.y), whole(at.z),
                                          item->Serial, none, materials)))
        return false;
    // Kept for `OnResult`, since the answer is read for the new tower's serial and not for the
    // item. It is set only after a successful send.
    TowerBuildItem = item->Serial;
    _use.SentFor(UseKind::GuardTower, Op::make_tower_request_clzo);
    FieldShared::Log(_login, Format("{0} make tower item {1} ({2}) skill {3} at ({4:0} {5:0} {6:0}) materials {7}",
                                    Op::make_tower_request_clzo, item->Serial, def ? def->name : "", skill, at.x, at.y,
                                    at.z, materials.size()));
    return true;
}

bool FieldStructures::OnFieldPacket(ZqOp op, ByteView body) {
    // Serials of the last character would point at the wrong items, so both the links and the
    // pending build are dropped.
    if (_character.Changed(_login, op)) {
        TowerItems.clear();
        TowerBuildItem = NoItem;
    }
    if (!ZqFieldFeed::Enabled()) return false;
    // Stands before the handled check and is tested for its size here. Kind 7 is a trap and 4 a
    // tower; both are marked as still present, and other kinds fall through.
    if (op == Op::object_id && ZqMessages::Fits(op, false, body)) {
        const auto object = DecodeRecord<_object_id>(body);
        if (object.byKind == 7 || object.byKind == 4) {
            _login.Model.Touch(object.byKind == 7 ? ObjKind::Trap : ObjKind::Tower, object.dwSerial);
            return true;
        }
    }
    if (!ZqRecvRules::IsHandled(op)) return false;
    switch (op.Key()) {
        case Op::tower_create.Key(): Spawn(ZqFieldFeed::TowerCreate(body)); return true;
        case Op::tower_fixposition.Key(): Spawn(ZqFieldFeed::TowerFix(body)); return true;
        case Op::trap_create.Key(): Spawn(ZqFieldFeed::TrapCreate(body)); return true;
        case Op::trap_fixposition.Key(): Spawn(ZqFieldFeed::TrapFix(body)); return true;
        case Op::tower_destroy.Key(): {
            const auto fallen = DecodeRecord<tower_destroy>(body);
            Remove(ObjKind::Tower, fallen.dwSerial, fallen.byDestroyCode);
            return true;
        }
        case Op::trap_destroy.Key(): {
            const auto gone = DecodeRecord<trap_destroy>(body);
            Remove(ObjKind::Trap, gone.dwSerial, gone.byDestroyCode);
            return true;
        }
        case Op::trap_alter_transpar_inform.Key(): {
            const auto seen = DecodeRecord<trap_alter_transpar_inform>(body);
            // The trap may be unknown here; `ApplyTrapVisibility` accepts a null reference and
            // does nothing.
            ApplyTrapVisibility(_login.Model.TryGet(ObjKind::Trap, seen.dwSerial), seen.bTransparent != 0);
            return true;
        }
        case Op::attack_tower_inform.Key():
            ++TowerShots;
            _login.Combat.OnAttack(ZqFieldFeed::TowerAttack(body));
            return true;
        case Op::attack_trap_inform.Key():
            ++TrapAttacks;
            _login.Combat.OnAttack(ZqFieldFeed::TrapAttack(body));
            return true;
        case Op::tower_complete_inform.Key(): {
            const auto complete = DecodeRecord<tower_complete_inform>(body);
            const uint32_t tower = complete.dwTowerSerial;
            // Completion is logged for each tower but announced only to its master.
            if (complete.dwMasterSerial == _login.Session.AvatarSerial) SayText(TextTowerComplete);
            FieldShared::Log(_login, Format("{0} tower {1} complete", Op::tower_complete_inform, tower));
            return true;
        }
        case Op::continue_tower_inform.Key(): {
            const auto standing = DecodeRecord<continue_tower_inform>(body);
            // Restores the link between tower and item for a tower that this session did not
            // build, so that its health packets find it.
            TowerItems[standing.dwTowerSerial] = standing.wItemSerial;
            SayText(TextTowerContinue);
            return true;
        }
        case Op::made_trap_num_inform_zocl.Key(): return true;
        case Op::trap_complete_inform.Key(): {
            const EntityRef trap =
                _login.Model.TryGet(ObjKind::Trap, DecodeRecord<trap_complete_inform>(body).dwSerial);
            if (trap && trap->MasterSerial == _login.Session.AvatarSerial) SayText(TextTrapComplete);
            return true;
        }
        case Op::make_tower_result.Key():
        case Op::back_tower_result_zocl.Key():
        case Op::alter_tower_hp_zocl.Key():
        case Op::make_trap_result.Key():
        case Op::back_trap_result_zocl.Key(): OnResult(op, body); return true;
        default: return false;
    }
}

void FieldStructures::OnResult(ZqOp op, ByteView body) {
    Step3Model& step3 = _login.Step3;
    switch (op.Key()) {
        case Op::make_tower_result.Key():
        case Op::make_trap_result.Key(): {
            // The two answers are laid out alike.
            const bool tower = op == Op::make_tower_result;
            const auto made = DecodeRecord<make_tower_result>(body);
            const uint8_t code = made.byErrCode;
            const uint32_t serial = made.dwSerial;
            // Done before the error check, so the points left are taken over from a refusal too.
            // The -1 values stand for points that the answer does not carry.
            _login.Combat.OnSelfPoints(-1, made.wLeftFP, -1, -1);
            // Pairs with `SentFor` in `BuildTower`; it also comes before the error check, so a
            // refused build does not stay pending.
            if (tower) _use.AnsweredFor(UseKind::GuardTower);
            FieldShared::Log(_login, Format(tower ? "{0} make tower {1} serial {2}" : "{0} make trap {1} serial {2}",
                                            tower ? Op::make_tower_result : Op::make_trap_result, code, serial));
            if (code != 0) return SayCode(tower ? ZqField::TowerErrorText(code) : ZqField::TrapErrorText(code), code);
            // Joins the new tower's serial to the item remembered at sending; without this link
            // `alter_tower_hp_zocl` could not find the tower.
            if (tower && TowerBuildItem != NoItem) TowerItems[serial] = TowerBuildItem;
            SayText(tower ? TextTowerBuilt : TextTrapMade);
            return;
        }
        case Op::back_tower_result_zocl.Key(): {
            const auto back = DecodeRecord<_back_tower_result_zocl>(body);
            const uint8_t code = back.byErrCode;
            _use.AnsweredFor(UseKind::GuardTower);
            FieldShared::Log(_login, Format("{0} back tower {1}", Op::back_tower_result_zocl, code));
            if (code != 0) return SayCode(ZqField::TowerErrorText(code), code);
            const uint16_t item = back.wItemSerial;
            // The item takes over the durability the tower had left. If it is no longer held, only
            // the message follows.
            if (const HeldItem held = step3.Items.Find(item)) step3.OnItemAmount(held->Storage, item, back.wLeftDur);
            SayText(TextTowerBack);
            return;
        }
        case Op::alter_tower_hp_zocl.Key(): {
            // The packet names the tower's item, not the tower. The item's amount is updated
            // first, then `TowerItems` is searched backwards for towers built from it.
            const auto hp = DecodeRecord<_alter_tower_hp_zocl>(body);
            const uint16_t item = hp.wItemSerial;
            const uint16_t dur = hp.wLeftHP;
            const HeldItem held = step3.Items.Find(item);
            if (!held) return;
            step3.OnItemAmount(held->Storage, item, dur);
            const StructureDef* def = ZqField::Tower(held->Index);
            if (!def || def->hp <= 0) return;
            // The health arrives in 16 bits, so a table value above 65535 is measured against that
            // limit; otherwise such a tower could never show as full.
            const int64_t full = std::min(def->hp, 65535);
            for (const auto& [tower, from] : TowerItems) {
                if (from != item) continue;
                // The rate is in ten-thousandths: 500 left of 2000 gives 2500. The clamp keeps it
                // at 10000 when more is reported than the table's full value.
                if (const EntityRef entity = _login.Model.TryGet(ObjKind::Tower, tower))
                    entity->HpRate = static_cast<uint16_t>(std::clamp<int64_t>(int64_t(dur) * 10000 / full, 0, 10000));
            }
            return;
        }
        case Op::back_trap_result_zocl.Key(): {
            const uint8_t code = DecodeRecord<_back_trap_result_zocl>(body).byErrCode;
            _use.AnsweredFor(UseKind::Trap);
            FieldShared::Log(_login, Format("{0} back trap {1}", Op::back_trap_result_zocl, code));
            if (code != 0) return SayCode(ZqField::TrapErrorText(code), code);
            SayText(TextTrapBack);
            return;
        }
        default: return;
    }
}

}  // namespace zq
