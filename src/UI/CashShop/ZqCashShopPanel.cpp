// The cash shop panel's frame: the window and its life (shown, closed, built again for a new language), the names and
// tips of goods, the refresh cycle with the keys of a panel that runs without a controller, the dialogs' common
// machinery and the saved choices. The header, sidebar and grid are in CashShopPanelBrowse.cpp, the detail pane and the
// purchase in CashShopPanelDetail.cpp.

#include "UI/CashShop/ZqCashShopPanel.h"

#include <algorithm>
#include <charconv>

#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Game/Premium/ZqPremium.h"
#include "Game/Text/ZqLang.h"
#include "Platform/Device.h"
#include "Platform/Settings.h"
#include "UI/Input/ZqInput.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiMouse.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

using namespace ZqBrand;

constexpr int32_t OpenSound = 273000, CloseSound = 273001;

// Gives the form that ReadRecent parses: 12, 7 and 300 become "12,7,300", and an empty list an
// empty string.
std::string JoinNumbers(const std::vector<uint16_t>& numbers) {
    std::string joined;
    for (const uint16_t number : numbers)
        joined += (joined.empty() ? "" : ",") + std::to_string(number);
    return joined;
}

}  // namespace

// The notice reads its text function from the member, as the parameter has been moved from by
// then; this needs _requests to stay declared before _notice.
ZqCashShopPanel::ZqCashShopPanel(ZqUi& ui, Element& root, ZqCashShop& shop, CashShopRequests requests)
    : Shop(shop), _ui(ui), _root(root), _requests(std::move(requests)), _notice(ui, root, _requests.Text) {
    _notice.ShownWindows = _requests.ShownWindows;
    // Both switches are set on the login's model itself, not on a copy, so they hold for whatever
    // else uses that model.
    Shop.KeepSelection = true;
    Shop.EffectivePrice = true;
    // Both handlers capture this panel. They are connected only here, not in Build, and live until
    // Destroy releases them.
    _changed = Shop.Changed.Connect([this] { Refresh(); });
    _language = ZqLang::Changed().Connect([this] { OnLanguage(); });
}

ZqCashShopPanel::~ZqCashShopPanel() {
    Destroy();
}

// Changes one flag of the label's style, named by a member pointer, and keeps the rest of the
// style as it was.
void ZqCashShopPanel::Flag(zq::Label& label, bool TextStyle::* field, bool on) {
    TextStyle style = label.Style();
    style.*field = on;
    label.SetStyle(style);
}

zq::Label* ZqCashShopPanel::EditLabel(InputField& field) {
    Element& rect = field.GetElement();
    return rect.ChildCount() > 0 ? rect.Child(0).As<zq::Label>() : nullptr;
}

std::string ZqCashShopPanel::L(int32_t id, std::string_view english) const {
    return ZqLang::T(id, english);
}

bool ZqCashShopPanel::Open() const {
    return _win && _win->IsActive();
}

std::string ZqCashShopPanel::CreditsText() const {
    return Shop.CreditsKnown ? ZqUi::Money(Shop.Credits) : std::string();
}

// Shrinks to fit but never enlarges. On 800 x 600 the scale is min(0.8, 0.97, 1) = 0.8, so the
// panel is 800 x 496 and stands at (0, 52); on 1920 x 1080 it keeps its size at (460, 230).
std::pair<float, Vec2> ZqCashShopPanel::Centre(float screenW, float screenH) {
    const float scale = std::min({screenW / W, screenH / H, 1.0f});
    return {scale,
            {ZqUi::Round(std::max(0.0f, (screenW - W * scale) / 2)),
             ZqUi::Round(std::max(0.0f, (screenH - H * scale) / 2))}};
}

// Rounds up to whole rows of three: 7 cards make 3 rows and 182 * 3 - 8 = 538. The clamp turns the
// -8 of an empty grid into 0.
float ZqCashShopPanel::GridHeight(size_t n) {
    const auto rows = static_cast<float>((n + Cols - 1) / Cols);
    return std::max(0.0f, (CardH + Gap) * rows - 8);
}

// Adds to what the list already holds and skips bad pieces instead of failing: "12,7,7,x,70000"
// read into an empty list gives 12 and 7, as 70000 does not fit 16 bits.
void ZqCashShopPanel::ReadRecent(std::string_view saved, std::vector<uint16_t>& recent) {
    for (const std::string_view piece : Split(saved, ",")) {
        uint16_t store = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), store);
        // The end check refuses a piece that only begins with a number, such as "12a".
        if (error != std::errc() || end != piece.data() + piece.size() || piece.empty()) continue;
        if (std::ranges::find(recent, store) == recent.end() && recent.size() < ZqCashShop::RecentMax)
            recent.push_back(store);
    }
}

