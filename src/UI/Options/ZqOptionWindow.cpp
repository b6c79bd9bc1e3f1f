/*
 * Builds the options window and its main page, paints the controls from the current settings, and
 * hands each click or drag to ZqOptions or to a hook in Requests. The setting's owner holds the
 * truth: Refresh reads the store, the graphics hook and the premium service anew and repaints
 * every control from them. Rows are found by a string id, which has to be the same in the tables,
 * the control maps and the store's keys. Construction order matters, because the row builders
 * dereference the page handles that must be set before them. A hook may be empty, so each one is
 * tested before it is called.
 */
#include "UI/Options/ZqOptionWindow.h"

#include <exception>

#include "Base/Console.h"
#include "Game/Premium/ZqPremium.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "UI/Common/ZqSlider.h"
#include "UI/Kit/ZqDropdown.h"
#include "UI/Kit/ZqLangUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Options/ZqOptions.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

constexpr ZqSpriteRef Background{5, 0, 17};
constexpr ZqSpriteRef TitleStrip{1, 4, 0};
constexpr ZqSpriteRef CheckOn{5, 0, 0};
constexpr ZqSpriteRef CheckOff{5, 0, 1};
constexpr ZqSpriteRef GammaScale{5, 0, 2};
constexpr ZqSpriteRef CameraUp{5, 0, 4};
// The pressed picture of camera mode m is {5, 0, 9 + m}, so mode 2 shows {5, 0, 11}; all modes
// share CameraUp when not chosen.
constexpr int CameraDownFirst = 9;
constexpr int TitleText = 1004, LogoutText = 1005, QuitText = 1006;
constexpr int TextQuitInBattle = 2251, TextLogoutInBattle = 2252;
constexpr float SliderWidth = 182;
constexpr std::string_view AutoLootKey = "autoloot";

// The main page's sliders: id, label text, label place, slider place and the highest step.
struct SliderRow {
    std::string_view Id;
    int Text;
    float Lx, Ly, X, Y;
    int Max;
    // Lets Refresh read the row's value straight from ZqOptions::V; writing goes by Id instead.
    int32_t ZqOptionValues::* Field;
};

// An Id here is at once the key in _sliders, the key given to ZqOptions::Set and the name of the
// track element. BuildMain also looks for "gamma" by name to place its extras.
constexpr SliderRow SliderRows[] = {
    {"sfx", 1008, 130, 91, 25, 108, 160, &ZqOptionValues::sfx},
    {"bgm", 1009, 130, 131, 24, 147, 160, &ZqOptionValues::bgm},
    {"gamma", 1011, 130, 189, 24, 205, 10, &ZqOptionValues::gamma},
    {"lighting", 1012, 130, 237, 24, 253, 3, &ZqOptionValues::lighting},
    {"shadow", 1013, 130, 285, 24, 301, 3, &ZqOptionValues::shadow},
    {"viewRange", 1014, 130, 333, 24, 350, 6, &ZqOptionValues::viewRange},
    {"sharpness", 1015, 130, 381, 24, 398, 2, &ZqOptionValues::sharpness},
};

// Has no pointer to its setting: Flag finds the value by Id, so a new row also needs an entry in a
// table that Flag searches.
struct CheckRow {
    std::string_view Id;
    int Text;
    float X, Y;
    // The label starts 17 right of X. In the left column it ends at 8 + 17 + 82 = 107, short of
    // the next box at 110; in the right one at 110 + 17 + 97 = 224, inside the width of 228.
    float LabelW;  ///< Up to the next column's box, or the window's edge.
};

constexpr CheckRow CheckRows[] = {
    {"tellBlock", 1017, 8, 468, 82}, {"partyBlock", 1018, 8, 487, 82}, {"tradeBlock", 1019, 8, 506, 82},
    {"helpOn", 1021, 110, 468, 97},  {"autoCam", 1022, 110, 487, 97},  {"particleOff", 1020, 110, 506, 97},
};

