/*
 * Takes a character of one race to its Hero NPC, checks the Hero's menu and trade, and goes on to
 * combining and upgrading items, with each result recorded as a check. The race number from the
 * command line picks a row of Races, which supplies the tag for log and pictures, the Hero's store
 * number and the map. Main waits for the local app, opens the log, runs Run under a guard and then
 * leaves and quits. Run enters the world and takes its steps in order, the first of which brings
 * the character to the Hero. The static helpers parse admin replies and compare bag counts without
 * a session, while the accessors read the current login.
 */
#include "Tours/Combine/ZqCombineQa.h"

#include <algorithm>
#include <charconv>

#include "App/Core/FeatureOf.h"
#include "App/Core/SessionScope.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/CombineFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/QuestFeature.h"
#include "App/Features/ShopWindowFeature.h"
#include "App/Startup/LoadingGate.h"
#include "Base/Console.h"
#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combine/CombineModel.h"
#include "Game/Exchange/Step4Model.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Npc/ZqNpcMenu.h"
#include "Game/Services/AppVersion.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Session/ZqSession.h"
#include "Platform/Files.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"
#include "UI/Windows/Shop/ZqShopWindow.h"

namespace zq {
namespace {

// The race is parsed here as well as in the constructor, because these parameters are needed to
// build Tour, which is initialised before _race. RaceOf keeps the index within 0 to 2.
TourParams CombineParams(std::span<const std::string> arguments) {
    TourParams params =
        FeatureTourParams(ZqCombineQa::Option, ZqCombineQa::AdminOption, "ZQ combine QA", "[zq combineqa] ");
    params.IsLocalHost = [](std::string_view host) { return TourHarness::LoopbackAddress(host); };
    params.NotLocalExit = ZqCombineQa::NotLocalExit;
    // The race's tag stands in every check line and names every picture.
    const std::string_view tag = ZqCombineQa::Races[static_cast<size_t>(ZqCombineQa::RaceOf(
                                                        TourHarness::Arg(arguments, ZqCombineQa::RaceOption)))]
                                     .Tag;
    params.Lines.CheckTag = std::string(tag);
    params.ShotPrefix = std::string(tag);
    // A box that a step left open would stand over the next one.
    params.AfterStep = [] {
        // LastMessage is read anew on each turn, as closing one box may leave another as the last.
        // The limit of four keeps a box that won't close from holding the tour here for ever.
        for (int i = 0; i < 4 && ZqUiKit::LastMessage && ZqUiKit::LastMessage->Open(); ++i)
            ZqUiKit::LastMessage->Close();
    };
    return params;
}

// The whole text has to be a number: "12.5" is accepted, while "12.5m" and an empty text give
// nullopt.
std::optional<float> Decimal(std::string_view text) {
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// A number outside the range is clamped and text that isn't a whole number falls back to 0: "7"
// gives 2, "-1" gives 0, and "2x", an overflowing number or an absent option gives 0. The result
// can therefore serve as an index into Races.
int ZqCombineQa::RaceOf(const std::optional<std::string>& text) {
    int value = 0;
    if (!text) return 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size()) return 0;
    return std::clamp(value, 0, 2);
}

// Amounts are summed by table and index, not by slot, so two stacks of 3 and 4 of one kind count
// as 7. Items in other storages are left out, so moving an item out of the bag lowers its count.
ZqCombineQa::Census ZqCombineQa::CensusOf(const ItemBag& items) {
    Census census;
    items.ForEach([&](const HeldItem& item) {
        if (!item || item->Storage != StorageCode::Bag) return;
        census[{static_cast<uint8_t>(item->Table), item->Index}] += item->Amount();
    });
    return census;
}

// Both censuses are merged into one map whose amounts start at 0, so a kind found on one side only
// is still compared. If a kind goes from 3 to 1 and another appears with 4, the text reports -2
// and +4, in the order of the kinds. An empty name function leaves the brackets empty.
std::string ZqCombineQa::Diff(const Census& a, const Census& b, const NameOf& name) {
    std::map<Kind, std::pair<int64_t, int64_t>> both;
    for (const auto& [kind, amount] : a)
        both[kind].first = amount;
    for (const auto& [kind, amount] : b)
        both[kind].second = amount;
    std::string text;
    for (const auto& [kind, amounts] : both) {
        const int64_t change = amounts.second - amounts.first;
        if (change == 0) continue;
        text += Format("{0}:{1} {2}{3} ({4}); ", kind.first, kind.second, change > 0 ? "+" : "-",
                       change > 0 ? change : -change, name ? name(kind) : std::string());
    }
    return text.empty() ? "no change" : text;
}

// Counts from a to b, so a gain is positive: 3 before and 5 after gives 2. A kind absent from a
// census counts as 0 there.
int64_t ZqCombineQa::Delta(const Census& a, const Census& b, Kind kind) {
    const auto of = [kind](const Census& census) {
        const auto found = census.find(kind);
        return found == census.end() ? int64_t{0} : found->second;
    };
    return of(b) - of(a);
}

int64_t ZqCombineQa::Total(const Census& census) {
    int64_t total = 0;
    for (const auto& [kind, amount] : census)
        total += amount;
    return total;
}

// Each single space separates, so two in a row yield an empty field: "a  b" gives three. Positions
// in a reply therefore stay fixed. An empty line still gives one empty field, which lets callers
// read the first field without a test.
std::vector<std::string> ZqCombineQa::Fields(std::string_view line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t space = line.find(' ', start);
        fields.emplace_back(
            line.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    return fields;
}

// The first matching line decides. The size test comes first because fields up to 15 are read. No
// line for the store gives nullopt, while a matching line with an unreadable place throws, so that
// a damaged reply isn't taken for an absent NPC.
std::optional<ZqCombineQa::NpcLine> ZqCombineQa::NpcPlace(std::span<const std::string> reply, int store) {
    for (const std::string& line : reply) {
        const std::vector<std::string> f = Fields(line);
        // The store is compared as text: "088" is not store 88.
        if (f.size() < 16 || f[0] != "npc" || f[5] != Format("{0}", store)) continue;
        const std::optional<float> x = Decimal(f[13]), y = Decimal(f[14]), z = Decimal(f[15]);
        if (!x || !y || !z) throw std::invalid_argument("the npc line's place is not a number: " + line);
        return NpcLine{.Line = line, .At = {*x, *y, *z}};
    }
    return std::nullopt;
}

// Only lines with at least five fields are kept, which is why ChooseGood and HeroMenu can read
// fields 1 to 3 without testing the size.
std::vector<std::vector<std::string>> ZqCombineQa::Goods(std::span<const std::string> reply) {
    std::vector<std::vector<std::string>> goods;
    for (const std::string& line : reply) {
        std::vector<std::string> f = Fields(line);
        if (f.size() > 4 && f[0] == "good") goods.push_back(std::move(f));
    }
    return goods;
}

// The first field "limit" decides and the value is the one after it: "limit -1" is true and "limit
// 5" is false. With no such field, or with nothing after it, the answer is false. The search
// starts at 1 because field 0 is the line's own keyword.
bool ZqCombineQa::Unlimited(std::span<const std::string> fields) {
    for (size_t i = 1; i < fields.size(); ++i)
        if (fields[i] == "limit") return i + 1 < fields.size() && fields[i + 1] == "-1";
    return false;
}

// Three preferences in order: the first good whose field 3 starts with "re", else the last
// unlimited one, else the first of the list. With four goods, none starting with "re" and the
// second and third unlimited, the answer is index 2.
std::optional<size_t> ZqCombineQa::ChooseGood(std::span<const std::vector<std::string>> goods) {
    if (goods.empty()) return std::nullopt;
    for (size_t i = 0; i < goods.size(); ++i)
        if (goods[i][3].starts_with("re")) return i;
    // The index is tested and then lowered, so the unsigned count ends at 0 without wrapping
    // round.
    for (size_t i = goods.size(); i-- > 0;)
        if (Unlimited(goods[i])) return i;
    return 0;
}

// Order and length both count: 1, 2, 22 is refused, and so is a menu with a fourth button.
bool ZqCombineQa::HeroMenuRight(std::span<const int32_t> menu) {
    return std::ranges::equal(menu, std::array<int32_t, 3>{1, 22, 2});
}

// The model keeps its last result, so it is only valid as an answer once the counter has risen
// above the value saved before the request. With 3 results before, a count of 3 gives nullopt and
// 4 gives the result, provided that no error is set.
std::optional<CombineResult> ZqCombineQa::AnswerOf(const CombineModel& model, int resultsBefore) {
    if (model.Results <= resultsBefore || model.LastError != 0) return std::nullopt;
    return model.Result;
}

ZqCombineQa::ZqCombineQa(ZqGameApp& app, std::span<const std::string> arguments)
    : Tour(CombineParams(arguments), arguments),
      _app(app),
      _roads(Tour),
      _race(RaceOf(TourHarness::Arg(arguments, RaceOption))) {
    Tour.App = &app;
    _tag = std::string(Races[static_cast<size_t>(_race)].Tag);
    // Main is spawned last, after App, race and tag are set, since it uses the tag for its log's
    // name.
    _tasks.Spawn(Main());
}

ZqCombineQa::~ZqCombineQa() {
    // Cancelling comes first, so that no suspended step wakes up after App has been cleared.
    _tasks.CancelAll();
    Tour.App = nullptr;
}

Step3Model& ZqCombineQa::St() const {
    return Tour.Login().Step3;
}

const ItemBag& ZqCombineQa::ItemsNow() const {
    return St().Items;
}

CombineFeature& ZqCombineQa::Combining() const {
    return FeatureOf<CombineFeature>(Tour.OfLogin());
}

CombineModel& ZqCombineQa::C() const {
    return Combining().Combine();
}

Step4Upgrade& ZqCombineQa::Up() const {
    return Tour.Login().Step4.Upgrade;
}

NpcFeature& ZqCombineQa::Npcs() const {
    return FeatureOf<NpcFeature>(Tour.OfLogin());
}

// The Hero is recognised by its store number among the entities the client currently knows. The
// result is null while it isn't among them, so callers have to test it each time.
EntityRef ZqCombineQa::HeroNpc() const {
    const int hero = Races[static_cast<size_t>(_race)].Hero;
    for (const EntityRef& entity : Tour.Login().Model.Entities())
        if (entity && entity->Kind == ObjKind::Npc && entity->StoreIndex == hero) return entity;
    return nullptr;
}

bool ZqCombineQa::ShopShown() const {
    const ZqShopWindow* shop = FeatureOf<ShopWindowFeature>(Tour.OfLogin()).Window();
    return shop && shop->ShopVisible();
}

bool ZqCombineQa::Has(uint16_t serial) const {
    return ItemsNow().Find(serial) != nullptr;
}

std::string ZqCombineQa::Diff(const Census& a, const Census& b) const {
    return Diff(a, b, [](Kind kind) {
        const ItemDef* def = ZqStep3Data::ItemOf(ServerItemTable{kind.first}, kind.second);
        return def ? def->NameEn : std::string();
    });
}

// The command is issued in the character's name, so _name must be set first; Main takes it from
// the configuration before Run starts.
void ZqCombineQa::Gm(std::string_view command) {
    Tour.Admin(Format("/gm as {0} {1}", _name, command));
}

// Gives the last box's text even if that box has since been closed, which suits a log line.
// BoxSays also demands that the box is still open.
std::string ZqCombineQa::BoxText() const {
    const auto& box = ZqUiKit::LastMessage;
    return box && !box->Text.empty() ? box->Text : "no box";
}

bool ZqCombineQa::BoxSays(int32_t text) const {
    const auto& box = ZqUiKit::LastMessage;
    return box && box->Open() && box->Text == ZqStep3Data::Text(text);
}

void ZqCombineQa::CloseBoxes() {
    Tour.CloseMessageBoxes();
}

// New items are found by comparing serials from before and after the command. With 10 and 11 held
// before and 10, 11 and 12 after, the item with serial 12 is returned. If no new serial turns up
// within 8 s, the list comes back empty, so callers must expect that.
Task<std::vector<HeldItem>> ZqCombineQa::Give(std::string code, int count) {
    std::set<uint16_t> before;
    TourHarness::SafeBool([&] {
        ItemsNow().ForEach([&](const HeldItem& item) { before.insert(item->Serial); });
        return true;
    });
    Tour.Admin(Format("/player give {0} {1} {2}", Tour.Session().Base.ZoneIndex, code, count));
    const auto fresh = [this, before] {
        std::vector<HeldItem> got;
        ItemsNow().ForEach([&](const HeldItem& item) {
            if (!before.contains(item->Serial)) got.push_back(item);
        });
        return got;
    };
    // The first new item ends this wait. The short pause after it leaves time for the others of
    // the same command, and the list is then gathered afresh.
    co_await Tour.Until([&fresh] { return !fresh().empty(); }, 8);
    co_await Tour.Wait(0.4);
    std::vector<HeldItem> got;
    TourHarness::SafeBool([&] {
        got = fresh();
        return true;
    });
    co_return got;
}

// A given item may land in a storage other than the bag, so the first one in the bag is picked, or
// null if there is none.
HeldItem ZqCombineQa::BagItem(const std::vector<HeldItem>& got) {
    const auto found =
        std::ranges::find_if(got, [](const HeldItem& it) { return it && it->Storage == StorageCode::Bag; });
    return found == got.end() ? nullptr : *found;
}

std::string ZqCombineQa::CensusLine() const {
    std::vector<HeldItem> bag;
    ItemsNow().ForEach([&](const HeldItem& item) {
        if (item->Storage == StorageCode::Bag) bag.push_back(item);
    });
    // The bag is sorted by table, index and serial, so the line doesn't depend on the order in
    // which the items are held and two censuses can be compared as text.
    std::ranges::sort(bag, [](const HeldItem& a, const HeldItem& b) {
        return std::tuple(a->Table, a->Index, a->Serial) < std::tuple(b->Table, b->Index, b->Serial);
    });
    std::vector<std::string> parts;
    for (const HeldItem& item : bag)
        parts.push_back(Format("{0}:{1}x{2}/{3:X8}", static_cast<int>(item->Table), item->Index, item->Dur, item->Upt));
    return Format("CENSUS {0} bag {1} slots, rizazi {2}: ", _name, bag.size(), St().Rizazi) + Join(parts, " ");
}

Task<> ZqCombineQa::ReadBriefing() {
    // A Hero greets a newcomer with a quest briefing over its dialog; it is read to its end as a player would.
    const auto briefing = [this] {
        const ZqQuestWindows* quests = FeatureOf<QuestFeature>(Tour.OfLogin()).QuestWindows();
        return quests && quests->BriefingVisible();
    };
    co_await Tour.Until(briefing, 2);
    // Visibility is tested before every press, which also makes sure that the window pointer used
    // in the body isn't null. After 16 presses the loop gives up, so a briefing that never closes
    // can't hold the tour.
    for (int press = 0; press < 16 && TourHarness::SafeBool(briefing); ++press) {
        FeatureOf<QuestFeature>(Tour.OfLogin()).QuestWindows()->PressBriefingButton();
        co_await Tour.Wait(0.3);
    }
}

// Race 0, 1 or 2 is passed as race-sex 0, 2 or 4. The state is asked again after the closing wait,
// so true means that the character is still in the world then, not just that the login succeeded.
Task<bool> ZqCombineQa::EnterWorld() {
    const ZqGameConfig& config = _app.App.Config;
    const bool entered = co_await _roads.Enter({.Account = config.Account,
                                                .Password = _app.App.Password,
                                                .Name = _name,
                                                .RaceSex = static_cast<uint8_t>(_race * 2)});
    if (!entered) co_return false;
    co_await _roads.CharacterLoaded();
    // Only a log line is at stake here, so an exception while reading the character is kept from
    // ending the entry.
    TourHarness::SafeBool([this] {
        Tour.Write(Format("in world: map {0}, race-sex {1}, bags {2}, rizazi {3}",
                          TourRoads::MapCode(Tour.Session().Base.MapIndex), St().RaceSex, St().BagNum, St().Rizazi));
        return true;
    });
    Tour.CloseWindows();
    Tour.CloseDialogs();
    co_await Tour.Wait(1.5);
    co_return TourHarness::SafeBool([this] { return Tour.Session().State == SessionState::InWorld; });
}

Task<> ZqCombineQa::Main() {
    if (!co_await Tour.AwaitLocalApp()) co_return;
    _name = _app.App.Config.CharName;
    if (!Tour.Folder.empty()) Tour.Log.Open(Tour.Folder / Format("combineqa_{0}.log", _tag), false);
    const Vec2i screen = Engine::Exists() ? Engine::Current().GetWindow().Size() : Vec2i(0);
    Tour.Write(Format("=== combine / upgrade QA {0} race {1} ({2}), build {3}, screen {4}x{5}", _name, _race, _tag,
                      AppVersion(), screen.x, screen.y));
    // Run is started under a guard, and the census line and the leaving come after it, outside the
    // steps.
    co_await Tour.Guard("tour", [this]() -> Task<> { return Run(); });
    try {
        Tour.Write(CensusLine());
    } catch (const std::exception&) {
        // The census line is a record of the end; the totals follow without it.
    }
    // The done file follows the totals line, so that whoever waits for it finds the log whole.
    co_await Tour.LeaveAndQuit(
        2,
        [this] {
            if (Tour.Folder.empty()) return;
            try {
                Files::WriteAtomically(Tour.Folder / Format("done_{0}.txt", _tag),
                                       Format("{0} {1}", Tour.Log.Passed(), Tour.Log.Failed()));
            } catch (const std::exception&) {
                // The log and the exit code say the same.
            }
        },
        "=== totals " + _tag + ": {0} passed, {1} failed");
}

Task<> ZqCombineQa::Run() {
    if (!co_await EnterWorld()) co_return;
    // The array is a local of this coroutine, so the names and the callables stay alive while a
    // step is suspended.
    const std::array<std::pair<std::string_view, std::function<Task<>()>>, 10> steps{{
        {"0 to the Hero", [this] { return ToHero(); }},
        {"1 Hero menu and trade", [this] { return HeroMenu(); }},
        {"2 refused search", [this] { return Refused(); }},
        {"3 combine: every result (dialog 1)", [this] { return CombineAll(); }},
        {"4 combine: race package, select 5 (dialog 0)", [this] { return CombineSelect(); }},
        {"5 combine: a recipe that can fail (dialog 2)", [this] { return CombineFail(); }},
        {"6 upgrade: weapon", [this] { return Upgrade(true); }},
        {"7 upgrade: armour", [this] { return Upgrade(false); }},
        {"8 combine: result into a full bag", [this] { return FullBag(); }},
        {"9 combine: pending result over a relog", [this] { return Relog(); }},
    }};
    // The steps are awaited one after another and never overlap; they share one character, so the
    // bag and the money that a step leaves are what the next one starts with.
    for (const auto& [name, body] : steps)
        co_await Tour.Step(std::string(name), body);
}

// The Hero's place is asked of the server rather than taken from the client's tables. Without a
// line for the Hero the step ends here, as there is nowhere to jump to.
Task<> ZqCombineQa::ToHero() {
    const Race& race = Races[static_cast<size_t>(_race)];
    Gm("matchless");
    Gm("show me the rizazi 50000000");
    const std::optional<NpcLine> npc = NpcPlace(Tour.QuietAdmin(Format("/item npc {0}", race.MapIndex)), race.Hero);
    // Split at single spaces and joined again, the fields are the line itself.
    if (!Tour.Check("the Hero exists on the server", npc.has_value(),
                    npc ? npc->Line : Format("no npc line for store {0}", race.Hero)))
        co_return;
    const std::array<float, 3>& at = npc->At;
    // The landing point is beside the Hero, 14 off in x and 8 in z. That is about 16.1 on the
    // ground, well within the 40 that the check below allows.
    Gm(Format("jump {0} {1:0.0} {2:0.0} {3:0.0}", race.MapCode, at[0] + 14, at[1], at[2] + 8));
    const auto near = [this] {
        const EntityRef hero = HeroNpc();
        return hero && ZqCoords::DistXZ(hero->Pos, Tour.Local().Pos) < 40;
    };
    co_await Tour.Until(near, 30);
    // The Hero can be known to the client before the map is ready to play on, so the session
    // state, the map and the loading gate are awaited as well.
    co_await Tour.Until(
        [this] { return Tour.Session().State == SessionState::InWorld && _app.MapReady() && !_app.Gate.Visible(); },
        60);
    co_await Tour.Wait(2);
    const EntityRef hero = HeroNpc();
    Tour.Check(
        "next to the Hero", TourHarness::SafeBool(near),
        hero ? Format("{0} at {1:0.0}", hero->Name, ZqCoords::DistXZ(hero->Pos, Tour.Local().Pos)) : "not in view");
}

// Talks to the Hero, checks the menu, opens the trade and buys one good. The briefing has to be
// read away before the dialog is awaited, as it can stand over it.
Task<> ZqCombineQa::HeroMenu() {
    const int store = Races[static_cast<size_t>(_race)].Hero;
    const EntityRef hero = HeroNpc();
    if (!hero) {
        Tour.Check("Hero in view", false);
        co_return;
    }
    Npcs().Talk(hero);
    co_await ReadBriefing();
    co_await Tour.Until([this] { return _app.Hud->NpcDialog->DialogOpen(); }, 5);
    co_await Tour.Wait(1);
    // The menu under test comes from the client's store table, not from the buttons on screen. A
    // store without an entry gives empty lists and so fails the check.
    const StoreEntry* entry = ZqTables::Store(store);
    std::vector<std::string> codes, labels;
    for (const int32_t code : entry ? entry->menu : std::vector<int32_t>{}) {
        codes.push_back(Format("{0}", code));
        labels.push_back(ZqNpcMenu::Label(code));
    }
    Tour.Check("menu buttons", entry && HeroMenuRight(entry->menu), Join(codes, ",") + " = " + Join(labels, " | "));
    co_await Tour.Shot("01_hero_menu");

    Npcs().NpcMenu(hero, 1);
    // The model's shop state and the window are separate, so both must be there, and for this
    // Hero's store rather than another one opened before.
    co_await Tour.Until([this, store] { return St().Store.ShopOpen && St().Store.ShopStore == store && ShopShown(); },
                        8);
    // The table's list takes two values per good, so 6 values are logged as 3 goods, and n > 1
    // asks for at least one whole good.
    const size_t n = entry ? entry->goods.size() : 0;
    Tour.Check("trade: the shop opens with the Hero's goods",
               St().Store.ShopOpen && St().Store.ShopStore == store && n > 1,
               Format("store {0}, {1} goods", St().Store.ShopStore, n / 2));
    co_await Tour.Wait(1);
    co_await Tour.Shot("02_hero_shop");

    const std::vector<std::vector<std::string>> goods = Goods(Tour.QuietAdmin(Format("/item goods {0}", store)));
    std::vector<std::string> texts;
    // At most 50 names go into the log line; the full count is still written beside them.
    for (size_t i = 0; i < goods.size() && i < 50; ++i)
        texts.push_back(goods[i][3]);
    Tour.Write(Format("server goods of store {0}: {1}: {2}", store, goods.size(), Join(texts, ", ")));
    Tour.Check("trade: the server lists the Hero's goods", !goods.empty(), Format("{0}", goods.size()));
    const std::optional<size_t> chosen = ChooseGood(goods);
    if (!chosen) {
        Npcs().CloseDialog();
        Tour.CloseWindows();
        co_await Tour.Wait(0.5);
        co_return;
    }
    // Field 1 is the good's number, field 2 its table and index, field 3 its name. A field 2 of
    // "3:120" is split at the colon into table 3 and index 120. Text that isn't a number makes the
    // conversion throw, which ends the step before anything is bought.
    const std::vector<std::string>& good = goods[*chosen];
    const uint32_t number = static_cast<uint32_t>(std::stoul(good[1]));
    const size_t colon = good[2].find(':');
    if (colon == std::string::npos) throw std::invalid_argument("a good without table:index: " + good[2]);
    const auto table = static_cast<uint8_t>(std::stoi(good[2].substr(0, colon)));
    const auto index = static_cast<uint16_t>(std::stoi(good[2].substr(colon + 1)));
    // Money, both counters and the census are saved before the request, because the model behind
    // them changes as soon as an answer arrives.
    const uint32_t rizazi = St().Rizazi;
    const int buys = St().Store.Buys;
    const int errors = St().Store.StoreErrors;
    const Census before = Count();
    St().Store.Buy(static_cast<uint16_t>(store), number, ServerItemTable{table}, index, 1);
    // A refusal of this buy ends the wait; one counted before it does not.
    co_await Tour.Until([this, buys, errors] { return St().Store.Buys > buys || St().Store.StoreErrors > errors; }, 8);
    co_await Tour.Wait(0.5);
    const Census after = Count();
    const ItemDef* def = ZqStep3Data::ItemOf(ServerItemTable{table}, index);
    // Two independent facts must agree: one more purchase counted, say 4 to 5, and exactly one
    // more piece of that kind in the bag. The money is only logged, not checked.
    Tour.Check("trade: one good bought", St().Store.Buys == buys + 1 && Delta(before, after, {table, index}) == 1,
               Format("{0} {1}: {2}; rizazi {3} -> {4}", good[3], def ? def->NameEn : "", Diff(before, after), rizazi,
                      St().Rizazi));
    Tour.CloseWindows();
    CloseBoxes();
    co_await Tour.Wait(0.5);
}

}  // namespace zq