std::string ZqCashShopPanel::GoodName(const CashGood& good) const {
    std::string name = Shop.NameOf(&good);
    // A good without a name still gets a label from its table and index, such as "#2/15".
    if (name.empty()) name = Format("#{0}/{1}", int(good.Table), good.Index);
    return name;
}

SpritePtr ZqCashShopPanel::GoodIcon(const CashGood& good) const {
    if (ZqCashShop::IsPremium(&good)) return Emblem();
    return _requests.ItemIcon ? _requests.ItemIcon(good.Table, good.Index) : nullptr;
}

std::string ZqCashShopPanel::CatName(int32_t category) const {
    switch (category) {
        case ZqCashShop::CatWhole: return L(901207, "All items");
        case ZqCashShop::CatDiscount: return L(901208, "Sale");
        case ZqCashShop::CatOnePlus: return L(901209, "1+1 offers");
        case ZqCashShop::CatRecent: return L(901210, "Recent purchases");
        case ZqCashShop::CatPremium: return L(901669, "Premium");
        default: break;
    }
    // The bounds guard the index into CategoryTexts. A category outside them, or an unbound text
    // hook, ends in the question mark below.
    if (category >= 1 && category <= 14 && _requests.Text)
        return _requests.Text(ZqCashShop::CategoryTexts[static_cast<size_t>(category)]);
    return "?";
}

// Units are rounded down, but hours never below one: 1800 seconds show 1 h, 86399 show 23 h and
// 90000 show 1 d.
std::string ZqCashShopPanel::LendShort(int32_t seconds) const {
    if (seconds < 86400) return ZqLang::F(901231, "%d h", std::max(1, seconds / 3600));
    return ZqLang::F(901230, "%d d", seconds / 86400);
}

std::string ZqCashShopPanel::ItemTipOf(const CashGood& good) const {
    return _requests.ItemTip ? _requests.ItemTip(good.Table, good.Index) : std::string();
}

std::string ZqCashShopPanel::PremiumTip(const CashGood& good) const {
    // For a premium good the index is the number of days, not a place in an item table.
    std::string text = ZqLang::F(901670, "Premium days added: %d", good.Index);
    if (const ZqPremium* premium = _requests.Premium ? _requests.Premium() : nullptr) {
        if (premium->ShowIndicator()) text += "\n" + premium->IndicatorText();
        for (const std::string& line : premium->BonusLines())
            text += "\n" + line;
    }
    return text;
}

void ZqCashShopPanel::ShowTip(const CashGood& good, const Element& near, std::string_view key) {
    if (!_requests.ShowTip) return;
    if (ZqCashShop::IsPremium(&good)) {
        _requests.ShowTip(this, key, GoodName(good) + "\n" + PremiumTip(good), near, Emblem());
        return;
    }
    const std::string tip = ItemTipOf(good);
    // An item with no tip text shows nothing, not an empty box.
    if (!tip.empty()) _requests.ShowTip(this, key, tip, near, GoodIcon(good));
}

void ZqCashShopPanel::HideTip(std::string_view key) {
    if (_requests.HideTip) _requests.HideTip(this, key);
}

// ---- Building

void ZqCashShopPanel::Build() {
    if (_win) return;
    Element& win = ZqUi::NewRect("ZqCashShopPanel", _root, 0, 0, W, H);
    _win = ElementHandle(win);
    Fill(win.Show<CanvasImage>(), Round(14), Panel());
    win.HitTarget = true;
    AddRing(win, 14, Line2());
    CanvasImage& glow = Box(win, "glow", 0, 0, W, 60, Color::White, 14);
    Fill(glow, Gradient(14, 60, {0.88f, 0.71f, 0.37f, 0.07f}, {0.88f, 0.71f, 0.37f, 0}), Color::White);
    win.Attach<ZqUiTicker>().Tick = [this] { Tick(); };
    BuildHeader(win);
    BuildSidebar(win);
    BuildCentre(win);
    BuildDetail(win);
    // The window starts hidden, so Open() stays false and Refresh does nothing until the caller
    // activates it.
    win.SetActive(false);
}

// ---- Showing

void ZqCashShopPanel::Show() {
    Build();
    // Must come before Refresh, which ends in SavePrefs and would otherwise write the model's
    // current choices over the saved ones before they were read.
    LoadPrefs();
    // Refresh returns at once while the window is inactive, so it is activated first.
    _win->SetActive(true);
    _win->SetAsLastSibling();
    Place();
    Refresh();
    // The window has already been painted from what the model holds; the request follows without
    // waiting for an answer.
    if (_requests.SendFrame) _requests.SendFrame(ZqCashShopFeed::BuildGoodsList());
    ZqSound::Play(OpenSound);
}

