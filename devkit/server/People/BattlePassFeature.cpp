/*
 * Runs a two-season reward track for each character: it builds the reward tables, reports the
 * state, and pays out claims. A holder is made on first use and keeps the points, the claimed bits
 * and the pass for both seasons. Claims pass from OnClaim through Take, or TakeAll and then Take,
 * to Give, and the claimed mark is set only once Give has succeeded. Each claim that is not thrown
 * out is answered with the whole state plus a result code. The hash in that state lets the client
 * find out whether its copy of the running season's table is current; if not, its query brings the
 * tables of both seasons.
 */
#include "server/People/BattlePassFeature.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/PassRecords.h"
#include "Protocol/Records/WorkRequests.h"
#include "server/People/CreditsFeature.h"
#include "server/People/ItemFeature.h"

namespace zq {
namespace {

constexpr uint8_t Version = 1;
// TableParts fills the reward array of one pass_rewards up to this many entries, so it must not
// exceed the size of that array.
constexpr size_t PerPart = 40;
constexpr uint8_t SeasonPass = 2;
// The same amounts go out in each state, 28 days and 3 days in seconds; nothing here counts them
// down.
constexpr uint32_t CurrentLeft = 28 * 86400, PreviousLeft = 3 * 86400;

// Events, branches, reward kinds and results as the client numbers them.
constexpr uint8_t StateEvent = 0, ClaimAnswer = 1, LevelReached = 2, TicketAnswer = 3;
// Free, Premium and Chest mark rows of the table. Ticket and All occur only in claims, so Take is
// never called with them.
constexpr uint8_t Free = 0, Premium = 1, Chest = 2, Ticket = 254, All = 255;
constexpr uint8_t ItemKind = 1, MoneyKind = 2;
constexpr uint8_t Ok = 0, NotReached = 1, AlreadyClaimed = 2, Bad = 3, Off = 4, PremiumLocked = 7, LowLevel = 8,
                  BagFull = 9, SeasonClosed = 10, Nothing = 13, NoCredits = 14;
// The sample game's healing draughts.
constexpr uint8_t PotionTable = 13;

// Levels count from 1 and bits from 0, lowest bit first: level 10 is bit 1 of byte 1. Level 0
// would index wrongly, so callers check the range first.
bool Bit(const uint8_t* bytes, int level) {
    return (bytes[(level - 1) / 8] >> ((level - 1) % 8) & 1) != 0;
}

void SetBit(uint8_t* bytes, int level) {
    bytes[(level - 1) / 8] = static_cast<uint8_t>(bytes[(level - 1) / 8] | 1 << ((level - 1) % 8));
}

// Each level gives one free row and one premium row. In the current season level 7 pays 150 * 7 =
// 1050 money, while level 10, a multiple of five, gives two potions instead. With the two chest
// rows that makes 62 rows. Any change here alters the hash, which is what makes clients fetch the
// table again.
std::vector<BattlePassFeature::Reward> MakeTable(uint32_t season) {
    // The previous season paid a little less; the tables differ, so do their hashes.
    const uint32_t money = season == BattlePassFeature::CurrentId ? 150 : 100;
    std::vector<BattlePassFeature::Reward> table;
    for (uint16_t level = 1; level <= BattlePassFeature::Levels; ++level) {
        if (level % 5 == 0) {
            table.push_back({.Level = level, .Branch = Free, .Kind = ItemKind, .Table = PotionTable, .Amount = 2});
        } else {
            table.push_back({.Level = level, .Branch = Free, .Kind = MoneyKind, .Amount = money * level});
        }
        table.push_back({.Level = level, .Branch = Premium, .Kind = ItemKind, .Table = PotionTable, .Amount = 3});
    }
    // Chest rows carry level 0 because every chest pays the same; Take ignores their level. The
    // item stands before the money, so when Give cannot place the item it returns before any money
    // is paid.
    table.push_back({.Level = 0, .Branch = Chest, .Kind = ItemKind, .Table = PotionTable, .Amount = 5});
    table.push_back({.Level = 0, .Branch = Chest, .Kind = MoneyKind, .Amount = 1000});
    return table;
}

}  // namespace

BattlePassFeature::BattlePassFeature(ServerContext& context, ZoneClients& clients, ItemFeature& items,
                                     CreditsFeature& credits)
    : _clients(clients), _items(items), _credits(credits) {
    Router& router = context.ZoneRouter;
    router.Take(Op::pass_query, [this](Peer& peer, ByteView body) { OnQuery(peer, body); });
    router.Take(Op::pass_claim, [this](Peer& peer, ByteView body) { OnClaim(peer, body); });
    // The client never asks before its first state, so the state comes unasked with every entry to the world.
    context.EnteredHandlers.push_back([this](ZoneClient& client) { Send(client, StateEvent, Ok, 0, 0); });
}

BattlePassFeature::Holder& BattlePassFeature::HolderOf(const ZoneClient& client) {
    if (!client.Character) throw std::runtime_error("the battle pass before the world");
    // The starting points are set only when the entry is new, so later calls never reset them.
    // References into the map stay valid while other holders are added.
    const auto [at, made] = _holders.try_emplace(client.Character->Serial);
    if (made) {
        at->second.Current.Points = StartPoints;
        at->second.Previous.Points = PreviousPoints;
    }
    return at->second;
}

const std::vector<BattlePassFeature::Reward>& BattlePassFeature::Table(uint32_t season) {
    // Built once, on the first call, so the returned references and the Reward pointers that Take
    // collects stay valid. An unknown season gets the empty table.
    static const std::vector<Reward> current = MakeTable(CurrentId), previous = MakeTable(PreviousId), none;
    return season == CurrentId ? current : season == PreviousId ? previous : none;
}

uint32_t BattlePassFeature::Hash(uint32_t season) {
    // FNV-1a over the season and its rewards; never 0, which the client reads as no table.
    uint32_t hash = 2166136261u;
    const auto mix = [&hash](uint32_t value) {
        // Takes the bytes lowest first by shifting, so the hash does not depend on the byte order
        // of the machine.
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (value >> shift) & 0xFF;
            hash *= 16777619u;
        }
    };
    mix(season);
    for (const Reward& r : Table(season)) {
        mix(r.Level);
        mix(uint32_t(r.Branch) << 16 | uint32_t(r.Kind) << 8 | r.Table);
        mix(r.Index);
        mix(r.Amount);
    }
    return hash == 0 ? 1 : hash;
}

