/*
 * Runs the mail windows, list, read and write: it switches between them, supplies the pieces they
 * are built from and implements the list. The list and read windows are built on first need and
 * then hidden and shown again. Mail holds the data and Refresh runs on its Changed signal, but
 * fills only visible windows, so showing comes before refreshing. Player actions leave through the
 * hooks of _requests, which are tested before each call. In the list, _selected is a row on the
 * current page while _checked holds serials, and turning the page clears both.
 */
#include "UI/Windows/Mail/ZqMailWindows.h"

#include <algorithm>

#include "Base/Format.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "UI/Common/ZqIconCell.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Common/ZqWindowFrame.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiWindow.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

namespace Kit = ZqNpcWindowKit;

constexpr int TextListTitle = 3012, TextOrder = 3013, TextName = 3014, TextTitle = 3015, TextHint = 3016,
              TextWrite = 3017, TextDelete = 3018, TextRead = 3019, TextDeleteTicked = 3020, TextDeleteOne = 3021,
              TextNoneSelected = 3022, TextReturnsWait = 3123;
constexpr int LegendTexts[3] = {3496, 3497, 3498};
constexpr float PagerY = 352, PagerH = 18, ArrowW = 14, PageW = 26;
// The pager shows at most this many page numbers at once.
constexpr int PagerSpan = 6;
constexpr Color FlatFill{23.0f / 255, 21.0f / 255, 19.0f / 255, 0.6f};
constexpr Color FlatEdge{0.35f, 0.33f, 0.3f, 1};
// Behind the board's art, inside its rounded rim: a mail window is a panel that the world never shows through.
constexpr float SlotAlpha = 144.0f / 255;

using ZqUiKit::T;

// Keeps a window that is wider than the screen from starting left of it: (300 - 320) / 2 = -10
// becomes 0.
float Clamped(float value) {
    return std::max(0.0f, ZqUi::Round(value));
}

}  // namespace

ZqMailWindows::ZqMailWindows(ZqUi& ui, Element& root, ZqMail& mail, Requests requests)
    : Mail(mail), _ui(ui), _root(root), _requests(std::move(requests)) {
    // The handler captures this, so the connection is kept in a member and dropped in Destroy.
    _changed = mail.Changed.Connect([this] { Refresh(); });
}

ZqMailWindows::~ZqMailWindows() {
    Destroy();
}

void ZqMailWindows::Destroy() {
    // Dropped first, so that no change of the mail data can start a Refresh on windows that are
    // being torn down.
    _changed = {};
    CloseAttachBox();
    for (std::unique_ptr<ZqUiWindow>* window : {&_list, &_read, &_write}) {
        // The root is reached through the window object, so it is killed before the object is
        // reset.
        if (*window) Kit::Kill(&(*window)->Root);
        window->reset();
    }
}

// A null window is one that was not built yet and counts as closed.
bool ZqMailWindows::Shown(const ZqUiWindow* window) {
    return window && window->Visible();
}

bool ZqMailWindows::ListOpen() const {
    return Shown(_list.get());
}

bool ZqMailWindows::ReadOpen() const {
    return Shown(_read.get());
}

bool ZqMailWindows::WriteOpen() const {
    return Shown(_write.get());
}

Element* ZqMailWindows::ListRoot() const {
    return _list ? &_list->Root : nullptr;
}

Element* ZqMailWindows::ReadRoot() const {
    return _read ? &_read->Root : nullptr;
}

Element* ZqMailWindows::WriteRoot() const {
    return _write ? &_write->Root : nullptr;
}

void ZqMailWindows::Show(ZqUiWindow* window) {
    if (!window) return;
    Kit::Show(&window->Root);
}

// Does nothing for a window that is null or already hidden, so callers need not test which one was
// open.
void ZqMailWindows::Hide(ZqUiWindow* window) {
    if (window && window->Visible()) Kit::Hide(&window->Root);
}

void ZqMailWindows::Say(int text) const {
    if (_requests.Say) _requests.Say(T(text));
}

