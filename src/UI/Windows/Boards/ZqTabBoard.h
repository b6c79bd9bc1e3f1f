#pragma once

#include <deque>
#include <string>

#include "Base/Signal.h"
#include "Engine/Canvas/Element.h"

namespace zq {

class CanvasImage;
class Label;
class ZqUi;

/// A scrollable column of sections that open and close under their header bars, in a clipped view with a thin scroll
/// bar at its right. Every change (a section opened or closed, a scroll, a drag of the thumb, a new height) ends in
/// one layout pass. Its window makes it under one of its rects and keeps it as long as that rect.
class ZqTabBoard {
public:
    static constexpr float X = 5, Y = 78, W = 219, SectionW = 207, HeaderH = 18, BarW = 12, ArrowH = 8;
    static constexpr float ScrollStep = 12, ThumbMin = 20;
    static constexpr float StartH = 100;

    struct Section {
        Element* Head = nullptr;
        Element* Body = nullptr;
        CanvasImage* HeadImg = nullptr;
        Label* HeadText = nullptr;
        float BodyH = 0;
        bool Open = false;
    };

    /// The scroll bar's range, thumb length and thumb offset from the bar's top.
    struct Bar {
        float Range = 0, Thumb = 0, Offset = 0;
        bool operator==(const Bar&) const = default;
    };

    ZqTabBoard(ZqUi& ui, Element& parent, std::string name);
    ZqTabBoard(const ZqTabBoard&) = delete;
    ZqTabBoard& operator=(const ZqTabBoard&) = delete;

    /// Appends a section titled by a game text; the owner lays the board out after adding.
    Section& Add(int textId, float bodyH, bool open);
    void Toggle(int index);
    /// Opens or closes a section; only a change lays out and raises `Changed`.
    void SetOpen(int index, bool open);
    void SetHeight(float h);
    void ScrollBy(float px);
    void Layout();
    void SetVisible(bool on);

    /// The bar for content of `contentH` in a view of `viewH` scrolled to `pos`: the thumb shrinks a pixel for every
    /// pixel of overflow, down to its minimum, rather than in proportion.
    static Bar ScrollBar(float contentH, float viewH, float pos);

    Element& Root;
    Element* Content = nullptr;
    Element* ScrollRect = nullptr;
    Element* Up = nullptr;
    Element* Down = nullptr;
    Element* Thumb = nullptr;
    std::deque<Section> Sections;
    float Scroll = 0, ContentH = 0, Range = 0;
    /// After a section was opened or closed.
    Signal<> Changed;
    int Layouts = 0;

private:
    ZqUi& _ui;
    float _dragFrom = 0;
};

}  // namespace zq
