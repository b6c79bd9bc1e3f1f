/*
 * Keeps the queue of damage numbers and turns raw damage figures into their text. Numbers enter
 * through Add, and held ones are released whole, with a new figure, or in parts. TakeDuePopups
 * hands them out and records their ids in the caller's own set, so several readers can each see
 * every number once.
 */
#include "Game/Combat/DamagePopups.h"

#include <algorithm>

#include "Base/Format.h"
#include "Game/Text/ZqLang.h"

namespace zq {
namespace {

constexpr uint16_t BlockDamage = 0xFFFE;
constexpr uint16_t CounterDamage = 0xFFFF;
// The largest plain figure: 65534 and 65535 mean block and counter, so a real amount must stay
// below them.
constexpr int MaxShownDamage = 65533;

// 70000 becomes 65533 instead of wrapping round, and -5 becomes 0, which From shows as a miss.
uint16_t Clamped(int value) {
    return static_cast<uint16_t>(std::clamp(value, 0, MaxShownDamage));
}

}  // namespace

DamageText DamageText::From(uint16_t damage, bool critical) {
    switch (damage) {
        case 0: return {DamageKind::Miss, 0, ZqLang::T(900042, "Miss")};
        case BlockDamage: return {DamageKind::Block, 0, ZqLang::T(900041, "Block")};
        case CounterDamage: return {DamageKind::Counter, 0, ZqLang::T(900040, "Counter")};
        default:
            return {critical ? DamageKind::Critical : DamageKind::Hit, damage, ToText(damage) + (critical ? "!" : "")};
    }
}

void DamagePopups::Add(DamagePopup popup) {
    // Ids rise by one and are not reused, which the pruning in TakeDuePopups relies on.
    popup.Id = ++_popId;
    Items.push_back(std::move(popup));
    while (Items.size() > MaxPopups)
        Items.pop_front();
}

// Searches from the back. The pointer leads into Items and must not be used after the queue
// changes.
DamagePopup* DamagePopups::NewestHeld(CombatKind kind, uint32_t serial) {
    const size_t oldest = Items.size() > MaxPopups ? Items.size() - MaxPopups : 0;
    for (size_t i = Items.size(); i-- > oldest;) {
        DamagePopup& popup = Items[i];
        if (popup.Held && popup.Kind == kind && popup.Serial == serial) return &popup;
    }
    return nullptr;
}

void DamagePopups::ReleasePopupsAs(CombatKind kind, uint32_t serial, int value) {
    DamagePopup* popup = NewestHeld(kind, serial);
    if (popup == nullptr) return;
    popup->Held = false;
    // Miss, block and counter keep their text whatever the value is. A critical stays one: 120
    // shows as "120!".
    if (popup->Text.Kind == DamageKind::Hit || popup->Text.Kind == DamageKind::Critical) {
        popup->Text = DamageText::From(Clamped(value), popup->Text.Kind == DamageKind::Critical);
    }
}

// Releases all held numbers of the object with their figures unchanged.
void DamagePopups::ReleasePopups(CombatKind kind, uint32_t serial) {
    const size_t oldest = Items.size() > MaxPopups ? Items.size() - MaxPopups : 0;
    for (size_t i = oldest; i < Items.size(); ++i) {
        if (Items[i].Kind == kind && Items[i].Serial == serial) Items[i].Held = false;
    }
}

// For a held total of 300 landing in three hits, two calls can show 100 each, and ReleasePopupsAs
// then turns the held number into the last 100.
void DamagePopups::ReleasePopupPart(CombatKind kind, uint32_t serial, int value, float now) {
    const DamagePopup* held = NewestHeld(kind, serial);
    if (held == nullptr) return;
    DamagePopup part{.Kind = held->Kind,
                     .Serial = held->Serial,
                     .Text = DamageText::From(Clamped(value), held->Text.Kind == DamageKind::Critical),
                     .OnSelf = held->OnSelf,
                     .Time = now,
                     .Style = held->Style};
    // The part is complete by now, because Add may drop the oldest entry, which can be the held
    // one.
    Add(std::move(part));
}

int DamagePopups::TakeDuePopups(std::set<int>& shown, float now, std::vector<DamagePopup>* due) const {
    int count = 0;
    for (const DamagePopup& popup : Items) {
        if (shown.contains(popup.Id)) continue;
        // A held number that nobody releases comes out after HeldPopupTimeout seconds anyway.
        if (popup.Held && now - popup.Time < HeldPopupTimeout) continue;
        shown.insert(popup.Id);
        if (due != nullptr) due->push_back(popup);
        ++count;
    }
    if (Items.empty()) {
        shown.clear();
    } else if (shown.size() > Items.size()) {
        // Forgets ids that have left the queue. With ids 11 to 74 queued and 1 to 74 shown, 74
        // exceeds 64, and 1 to 10 are erased.
        const int smallest = std::ranges::min(Items, {}, &DamagePopup::Id).Id;
        std::erase_if(shown, [&](int id) { return id < smallest; });
    }
    return count;
}

}  // namespace zq