void ZqCashShopPanel::Place() {
    if (!_win) return;
    const auto [scale, at] = Centre(_ui.SW(), _ui.SH());
    _win->SetScale({scale, scale});
    ZqUi::Place(*_win, at.x, at.y);
}

// Only hides the window, so the next Show reuses it. The dialogs are destroyed first, or they
// would come back with it.
void ZqCashShopPanel::Close() {
    if (!Open()) return;
    CloseOverlays();
    _win->SetActive(false);
    if (_requests.HideAnyTip) _requests.HideAnyTip();
    ZqSound::Play(CloseSound);
}

void ZqCashShopPanel::Toggle() {
    if (Open()) {
        Close();
    } else {
        Show();
    }
}

// The notice appears even while the panel is closed; only the repaint depends on the panel being
// open.
void ZqCashShopPanel::OnEvent(const CashEventInfo& event) {
    // The switches are the model's; the panel shows them through its badges, chips and the set button.
    _notice.OnEvent(event);
    Refresh();
}

void ZqCashShopPanel::Destroy() {
    _notice.Destroy();
    // The subscriptions go before the scene, so that no later signal repaints destroyed elements.
    // A second call, such as the destructor's after an explicit Destroy, finds the handles empty.
    _changed = {};
    _language = {};
    CloseOverlays();
    if (Element* win = _win.Get()) ZqBrand::Destroy(win);
    _win = {};
    _cards.clear();
    _cats.clear();
    _wiring.Clear();
}

// Rebuilds the window rather than relabelling it. The category, search and selection live in the
// model and so survive. A closed panel is only torn down, and the next Show builds it in the new
// language.
void ZqCashShopPanel::OnLanguage() {
    if (!_win) return;
    const bool open = Open();
    CloseOverlays();
    ZqBrand::Destroy(_win.Get());
    _win = {};
    _wiring.Clear();
    _cards.clear();
    _cats.clear();
    _gridKey.reset();
    _tipFor.reset();
    if (!open) return;
    // Repeats the part of Show that makes the window visible, without the sound, the goods list
    // request and the move to the front.
    Build();
    _win->SetActive(true);
    Place();
    Refresh();
}

void ZqCashShopPanel::SetSearchText(std::string_view text) {
    if (_search) {
        _search->SetText(text);
    } else {
        Shop.SetSearch(text);
    }
}

// ---- Refreshing

void ZqCashShopPanel::Refresh() {
    // Show refreshes on its own, so changes of the model while the panel is closed need no
    // repaint.
    if (!Open()) return;
    // An unknown balance shows a dash, to keep it apart from a known balance of 0.
    if (Shop.CreditsKnown) {
        _balance->SetText(ZqUi::Money(Shop.Credits) + "  <size=11><color=" + Html(Muted()) + ">" +
                          L(901211, "credits") + "</color></size>");
    } else {
        _balance->SetText("<color=" + Html(Dim()) + ">-</color>");
    }
    _setBtn->SetVisible(Shop.SetOn);
    _clear->SetVisible(!Shop.Search.empty());
    ZqUi::Show(_searchHint.Get(), Shop.Search.empty());
    RefreshCats();
    const ZqCashShop::Order order = Shop.CurrentOrder();
    for (size_t i = 0; i < _sorts.size(); ++i) {
        // A chip's place in the array is the number of its sort order, so the two must stay in
        // step.
        _sorts[i]->Selected = static_cast<size_t>(order) == i;
        _sorts[i]->Paint();
    }
    // The discount chip also stays while its order is in use, so that the current order has a
    // visible chip even when no discount runs.
    _sorts[4]->SetVisible(Shop.DiscountOn || order == ZqCashShop::Order::Discount);
    RefreshGrid();
    RefreshDetail();
    if (_setOpen && _setDlg) BuildSet();
    // The confirmation's texts are fixed when it opens; once they no longer match what OK would buy it closes, so
    // that OK never pays a price that the player was not shown.
    if (ConfirmStale()) CloseOverlays();
    SavePrefs();
}

bool ZqCashShopPanel::ToastOn() const {
    // A negative age means that the clock now reads earlier than the result's time; the message is
    // then hidden.
    const double since = Shop.Now() - Shop.LastResultAt;
    return Shop.LastResult != ZqCashShop::Result::None && since >= 0 && since < 4;
}