// `cancel` chooses between the kinds 3 and 4 of the message box. Either callback may be empty, as
// in the plain notice of ReadSelected.
void ZqMailWindows::Box(int text, bool cancel, std::function<void()> ok, std::function<void()> no) {
    ZqUiKit::Message(Boxes, _ui, _root, T(text), cancel ? 3 : 4, std::move(ok), std::move(no));
}

// Makes a window, places it and gives it a solid back. `close` is what its close button runs, so
// each window decides for itself what closing means.
std::unique_ptr<ZqUiWindow> ZqMailWindows::Frame(std::string_view windowClass, int titleText, float w, float h,
                                                 std::function<void()> close) {
    std::unique_ptr<ZqUiWindow> window =
        ZqWindowFrame::Make(_ui, windowClass, _root, {w, h}, T(titleText), {.Close = std::move(close)});
    // The window is centred above the bars when their top edge is known, otherwise over the full
    // screen height.
    const float floor = _requests.BarsTop ? _requests.BarsTop() : _ui.SH();
    window->SetPos({Clamped((_ui.SW() - w) / 2), ZqUi::CentredAbove(_ui.SH(), h, floor)});
    if (window->Has("background")) {
        Element& back = window->Rect("background");
        window->ImageOf(back).SetEnabled(true);
        // As a hit target the panel catches presses that fall between its buttons.
        back.HitTarget = true;
    }
    _ui.Backing(window->Root, w, h);
    return window;
}

// Position and the normal, hover and pressed sprites come from the layout under `id`. The element
// takes the same name, which is how ListButton and ReadButton find it.
Element& ZqMailWindows::Btn(ZqUiWindow& window, std::string_view id, int text, std::function<void()> action) {
    const Vec4 at = window.RectOf(id);
    Element& button =
        ZqUiKit::Button(_ui, window.Root, window.SpriteOf(id), window.SpriteOf(id, "hover"),
                        window.SpriteOf(id, "down"), at.x, at.y, at.z, at.w, T(text), ButtonText, std::move(action));
    button.Name = std::string(id);
    return button;
}

// A button without sprites, drawn as a filled box. The alpha of its tint doubles as its enabled
// state.
Element& ZqMailWindows::FlatBtn(ZqUiWindow& window, std::string_view id, int text, std::function<void()> action) {
    const Vec4 at = window.RectOf(id);
    CanvasImage& box = _ui.Box(window.Root, at.x, at.y, at.z, at.w, FlatFill, FlatEdge);
    Element& button = *box.Owner();
    button.Name = std::string(id);
    _ui.Label(button, T(text), 0, 0, at.z, at.w, TextAnchor::MiddleCenter, Header, 12).Owner()->Name = "label";
    button.HitTarget = true;
    ZqUiMouse::Of(button).Left = [&box, action = std::move(action)](PointerEvent&) {
        // At an alpha of 0.3 or less the button counts as disabled and gives neither sound nor
        // action. It starts at the 0.6 of FlatFill.
        if (box.Tint().A <= 0.3f) return;
        ZqSound::Play(ClickSound, 1);
        if (action) action();
    };
    return button;
}

Label& ZqMailWindows::Lbl(ZqUiWindow& window, std::string_view id, std::string_view text, Color color, int alignment) {
    Vec4 at = window.RectOf(id);
    // A layout entry without a width or height gets 200 by 13, since a label of size zero would
    // have no room for its text.
    if (at.z <= 0) at.z = 200;
    if (at.w <= 0) at.w = 13;
    Label& label = _ui.Label(window.Root, text, at.x, at.y, at.z, at.w, static_cast<TextAnchor>(alignment), color, 12);
    label.Owner()->Name = std::string(id);
    return label;
}

