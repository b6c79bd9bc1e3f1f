/*
 * Holds the skill codes on the farm bars and decides what a held object may do when dropped on
 * one. DropHeld resolves the object with SfOfHeld, asks Check for a refusal text and lets Drop
 * place or swap the code; a text of 0 means nothing to report. A code carries its type in the top
 * four bits and its index in the low twelve. Every change of a bar ends in Touch, which discards
 * the bar's cached code list and raises the version, and Codes rebuilds the list when next asked.
 */
#include "Game/Autofarm/ZqFarmBars.h"

#include <algorithm>

#include "Base/Text.h"
#include "Game/Macros/ZqMacroLink.h"
#include "Game/Tables/ZqStep3Data.h"

namespace zq {

ZqFarmBars::Bar ZqFarmBars::NewBar() {
    Bar bar;
    bar.fill(Empty);
    return bar;
}

uint16_t ZqFarmBars::Get(int bar, int slot) const {
    return Valid(bar, slot) ? _slots[bar][slot] : Empty;
}

void ZqFarmBars::Set(int bar, int slot, uint16_t code) {
    // Writing the code that is already there returns before Touch, so the version does not move
    // without a change.
    if (!Valid(bar, slot) || _slots[bar][slot] == code) return;
    _slots[bar][slot] = code;
    Touch(bar);
}

void ZqFarmBars::ClearBar(int bar) {
    if (!ValidBar(bar)) return;
    _slots[bar].fill(Empty);
    Touch(bar);
}

int ZqFarmBars::IndexOf(int bar, uint16_t code) const {
    // Empty is refused here because the search would otherwise report the first free slot as its
    // place.
    if (!ValidBar(bar) || code == Empty) return -1;
    const auto found = std::ranges::find(_slots[bar], code);
    return found == _slots[bar].end() ? -1 : static_cast<int>(found - _slots[bar].begin());
}

// The returned reference holds its codes only until the next change of that bar; copy the list to
// keep it longer.
const std::vector<uint16_t>& ZqFarmBars::Codes(int bar) const {
    static const std::vector<uint16_t> None;
    if (!ValidBar(bar)) return None;
    std::optional<std::vector<uint16_t>>& cached = _codes[bar];
    if (!cached) {
        cached.emplace();
        for (const uint16_t code : _slots[bar]) {
            if (code != Empty) cached->push_back(code);
        }
    }
    return *cached;
}

void ZqFarmBars::Fill(int bar, const std::vector<uint16_t>& codes) {
    if (!ValidBar(bar)) return;
    // Built aside and stored at the end, so codes may even be the list that Codes returned for
    // this same bar. Codes are packed from slot 0; repeats are skipped and those beyond the last
    // slot are left out.
    Bar filled = NewBar();
    int placed = 0;
    for (const uint16_t code : codes) {
        if (placed == Slots) break;
        if (code == Empty || std::ranges::find(filled, code) != filled.end()) continue;
        filled[placed++] = code;
    }
    _slots[bar] = filled;
    Touch(bar);
}

bool ZqFarmBars::Drop(int bar, int slot, uint16_t code, int /*fromSlot*/) {
    if (!Valid(bar, slot) || code == Empty) return false;
    // Where the code stands decides, so a stale source slot cannot duplicate it.
    const int from = IndexOf(bar, code);
    if (slot == from) return false;
    const uint16_t old = _slots[bar][slot];
    _slots[bar][slot] = code;
    // A code already on the bar trades places: with 11, 12, 13, dropping 13 on slot 0 gives 13,
    // 12, 11. A code new to the bar simply replaces the old one.
    if (from >= 0) _slots[bar][from] = old;
    Touch(bar);
    return true;
}

ZqTrainingBrain::Kind ZqFarmBars::KindOfBar(int bar) {
    using Kind = ZqTrainingBrain::Kind;
    return bar == Buff ? Kind::SelfBuff : bar == Debuff ? Kind::Debuff : Kind::Attack;
}

int ZqFarmBars::BarOf(const SfDef* sf, bool training) {
    if (sf == nullptr) return -1;
    // Outside training the first test that accepts decides, so a skill that passes as an attack
    // never reaches the other two.
    if (!training) {
        if (ZqAutofarmBrain::AttackSf(sf)) return Attack;
        if (ZqAutofarmBrain::BuffSf(sf)) return Buff;
        if (ZqAutofarmBrain::DebuffSf(sf)) return Debuff;
        return -1;
    }
    switch (ZqTrainingBrain::KindOf(sf)) {
        case ZqTrainingBrain::Kind::Attack: return Attack;
        case ZqTrainingBrain::Kind::SelfBuff: return Buff;
        case ZqTrainingBrain::Kind::Debuff: return Debuff;
        default: return -1;
    }
}

int32_t ZqFarmBars::WrongKind(int bar) {
    return bar == Buff ? TextBuffOnly : bar == Debuff ? TextDebuffOnly : TextAttackOnly;
}

// The order sets which reason the player sees: no skill, passive, the caller's own refusal, then
// the wrong bar. In training a skill that fits no bar gets TextNoMastery, while one that belongs
// on another bar gets this bar's text.
int32_t ZqFarmBars::Check(int bar, const SfDef* sf, bool training, int32_t usable) {
    if (sf == nullptr) return TextNotSf;
    if (!sf->Active) return TextPassive;
    if (usable != 0) return usable;
    const int belongs = BarOf(sf, training);
    if (belongs == bar) return 0;
    return belongs < 0 && training ? TextNoMastery : WrongKind(bar);
}

const SfDef* ZqFarmBars::SfOfHeld(const HeldObject& held, int32_t& text, const HeldFarmSlot*& farm) {
    text = 0;
    farm = nullptr;
    int32_t type = -1;
    int32_t index = -1;
    // An empty hand yields null with text 0, so it is no error, unlike the other null results,
    // which set a text.
    if (std::holds_alternative<std::monostate>(held)) return nullptr;
    if (const auto* sf = std::get_if<const SfDef*>(&held)) {
        if (*sf == nullptr) text = TextNotSf;
        return *sf;
    }
    if (const auto* link = std::get_if<HeldLink>(&held)) {
        // A link of 0x1005 is type 1, index 5. Only types 0 to 2 can be skills or forces; type 6
        // gets the macro text instead of the general one.
        const int kind = link->Value == 0xFFFF ? -1 : link->Value >> 12;
        if (kind < 0 || kind > 2) {
            text = kind == 6 ? TextMacroItem : TextNotSf;
            return nullptr;
        }
        type = kind;
        index = link->Value & 0xFFF;
    } else if (const auto* slot = std::get_if<HeldMacroSlot>(&held)) {
        const ZqMacroLink::SfCode code = ZqMacroLink::SfOf(slot->Link);
        if (slot->Serial >= 0 || code.Type < 0) {
            text = TextNotSf;
            return nullptr;
        }
        type = code.Type;
        index = code.Index;
    } else if (std::holds_alternative<HeldMacroItem>(held)) {
        text = TextMacroItem;
        return nullptr;
    } else if (const auto* from = std::get_if<HeldFarmSlot>(&held)) {
        // Handed back so that DropHeld can tell a move within one bar from a new drop.
        farm = from;
        type = from->Code >> 12;
        index = from->Code & 0xFFF;
    } else {
        text = TextNotSf;
        return nullptr;
    }
    const SfDef* sf = ZqStep3Data::Sf(type, index);
    if (sf == nullptr) text = TextNotSf;
    return sf;
}

int32_t ZqFarmBars::DropHeld(int bar, int slot, const HeldObject& held, bool training, const UsableCheck& usable,
                             bool& done, int scenario) {
    done = false;
    if (!Valid(bar, slot) || std::holds_alternative<std::monostate>(held)) return 0;
    int32_t text = 0;
    const HeldFarmSlot* farm = nullptr;
    const SfDef* sf = SfOfHeld(held, text, farm);
    uint16_t code = Empty;
    int fromSlot = -1;
    // A move within the same bar skips the checks, so a code can be rearranged even if it would
    // now be refused. The source slot must still hold that code; otherwise the drop is judged like
    // a new one.
    if (farm != nullptr && farm->Training == training && farm->Scenario == scenario && farm->Bar == bar &&
        Get(farm->Bar, farm->Slot) == farm->Code) {
        code = farm->Code;
        fromSlot = farm->Slot;
    } else {
        if (sf == nullptr) return text;
        // A passive skill is refused before the caller's own check is asked.
        const int32_t answer = sf->Active && usable ? usable(*sf) : 0;
        if (const int32_t refusal = Check(bar, sf, training, answer); refusal != 0) return refusal;
        code = sf->Code();
    }
    // Dropping a code on its own slot leaves done false and still returns 0, as there is nothing
    // to refuse.
    done = Drop(bar, slot, code, fromSlot);
    return 0;
}

std::string ZqFarmBars::BarText(int bar) const {
    if (!ValidBar(bar)) return {};
    // Trailing empty slots are left out but inner ones keep their comma: 5, empty, 7 is written as
    // "5,,7", and an empty bar as an empty text.
    int last = Slots - 1;
    while (last >= 0 && _slots[bar][last] == Empty)
        --last;
    std::string text;
    for (int slot = 0; slot <= last; ++slot) {
        if (slot > 0) text += ',';
        if (_slots[bar][slot] != Empty) text += std::to_string(_slots[bar][slot]);
    }
    return text;
}

void ZqFarmBars::ParseBar(int bar, std::string_view text) {
    if (!ValidBar(bar)) return;
    Bar parsed = NewBar();
    if (!text.empty()) {
        const std::vector<std::string_view> pieces = Split(text, ",");
        for (size_t slot = 0; slot < pieces.size() && slot < Slots; ++slot) {
            const std::optional<uint16_t> code = ParseInt<uint16_t>(pieces[slot]);
            // The position of a piece is its slot, so a piece that is no number or repeats an
            // earlier code leaves its slot empty and does not shift the rest.
            if (code && *code != Empty && std::ranges::find(parsed, *code) == parsed.end()) parsed[slot] = *code;
        }
    }
    _slots[bar] = parsed;
    Touch(bar);
}

int ZqFarmBars::TrainingBarOfCode(uint16_t code) {
    return BarOf(ZqStep3Data::Sf(code >> 12, code & 0xFFF), true);
}

// Indexes without a check, so callers must have validated the bar.
void ZqFarmBars::Touch(int bar) {
    _codes[bar].reset();
    ++_version;
}

}  // namespace zq
