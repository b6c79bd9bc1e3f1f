#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Base/Hook.h"
#include "Game/Character/ItemBag.h"
#include "UI/Common/ZqIconCell.h"

namespace zq {

class CanvasImage;
class Element;
class Label;
class Step3Model;
class ZqUiWindow;
class ZqWindows;
struct ClassDef;
struct SfDef;

/// One of the two lists of what the character casts, on the windows' frame of its kind: the skills (type 0) or the
/// forces (type 1), by tab, in collapsible sections with a header a grade (a class on the class-skill tab). Only the
/// entries that meet the visible area are shown. The rows and headers are kept and filled again in place, twice a
/// second, so that a tip over a row stays up and a refresh that changes nothing allocates nothing. A press picks a
/// row's skill up for the hot bar, Alt toggles its link, a right press casts it. Owned by the lists' feature.
class ZqSfList {
public:
    static constexpr int Tabs = 5;
    static constexpr float RowHeight = 44;
    static constexpr float HeaderHeight = 18;
    static constexpr float ListHeight = 293;
    static constexpr float ListTop = 78;
    static constexpr float Width = 228;
    static constexpr int ClassTab = 3;
    static constexpr int ForceItemTable = 15;
    static constexpr int MasterLevel = 7;

    struct Requests {
        /// Casts a skill or force from its row.
        Hook<bool(const SfDef&)> Cast;
        /// Uses a force item dropped on the force list.
        Hook<void(const HeldItem&)> UseItem;
        /// Whether Alt is held now.
        Hook<bool()> Alt;
        /// The clock of the cool-downs; unset, the model's own session clock, which the client uses, and a test
        /// sets one of its own.
        OptionalHook<int64_t()> NowMs;
    };

    ZqSfList(ZqWindows& windows, Step3Model& model, int type, Requests ask);
    ~ZqSfList();
    ZqSfList(const ZqSfList&) = delete;
    ZqSfList& operator=(const ZqSfList&) = delete;

    /// The definitions shown on a tab, in their order; the list is the window's own and lives to the next call.
    const std::vector<const SfDef*>& SfRows(int tab);
    /// Fills the shown entries again from the model; only while the window is shown.
    void RefreshSf();

    void SelectSfTab(int tab);
    void ScrollSf(float px);
    void ToggleSfSection(int section);
    bool SectionOpen(int tab, int section) const;
    void SfRowLeft(const SfDef* def, bool learned);
    void SfRowRight(const SfDef* def);
    /// Opens this list on the tab that holds `sf`.
    void ShowSf(const SfDef* sf);
    /// The row that shows `sf`, null when the list is hidden or the row is not shown.
    Element* SfRow(const SfDef* sf) const;
    /// The header of section `s` while it is shown.
    Element* SectionRow(int s) const;

    int Type() const { return _type; }
    int Tab() const { return _tab; }
    float Scroll() const { return _scroll; }
    /// The height of everything listed on the current tab.
    float ContentHeight() const { return _height; }
    ZqUiWindow& Frame() const { return _frame; }

    // Read by the tours.
    int SfUses = 0;
    int RowsMade = 0;
    int RefreshesShown = 0;
    /// The definitions of the rows that the last refresh showed, top to bottom.
    std::vector<const SfDef*> RowsShown;

private:
    struct RowView;
    struct HeaderView;
    struct Entry {
        const SfDef* Def = nullptr;  ///< null for a header
        int Section = 0;
        int Grade = 0;
        const ClassDef* Class = nullptr;
    };

    void Build();
    void BuildEntries(int tab);
    RowView& Row(size_t i);
    HeaderView& Header(size_t i);
    void FillRow(RowView& row, const SfDef& def, int64_t now);
    void FillHeader(HeaderView& header, const Entry& entry, int tab);
    void ShowTip(RowView& row);
    void Changed();

    ZqWindows& _windows;
    Step3Model& _model;
    const int _type;
    Requests _ask;
    ZqUiWindow& _frame;
    Element* _list = nullptr;
    // The tab, the scroll and the flipped sections live in the run's window layout, so that a relog finds them.
    int& _tab;
    float& _scroll;
    float _height = 0;
    int _tab0Race = -1;
    std::set<std::tuple<int, int, int>>& _toggled;
    std::vector<const SfDef*> _rows;
    std::vector<std::pair<const SfDef*, const ClassDef*>> _classOfRow;
    std::vector<Entry> _entries;
    std::vector<std::unique_ptr<RowView>> _rowViews;
    std::vector<std::unique_ptr<HeaderView>> _headerViews;
};

}  // namespace zq