// Builds the item slot from its layers and wires the pointer. The returned struct holds plain
// pointers to elements of the window, so it is of use only as long as the window lives.
ZqMailWindows::Slot ZqMailWindows::BuildSlot(ZqUiWindow& window, bool doubleClick, std::function<void()> action,
                                             std::function<std::string()> tip) {
    Slot slot;
    const Vec4 bg = window.RectOf("item_slot_bg");
    const Vec4 item = window.RectOf("item");
    Element& unusable = _ui.Sprite(window.Root, window.SpriteOf("item_slot_bg"), bg.x, bg.y, 34, 34);
    unusable.As<CanvasImage>()->SetTint({1, 1, 1, SlotAlpha});
    unusable.SetActive(false);
    slot.Unusable = &unusable;
    Element& holder = ZqUi::NewRect("item", window.Root, item.x, item.y, 32, 32);
    slot.Icon = &ZqUi::NewRect("icon", holder, 0, 0, 32, 32);
    slot.Icon->Show<CanvasImage>();
    slot.Icon->SetActive(false);
    slot.Count = &ZqIconCell::CountText(_ui, holder);
    Element& highlight = _ui.Sprite(window.Root, window.SpriteOf("item_highlight"), bg.x, bg.y, 34, 34);
    highlight.As<CanvasImage>()->SetTint({1, 1, 1, SlotAlpha});
    highlight.SetActive(false);
    slot.Highlight = &highlight;
    // Added after the other layers, so one area takes the pointer for the whole 34 by 34 slot. Its
    // alpha of 0.004 is about 1 of 255, which leaves it practically invisible.
    CanvasImage& hit = _ui.Box(window.Root, bg.x, bg.y, 34, 34, {0, 0, 0, 0.004f});
    Element& hitRect = *hit.Owner();
    hitRect.Name = "item_hit";
    hitRect.HitTarget = true;
    slot.Hit = &hitRect;
    ZqUiMouse& mouse = ZqUiMouse::Of(hitRect);
    mouse.PressActs = true;
    mouse.DropTarget = true;
    // The same key goes to ShowTip and HideTip, so leaving this slot names the tip that entering
    // it opened.
    const std::string key = window.Class + ".item";
    // With doubleClick the action waits for a double click and a single press only puts down a
    // held item; otherwise a single press runs the action.
    if (doubleClick) {
        mouse.Double = [action](PointerEvent&) { action(); };
        mouse.Left = [this](PointerEvent&) {
            if (_requests.Holding && _requests.Holding() && _requests.DropHeld) _requests.DropHeld();
        };
    } else {
        mouse.Left = [action](PointerEvent&) { action(); };
    }
    Element* lit = &highlight;
    mouse.Enter = [this, lit, key, tip = std::move(tip), &hitRect](PointerEvent&) {
        // While something is held the slot lights up as a target in place of showing a tip,
        // provided the highlight has a sprite.
        if (_requests.Holding && _requests.Holding()) {
            if (lit->As<CanvasImage>()->GetSprite()) lit->SetActive(true);
            return;
        }
        // Asked for on each entry, so the text fits the item that is in the slot now.
        const std::string text = tip();
        if (!text.empty() && _requests.ShowTip) _requests.ShowTip(key, text, hitRect);
    };
    // Undoes both, because the holding state may have changed since the pointer came in.
    mouse.Exit = [this, lit, key](PointerEvent&) {
        lit->SetActive(false);
        if (_requests.HideTip) _requests.HideTip(key);
    };
    return slot;
}

// Fills the slot, or clears it when def is null. The icon stays hidden if no sprite is found for
// the item.
void ZqMailWindows::ShowItem(const Slot& slot, const ItemDef* def, int64_t amount) {
    if (!slot.Icon) return;
    const SpritePtr icon = def && _requests.ItemIcon ? _requests.ItemIcon(def) : nullptr;
    slot.Icon->As<CanvasImage>()->SetSprite(icon);
    slot.Icon->SetActive(icon != nullptr);
    slot.Unusable->SetActive(false);
    // An item that does not stack gets the count 0 whatever its amount, so its Dur is not mistaken
    // for a number of pieces.
    ZqIconCell::SetCount(*slot.Count, def && def->Stackable() ? amount : 0, 32);
}

// Opening, switching and closing

void ZqMailWindows::OpenList() {
    // OpenList starts afresh with the first page, no selection and no ticks, where BackToList
    // keeps all three.
    BuildList();
    Hide(_read.get());
    if (_write) {
        ClearAttach();
        Hide(_write.get());
    }
    if (_requests.RemoveMailEvents) _requests.RemoveMailEvents();
    _page = 0;
    _selected = -1;
    _checked.clear();
    Show(_list.get());
    Refresh();
    // Asked last, once the list is up, because declining the question hides the list again.
    AskReturns();
}