std::vector<Bytes> BattlePassFeature::TableParts(uint32_t season) {
    const std::vector<Reward>& table = Table(season);
    // Rounds up: 62 rewards make (62 + 39) / 40 = 2 parts, of 40 and 22. An empty table still
    // yields one part with a count of 0.
    const size_t parts = std::max<size_t>(1, (table.size() + PerPart - 1) / PerPart);
    std::vector<Bytes> out;
    for (size_t part = 0; part < parts; ++part) {
        const size_t from = part * PerPart, to = std::min(table.size(), from + PerPart);
        pass_rewards rewards{.Version = Version,
                             .Season = season,
                             .TableHash = Hash(season),
                             .Part = static_cast<uint8_t>(part),
                             .Parts = static_cast<uint8_t>(parts),
                             .Count = static_cast<uint8_t>(to - from)};
        for (size_t i = from; i < to; ++i) {
            const Reward& r = table[i];
            rewards.Rewards[i - from] = {.Level = r.Level,
                                         .Branch = r.Branch,
                                         .Kind = r.Kind,
                                         .Table = r.Table,
                                         .Index = r.Index,
                                         .Amount = r.Amount};
        }
        out.push_back(EncodeCounted(rewards, &pass_rewards::Rewards, rewards.Count));
    }
    return out;
}

Bytes BattlePassFeature::State(const Holder& holder, uint8_t event, uint8_t result, uint8_t branch,
                               uint16_t level) const {
    pass_state state{.Version = Version,
                     .Event = event,
                     .Result = result,
                     .Branch = branch,
                     .Level = level,
                     .Enabled = static_cast<uint8_t>(holder.Enabled ? 1 : 0),
                     .PremiumMode = SeasonPass,
                     .PremiumOpen = static_cast<uint8_t>(holder.PremiumOpen ? 1 : 0),
                     .Retro = 1,  // the pass opens the premium rewards of the levels already reached
                     .Scope = 0,
                     .ClaimMinLevel = ClaimMinLevel,
                     .Levels = Levels,
                     .PointsPerLevel = PointsPerLevel,
                     .PointsPerChest = OverflowPoints,
                     .Chests = OverflowMax,
                     .PassPrice = TicketPrice,
                     .TableHash = Hash(CurrentId)};
    const std::array<std::pair<uint32_t, const Track*>, 2> seasons{
        {{CurrentId, &holder.Current}, {PreviousId, &holder.Previous}}};
    // The running season goes first and the previous one second; the time left is chosen by that
    // position.
    for (size_t s = 0; s < seasons.size(); ++s) {
        const auto [id, track] = seasons[s];
        state.Seasons[s] = {.Id = id,
                            .SecondsLeft = s == 0 ? CurrentLeft : PreviousLeft,
                            .Points = track->Points,
                            .ChestsClaimed = track->ChestsClaimed,
                            .PremiumAt = track->PremiumAt,
                            .Claimed = track->Claimed};
    }
    const auto bytes = EncodeRecord(state);
    return Bytes(bytes.begin(), bytes.end());
}

