#include "Game/Chains/ZqChain.h"

#include <algorithm>

#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"

namespace zq {

std::function<std::string(uint8_t, uint16_t)> ZqChain::ItemName = [](uint8_t table, uint16_t index) {
    const ItemDef* item = ZqStep3Data::ItemOf(ServerItemTable{table}, index);
    return item != nullptr ? item->Name() : std::string();
};

std::function<std::string(int16_t)> ZqChain::NpcName = [](int16_t store) {
    const StoreEntry* entry = ZqTables::Store(store);
    if (entry == nullptr || entry->name.empty()) return std::string();
    std::string name = ZqLang::Data(entry->name);
    return name.find_first_not_of(' ') == std::string::npos ? entry->name : name;
};

bool ZqChain::Stage::HasNpc(int store) const {
    return store >= 0 && std::ranges::find(Npc, store) != Npc.end();
}

int ZqChain::Chain::FirstOpen() const {
    for (size_t n = 0; n < E.size(); ++n) {
        if (E[n].St() != StageState::Claimed) return static_cast<int>(n) + 1;
    }
    return 0;
}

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

bool ZqChain::ParseState(ByteView body, StateMsg& m) {
    m = {};
    if (!StateShape(body)) return false;
    const ByteReader in(body);
    if (in.U8At(1) > 4 || in.U8At(11) > MaxStages) return false;
    m.Ver = in.U8At(0);
    m.Event = in.U8At(1);
    m.Result = in.U8At(2);
    m.Index = in.U8At(3);
    m.Count = in.U8At(4);
    m.Chain = in.U16At(5);
    m.Period = in.U8At(7);
    m.Sequential = in.U8At(8) != 0;
    m.Enabled = in.U8At(9) != 0;
    m.Stage = in.U8At(10);
    m.N = in.U8At(11);
    m.Scope = in.U8At(12);
    m.Flags = in.U8At(13);
    m.TextBase = in.U16At(14);
    m.EndsIn = in.U32At(16);
    m.Coin = in.U16At(20);
    for (int n = 0; n < m.N; ++n) {
        const size_t at = HeaderSize + EntrySize * n;
        Stage stage{.Kind = in.U8At(at),
                    .State = in.U8At(at + 1),
                    .ArgTable = in.U8At(at + 12),
                    .ItemTable = in.U8At(at + 15),
                    .NpcDone = in.U8At(at + 28),
                    .Progress = in.U32At(at + 2),
                    .Target = in.U32At(at + 6),
                    .Points = in.U16At(at + 10),
                    .Arg = in.U16At(at + 13),
                    .ItemIndex = in.U16At(at + 16),
                    .ItemCount = in.U16At(at + 18),
                    .TextId = in.U16At(at + 29)};
        for (int npc = 0; npc < 4; ++npc)
            stage.Npc[npc] = in.I16At(at + 20 + 2 * npc);
        m.E.push_back(stage);
    }
    return true;
}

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
    if (m.Count != _slots.size()) _slots.resize(m.Count);
    if (m.Chain == 0 || m.N == 0 || m.Index >= m.Count) return true;
    auto chain = std::make_shared<Chain>(Chain{.Id = m.Chain,
                                               .TextBase = m.TextBase,
                                               .Coin = m.Coin,
                                               .Period = m.Period,
                                               .Scope = m.Scope,
                                               .Flags = m.Flags,
                                               .Sequential = m.Sequential,
                                               .E = m.E,
                                               .EndsAt = Clock() + m.EndsIn});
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
                const auto at = std::ranges::find(stage.Npc, store) - stage.Npc.begin();
                if (stage.Visited(static_cast<int>(at))) continue;
            } else if (stage.K() != Kind::HandIn) {
                continue;
            }
            lines.push_back({chain->Id, static_cast<uint8_t>(n + 1), stage.Kind, static_cast<int16_t>(store)});
        }
    }
    return lines;
}

Bytes ZqChain::ClaimBody(int chain, int stage) {
    if (chain < 1 || chain > 65535 || stage < 1 || stage > MaxStages) return {};
    return ByteWriter().U8(Ver).U16(static_cast<uint16_t>(chain)).U8(static_cast<uint8_t>(stage)).Take();
}

Bytes ZqChain::NpcBody(int chain, int stage, int npc) {
    if (chain < 1 || chain > 65535 || stage < 1 || stage > MaxStages || npc < 0 || npc > 32767) return {};
    return ByteWriter()
        .U8(Ver)
        .U16(static_cast<uint16_t>(chain))
        .U8(static_cast<uint8_t>(stage))
        .U16(static_cast<uint16_t>(npc))
        .Take();
}

void ZqChain::Reset() {
    Known = false;
    Enabled = false;
    Scope = 0;
    ++Version;
    _slots.clear();
}

}  // namespace zq
