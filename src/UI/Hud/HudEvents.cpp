/*
 * Shows up to three events of the event queue as a column of blinking icons, with a bubble that
 * opens on hover and carries the text and the answer buttons. UpdateEvents turns open party and
 * trade questions into queue entries and then calls DrawEvents, which brings the window in line
 * with the queue. The queue belongs to the login and is looked up at each use, since it may be
 * absent. Hovering leads through HoverSlot to OpenBubble, and every pointer exit goes through
 * PointerLeft, which decides whether the bubble closes. The bubble and the slide each remember
 * their entry, not a slot, so they follow it when the column shifts.
 */
#include "UI/Hud/HudEvents.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Game/Character/Step3Model.h"
#include "Game/Exchange/Step4Model.h"
#include "Game/Presentation/ZqHudRules.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiSkin.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

// A quarter sine wave that starts fast and slows down: 0 gives 0, 0.5 gives about 0.707, 1 gives
// 1. Values outside 0 to 1 are clamped.
float S(float u) {
    return std::sin(std::clamp(u, 0.0f, 1.0f) * std::numbers::pi_v<float> / 2);
}

/// A game text with its "%s" filled; other people's names go in as plain text since the labels are plain.
std::string Filled(int32_t id, const std::string& name) {
    const std::string text = ZqStep3Data::Text(id);
    return ReplaceAll(text, "%s", name);
}

}  // namespace

// Builds every element once; later calls only move, fill, show or hide them. The handlers capture
// this, so the object must stay at its address for as long as the window can send pointer events.
HudEvents::HudEvents(ZqHud& hud) : _hud(hud) {
    Event = hud.Win("CGUIEventWindow", EvSlot, 0);
    Element& root = Event->Root;
    ZqStacking::MarkSeeThrough(root);
    for (int j = 0; j < 3; ++j) {
        Element& slot = ZqUi::NewRect("slot" + std::to_string(j), root, 0, EvScrollH + EvSlot * static_cast<float>(j),
                                      EvSlot, EvSlot);
        slot.Show<CanvasImage>(nullptr);
        slot.HitTarget = true;
        ZqUiMouse& mouse = ZqUiMouse::Of(slot);
        mouse.Enter = [this, j](PointerEvent&) { HoverSlot(j); };
        mouse.Exit = [this](PointerEvent& e) { PointerLeft(e); };
        _evSlots[static_cast<size_t>(j)] = slot;
    }
    // The window may lack these buttons, so each is tested for here and again in DrawEvents.
    for (const auto& [id, delta] : {std::pair{"scroll_up", -1}, std::pair{"scroll_down", 1}}) {
        if (!Event->HasRect(id)) continue;
        Event->Button(id, [this, delta] {
            if (ZqEventQueue* list = List()) list->Scroll(delta);
        });
        Event->Show(id, false);
    }

    // The bubble is a child of the event window, so its position is relative to the column and it
    // is hidden along with it.
    Element& bubble = ZqUi::NewRect("bubble", root, 0, 0, 100, EvBubbleH);
    bubble.Show<CanvasImage>(nullptr, EvBubbleFill);
    bubble.HitTarget = true;
    // The bubble's buttons take the hover from the bubble, and the pointer may leave the bubble from one of them.
    ZqUiMouse::Of(bubble).Exit = [this](PointerEvent& e) { PointerLeft(e); };
    _evBubble = bubble;
    for (int i = 0; i < 4; ++i) {
        Element& line = ZqUi::NewRect("line" + std::to_string(i), bubble, 0, 0, 1, 1);
        line.Show<CanvasImage>(nullptr, EvBubbleLine);
        line.HitTarget = false;
        _lines[static_cast<size_t>(i)] = line;
    }
    // The bubble's texts carry other players' names: plain labels, so that their markup stays text.
    zq::Label& text = hud.Ui.Label(bubble, "", 10, 10, 10, 14);
    TextStyle style = text.Style();
    style.Size = 12;
    style.Alignment = TextAnchor::UpperLeft;
    style.Tint = Color::White;
    style.Wrap = false;
    style.TruncateWidth = false;
    style.BestFit = false;
    text.SetStyle(style);
    text.Owner()->HitTarget = false;
    _evText = *text.Owner();
    _evYes = BubbleButton("yes", 30, [this] {
        // CloseBubble clears _evBubbleEv, so the entry is copied first. Closing before the answer
        // also means that whatever the answer sets off finds no bubble open.
        const GameEventPtr e = _evBubbleEv;
        CloseBubble();
        if (ZqEventQueue* list = List(); list && e) list->Accept(e);
    });
    _evNo = BubbleButton("no", 40, [this] {
        const GameEventPtr e = _evBubbleEv;
        CloseBubble();
        if (ZqEventQueue* list = List(); list && e) list->Decline(e);
    });
    bubble.SetActive(false);
    Event->SetVisible(false);
}