struct FlagField {
    std::string_view Id;
    bool ZqOptionValues::* Field;
};

// Flags read from the option store. "glowRays" has no row in CheckRows but is answered by Flag all
// the same.
constexpr FlagField StoreFlags[] = {
    {"tellBlock", &ZqOptionValues::tellBlock},   {"partyBlock", &ZqOptionValues::partyBlock},
    {"tradeBlock", &ZqOptionValues::tradeBlock}, {"helpOn", &ZqOptionValues::helpOn},
    {"autoCam", &ZqOptionValues::autoCam},       {"particleOff", &ZqOptionValues::particleOff},
    {"glowRays", &ZqOptionValues::glowRays},
};

struct GfxFlag {
    std::string_view Id;
    bool GraphicsOptions::* Field;
};

// Flags read from the options that the Graphics hook returns, not from the store.
constexpr GfxFlag GraphicsFlags[] = {
    {"mipStreaming", &GraphicsOptions::mipStreaming},
    {"vSync", &GraphicsOptions::vSync},
    {"hdr", &GraphicsOptions::hdr},
    {"uiHd", &GraphicsOptions::uiHd},
    {"mapHd", &GraphicsOptions::mapHd},
};

Label& Text(ZqUi& ui, Element& parent, std::string_view text, float x, float y, float w, float h, Color color,
            TextAnchor anchor = TextAnchor::UpperLeft) {
    return ui.Label(parent, text, x, y, w, h, anchor, color, ZqUi::FontPx);
}

// A numbered game text: a language change reads it again by its number, since several numbers share English words
// ("Display") that other languages tell apart.
Label& GameText(ZqUi& ui, Element& parent, int id, float x, float y, float w, float h, Color color,
                TextAnchor anchor = TextAnchor::UpperLeft) {
    Label& label = Text(ui, parent, ZqStep3Data::Text(id), x, y, w, h, color, anchor);
    ZqLangUi::Numbered(*label.Owner(), id);
    return label;
}

// Compares by squared distance over the four channels, so that rounding does not matter. One step
// of a single 8-bit channel gives (1/255)², about 1.5e-5, far above the limit, and so counts as
// different.
bool Same(Color a, Color b) {
    const float d =
        (a.R - b.R) * (a.R - b.R) + (a.G - b.G) * (a.G - b.G) + (a.B - b.B) * (a.B - b.B) + (a.A - b.A) * (a.A - b.A);
    return d < 1e-10f;
}

}  // namespace

Signal<ZqOptionWindow&, ZqUi&>& ZqOptionWindow::Built() {
    // Created on the first call and shared by all windows, so a listener can connect before any
    // window exists, whatever the order of static initialisation.
    static Signal<ZqOptionWindow&, ZqUi&> built;
    return built;
}

ZqOptionWindow::ZqOptionWindow(ZqUi& ui, Element& parent, Requests requests) : _ui(ui), _requests(std::move(requests)) {
    _window = std::make_unique<ZqUiWindow>(ui, "CGUIOptionWindow", parent, Vec2(Width, Height), false);
    // Must be set before BuildMain, whose helpers reach the page through _root.
    _root = _window->Root;
    BuildMain();
    // Switched off directly, since Show would also deal with sound and tips.
    _window->Root.SetActive(false);
    BuildGraphics();
    _adv->SetActive(false);
    // The window's own subscriptions: they end with it, so that a window made again is not refreshed twice.
    _subscriptions += ZqOptions::Changed().Connect([this](std::string_view) { Refresh(); });
    // A listener's exception must not leave the constructor: the destructor would then not run and
    // the root would not be destroyed by it. Only exceptions derived from std::exception are
    // caught.
    try {
        Built().Emit(*this, ui);
    } catch (const std::exception& error) {
        Console::Error("options window: {0}", error.what());
    }
}