// Offers only the first waiting return. OnReturnConfirmed calls this again for the next.
void ZqMailWindows::AskReturns() {
    if (Mail.Returns.empty()) return;
    Box(
        TextReturnsWait, true,
        [this] {
            // Tested again, since the returns may have changed while the box was open, and front()
            // needs at least one.
            if (!Mail.Returns.empty() && _requests.ConfirmReturned)
                _requests.ConfirmReturned(Mail.Returns.front()->Serial);
        },
        [this] { Hide(_list.get()); });
}

// Keeps page, selection and ticks, so the player finds the list as it was left.
void ZqMailWindows::BackToList() {
    BuildList();
    Hide(_read.get());
    Hide(_write.get());
    Show(_list.get());
    Refresh();
}

// Closes only from the list. While the read or write window is open the key does nothing, unlike
// MenuToggle, which closes from any of the three.
void ZqMailWindows::HotKey() {
    if (ReturnLocked()) return;
    if (ListOpen()) {
        CloseAll();
    } else if (!ReadOpen() && !WriteOpen()) {
        OpenList();
    }
}

void ZqMailWindows::MenuToggle() {
    if (!AnyOpen()) {
        OpenList();
    } else if (!ReturnLocked()) {
        CloseAll();
    }
}

// Does nothing while ReturnLocked holds. Otherwise it ends the returned mode, drops the draft's
// attachment, hides the windows and lets go of the current mail.
void ZqMailWindows::CloseAll() {
    if (ReturnLocked()) return;
    // A refused returned mail stays among the returns, to be shown again from the list.
    if (Mail.ShowingReturn) Mail.ShowReturn(nullptr);
    _returnRefused = false;
    if (WriteOpen()) {
        ClearAttach();
        Hide(_write.get());
    }
    Hide(_read.get());
    Hide(_list.get());
    // The windows are hidden by now, so a Refresh that follows from Touch has nothing to draw.
    if (Mail.Current) {
        Mail.Current.reset();
        Mail.Touch();
    }
    if (_requests.HideAnyTip) _requests.HideAnyTip();
}

// Hidden windows are skipped and may hold old texts, which is why the opening methods refresh
// after showing.
void ZqMailWindows::Refresh() {
    if (ListOpen()) RefreshList();
    if (ReadOpen()) RefreshRead();
    if (WriteOpen()) RefreshWrite();
}

void ZqMailWindows::CloseAttachBox() {
    // The box stands on the HUD, which outlives a login: it goes with the write window that answers it.
    if (_attachBox) _attachBox->Close();
    _attachBox.reset();
}

// Closes the attach box in any case, but resets the amount and touches the bag only if something
// was attached. Attach is empty before TouchBag runs, so the bag sees the item as free.
void ZqMailWindows::ClearAttach() {
    CloseAttachBox();
    if (!Attach) return;
    Attach.reset();
    AttachAmount = 0;
    if (_requests.TouchBag) _requests.TouchBag();
}

// The list

