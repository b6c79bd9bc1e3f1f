/*
 * Runs the make window from the tool that opens it to the server's answer. OpenWith builds the
 * recipe lists, Pick chooses one and Compute finds the bag stacks that pay for it, which Make
 * sends. Each sent request waits in _sent until OnResult takes the oldest, spends its materials
 * and looks for the product. Tick closes the window when the tool leaves the bag and rebuilds the
 * lists when the mastery level changes.
 */
#include "Game/Make/MakeModel.h"

#include <algorithm>

#include "Game/Character/Step3Model.h"
#include "Game/Items/InvItem.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqItemResults.h"

namespace zq {

// The tool's Index is the kind: 0, 1 or 2. Returns 0 when the window opened, -1 for a refusal
// without text, or the id of the text it said.
int32_t MakeModel::OpenWith(const InvItem* tool) {
    if (tool == nullptr || tool->Index > 2) return -1;
    const int kind = tool->Index;
    const std::vector<int32_t> classes = Classes();
    if (!ZqMake::ClassMayUse(kind, classes)) {
        SayText(ZqStep3Data::Text(ZqMake::TextNoClass));
        return ZqMake::TextNoClass;
    }
    LeonOpen = false;
    Kind = kind;
    // Needs Kind, and must come before SelectTab, which ignores a tab that Lists does not have.
    Rebuild();
    SelectTab(0);
    ToolSerial = tool->Serial;
    Open = true;
    ++Opens;
    return 0;
}

int MakeModel::MasteryLevel(int kind) const {
    if (_s == nullptr) return 1;
    return ZqMake::MasteryLevel(kind, _s->Masteries);
}

void MakeModel::Rebuild() {
    // Kept so that Tick can tell when the level has moved on and the lists are stale.
    ListLevel = MasteryLevel(Kind);
    Lists = ZqMake::BuildLists(Kind, ListLevel, _s != nullptr ? _s->RaceSex : 0);
}

void MakeModel::SelectTab(int t) {
    if (t < 0 || t >= static_cast<int>(Lists.size())) return;
    Tab = t;
    Page = 0;
    ClearRecipe();
}

const std::vector<const MakeRecipe*>* MakeModel::TabList() const {
    return Tab >= 0 && Tab < static_cast<int>(Lists.size()) ? &Lists[Tab] : nullptr;
}

int MakeModel::Pages() const {
    const auto* list = TabList();
    return list != nullptr ? ZqMake::Pages(list->size()) : 1;
}

void MakeModel::SetPage(int p) {
    // Pages is at least 1, so the upper bound never falls below 0.
    Page = std::clamp(p, 0, Pages() - 1);
}

const MakeRecipe* MakeModel::At(int slot) const {
    const auto* list = TabList();
    if (list == nullptr || slot < 0 || slot >= ZqMake::PageSlots) return nullptr;
    // Page 2, slot 3 is entry 2 * 20 + 3 = 43 of the tab.
    const size_t at = static_cast<size_t>(Page) * ZqMake::PageSlots + slot;
    return at < list->size() ? (*list)[at] : nullptr;
}

bool MakeModel::Pick(int slot) {
    const MakeRecipe* recipe = At(slot);
    // Picking the chosen recipe again changes nothing and returns false.
    if (!Open || recipe == nullptr || recipe == Recipe) return false;
    ClearRecipe();
    Recipe = recipe;
    Selected = Page * ZqMake::PageSlots + slot;
    Compute();
    return true;
}

// Fills Lines, Entries and CanMake afresh from the bag as it is now. It goes on after a line that
// cannot be paid, so that the window can show the state of each line.
bool MakeModel::Compute() {
    Entries.clear();
    CanMake = false;
    if (Recipe == nullptr) return false;
    const int bag = CurrentBag();
    bool all = true;
    for (int m = 0; m < ZqMake::Lines; ++m) {
        Lines[m] = {};
        const ItemDef* def = ZqStep3Data::Item(ClientItemTable{Recipe->MatSection[m]}, Recipe->MatRecord[m]);
        // An unused line, or one whose item is unknown, stays blank and does not block the recipe.
        if (Recipe->MatAmount[m] < 1 || def == nullptr) continue;
        ZqMake::Stacks stacks =
            ZqMake::Gather(_s, bag, Recipe->MatSection[m], Recipe->MatRecord[m], Recipe->MatAmount[m],
                           [this](const InvItem& item) { return Skip(item); });
        if (Entries.size() + stacks.size() > ZqMake::MaxMaterials) stacks.clear();
        Entries.insert(Entries.end(), stacks.begin(), stacks.end());
        Lines[m] = {def, Recipe->MatAmount[m], !stacks.empty()};
        all = all && !stacks.empty();
    }
    CanMake = all;
    return CanMake;
}

void MakeModel::ClearRecipe() {
    Recipe = nullptr;
    Selected = -1;
    Lines = {};
    Entries.clear();
    CanMake = false;
}

void MakeModel::Close() {
    Open = false;
    ClearRecipe();
}

// A mark older than ten seconds is dropped here, so asking also changes state. The request stays
// in _sent, because its answer may still come.
bool MakeModel::Busy(double now) {
    if (!Pending) return false;
    if (PendingSince >= 0 && now - PendingSince > PendingTimeout) {
        Pending = false;
        PendingSince = -1;
        return false;
    }
    return true;
}

bool MakeModel::Make(double now) {
    if (!Open || Busy(now) || Recipe == nullptr) return false;
    // The bag may have changed since Pick, so the stacks are gathered again just before sending.
    if (!Compute()) {
        SayText(ZqStep3Data::Text(ZqMake::TextShort));
        return false;
    }
    std::vector<std::pair<uint16_t, uint8_t>> materials;
    for (const auto& [serial, amount] : Entries) {
        materials.emplace_back(serial, static_cast<uint8_t>(std::min(amount, ZqMake::MaxWireAmount)));
    }
    // Nothing is queued when the send fails; an entry without a request would take the answer
    // meant for the next one.
    if (!Send || !Send(ZqMake::BuildRequest(ToolSerial, Recipe->Index, materials))) return false;
    // What is spent later is what this request carried.
    Sent& sent = _sent.emplace_back();
    for (const auto& [serial, amount] : materials)
        sent.Materials.emplace_back(serial, amount);
    // NewItem later finds the product as a bag item whose serial is not in this set.
    if (_s != nullptr) _s->Items.ForEach([&](const auto& item) { sent.Before.insert(item->Serial); });
    PendingSince = now;
    Pending = true;
    ++Requests;
    return true;
}

// Taking 10 from a stack of 30 leaves 20. Taking the whole stack or more, or any amount of an item
// that does not stack, deletes the item.
void MakeModel::Consume(uint16_t serial, int32_t amount) {
    if (_s == nullptr) return;
    const std::shared_ptr<InvItem> item = _s->Items.Find(serial);
    if (item == nullptr) return;
    const ItemDef* def = item->Def();
    if (def != nullptr && def->Stackable() && static_cast<int64_t>(amount) < static_cast<int64_t>(item->Dur)) {
        _s->OnItemAmount(item->Storage, serial, item->Dur - static_cast<uint32_t>(amount));
    } else {
        _s->OnItemDelete(item->Storage, serial);
    }
}

// Of several new bag items the one with the highest serial is taken; null when there is none.
const InvItem* MakeModel::NewItem(const Sent& sent) const {
    if (_s == nullptr) return nullptr;
    const InvItem* best = nullptr;
    _s->Items.ForEach([&](const auto& item) {
        if (item->Storage == StorageCode::Bag && !sent.Before.contains(item->Serial) &&
            (best == nullptr || item->Serial > best->Serial)) {
            best = item.get();
        }
    });
    return best;
}

void MakeModel::OnResult(int code) {
    ++Results;
    LastResult = code;
    if (_sent.empty()) {
        // An answer with no request waiting spends nothing.
        Pending = false;
        PendingSince = -1;
        return;
    }
    const Sent sent = std::move(_sent.front());
    _sent.pop_front();
    // A late answer to a request that timed out leaves the newer request pending.
    Pending = !_sent.empty();
    if (!Pending) PendingSince = -1;
    // A negative code, which ParseResult gives for an unreadable body, uses up the request but
    // spends nothing.
    if (code < 0) return;
    // Codes 0 and 100 are both finished attempts that cost the materials; other codes are refusals
    // and leave the bag as it is.
    if (code != 0 && code != 100) {
        ++Refusals;
        if (const auto text = ZqItemResults::Text(7, 16, code)) SayText(*text);
        return;
    }
    for (const auto& [serial, amount] : sent.Materials)
        Consume(serial, amount);
    if (code == 100) {
        ++Failed;
        SayText(ZqStep3Data::Text(ZqMake::TextFailed));
        // Runs after the spending, so the recipe stays chosen and its lines show whether the rest
        // pays for another try.
        Compute();
        Sound(ZqMake::SoundFailed);
        return;
    }
    ++Made;
    const InvItem* item = NewItem(sent);
    // What this answer brought is no new item for the requests still waiting.
    if (_s != nullptr) {
        for (Sent& later : _sent)
            _s->Items.ForEach([&](const auto& held) { later.Before.insert(held->Serial); });
    }
    if (item == nullptr) return;
    const ItemDef* def = item->Def();
    const std::string name = def != nullptr ? def->Name() : std::string();
    // Slots count through the bags, 20 to each: slot 47 is shown as bag 3, position 8.
    const std::array<FormatArg, 3> args = {FormatArg(name), FormatArg(item->Slot / 20 + 1),
                                           FormatArg(item->Slot % 20 + 1)};
    SayText(ZqMake::Format(ZqStep3Data::Text(ZqMake::TextMade), args));
    ClearRecipe();
    Sound(ZqMake::SoundMade);
}

void MakeModel::Tick() {
    if (!Open) return;
    const std::shared_ptr<InvItem> tool = _s != nullptr ? _s->Items.Find(ToolSerial) : nullptr;
    if (tool == nullptr || tool->Storage != StorageCode::Bag) {
        Open = false;
        ClearRecipe();
        return;
    }
    if (MasteryLevel(Kind) == ListLevel) return;
    const MakeRecipe* chosen = Recipe;
    // The chosen pointer outlives this, since the lists hold pointers into the recipe table and
    // not the recipes themselves.
    Rebuild();
    Page = std::min(Page, Pages() - 1);
    const auto* list = TabList();
    // The default iterator only gives both branches one type. The next test compares it only when
    // a real search was made.
    const auto found =
        list != nullptr && chosen != nullptr ? std::ranges::find(*list, chosen) : decltype(list->begin()){};
    if (list != nullptr && chosen != nullptr && found != list->end()) {
        Selected = static_cast<int>(found - list->begin());
    } else {
        ClearRecipe();
    }
}

}  // namespace zq