ZqOptionWindow::~ZqOptionWindow() {
    // Disconnected first, so that no settings change can call Refresh while the elements are being
    // taken down.
    _subscriptions.Clear();
    // The tip is keyed by this window's address, so it is withdrawn while that address is still
    // valid.
    if (_requests.HideTip) _requests.HideTip(this, AutoLootKey);
    if (Element* root = _root.Get()) root->Destroy();
}

void ZqOptionWindow::BuildMain() {
    ZqUi& ui = _ui;
    Element& root = _window->Root;
    Element& back = ui.Sprite(root, Background, 0, 0, Width, Height);
    back.HitTarget = true;
    Element& strip = ui.Sprite(root, TitleStrip, 5, 6, 217, 22);
    strip.HitTarget = true;
    _window->DragBy(strip);
    GameText(ui, root, TitleText, 5, 6, 217, 22, Lbl, TextAnchor::MiddleCenter);
    ZqUiKit::Button(ui, root, {1, 0, 0}, {1, 0, 1}, {1, 0, 2}, 194, 10, 24, 14, {}, Color::White, [this] {
        Show(false);
    }).Name = "close_button";
    ZqUiKit::Button(ui, root, {1, 0, 3}, {1, 0, 4}, {1, 0, 5}, 9, 10, 24, 14, {}, Color::White, [this] {
        ShowAdvanced(!AdvancedVisible());
    }).Name = "graphics_button";
    // The kit creates the caption itself, so the text number is attached to the button here
    // instead of through GameText.
    ZqLangUi::Numbered(ZqUiKit::Button(ui, root, ZqUiKit::ButtonUp, ZqUiKit::ButtonHover, ZqUiKit::ButtonDown, 18, 38,
                                       80, 21, ZqStep3Data::Text(LogoutText), Btn, [this] { LogoutPressed(); }),
                       LogoutText);
    ZqLangUi::Numbered(ZqUiKit::Button(ui, root, ZqUiKit::ButtonUp, ZqUiKit::ButtonHover, ZqUiKit::ButtonDown, 127, 38,
                                       80, 21, ZqStep3Data::Text(QuitText), Btn, [this] { QuitPressed(); }),
                       QuitText);
    GameText(ui, root, 1007, 11, 76, 200, 14, Head);
    for (const SliderRow& row : SliderRows) {
        // The heading at y 174 belongs above the gamma label at 189, and the scale below its
        // slider, so both are made inside the loop, around that one row.
        if (row.Id == "gamma") GameText(ui, root, 1010, 11, 174, 200, 14, Head);
        Slider(row.Id, row.Text, row.Lx, row.Ly, row.X, row.Y, row.Max);
        if (row.Id == "gamma") ui.Sprite(root, GammaScale, 31, 217);
    }
    GameText(ui, root, 1016, 11, 437, 200, 14, Head);
    for (const CheckRow& row : CheckRows)
        Check(row.Id, ZqStep3Data::Text(row.Text), row.X, row.Y, false, row.LabelW);
    AddAutoLootOption(110, 449);
    AddCameraButtons();
}

Element& ZqOptionWindow::Slider(std::string_view id, int text, float lx, float ly, float x, float y, int max) {
    Element& root = *_root;
    GameText(_ui, root, text, lx, ly, 94, 19, Lbl, TextAnchor::MiddleCenter);
    // The callback keeps its own copy of the id, because the view passed in need not outlive this
    // call, while the slider does.
    ZqSlider& slider =
        ZqSlider::Create(_ui, root, x, y, SliderWidth, max, [key = std::string(id)](int v) { ZqOptions::Set(key, v); });
    slider.Track().Name = std::string(id);
    _sliders[std::string(id)] = &slider;
    return slider.Track();
}

