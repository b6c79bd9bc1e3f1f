#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Files.h"

namespace zq {

struct ItemDef;

/// One step of a quest.
/// The step type that the server counts when the player has read the quest's briefing.
constexpr int32_t BriefPassAct = 15;

struct QuestAct {
    int32_t Type = 0;
    int32_t Sub = 0;
    int32_t Count = 0;
    int32_t TextA = -1;  ///< the objective
    int32_t TextB = -1;  ///< the progress line
    int32_t QuestItem = -1;
    int32_t Monster = -1;
    int32_t ItemTable = -1;
    int32_t ItemIndex = -1;
};

struct QuestRewardItem {
    int32_t Table = 0;
    int32_t Index = -1;
    int32_t Count = 0;
    int32_t Record = 0;
    int32_t Kind = 0;

    const ItemDef* Def() const;
    bool CountShown() const;
};

struct QuestMastery {
    int32_t Kind = 0;
    int32_t Sub = 0;
    int32_t Count = 0;
};

struct QuestItemDef {
    int32_t Icon = 0;
    std::string NameEn;

    std::string Name() const;
};

/// One quest of "quests.json".
struct QuestDef {
    int32_t Index = 0;
    int32_t Type = 0;
    int32_t Level = 0;
    int32_t Face = 255;
    std::string Code;
    std::vector<int32_t> Name, Brief, Desc, Done, Fail;
    std::array<std::optional<QuestAct>, 3> Acts;
    std::vector<QuestRewardItem> Items;
    std::vector<QuestMastery> Mastery;
    double Exp = 0;
    int32_t Rizazi = 0;
    int32_t Gold = 0;
    int32_t Cp = 0;

    std::string Title() const;
    std::string BriefText() const;
    std::string DescText() const;
    std::string DoneText() const;
    std::string FailText() const;
    int ActCount() const;
    /// Closing the briefing is acknowledged to the server.
    bool HasBriefPass() const;
};

/// The process-wide quest definitions, texts, quest items and race books of "quests.json", read on first use.
namespace ZqQuestData {

constexpr std::string_view LangSection = "quest";
constexpr std::array<std::string_view, 6> Keywords = {"QUESTITEM", "ITEM", "MONSTER", "MERCHANT", "VALUE", "SUM"};

/// When set before the first lookup, the file is read from here.
inline std::optional<Path> Dir;

/// The names that the placeholders give; replaceable for tests.
extern std::function<std::string(int32_t)> MonsterName;
extern std::function<std::string(int32_t table, int32_t index)> ItemName;
extern std::function<std::string(int32_t)> StoreName;

void Ensure();
const QuestDef* Get(int32_t index);
std::string Text(int32_t id);
std::string TextEn(int32_t id);
std::string Join(std::span<const int32_t> ids);
const QuestItemDef* QuestItem(int32_t i);
std::span<const int32_t> Book(int race);
std::string ActText(const QuestAct* act, bool aim);
std::string Substitute(std::string_view text, const QuestAct* act);
std::string Value(std::string_view keyword, const QuestAct& act);
uint32_t LevelColour(int questLevel, int avatarLevel);
int RecordCount();
int Loaded();
void Reset();

}  // namespace ZqQuestData
}  // namespace zq