void ZqMailWindows::BuildList() {
    if (_list) return;
    _list = Frame("CGUIPostListWindow", TextListTitle, ListW, ListH, [this] { CloseAll(); });
    ZqUiWindow& w = *_list;
    Lbl(w, "hint", T(TextHint), Hint, int(TextAnchor::MiddleLeft));
    Lbl(w, "header_order", T(TextOrder), Header, int(TextAnchor::MiddleCenter));
    Lbl(w, "header_name", T(TextName), Header, int(TextAnchor::MiddleCenter));
    Lbl(w, "header_title", T(TextTitle), Header, int(TextAnchor::MiddleCenter));
    const Vec4 all = w.RectOf("check_all");
    _checkAll = &_ui.Sprite(w.Root, w.SpriteOf("check_all"), all.x, all.y, 12, 12);
    _checkAll->Name = "check_all";
    _checkAll->HitTarget = true;
    ZqUiMouse::Of(*_checkAll).Left = [this](PointerEvent&) { CheckAll(); };
    const Vec4 icon = w.RectOf("row_icon");
    const Vec4 tick = w.RectOf("row_check");
    for (int j = 0; j < Rows; ++j) {
        const Vec4 at = w.RectOf("rows", j);
        Element& row = ZqUi::NewRect("row" + std::to_string(j), w.Root, at.x, at.y, at.z, at.w);
        _rows[j] = &row;
        Element& back = _ui.Sprite(row, w.SpriteOf("rows"), 0, 0, at.z, at.w);
        back.Name = "back";
        back.HitTarget = true;
        ZqUiMouse& mouse = ZqUiMouse::Of(back);
        // The handlers capture the row position, not a mail. Which mail it means is worked out at
        // the click, so the same rows serve every page.
        mouse.Left = [this, j](PointerEvent&) { SelectRow(j); };
        // ReadSelected works from _selected, so the row is selected first.
        mouse.Double = [this, j](PointerEvent&) {
            SelectRow(j);
            ReadSelected();
        };
        _rowBack[j] = &back;
        _rowIcon[j] = &_ui.Sprite(row, w.SpriteOf("row_icon"), icon.x, icon.y, 14, 14);
        // Captures the row and its size by reference, which is fine because it is used only within
        // this pass of the loop.
        const auto text = [&](float x, float width, std::string_view name) {
            Label& label = _ui.Label(row, "", x, 0, width, at.w, TextAnchor::MiddleLeft, White, 12);
            TextStyle style = label.Style();
            style.Wrap = true;
            label.SetStyle(style);
            label.Owner()->Name = std::string(name);
            return &label;
        };
        _rowOrder[j] = text(18, 26, "order");
        _rowSender[j] = text(45, 100, "sender");
        _rowTitle[j] = text(146, 134, "title");
        Element& check = _ui.Sprite(row, w.SpriteOf("row_check"), tick.x, tick.y, 12, 12);
        check.Name = "check";
        check.HitTarget = true;
        ZqUiMouse::Of(check).Left = [this, j](PointerEvent&) { ToggleCheck(j); };
        _rowCheck[j] = &check;
        row.SetActive(false);
    }
    // Stays empty here; DrawPager creates its labels anew at each refresh.
    _pager = &ZqUi::NewRect("page_list", w.Root, 0, PagerY, ListW, PagerH);
    Btn(w, "write_button", TextWrite, [this] { OpenWrite(); });
    Btn(w, "delete_button", TextDelete, [this] { DeletePressed(); });
    Btn(w, "read_button", TextRead, [this] { ReadSelected(); });
    for (int i = 0; i < 3; ++i) {
        const Vec4 at = w.RectOf("legend", i);
        Label& label = _ui.Label(w.Root, T(LegendTexts[i]), at.x, at.y - 2, 80, 14, TextAnchor::MiddleLeft, Legend, 12);
        label.Owner()->Name = "legend" + std::to_string(i);
    }
}

// Gives the mail behind a row of the current page, or null for a row out of range or past the last
// mail. The pointer leads into Mail.Mails, so it is for immediate use; whatever has to outlast a
// change of the list keeps the serial.
const MailEntry* ZqMailWindows::RowMail(int k) const {
    const int index = RowIndex(k);
    if (k < 0 || k >= Rows || index < 0 || index >= static_cast<int>(Mail.Mails.size())) return nullptr;
    return &Mail.Mails[static_cast<size_t>(index)];
}

