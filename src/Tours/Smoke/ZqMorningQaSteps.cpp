/*
 * Carries out the main client's feature steps by driving the game's own windows and models,
 * waiting for frames or for the server, and recording checks and pictures. Items and positions are
 * requested through the server's console and then awaited in the client's inventory or window
 * state, while changes on the screen are judged by comparing element snapshots, layout positions
 * or captured pixels. The steps share one session, so items given, the equipped weapon and the
 * character's place carry over to the next. Pointers and handles are looked up again or tested
 * after waits, because windows and models can change while a coroutine is suspended.
 */
#include <algorithm>
#include <cmath>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/CharInfoFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/QuestFeature.h"
#include "App/Features/ShopWindowFeature.h"
#include "App/Features/Step3Feature.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/EventSystem.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Render/Renderer.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Quests/ZqQuestData.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqMiniMaps.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Session/ZqSession.h"
#include "Tours/Env/EnvShared.h"
#include "Tours/Smoke/ZqMorningQa.h"
#include "UI/Common/HudIcons.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/HudRadar.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"
#include "UI/Windows/Shop/ZqShopWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqPeaceHolster.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

/// A pixel belongs to the arrow when leaving the arrow out changes its colour by more than this (the sum of the
/// three channels); the arrow, 19 pixels square, must change at least a tenth of its square and never fewer than
/// `ArrowLeastPixels`.
constexpr int ArrowDifference = 24;
constexpr int ArrowLeastPixels = 12;

// Record selects the quest, RaceSex is handed to the reward window, and Bag is the item index that
// the quest's last reward must have. Tag only names the picture.
struct RewardQuest {
    int Record;
    std::string_view Tag;
    uint8_t RaceSex;
    int Bag;
};
// The race comes from this table and not from the character, so one character shows the rewards of
// all three entries.
constexpr std::array<RewardQuest, 3> RewardQuests{
    {{21, "rivo_q080001", 2, 1}, {1, "zivoror_q070001", 0, 0}, {41, "davadezi_q090001", 4, 2}}};

// Code goes into the console's jump and Index confirms the arrival, so both must mean the same
// map. Tag names the checks and the picture.
struct BigMapStop {
    std::string_view Code;
    int Index;
    std::string_view Tag;
};
constexpr std::array<BigMapStop, 4> BigMapStops{{{"NeutralC", 1, "rivo_hq"},
                                                 {"NeutralA", 3, "davadezi_hq"},
                                                 {"Sette", 11, "sette_desert_field"},
                                                 {"NeutralBS1", 4, "zivoror_colony_field"}}};

// Used twice: to find a merchant whose menu holds this entry, and to choose that entry in the
// dialog.
constexpr int ShopMenu = 1;
// Table and index must match the item that the console code in Shop gives, since the step
// recognises the gift by these two numbers. The same holds for the potions below.
constexpr int PieceTable = 18, PieceIndex = 51, PieceAmount = 37;
constexpr int PotionTable = 13, PotionIndex = 0, PotionAmount = 20;
// Must be the code of the item that DualSwords asks the console for; otherwise that step waits for
// swords that never show up.
constexpr uint32_t SwordsCode = 10552008;
constexpr std::string_view BladePrefix = "COM_WEAPON_DSWORD_200";
constexpr int CompareFrames = 90;

// The length test comes first, so both compared ranges are equally long. The cast is needed
// because std::tolower is undefined for negative char values.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::ranges::equal(text.substr(0, prefix.size()), prefix, [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

/// Every element under the root, inactive ones too, in hierarchy order.
void Collect(Element& root, std::vector<Element*>& out) {
    out.push_back(&root);
    for (size_t i = 0; i < root.ChildCount(); ++i)
        Collect(root.Child(i), out);
}

