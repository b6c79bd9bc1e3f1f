/*
 * Lets a summoner call an animus out of a stone, has it follow and fight beside him, and puts it
 * away again. The request handlers change only the entry that `_out` keeps per avatar serial; the
 * running and the blows come from `Tick`, which calls `Fight` for an animus with a foe and
 * otherwise keeps it near its master. The stone is the lasting record: `Dur` holds the experience
 * and `Upt` the HP and FP, so fights write to the stone and a later recall reads it. Every way of
 * losing an animus goes through `Dismiss`, which ends its entry.
 */
#include "server/World/SummonFeature.h"

#include <algorithm>
#include <cmath>

#include "Base/Format.h"
#include "Game/Animus/ZqAnimusData.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CombatRequestRecords.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/UnitRecords.h"
#include "Protocol/Records/WorldAnimusRecords.h"
#include "Protocol/Records/WorldAnswerRecords.h"
#include "Protocol/Records/WorldRequestRecords.h"
#include "Protocol/ZqWire.h"
#include "server/Admin/AdminCommands.h"

namespace zq {
namespace {

/// A position in whole server units, its fractions cut off as the animus's messages always had them.
std::array<int16_t, 3> Truncated(const Point3& at) {
    // The cast cuts towards zero, so -12.7 becomes -12 and 12.7 becomes 12. The coordinates must
    // fit in 16 bits, since a float beyond that range has no defined result here.
    return {static_cast<int16_t>(at[0]), static_cast<int16_t>(at[1]), static_cast<int16_t>(at[2])};
}

/// A stone's points: HP in the low 16 bits, FP in the high 16 bits, as the client reads them.
uint32_t Packed(int hp, int fp) {
    // 100 HP and 50 FP give 50 * 65536 + 100 = 3276900. The clamp keeps an HP above 65535 from
    // spilling into the FP half and turns a negative into 0.
    return static_cast<uint32_t>(std::clamp(fp, 0, 0xFFFF)) << 16 | static_cast<uint32_t>(std::clamp(hp, 0, 0xFFFF));
}

// A kind and experience without a row in the level table yield 1 HP and 1 FP, so that a new stone
// never begins at zero.
uint32_t FullPoints(int kind, uint32_t exp) {
    const ZqAnimusData::Level* row = ZqAnimusData::LevelOf(kind, exp);
    return row ? Packed(row->hp, row->fp) : Packed(1, 1);
}

/// The client takes a speed below 40 for a fifteenth of its units a second: 3 is 45, a little above a run.
constexpr float FollowSpeed = 3;

bool IsSummoner(const CharacterRecord& character) {
    return character.RaceSex == 2 || character.RaceSex == 3;
}

// The level is not stored in the stone; it is worked out from kind and experience whenever needed,
// with 1 where the table has no row.
int Level(int kind, uint32_t exp) {
    const ZqAnimusData::Level* row = ZqAnimusData::LevelOf(kind, exp);
    return row ? row->lv : 1;
}

}  // namespace

// Hooks the feature into the entry, the zone router, the close and enter events, the tick and the
// admin commands. The handlers hold `this`, so the object must outlive all that can still call
// them.
SummonFeature::SummonFeature(ServerContext& context, WorldPresence& world, EntryFeature& entry, ItemFeature& items,
                             MonsterHerds& monsters)
    : _context(context), _clients(*context.Clients), _world(world), _items(items), _monsters(monsters) {
    // Without the feature the animus list stays empty and every animus request is unknown to the server.
    if (!context.Options.Animus) return;
    entry.AnimusDownload = [this](ZoneClient& client) { return Download(client); };
    Router& router = context.ZoneRouter;
    router.Take(Op::animus_recall_request_clzo, [this](Peer& peer, ByteView body) { OnRecall(peer, body); });
    router.Take(Op::animus_return_request_clzo, [this](Peer& peer, ByteView) { OnReturn(peer); });
    router.Take(Op::animus_command_request_clzo, [this](Peer& peer, ByteView body) { OnMode(peer, body); });
    router.Take(Op::animus_target_request_clzo, [this](Peer& peer, ByteView body) { OnTarget(peer, body); });
    router.Take(Op::animus_inven_change_request_clzo, [this](Peer& peer, ByteView body) { OnStone(peer, body); });
    // A closing peer may have no zone client yet, hence the test of what `Find` gives. Without
    // this the entry would outlive its summoner's connection.
    context.ClosedHandlers.push_back([this](Peer& peer) {
        if (ZoneClient* client = _clients.Find(peer); client && OutOf(*client) != 0) Dismiss(*client, 0);
    });
    // A map change leaves the animus behind; the client summons it again on the new map.
    context.EnteredHandlers.push_back([this](ZoneClient& client) {
        if (OutOf(client) != 0) Dismiss(client, ReturnForMapChange);
    });
    context.Ticks.push_back([this](int64_t nowMs) { Tick(nowMs); });
    context.Admin->Add("/animus", "NAME", [this](auto words) {
        ZoneClient* client = _clients.ByName(AdminArguments::Word(words, 0));
        if (!client || !client->InWorld()) throw std::invalid_argument("no such player in the world");
        const uint32_t object = OutOf(*client);
        return object == 0 ? std::string("none out") : Format("out {0}", object);
    });
}

// The gate of the request handlers: after it they may use `client.Character` without a test. A
// request that comes too early is not answered but ends in the exception.
ZoneClient& SummonFeature::InWorld(Peer& peer) const {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || !client.Character) throw std::runtime_error("an animus request outside the world");
    return client;
}

