/*
 * Builds a dropdown from a head button and, while open, two elements on the screen layer: a
 * catcher that closes the list on a press outside it, and the list with its clipped, scrolling
 * rows. Names, current index and pick are callbacks, so the widget stores no selection: Refresh
 * asks again for the head's text, and Choose closes the list, reports the index and refreshes.
 * Handlers may be called after the dropdown is gone, so several check a shared alive flag before
 * they touch it.
 */
#include "UI/Kit/ZqDropdown.h"

#include <cmath>

#include "UI/Kit/ZqLangUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq {
namespace {

using ZqUiKit::ButtonDown, ZqUiKit::ButtonHover, ZqUiKit::ButtonUp;

/// Closes the list when the head goes; the open list itself watches for a head that was switched off, since an
/// inactive head gets no ticks.
class DropdownLife final : public Behaviour {
public:
    DropdownLife(Element&, ZqDropdown& owner, std::shared_ptr<bool> alive) : _owner(owner), _alive(std::move(alive)) {}
    // The owner may be destroyed before the head. The flag, which this object shares, is then
    // false, and the reference must not be used.
    ~DropdownLife() override {
        if (*_alive && _owner.IsOpen()) _owner.Close();
    }

private:
    ZqDropdown& _owner;
    std::shared_ptr<bool> _alive;
};

}  // namespace

ZqDropdown::ZqDropdown(ZqUi& ui, Names names, Current current, Pick pick, Color color, FontOfEntry fontOf)
    : FontOf(std::move(fontOf)),
      _ui(ui),
      _names(std::move(names)),
      _current(std::move(current)),
      _pick(std::move(pick)),
      _color(color) {}

// The flag drops first, so handlers that run from here on do nothing. The list and catcher hang on
// the screen, not on the head, and so need an explicit Close.
ZqDropdown::~ZqDropdown() {
    *_alive = false;
    Close();
}

std::vector<std::string> ZqDropdown::Entries() const {
    return _names ? _names() : std::vector<std::string>{};
}

void ZqDropdown::Refresh() {
    const std::vector<std::string> names = Entries();
    const int current = _current ? _current() : 0;
    if (!HeadLabel || !Head) return;
    // An index outside the names shows an empty head. The label keeps its font when FontOf gives
    // none.
    const bool inside = current >= 0 && size_t(current) < names.size();
    HeadLabel->SetText(inside ? names[size_t(current)] : "");
    if (inside && FontOf) {
        if (FontPtr font = FontOf(current)) HeadLabel->SetFont(std::move(font));
    }
}

void ZqDropdown::Toggle() {
    if (IsOpen()) {
        Close();
    } else {
        Open();
    }
}