void ZqMailWindows::RefreshList() {
    if (!_list) return;
    const int pages = std::max(1, Mail.Pages());
    // Deleting mails can leave fewer pages: with two pages left, a _page of 3 becomes 1.
    _page = std::clamp(_page, 0, pages - 1);
    // Ticks of mails that are gone are dropped, so DeletePressed does not ask for their deletion
    // and the tick in the header is right.
    std::erase_if(_checked, [this](uint32_t serial) { return Mail.Find(serial) == nullptr; });
    for (int k = 0; k < Rows; ++k) {
        const MailEntry* entry = RowMail(k);
        _rows[k]->SetActive(entry != nullptr);
        if (!entry) continue;
        const SpritePtr back = _ui.Skin.Get(k == _selected ? RowSelected : RowBack);
        if (back) _rowBack[k]->As<CanvasImage>()->SetSprite(back);
        const SpritePtr kind = _ui.Skin.Get(ZqSpriteRef{KindPack, KindGroup, ZqMail::KindFrame(entry)});
        _rowIcon[k]->As<CanvasImage>()->SetSprite(kind);
        _rowIcon[k]->SetActive(kind != nullptr);
        const Color color = entry->Unread() ? Unread : White;
        // Numbers run on over the pages, start at 1 and have at least two digits: index 8 shows as
        // [09].
        _rowOrder[k]->SetText(Format("[{0:00}]", RowIndex(k) + 1));
        _rowSender[k]->SetText(entry->Sender);
        _rowTitle[k]->SetText(entry->Title);
        for (Label* text : {_rowOrder[k], _rowSender[k], _rowTitle[k]})
            text->SetTint(color);
        const SpritePtr tick = _ui.Skin.Get(_checked.contains(entry->Serial) ? TickOn : TickOff);
        _rowCheck[k]->As<CanvasImage>()->SetSprite(tick);
        _rowCheck[k]->SetActive(tick != nullptr);
    }
    // The header shows a tick as soon as one mail is ticked, which matches CheckAll: the next
    // click then clears.
    ZqUiKit::Set(_ui, _checkAll, _checked.empty() ? TickOff : TickOn);
    DrawPager();
}

// Draws a window of page numbers that keeps two pages before the current one where it can. With 10
// pages and _page 5, first is min(3, 4) = 3 and end is 9, so [4] to [9] appear with an arrow on
// either side. On the last page first stops at 4, so six numbers remain; with fewer than six pages
// it is 0.
void ZqMailWindows::DrawPager() {
    _pager->DestroyChildren();
    const int pages = std::max(1, Mail.Pages());
    const int first = std::max(0, std::min(_page - 2, pages - PagerSpan));
    const int end = std::min(pages, first + PagerSpan);
    // Centres the row by what will really be drawn: six numbers and both arrows take 14 + 6 * 26 +
    // 14 = 184 of ListW. An arrow that is left out takes no space.
    float x =
        ZqUi::Round((ListW - (first > 0 ? ArrowW : 0) - PageW * float(end - first) - (end < pages ? ArrowW : 0)) / 2);
    PagerStart = x;
    if (first > 0) {
        PagerLabel(x, ArrowW, "<", PagerColor, [this] { SetPage(_page - 1); });
        x += ArrowW;
    }
    for (int q = first; q < end; ++q) {
        // q is captured by value, so each number leads to its own page.
        PagerLabel(x, PageW, Format("[{0}]", q + 1), q == _page ? White : PagerColor, [this, q] { SetPage(q); });
        x += PageW;
    }
    if (end < pages) PagerLabel(x, ArrowW, ">", PagerColor, [this] { SetPage(_page + 1); });
}

void ZqMailWindows::PagerLabel(float x, float w, std::string text, Color color, std::function<void()> click) {
    Label& label = _ui.Label(*_pager, text, x, 0, w, PagerH, TextAnchor::MiddleCenter, color, 12);
    Element& owner = *label.Owner();
    owner.Name = "page";
    owner.HitTarget = true;
    ZqUiMouse& mouse = ZqUiMouse::Of(owner);
    mouse.Left = [click = std::move(click)](PointerEvent&) { click(); };
    // White marks the current page. It gets no hover colour, and on the others Exit restores the
    // colour they were drawn with.
    const bool current = color == White;
    mouse.Enter = [&label, current](PointerEvent&) {
        if (!current) label.SetTint(PagerHover);
    };
    mouse.Exit = [&label, current, color](PointerEvent&) {
        if (!current) label.SetTint(color);
    };
}

std::vector<std::string> ZqMailWindows::PagerLabels() const {
    std::vector<std::string> labels;
    if (!_pager) return labels;
    // Gives the arrows and numbers in the order they were drawn, from left to right.
    for (size_t i = 0; i < _pager->ChildCount(); ++i) {
        if (const Label* label = _pager->Child(i).As<Label>()) labels.push_back(label->Text());
    }
    return labels;
}