/// One element of a window's snapshot: name, own flag, place and size, text with its size, picture.
std::string Snapshot(Element& window, std::vector<std::string>* texts) {
    // Equal strings mean that nothing recorded here has changed between two frames. Places and
    // sizes are rounded to two decimals, so 1.001 and 1.004 count as the same and tiny jitter is
    // mostly ignored.
    std::vector<Element*> all;
    Collect(window, all);
    std::string out;
    for (Element* element : all) {
        const RectLayout& layout = element->Layout();
        out += Format("{0}{1}{2:0.00},{3:0.00} {4:0.00},{5:0.00}", element->Name, element->ActiveSelf() ? "+" : "-",
                      layout.Position.x, layout.Position.y, layout.SizeDelta.x, layout.SizeDelta.y);
        if (const Label* label = element->As<Label>()) {
            out += Format("\"{0}\"{1}", label->Text(), label->Style().Size);
            if (texts) texts->push_back(label->Text());
        } else if (texts) {
            // Elements without a label add an empty entry, so that index i means the same element
            // in two lists as long as the window's tree is unchanged.
            texts->emplace_back();
        }
        if (const CanvasImage* image = element->As<CanvasImage>())
            out += Format("{0}{1}", image->Enabled() ? "I" : "i", image->SpriteName());
        out += "|";
    }
    return out;
}

// Empty while the world, the avatar or its model is absent. Blades that are switched off must be
// in the list too, because the peace check reads their ForcedOff flag.
std::vector<Handle<Renderer>> Blades(ZqWorldView* world) {
    std::vector<Handle<Renderer>> blades;
    if (!world) return blades;
    const Handle<CharacterView> avatar = world->Avatar();
    if (!avatar || !avatar->Model()) return blades;
    for (const Handle<Renderer>& part : avatar->Model()->GetAllInChildren<Renderer>(Search::All)) {
        // The prefix leaves out the end of the name, so that one test finds the blades of both
        // hands.
        if (part && StartsWithNoCase(part->GetNode().Name, BladePrefix)) blades.push_back(part);
    }
    return blades;
}

}  // namespace

std::vector<HeldItem> ZqMorningQa::Bag() const {
    return Tour.Login().Step3.Inventory.InStorage(StorageCode::Bag);
}

// Of several matching stacks the one in the lowest slot wins: with stacks in slots 5 and 2 it
// returns slot 2. The result is empty when the bag holds none.
HeldItem ZqMorningQa::BagItem(int table, int index) const {
    HeldItem found;
    for (const HeldItem& item : Bag()) {
        if (!item || static_cast<int>(item->Table) != table || item->Index != index) continue;
        if (!found || item->Slot < found->Slot) found = item;
    }
    return found;
}

// Returns the first match, canvas by canvas and parents before children. Inactive elements are
// found as well, so callers must test IsActive before they take a window for open.
Element* ZqMorningQa::FindDeep(std::string_view name) const {
    if (!CanvasSystem::Exists()) return nullptr;
    for (Canvas* canvas : CanvasSystem::Current().Canvases()) {
        std::vector<Element*> all;
        Collect(canvas->Root(), all);
        for (Element* element : all) {
            if (element->Name == name) return element;
        }
    }
    return nullptr;
}

// Quest reward.

