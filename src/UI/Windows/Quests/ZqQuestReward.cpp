/*
 * Shows what a quest pays and, where the player may choose, reports the chosen item. ShowReward
 * builds a new window from the quest's definition each time, with text rows above and item slots
 * below. SelectReward moves the highlight, PressRewardOk hands the choice to RewardOk, and
 * CloseReward hides the window and calls RewardClosed. _slots and RewardItems share one index,
 * which is also what RewardSelected holds.
 */
#include <algorithm>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Text/ZqLang.h"
#include "Protocol/RaceCode.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"

namespace zq {
namespace {

constexpr float RowX = 34;
constexpr float RowY = 64;
constexpr float RowStep = 16;
// Slots are 64 wide and 70 apart, which leaves 6 between them.
constexpr float SlotStep = 70;
constexpr float SlotSide = 64;
constexpr Color TextColor = Color::FromBytes(0xC4, 0xC4, 0xC4, 255);
constexpr Color Caption = Color::FromBytes(0xAC, 0xA3, 0x9C, 255);
constexpr Color RowLabel = Color::FromBytes(0x93, 0xA9, 0xB2, 255);
constexpr Color RowValue = Color::FromBytes(0xD2, 0xF2, 0xFF, 255);
constexpr Color SlotFill = Color::FromBytes(3, 3, 3, 117);
// Indexed by a mastery's Sub when its Kind is not 1.
constexpr int MasteryNames[] = {866, 867, 868, 856, 97, 869};
constexpr int TextRow = 2034, TextMastery = 854, TextExp = 1224, TextGold = 9, TextCp = 420;
constexpr int TextTitle = 1073, TextSubtitle = 1075, TextChoose = 1079, TextFixed = 1077;
constexpr int TextHintChoose = 1080, TextHintFixed = 1081, TextHintMark = 1078;

}  // namespace

void ZqQuestWindows::ShowReward(const QuestEntry& entry, bool select, uint8_t raceSex,
                                const std::function<double(double)>& expConversion) {
    // The old window goes first. _slots, _highlight and _rewardOk point into its elements, so they
    // are cleared with it.
    if (_reward) _reward->Root.Destroy();
    _reward.reset();
    _slots.clear();
    _highlight = _rewardOk = nullptr;
    RewardItems.clear();
    RewardRows.clear();
    _select = select;
    RewardSelected = -1;
    const QuestDef* def = entry.Def;
    // A quest without a definition ends here: the earlier window is gone, no new one appears and
    // RewardsShown does not move.
    if (def == nullptr) return;
    const auto& text = _services.Text;

    // The rows: masteries, experience, the race's currency, gold and contribution points, in this order.
    std::vector<std::pair<std::string, std::string>> rows;
    for (const QuestMastery& mastery : def->Mastery) {
        std::string name;
        // Kind 1 finds its name at Sub + 63, so Sub 2 reads text 65. Other kinds use the table,
        // and a Sub outside it leaves the name empty but keeps the row.
        if (mastery.Kind == 1) {
            name = text(mastery.Sub + 63);
        } else if (mastery.Sub >= 0 && mastery.Sub < int(std::size(MasteryNames))) {
            name = text(MasteryNames[mastery.Sub]);
        }
        rows.emplace_back(name + " " + text(TextMastery), ZqUi::Money(mastery.Count));
    }
    if (def->Exp > 0) {
        const double exp = expConversion ? expConversion(def->Exp) : def->Exp;
        // The floor of 0.01 keeps a small gain from being shown as 0.00%: 0.004 reads 0.01%.
        rows.emplace_back(text(TextExp), Format("{0:0.00}%", std::max(0.01, exp)));
    }
    if (def->Rizazi != 0) rows.emplace_back(text(10 + RaceOfCode(raceSex)), ZqUi::Money(def->Rizazi));
    if (def->Gold != 0) rows.emplace_back(text(TextGold), ZqUi::Money(def->Gold));
    if (def->Cp != 0) rows.emplace_back(text(TextCp), ZqUi::Money(def->Cp));
    // The labels go through the row format here, before the layout below measures them to place
    // the values.
    for (auto& row : rows)
        row.first = ZqLang::Printf(text(TextRow), row.first);
    for (const QuestRewardItem& item : def->Items) {
        // Entries with a negative index are left out, so slot numbers count the kept items:
        // indexes -1, 5, 7 put item 5 in slot 0.
        if (item.Index >= 0) RewardItems.push_back(item);
    }

    const float lineH = LineH();
    const float rowsH = rows.empty() ? 0 : (lineH + 4) * float(rows.size()) + 6;
    // Frame, then rows, then the item box if there is one. With a line height of 14, two rows and
    // some items this is 98 + 42 + 116 = 256.
    const float h = (lineH + 84) + rowsH + (RewardItems.empty() ? 0 : 116);
    _reward = std::make_unique<ZqUiWindow>(_ui, "CGUIQuestRewardWindow", _root, Vec2{RewardW, h});
    Element& root = _reward->Root;
    Strips(root, RewardW, h, false);
    _reward->DragBy(root);
    _ui.Label(root, text(TextTitle), 20, 11, 300, lineH, TextAnchor::UpperLeft, TextColor);
    _ui.Label(root, text(TextSubtitle), 18, 43, 300, lineH, TextAnchor::UpperLeft, Caption);
    for (size_t i = 0; i < rows.size(); ++i) {
        const float y = RowY + RowStep * float(i);
        _ui.Label(root, rows[i].first, RowX, y, 300, lineH, TextAnchor::UpperLeft, RowLabel);
        _ui.Label(root, rows[i].second, RowX + Width(rows[i].first), y, 200, lineH, TextAnchor::UpperLeft, RowValue);
    }
    RewardRows = rows;

    if (!RewardItems.empty()) {
        // The box starts 6 below the last row's step: two rows put it at 102, as a third row would
        // have started at 96.
        const float y = rows.empty() ? 65 : 70 + RowStep * float(rows.size());
        Element& box = ZqUi::NewRect("item_box", root, 18, y, 433, 106);
        _ui.Label(box, text(select ? TextChoose : TextFixed), 0, 0, 433, lineH, TextAnchor::UpperLeft, Caption);
        // Items beyond MaxSlots stay in RewardItems but get no slot, so they cannot be picked.
        const size_t shown = std::min<size_t>(MaxSlots, RewardItems.size());
        for (size_t k = 0; k < shown; ++k) {
            const QuestRewardItem& item = RewardItems[k];
            CanvasImage& slot = _ui.Box(box, 5 + SlotStep * float(k), 21, SlotSide, SlotSide, SlotFill);
            Element& rect = *slot.Owner();
            rect.Name = "slot" + std::to_string(k);
            rect.HitTarget = true;
            Element& icon = ZqUi::NewRect("icon", rect, 0, 0, SlotSide, SlotSide);
            const SpritePtr sprite = _services.ItemIcon(item.Def());
            // Without an icon the image is switched off and the slot shows its plain fill.
            icon.Show<CanvasImage>(sprite).SetEnabled(sprite != nullptr);
            // The icon and the count let the pointer through, so that the slot beneath receives
            // the press and the hover.
            icon.HitTarget = false;
            if (item.CountShown() && item.Count > 1) {
                Label& count =
                    _ui.Label(rect, std::to_string(item.Count), 0, 50, 62, 14, TextAnchor::LowerRight, Color::White);
                count.SetEffects({{GraphicEffect::Outline, Color{0, 0, 0, 0.9f}, {1, 1}}});
                count.Owner()->HitTarget = false;
            }
            ZqUiMouse& mouse = ZqUiMouse::Of(rect);
            // Attached for fixed rewards too; SelectReward ignores the press when there is nothing
            // to choose.
            mouse.Down = [this, k](PointerEvent&) { SelectReward(int(k)); };
            mouse.Enter = [this, k, &rect](PointerEvent&) {
                if (k < RewardItems.size() && RewardItems[k].Def() && _services.ShowTip)
                    _services.ShowTip(RewardTip, _services.ItemTip(RewardItems[k].Def()), rect);
            };
            mouse.Exit = [this](PointerEvent&) {
                if (_services.HideTip) _services.HideTip(RewardTip);
            };
            _slots.push_back(&rect);
        }
        // Two larger than a slot, so that it stands out by 1 on each side. It stays inactive until
        // a slot is picked.
        _highlight = &_ui.Sprite(box, Highlight, 0, 0, 66, 66);
        _highlight->Name = "highlight";
        _highlight->SetActive(false);
        std::string hint = text(select ? TextHintChoose : TextHintFixed);
        const std::string mark = text(TextHintMark);
        bool marked = false;
        // The test for an empty mark is needed because find reports an empty string at position 0
        // of any text.
        if (!mark.empty() && hint.find(mark) != std::string::npos) {
            hint = ReplaceAll(hint, mark, "<color=#FFCA82>" + mark + "</color>");
            marked = true;
        }
        // Only the hint's own text id is coloured, so the game's text may carry the tag.
        if (marked) {
            _ui.RichLabel(box, hint, 0, 92, 433, lineH, TextAnchor::UpperLeft, Caption);
        } else {
            _ui.Label(box, hint, 0, 92, 433, lineH, TextAnchor::UpperLeft, Caption);
        }
    }
    auto [ok, okLabel] = TextButton(root, text(TextOk), 410, h - 26, 45, 20, [this] { PressRewardOk(); });
    ok->Name = "btn_ok";
    _rewardOk = ok;
    (void)okLabel;
    _reward->SetPos(Centred(RewardW, h));
    _reward->SetVisible(true);
    root.SetAsLastSibling();
    ++RewardsShown;
}

// Ignored when the window is hidden, the reward is fixed or the slot does not exist. A later pick
// simply replaces the earlier one.
void ZqQuestWindows::SelectReward(int slot) {
    if (!RewardVisible() || !_select || slot < 0 || slot >= int(_slots.size())) return;
    RewardSelected = slot;
    // The layout's y is negative going down, while Place takes it positive. Slot 2 sits at 145,
    // 21, so the highlight goes to 144, 20; both share the item box as parent.
    const Vec2 at{_slots[size_t(slot)]->Layout().Position.x, -_slots[size_t(slot)]->Layout().Position.y};
    ZqUi::Place(*_highlight, at.x - 1, at.y - 1);
    _highlight->SetActive(true);
    _highlight->SetAsLastSibling();
}

// With a choice to make, the press does nothing until a slot is picked. RewardOk runs before the
// window closes and is not called for a fixed reward.
void ZqQuestWindows::PressRewardOk() {
    if (!RewardVisible()) return;
    if (_select && RewardSelected < 0) return;
    if (_select && RewardOk) RewardOk(RewardSelected);
    CloseReward();
}

// The window is hidden but kept until the next ShowReward. The visibility test means RewardClosed
// runs once for each showing, and it comes last, so its handler already finds the window hidden.
void ZqQuestWindows::CloseReward() {
    if (!RewardVisible()) return;
    _reward->SetVisible(false);
    if (_services.HideTip) _services.HideTip(RewardTip);
    if (RewardClosed) RewardClosed();
}

bool ZqQuestWindows::RewardVisible() const {
    return _reward && _reward->Visible();
}

}  // namespace zq
