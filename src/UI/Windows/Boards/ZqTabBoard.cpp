/*
 * Stacks collapsible sections in a clipped column with a scroll bar beside it. Adding a section
 * only creates its elements; Layout gives everything its place from the sections' open state, the
 * board height and Scroll. Clicks, arrows, thumb drags and height changes therefore alter their
 * value and then call Layout, which also brings Scroll back into range.
 */
#include "UI/Windows/Boards/ZqTabBoard.h"

#include <algorithm>
#include <cmath>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiSkin.h"

namespace zq {
namespace {

constexpr ZqSpriteRef HeadClosed{1, 5, 0}, HeadOpen{1, 5, 1};
constexpr ZqSpriteRef UpNormal{1, 2, 0}, UpPressed{1, 2, 1}, DownNormal{1, 2, 2}, DownPressed{1, 2, 3};
const Color ThumbColour = ZqUiKit::Hex("#70635D");
const Color HeadInk = ZqUiKit::Hex("#DAD8D4");
constexpr float Fh = 12;

}  // namespace

// The arrow and drag callbacks hold `this`, so the board must stay at its address for as long as
// its elements can be used.
ZqTabBoard::ZqTabBoard(ZqUi& ui, Element& parent, std::string name)
    : Root(ZqUi::NewRect(std::move(name), parent, X, Y, W, StartH)), _ui(ui) {
    // A transparent image over the whole board takes the pointer, so that clicks between rows reach no window below.
    Root.Show<CanvasImage>(nullptr, Color::Clear);
    Root.HitTarget = true;
    Element& clip = ZqUi::NewRect("clip", Root, 0, 0, SectionW, StartH);
    // Anchored to the bottom and top of Root with no extra height, so the clip follows when
    // SetHeight resizes the board.
    clip.SetLayout({.AnchorMin = {0, 0}, .AnchorMax = {0, 1}, .Pivot = {0, 1}, .SizeDelta = {SectionW, 0}});
    clip.SetClips(true);
    clip.HitTarget = false;
    Content = &ZqUi::NewRect("content", clip, 0, 0, SectionW, StartH);
    Content->HitTarget = false;

    // A child of Root and not of Content, so the bar neither scrolls nor gets clipped with the
    // sections.
    ScrollRect = &ZqUi::NewRect("scrollbar", Root, SectionW, 0, BarW, StartH);
    ScrollRect->HitTarget = false;
    Up = &ZqUiKit::Button(
        ui, *ScrollRect, UpNormal, ZqSpriteRef::Invalid(), UpPressed, 0, 0, BarW, ArrowH, {}, Color::White,
        [this] { ScrollBy(-ScrollStep); }, 0);
    Up->Name = "up";
    Down = &ZqUiKit::Button(
        ui, *ScrollRect, DownNormal, ZqSpriteRef::Invalid(), DownPressed, 0, StartH - ArrowH, BarW, ArrowH, {},
        Color::White, [this] { ScrollBy(ScrollStep); }, 0);
    Down->Name = "down";
    Thumb = ui.Box(*ScrollRect, 3, ArrowH, 5, ThumbMin, ThumbColour).Owner();
    Thumb->Name = "thumb";
    Thumb->HitTarget = true;
    ZqDragPoint& drag = ZqUi::Ensure<ZqDragPoint>(*Thumb);
    // The start position is kept because each move is applied to it and not to the last Scroll;
    // the rounding in Layout then can't add up over a long drag.
    drag.Begin = [this](Vec2) { _dragFrom = Scroll; };
    drag.Moved = [this](Vec2 delta) {
        const Bar bar = ScrollBar(ContentH, Root.Layout().SizeDelta.y, Scroll);
        // The way the thumb can travel between the arrows. With a range of 200 and 50 pixels of
        // travel, each pixel of drag scrolls 4.
        const float track = Root.Layout().SizeDelta.y - 2 * ArrowH - bar.Thumb;
        // Nothing to scroll or no room to move the thumb; the division below needs a track above
        // 0.
        if (bar.Range <= 0 || track <= 0) return;
        // The drag is measured with y up, so a pull downwards scrolls on.
        Scroll = _dragFrom - delta.y * bar.Range / track;
        Layout();
    };
}

// The section is left unplaced at the top, so the caller must run Layout after adding. Its body
// height is fixed by `bodyH` and not measured from what is put in it.
ZqTabBoard::Section& ZqTabBoard::Add(int textId, float bodyH, bool open) {
    const int k = static_cast<int>(Sections.size());
    Section& section = Sections.emplace_back();
    Element& head = _ui.Sprite(*Content, open ? HeadOpen : HeadClosed, 0, 0, SectionW, HeaderH);
    head.Name = "section" + std::to_string(k);
    head.HitTarget = true;
    section.Head = &head;
    section.HeadImg = head.As<CanvasImage>();
    section.HeadImg->SetEnabled(true);
    section.HeadText =
        &_ui.Label(head, ZqStep3Data::Text(textId), 0, 0, SectionW, HeaderH, TextAnchor::MiddleCenter, HeadInk, Fh);
    // Captures the index, not the section, so the click looks the section up anew through Toggle.
    ZqUiMouse::Of(head).Left = [this, k](PointerEvent&) { Toggle(k); };
    section.Body = &ZqUi::NewRect("body" + std::to_string(k), *Content, 0, HeaderH, SectionW, bodyH);
    section.Body->HitTarget = false;
    section.BodyH = bodyH;
    section.Open = open;
    return section;
}

void ZqTabBoard::Toggle(int index) {
    if (index < 0 || index >= std::ssize(Sections)) return;
    SetOpen(index, !Sections[static_cast<size_t>(index)].Open);
}

// A bad index or an unchanged state returns early, so Changed fires only on a real change. It
// fires after Layout, when listeners can already read the new positions.
void ZqTabBoard::SetOpen(int index, bool open) {
    if (index < 0 || index >= std::ssize(Sections)) return;
    Section& section = Sections[static_cast<size_t>(index)];
    if (section.Open == open) return;
    section.Open = open;
    Layout();
    Changed.Emit();
}

void ZqTabBoard::SetHeight(float h) {
    Root.SetSize({W, std::max(0.0f, h)});
    Layout();
}

// May run past either end, as Layout clamps the result.
void ZqTabBoard::ScrollBy(float px) {
    Scroll += px;
    Layout();
}

void ZqTabBoard::SetVisible(bool on) {
    Root.SetActive(on);
}

void ZqTabBoard::Layout() {
    ++Layouts;
    float y = 0;
    for (Section& section : Sections) {
        ZqUi::Place(*section.Head, 0, y);
        if (SpritePtr sprite = _ui.Skin.Get(section.Open ? HeadOpen : HeadClosed)) section.HeadImg->SetSprite(sprite);
        y += HeaderH;
        section.Body->SetActive(section.Open);
        // A closed section takes up its header only, and the next one moves up beneath it.
        if (!section.Open) continue;
        ZqUi::Place(*section.Body, 0, y);
        section.Body->SetSize({SectionW, section.BodyH});
        y += section.BodyH;
    }
    ContentH = y;
    const float viewH = Root.Layout().SizeDelta.y;
    // Scroll may still be out of range here; ScrollBar clamps its own copy, and the clamp below
    // needs the range from this result.
    const Bar bar = ScrollBar(ContentH, viewH, Scroll);
    Range = bar.Range;
    // Whole pixels only, and within the new range. If closing a section cuts the range to 80 while
    // Scroll is 120, the board ends up at 80.
    Scroll = std::clamp(static_cast<float>(std::nearbyint(Scroll)), 0.0f, Range);
    Content->SetSize({SectionW, ContentH});
    ZqUi::Place(*Content, 0, -Scroll);
    ScrollRect->SetActive(Range > 0);
    ScrollRect->SetSize({BarW, viewH});
    ZqUi::Place(*Down, 0, viewH - ArrowH);
    Thumb->SetSize({5, bar.Thumb});
    ZqUi::Place(*Thumb, 3, bar.Offset);
}

// Works out the bar from sizes alone and changes nothing, so Layout and the thumb drag get the
// same geometry.
ZqTabBoard::Bar ZqTabBoard::ScrollBar(float contentH, float viewH, float pos) {
    const float range = std::max(0.0f, contentH - viewH);
    // Content that fits needs no bar; leaving here also keeps the division below from dividing by
    // 0.
    if (range <= 0) return {};
    const float track = std::max(0.0f, viewH - 2 * ArrowH);
    // The thumb shrinks by one pixel per pixel of range until ThumbMin stops it: a track of 100
    // and a range of 30 give 70, if ThumbMin allows. The outer limit keeps it within a very short
    // track.
    const float thumb = std::min(std::max(track - range, ThumbMin), track);
    // Maps the scroll range onto the free part of the track, then adds the up arrow's height,
    // since the offset counts from the top of the bar. At the full range the thumb touches the
    // down arrow.
    const float offset = std::floor(std::clamp(pos, 0.0f, range) * (track - thumb) / range) + ArrowH;
    return {.Range = range, .Thumb = thumb, .Offset = offset};
}

}  // namespace zq