Task<> ZqMorningQa::Reward() {
    ZqQuestWindows* quests = FeatureOf<QuestFeature>(*_app.OfLogin()).EnsureQuestWindows();
    // Without the window no part of the step can run, so it ends by an exception instead of a row
    // of failed checks.
    if (!quests) throw std::logic_error("no quest windows");
    for (const RewardQuest& quest : RewardQuests) {
        const QuestDef* def = ZqQuestData::Get(quest.Record);
        if (!Tour.Check(Format("quest {0} in the table", quest.Record), def != nullptr)) continue;
        // The entry is built straight from the table record, so the run does not have to take or
        // finish the quest first.
        const QuestEntry entry{.Slot = 0, .Type = def->Type, .Index = quest.Record, .Def = def};
        quests->ShowReward(entry, false, quest.RaceSex);
        co_await Tour.Frames(5);
        // The bag is expected as the last reward. Calling back() on an empty list is undefined, so
        // a quest without items gives null and fails the check below.
        const QuestRewardItem* last = def->Items.empty() ? nullptr : &def->Items.back();
        const ItemDef* bag = last ? last->Def() : nullptr;
        // For quest 21 the last reward must be table 14, index 1; for quest 1 it must be index 0.
        Tour.Check(
            Format("{0}: the bag reward is the race's Training Bag (Item.edf Bag record {1})", def->Code, quest.Bag),
            last && last->Table == 14 && last->Index == quest.Bag, bag ? bag->NameEn : std::string());
        // An empty list would pass here, but such a quest has already failed the bag check above.
        const bool icons = std::ranges::all_of(def->Items, [this](const QuestRewardItem& item) {
            return _app.Hud && HudIcons::Item(_app.Hud->Ui.Skin, item.Def()) != nullptr;
        });
        Tour.Check(def->Code + ": every reward slot has an icon", icons);
        co_await Tour.Shot("1_reward_" + std::string(quest.Tag));
        quests->CloseReward();
    }
}

// Merchant walk and shop sale.

Task<EntityRef> ZqMorningQa::GoToNpc(std::function<bool(const StoreEntry&)> test) {
    co_return co_await _roads.NearNpc(std::move(test), {.OffsetX = 14, .OffsetZ = 8, .SayDistance = false});
}

Task<bool> ZqMorningQa::OpenShop(const EntityRef& merchant) {
    NpcFeature& npcs = FeatureOf<NpcFeature>(*_app.OfLogin());
    npcs.Talk(merchant);
    // The menu entry belongs to the merchant's dialog, so the dialog gets up to 5 seconds to open
    // before the entry is chosen.
    co_await Tour.Until([this] { return _app.Hud && _app.Hud->NpcDialog && _app.Hud->NpcDialog->DialogOpen(); }, 5);
    npcs.NpcMenu(merchant, ShopMenu);
    co_return co_await Tour.Until(
        [this] {
            // The window is asked for on every poll, because it may not exist until the server has
            // answered.
            const ZqShopWindow* shop = FeatureOf<ShopWindowFeature>(*_app.OfLogin()).Window();
            return shop && shop->ShopVisible();
        },
        8);
}

