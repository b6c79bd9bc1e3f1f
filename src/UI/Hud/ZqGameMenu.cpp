/*
 * Builds the popup afresh at each opening from the entries of the character's race, and destroys
 * it on closing. An icon and its entry share one index, which the click handler uses to find what
 * to run. While the popup is up the whole bar is moved to the front of its siblings, and `Close`
 * puts it back. `Run` only passes the entry's name to the login's hook; opening the window or
 * service is left to that hook.
 */
#include "UI/Hud/ZqGameMenu.h"

#include <algorithm>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Element.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Protocol/RaceCode.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqBrand.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiMouse.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

constexpr std::string_view TipKey = "gm";
constexpr int Rivo = 1, Davadezi = 2;
constexpr Color Missing{0.2f, 0.2f, 0.2f, 0.9f};
constexpr Color Dimmed{1, 1, 1, 0.35f};
// Behind the icons, so that a dimmed one reads as unavailable rather than showing the bar's buttons through it.
constexpr Color Backing{0.09f, 0.1f, 0.15f, 0.92f};

}  // namespace

ZqGameMenu::ZqGameMenu(ZqHud& hud, ZqUi& ui, Element& parent, Element& button)
    : _hud(hud), _ui(ui), _parent(parent), _button(button) {}

// The icons' mouse handlers hold a pointer to this menu, so the popup must not outlive it.
ZqGameMenu::~ZqGameMenu() {
    if (Element* popup = _popup.Get()) popup->Destroy();
}

// The order here is the order of the icons. Race 0 gets ten entries, race 1 eleven and race 2
// nine. The last two have no `Key`, so `Open` looks up their shortcut by name.
std::vector<ZqGameMenu::Item> ZqGameMenu::Entries(int race) {
    std::vector<Item> items;
    items.push_back({.Name = "CharacterInfo", .Frame = 4, .TextId = 1126, .Key = ZqAction::AvatarInfoWindow});
    items.push_back({.Name = "Skill", .Frame = 5, .TextId = 855, .Key = ZqAction::SkillWindow});
    if (race != Davadezi) items.push_back({.Name = "Force", .Frame = 6, .TextId = 856, .Key = ZqAction::ForceWindow});
    if (race == Rivo) items.push_back({.Name = "Summoner", .Frame = 7, .TextId = 195, .Key = ZqAction::AnimusWindow});
    items.push_back({.Name = "Party", .Frame = 8, .TextId = 304, .Key = ZqAction::PartyWindow});
    items.push_back({.Name = "Guild", .Frame = 9, .TextId = 305, .Key = ZqAction::GuildWindow});
    items.push_back({.Name = "Journal", .Frame = 10, .TextId = 1148, .Key = ZqAction::JournalWindow});
    items.push_back({.Name = "Macro", .Frame = 11, .TextId = 2443, .Key = ZqAction::MacroWindow});
    items.push_back({.Name = "Mail", .Frame = 13, .TextId = 3057, .Key = ZqAction::PostWindow});
    items.push_back({.Name = "BugReport", .Frame = 3, .Label = [] { return ZqLang::T(901700, "Report a bug"); }});
    items.push_back({.Name = "ServerMenu",
                     .Frame = 3,
                     .Label = [] { return ZqLang::T(902100, "Server menu"); },
                     .Icon = [] { return ZqBrand::Emblem(); }});
    return items;
}

bool ZqGameMenu::Visible() const {
    const Element* popup = _popup.Get();
    return popup && popup->IsActive();
}