// 0 means that none is out, so no animus may ever bear the object number 0.
uint32_t SummonFeature::OutOf(const ZoneClient& client) const {
    const auto found = _out.find(client.AvatarSerial);
    return found == _out.end() ? 0 : found->second.Object;
}

// Lists the stones in slot order and numbers them anew on the way, so serials from before this
// call no longer find the listed stones. The method is const but does change the character's items
// and the client's serial counter.
Bytes SummonFeature::Download(ZoneClient& client) const {
    std::vector<StoredItem*> stones;
    for (StoredItem& item : client.Character->Items)
        if (item.Storage == StorageCode::Animus) stones.push_back(&item);
    // The items lie in one vector, so their addresses keep the order in which they came among equal slots.
    std::ranges::sort(
        stones, [](const StoredItem* a, const StoredItem* b) { return std::pair(a->Slot, a) < std::pair(b->Slot, b); });
    // Cut before the loop, as `at()` throws once the list's array is full. Stones beyond the limit
    // are neither listed nor renumbered.
    if (stones.size() > MostStones) stones.resize(MostStones);
    using List = _animus_download_result_zocl;
    // `byAnimusNum` is both the next free place while filling and the count by which the list is
    // encoded.
    List list{};
    for (StoredItem* stone : stones) {
        stone->Serial = client.NextSerial++;
        list.AnimusList.at(list.byAnimusNum++) = {
            .byItemIndex = static_cast<uint8_t>(stone->Index), .dwExp = stone->Dur, .dwParam = stone->Upt};
    }
    return EncodeCounted(list, &List::AnimusList, list.byAnimusNum);
}