// Gives the goods, sells both stacks to one merchant, compares the listed totals with the money
// that arrives, and then moves away to test the shop's range. The sale needs a merchant and an
// open shop, so a failed check on either ends the step.
Task<> ZqMorningQa::Shop() {
    Tour.Admin(Format("/player give {0} irebl01 {1}", Socket(), PieceAmount));
    Tour.Admin(Format("/player give {0} ipbhp01 {1}", Socket(), PotionAmount));
    co_await Tour.Until(
        [this] { return BagItem(PieceTable, PieceIndex) != nullptr && BagItem(PotionTable, PotionIndex) != nullptr; },
        8);
    const HeldItem pieces = BagItem(PieceTable, PieceIndex);
    HeldItem potions;
    // Takes the lowest slot among the potions of this table, whatever their index. Stacks of one
    // are skipped, because with them a whole stack could not be told from a single piece.
    for (const HeldItem& item : Bag()) {
        if (item && static_cast<int>(item->Table) == PotionTable && item->Dur > 1 &&
            (!potions || item->Slot < potions->Slot))
            potions = item;
    }
    const auto amount = [](const HeldItem& item) { return item ? Format("{0}", item->Dur) : std::string(); };
    if (!Tour.Check("Excelsior pieces and potions given", pieces && potions,
                    Format("{0} / {1}", amount(pieces), amount(potions))))
        co_return;
    const ItemDef* pieceDef = pieces->Def();
    const ItemDef* potionDef = potions->Def();
    Tour.Write(Format("excelsior: {0} x{1}, money {2}, price {3}", pieceDef ? pieceDef->NameEn : "", pieces->Dur,
                      pieceDef ? pieceDef->Currency : 0, pieceDef ? pieceDef->Price : 0));
    // A menu entry alone is not enough: the store must also have goods.
    const EntityRef merchant = co_await GoToNpc([](const StoreEntry& store) {
        return std::ranges::find(store.menu, ShopMenu) != store.menu.end() && !store.goods.empty();
    });
    if (!Tour.Check("a merchant is in view", merchant != nullptr)) co_return;
    if (!Tour.Check("shop open", co_await OpenShop(merchant))) co_return;

    ZqShopWindow* shop = FeatureOf<ShopWindowFeature>(*_app.OfLogin()).Window();
    // The stack sizes are copied before the sale, which may change or empty the held items that
    // the later checks refer to.
    const int64_t pieceStack = pieces->Dur;
    const int64_t potionStack = potions->Dur;
    shop->SetShopMode(ZqShopWindow::SellMode);
    shop->ShiftSell(pieces);
    shop->ShiftSell(potions);
    co_await Tour.Frames(5);
    // A quantity dialog that was never created counts as not open.
    Tour.Check("no quantity dialog", !ZqUiKit::LastQuantity || !ZqUiKit::LastQuantity->Open());
    Tour.Check(
        "Shift + click lists the whole stack",
        shop->SellAmount(pieces) == pieceStack && shop->SellAmount(potions) == potionStack,
        Format("{0}/{1}, {2}/{3}", shop->SellAmount(pieces), pieceStack, shop->SellAmount(potions), potionStack));
    const auto [rizazi, gold] = shop->ShopTotals();
    // The halving applies to the whole stack, not to each potion: 3 potions at a price of 15 give
    // 45 / 2 = 22.
    const int64_t potionMoney = PotionMoney(potionDef ? potionDef->Price : 0, potionStack);
    // A stack of 37 pieces must show 18500 gold, and nothing of the potions may be mixed into that
    // sum.
    Tour.Check("gold total = 500 per piece, the potions in the race money total",
               gold == pieceStack * 500 && rizazi == potionMoney, Format("rizazi {0}, gold {1}", rizazi, gold));
    co_await Tour.Shot("2_sell_list_counts_gold");

    const Step3Model& step3 = Tour.Login().Step3;
    // step3 refers to the live model, so both amounts are copied before the sale; reading them
    // later through step3 gives the new values.
    const uint32_t gold0 = step3.Gold;
    const uint32_t rizazi0 = step3.Rizazi;
    shop->CommitShop();
    co_await Tour.Until([&] { return Tour.Login().Step3.Gold != gold0; }, 8);
    Tour.Write(Format("after the sale: gold {0} -> {1}, rizazi {2} -> {3}", gold0, step3.Gold, rizazi0, step3.Rizazi));
    // The amounts are unsigned, so one is widened before subtracting. A drop from 150 to 100 then
    // gives -50 and not a huge gain.
    const int64_t gain = int64_t{step3.Gold} - gold0;
    // The list shows the sum before tax and the server pays it after tax, hence a range: 37 pieces
    // may bring 14800 to 18500 gold.
    Tour.Check("the server paid the Excelsior pieces in gold (500 each before the store tax)",
               gain > 0 && GoldGainRight(gain, pieceStack), Format("+{0} gold", gain));
    Tour.Check("and the potions in race money", step3.Rizazi > rizazi0,
               Format("+{0}", static_cast<uint32_t>(step3.Rizazi - rizazi0)));
    co_await Tour.Shot("2_after_sale");

    // The range test needs an open shop, and the sale may have closed it.
    if (!shop->ShopVisible()) co_await OpenShop(merchant);
    Tour.Check("shop open again", shop->ShopVisible());
    // The merchant's place is copied once, so both moves are measured from the same point. Only x
    // is shifted; the height is the character's own.
    const glm::vec3 at = merchant->Pos;
    Tour.Admin(Format("/move setpos {0} {1:0.0} {2:0.0} {3:0.0}", Socket(), at.x + 24, Tour.Local().Pos.y, at.z));
    co_await Tour.Wait(1.5);
    Tour.Check("at 24 units the shop stays open", shop->ShopVisible(),
               Format("{0:0.0}", ZqCoords::DistXZ(Tour.Local().Pos, at)));
    Tour.Admin(Format("/move setpos {0} {1:0.0} {2:0.0} {3:0.0}", Socket(), at.x + 40, Tour.Local().Pos.y, at.z));
    // Nothing here closes the window: the step only waits, so the check passes just when the shop
    // reacts to the distance itself.
    co_await Tour.Until([shop] { return !shop->ShopVisible(); }, 5);
    Tour.Check("at 40 units the shop closed by itself", !shop->ShopVisible(),
               Format("{0:0.0}", ZqCoords::DistXZ(Tour.Local().Pos, at)));
    co_await Tour.Shot("7_shop_closed_away");
}