Element& HudEvents::BubbleButton(std::string name, float w, std::function<void()> click) {
    zq::Label& label = _hud.Ui.Label(*_evBubble.Get(), "", 0, 10, w, 14, TextAnchor::MiddleCenter);
    label.SetSize(12);
    label.SetTint(EvButtonText);
    Element& rect = *label.Owner();
    rect.Name = std::move(name);
    rect.HitTarget = true;
    ZqUiMouse& mouse = ZqUiMouse::Of(rect);
    zq::Label* shown = &label;
    mouse.Enter = [shown](PointerEvent&) { shown->SetTint(EvButtonHover); };
    // The pointer may go from the button straight out of the bubble, so this exit must be checked
    // like the bubble's own.
    mouse.Exit = [this, shown](PointerEvent& e) {
        shown->SetTint(EvButtonText);
        PointerLeft(e);
    };
    mouse.Left = [shown, click = std::move(click)](PointerEvent&) {
        // Set back first, because the click closes the bubble and the button with it.
        shown->SetTint(EvButtonText);
        click();
    };
    return rect;
}

ZqEventQueue* HudEvents::List() const {
    return _hud.Login().Events;
}

// Takes over the queue's present serial, so entries already there neither slide in nor play the
// sound. With the keys cleared, a question that is still open is added again by the next
// UpdateEvents. The frames of -1 make each sprite be set anew.
void HudEvents::Forget() {
    CloseBubble();
    _evSeenAdd = List() ? List()->AddSerial() : 0;
    _evSlideEv.reset();
    _evPartyKey.reset();
    _evTradeKey.reset();
    _evFrame = {-1, -1, -1};
    Event->SetVisible(false);
}

void HudEvents::UpdateEvents(Step3Model* st, Step4Model* trade, int64_t nowMs) {
    _nowMs = nowMs;
    ZqEventQueue* list = List();
    if (!list) return;
    const HudLogin& login = _hud.Login();
    if (st) {
        const std::optional<Step3Group::Question>& ask = st->Group.PartyAsk;
        if (!ask) {
            // Removes the entry only if a key is held, that is, if this method added one for a
            // question that has since gone.
            if (_evPartyKey) list->RemoveKind(EventKind::Party);
            _evPartyKey.reset();
        } else if (const std::string key = std::to_string(ask->Serial) + (ask->Application ? "a" : "i");
                   key != _evPartyKey) {
            // The name is looked up once and copied into the entry, so the text still works after
            // the asker has left the world. An asker who is not found is shown as "?".
            const EntityRef asker = login.World ? login.World->TryGet(ObjKind::Player, ask->Serial) : nullptr;
            const std::string name = asker ? asker->Name : "?";
            const bool application = ask->Application;
            // The key keeps one question from being added on every call. It joins the serial and
            // the type: serial 57 gives "57a" for an application and "57i" for an invitation, so a
            // change of type is a new event. The answers hold the model's pointer, so the model
            // must outlive the entry.
            list->Add(
                EventKind::Party, true,
                [name, application] {
                    // The text is put together when it is asked for. If the table's text has no
                    // place for the name, the name goes in front of a stock phrase instead.
                    const int32_t id = application ? 1003 : 1002;
                    const std::string text = ZqStep3Data::Text(id);
                    if (text.find("%s") != std::string::npos) return Filled(id, name);
                    return name + ": " +
                           (application ? ZqLang::T(900025, "party application")
                                        : ZqLang::T(900026, "party invitation"));
                },
                [st] { st->Group.AnswerParty(true); }, [st] { st->Group.AnswerParty(false); }, nowMs);
            _evPartyKey = key;
        }
    }
    // Null without a trade model, otherwise a pointer to an optional that may itself be empty. An
    // open question with an empty name is treated as none.
    const std::optional<Step4Trade::Question>* asked = trade ? &trade->Trade.Asked : nullptr;
    if (asked && *asked && !(*asked)->Name.empty()) {
        const std::string name = (*asked)->Name;
        // The name alone is the key here, so a repeated question from the same player adds nothing
        // while the first is still open.
        if (name != _evTradeKey) {
            list->Add(
                EventKind::Trade, true, [name] { return Filled(413, name); },
                [trade] { trade->Trade.AnswerTrade(true); }, [trade] { trade->Trade.AnswerTrade(false); }, nowMs);
            _evTradeKey = name;
        }
    } else {
        if (_evTradeKey) list->RemoveKind(EventKind::Trade);
        _evTradeKey.reset();
    }
    // Runs after the questions, so an entry added above appears in the same call.
    DrawEvents(nowMs);
}

