/*
 * Loads the quest file into one store on the first lookup and serves quests, texts, quest items
 * and race books from it. Quests hold text ids, which Join and Text turn into translated strings;
 * ActText also fills a step line's placeholders through Substitute and Value. Pointers and spans
 * handed out point into the store, so they must not be used after Reset. An unknown id yields
 * null, an empty span or an empty string.
 */
#include "Game/Quests/ZqQuestData.h"

#include <map>

#include "Base/Json.h"
#include "Base/Numbers.h"
#include "Base/Text.h"
#include "Game/Tables/DataFile.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"

namespace zq {
namespace {

struct Store {
    bool Loaded = false;
    // The number the file states under "count", which is not derived from the quests read.
    int Count = 0;
    std::map<int32_t, QuestDef> Quests;
    std::map<int32_t, std::string> Texts;
    std::vector<QuestItemDef> Items;
    std::array<std::vector<int32_t>, 3> Books;
};

// Returns the store without loading it, which is what Loaded and Reset need; lookups go through
// LoadedStore.
Store& TheStore() {
    static Store store;
    return store;
}

int32_t Int(const Json& value, int32_t fallback = 0) {
    return Saturate<int32_t>(value.ToNum(fallback));
}

std::vector<int32_t> Ints(const Json& list) {
    std::vector<int32_t> ints;
    for (const Json& item : list.Items())
        ints.push_back(item.IsNumber() ? Int(item) : 0);
    return ints;
}

// Missing text, item and monster references of a step become -1, which the lookups treat as
// "none".
QuestDef ReadQuest(const Json& q) {
    QuestDef def{.Index = Int(q["i"]),
                 .Type = Int(q["t"]),
                 .Level = Int(q["lv"]),
                 .Face = Int(q["face"], 255),
                 .Code = q["c"].ToStr(),
                 .Name = Ints(q["name"]),
                 .Brief = Ints(q["brief"]),
                 .Desc = Ints(q["desc"]),
                 .Done = Ints(q["done"]),
                 .Fail = Ints(q["fail"]),
                 .Exp = q["exp"].ToNum(0),
                 .Rizazi = Int(q["rizazi"]),
                 .Gold = Int(q["gold"]),
                 .Cp = Int(q["cp"])};
    const std::span<const Json> acts = q["acts"].Items();
    for (size_t a = 0; a < acts.size() && a < 3; ++a) {
        const Json& act = acts[a];
        // The step stays unset but keeps its position, because progress counts are matched to
        // steps by index. A file with steps 0 and 2 leaves Acts[1] empty.
        if (!act.IsObject()) continue;
        QuestAct step{.Type = Int(act["k"]),
                      .Sub = Int(act["s"]),
                      .Count = Int(act["n"]),
                      .TextA = Int(act["a"], -1),
                      .TextB = Int(act["b"], -1),
                      .QuestItem = Int(act["q"], -1),
                      .Monster = Int(act["m"], -1)};
        const Json& item = act["it"];
        // The item reference is taken only as a complete pair of table and index; otherwise both
        // stay -1.
        if (item.IsArray() && item.Size() == 2 && item[0].IsNumber() && item[1].IsNumber()) {
            step.ItemTable = Int(item[0]);
            step.ItemIndex = Int(item[1]);
        }
        def.Acts[a] = step;
    }
    for (const Json& item : q["items"].Items()) {
        def.Items.push_back({Int(item["t"]), Int(item["i"], -1), Int(item["n"]), Int(item["r"]), Int(item["k"])});
    }
    for (const Json& m : q["mastery"].Items())
        def.Mastery.push_back({Int(m["k"]), Int(m["s"]), Int(m["n"])});
    return def;
}

void Load(Store& store) {
    store = {};
    // Set before reading, so a missing or broken file is tried once and not again at every lookup.
    store.Loaded = true;
    DataFileOptions options{.Quiet = true};
    if (ZqQuestData::Dir) options.Folder = *ZqQuestData::Dir;
    // A broken file leaves no quests, without a word; the texts and quest items read by then stay.
    ReadDataFile(
        "quests.json",
        [&](const Json& root) {
            try {
                store.Count = Int(root["count"]);
                if (const Json* texts = root.Obj("texts")) {
                    for (const JsonMember& member : texts->Members()) {
                        const std::optional<int32_t> id = ParseInt<int32_t>(member.Key);
                        // Keys with a space, a plus sign or a tab are skipped even when ParseInt
                        // gets a number from them.
                        if (id && member.Key.find_first_of(" +\t") == std::string::npos) {
                            store.Texts[*id] = member.Value.IsString() ? member.Value.ToStr() : std::string();
                        }
                    }
                }
                for (const Json& q : root["quests"].Items()) {
                    if (!q.IsObject()) throw JsonError("json: a quest is not an object");
                    QuestDef def = ReadQuest(q);
                    // Keyed by the quest's own index, not its position in the list; a repeated
                    // index replaces the earlier quest.
                    store.Quests[def.Index] = std::move(def);
                }
                for (const Json& item : root["qitems"].Items()) {
                    store.Items.push_back({Int(item["ic"]), item["n"].ToStr()});
                }
                const std::span<const Json> books = root["book"].Items();
                for (size_t race = 0; race < 3 && race < books.size(); ++race) {
                    if (books[race].IsArray()) store.Books[race] = Ints(books[race]);
                }
            } catch (...) {
                // Drops the quests read before the error, so that no partial list is served, then
                // passes the error on to ReadDataFile.
                store.Quests.clear();
                throw;
            }
        },
        options);
}

Store& LoadedStore() {
    Store& store = TheStore();
    if (!store.Loaded) Load(store);
    return store;
}

}  // namespace

const ItemDef* QuestRewardItem::Def() const {
    if (Index < 0) return nullptr;
    return ZqStep3Data::Item(ClientItemTable{Table}, Index);
}

// Tells by the item table alone whether a reward's count is to be shown; the count itself plays no
// part.
bool QuestRewardItem::CountShown() const {
    switch (Table) {
        case 13:
        case 16:
        case 17:
        case 20:
        case 22:
        case 23:
        case 26:
        case 30:
        case 31:
        case 32:
        case 34:
        case 35: return true;
        default: return false;
    }
}

std::string QuestItemDef::Name() const {
    return ZqLang::Data(NameEn);
}

std::string QuestDef::Title() const {
    return ZqQuestData::Join(Name);
}
std::string QuestDef::BriefText() const {
    return ZqQuestData::Join(Brief);
}
std::string QuestDef::DescText() const {
    return ZqQuestData::Join(Desc);
}
std::string QuestDef::DoneText() const {
    return ZqQuestData::Join(Done);
}
std::string QuestDef::FailText() const {
    return ZqQuestData::Join(Fail);
}

// Counts the steps that are set, not the highest position: steps at 0 and 2 give 2. Loops over
// steps must therefore visit all three positions.
int QuestDef::ActCount() const {
    return static_cast<int>(std::ranges::count_if(Acts, [](const auto& act) { return act.has_value(); }));
}

bool QuestDef::HasBriefPass() const {
    return std::ranges::any_of(Acts, [](const auto& act) { return act && act->Type == BriefPassAct; });
}

namespace ZqQuestData {

// These three defaults look the name up in the game tables and give an empty string for an unknown
// record. Value tests each function before the call, so an empty one also yields an empty name.
std::function<std::string(int32_t)> MonsterName = [](int32_t record) {
    const MonsterEntry* monster = ZqTables::Monster(record);
    return monster != nullptr ? ZqLang::Data(monster->name) : std::string();
};

std::function<std::string(int32_t, int32_t)> ItemName = [](int32_t table, int32_t index) {
    const ItemDef* item = ZqStep3Data::Item(ClientItemTable{table}, index);
    return item != nullptr ? item->Name() : std::string();
};

std::function<std::string(int32_t)> StoreName = [](int32_t index) {
    const StoreEntry* store = ZqTables::Store(index);
    return store != nullptr ? ZqLang::Data(store->name) : std::string();
};

void Ensure() {
    LoadedStore();
}

const QuestDef* Get(int32_t index) {
    const Store& store = LoadedStore();
    const auto found = store.Quests.find(index);
    return found == store.Quests.end() ? nullptr : &found->second;
}

// Returns the text as the file has it, while Text passes the same string through the language
// lookup first.
std::string TextEn(int32_t id) {
    const Store& store = LoadedStore();
    const auto found = store.Texts.find(id);
    return id < 0 || found == store.Texts.end() ? std::string() : found->second;
}

std::string Text(int32_t id) {
    const Store& store = LoadedStore();
    const auto found = store.Texts.find(id);
    if (id < 0 || found == store.Texts.end()) return {};
    return ZqLang::Data(LangSection, found->second);
}

// Adds no separator between the pieces, so any space or line break has to be in the texts
// themselves. Unknown ids add nothing.
std::string Join(std::span<const int32_t> ids) {
    std::string text;
    for (const int32_t id : ids)
        text += Text(id);
    return text;
}

const QuestItemDef* QuestItem(int32_t i) {
    const Store& store = LoadedStore();
    return i < 0 || i >= static_cast<int32_t>(store.Items.size()) ? nullptr : &store.Items[i];
}

std::span<const int32_t> Book(int race) {
    const Store& store = LoadedStore();
    if (race < 0 || race > 2) return {};
    return store.Books[race];
}

// Picks the objective when aim is set and the progress line otherwise, then fills in the step's
// values.
std::string ActText(const QuestAct* act, bool aim) {
    if (act == nullptr) return {};
    return Substitute(Text(aim ? act->TextA : act->TextB), act);
}

std::string Value(std::string_view keyword, const QuestAct& act) {
    if (keyword == "ITEM") return act.ItemTable >= 0 && ItemName ? ItemName(act.ItemTable, act.ItemIndex) : "";
    if (keyword == "QUESTITEM") {
        // The quest item is looked up by Sub here; the step's QuestItem field is what the quest
        // flow uses to track amounts.
        const QuestItemDef* item = QuestItem(act.Sub);
        return item != nullptr ? item->Name() : std::string();
    }
    if (keyword == "MONSTER") return act.Monster >= 0 && MonsterName ? MonsterName(act.Monster) : "";
    if (keyword == "MERCHANT") return StoreName ? StoreName(act.Sub) : "";
    if (keyword == "VALUE") return std::to_string(act.Sub);
    if (keyword == "SUM") return std::to_string(act.Count);
    return {};
}

// Replaces each '%' followed by a keyword with the step's value. With a Count of 12, "Bring %SUM,
// then rest" becomes "Bring 12, then rest". Text without a '%' or without a step is returned
// unchanged.
std::string Substitute(std::string_view text, const QuestAct* act) {
    if (text.empty() || act == nullptr || text.find('%') == std::string_view::npos) return std::string(text);
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] != '%') {
            out += text[at++];
            continue;
        }
        const size_t start = at + 1;
        size_t end = start;
        // A token ends at a space or at the next '%', so "%VALUE%SUM" is read as two placeholders.
        while (end < text.size() && text[end] != ' ' && text[end] != '%')
            ++end;
        const std::string_view token = text.substr(start, end - start);
        bool replaced = false;
        for (const std::string_view keyword : Keywords) {
            if (token.starts_with(keyword)) {
                out += Value(keyword, *act);
                // Whatever follows the keyword inside the token, such as a comma, is kept behind
                // the value.
                out += token.substr(keyword.size());
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            // An unknown token goes out as it stood, with its '%', so a plain percent sign in a
            // text survives.
            out += '%';
            out += token;
        }
        at = end;
    }
    return out;
}

// Compares the quest's level with the character's. For a character of level 30, quests up to 25
// get the first colour, 26 to 29 the second, 30 the third and 31 upwards the last.
uint32_t LevelColour(int questLevel, int avatarLevel) {
    if (questLevel <= avatarLevel - 5) return 0xFF979696;
    if (questLevel < avatarLevel) return 0xFF82CF2D;
    return questLevel == avatarLevel ? 0xFFFFCD6B : 0xFFFF4040;
}

int RecordCount() {
    return LoadedStore().Count;
}

// Never triggers a load: before the first lookup it returns 0, unlike RecordCount, which loads the
// file.
int Loaded() {
    const Store& store = TheStore();
    return store.Loaded ? static_cast<int>(store.Quests.size()) : 0;
}

// Frees all definitions, so every QuestDef pointer, including those in book entries, is invalid
// afterwards. The next lookup reads the file again.
void Reset() {
    TheStore() = {};
}

}  // namespace ZqQuestData
}  // namespace zq