void ZqMailWindows::SelectRow(int k) {
    // A click on a row without a mail leaves the selection as it is.
    if (!RowMail(k)) return;
    _selected = k;
    Refresh();
}

void ZqMailWindows::ToggleCheck(int k) {
    const MailEntry* entry = RowMail(k);
    if (!entry) return;
    // erase gives the number of serials removed, so 0 means the mail was not ticked and now gets
    // its tick.
    if (!_checked.erase(entry->Serial)) _checked.insert(entry->Serial);
    Refresh();
}

// With no ticks it ticks the mails of the current page only. With at least one it clears them all
// and the selection too.
void ZqMailWindows::CheckAll() {
    if (_checked.empty()) {
        for (int k = 0; k < Rows; ++k) {
            if (const MailEntry* entry = RowMail(k)) _checked.insert(entry->Serial);
        }
    } else {
        _checked.clear();
        _selected = -1;
    }
    Refresh();
}

void ZqMailWindows::SetPage(int p) {
    const int pages = std::max(1, Mail.Pages());
    p = std::clamp(p, 0, pages - 1);
    // Choosing the page already shown ends here and so keeps the selection and the ticks.
    if (p == _page) return;
    _page = p;
    // The selection is a row number and would point at another mail on the new page. The ticks go
    // too, so a deletion does not reach mails that the player turned away from.
    _selected = -1;
    _checked.clear();
    Refresh();
}

// Only asks for the content; the read window opens through ShowRead, which needs the content in
// Mail.Current.
void ZqMailWindows::ReadSelected() {
    const MailEntry* entry = _selected >= 0 ? RowMail(_selected) : nullptr;
    if (!entry) return Box(TextNoneSelected, false, nullptr);
    if (_requests.RequestContent) _requests.RequestContent(entry->Serial);
}

// Ticked mails take precedence, and the selected row counts only when nothing is ticked. With
// neither, a notice appears.
void ZqMailWindows::DeletePressed() {
    if (_checked.empty()) {
        const MailEntry* entry = _selected >= 0 ? RowMail(_selected) : nullptr;
        if (!entry) return Box(TextNoneSelected, false, nullptr);
        // Copied out because the entry may have moved or gone by the time the box is answered.
        const uint32_t serial = entry->Serial;
        return Box(TextDeleteOne, true, [this, serial] {
            if (_requests.Delete) _requests.Delete(serial);
        });
    }
    // A copy fixes the mails the question was about. It also keeps the loop valid if a deletion
    // leads to RefreshList, which erases from _checked.
    const std::vector<uint32_t> serials(_checked.begin(), _checked.end());
    Box(TextDeleteTicked, true, [this, serials] {
        for (const uint32_t serial : serials) {
            if (_requests.Delete) _requests.Delete(serial);
        }
        // The ticks go as soon as the requests are sent, without waiting for the mails to
        // disappear.
        _checked.clear();
        Refresh();
    });
}

std::optional<std::string> ZqMailWindows::RowSender(int i) const {
    // Inactive rows keep the text of an earlier page, so they count as having none.
    if (i < 0 || i >= Rows || !_rows[i] || !_rows[i]->ActiveSelf()) return std::nullopt;
    return _rowSender[i]->Text();
}

std::optional<std::string> ZqMailWindows::RowTitle(int i) const {
    if (i < 0 || i >= Rows || !_rows[i] || !_rows[i]->ActiveSelf()) return std::nullopt;
    return _rowTitle[i]->Text();
}

Color ZqMailWindows::RowColor(int i) const {
    // Fully transparent black stands for a bad index or a list that is not built yet.
    if (i < 0 || i >= Rows || !_rowSender[i]) return {0, 0, 0, 0};
    return _rowSender[i]->Style().Tint;
}

Element* ZqMailWindows::ListButton(std::string_view id) const {
    return _list ? _list->Root.Find(id) : nullptr;
}

// Gives the back of the row, the element that carries the click handlers, not the row that holds
// it. It is null for a row out of range.
Element* ZqMailWindows::RowRect(int k) const {
    return k >= 0 && k < Rows ? _rowBack[k] : nullptr;
}

}  // namespace zq