// The height covers the filled slots and a scroll strip at both ends, and is 0 with no events. It
// must be set before placing, since the place depends on it.
void HudEvents::LayoutEvents() {
    ZqEventQueue* list = List();
    const int n = std::min(list ? list->Count() : 0, 3);
    const float h = n > 0 ? EvSlot * static_cast<float>(n) + 2 * EvScrollH : 0;
    Event->SetSize({EvSlot, h});
    if (_hud.TouchActive) {
        const std::optional<float> bottom = TouchTopRightBottom ? TouchTopRightBottom() : std::nullopt;
        const float y = bottom ? std::ceil(*bottom) + 6 : TouchEventsTop;
        Event->SetPos({ZqUi::Round(_hud.SW() - 146 - 6 - EvSlot), y});
    } else {
        // The cash shop's event box stands at the right edge over the bar: the column keeps above it, where its
        // icons can be seen and pointed at.
        const float above = ZqHudRules::SaleBoxTop(_hud.SW(), _hud.SH()) - EvGap - h;
        // Both values are limits for the top edge, so the smaller one, higher on the screen,
        // satisfies both.
        const float y = std::min(_hud.SH() - 70 - EvSlot * static_cast<float>(n), above);
        // Only x gives way to a clock; y and h must be final by now, as they decide whether the
        // two overlap.
        Event->SetPos({ClearOfClocks(_hud.SW() - EvSlot - 10, y, h), y});
    }
}

float HudEvents::ClearOfClocks(float x, float y, float h) const {
    // A battle clock (a war's, or the dark hole's mission clock) stands in the same corner above the bar: the column
    // keeps left of one that it would cover, so that neither its time nor an icon is hidden.
    Element* root = _hud.Root();
    if (!root) return x;
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        const Element& clock = root->Child(i);
        if (clock.Name != ClockWindow || !clock.ActiveSelf()) continue;
        // Placed as windows are, from the screen's top-left corner.
        const Vec2 at{clock.Layout().Position.x, -clock.Layout().Position.y}, size = clock.Layout().SizeDelta;
        // The comparisons are strict, so boxes that merely touch do not count as overlapping.
        const bool across = at.x < x + EvSlot && at.x + size.x > x;
        const bool along = at.y < y + h && at.y + size.y > y;
        // Puts the column's right edge EvGap to the left of the clock. The min lets the column
        // move only to the left.
        if (across && along) x = std::min(x, ZqUi::Round(at.x - EvGap - EvSlot));
    }
    return x;
}

// The path of a new icon in screen coordinates: from just outside the left edge to its place in
// 500 ms, back by 10 in the next 500, and forward again in the last 500. With to = 900 it is at
// 900 after 500 ms, about 893 after 750, 890 after 1000 and 900 from 1500 on.
float HudEvents::SlideX(int64_t ms, float to) {
    const auto t = static_cast<float>(ms);
    if (ms < 500) return (to + EvSlot) * S(t / 500) - EvSlot;
    if (ms < 1000) return to - 10 * S((t - 500) / 500);
    if (ms < 1500) return to - 10 + 10 * S((t - 1000) / 500);
    return to;
}