void ZqCashShopPanel::Tick() {
    if (!Open()) return;
    // The message runs out by the clock alone, so these states are polled each tick, and the
    // detail pane is repainted only when one of them differs from the last tick.
    const bool busy = Shop.Busy();
    const bool toast = ToastOn();
    // No selection counts as room, which matches the starting value of _lastRoom.
    const bool room = Shop.Selected ? Shop.BagRoom(&*Shop.Selected) : true;
    if (busy != _lastBusy || toast != _lastToast || room != _lastRoom) {
        _lastBusy = busy;
        _lastToast = toast;
        _lastRoom = room;
        RefreshDetail();
    }
    // With a controller the keys are its own; a panel that runs without one, as a tool may run it, answers them.
    if (_requests.SendFrame) return;
    const InputSystem* keys = CanvasSystem::Exists() ? CanvasSystem::Current().Input() : nullptr;
    if (!keys) return;
    const bool esc = ZqMobileBack::Esc(keys, Device::Current().IsPhone, Shop.Now());
    // The local copy keeps the box alive while its handler runs, since the handler may close the
    // dialogs and so reset _modal. An open dialog takes the keys first: Esc cancels it and leaves
    // the panel open.
    if (const std::shared_ptr<ZqUiKit::MessageBox> modal = _modal) {
        if (keys->WasPressed(Key::Return) || keys->WasPressed(Key::PadEnter)) {
            modal->PressOk();
        } else if (esc) {
            modal->PressCancel();
        }
    } else if (esc) {
        Close();
    }
}

// ---- Dialogs

Element& ZqCashShopPanel::Overlay(std::string name) {
    // As a child of the window the overlay shares its scale and goes with it. It covers the whole
    // panel and takes hits, so that clicks do not reach the controls beneath.
    Element& overlay = ZqUi::NewRect(std::move(name), *_win, 0, 0, W, H);
    Fill(overlay.Show<CanvasImage>(), Round(14), {0.01f, 0.02f, 0.04f, 0.72f});
    overlay.HitTarget = true;
    overlay.SetAsLastSibling();
    return overlay;
}

void ZqCashShopPanel::Modal(Element& root, std::function<void()> ok, std::function<void()> cancel) {
    auto box = std::make_shared<ZqUiKit::MessageBox>();
    box->Root = ElementHandle(root);
    box->Type = 3;
    box->Text = "cash shop";
    box->Ok = std::move(ok);
    box->Cancel = std::move(cancel);
    _modal = box;
    // Publishing the box as the kit's last message lets code that answers message boxes answer
    // this dialog too; KillModal takes it back.
    ZqUiKit::LastMessage = box;
}

void ZqCashShopPanel::KillModal() {
    if (!_modal) return;
    // The box may still be held elsewhere, so its root is emptied before the elements go.
    _modal->Root = {};
    // Cleared only while it is still this box; a newer message from elsewhere stays.
    if (ZqUiKit::LastMessage == _modal) ZqUiKit::LastMessage = nullptr;
    _modal = nullptr;
}

void ZqCashShopPanel::CloseOverlays() {
    // Unregisters the box before its elements are destroyed. With nothing open the whole method
    // has no effect, so callers need not check.
    KillModal();
    if (Element* confirm = _confirm.Get()) ZqBrand::Destroy(confirm);
    if (Element* set = _setDlg.Get()) ZqBrand::Destroy(set);
    _confirm = {};
    _setDlg = {};
    _confirmBuy = nullptr;
    _dialogButtons.clear();
    _setOpen = false;
}

// ---- Saved choices

void ZqCashShopPanel::LoadPrefs() {
    if (!Persist || _loaded) return;
    // Set before the read, so a failed read is not tried again and later calls do not overwrite
    // choices made since.
    _loaded = true;
    try {
        Settings& settings = Settings::Current();
        const int category = settings.GetInt(PrefCat, 0);
        // A stored number out of range leaves the model's value as it is; for the order, the check
        // also guards the cast to the enum.
        if (category >= 0 && category <= 18) Shop.Category = category;
        const int order = settings.GetInt(PrefOrder, 0);
        if (order >= 0 && order <= 4) Shop.SetOrder(static_cast<ZqCashShop::Order>(order));
        // A model that already has recent purchases keeps them, and the saved list is not merged
        // in.
        if (Shop.Recent.empty()) ReadRecent(settings.GetString(PrefRecent, ""), Shop.Recent);
    } catch (const std::exception&) {
        // A saved choice that cannot be read is the default.
    }
    // The baseline for SavePrefs, which then writes the list only once it differs.
    _savedRecent = JoinNumbers(Shop.Recent);
}

void ZqCashShopPanel::SavePrefs() {
    if (!Persist) return;
    try {
        Settings& settings = Settings::Current();
        settings.SetInt(PrefCat, Shop.Category);
        settings.SetInt(PrefOrder, static_cast<int>(Shop.CurrentOrder()));
        const std::string recent = JoinNumbers(Shop.Recent);
        // Refresh calls this on every repaint, so the list's text is stored only when a purchase
        // has changed it.
        if (recent != _savedRecent) {
            settings.SetString(PrefRecent, recent);
            _savedRecent = recent;
        }
    } catch (const std::exception&) {
        // The choices are a comfort; a store that refuses them changes nothing of the shop.
    }
}

}  // namespace zq