void ZqGameMenu::Open() {
    if (Visible()) return;
    // A popup can still exist here if it is inactive, since `Visible` counts that as closed.
    if (Element* old = _popup.Get()) old->Destroy();
    _icons.clear();
    const HudLogin& login = _hud.Login();
    // Without the hook the entries of race 0 are shown.
    const int race = login.OwnRaceSex ? RaceOfCode(static_cast<uint8_t>(login.OwnRaceSex())) : 0;
    _items = Entries(race);
    // The shortcut texts of the bug report and the server menu come from their own keys.
    for (Item& item : _items) {
        if (!item.Key && _hud.ShortcutOf) item.KeyText = _hud.ShortcutOf(item.Name);
    }
    const auto n = static_cast<int>(_items.size());
    // Rounds up, so that a part-filled row counts: eleven entries make (11 + 5) / 6 = 2 rows.
    const int rows = (n + PerRow - 1) / PerRow;
    Element& parent = *_parent.Get();
    const Element& button = *_button.Get();
    // Layout positions run upwards, whereas the places given to `NewRect` run downwards, hence the
    // changed sign.
    const Vec2 at{button.Layout().Position.x, -button.Layout().Position.y};
    const Vec2 size = button.Layout().SizeDelta;
    // The floor keeps the division below from failing on a bar scaled to zero.
    const float scale = std::max(parent.Layout().Scale.x, 0.01f);
    const float w = static_cast<float>(std::min(n, PerRow)) * Cell;
    // A full row ends at the screen's right edge at the farthest.
    const float x = std::min(at.x + 5, (_hud.SW() - parent.Layout().Position.x) / scale - PerRow * Cell);
    // The popup's bottom edge meets the button's and it grows upwards: a button at y = 10 and 30
    // high with two rows gives 10 + 30 - 80 = -40, above the bar's top.
    const float y = at.y + size.y - static_cast<float>(rows) * Cell;
    Element& popup = ZqUi::NewRect("GameSystemPopup", parent, x, y, w, static_cast<float>(rows) * Cell);
    popup.Show<CanvasImage>(nullptr, Backing);
    // A press between the icons stays with the menu, not with the bar's buttons under it.
    popup.HitTarget = true;
    _popup = popup;
    for (int k = 0; k < n; ++k) {
        const Item& item = _items[static_cast<size_t>(k)];
        const float ix = static_cast<float>(k % PerRow) * Cell;
        // Rows fill from the bottom. With two rows, entry 0 is at (0, 40) in the lower one and
        // entry 7 at (40, 0) in the upper one.
        const float iy = static_cast<float>(rows - 1 - k / PerRow) * Cell;
        Element& icon = _ui.Sprite(popup, {4, 13, item.Frame}, ix, iy, Cell, Cell);
        icon.Name = item.Name;
        CanvasImage& image = *icon.As<CanvasImage>();
        // An icon of the entry's own replaces the menu frame; if it yields null, the frame stays.
        if (SpritePtr own = item.Icon ? item.Icon() : nullptr) {
            image.SetSprite(own);
            image.SetTint(Color::White);
            image.SetPreserveAspect(true);
        }
        // With no sprite from either source, a dark tile marks the entry's place.
        if (!image.GetSprite()) image.SetTint(Missing);
        image.SetEnabled(true);
        // An entry whose window this client lacks is shown, dimmed, and does nothing.
        const bool usable = !login.GameMenuHas || login.GameMenuHas(item.Name);
        // Set after the other tints so that it wins over them. Without the `GameMenuHas` hook
        // every entry counts as usable.
        if (!usable) image.SetTint(Dimmed);
        icon.HitTarget = true;
        ZqUiMouse& mouse = ZqUiMouse::Of(icon);
        Element* near = &icon;
        const std::string tip = Tip(item);
        // The tooltip text is copied into the handler, so it is the one made at opening time.
        mouse.Enter = [this, near, tip](PointerEvent&) { _hud.ShowTip(this, TipKey, tip, *near); };
        mouse.Exit = [this](PointerEvent&) { _hud.HideTip(this, TipKey); };
        // The entry is looked up by index at the click; that holds because `Open` is what replaces
        // the list, and it makes new icons along with it.
        if (usable) mouse.Left = [this, k](PointerEvent&) { Run(_items[static_cast<size_t>(k)]); };
        _icons.emplace_back(icon);
    }
    popup.SetAsLastSibling();
    // The popup rises above the bar, so the bar comes before the windows beside it, such as the battle clock.
    _barIndex = parent.SiblingIndex();
    // The bar's old index had to be read before this call, or `Close` could not restore it.
    parent.SetAsLastSibling();
    ZqSound::Play(ClickSound);
}