void HudEvents::DrawEvents(int64_t now) {
    ZqEventQueue* list = List();
    if (!list) return;
    // A changed serial means something was added. If several entries came since the last call,
    // only the latest slides in and the sound plays once.
    if (list->AddSerial() != _evSeenAdd) {
        _evSeenAdd = list->AddSerial();
        _evSlideEv = list->LastAdded();
        _evSlideT0 = now;
        if (_evSlideEv) ZqSound::Play(NewEventSound);
    }
    const bool any = list->Count() > 0;
    if (Event->Visible() != any) Event->SetVisible(any);
    if (!any) {
        CloseBubble();
        return;
    }
    // Must come before the slots, because the slide needs the window's new x and the lower scroll
    // button its new height.
    LayoutEvents();
    const float to = Event->Pos().x;
    for (int j = 0; j < 3; ++j) {
        Element& slot = *_evSlots[static_cast<size_t>(j)].Get();
        const GameEventPtr entry = list->AtSlot(j);
        if (slot.ActiveSelf() != (entry != nullptr)) slot.SetActive(entry != nullptr);
        if (!entry) {
            // Makes sure the sprite is set again when the slot is next filled.
            _evFrame[static_cast<size_t>(j)] = -1;
            continue;
        }
        const bool lit = ZqEventQueue::BlinkOn(entry, now);
        // The lit picture is the frame right after the kind's own.
        const int frame = ZqEventQueue::Frame(entry->Kind) + (lit ? 1 : 0);
        if (frame != _evFrame[static_cast<size_t>(j)]) {
            _evFrame[static_cast<size_t>(j)] = frame;
            slot.As<CanvasImage>()->SetSprite(_hud.Ui.Skin.Get(ZqUiSkin::Main, 4, frame));
        }
        // Half the difference in size goes on each side, so the icon stays centred in its slot
        // when it blinks.
        const float s = lit ? 51 : EvSlot, d = (EvSlot - s) / 2;
        float x = d;
        // The slot is placed relative to the window, so the window's x is taken off the screen
        // path. Once the slide is over, the two cancel out.
        if (entry == _evSlideEv) x += SlideX(now - _evSlideT0, to) - to;
        const float y = d + EvScrollH + EvSlot * static_cast<float>(j);
        slot.SetSize({ZqUi::Round(s), ZqUi::Round(s)});
        ZqUi::Place(slot, ZqUi::Round(x), ZqUi::Round(y));
    }
    if (Event->HasRect("scroll_up")) Event->Show("scroll_up", list->CanScrollUp());
    if (Event->HasRect("scroll_down")) {
        Event->Show("scroll_down", list->CanScrollDown());
        if (list->CanScrollDown()) ZqUi::Place(Event->Rect("scroll_down"), 14, Event->Size().y - EvScrollH);
    }
    // The entry may have been removed, scrolled out of sight or moved to another slot since the
    // last call. The bubble closes in the first two cases and follows in the third.
    if (_evBubbleEv) {
        const int slot = list->SlotOf(_evBubbleEv);
        if (list->Contains(_evBubbleEv) && slot >= 0) {
            PlaceBubble(slot);
        } else {
            CloseBubble();
        }
    }
}

void HudEvents::HoverSlot(int slot) {
    ZqEventQueue* list = List();
    const GameEventPtr entry = list ? list->AtSlot(slot) : nullptr;
    if (!entry) return;
    list->Hovered(entry);
    OpenBubble(entry);
}

// Returns false and leaves the bubble as it is when the entry is not in the queue or not in a
// visible slot.
bool HudEvents::OpenBubble(const GameEventPtr& e) {
    ZqEventQueue* list = List();
    if (!list || !e || !list->Contains(e) || list->SlotOf(e) < 0) return false;
    list->Hovered(e);
    _evBubbleEv = e;
    Element& text = *_evText.Get();
    zq::Label& label = *text.As<zq::Label>();
    // The text must be set before it is measured, as the whole width follows from it.
    label.SetText(e->Text ? e->Text() : std::string());
    const float tw = std::ceil(label.Measure().x);
    text.SetSize({tw + 2, 14});
    // A text 100 wide gives 200 for a question and 160 for a notice. In the 200 wide bubble, "no"
    // stands at x 150 and "yes" at 115.
    const float w = tw + 30 + (e->Question ? 40 : 0) + 30;
    Element& bubble = *_evBubble.Get();
    bubble.SetSize({w, EvBubbleH});
    // The four lines form a frame one unit inside the fill: top, bottom, left and right.
    SetLine(0, 1, 1, w - 2, 1);
    SetLine(1, 1, 32, w - 2, 1);
    SetLine(2, 1, 2, 1, 30);
    SetLine(3, w - 2, 2, 1, 30);
    Element& yes = *_evYes.Get();
    Element& no = *_evNo.Get();
    if (e->Question) {
        Place(no, w - 50, 10, 40);
        no.As<zq::Label>()->SetText(ZqStep3Data::Text(105));
        Place(yes, w - 50 - 35, 10, 30);
        yes.As<zq::Label>()->SetText(ZqStep3Data::Text(104));
        no.SetActive(true);
    } else {
        // A notice has a single button. It is the "yes" element with another text, so a click on
        // it accepts the entry.
        Place(yes, w - 40, 10, 30);
        yes.As<zq::Label>()->SetText(ZqStep3Data::Text(106));
        no.SetActive(false);
    }
    yes.As<zq::Label>()->SetTint(EvButtonText);
    no.As<zq::Label>()->SetTint(EvButtonText);
    // Needs the new width set above, because the bubble is aligned by its right edge.
    PlaceBubble(list->SlotOf(e));
    bubble.SetActive(true);
    // Moved to the end of its siblings so that it is drawn over the slots.
    bubble.SetAsLastSibling();
    return true;
}

