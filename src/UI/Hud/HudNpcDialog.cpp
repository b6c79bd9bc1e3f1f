/*
 * Fills, shows and closes the window in which an NPC greets the player and offers its buttons. The
 * constructor builds the fixed parts once and hides the window; `OpenDialog` then takes the NPC,
 * works out its service codes and event lines, and rewrites the title, the greeting and the
 * buttons in place. A click goes out through the login's `Ask` requests, where an unset request is
 * skipped. `DialogNpc` is the state they share: `Update` does nothing without it, and both
 * `CloseDialog` and `Forget` clear it.
 */
#include "UI/Hud/HudNpcDialog.h"

#include <algorithm>

#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Element.h"
#include "Game/Character/Step3Model.h"
#include "Game/Exchange/Step4Model.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Npc/ZqNpcMenu.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "UI/Common/ZqPopupMenu.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/HudNpcNames.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Tutorial/ZqTutorialWindow.h"

namespace zq {
namespace {

constexpr Color DialogFill = Color::FromBytes(34, 38, 40, 216);
constexpr Color GreetingFill = Color::FromBytes(18, 18, 18, 160);
constexpr Color TitleColour = Color::FromBytes(199, 189, 182, 255);
constexpr Color EventColour = Color::FromBytes(244, 212, 145, 255);
// Counts as no guild, just as the serial 0 does.
constexpr uint32_t NoGuild = 0xFFFFFFFF;

Color ToColor(glm::vec4 c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

HudNpcDialog::HudNpcDialog(ZqHud& hud) : _hud(hud) {
    Window = hud.Win("CGUINpcSelectWindow", Width, BaseHeight);
    ZqUiWindow& w = *Window;
    CanvasImage& back = w.Root.Show<CanvasImage>(nullptr, DialogFill);
    back.SetEffects({{GraphicEffect::Outline, ZqPopupLook::Outline, {1, 1}}});
    w.Root.HitTarget = true;
    Element& bar = *w.Sprite("title_bar").Owner();
    // The order of these calls sets the stacking: the bar goes over the parts made so far and the
    // close button over the bar, so that a press on the button is not taken for a drag.
    bar.SetAsLastSibling();
    w.DragBy(bar);
    w.Button("close_button", [this] { CloseDialog(); });
    w.Rect("close_button").SetAsLastSibling();
    Element& greeting = w.Rect("greeting");
    greeting.Show<CanvasImage>(nullptr, GreetingFill);
    greeting.HitTarget = false;
    // The text sits inside the dark area, made at its size now, since a hidden window is not laid out.
    const Vec4 area = w.RectOf("greeting");
    // Leaves 6 units free at the left and right and 4 above and below: an area of 200 by 60 gives
    // a text box of 188 by 52.
    Element& text = ZqUi::NewRect("label", greeting, 6, 4, area.z - 12, area.w - 8);
    hud.Ui.Style(text.Show<zq::Label>(), 12, TextAnchor::UpperLeft);
    // The title fits itself to its box, so it has no language fitting that would fight it.
    Element& title = w.Rect("npc_name");
    title.SetAsLastSibling();
    zq::Label& label = title.Show<zq::Label>();
    TextStyle style;
    style.Face = hud.Ui.Font();
    style.Size = 12;
    style.Alignment = TextAnchor::MiddleCenter;
    style.Tint = TitleColour;
    label.SetStyle(style);
    // The title is stacked after the bar, so it takes no pointer hits that would keep the bar from
    // being dragged.
    title.HitTarget = false;
    w.SetVisible(false);
}

// Defined here because the header only declares `ZqUiWindow`, and the `unique_ptr` needs the whole
// type to delete it.
HudNpcDialog::~HudNpcDialog() = default;

bool HudNpcDialog::DialogOpen() const {
    return Window->Visible();
}

// A login without its character or storage model counts as having no guild or no storage. The
// answer is worked out afresh at each call, which lets a click disagree with what the button
// showed.
bool HudNpcDialog::NpcMenuEnabled(int code) const {
    const HudLogin& login = _hud.Login();
    const uint32_t guild = login.Step3 ? login.Step3->Group.GuildSerial : 0;
    const bool inGuild = login.Step3 && guild != 0 && guild != NoGuild;
    const bool hasTrunk = login.Step4 && login.Step4->Trunk.HasTrunk;
    return ZqNpcMenu::Enabled(code, inGuild, hasTrunk, true);
}

std::string HudNpcDialog::Greeting(const StoreEntry* store) {
    if (!store || store->greeting.empty()) return {};
    std::string text = ZqLang::Data(store->greeting);
    if (IsBlank(text)) text = store->greeting;
    // Drops the whole run of closing double quotes; a text of nothing but quotes ends up empty.
    while (!text.empty() && text.back() == '"')
        text.pop_back();
    return text;
}

void HudNpcDialog::OpenDialog(EntityRef npc, std::optional<std::vector<ZqChain::NpcLine>> lines) {
    // One question at a time in the middle of the screen: the player who talks has put a portal's question aside.
    if (_hud.Menus) _hud.Menus->CloseMapMove();
    const HudLogin& login = _hud.Login();
    ZqUiWindow& w = *Window;
    DialogNpc = std::move(npc);
    const StoreEntry* store = DialogNpc ? ZqTables::Store(DialogNpc->StoreIndex) : nullptr;
    DialogButtons = ZqNpcMenu::Buttons(store);
    // A passed list wins even when it is empty. `npc` has been moved from by now, so `DialogNpc`
    // is the one to read from here on.
    if (!lines && DialogNpc && login.ChainNpcLines) lines = login.ChainNpcLines(*DialogNpc);
    DialogEventLines = lines.value_or(std::vector<ZqChain::NpcLine>{});
    // Services come first and event lines get the buttons that are left: if 8 were the limit and 6
    // were taken, three lines would be cut to 2. The inner minimum keeps the unsigned subtraction
    // from wrapping round.
    const size_t room = ZqNpcMenu::MaxButtons - std::min<size_t>(ZqNpcMenu::MaxButtons, DialogButtons.size());
    if (DialogEventLines.size() > room) DialogEventLines.resize(room);
    const int buttons = static_cast<int>(DialogButtons.size());
    const int n = buttons + static_cast<int>(DialogEventLines.size());
    // Three buttons, for example, give 3 * 31 + 185 = 278 units.
    w.SetSize({Width, static_cast<float>(n) * ButtonStep + 185});

    zq::Label& title = *w.Rect("npc_name").As<zq::Label>();
    title.SetText(HudNpcNames::NpcTitle(store));
    FitNpcTitle(title);
    zq::Label& greeting = w.Text("greeting", Greeting(store), 0, std::nullopt, TextAnchor::UpperLeft);
    TextStyle style = greeting.Style();
    style.Wrap = true;
    style.TruncateHeight = true;
    greeting.SetStyle(style);

    ZqHud* hud = &_hud;
    // Runs over the full set of buttons, not just the first n, because the window is reused and a
    // longer dialog before this one may have left more of them showing. The label is hidden by a
    // call of its own.
    for (int k = 0; k < ZqNpcMenu::MaxButtons; ++k) {
        const bool shown = k < n;
        w.Show("menu_button", shown, k);
        if (!shown) {
            ZqTutorialWindow::HideButtonLabel(w, k);
            continue;
        }
        std::string text;
        Color colour;
        float alpha = 1;
        if (k < buttons) {
            const int code = DialogButtons[static_cast<size_t>(k)];
            const bool enabled = NpcMenuEnabled(code);
            // The code is captured by value, since `DialogButtons` is replaced at the next
            // opening.
            w.Button(
                "menu_button",
                [this, hud, code] {
                    // Asked again: the guild or the storage may have changed since the dialog opened.
                    if (!NpcMenuEnabled(code)) return;
                    if (const auto& ask = hud->Login().Ask.NpcMenu) ask(code);
                },
                k);
            text = ZqNpcMenu::Label(code);
            colour = ToColor(ZqNpcMenu::LabelColor(code));
            // A service that cannot be used stays in its place but dimmed: the button at half
            // alpha, the label at 55% of its colour, so that a channel of 0.8 becomes 0.44. Its
            // handler stays set and does the refusing.
            if (!enabled) {
                alpha = 0.5f;
                colour = {colour.R * 0.55f, colour.G * 0.55f, colour.B * 0.55f, 1};
            }
        } else {
            const ZqChain::NpcLine line = DialogEventLines[static_cast<size_t>(k - buttons)];
            w.Button(
                "menu_button",
                [this, hud, line] {
                    // Unlike a service, an event choice also closes the dialog, after the request
                    // has gone out.
                    if (const auto& ask = hud->Login().Ask.ChainNpc) ask(line);
                    CloseDialog();
                },
                k);
            text = ZqChain::NpcLineLabel(line);
            colour = EventColour;
        }
        CanvasImage& image = w.Sprite("menu_button", k);
        // Set at every opening, so that a button dimmed for the last NPC comes back at full
        // strength.
        image.SetTint({1, 1, 1, alpha});
        ZqTutorialWindow::LabelOverButton(w, k, text, colour);
    }
    // Leaves 30% of the free room at the left and above. The base height is used instead of the
    // real one, so the top edge does not depend on the number of buttons; a place the window was
    // dragged to is lost at the next opening.
    w.SetPos({ZqUi::Round((_hud.SW() - Width) * 0.3f), ZqUi::Round((_hud.SH() - BaseHeight) * 0.3f)});
    w.SetVisible(true);
    w.Root.SetAsLastSibling();
}

void HudNpcDialog::CloseDialog() {
    // Read before both are cleared. A second call finds nothing open and stays silent, even one
    // made from within the `NpcDialogClosed` request.
    const bool wasOpen = DialogNpc != nullptr || Window->Visible();
    DialogNpc = nullptr;
    Window->SetVisible(false);
    if (wasOpen) {
        if (const auto& closed = _hud.Login().Ask.NpcDialogClosed) closed();
    }
}

void HudNpcDialog::Forget() {
    DialogNpc = nullptr;
    Window->SetVisible(false);
}

std::string HudNpcDialog::DialogLabelShown(int i) const {
    const Element* rect = Window->Root.Find("menu_label_" + std::to_string(i));
    if (!rect || !rect->IsActive()) return {};
    const auto* label = rect->As<zq::Label>();
    return label ? label->Text() : std::string();
}

void HudNpcDialog::Update() {
    if (!DialogNpc) return;
    const HudLogin& login = _hud.Login();
    const LocalPlayer* local = login.Local ? login.Local() : nullptr;
    // A distance of exactly `FarDistance` closes it too. While there is no local player, the
    // dialog stays open.
    if (local && ZqCoords::DistXZ(local->Pos, DialogNpc->Pos) >= FarDistance) CloseDialog();
}

// Works on the label itself, so the size tried last stays set: the one returned, or 9 after a
// failure. Half a unit over the width still counts as fitting.
int HudNpcDialog::FitSize(zq::Label& title, std::string_view text, float width) const {
    for (const int size : {12, 11, 10, 9}) {
        title.SetSize(static_cast<float>(size));
        const std::string kept = title.Text();
        if (kept != text) title.SetText(text);
        if (title.Measure().x <= width + 0.5f) return size;
    }
    return -1;
}

void HudNpcDialog::FitNpcTitle(zq::Label& title) {
    // The label is reused, and a long title before this one may have left it wrapped with tight
    // lines. Both are undone first, so that the title is measured as a single line.
    TextStyle style = title.Style();
    style.Wrap = false;
    style.LineSpacing = 1;
    title.SetStyle(style);
    const std::string text = title.Text();
    float x = 47, w = 138;
    // Tries the narrow box first, which is centred: 47 + 138 + 47 = 232, the window's width. The
    // wider box starts again from size 12, so a title that is 150 units wide at size 9 fails here
    // but fits there, perhaps at a larger size.
    int size = FitSize(title, text, 138);
    if (size < 0) {
        size = FitSize(title, text, 171);
        x = 30;
        w = 171;
    }
    if (size < 0) {
        // Too long for either box even at size 9: it goes back to the narrow box and breaks into
        // lines set closer together. The style is read again because `FitSize` has changed the
        // size since.
        style = title.Style();
        style.Wrap = true;
        style.LineSpacing = 0.85f;
        title.SetStyle(style);
        size = 9;
        x = 47;
        w = 138;
    }
    title.SetSize(static_cast<float>(size));
    Element& rect = *title.Owner();
    ZqUi::Place(rect, x, 6);
    rect.SetSize({w, 22});
    NpcTitleFontSize = size;
}

}  // namespace zq