// Window drag.

Task<> ZqMorningQa::Drag() {
    ZqWindows& windows = Tour.Windows();
    for (const auto& [kind, layout] : {std::pair{ZqWindows::Kind::Skill, std::string("CGUISkillWindow")},
                                       std::pair{ZqWindows::Kind::Force, std::string("CGUIForceWindow")}}) {
        // Toggle would close a window that is already open, so it is called only for a closed one.
        if (!windows.IsOpen(kind)) windows.Toggle(kind);
        co_await Tour.Frames(5);
        Element* window = FindDeep(layout);
        if (!Tour.Check(layout + " open", window && window->IsActive())) continue;
        // Only direct children are searched for the title bar; without one the centre of the whole
        // window is used.
        Element* bar = nullptr;
        for (size_t i = 0; i < window->ChildCount() && !bar; ++i) {
            if (window->Child(i).Name == "title_bar") bar = &window->Child(i);
        }
        const Vec2 centre = bar ? TourHarness::Centre(*bar) : TourHarness::Centre(*window);
        EventSystem& events = CanvasSystem::Current().Events();
        Element* hit = events.Raycast(centre);
        // The raycast gives the topmost element under the point, and Nearest goes from there to
        // the element that handles the start of a drag.
        Element* handler = hit ? EventSystem::Nearest(hit, PointerEventKind::BeginDrag) : nullptr;
        // Walks up from the handler to the window. A handler outside it would mean that something
        // else covers the title bar and would be dragged instead.
        bool inside = false;
        for (const Element* up = handler; up && !inside; up = up->Parent())
            inside = up == window;
        Tour.Check(layout + ": the mouse on the title bar reaches the drag handle", handler && inside,
                   hit ? hit->Name : std::string("nothing hit"));
        co_await Tour.Shot("6_" + layout + "_before");
        const Vec2 before = window->Layout().Position;
        if (handler && inside) {
            // The events are played into the canvas directly, so the real mouse does not matter.
            // Press comes before BeginDrag, as in a real drag, and one event object carries the
            // state through all of them.
            PointerEvent event{.Position = centre, .PressPosition = centre, .Target = ElementHandle(hit)};
            events.Play(*hit, PointerEventKind::Press, event);
            events.Play(*hit, PointerEventKind::BeginDrag, event);
            Vec2 last = centre;
            for (int i = 1; i <= 10; ++i) {
                // Each target is computed from the start point, so no rounding adds up. Ten steps
                // of (-30, -12) end at (-300, -120), about 323 units away.
                const Vec2 to = centre + Vec2(-30, -12) * static_cast<float>(i);
                event.Delta = to - last;
                event.Position = last = to;
                events.Play(*hit, PointerEventKind::Drag, event);
                co_await Tour.Frames(1);
            }
        }
        const Vec2 after = window->Layout().Position;
        // The limit of 100 is well below the distance dragged, so the window need not follow the
        // pointer one to one.
        Tour.Check(layout + " moved with the mouse", glm::length(after - before) > 100,
                   Format("({0:0.0}, {1:0.0}) -> ({2:0.0}, {3:0.0})", before.x, before.y, after.x, after.y));
        co_await Tour.Shot("6_" + layout + "_after");
        windows.Toggle(kind);
    }
}