// The checks run in order and the first that fails names the answer; nothing is changed until all
// have passed. Then the entry is made, the summoner gets the points, and the watchers get the new
// animus.
void SummonFeature::OnRecall(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer);
    CharacterRecord& character = *client.Character;
    const auto serial = static_cast<uint16_t>(ZqWire::Read<_animus_recall_request_clzo>(body).dwStoneSerial);
    // The points that the client names are only its view; the stone's own are what comes out.
    const auto refuse = [&](uint8_t code) { peer.Send(_animus_recall_result_zocl{.byErrCode = code}); };
    if (!IsSummoner(character)) return refuse(NotSummoner);
    if (character.Hp <= 0 || client.Dead) return refuse(WhileDead);
    // `_out` holds one entry for each avatar, so a second recall would overwrite the first animus
    // while the watchers still see it.
    if (OutOf(client) != 0) return refuse(AlreadyOut);
    StoredItem* stone = _items.Find(client, StorageCode::Animus, serial);
    if (!stone) return refuse(NoStone);
    const int kind = stone->Index;
    // Each recall takes a new number, even for the same stone. Messages carry it whole as
    // `dwSerial` and its low 16 bits as `wIndex`, so 65537 goes out with index 1.
    const uint32_t object = _nextObject++;
    const Out out{.Object = object,
                  .Stone = serial,
                  .Kind = static_cast<uint16_t>(kind),
                  .Level = static_cast<uint8_t>(Level(kind, stone->Dur)),
                  .At = Beside(character.Pos)};
    _out[client.AvatarSerial] = out;
    // The reverse of `Packed`: 3276900 gives 100 HP and 50 FP.
    const auto hp = static_cast<uint16_t>(stone->Upt & 0xFFFF);
    const auto fp = static_cast<uint16_t>(stone->Upt >> 16);
    // `wLeftFP` is the summoner's own FP, not the animus's. It is held at 0 or more because a
    // negative would wrap to a large number in the unsigned field.
    peer.Send(_animus_recall_result_zocl{.dwAnimusSerial = object,
                                         .wHP = hp,
                                         .wFP = fp,
                                         .dwExp = stone->Dur,
                                         .wLeftFP = static_cast<uint16_t>(std::max(0, character.Fp))});
    _world.ToWatchers(client,
                      ZqWire::Build(_animus_create_zocl{.wIndex = static_cast<uint16_t>(object),
                                                        .wRecIndex = out.Kind,
                                                        .dwSerial = object,
                                                        .zPos = Truncated(out.At),
                                                        .byLv = out.Level,
                                                        .dwMasterSerial = client.AvatarSerial}),
                      true);
    ++Summoned;
    _context.Log.Info("animus", "{0} summons animus {1} (kind {2}) as {3}", character.Name, serial, kind, object);
}

// It stands a step beside its summoner.
Point3 SummonFeature::Beside(const Point3& master) {
    // The step goes along the two ground axes, 0 and 2; the height is the master's. That puts it
    // about 17 units away.
    return {master[0] + 12, master[1], master[2] + 12};
}

void SummonFeature::Tick(int64_t nowMs) {
    const bool mention = nowMs - _lastMentionMs >= MentionEveryMs;
    if (mention) _lastMentionMs = nowMs;
    // The keys are copied first because `Fight` may erase from `_out`, which must not happen in
    // the middle of a walk over it.
    std::vector<uint32_t> avatars;
    for (const auto& entry : _out)
        avatars.push_back(entry.first);
    // A fight may end with the animus gone, so each is looked up again.
    for (const uint32_t avatar : avatars) {
        ZoneClient* master = _clients.ByAvatar(avatar);
        const auto found = _out.find(avatar);
        if (!master || !master->InWorld() || found == _out.end()) continue;
        Out& out = found->second;
        // After false the entry is erased and `out` refers to nothing, so the rest of the loop
        // must be skipped.
        if (out.Foe != 0 && !Fight(*master, out, nowMs)) continue;
        const Point3& at = master->Character->Pos;
        // A foe given up in `Fight` just now leaves `Foe` at 0, so the way back starts in this
        // same tick. Height does not count towards the leash.
        if (out.Foe == 0 && std::hypot(at[0] - out.At[0], at[2] - out.At[2]) > Leash) {
            Walk(*master, out, Beside(at));
            ++Follows;
        }
        if (!mention) continue;
        _world.ToWatchers(*master,
                          ZqWire::Build(_animus_fixpositon_zocl{.wRecIndex = out.Kind,
                                                                .wIndex = static_cast<uint16_t>(out.Object),
                                                                .dwSerial = out.Object,
                                                                .zCur = Truncated(out.At),
                                                                .byLv = out.Level,
                                                                .dwMasterSerial = avatar}),
                          true);
        ++Mentions;
    }
}