void ZqGameMenu::Run(const Item& item) {
    // Closing drops the entries, so the one chosen is kept first.
    const Item chosen = item;
    _hud.HideTip(this, TipKey);
    // The popup is gone and the bar back in its place before the hook runs, so the hook finds the
    // menu closed.
    Close();
    ZqSound::Play(ClickSound);
    const HudLogin& login = _hud.Login();
    if (login.Ask.GameMenu) login.Ask.GameMenu(chosen.Name);
    if (_hud.KeyNote) _hud.KeyNote("Menu:" + chosen.Name);
}

void ZqGameMenu::Close() {
    Element* popup = _popup.Get();
    if (!popup) return;
    // The tooltip is hidden explicitly because the icon it stands by is about to be destroyed.
    _hud.HideTip(this, TipKey);
    popup->Destroy();
    _popup = {};
    _icons.clear();
    // The bar itself may be gone by now, and -1 means that there is no place to restore.
    if (Element* parent = _parent.Get(); parent && _barIndex >= 0) parent->SetSiblingIndex(_barIndex);
    _barIndex = -1;
}

void ZqGameMenu::Tick(std::optional<Vec2> pointer) {
    // With no pointer position the menu stays open, as there is nothing that could have left it.
    if (!Visible() || !pointer) return;
    const Element* popup = _popup.Get();
    const Element* button = _button.Get();
    // The button counts as inside; otherwise the menu would close while the pointer still rests on
    // the button that opened it.
    if (!popup->Contains(*pointer) && !(button && button->Contains(*pointer))) Close();
}

std::optional<Vec4> ZqGameMenu::ItemRect(size_t k) const {
    if (!Visible() || k >= _icons.size()) return std::nullopt;
    const Element* icon = _icons[k].Get();
    const Element* popup = _popup.Get();
    if (!icon || !popup) return std::nullopt;
    // An icon's position is relative to the popup, so the two are added, and the sign of y is
    // changed to run downwards.
    return Vec4(popup->Layout().Position.x + icon->Layout().Position.x,
                -popup->Layout().Position.y - icon->Layout().Position.y, Cell, Cell);
}

std::string ZqGameMenu::Tip(const Item& item) const {
    // The entry's own caption comes first, then its game text, and the bare name if the result is
    // empty.
    std::string name = item.Label ? item.Label() : item.TextId >= 0 ? ZqStep3Data::Text(item.TextId) : "";
    if (name.empty()) name = item.Name;
    std::string shortcut;
    // A `KeyText` that is set but empty still takes precedence over the key binding, and the
    // tooltip then shows the name alone.
    if (item.KeyText) {
        shortcut = *item.KeyText;
    } else if (item.Key && _hud.KeyBinding) {
        shortcut = _hud.KeyBinding(*item.Key);
    }
    if (shortcut.empty()) return name;
    const std::string format = ZqStep3Data::Text(ShortcutText);
    const size_t first = format.find("%s");
    if (format.empty() || first == std::string::npos) return name + "\nShortcut '" + shortcut + "'";
    // The two places are filled by hand: "%s (%s)" with Party and P becomes "Party (P)". A format
    // with a single place takes the name and leaves the shortcut out.
    std::string out = format.substr(0, first) + name;
    const std::string rest = format.substr(first + 2);
    const size_t second = rest.find("%s");
    out += second == std::string::npos ? rest : rest.substr(0, second) + shortcut + rest.substr(second + 2);
    return out;
}

}  // namespace zq