// Character window.

Task<> ZqMorningQa::CharWindow() {
    // Compares each frame's snapshot with that of the frame before and counts the differences, so
    // one lasting change counts once while a flickering element counts every time.
    CharInfoFeature& info = FeatureOf<CharInfoFeature>(*_app.OfLogin());
    info.ShowInfo(true);
    co_await Tour.Frames(10);
    Element* window = FindDeep("CGUICharInfoWindow");
    if (!Tour.Check("character window open", window && window->IsActive())) co_return;
    // The window can be destroyed during any wait, so the loop goes through a handle, which then
    // tests false, and not through the raw pointer.
    const ElementHandle handle(window);
    std::vector<std::string> texts;
    std::string last = Snapshot(*window, &texts);
    co_await Tour.Shot(Format("8_charinfo_frame{0:00}", 0));
    int changed = 0;
    std::vector<std::string> seen;
    for (int frame = 1; frame <= CompareFrames && handle; ++frame) {
        co_await Tour.Frames(1);
        if (!handle) break;
        std::vector<std::string> now;
        const std::string snapshot = Snapshot(*handle, &now);
        if (snapshot != last) {
            ++changed;
            // The lists can differ in length when elements came or went, so only the common part
            // is compared.
            for (size_t i = 0; i < std::min(now.size(), texts.size()); ++i) {
                if (now[i] == texts[i]) continue;
                // Texts are cut to 80 characters and listed once each, which keeps a fast-changing
                // label from flooding the log.
                const std::string cut = now[i].substr(0, 80);
                if (std::ranges::find(seen, cut) == seen.end()) seen.push_back(cut);
            }
        }
        last = snapshot;
        texts = std::move(now);
        if (frame == 30 || frame == 60) {
            co_await Tour.Shot(Format("8_charinfo_frame{0:00}", frame));
            // Taking a picture lets further frames pass. The snapshot is renewed so that what
            // changed meanwhile is not counted against the next compared frame.
            if (handle) last = Snapshot(*handle, &texts);
        }
    }
    // At most 12 texts are logged; a shorter list keeps its size and is not padded.
    seen.resize(std::min<size_t>(seen.size(), 12));
    Tour.Write(Format("character window: {0} changed frames of {1}; elements: {2}", changed, CompareFrames,
                      Join(seen, " ; ")));
    // A few changes are allowed because real data may arrive meanwhile: 3 changed frames pass, 4
    // fail.
    Tour.Check("the character window is stable (changes only with the data)", Steady(changed),
               Format("{0} frames", changed));
    info.ShowInfo(false);
}

// Dual swords.

