#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZqUi.h"

namespace zq {

/// A drop-down list of the classic skin: a head that shows the chosen entry, and on a click a list over everything
/// else, below or above the head as room allows, scrolled by the wheel and a track, closed by a press outside. The
/// entries and the choice are the owner's functions, asked again at each refresh and opening.
class ZqDropdown {
public:
    using Names = std::function<std::vector<std::string>()>;
    using Current = std::function<int()>;
    using Pick = std::function<void(int)>;
    using FontOfEntry = std::function<FontPtr(int)>;

    ElementHandle Head;
    Label* HeadLabel = nullptr;
    FontOfEntry FontOf;
    int MaxRows = 10;

    /// Made by `ZqUiKit::DropDown`.
    ZqDropdown(ZqUi& ui, Names names, Current current, Pick pick, Color color, FontOfEntry fontOf);
    ~ZqDropdown();

    bool IsOpen() const { return bool(_list); }
    Element* List() const { return _list.Get(); }
    int Rows() const { return _rows; }
    int First() const { return _first; }

    void Refresh();
    void Toggle();
    void Open();
    void Close();
    void Choose(int index);
    void ScrollTo(int first);
    void ScrollToFraction(float fraction);
    /// Draws the rect with its children at that order, over the rest of the UI, and hits it first.
    static void OnTop(Element& rect, int order);
    /// False once the drop-down is gone, for what outlives it.
    std::shared_ptr<bool> Alive() const { return _alive; }

private:
    std::vector<std::string> Entries() const;
    void TrackAt(Vec2 pixels);

    ZqUi& _ui;
    Names _names;
    Current _current;
    Pick _pick;
    Color _color;
    ElementHandle _list;
    ElementHandle _block;
    ElementHandle _content;
    ElementHandle _thumb;
    ElementHandle _track;
    int _count = 0;
    float _rowH = 0;
    int _rows = 0;
    int _first = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

namespace ZqUiKit {

/// A drop-down under `parent` at (x, y), w by h.
std::shared_ptr<ZqDropdown> DropDown(ZqUi& ui, Element& parent, float x, float y, float w, float h,
                                     ZqDropdown::Names names, ZqDropdown::Current current, ZqDropdown::Pick pick,
                                     Color textColor = Color::White, ZqDropdown::FontOfEntry fontOf = nullptr);

}  // namespace ZqUiKit

}  // namespace zq