// The server puts the animus at its goal at once, while the clients show it running there from
// `zCur`. A caller to whom the travel time matters must reckon it himself, as `Fight` does.
void SummonFeature::Walk(ZoneClient& master, Out& out, const Point3& to) {
    const Point3 from = out.At;
    out.At = to;
    const auto there = Truncated(out.At);
    _world.ToWatchers(
        master,
        ZqWire::Build(_animus_move_zocl{
            .dwSerial = out.Object, .zCur = Truncated(from), .zTar = {there[0], there[2]}, .fSpeed = FollowSpeed}),
        true);
}

// Does one step of the fight: gives the foe up, runs to it, or trades blows. False means that the
// animus was dismissed and `out` may no longer be used; true means that it is still out, with or
// without a foe.
bool SummonFeature::Fight(ZoneClient& master, Out& out, int64_t nowMs) {
    Monster* foe = _monsters.Find(out.Foe);
    const Point3& home = master.Character->Pos;
    // A foe that died, left the map or ran beyond the summoner's leash is given up, and the animus comes back.
    if (!foe || !foe->Alive || foe->Map != master.Character->Map ||
        GroundDistance(foe->Pos, home) > CombatFeature::ChaseRange) {
        out.Foe = 0;
        return true;
    }
    if (GroundDistance(foe->Pos, out.At) > StrikeReach) {
        // The goal lies half the strike reach from the foe, which leaves room for the foe to shift
        // a little before the next step.
        const Point3 to{foe->Pos[0] + StrikeReach / 2, foe->Pos[1], foe->Pos[2]};
        // Neither strikes before the animus has got there, as those who watch it run see it.
        const float seconds = GroundDistance(to, out.At) / (FollowSpeed * ZqTables::SpeedUnit);
        // At 45 units a second a run of 90 units holds both sides back for 2000 ms. This has to
        // come before `Walk`, which overwrites the `out.At` that the distance is measured from.
        out.NextStrikeMs = out.FoeStrikeMs = nowMs + static_cast<int64_t>(seconds * 1000);
        Walk(master, out, to);
        return true;
    }
    // Looked up at every step, since the HP and experience live in the stone. If it is no longer
    // in the animus storage, the animus falls.
    StoredItem* stone = _items.Find(master, StorageCode::Animus, out.Stone);
    if (!stone) {
        Dismiss(master, ReturnFallen);
        return false;
    }
    // The summoner and the monster may stand apart and be seen by different players, so each blow
    // is told around both.
    const auto tell = [&](const Bytes& frame) {
        _world.ToWatchers(master, frame, true);
        _monsters.ToWatchers(*foe, frame, &master);
    };
    if (nowMs >= out.NextStrikeMs) {
        out.NextStrikeMs = nowMs + StrikeEveryMs;
        const bool critical = _context.Rng.Range(0, 100) < CombatFeature::CriticalPercent;
        // At level 10 with a roll of 3 this is 20 + 60 + 3 = 83, or 166 when critical.
        const int damage = (20 + 6 * out.Level + _context.Rng.Range(0, 6)) * (critical ? 2 : 1);
        tell(CombatFeature::AttackResultFrame(CombatKind::Animus, out.Object, critical, CombatKind::Monster,
                                              foe->Serial, damage));
        ++Strikes;
        _monsters.Wound(*foe, damage);
        if (foe->Hp <= 0) {
            // The kill is the summoner's, with its loot; the animus learns from it.
            _monsters.Kill(*foe);
            _items.DropLoot(*foe, master);
            ++Kills;
            out.Foe = 0;
            // A monster of level 5 gives 100 experience. The return that follows keeps a slain
            // monster from striking back.
            Learn(master, out, *stone, static_cast<uint32_t>(20 * foe->Kind->Level));
            return true;
        }
    }
    // The monster strikes back at the animus while no player holds it.
    if (foe->Foe != 0 || foe->Dummy || nowMs < out.FoeStrikeMs) return true;
    out.FoeStrikeMs = nowMs + CombatFeature::StrikeEveryMs;
    // A monster of level 5 with a roll of 2 deals 2 + 10 + 2 = 14.
    const int damage = 2 + 2 * foe->Kind->Level + _context.Rng.Range(0, 3);
    tell(CombatFeature::AttackResultFrame(CombatKind::Monster, foe->Serial, false, CombatKind::Animus, out.Object,
                                          damage));
    const int hp = std::max(0, static_cast<int>(stone->Upt & 0xFFFF) - damage);
    // Only the low half is replaced and the FP stay: 3276900 less 14 HP becomes 3276886, which is
    // 50 FP and 86 HP.
    stone->Upt = (stone->Upt & 0xFFFF0000u) | static_cast<uint32_t>(hp);
    master.Link.Send(_animus_hp_inform_zocl{.wStoneSerial = out.Stone, .wLeftHP = static_cast<uint16_t>(hp)});
    _context.Accounts.Changed(*master.Login);
    if (hp > 0) return true;
    Dismiss(master, ReturnFallen);
    return false;
}

