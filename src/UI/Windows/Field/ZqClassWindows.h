/*
 * Declares one class that holds two independent windows sharing only the UI, the parent element
 * and the outgoing hooks. Each has its own open, select and close calls, its own element handle
 * and its own selection index, where -1 means nothing chosen. Element pointers stay null until the
 * window they belong to is first opened, and the accessors pass that null on, so callers must
 * check for it.
 */
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "Base/Hook.h"
#include "Engine/Canvas/Element.h"
#include "Game/Field/ZqClassChange.h"
#include "UI/Common/ZqIconCell.h"
#include "UI/Kit/ZqSpriteRef.h"

namespace zq {

class Label;
class ZqUi;
struct ClassDef;
struct SfDef;

/// The class change window, with the classes a character may take next, the chosen one's description and skills,
/// and the reward window that follows it, with up to six items of which one is taken. Views only; what the player
/// decides goes out through `Requests`. Owned by the class topic of the login, each built on its first opening.
class ZqClassWindows {
public:
    static constexpr float W = 228, H = 395, RewardW = 462, RewardH = 200;
    // These limits size the cell arrays; longer lists are cut to them on opening. More cells also
    // need room in the layout, which places classes four to a row and skills five to a row.
    static constexpr int Classes = 10, Skills = 10, Rewards = 6;
    // A step is the distance between the left edges of neighbouring cells, so classes 45 wide and
    // 48 apart leave a gap of 3.
    static constexpr float ClassCell = 45, ClassStep = 48, SkillCell = 32, SkillStep = 37, SkillRow = 34, Slot = 66;
    static constexpr ZqSpriteRef Background{20, 0, 0}, Selection{20, 0, 1}, ClassIcons{20, 0, 2};
    static constexpr ZqSpriteRef RewardTop{1, 4, 3}, RewardBottom{1, 4, 4}, RewardHighlight{6, 0, 12};
    static constexpr int TextTitle = 926, TextOk = 861, TextCancel = 862, TextRewardTitle = 1073, TextRewardLine = 1079,
                         TextRewardHint = 1080, TextRewardOk = 106;

    // The hooks may be left unset, as each is tested before it is called. ClassOk gets the chosen
    // class and ClassClosed fires when an open class window closes.
    struct Requests {
        Hook<void(const ClassDef&)> ClassOk;
        Hook<void()> ClassClosed;
        ZqTips Tips;
    };

    ZqClassWindows(ZqUi& ui, Element& root, Requests requests);
    ~ZqClassWindows();
    // The windows' closures capture this object and the icon cells keep the address of its Tips,
    // so a copy would still act on the original.
    ZqClassWindows(const ZqClassWindows&) = delete;
    ZqClassWindows& operator=(const ZqClassWindows&) = delete;

    // Keeps the pointers, not the definitions, so these must outlive the window's use of them.
    void OpenClass(const std::vector<const ClassDef*>& list, const ClassDef* baseClass);
    void SelectClass(int i);
    void CloseClass();
    bool ClassVisible() const;
    const std::vector<const ClassDef*>& ClassList() const { return _list; }
    int ClassSelected() const { return _selected; }

    void OpenReward(const std::vector<ZqClassChange::Reward>& items, std::function<void(int)> ok);
    void SelectReward(int i);
    void CloseReward();
    bool RewardVisible() const;
    int RewardSelected() const { return _reward; }

    // Returns null for an index out of range and also before the class window is built.
    Element* ClassCellAt(int i) const { return i >= 0 && i < Classes ? _classCells[i] : nullptr; }
    Element* SkillCellAt(int i) const { return i >= 0 && i < Skills ? _skillRects[i] : nullptr; }
    Element* ClassOkButton() const { return _ok; }
    Element* RewardSlot(int i) const { return i >= 0 && i < Rewards ? _slots[i] : nullptr; }
    Element* RewardOkButton() const { return _rewardOk; }
    int SkillsShown() const { return static_cast<int>(_skillDefs.size()); }
    std::string ClassName() const;

private:
    void BuildClass();
    void BuildReward();
    void PlaceSkills();

    ZqUi& _ui;
    Element& _root;
    // Must stay at one address while the icon cells live, since they point to its Tips.
    Requests _ask;
    ElementHandle _cls;
    ElementHandle _rew;
    Label* _name = nullptr;
    Label* _desc = nullptr;
    std::array<Element*, Classes> _classCells{};
    std::array<Element*, Skills> _skillRects{};
    std::array<std::unique_ptr<ZqIconCell>, Skills> _skillCells;
    Element* _selection = nullptr;
    Element* _ok = nullptr;
    std::vector<const ClassDef*> _list;
    std::vector<const SfDef*> _skillDefs;
    // Type of the base class given to the last OpenClass, or -1 for none.
    int _baseType = -1;
    int _selected = -1;

    std::array<Element*, Rewards> _slots{};
    std::array<std::unique_ptr<ZqIconCell>, Rewards> _rewardCells;
    Element* _highlight = nullptr;
    Element* _rewardOk = nullptr;
    std::vector<ZqClassChange::Reward> _items;
    // Receives the index of the picked item when OK is pressed; replaced on each OpenReward.
    std::function<void(int)> _picked;
    int _reward = -1;
};

}  // namespace zq
