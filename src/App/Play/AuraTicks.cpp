/*
 * Turns the world state into carrier, buff and rank aura lists, one kind per frame tick. A tick
 * takes a fresh Scene from Current, has Carriers, BuffWants or RankBook::Wishes build the list
 * from it, and passes that to the matching view manager. Between ticks, packets and model notices
 * change what Current will show: the group target slots, and the effect lists that hang on the
 * player entities. The rank list also depends on earlier frames, whose flags and bytes Ranks
 * keeps.
 */
#include "App/Play/AuraTicks.h"

#include "App/Core/LoginContext.h"
#include "App/Features/WarFeature.h"
#include "Game/Character/Step3Effects.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Ranks/ZqRankAura.h"
#include "Game/World/WorldModel.h"
#include "Game/World/ZqContLists.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/PartyRecords.h"
#include "Protocol/Records/TargetRecords.h"
#include "View/Characters/CharacterView.h"
#include "View/Effects/ZqFx.h"
#include "View/World/ZqWorldView.h"

namespace zq {

AuraTicks::AuraTicks(LoginContext& context, WarFeature& war) : _context(context), _war(war) {
    FrameSchedule& frame = context.App.Frame;
    context.Wiring += frame.Add(TickRank::Carrier, "carrier", [this] { TickCarrierAura(); });
    context.Wiring += frame.Add(TickRank::BuffAura, "buff aura", [this] { TickBuffAura(); });
    context.Wiring += frame.Add(TickRank::RankAura, "rank aura", [this] { TickRankAura(); });
    context.Wiring += context.App.Router.Add(ZoneRank::GroupTarget, this, &AuraTicks::OnGroupTargetPacket);
    context.Wiring += context.Step3.LastEffectChanged.Connect(
        [this](uint8_t kind, uint32_t serial, uint16_t code) { OnLastEffectChanged(kind, serial, code); });
}

// False leaves the packet unconsumed. The three handled operations are counted and return true
// even when their content changes no slot.
bool AuraTicks::OnGroupTargetPacket(ZqOp op, ByteView body) {
    if (op != Op::set_group_target_object_result_zocl && op != Op::release_group_target_object_request_zocl &&
        op != Op::refesh_group_target_position)
        return false;
    ++GroupTargetPackets;
    // With three slots, slot 2 is the last one accepted. The own serial with flag 0 leaves the
    // slot's earlier target in place; with flag 1 it is stored.
    const auto set = [&](size_t slot, uint8_t flag, uint32_t serial) {
        if (slot >= GroupTargets.size()) return;
        // The own character becomes a target only when the flag says so.
        if (serial == _context.Session.AvatarSerial && flag == 0) return;
        GroupTargets[slot] = serial;
    };
    // The tail behind the serial is not read, so a body that holds the serial is enough.
    if (op == Op::set_group_target_object_result_zocl) {
        using Marked = _set_group_target_object_result_zocl;
        const Marked marked = DecodeRecord<Marked>(body);
        if (Holds(body, &Marked::dwSerial) && marked.byRetCode == 0) set(marked.bySlot, marked.byFlag, marked.dwSerial);
    } else if (op == Op::refesh_group_target_position) {
        using Moved = refesh_group_target_position;
        const Moved moved = DecodeRecord<Moved>(body);
        if (Holds(body, &Moved::dwSerial)) set(moved.bySlot, moved.byFlag, moved.dwSerial);
    } else {
        using Cleared = _release_group_target_object_request_zocl;
        const uint8_t slot = DecodeRecord<Cleared>(body).bySlot;
        if (Holds(body, &Cleared::bySlot) && slot < GroupTargets.size()) GroupTargets[slot] = NoTarget;
    }
    return true;
}

// The first source that knows the guild wins: GuildGrades, then LearnedGrade, then OwnGuildGrade
// for the own guild alone. A grade 3 in GuildGrades is returned even if LearnedGrade would give 4.
// An unbound hook is skipped.
int AuraTicks::GuildGrade(uint32_t guild, bool self) const {
    if (NoGuild(guild)) return 0;
    if (const auto found = GuildGrades.find(guild); found != GuildGrades.end()) return found->second;
    if (LearnedGrade) {
        if (const std::optional<int> grade = LearnedGrade(guild)) return *grade;
    }
    if (self && OwnGuildGrade) {
        if (const std::optional<int> grade = OwnGuildGrade()) return *grade;
    }
    return -1;
}

bool AuraTicks::IsPartyMate(uint32_t serial) const {
    return _context.Step3.Group.IsParty(serial);
}

// Leaving out the own serial keeps the party and last-effect handlers from building lists for the
// avatar, whose auras come from SelfBuffs instead.
EntityRef AuraTicks::PlayerInView(uint32_t serial) const {
    if (serial == _context.Session.AvatarSerial) return nullptr;
    return _context.Model.TryGet(ObjKind::Player, serial);
}

// Creates the lists on first use, so a caller that only removes an effect tests Cont first and
// makes no empty set.
ZqContLists& AuraTicks::ListsOf(WorldEntity& player) {
    if (!player.Cont) player.Cont = std::make_shared<ZqContLists>();
    return *player.Cont;
}

int64_t AuraTicks::Stamp() {
    return ZqContAura::NowMs ? ZqContAura::NowMs() : 0;
}

// Party members are skipped because one last effect would replace the fuller lists that
// PartyMemberCont gave them.
void AuraTicks::OnLastEffectChanged(uint8_t kind, uint32_t serial, uint16_t code) {
    if (kind != 0 || IsPartyMate(serial)) return;
    if (const EntityRef player = PlayerInView(serial)) ListsOf(*player).ApplyLastEffect(code, Stamp());
}

void AuraTicks::PartyMemberCont(ByteView body) {
    using Member = _party_member_info_upd;
    // The subtraction below relies on this check: with a body shorter than the count byte's end,
    // the unsigned size would wrap.
    if (!Holds(body, &Member::byEffectNum)) return;
    const Member member = DecodeRecord<Member>(body);
    const EntityRef player = PlayerInView(member.dwMemSerial);
    if (!player) return;
    ZqContLists& lists = ListsOf(*player);
    lists.Clear();
    // The count byte may promise more than the body holds; only the entries that are there count.
    const size_t there = (body.size() - WireEnd(&Member::byEffectNum)) / WireSize<_party_member_info_upd___EFFECT>;
    // The division drops a partly received entry: a count byte of 5 with room for two and a half
    // entries adds 2. MaxEffects keeps the index inside the record's array.
    const size_t count = std::min({size_t{member.byEffectNum}, there, Member::MaxEffects});
    const int64_t now = Stamp();
    for (size_t i = 0; i < count; ++i) {
        lists.AddCode(member.Effect[i].wEffectCode, now);
    }
}

void AuraTicks::PartyMemberContEffect(uint32_t serial, bool add, uint16_t code) {
    const EntityRef player = PlayerInView(serial);
    if (!player) return;
    if (add) {
        ListsOf(*player).AddCode(code, Stamp());
    } else if (player->Cont) {
        player->Cont->RemoveCode(code);
    }
}

AuraTicks::Scene AuraTicks::Current() const {
    Scene scene;
    const ZqWorldView* world = _context.World();
    // With no world view, Model and ViewOf stay unset; the builders then return empty lists, which
    // the ticks still pass on.
    if (!world) return scene;
    const LoginContext& login = _context;
    scene.Model = &login.Model;
    scene.ViewOf = [world](const WorldEntity* entity) { return world->ViewOf(entity); };
    scene.Avatar = world->Avatar();
    scene.AvatarDead = login.Combat.Dead;
    scene.SelfFlags = login.Model.SelfStateFlag;
    scene.SelfCarrier = _war.IAmChipCarrier;
    scene.SelfRace = _war.MyRace();
    scene.SelfBuffs = &login.Step3.Effects.Buffs;
    scene.SelfGuild = login.Step3.Group.GuildSerial;
    const Handle<Camera> camera = world->MainCamera();
    const NodeHandle root = ZqFx::Root;
    if (camera && root) {
        scene.Camera = root->InverseTransformPoint(camera->GetNode().Position());
        // The effect root is asked again rather than held, so that the function needs no room of its own.
        scene.Where = [](const CharacterView& view) {
            return ZqFx::Root->InverseTransformPoint(view.GetNode().Position());
        };
    }
    scene.GroupTargets = GroupTargets;
    // An unbound GuildOf gives NoTarget, which NoGuild takes for no guild, so the grade is 0 and
    // not the unknown -1.
    scene.PlayerGrade = [this](const WorldEntity& player) {
        return GuildGrade(GuildOf ? GuildOf(player.Serial) : NoTarget, false);
    };
    scene.SelfGrade = [this] { return GuildGrade(_context.Step3.Group.GuildSerial, true); };
    scene.NeedGuild = [this](uint32_t serial) {
        const uint32_t guild = serial == 0 ? _context.Step3.Group.GuildSerial : GuildOf ? GuildOf(serial) : NoTarget;
        if (AskGuild && !NoGuild(guild)) AskGuild(guild);
    };
    return scene;
}

void AuraTicks::TickCarrierAura() {
    const Scene scene = Current();
    ZqCarrierAura::Update(Carriers(scene));
}

void AuraTicks::TickBuffAura() {
    const Scene scene = Current();
    ZqBuffAura::Update(BuffWants(scene));
}

void AuraTicks::TickRankAura() {
    const Scene scene = Current();
    ZqRankAuras::Update(Ranks.Wishes(scene));
}

std::vector<ZqCarrierAura::Carrier> AuraTicks::Carriers(const Scene& scene) {
    std::vector<ZqCarrierAura::Carrier> carriers;
    if (!scene.Model || !scene.ViewOf) return carriers;
    for (const EntityRef& entity : scene.Model->Entities()) {
        if (entity->Kind != ObjKind::Player || entity->Dead || !ZqCarrierAura::Carries(entity->StateFlag)) continue;
        if (CharacterView* view = scene.ViewOf(entity.get()))
            carriers.push_back({Handle<CharacterView>(view), RaceOf(entity->RaceSex)});
    }
    if ((ZqCarrierAura::Carries(scene.SelfFlags) || scene.SelfCarrier) && scene.Avatar && !scene.AvatarDead)
        carriers.push_back({scene.Avatar, scene.SelfRace});
    return carriers;
}

// Dead, stealthed and far players stay in the list as hidden, whereas Carriers leaves dead ones
// out. Players with no effects or no view get no entry.
std::vector<ZqBuffAura::Want> AuraTicks::BuffWants(const Scene& scene) {
    std::vector<ZqBuffAura::Want> wants;
    if (!scene.Model || !scene.ViewOf) return wants;
    const auto far = [&](const CharacterView& view) {
        return scene.Camera && scene.Where && ZqContAura::TooFar(*scene.Camera, scene.Where(view));
    };
    for (const EntityRef& entity : scene.Model->Entities()) {
        if (entity->Kind != ObjKind::Player || !entity->Cont || entity->Cont->Count() == 0) continue;
        CharacterView* view = scene.ViewOf(entity.get());
        if (!view) continue;
        const bool hidden = entity->Dead || entity->StealthLook == StealthLook::Hidden || far(*view);
        wants.push_back({Handle<CharacterView>(view), entity->Cont->AuraId(0), entity->Cont->AuraId(1), hidden});
    }
    if (scene.Avatar && scene.SelfBuffs && !scene.SelfBuffs->empty()) {
        wants.push_back({scene.Avatar, ZqContAura::AvatarAuraId(*scene.SelfBuffs, 0),
                         ZqContAura::AvatarAuraId(*scene.SelfBuffs, 1), scene.AvatarDead || far(*scene.Avatar)});
    }
    return wants;
}

// Seen separates the first call from a change. Flags of 0 on first sight equal the initial Last,
// yet still reach OnStateFlag, and a first call never reports a reset. If the next frame brings 4,
// OnStateFlag runs and Resets(4) decides the result; a further frame with 4 runs only OnFrame.
bool AuraTicks::StepRank(RankState& state, uint64_t flags) {
    bool reset = false;
    if (!state.Seen || flags != state.Last) {
        state.Byte = ZqRankAura::OnStateFlag(state.Byte, flags);
        if (state.Seen) reset = ZqRankAura::Resets(flags);
        state.Last = flags;
        state.Seen = true;
    }
    state.Byte = ZqRankAura::OnFrame(state.Byte, flags);
    return reset;
}

template <class Grade>
ZqRankAuras::In AuraTicks::RankFrame(RankState& state, Handle<CharacterView> view, uint64_t flags, int race,
                                     Grade&& grade) {
    // Stepped first, because the byte that this frame's flags leave decides whether the grade is
    // asked at all.
    const bool reset = StepRank(state, flags);
    const int known = state.Byte == 1 ? grade() : 0;
    return {.View = std::move(view),
            .W = ZqRankAura::Frame(state.Byte, flags, race, known, false),
            .Reset = reset,
            .Hidden = false,
            .Marker = -1};
}

// An incomplete scene returns before the clean-up at the end, so kept ranks survive a frame
// without a world.
const std::vector<ZqRankAuras::In>& AuraTicks::RankBook::Wishes(const Scene& scene) {
    std::vector<ZqRankAuras::In>& wishes = _wishes;
    wishes.clear();
    if (!scene.Model || !scene.ViewOf) return wishes;
    for (const EntityRef& entity : scene.Model->Entities()) {
        if (entity->Kind != ObjKind::Player && entity->Kind != ObjKind::Monster) continue;
        CharacterView* view = scene.ViewOf(entity.get());
        // A player without a view keeps its stored rank untouched, so flags that differ once the
        // view is back count as a change.
        if (!view) continue;
        const int marker = ZqRankAura::MarkerKind(scene.GroupTargets, entity->Serial);
        const bool hidden = entity->StealthLook == StealthLook::Hidden;
        if (entity->Kind == ObjKind::Monster) {
            // A monster shows only a group target's marker.
            if (marker >= 0)
                wishes.push_back({.View = Handle<CharacterView>(view), .Hidden = hidden, .Marker = marker});
            continue;
        }
        auto& [held, state] = _rank[entity->Key()];
        // A new map entry holds a null reference, so this also fills it in. When another entity
        // has taken over the key, the state starts again and its first flags cause no reset.
        if (held != entity) {
            held = entity;
            state = {};
        }
        const auto grade = [&] { return scene.PlayerGrade ? scene.PlayerGrade(*entity) : 0; };
        ZqRankAuras::In in =
            RankFrame(state, Handle<CharacterView>(view), entity->StateFlag, RaceOf(entity->RaceSex), grade);
        if (in.W.NeedGuild && scene.NeedGuild) scene.NeedGuild(entity->Serial);
        in.Hidden = hidden;
        in.Marker = marker;
        wishes.push_back(in);
    }
    if (scene.Avatar && scene.SelfBuffs) {
        const auto grade = [&] { return scene.SelfGrade ? scene.SelfGrade() : 0; };
        ZqRankAuras::In in = RankFrame(_self, scene.Avatar, scene.SelfFlags, scene.SelfRace, grade);
        if (in.W.NeedGuild && scene.NeedGuild) scene.NeedGuild(0);
        wishes.push_back(in);
    }
    // Runs after the loop, which has already swapped in the current entity for players with a
    // view. The held reference is set in the same pass that makes the entry, so it can be
    // dereferenced here.
    std::erase_if(_rank, [&](const auto& entry) {
        const EntityRef& held = entry.second.first;
        return scene.Model->TryGet(held->Kind, held->Serial) != held;
    });
    return wishes;
}

}  // namespace zq