Task<> ZqMorningQa::DualSwords() {
    Tour.Admin(Format("/player give {0} iwchr01 1", Socket()));
    // Searches by the item's code and returns an empty item when the bag has none, so it serves
    // both as the wait's condition and as the lookup.
    const auto swords = [this] {
        for (const HeldItem& item : Bag()) {
            const ItemDef* def = item ? item->Def() : nullptr;
            if (def && def->Code == SwordsCode) return item;
        }
        return HeldItem();
    };
    co_await Tour.Until([&] { return swords() != nullptr; }, 8);
    const HeldItem given = TourHarness::SafeBool([&] { return swords() != nullptr; }) ? swords() : nullptr;
    if (!Tour.Check("dual swords given", given != nullptr)) co_return;
    FeatureOf<Step3Feature>(*_app.OfLogin()).EquipItem(given);
    // Reads the weapon slot anew on each call, because the equipping shows only once the inventory
    // has been updated.
    const auto worn = [this] { return Tour.Login().Step3.Inventory.EquipOf(ServerItemTable::Weapon); };
    co_await Tour.Until(
        [&] {
            const HeldItem item = worn();
            return item && item->Def() && item->Def()->Code == SwordsCode;
        },
        8);
    // Read again after the wait, which may have run out; an empty slot then fails the check with
    // the text "none".
    const HeldItem held = worn();
    const ItemDef* heldDef = held ? held->Def() : nullptr;
    Tour.Check("dual swords equipped", heldDef && heldDef->Code == SwordsCode,
               heldDef ? heldDef->NameEn : std::string("none"));
    co_await Tour.Wait(3);
    CombatModel& combat = Tour.Login().Combat;
    // Peace mode is set explicitly, so that the first reading does not depend on the mode an
    // earlier step left.
    combat.SetCombatMode(false, false);
    co_await Tour.Wait(1);
    std::vector<Handle<Renderer>> blades = Blades(_app.World());
    // This count only goes into the log; the check of the hidden blades comes at the end of the
    // step.
    const auto drawn = std::ranges::count_if(blades, [](const Handle<Renderer>& part) { return !part->ForcedOff; });
    const Handle<CharacterView> avatar = _app.World() ? _app.World()->Avatar() : Handle<CharacterView>();
    const Handle<ZqPeaceHolster> holster = avatar ? avatar->GetNode().Get<ZqPeaceHolster>() : Handle<ZqPeaceHolster>();
    Tour.Write(Format("peace: blades {0}, drawn {1}, glow hidden {2}", blades.size(), drawn,
                      holster ? Format("{0}", holster->GlowHidden()) : std::string()));
    co_await Tour.Shot("10_dual_swords_peace");
    combat.SetCombatMode(true, false);
    co_await Tour.Wait(1.5);
    // The list is gathered afresh after each change of mode, since the model's parts may have been
    // replaced.
    blades = Blades(_app.World());
    std::vector<std::string> parts;
    // Exactly two are required: a single blade fails even when it is drawn correctly.
    bool both = blades.size() == 2;
    for (const Handle<Renderer>& part : blades) {
        // Extents are half sizes, hence the doubling; the length is the diagonal of the box.
        // Extents of (0.02, 0.5, 0.01) give about 1.0, while a blade without real geometry stays
        // below the limit.
        const float size = glm::length(part->WorldBounds().Extents * 2.0f);
        both = both && !part->ForcedOff && part->IsEnabled() && size > 0.05f;
        const Handle<Node> parent = part->GetNode().Parent();
        parts.push_back(Format("{0} {1} {2:0.00} {3}", part->GetNode().Name, parent ? parent->Name : std::string(),
                               size, part->FirstMaterial() ? "texture" : "no texture"));
    }
    Tour.Check("combat mode: both blades drawn (left + right hand)", both, Join(parts, ", "));
    co_await Tour.Shot("10_dual_swords_combat");
    combat.SetCombatMode(false, false);
    co_await Tour.Wait(1);
    blades = Blades(_app.World());
    Tour.Check("peace mode: blades and their glow hidden",
               std::ranges::all_of(blades, [](const Handle<Renderer>& part) { return part->ForcedOff; }));
}

// Big map.

int ZqMorningQa::ChangedPixels(const Image& with, const Image& without, Rect area) {
    // Pictures of different sizes cannot be compared pixel by pixel. The result of 0 makes the
    // caller's arrow check fail.
    if (with.Width != without.Width || with.Height != without.Height) return 0;
    // The area is widened to whole pixels and then clamped to the picture: X 10.4 with a width of
    // 19 covers columns 10 to 29. An area wholly outside gives an empty loop and 0.
    const int left = std::max(0, int(std::floor(area.X)));
    const int bottom = std::max(0, int(std::floor(area.Y)));
    const int right = std::min(with.Width, int(std::ceil(area.X + area.Width)));
    const int top = std::min(with.Height, int(std::ceil(area.Y + area.Height)));
    int changed = 0;
    for (int y = bottom; y < top; ++y) {
        for (int x = left; x < right; ++x) {
            const Color32 a = with.At(x, y);
            const Color32 b = without.At(x, y);
            // The comparison adds 0 or 1. Differences of 8 in each channel sum to 24 and do not
            // count; 25 does.
            changed += std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B) > ArrowDifference;
        }
    }
    return changed;
}