// The box starts unticked whatever the setting is; the next Refresh paints the true state. With
// gfx set, _adv must already exist.
Element& ZqOptionWindow::Check(std::string_view id, std::string_view text, float x, float y, bool gfx, float labelW) {
    Element& page = gfx ? *_adv : *_root;
    Element& box = _ui.Sprite(page, CheckOff, x, y, 12, 12);
    box.Name = std::string(id);
    box.HitTarget = true;
    ZqUiMouse::Of(box).Left = [this, key = std::string(id), gfx](PointerEvent&) { CheckClicked(key, gfx); };
    Text(_ui, page, text, x + 17, y - 1, labelW, 14, Lbl).Owner()->Name = std::string(id) + "_label";
    // Both pages share this map, so an id must be unique across them; a second box with the same
    // id would replace the first here.
    _checks[std::string(id)] = box;
    return box;
}

void ZqOptionWindow::CheckClicked(const std::string& id, bool gfx) {
    // Tested before the sound, so a dimmed row stays silent and unchanged.
    if (gfx && Disabled(id)) return;
    ZqSound::Play(ClickSound);
    if (gfx) {
        SetGfxFlag(id);
    } else {
        // The store changes before SendBlock, which reports the flag as the store holds it.
        // Swapped, a click that turns "tellBlock" on would still report it as off.
        ZqOptions::SetFlag(id, !Flag(id));
        SendBlock(id);
    }
    Refresh();
}

// This box is kept out of _checks, because its state comes from the premium service and Flag does
// not know it. RefreshAutoLoot paints it instead.
void ZqOptionWindow::AddAutoLootOption(float x, float y) {
    Element& root = *_root;
    Element& box = _ui.Sprite(root, CheckOff, x, y, 12, 12);
    box.Name = "autoLoot";
    box.HitTarget = true;
    _autoLootChk = box;
    Label& label = Text(_ui, root, ZqLang::T(901676, "Auto loot"), x + 17, y - 1, Width - x - 21, 14, Lbl);
    label.Owner()->HitTarget = true;
    _autoLootLabel = &label;
    // Box and words get the same handlers, so either can be clicked or hovered.
    for (Element* part : {&box, label.Owner()}) {
        ZqUiMouse& mouse = ZqUiMouse::Of(*part);
        mouse.Left = [this](PointerEvent&) { ClickAutoLoot(); };
        mouse.Enter = [this](PointerEvent&) {
            // Asked for at each hover rather than kept, as the session's service may be absent or
            // replaced.
            const ZqPremium* premium = _requests.Premium ? _requests.Premium() : nullptr;
            Element* near = _autoLootChk.Get();
            // With no service, a default ZqPremium supplies the hint, so the tip still has text.
            if (_requests.ShowTip && near)
                _requests.ShowTip(this, AutoLootKey, premium ? premium->AutoLootHint() : ZqPremium().AutoLootHint(),
                                  *near);
        };
        mouse.Exit = [this](PointerEvent&) {
            if (_requests.HideTip) _requests.HideTip(this, AutoLootKey);
        };
    }
}

void ZqOptionWindow::AddCameraButtons() {
    Element& root = *_root;
    Text(_ui, root, ZqStep3Data::Text(1023), 25, 541, 100, 14, Lbl);
    // Buttons stand 17 apart: mode 4 starts at 130 + 68 = 198 and ends at 214. They are added in
    // mode order, so the index in _camButtons is the mode.
    for (int mode = 0; mode < 5; ++mode) {
        Element& button =
            ZqUiKit::Button(_ui, root, CameraUp, ZqSpriteRef::Invalid(), {5, 0, CameraDownFirst + mode},
                            130 + 17 * static_cast<float>(mode), 536, 16, 21, {}, Color::White, [this, mode] {
                                ZqOptions::Set("cameraMode", mode);
                                Refresh();
                            });
        button.Name = "camera" + std::to_string(mode);
        _camButtons.emplace_back(button);
    }
}

bool ZqOptionWindow::Visible() const {
    const Element* root = _root.Get();
    return root && root->IsActive();
}

bool ZqOptionWindow::AdvancedVisible() const {
    // Reads the page's own switch, which Show leaves alone, so a graphics page left open is still
    // switched on when the window is next shown.
    const Element* page = _adv.Get();
    return page && page->ActiveSelf();
}

