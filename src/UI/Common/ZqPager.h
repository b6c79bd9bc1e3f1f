#pragma once

#include <functional>
#include <memory>

#include "UI/Kit/ZqUi.h"

namespace zq {

/// A page board: previous and next buttons around a "page / pages" counter. The buttons only ask for a page through
/// `Go`; the window shows what it has and then calls `Set`. Owned by the window that made it.
class ZqPager {
public:
    static constexpr Color ButtonText = Color::FromBytes(0xE8, 0xE8, 0xE8, 255);
    static constexpr int Pack = 1, Group = 6;
    static constexpr int CounterBack = 0, PrevNormal = 1, PrevDown = 2, PrevOff = 3, NextNormal = 4, NextDown = 5,
                         NextOff = 6;

    /// A board 187 wide and 18 high with its top-left corner at (x, y) under the parent.
    static std::unique_ptr<ZqPager> Board(ZqUi& ui, Element& parent, float x, float y, std::function<void(int)> go);

    /// Shows page (0-based) of count, and enables each arrow that has a page in its direction.
    void Set(int page, int count);
    /// Enables or disables a button, with the skin's normal or disabled sprite.
    static void Enable(ZqUi& ui, Element* button, bool on, int pack, int group, int normal, int disabled);

    int Page = 0;
    int Count = 1;
    std::function<void(int)> Go;
    Element* Prev = nullptr;
    Element* Next = nullptr;
    zq::Label* Counter = nullptr;

private:
    explicit ZqPager(ZqUi& ui) : _ui(ui) {}
    ZqUi& _ui;
};

}  // namespace zq