void ZqDropdown::Open() {
    // Clears an earlier list first, so at most one exists. If no entry has a name, nothing opens.
    Close();
    Element* head = Head.Get();
    const std::vector<std::string> names = Entries();
    // An entry without a name, such as an item that the game's tables lack, gets no row; the others keep their index.
    std::vector<int> listed;
    // Names "A", "", "C" give listed = {0, 2}: the second row shows "C" and picks index 2.
    for (int i = 0; i < int(names.size()); ++i)
        if (!names[size_t(i)].empty()) listed.push_back(i);
    if (!head || listed.empty()) return;
    // The sizes read next must come from a finished layout, as the head may have just been placed.
    head->UpdateLayout();
    _count = int(listed.size());
    const float w = head->RectSize().x;
    _rowH = head->RectSize().y;
    Element& screen = _ui.Screen;

    Element& block = screen.Add("DropDown catcher");
    block.Stretch();
    block.Show<CanvasImage>(nullptr, Color::Clear);
    block.HitTarget = true;
    const std::weak_ptr<bool> alive = _alive;
    // The weak pointer covers both endings: an expired flag and one set to false each mean that
    // the dropdown must not be touched.
    const auto closing = [this, alive](PointerEvent& event) {
        if (alive.lock() && *alive.lock() &&
            (event.Button == PointerButton::Left || event.Button == PointerButton::Right)) {
            Close();
        }
    };
    block.On().Press = closing;
    block.On().RightClick = closing;
    _block = block;

    // Room above and below the head, in rows of the head's height on screen.
    const Rect headOnScreen = head->ScreenRect();
    // The length of the transformed Y axis is the scale in pixels per unit. The tiny minimum
    // avoids dividing by zero for a head scaled to nothing.
    const float scaleY = std::max(glm::length(head->ToScreen().Y), 1e-6f);
    const float screenScaleY = std::max(glm::length(screen.ToScreen().Y), 1e-6f);
    const float rowPixels = _rowH * scaleY;
    // Screen y grows upwards, so the head's lower edge is the room beneath it: 130 pixels with
    // rows of 24 hold 5 whole rows.
    const int below = int(std::floor(headOnScreen.Y / rowPixels));
    const int above = int(std::floor((screen.RectSize().y * screenScaleY - headOnScreen.Max().y) / rowPixels));
    const int want = std::min(_count, MaxRows);
    // Opens upwards only if the rows do not fit below and there is more room above. With 10
    // wanted, 5 below and 12 above, it goes up and shows 10.
    const bool upward = below < want && below < above;
    // At least 3 rows are allowed even in a tight spot, though never more than there are entries.
    const int room = std::max(upward ? above : below, 3);
    _rows = std::max(std::min(want, room), 1);

    const float height = _rowH * float(_rows);
    // The list's top left corner: one list height over the head's top edge when opening upwards,
    // otherwise the head's bottom left.
    const Vec2 corner = screen.ScreenToLocal(upward ? Vec2(headOnScreen.X, headOnScreen.Max().y + height * scaleY)
                                                    : Vec2(headOnScreen.X, headOnScreen.Y));
    Element& list = ZqUi::NewRect("DropDown list", screen, corner.x - screen.LocalRect().X,
                                  screen.LocalRect().Max().y - corner.y, w, height);
    // The list is a child of the screen, so it misses the scale of the head's parents; this ratio
    // makes its rows as large as the head.
    list.SetScale(
        Vec2(std::max(glm::length(head->ToScreen().X), 1e-6f) / std::max(glm::length(screen.ToScreen().X), 1e-6f),
             scaleY / screenScaleY));
    list.HitTarget = true;
    _list = list;
    list.On().Tick = [this, alive] {
        const auto held = alive.lock();
        if (!held || !*held) return;
        const Element* shown = Head.Get();
        if (!shown || !shown->IsActive()) Close();
    };
    _ui.Box(list, 0, 0, w, height, {0.05f, 0.06f, 0.09f, 0.95f}, Color{0.45f, 0.5f, 0.6f, 1});

    const float bar = _rows < _count ? 9.0f : 0.0f;
    const float inner = w - bar;
    Element& view = ZqUi::NewRect("view", list, 0, 0, inner, height);
    view.SetClips(true);
    Element& content = ZqUi::NewRect("content", view, 0, 0, inner, _rowH * float(_count));
    _content = content;
    ZqUiWheel& wheel = list.Attach<ZqUiWheel>();
    wheel.Scrolled = [this](float amount) {
        // Only the sign of the amount counts, one row a notch: from first row 4, an amount of 3
        // goes to 3.
        if (amount != 0) ScrollTo(_first - (amount > 0 ? 1 : -1));
    };

    const int current = _current ? _current() : -1;
    int currentRow = -1;
    for (int r = 0; r < _count; ++r) {
        const int i = listed[size_t(r)];
        if (i == current) currentRow = r;
        Element& row = ZqUiKit::Button(_ui, content, ButtonUp, ButtonHover, ButtonDown, 0, _rowH * float(r), inner,
                                       _rowH, names[size_t(i)], i == current ? ZqUiKit::Hex("#FFE38A") : _color,
                                       nullptr, ZqUiKit::ClickSound);
        // A row is chosen on the press.
        ZqUiMouse& mouse = *row.Get<ZqUiMouse>();
        // Wraps the button's own press handler, which still runs first. Choose comes last because
        // it destroys the list this row belongs to.
        mouse.Down = [this, alive, i, press = std::move(mouse.Down)](PointerEvent& event) {
            if (press) press(event);
            if (const auto held = alive.lock(); held && *held) Choose(i);
        };
        ZqLangUi::Keep(row);
        if (FontOf) {
            if (FontPtr font = FontOf(i)) {
                if (Element* label = row.Find("label")) label->As<Label>()->SetFont(font);
            }
        }
        if (i == current) {
            _ui.Box(row, 0, 0, inner, _rowH, {1, 0.89f, 0.54f, 0.18f}).Owner()->Name = "current";
            // Moved to the front of the children so that it lies beneath the label.
            row.Find("current")->SetAsFirstSibling();
        }
    }
    if (_rows < _count) {
        CanvasImage& track = _ui.Box(list, inner, 0, 9, height, {0.12f, 0.13f, 0.17f, 1}, Color{0.3f, 0.33f, 0.4f, 1});
        Element& trackRect = *track.Owner();
        trackRect.Name = "scroll track";
        trackRect.HitTarget = true;
        _track = trackRect;
        const auto follow = [this](PointerEvent& event) { TrackAt(event.Position); };
        trackRect.On().Press = follow;
        trackRect.On().BeginDrag = follow;
        trackRect.On().Drag = follow;
        ZqUiWheel& trackWheel = trackRect.Attach<ZqUiWheel>();
        trackWheel.Scrolled = wheel.Scrolled;
        // The thumb's share of the track equals the visible share of rows: 10 of 40 rows on a
        // height of 200 give 50. The minimum keeps it easy to grab in long lists.
        const float thumbHeight = std::max(8.0f, height * float(_rows) / float(_count));
        Element& thumb = *_ui.Box(trackRect, 1, 0, 7, thumbHeight, {0.55f, 0.6f, 0.7f, 1}).Owner();
        thumb.Name = "scroll thumb";
        _thumb = thumb;
    }
    // Puts the current row near the middle: row 20 with 10 visible starts at 15. With no current
    // row the value is negative and ScrollTo raises it to 0.
    ScrollTo(currentRow - _rows / 2);
    OnTop(block, 32000);
    // The list must sort above the catcher, or the catcher would take the presses meant for rows.
    OnTop(list, 32001);
    block.SetAsLastSibling();
    list.SetAsLastSibling();
}