void HudEvents::CloseBubble() {
    _evBubbleEv.reset();
    if (Element* bubble = _evBubble.Get(); bubble && bubble->ActiveSelf()) bubble->SetActive(false);
}

// The right edge reaches 1 into the column, so there is no gap to cross between icon and bubble.
// With the window at 900 and a width of 200, the bubble starts at 701 on the screen, which is -199
// relative to the window. If there is too little room on the left, it starts at the screen's edge.
void HudEvents::PlaceBubble(int slot) {
    Element& bubble = *_evBubble.Get();
    const float wx = Event->Pos().x;
    const float x = ZqUi::Round(std::max(0.0f, wx - bubble.Layout().SizeDelta.x + 1) - wx);
    ZqUi::Place(bubble, x, EvSlot * static_cast<float>(slot) + 15);
}

void HudEvents::SetLine(int i, float x, float y, float w, float h) {
    Element& line = *_lines[static_cast<size_t>(i)].Get();
    ZqUi::Place(line, x, y);
    line.SetSize({std::max(0.0f, w), std::max(0.0f, h)});
}

void HudEvents::Place(Element& t, float x, float y, float w) {
    ZqUi::Place(t, ZqUi::Round(x), ZqUi::Round(y));
    t.SetSize({w, 14});
}

bool HudEvents::Over(const Element* rt, const PointerEvent& e) const {
    return rt && rt->ActiveSelf() && rt->Contains(e.Position);
}

// The slot is looked up at the moment of the event, so scrolling does not leave the test on an old
// slot.
bool HudEvents::OverSlotOf(const GameEventPtr& ev, const PointerEvent& e) const {
    ZqEventQueue* list = List();
    const int slot = list && ev ? list->SlotOf(ev) : -1;
    return slot >= 0 && Over(_evSlots[static_cast<size_t>(slot)].Get(), e);
}

// Moving between the bubble, its buttons and the icon it belongs to keeps it open; a move to
// anywhere else closes it.
void HudEvents::PointerLeft(const PointerEvent& e) {
    if (!Over(_evBubble.Get(), e) && !OverSlotOf(_evBubbleEv, e)) CloseBubble();
}

bool HudEvents::AcceptEvent() {
    ZqEventQueue* list = List();
    if (!list || list->Count() == 0) return false;
    // A copy of the pointer keeps the entry alive even if accepting it takes it off the queue.
    const GameEventPtr newest = list->Items().front();
    if (newest == _evBubbleEv) CloseBubble();
    list->Accept(newest);
    return true;
}

// Follows the same steps as the "yes" button. It returns true whenever a bubble was open, even if
// there is no queue to pass the answer to.
bool HudEvents::ClickBubbleYes() {
    if (!_evBubbleEv) return false;
    const GameEventPtr e = _evBubbleEv;
    CloseBubble();
    if (ZqEventQueue* list = List()) list->Accept(e);
    return true;
}

Element* HudEvents::EventBubble() const {
    Element* bubble = _evBubble.Get();
    return bubble && bubble->ActiveSelf() ? bubble : nullptr;
}

// The label keeps its last text while hidden, so visibility is tested first.
std::optional<std::string> HudEvents::BubbleText() const {
    if (!EventBubble()) return std::nullopt;
    return _evText.Get()->As<zq::Label>()->Text();
}

std::optional<std::string> HudEvents::BubbleYesText() const {
    if (!EventBubble()) return std::nullopt;
    return _evYes.Get()->As<zq::Label>()->Text();
}

bool HudEvents::BubbleHasNo() const {
    return EventBubble() && _evNo.Get()->ActiveSelf();
}

// Gives x, y, width and height from the screen's top left. Layout positions count y upwards, so
// they are subtracted: a window at 300, a bubble at -95 and a button at -10 give 405.
std::optional<Vec4> HudEvents::BubbleYesRect() const {
    if (!EventBubble()) return std::nullopt;
    const RectLayout& yes = _evYes.Get()->Layout();
    const RectLayout& bubble = _evBubble.Get()->Layout();
    const Vec2 at = Event->Pos();
    return Vec4(at.x + bubble.Position.x + yes.Position.x, at.y - bubble.Position.y - yes.Position.y, yes.SizeDelta.x,
                yes.SizeDelta.y);
}

// A slot in range is returned even while it is hidden; other indexes give null.
Element* HudEvents::EventSlot(int i) const {
    return i >= 0 && i < 3 ? _evSlots[static_cast<size_t>(i)].Get() : nullptr;
}

// Asks the queue and not the window, so it can be true before the next DrawEvents shows the
// column.
bool HudEvents::EventOpen() const {
    const ZqEventQueue* list = List();
    return list && list->Count() > 0;
}

}  // namespace zq