void SummonFeature::Learn(ZoneClient& master, Out& out, StoredItem& stone, uint32_t exp) {
    // Added in 64 bits and capped, so that 4294967290 + 100 stops at 4294967295 and does not wrap
    // to a beginner's experience.
    stone.Dur = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{stone.Dur} + exp, UINT32_MAX));
    master.Link.Send(_animus_exp_inform_zocl{.wStoneSerial = out.Stone, .dwExp = stone.Dur});
    _context.Accounts.Changed(*master.Login);
    const auto level = static_cast<uint8_t>(Level(out.Kind, stone.Dur));
    // The client hears of the experience each time, the watchers only of a changed level. A gain
    // over several levels is told once, with the last one.
    if (level == out.Level) return;
    out.Level = level;
    ++LevelUps;
    _world.ToWatchers(master,
                      ZqWire::Build(animus_level_up{
                          .wIndex = static_cast<uint16_t>(out.Object), .dwSerial = out.Object, .byLevel = level}),
                      true);
    _context.Log.Info("animus", "animus {0} reaches level {1}", out.Object, level);
}

// Answers by itself only when none is out; otherwise `Dismiss` sends the result, so the client
// gets one answer either way.
void SummonFeature::OnReturn(Peer& peer) {
    ZoneClient& client = InWorld(peer);
    if (OutOf(client) == 0) {
        peer.Send(_animus_return_result_zocl{.byErrCode = NoneOut});
        return;
    }
    Dismiss(client, 0);
}

// Does nothing when none is out. The stone keeps its points and experience, for they were written
// to it as they changed.
void SummonFeature::Dismiss(ZoneClient& client, uint8_t type) {
    const auto found = _out.find(client.AvatarSerial);
    if (found == _out.end()) return;
    // Copied before the erase, as the destroy record still needs the object number.
    const Out out = found->second;
    _out.erase(found);
    if (client.InWorld()) {
        client.Link.Send(_animus_return_result_zocl{.byReturnType = type});
        // One that fell stays a moment as a corpse.
        _world.ToWatchers(client,
                          ZqWire::Build(_animus_destroy_zocl{.wIndex = static_cast<uint16_t>(out.Object),
                                                             .dwSerial = out.Object,
                                                             .byDestroyCode = uint8_t(type == ReturnFallen ? 1 : 0)}),
                          true);
    }
    ++Returned;
}