// May be called with nothing open; the handles are then empty and both branches are skipped.
void ZqDropdown::Close() {
    if (Element* list = _list.Get()) list->Destroy();
    if (Element* block = _block.Get()) block->Destroy();
    _list = _block = _content = _thumb = _track = {};
}

void ZqDropdown::Choose(int index) {
    if (!IsOpen()) return;
    Close();
    // A pick may rebuild the window that owns this list (a language switch does), so the list may be gone after it.
    const std::shared_ptr<bool> alive = _alive;
    // Calls a local copy, because a pick that destroys this dropdown also destroys _pick while it
    // is running.
    if (const Pick pick = _pick) pick(index);
    if (*alive) Refresh();
}

void ZqDropdown::ScrollTo(int first) {
    Element* content = _content.Get();
    if (!content) return;
    // With 40 rows and 10 visible the first row stays within 0 to 30; callers may pass any number.
    _first = std::clamp(first, 0, std::max(_count - _rows, 0));
    ZqUi::Place(*content, 0, -_rowH * float(_first));
    if (Element* thumb = _thumb.Get(); thumb && _count > 0) {
        const float f = _rows < _count ? float(_first) / float(_count - _rows) : 0.0f;
        // The thumb moves over the free part of the track: first row 15 of 30 is 0.5, and 200 - 50
        // = 150 free units put it at 75.
        ZqUi::Place(*thumb, 1, (_rowH * float(_rows) - thumb->Layout().SizeDelta.y) * f);
    }
}

void ZqDropdown::ScrollToFraction(float fraction) {
    // Rounds to a whole row, so the list never stops between two.
    ScrollTo(int(ZqUi::Round(std::clamp(fraction, 0.0f, 1.0f) * float(std::max(_count - _rows, 0)))));
}

void ZqDropdown::TrackAt(Vec2 pixels) {
    Element* track = _track.Get();
    if (!track) return;
    const Vec2 local = track->ScreenToLocal(pixels);
    const Rect rect = track->LocalRect();
    const float height = rect.Height;
    // Local y grows upwards, so the distance is taken from the top edge: the top of the track
    // gives 0 and the bottom 1.
    ScrollToFraction(height > 0 ? (rect.Max().y - local.y) / height : 0);
}

void ZqDropdown::OnTop(Element& rect, int order) {
    rect.SetSortOverride(order);
}

// The caller must keep the returned pointer. The head's click holds only a weak one, so once the
// dropdown is released, clicks do nothing.
std::shared_ptr<ZqDropdown> ZqUiKit::DropDown(ZqUi& ui, Element& parent, float x, float y, float w, float h,
                                              ZqDropdown::Names names, ZqDropdown::Current current,
                                              ZqDropdown::Pick pick, Color textColor, ZqDropdown::FontOfEntry fontOf) {
    auto dropdown = std::make_shared<ZqDropdown>(ui, std::move(names), std::move(current), std::move(pick), textColor,
                                                 std::move(fontOf));
    ZqDropdown* self = dropdown.get();
    const std::weak_ptr<ZqDropdown> weak = dropdown;
    Element& head = Button(ui, parent, ButtonUp, ButtonHover, ButtonDown, x, y, w, h, {}, textColor, [weak] {
        if (const auto held = weak.lock()) held->Toggle();
    });
    dropdown->Head = head;
    Label& label = ui.Label(head, "", 4, 0, w - 18, h, TextAnchor::MiddleCenter, textColor, 12);
    label.Owner()->Name = "label";
    dropdown->HeadLabel = &label;
    ui.Label(head, "\u25BC", w - 15, 0, 12, h, TextAnchor::MiddleCenter, textColor, 10).Owner()->Name = "arrow";
    head.Attach<DropdownLife>(*self, self->Alive());
    // Needs Head and HeadLabel, so it comes after both are set.
    dropdown->Refresh();
    return dropdown;
}

}  // namespace zq