void ZqOptionWindow::Show(bool on) {
    // Asking for the present state does nothing: no sound, no move, no refresh.
    if (on == Visible()) return;
    Element* root = _root.Get();
    if (!root) return;
    root->SetActive(on);
    ZqSound::Play(on ? OpenSound : CloseSound);
    if (!on) {
        if (_requests.HideTip) _requests.HideTip(this, AutoLootKey);
        return;
    }
    // Every opening puts the window at the top of the screen, in the middle.
    _window->SetPos({ZqUi::Round((_ui.SW() - Width) * 0.5f), 0});
    root->SetAsLastSibling();
    // Brings in what the hooks supply, such as premium and graphics state, besides the store's
    // values.
    Refresh();
}

void ZqOptionWindow::ShowAdvanced(bool on) {
    Element* page = _adv.Get();
    if (!page) return;
    page->SetActive(on);
    if (on) Refresh();
}

void ZqOptionWindow::Refresh() {
    if (!_root) return;
    ++Refreshes;
    for (const SliderRow& row : SliderRows)
        Set(row.Id, ZqOptions::V.*row.Field);
    // Covers the boxes of both pages; Flag works out which owner holds each one.
    for (const auto& [id, box] : _checks) {
        if (Element* image = box.Get()) ZqUiKit::Set(_ui, image, Flag(id) ? CheckOn : CheckOff);
    }
    // A stored mode outside the range of buttons matches none, and all of them then show CameraUp.
    for (int mode = 0; mode < static_cast<int>(_camButtons.size()); ++mode) {
        if (Element* button = _camButtons[static_cast<size_t>(mode)].Get())
            ZqUiKit::Set(_ui, button,
                         mode == ZqOptions::V.cameraMode ? ZqSpriteRef{5, 0, CameraDownFirst + mode} : CameraUp);
    }
    RefreshGraphics();
    RefreshAutoLoot();
    if (_advInfo) _advInfo->SetText(InfoText());
}

void ZqOptionWindow::Set(std::string_view id, int v) {
    // Passes false where SetSlider passes true, the only difference between the two. Refresh uses
    // this one to copy stored values in.
    if (ZqSlider* slider = SliderOf(id)) slider->Set(v, false);
}

void ZqOptionWindow::SetSlider(std::string_view id, int v) {
    if (ZqSlider* slider = SliderOf(id)) slider->Set(v, true);
}

int ZqOptionWindow::SliderValue(std::string_view id) const {
    const ZqSlider* slider = SliderOf(id);
    // An unknown id gives -1, which callers must tell apart from a real step.
    return slider ? slider->Value : -1;
}

ZqSlider* ZqOptionWindow::SliderOf(std::string_view id) const {
    // The map's transparent comparison lets a string_view be looked up without building a string.
    const auto found = _sliders.find(id);
    return found == _sliders.end() ? nullptr : found->second;
}

Element* ZqOptionWindow::CheckOf(std::string_view id) const {
    const auto found = _checks.find(id);
    return found == _checks.end() ? nullptr : found->second.Get();
}

Element* ZqOptionWindow::CameraButton(int mode) const {
    return mode >= 0 && mode < static_cast<int>(_camButtons.size()) ? _camButtons[static_cast<size_t>(mode)].Get()
                                                                    : nullptr;
}

const std::vector<ElementHandle>* ZqOptionWindow::ChoiceButtons(std::string_view id) const {
    const auto found = _choices.find(id);
    // Points into the map itself, so it stays valid only while that entry exists.
    return found == _choices.end() ? nullptr : &found->second;
}

void ZqOptionWindow::Click(std::string_view checkId) {
    // Takes the same path as a pointer click. The page is told from the box's place in the element
    // tree, since the map does not record it.
    if (const auto found = _checks.find(checkId); found != _checks.end())
        CheckClicked(found->first, found->second.Get() && found->second->IsDescendantOf(*_adv));
}