// Expects the big map to be closed on entry, because the same toggle opens it here and closes it
// at the end.
Task<> ZqMorningQa::OneMap(std::string tag) {
    if (!_app.Hud || !_app.Hud->Radar) throw std::logic_error("no HUD");
    HudRadar& radar = *_app.Hud->Radar;
    radar.ToggleMinimap();
    co_await Tour.Frames(5);
    Tour.Check(tag + ": M opens the big map", radar.MinimapOpen());
    const MiniMapDef* picture = ZqMiniMaps::Get(MapIndex());
    const std::string sprite = picture ? picture->Sprite : std::string();
    Tour.Check(tag + ": the map picture " + sprite, radar.BigMapPicture && *radar.BigMapPicture == sprite,
               radar.BigMapPicture ? *radar.BigMapPicture : std::string("none"));
    const glm::vec3 pos = Tour.Local().Pos;
    // The arrow must be drawn, not only placed: its pixels are those that change when it is left out of a frame.
    int changed = 0;
    // Both numbers stay 0 when the arrow is missing or inactive, so the check below fails without
    // a special case.
    int area = 0;
    Element* arrow = radar.AvatarArrow();
    if (Graphic* graphic = arrow && arrow->IsActive() ? arrow->GetGraphic() : nullptr) {
        const Image with = co_await EnvShared::CaptureEndOfFrame();
        // Only the arrow's graphic is switched off between the captures, so its element keeps its
        // place and ScreenRect still fits both pictures. It is switched on again before the step's
        // own picture is taken.
        graphic->SetEnabled(false);
        const Image without = co_await EnvShared::CaptureEndOfFrame();
        graphic->SetEnabled(true);
        const Rect rect = arrow->ScreenRect();
        area = int(rect.Width * rect.Height);
        changed = ChangedPixels(with, without, rect);
    }
    // For a square of 19 by 19 the area is 361 and at least 36 pixels must change; for an area of
    // 100 the tenth would be 10, so the fixed minimum of 12 applies. A NaN position fails whatever
    // was drawn.
    Tour.Check(tag + ": the avatar arrow is on the picture",
               !std::isnan(radar.BigMapAvatar.x) && changed >= std::max(ArrowLeastPixels, area / 10),
               Format("{0:0} {1:0} (pos {2:0} {3:0}), {4} of {5} pixels drawn", radar.BigMapAvatar.x,
                      radar.BigMapAvatar.y, pos.x, pos.z, changed, area));
    co_await Tour.Shot("9_bigmap_" + tag);
    radar.ToggleMinimap();
    co_await Tour.Frames(3);
    Tour.Check(tag + ": M again closes it", !radar.MinimapOpen());
}

Task<> ZqMorningQa::BigMap() {
    // No jump comes first: Enter has already sent a full run to map 0.
    co_await OneMap("zivoror_hq");
    for (const BigMapStop& stop : BigMapStops) {
        // The jump needs an NPC's position to land beside, so a map without one is a failed check
        // and the tour goes on to the next stop.
        const std::optional<NpcLine> npc = FirstNpc(stop.Index);
        if (!Tour.Check("an NPC spot on " + std::string(stop.Code), npc.has_value())) continue;
        co_await JumpBeside(std::string(stop.Code), stop.Index, *npc);
        // Pictures are taken only on the right map; otherwise they would carry the tag of a map
        // they do not show.
        if (Tour.Check("on map " + std::string(stop.Code), MapIndex() == stop.Index, MapCode()))
            co_await OneMap(std::string(stop.Tag));
    }
}

}  // namespace zq
