/*
 * Decodes chain state messages into numbered slots, answers questions about stages and rewards,
 * and builds the request bodies sent back. A message passes StateShape, then ParseState, and
 * OnState stores the one chain it may carry. A stored chain is replaced as a whole and never
 * edited in place, so a ChainPtr held elsewhere stays a consistent snapshot. Version rises with
 * every accepted message and on Reset, which lets a reader notice changes by comparing numbers.
 * Stage numbers are 1-based throughout, with 0 meaning none.
 */
#include "Game/Chains/ZqChain.h"

#include <algorithm>

#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/DailyRecords.h"
#include "Protocol/Records/ServiceRequests.h"
#include "Protocol/ZqWire.h"

namespace zq {

// A replaceable default; an unknown item gives an empty string, which the text functions show as a
// question mark.
std::function<std::string(uint8_t, uint16_t)> ZqChain::ItemName = [](uint8_t table, uint16_t index) {
    const ItemDef* item = ZqStep3Data::ItemOf(ServerItemTable{table}, index);
    return item != nullptr ? item->Name() : std::string();
};

std::function<std::string(int16_t)> ZqChain::NpcName = [](int16_t store) {
    const StoreEntry* entry = ZqTables::Store(store);
    if (entry == nullptr || entry->name.empty()) return std::string();
    std::string name = ZqLang::Data(entry->name);
    // A translation that is empty or only spaces would show as a blank name, so the untranslated
    // table name is used instead.
    return name.find_first_not_of(' ') == std::string::npos ? entry->name : name;
};

bool ZqChain::Stage::HasNpc(int store) const {
    return store >= 0 && std::ranges::find(Npc, store) != Npc.end();
}

// Returns 0 both when every stage is claimed and when the chain has no stages.
int ZqChain::Chain::FirstOpen() const {
    for (size_t n = 0; n < E.size(); ++n) {
        if (E[n].St() != StageState::Claimed) return static_cast<int>(n) + 1;
    }
    return 0;
}

// Rewards are taken in order, so only the first unclaimed stage can qualify. With states claimed,
// in progress, done the answer is 0, although the third stage is finished.
int ZqChain::Chain::ClaimableStage() const {
    const int open = FirstOpen();
    return open > 0 && E[open - 1].St() == StageState::Done ? open : 0;
}

int ZqChain::Chain::ClaimedCount() const {
    return static_cast<int>(std::ranges::count_if(E, [](const Stage& s) { return s.St() == StageState::Claimed; }));
}

const ZqChain::Stage* ZqChain::Chain::StageAt(int n) const {
    return n >= 1 && n <= static_cast<int>(E.size()) ? &E[n - 1] : nullptr;
}

// Stops the build when the size constants and the wire records drift apart.
static_assert(ZqChain::StateSize == WireSize<chain_state> && ZqChain::EntrySize == WireSize<chain_state___stage>);

bool ZqChain::StateShape(ByteView body) {
    // The fit test runs first, so the version is read only from a body that matches the message
    // layout.
    return ZqMessages::Fits(Op::chain_state, false, body) && ZqWire::Read<chain_state>(body).Version == Ver;
}

bool ZqChain::ParseState(ByteView body, StateMsg& m) {
    // Clears the output before any check, so a refused body leaves no values from an earlier
    // message behind.
    m = {};
    if (!StateShape(body)) return false;
    const auto state = ZqWire::Read<chain_state>(body);
    // The stage count is checked before it is used to walk the stage array.
    if (state.Event > 4 || state.StageCount > MaxStages) return false;
    m.Ver = state.Version;
    m.Event = state.Event;
    m.Result = state.Result;
    m.Index = state.Slot;
    m.Count = state.SlotCount;
    m.Chain = state.ChainId;
    m.Period = state.Period;
    m.Sequential = state.Sequential != 0;
    m.Enabled = state.Enabled != 0;
    m.Stage = state.Stage;
    m.N = state.StageCount;
    m.Scope = state.Scope;
    m.Flags = state.Flags;
    m.TextBase = state.Text;
    m.EndsIn = state.EndsIn;
    m.Coin = state.Credits;
    for (const chain_state___stage& at : EntriesOf(state.Stages, state.StageCount)) {
        m.E.push_back({.Kind = at.Kind,
                       .State = at.State,
                       .ArgTable = at.ArgTable,
                       .ItemTable = at.PrizeTable,
                       .NpcDone = at.NpcDone,
                       .Progress = at.Progress,
                       .Target = at.Target,
                       .Points = at.PassPoints,
                       .Arg = at.Arg,
                       .ItemIndex = at.PrizeIndex,
                       .ItemCount = at.PrizeCount,
                       .TextId = at.Text,
                       .Npc = at.Npcs});
    }
    return true;
}

// A refused body changes no member. An accepted one updates the switches even when it carries no
// chain, and therefore still raises Version.
bool ZqChain::OnState(ByteView body, StateMsg& m) {
    if (!ParseState(body, m)) return false;
    Known = true;
    Enabled = m.Enabled;
    Scope = m.Scope;
    ++Version;
    if (m.Count == 0) {
        _slots.clear();
        return true;
    }
    // Chains in slots that remain keep their place; added slots start empty.
    if (m.Count != _slots.size()) _slots.resize(m.Count);
    // The message is valid but has no chain to store, or names a slot beyond the count; the
    // switches and slot count above still apply.
    if (m.Chain == 0 || m.N == 0 || m.Index >= m.Count) return true;
    // The remaining time becomes a point on the local clock, so the countdown runs on without new
    // messages: 60 left at clock 100 is stored as 160, and EndsIn returns 30 at clock 130.
    auto chain = std::make_shared<Chain>(Chain{.Id = m.Chain,
                                               .TextBase = m.TextBase,
                                               .Coin = m.Coin,
                                               .Period = m.Period,
                                               .Scope = m.Scope,
                                               .Flags = m.Flags,
                                               .Sequential = m.Sequential,
                                               .E = m.E,
                                               .EndsAt = Clock() + m.EndsIn});
    // A chain may arrive in a different slot than before. Clearing its old place first keeps an id
    // in one slot only, which Find relies on when it returns the first match.
    for (ChainPtr& slot : _slots) {
        if (slot && slot->Id == m.Chain) slot.reset();
    }
    _slots[m.Index] = std::move(chain);
    return true;
}

std::vector<ZqChain::ChainPtr> ZqChain::Chains() const {
    std::vector<ChainPtr> chains;
    for (const ChainPtr& slot : _slots) {
        if (slot) chains.push_back(slot);
    }
    return chains;
}

ZqChain::ChainPtr ZqChain::Find(uint16_t id) const {
    for (const ChainPtr& slot : _slots) {
        if (slot && slot->Id == id) return slot;
    }
    return nullptr;
}

double ZqChain::EndsIn(const Chain* chain) const {
    return chain == nullptr ? 0.0 : std::max(0.0, chain->EndsAt - Clock());
}

// Counts chains, not rewards: each chain adds at most 1, since it has at most one claimable stage.
int ZqChain::Claimable() const {
    if (!Known || !Enabled) return 0;
    return static_cast<int>(
        std::ranges::count_if(_slots, [](const ChainPtr& c) { return c && c->ClaimableStage() > 0; }));
}

std::vector<ZqChain::NpcLine> ZqChain::NpcLines(int store) const {
    std::vector<NpcLine> lines;
    if (!Known || !Enabled || store < 0) return lines;
    for (const ChainPtr& chain : _slots) {
        if (!chain) continue;
        for (size_t n = 0; n < chain->E.size(); ++n) {
            const Stage& stage = chain->E[n];
            if (stage.St() != StageState::InProgress || !stage.HasNpc(store)) continue;
            if (stage.K() == Kind::Talk) {
                // HasNpc has already found the store, so the position is valid. It is the index
                // Visited expects, and an NPC already talked to gets no second line.
                const auto at = std::ranges::find(stage.Npc, store) - stage.Npc.begin();
                if (stage.Visited(static_cast<int>(at))) continue;
            } else if (stage.K() != Kind::HandIn) {
                continue;
            }
            // The index becomes a 1-based stage number, as NpcBody and StageAt expect.
            lines.push_back({chain->Id, static_cast<uint8_t>(n + 1), stage.Kind, static_cast<int16_t>(store)});
        }
    }
    return lines;
}

Bytes ZqChain::QueryBody() {
    const auto body = EncodeRecord(chain_query{.byVersion = Ver});
    return Bytes(body.begin(), body.end());
}

Bytes ZqChain::ClaimBody(int chain, int stage) {
    // Checked before the narrowing casts, because a chain of 65537 would otherwise turn into 1 and
    // claim another chain's reward. An empty body tells the caller that nothing should be sent.
    if (chain < 1 || chain > 65535 || stage < 1 || stage > MaxStages) return {};
    const auto body = EncodeRecord(chain_claim{
        .byVersion = Ver, .wChainId = static_cast<uint16_t>(chain), .byStage = static_cast<uint8_t>(stage)});
    return Bytes(body.begin(), body.end());
}

Bytes ZqChain::NpcBody(int chain, int stage, int npc) {
    // NPC numbers start at 0, unlike chains and stages, and end at the limit of the signed 16-bit
    // field.
    if (chain < 1 || chain > 65535 || stage < 1 || stage > MaxStages || npc < 0 || npc > 32767) return {};
    const auto body = EncodeRecord(chain_npc{.byVersion = Ver,
                                             .wChainId = static_cast<uint16_t>(chain),
                                             .byStage = static_cast<uint8_t>(stage),
                                             .nNpc = static_cast<int16_t>(npc)});
    return Bytes(body.begin(), body.end());
}

void ZqChain::Reset() {
    Known = false;
    Enabled = false;
    Scope = 0;
    // Raised rather than set back to 0, so a reader that remembers the last number also notices
    // the reset.
    ++Version;
    _slots.clear();
}

}  // namespace zq