// Searches the store's flags, then the environment's, then the graphics options; the first owner
// that knows the id answers. An id that nobody knows reads as false.
bool ZqOptionWindow::Flag(std::string_view id) const {
    for (const FlagField& flag : StoreFlags) {
        if (flag.Id == id) return ZqOptions::V.*flag.Field;
    }
    // EnvFlag's result says whether it knows the id; the value itself comes back in `on`.
    if (bool on = false; EnvFlag(id, on)) return on;
    for (const GfxFlag& flag : GraphicsFlags) {
        if (flag.Id == id) return _requests.Graphics ? _requests.Graphics().*flag.Field : false;
    }
    return false;
}

bool ZqOptionWindow::SendBlock(std::string_view id) const {
    // Ids outside BlockReports are turned away here, so CheckClicked can pass every main-page id
    // without sorting them first.
    const bool block =
        std::ranges::find(ZqOptions::BlockReports, id, &BlockReport::Id) != std::end(ZqOptions::BlockReports);
    return block && _requests.SendBlock && _requests.SendBlock(id);
}

bool ZqOptionWindow::ClickAutoLoot() {
    const ZqPremium* premium = _requests.Premium ? _requests.Premium() : nullptr;
    // Without a usable switch the click is dropped with no sound, matching the dimmed look.
    if (!premium || !premium->AutoLootSwitchEnabled()) return false;
    ZqSound::Play(ClickSound);
    // The box follows the server's answer, not the click.
    return _requests.RequestAutoLoot && _requests.RequestAutoLoot(!premium->AutoLootWanted);
}

void ZqOptionWindow::RefreshAutoLoot() {
    Element* box = _autoLootChk.Get();
    if (!box) return;
    const ZqPremium* premium = _requests.Premium ? _requests.Premium() : nullptr;
    const bool usable = premium && premium->AutoLootSwitchEnabled();
    // Tick and dimming are separate: a switch that is known and wanted but not enabled shows a
    // tick at 0.45 opacity.
    const bool on = premium && premium->AutoLootSwitchKnown && premium->AutoLootWanted;
    ZqUiKit::Set(_ui, box, on ? CheckOn : CheckOff);
    if (CanvasImage* image = box->As<CanvasImage>()) image->SetTint({1, 1, 1, usable ? 1.0f : 0.45f});
    if (_autoLootLabel) {
        // The words are read again at every refresh, so they follow the language in force at that
        // time.
        _autoLootLabel->SetText(ZqLang::T(901676, "Auto loot"));
        _autoLootLabel->SetTint(usable ? Lbl : Grey);
    }
}

bool ZqOptionWindow::AutoLootChecked() const {
    const Element* box = _autoLootChk.Get();
    const CanvasImage* image = box ? box->As<CanvasImage>() : nullptr;
    // Judges by the picture actually drawn, not by the premium state. The null test matters,
    // because a missing sprite on both sides would otherwise compare as equal and read as ticked.
    return image && image->GetSprite() && image->GetSprite() == _ui.Skin.Get(CheckOn);
}

bool ZqOptionWindow::AutoLootGreyed() const {
    return _autoLootLabel && Same(_autoLootLabel->Style().Tint, Grey);
}

bool ZqOptionWindow::RefuseInBattle(int text) const {
    // A game without the InBattle hook counts as not in battle. In battle the refusal stands even
    // if there is no Say hook to explain it.
    if (!_requests.InBattle || !_requests.InBattle()) return false;
    if (_requests.Say) _requests.Say(ZqStep3Data::Text(text));
    return true;
}

void ZqOptionWindow::LogoutPressed() {
    if (RefuseInBattle(TextLogoutInBattle)) return;
    // Closes before the hook runs, so that no window state is touched once the logout has begun.
    Show(false);
    if (_requests.Logout) _requests.Logout();
}

void ZqOptionWindow::QuitPressed() {
    // Unlike logout, quitting leaves the window open and goes straight to the hook.
    if (RefuseInBattle(TextQuitInBattle)) return;
    if (_requests.Quit) _requests.Quit();
}

}  // namespace zq