void SummonFeature::OnMode(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer);
    const uint8_t mode = ZqWire::Read<_animus_command_request_clzo>(body).byCommand;
    // Modes other than 0 and 1 are reported and get no answer. A valid mode with no animus out is
    // passed over in silence.
    if (mode > 1) {
        _context.Violations.Report(peer, Format("animus mode {0}", mode));
        return;
    }
    const auto found = _out.find(client.AvatarSerial);
    if (found == _out.end()) return;
    found->second.Mode = mode;
    // Told to move, it leaves its fight and follows.
    if (mode == 1) found->second.Foe = 0;
    ++Commands;
    peer.Send(_animus_command_inform_zocl{.byCommand = mode});
}

// Only names the foe; the run and the blows follow from the next `Tick`. A refused target leaves
// the earlier foe as it was.
void SummonFeature::OnTarget(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer);
    ++Commands;
    const auto found = _out.find(client.AvatarSerial);
    if (found == _out.end()) return peer.Send(_animus_target_result_zocl{.byErrCode = NoneOut});
    // The index is not read: the serial makes it plain.
    const _CHRID target = ZqWire::Read<_animus_target_request_clzo>(body).idDst;
    const auto kind = static_cast<CombatKind>(target.byID);
    // A target of another kind gives null here and is refused with `NoTarget`. The test below
    // matches the one in `Fight`, so that a foe is not accepted only to be dropped at once.
    const Monster* monster = kind == CombatKind::Monster ? _monsters.Find(target.dwSerial) : nullptr;
    // Only a living monster of the summoner's map, within the reach of a chase, can be fought.
    if (!monster || !monster->Alive || monster->Map != client.Character->Map ||
        GroundDistance(monster->Pos, client.Character->Pos) > CombatFeature::ChaseRange)
        return peer.Send(_animus_target_result_zocl{.byErrCode = NoTarget});
    found->second.Foe = monster->Serial;
    peer.Send(_animus_target_result_zocl{.byErrCode = 0});
}

// Moves a stone from the bag to the animus storage. It stays the same item with the same serial,
// by which `OnRecall` can then find it.
void SummonFeature::OnStone(Peer& peer, ByteView body) {
    ZoneClient& client = InWorld(peer);
    const auto request = ZqWire::Read<_animus_inven_change_request_clzo>(body);
    const uint16_t serial = request.wItemSerial;
    StoredItem* stone =
        request.byStorageCode == StorageCode::Bag ? _items.Find(client, StorageCode::Bag, serial) : nullptr;
    if (!stone || stone->Table != StoneTable) {
        peer.Send(_animus_inven_change_result_zocl{.byErrCode = NotAStone});
        return;
    }
    // Counted before the stone changes its storage, or it would count itself. With two held, the
    // new one gets slot 2.
    const auto held = std::ranges::count(client.Character->Items, StorageCode::Animus, &StoredItem::Storage);
    if (static_cast<size_t>(held) >= MostStones) {
        peer.Send(_animus_inven_change_result_zocl{.byErrCode = StorageFull});
        return;
    }
    // A new stone holds a fresh animus: no experience and its first level's points.
    stone->Storage = StorageCode::Animus;
    stone->Slot = static_cast<int>(held);
    stone->Dur = 0;
    stone->Upt = FullPoints(stone->Index, 0);
    _context.Accounts.Changed(*client.Login);
    peer.Send(_animus_inven_change_result_zocl{.byErrCode = 0});
    peer.Send(_animus_hp_inform_zocl{.wStoneSerial = serial, .wLeftHP = static_cast<uint16_t>(stone->Upt & 0xFFFF)});
    peer.Send(_animus_fp_inform_zocl{.wStoneSerial = serial, .wLeftFP = static_cast<uint16_t>(stone->Upt >> 16)});
    // `dwExp` is left out and so goes as zero, the same as the stone's new `Dur`.
    peer.Send(_animus_exp_inform_zocl{.wStoneSerial = serial});
}

}  // namespace zq