void BattlePassFeature::Send(ZoneClient& client, uint8_t event, uint8_t result, uint8_t branch, uint16_t level) {
    if (!client.InWorld()) throw std::runtime_error("the battle pass outside the world");
    client.Link.Send(Op::pass_state, State(HolderOf(client), event, result, branch, level));
}

void BattlePassFeature::OnQuery(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    // The client asks in answer to a state it was sent, so its query can cross a map move on the wire; the state
    // comes again when the new map is entered.
    if (client.Stage == ClientStage::MapLoading) return;
    Send(client, StateEvent, Ok, 0, 0);
    // Only the running season's hash is compared, but a mismatch sends both tables. The state has
    // already gone out, so a client with a matching table still gets its answer.
    if (ZqWire::Read<pass_query>(body).dwTableHash == Hash(CurrentId)) return;
    // A table that the client lacks, or holds from before, comes whole, with the previous season's.
    for (const uint32_t season : {CurrentId, PreviousId}) {
        for (const Bytes& part : TableParts(season))
            client.Link.Send(Op::pass_rewards, part);
    }
    ++TablesSent;
}

uint8_t BattlePassFeature::Give(ZoneClient& client, const std::vector<const Reward*>& rewards) {
    // Room first, so that a full bag takes nothing of the cell.
    const size_t items = std::ranges::count_if(rewards, [](const Reward* r) { return r->Kind == ItemKind; });
    // Counts one free slot for each item reward, whatever its amount; money needs none. The two
    // counts may differ in signedness, and cmp_greater compares them without a conversion that
    // would turn a negative value into a huge one.
    if (std::cmp_greater(items, _items.FreeBagSlots(*client.Character))) return BagFull;
    for (const Reward* r : rewards) {
        if (r->Kind == ItemKind) {
            if (!_items.Give(client, r->Table, r->Index, r->Amount)) return BagFull;
        } else if (r->Kind == MoneyKind) {
            _items.AddMoney(client, r->Amount, 0);
        }
    }
    return Ok;
}

// Checks run from the shape of the request to what the character has earned, and nothing changes
// before Give. For a chest, level is the number of the chest, from 1 to OverflowMax.
uint8_t BattlePassFeature::Take(ZoneClient& client, Holder& holder, Track& track, uint32_t season, uint8_t branch,
                                int level) {
    std::vector<const Reward*> rewards;
    for (const Reward& r : Table(season))
        if (r.Branch == branch && (branch == Chest || r.Level == level)) rewards.push_back(&r);
    if (branch == Chest) {
        if (level < 1 || level > OverflowMax || rewards.empty()) return Bad;
        if (track.ChestsClaimed >= level) return AlreadyClaimed;
        // Chests are stored as a count, not as bits, so they must be taken in order: with one
        // claimed, only number 2 is accepted.
        if (level != track.ChestsClaimed + 1) return Bad;
        // Chest n needs all 30 levels and n overflow steps: 3500, 4000 and 4500 points. The 3600
        // points that a new holder has in the previous season open just the first.
        if (track.Points < uint32_t(Levels) * PointsPerLevel + uint32_t(OverflowPoints) * uint32_t(level))
            return NotReached;
    } else {
        if (level < 1 || level > Levels || rewards.empty()) return Bad;
        // The first 16 bytes of Claimed hold the free branch and the last 16 the premium one. The
        // same offset is used when the bit is set below and in TakeAll.
        uint8_t* claimed = track.Claimed.data() + (branch == Premium ? 16 : 0);
        if (Bit(claimed, level)) return AlreadyClaimed;
        if (track.Points < uint32_t(PointsPerLevel) * uint32_t(level)) return NotReached;
        if (branch == Premium && (!holder.PremiumOpen || !Bit(track.PremiumAt.data(), level))) return PremiumLocked;
    }
    if (client.Character->Level < ClaimMinLevel) return LowLevel;
    // The reward is given before the claim is marked, so a claim refused for a full bag can be
    // made again later.
    if (const uint8_t given = Give(client, rewards); given != Ok) return given;
    if (branch == Chest) {
        track.ChestsClaimed = static_cast<uint8_t>(level);
    } else {
        SetBit(track.Claimed.data() + (branch == Premium ? 16 : 0), level);
    }
    ++Claims;
    return Ok;
}

// Walks both seasons, the running one first, and takes what is open. A full bag ends the walk with
// BagFull even if earlier cells were paid; those stay claimed, and a later call goes on with the
// rest.
uint8_t BattlePassFeature::TakeAll(ZoneClient& client, Holder& holder) {
    int taken = 0;
    for (const auto& [season, track] :
         {std::pair{CurrentId, &holder.Current}, std::pair{PreviousId, &holder.Previous}}) {
        for (int level = 1; level <= Levels; ++level) {
            for (const uint8_t branch : {Free, Premium}) {
                uint8_t* claimed = track->Claimed.data() + (branch == Premium ? 16 : 0);
                const bool open = branch == Free || (holder.PremiumOpen && Bit(track->PremiumAt.data(), level));
                // Skips cells that Take would refuse anyway. With 250 points, levels 1 and 2 pass
                // and level 3, which needs 300, does not.
                if (Bit(claimed, level) || !open || track->Points < uint32_t(PointsPerLevel) * uint32_t(level))
                    continue;
                const uint8_t result = Take(client, holder, *track, season, branch, level);
                if (result == BagFull) return BagFull;
                if (result == Ok) ++taken;
            }
        }
        // Starts at the next unclaimed chest. Each one needs more points than the last, so the
        // first refusal ends the search.
        for (int n = track->ChestsClaimed + 1; n <= OverflowMax; ++n) {
            const uint8_t result = Take(client, holder, *track, season, Chest, n);
            if (result == BagFull) return BagFull;
            if (result != Ok) break;
            ++taken;
        }
    }
    return taken > 0 ? Ok : Nothing;
}

void BattlePassFeature::OnClaim(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    Holder& holder = HolderOf(client);
    const auto claim = ZqWire::Read<pass_claim>(body);
    const uint8_t branch = claim.byBranch;
    const uint16_t level = claim.wLevel;
    const uint32_t season = claim.dwSeason;
    // A claimed level may go up to 128, the number of bits in 16 bytes; levels 31 to 128 pass here
    // and get Bad from Take. Ticket and All skip the level test.
    if ((branch > Chest && branch < Ticket) || (branch <= Chest && (level < 1 || level > 128)))
        throw std::runtime_error("a pass claim of no branch the client sends");
    if (!holder.Enabled) return Send(client, branch == Ticket ? TicketAnswer : ClaimAnswer, Off, branch, level);
    if (branch == Ticket) {
        uint8_t result = Ok;
        // Tested before Pay, so a second purchase costs no credits.
        if (holder.PremiumOpen) {
            result = AlreadyClaimed;
        } else if (!_credits.Pay(client, TicketPrice)) {
            result = NoCredits;
        } else {
            holder.PremiumOpen = true;
            // Every level of the running season counts as reached with the pass, those behind included.
            holder.Current.PremiumAt.fill(0xFF);
            ++TicketsSold;
        }
        return Send(client, TicketAnswer, result, branch, 0);
    }
    // Stands when the claim names neither season. All ignores the season in the request, and
    // season 0 means the running one.
    uint8_t result = SeasonClosed;
    if (branch == All) {
        result = TakeAll(client, holder);
    } else if (season == 0 || season == CurrentId) {
        result = Take(client, holder, holder.Current, CurrentId, branch, level);
    } else if (season == PreviousId) {
        result = Take(client, holder, holder.Previous, PreviousId, branch, level);
    }
    Send(client, ClaimAnswer, result, branch, branch == All ? 0 : level);
}

void BattlePassFeature::AddPoints(ZoneClient& client, uint32_t points) {
    Holder& holder = HolderOf(client);
    // Points past the last level no longer raise it, so from 3000 on only the plain state is sent.
    // One call sends one message even across several levels: 250 plus 300 points reports level 5
    // alone.
    const auto levelOf = [](uint32_t p) { return std::min<uint32_t>(Levels, p / PointsPerLevel); };
    const uint32_t before = levelOf(holder.Current.Points);
    holder.Current.Points += points;
    const uint32_t after = levelOf(holder.Current.Points);
    if (after > before) return Send(client, LevelReached, Ok, 0, static_cast<uint16_t>(after));
    Send(client, StateEvent, Ok, 0, 0);
}

void BattlePassFeature::SetEnabled(ZoneClient& client, bool on) {
    // Switching the pass off makes OnClaim answer Off to claims and purchases; points still add up
    // and queries are still answered.
    HolderOf(client).Enabled = on;
    Send(client, StateEvent, Ok, 0, 0);
}

}  // namespace zq
