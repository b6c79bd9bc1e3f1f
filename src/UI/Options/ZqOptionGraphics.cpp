// The options window's graphics and environment page.

#include <algorithm>
#include <cmath>

#include "Game/Text/ZqLang.h"
#include "UI/Common/ZqSlider.h"
#include "UI/Kit/ZqDropdown.h"
#include "UI/Kit/ZqLangUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Options/ZqOptionWindow.h"
#include "UI/Options/ZqOptions.h"
#include "View/Characters/ZqPhysicsFx.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

constexpr ZqSpriteRef Background{5, 0, 17};
constexpr ZqSpriteRef TitleStrip{1, 4, 0};
using ZqUiKit::ButtonDown, ZqUiKit::ButtonHover, ZqUiKit::ButtonUp;
constexpr float SliderWidth = 182;
constexpr float StepperW = 102, StepperH = 18;
// ShowTip and HideTip must get the same key, so that leaving an element ends the tip that entering
// it began.
constexpr std::string_view DisabledKey = "optdisabled";
// Check labels end before the next column's box, or 8 units before the page's edge, clear of its frame and of the
// glyphs that lean out past their box; a word too long for that shrinks a little rather than touch the frame.
constexpr float LeftLabel = 120 - 25 - 3, RightLabel = 228 - 137 - 8;
constexpr float CheckLabelMinSize = 10;
constexpr float InfoH = 16;

// The upscaler items in their order, as the graphics options number the filters.
constexpr int UpscalerItems[] = {GraphicsOptions::Stp, GraphicsOptions::Fsr, GraphicsOptions::Linear,
                                 GraphicsOptions::Auto};

// Ties a check box's id to the switch it flips, so that reading and flipping share one table and
// need no branch for each switch.
struct EnvField {
    std::string_view Id;
    bool EnvOptions::* Field;
};

// The ids must match those given to Check in AddEnvironmentOptions. SetGfxFlag takes an id that is
// not found here for a graphics switch.
constexpr EnvField EnvFlags[] = {
    {"envReflections", &EnvOptions::waterReflections},
    {"envWind", &EnvOptions::foliageWind},
    {"envSsao", &EnvOptions::ssao},
    {"envModern", &EnvOptions::modernMaterials},
    {"envModernChars", &EnvOptions::modernCharacters},
};

struct RealSlider {
    std::string_view Id;
    float Min, Max;
    float GraphicsOptions::* Field;
};

// SetGfx writes and RefreshGraphics reads through this table, so each id must equal the one its
// slider was made with in BuildGraphics. The ranges there are given to SliderF directly and have
// to be changed together with these.
constexpr RealSlider RealSliders[] = {
    {"renderScale", 0.5f, 1, &GraphicsOptions::renderScale},
    {"shadowDist", 0, 300, &GraphicsOptions::shadowDistance},
    {"viewDist", 200, 3000, &GraphicsOptions::viewDistance},
};

const RealSlider* RealSliderOf(std::string_view id) {
    const auto found = std::ranges::find(RealSliders, id, &RealSlider::Id);
    return found == std::end(RealSliders) ? nullptr : &*found;
}

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

}  // namespace

// Lays the page out from top to bottom at fixed heights, then sizes it to its content. The two
// loops at the end walk `_checks`, so every check box of the page has to be added before them to
// get its fitted label and its dimming.
void ZqOptionWindow::BuildGraphics() {
    ZqUi& ui = _ui;
    Element& page = ZqUi::NewRect("CGUIOptionWindow (graphics)", *_root, -Width, 0, Width, Height);
    _adv = page;
    Element& background = ui.Sprite(page, Background, 0, 0, Width, Height);
    background.HitTarget = true;
    ui.Sprite(page, TitleStrip, 5, 6, 217, 22);
    ui.Label(page, ZqLang::T(900100, "Graphics"), 5, 6, 217, 22, TextAnchor::MiddleCenter, Lbl);
    ZqUiKit::Button(ui, page, {1, 0, 0}, {1, 0, 1}, {1, 0, 2}, 194, 10, 24, 14, {}, Color::White,
                    [this] { ShowAdvanced(false); });
    // The drop-down starts a little further right than the label's width, so that the whole word shows.
    ui.Label(page, ZqLang::T(900003, "Language"), 11, 41, 60, 14, TextAnchor::UpperLeft, Head);
    _languages = ZqUiKit::DropDown(
        ui, page, 72, 38, 142, 21, [] { return ZqLang::Names(); }, [] { return ZqLang::Index(); },
        [this](int i) {
            // The index is looked up in a list fetched at the time of the click and checked
            // against its size, so an index past the end changes no language.
            const std::vector<std::string> codes = ZqLang::Codes();
            if (i >= 0 && i < static_cast<int>(codes.size())) ZqLangUi::Choose(codes[static_cast<size_t>(i)]);
            Refresh();
        },
        Btn, [&ui](int) { return ZqLangUi::NameFont(ui.OriginalFont); });
    // The head shows each language in its own name, which a language change must not translate.
    if (Element* head = _languages->Head.Get()) ZqLangUi::Keep(*head);
    // A change of language can come from elsewhere than this drop-down, so its head and the
    // composed texts are written again here. Without a root there is nothing to write to.
    _subscriptions += ZqLangUi::Changed().Connect([this] {
        if (!_root) return;
        if (_languages) _languages->Refresh();
        Refresh();
    });

    Choice("preset", ZqLang::T(900101, "Preset"),
           {{900102, "Low"}, {900103, "Med"}, {900104, "High"}, {900105, "Ultra"}, {900106, "Cust"}}, 62);
    SliderF("renderScale", ZqLang::T(900107, "Render scale"), 106, 0.5f, 1);
    Choice("upscaler", ZqLang::T(900108, "Upscaler"), {{0, "STP"}, {0, "FSR1"}, {900109, "Bilin"}, {900110, "Auto"}},
           146);
    Choice("textures", ZqLang::T(900111, "Texture quality"), {{900112, "Full"}, {0, "1/2"}, {0, "1/4"}, {0, "1/8"}},
           190);
    SliderF("shadowDist", ZqLang::T(900113, "Shadow distance"), 234, 0, 300);
    SliderF("viewDist", ZqLang::T(900114, "View distance"), 274, 200, 3000);
    Choice("effects", ZqLang::T(900115, "Effects"), {{900116, "Low"}, {900117, "Original"}, {900118, "Improved"}}, 314);
    Check("glowRays", ZqLang::T(907359, "Upgrade rays"), 120, 315, true, RightLabel);
    Check("mipStreaming", ZqLang::T(900119, "Mipmap streaming"), 8, 358, true, LeftLabel);
    Check("vSync", ZqLang::T(900120, "VSync"), 120, 358, true, RightLabel);
    Check("hdr", ZqLang::T(900121, "HDR"), 8, 377, true, LeftLabel);
    Check("uiHd", ZqLang::T(900122, "HD UI textures"), 120, 377, true, RightLabel);
    // The HD map check and the physics button share the row at 396. The environment block starts
    // from the returned 415, and the button adds no height of its own.
    const float next = AddMapTexturesOption(396);
    AddPhysicsOption(396);
    const float end = AddEnvironmentOptions(next);
    // The summary is one line below the last row, shrunk rather than wrapped, and the page grows to hold it: at the
    // window's own height it would hang below the page's edge.
    _advInfo = &ui.Label(page, "", 10, end + 2, 208, InfoH, TextAnchor::UpperLeft, Lbl);
    TextStyle style = _advInfo->Style();
    style.BestFit = true;
    style.MinSize = 9;
    _advInfo->SetStyle(style);
    // With the rows as they stand `end` is 560, so the page needs 560 + 2 + 16 + 5 = 583 units, or
    // the window's height if that is more. The background is resized with the page, or it would
    // stop short of the last rows.
    const float height = std::max(Height, end + 2 + InfoH + 5);
    page.SetSize({Width, height});
    background.SetSize({Width, height});

    for (const auto& [id, box] : _checks) {
        // The map also takes in boxes that do not belong to this page, and handles whose element
        // is gone; both are passed over.
        if (!box || !box->IsDescendantOf(page)) continue;
        if (Element* label = page.Find(id + "_label")) {
            if (zq::Label* text = label->As<zq::Label>()) {
                TextStyle fit = text->Style();
                fit.BestFit = true;
                fit.MinSize = CheckLabelMinSize;
                text->SetStyle(fit);
            }
        }
    }
    // What this renderer cannot do is shown dimmed, with the reason under the pointer.
    for (const auto& [id, box] : _checks) {
        if (!box || !box->IsDescendantOf(page) || WhyDisabled(id).empty()) continue;
        if (CanvasImage* image = box->As<CanvasImage>()) image->SetTint({1, 1, 1, 0.45f});
        if (Element* label = page.Find(id + "_label")) {
            if (zq::Label* text = label->As<zq::Label>()) text->SetTint(Grey);
            // The label takes the pointer too, so that the reason shows over the word as well as
            // over the box.
            label->HitTarget = true;
            for (Element* part : {box.Get(), label}) {
                ZqUiMouse& mouse = ZqUiMouse::Of(*part);
                // The id and the handle are copied into the handler, since it runs long after the
                // loop's variables are gone. The handle is tested again there because the box may
                // have been destroyed.
                mouse.Enter = [this, key = id, near = box](PointerEvent&) {
                    if (_requests.ShowTip && near) _requests.ShowTip(this, DisabledKey, WhyDisabled(key), *near);
                };
                mouse.Exit = [this](PointerEvent&) {
                    if (_requests.HideTip) _requests.HideTip(this, DisabledKey);
                };
            }
        }
    }
}

// An empty answer means that the option works. Disabled and the dimming in BuildGraphics both rest
// on this, so a new entry here is enough to switch an option off with its reason.
std::string ZqOptionWindow::WhyDisabled(std::string_view id) {
    if (id == "mipStreaming")
        return ZqLang::T(900158,
                         "This renderer keeps every mip level of a texture loaded, so there is nothing to "
                         "stream.");
    return {};
}

bool ZqOptionWindow::Disabled(std::string_view id) const {
    return !WhyDisabled(id).empty();
}

// Number 0 marks a word that is the same in every language, such as "STP" or "1/2", and is shown
// as written.
std::string ZqOptionWindow::Word(const ChoiceWord& word) {
    return word.first ? ZqLang::T(word.first, word.second) : std::string(word.second);
}

// Adds a heading and a row of equal buttons, and files the buttons under `id`, where Mark finds
// them. A button's place in `items` is the number passed to SetChoice, so reordering the items
// changes what they select. The result is the y of the next free row.
float ZqOptionWindow::Choice(std::string_view id, std::string_view label, const std::vector<ChoiceWord>& items,
                             float y) {
    Element& page = *_adv;
    _ui.Label(page, label, 11, y, 200, 14, TextAnchor::UpperLeft, Head);
    const int n = std::max(1, static_cast<int>(items.size()));
    // The division is between whole numbers, which keeps the widths whole: 4 items give (208 - 8)
    // / 4 = 50, and 5 items give 198 / 5 = 39 with the rest dropped.
    const float w = static_cast<float>((208 - 2 * n) / n);
    std::vector<ElementHandle>& buttons = _choices[std::string(id)];
    for (int k = 0; k < static_cast<int>(items.size()); ++k) {
        Element& button = ZqUiKit::Button(
            _ui, page, ButtonUp, ButtonHover, ButtonDown, 11 + (w + 2) * static_cast<float>(k), y + 17, w, 21,
            Word(items[static_cast<size_t>(k)]), Btn, [this, key = std::string(id), k] { SetChoice(key, k); });
        button.Name = std::string(id) + std::to_string(k);
        // Several choices share an English word ("Low") that other languages inflect apart, so each keeps its number.
        if (const int text = items[static_cast<size_t>(k)].first) ZqLangUi::Numbered(button, text);
        buttons.emplace_back(button);
    }
    return y + 38;
}

void ZqOptionWindow::SliderF(std::string_view id, std::string_view label, float y, float min, float max) {
    Element& page = *_adv;
    _ui.Label(page, label, 11, y, 200, 14, TextAnchor::UpperLeft, Head);
    ZqSlider& slider =
        ZqSlider::Create(_ui, page, 24, y + 18, SliderWidth, 100, [this, key = std::string(id), min, max](int v) {
            // Turns the slider's step into a value of the range: step 25 of a view distance from
            // 200 to 3000 gives 200 + 2800 * 0.25 = 900. SetF does the reverse.
            SetGfx(key, min + (max - min) * static_cast<float>(v) / 100);
        });
    // SetF casts the tag back to a pair of floats. Any other type stored here would make that cast
    // fail and leave the slider where it is on a refresh.
    slider.Tag = std::pair{min, max};
    slider.Track().Name = std::string(id);
    _sliders[std::string(id)] = &slider;
}

float ZqOptionWindow::AddMapTexturesOption(float y) {
    Check("mapHd", ZqLang::T(900123, "HD map textures"), 8, y, true, 116 - 25 - 3);
    return y + 19;
}

// The caption is a blank to be replaced: each caller names the button, keeps a handle to it and
// writes the text with SetButtonText.
Element& ZqOptionWindow::Stepper(Element& page, float x, float y, std::function<void()> click) {
    return ZqUiKit::Button(_ui, page, ButtonUp, ButtonHover, ButtonDown, x, y, StepperW, StepperH, " ", Btn,
                           std::move(click));
}

void ZqOptionWindow::AddPhysicsOption(float y) {
    Element& button = Stepper(*_adv, 116, y - 2, [this] { CyclePhysics(); });
    button.Name = "physics";
    _physBtn = button;
    SetButtonText(&button, PhysicsText());
}

// Each row is placed from the one above, so moving `y` moves the whole block. The result is the y
// below the last row, from which BuildGraphics places the summary and works out the page's height.
float ZqOptionWindow::AddEnvironmentOptions(float y) {
    Element& page = *_adv;
    const float top = y + 4;
    Choice("environment", ZqLang::T(900128, "Environment"),
           {{900129, "Low"}, {900130, "Orig."}, {900131, "Impr."}, {900132, "V.high"}}, top);
    const float first = top + 42, second = top + 61;
    Check("envReflections", ZqLang::T(900133, "Water reflect."), 8, first, true, LeftLabel);
    Check("envWind", ZqLang::T(900134, "Foliage wind"), 120, first, true, RightLabel);
    Check("envSsao", ZqLang::T(900135, "SSAO"), 8, second, true, LeftLabel);
    Check("envModern", ZqLang::T(900136, "Modern mat."), 120, second, true, RightLabel);
    Element& snow = Stepper(page, 8, second + 17, [this] { CycleSnowfall(); });
    snow.Name = "snow";
    _snowBtn = snow;
    // This text, like those of the day and AA buttons below, stands only until RefreshEnvironment
    // writes the real state.
    SetButtonText(&snow, ZqLang::F(900137, "Snow: %s", SnowName(2)));
    Element& day = Stepper(page, 116, second + 17, [this] { CycleDayNight(); });
    day.Name = "daynight";
    _dayBtn = day;
    SetButtonText(&day, ZqLang::F(900143, "Day/night: %d h", 1));
    const float season = second + 38;
    _ui.Label(page, ZqLang::T(900145, "Season"), 11, season + 2, 50, 14, TextAnchor::UpperLeft, Head);
    const std::string seasons[] = {ZqLang::T(900146, "Auto"), ZqLang::T(900147, "Spr"), ZqLang::T(900148, "Sum"),
                                   ZqLang::T(900149, "Aut"), ZqLang::T(900150, "Win")};
    std::vector<ElementHandle>& buttons = _choices["season"];
    for (int i = 0; i < 5; ++i) {
        // Five buttons of 31 in steps of 32 run from 58 to 217, to the right of the heading. They
        // are filed under "season" by hand, as Choice would put them below the heading.
        Element& button = ZqUiKit::Button(_ui, page, ButtonUp, ButtonHover, ButtonDown, 58 + 32 * static_cast<float>(i),
                                          season, 31, 19, seasons[i], Btn, [this, i] { SetSeason(i); });
        button.Name = "season" + std::to_string(i);
        buttons.emplace_back(button);
    }
    const float aa = season + 22;
    Element& aaButton = Stepper(page, 8, aa, [this] { CycleAa(); });
    aaButton.Name = "aa";
    _aaBtn = aaButton;
    SetButtonText(&aaButton, ZqLang::F(900151, "AA: %s", AaName(0)));
    Check("envModernChars", ZqLang::T(900157, "Modern chars"), 120, aa + 1, true, RightLabel);
    return aa + 20;
}

// Does nothing for a null button or one without a label child, so the refresh methods can pass
// handles whose element is gone.
void ZqOptionWindow::SetButtonText(Element* button, const std::string& text) {
    Element* label = button ? button->Find("label") : nullptr;
    if (zq::Label* shown = label ? label->As<zq::Label>() : nullptr) shown->SetText(text);
}

void ZqOptionWindow::Apply(GraphicsOptions options) {
    if (_requests.ApplyGraphics) _requests.ApplyGraphics(std::move(options));
}

void ZqOptionWindow::SetEnv(EnvOptions options) {
    ZqEnvironment::Set(options, true);
}

// Starts from the options in force at the time of the call, so that one slider does not undo what
// another changed. A value set by hand no longer matches a preset, hence the custom mark.
void ZqOptionWindow::SetGfx(std::string_view id, float v) {
    GraphicsOptions options = _requests.Graphics ? _requests.Graphics() : GraphicsOptions{};
    if (const RealSlider* slider = RealSliderOf(id)) options.*slider->Field = v;
    options.preset = GraphicsPreset::Custom;
    Apply(std::move(options));
    Refresh();
}

// Effects, environment and season are kept outside the graphics options and return early; going on
// would apply graphics options that did not change.
void ZqOptionWindow::SetChoice(std::string_view id, int k) {
    if (id == "effects") {
        ZqOptions::Set("effects", k);
        return;
    }
    if (id == "environment") return SetEnvironment(k);
    if (id == "season") return SetSeason(k);
    const GraphicsOptions current = _requests.Graphics ? _requests.Graphics() : GraphicsOptions{};
    GraphicsOptions options = current.Clone();
    if (id == "preset") {
        // Choosing the custom item, k = 4, keeps the present values and changes just the mark. The
        // items 0 to 3 replace the options with those of the preset.
        if (k != static_cast<int>(GraphicsPreset::Custom))
            options = GraphicsOptions::For(static_cast<GraphicsPreset>(std::clamp(k, 0, 3)));
        options.preset = static_cast<GraphicsPreset>(std::clamp(k, 0, 4));
        // The HD texture switches are the player's own choice and not part of a preset, so they
        // are carried over from the options before the change.
        options.uiHd = current.uiHd;
        options.mapHd = current.mapHd;
    } else if (id == "upscaler") {
        // The item's place is not the filter's number, so it goes through the table;
        // RefreshGraphics searches the same table for the way back.
        options.upscaler = UpscalerItems[std::clamp(k, 0, 3)];
        options.preset = GraphicsPreset::Custom;
    } else if (id == "textures") {
        options.textureMipLimit = std::clamp(k, 0, 3);
        options.preset = GraphicsPreset::Custom;
    }
    Apply(std::move(options));
    Refresh();
}

// The id is offered to the environment's switches first, then to the one kept in ZqOptions, and
// what remains is looked for among the graphics options. Each group is stored in a different
// place, so an id must belong to just one of them.
void ZqOptionWindow::SetGfxFlag(std::string_view id) {
    if (SetEnvFlag(id)) return;
    if (id == "glowRays") {
        ZqOptions::SetFlag(id, !ZqOptions::V.glowRays);
        return;
    }
    GraphicsOptions options = _requests.Graphics ? _requests.Graphics() : GraphicsOptions{};
    bool known = false;
    for (const auto& [name, field] : {std::pair{"mipStreaming", &GraphicsOptions::mipStreaming},
                                      {"vSync", &GraphicsOptions::vSync},
                                      {"hdr", &GraphicsOptions::hdr},
                                      {"uiHd", &GraphicsOptions::uiHd},
                                      {"mapHd", &GraphicsOptions::mapHd}}) {
        if (id != name) continue;
        options.*field = !(options.*field);
        known = true;
    }
    // The HD texture switches leave the preset as it is.
    if (known && id != "uiHd" && id != "mapHd") options.preset = GraphicsPreset::Custom;
    Apply(std::move(options));
}

// Answers whether the id is an environment switch, not its state: that goes to `on`, which is left
// untouched when the result is false.
bool ZqOptionWindow::EnvFlag(std::string_view id, bool& on) {
    const auto found = std::ranges::find(EnvFlags, id, &EnvField::Id);
    if (found == std::end(EnvFlags)) return false;
    on = ZqEnvironment::Options().*found->Field;
    return true;
}

bool ZqOptionWindow::SetEnvFlag(std::string_view id) {
    const auto found = std::ranges::find(EnvFlags, id, &EnvField::Id);
    if (found == std::end(EnvFlags)) return false;
    // The change is made on a copy and handed over through SetEnv, so that the environment gets it
    // as a whole.
    EnvOptions options = ZqEnvironment::Options().Clone();
    options.*found->Field = !(options.*found->Field);
    SetEnv(options);
    return true;
}

void ZqOptionWindow::SetEnvironment(int k) {
    EnvOptions options = ZqEnvironment::Options().Clone();
    // The fourth item is not a mode of its own but mode 2 with dense grass: k = 3 stores mode 2
    // and true, k = 2 stores mode 2 and false. RefreshEnvironment puts the two together again to
    // mark the right button.
    options.denseGrass = k == 3;
    options.mode = std::clamp(k, 0, 2);
    SetEnv(options);
    Refresh();
}

void ZqOptionWindow::SetSeason(int k) {
    EnvOptions options = ZqEnvironment::Options().Clone();
    // The first button, "Auto", stores -1 and the seasons follow from 0, so "Win" at k = 4 stores
    // 3. RefreshEnvironment adds the 1 back.
    options.season = k - 1;
    SetEnv(options);
    Refresh();
}

void ZqOptionWindow::CycleSnowfall() {
    EnvOptions options = ZqEnvironment::Options().Clone();
    // Level 3 goes on to 0. Adding 4 before the second remainder keeps a negative stored level in
    // range: -3 gives -2, then 2.
    options.snowfall = ((options.snowfall + 1) % 4 + 4) % 4;
    SetEnv(options);
    Refresh();
}

// Steps through the entries of DayMinutes, where place 0 stands for off. From off it goes to entry
// 1, from entry 1 to entry 2, and past the last one back to off. A length that is not in the list
// counts as entry 1, so the next click leads to entry 2.
void ZqOptionWindow::CycleDayNight() {
    EnvOptions options = ZqEnvironment::Options().Clone();
    int next = 1;
    if (options.dayNight) {
        const auto found = std::ranges::find(DayMinutes, options.dayNightMinutes);
        const int p = found == DayMinutes.end() ? -1 : static_cast<int>(found - DayMinutes.begin());
        next = std::max(p, 1) + 1;
    }
    next %= static_cast<int>(DayMinutes.size());
    options.dayNight = next != 0;
    // Switching off leaves the stored minutes alone, so the off place of the list never reaches
    // the options as a length.
    if (next != 0) options.dayNightMinutes = DayMinutes[static_cast<size_t>(next)];
    SetEnv(options);
    Refresh();
}

void ZqOptionWindow::CycleAa() {
    EnvOptions options = ZqEnvironment::Options().Clone();
    options.antiAliasing = ((options.antiAliasing + 1) % 3 + 3) % 3;
    SetEnv(options);
    Refresh();
}

void ZqOptionWindow::CyclePhysics() {
    ZqPhysicsFx::Cycle();
    Refresh();
}

// Puts a slider where its option stands: a view distance of 900 in the range 200 to 3000 gives 700
// / 2800, so step 25. The lower bound on the divisor prevents a division by zero for an empty
// range. An id without a slider is ignored.
void ZqOptionWindow::SetF(std::string_view id, float v) {
    ZqSlider* slider = SliderOf(id);
    const auto* range = slider ? std::any_cast<std::pair<float, float>>(&slider->Tag) : nullptr;
    if (!range) return;
    const double step =
        (static_cast<double>(v) - range->first) / std::max(static_cast<double>(range->second - range->first), 0.0001);
    slider->Set(RoundEven(step * 100), false);
}

// Colours the label of button k and resets the others of the row. A k that matches no button, such
// as -1, leaves the row without a mark.
void ZqOptionWindow::Mark(std::string_view id, int k) {
    const std::vector<ElementHandle>* buttons = ChoiceButtons(id);
    if (!buttons) return;
    for (int i = 0; i < static_cast<int>(buttons->size()); ++i) {
        Element* button = (*buttons)[static_cast<size_t>(i)].Get();
        Element* label = button ? button->Find("label") : nullptr;
        if (zq::Label* text = label ? label->As<zq::Label>() : nullptr) text->SetTint(i == k ? Marked : Btn);
    }
}

// Reads everything anew from where it is stored instead of tracking single changes, so it is right
// after a change from any side. It returns early while the page is not built.
void ZqOptionWindow::RefreshGraphics() {
    if (!_adv) return;
    const GraphicsOptions options = _requests.Graphics ? _requests.Graphics() : GraphicsOptions{};
    for (const RealSlider& slider : RealSliders)
        SetF(slider.Id, options.*slider.Field);
    Mark("preset", static_cast<int>(options.preset));
    const auto upscaler = std::ranges::find(UpscalerItems, options.upscaler);
    // A filter that has no button gives -1, which clears the row rather than marking a wrong item.
    Mark("upscaler", upscaler == std::end(UpscalerItems) ? -1 : static_cast<int>(upscaler - std::begin(UpscalerItems)));
    Mark("textures", options.textureMipLimit);
    Mark("effects", ZqOptions::V.effects);
    RefreshEnvironment();
    RefreshPhysics();
}

void ZqOptionWindow::RefreshEnvironment() {
    const EnvOptions& env = ZqEnvironment::Options();
    const int mode = std::clamp(env.mode, 0, 2);
    Mark("environment", mode == static_cast<int>(EnvMode::Improved) && env.denseGrass ? 3 : mode);
    Mark("season", env.season + 1);
    SetButtonText(_snowBtn.Get(), ZqLang::F(900137, "Snow: %s", SnowName(env.snowfall)));
    SetButtonText(_aaBtn.Get(), ZqLang::F(900151, "AA: %s", AaName(std::clamp(env.antiAliasing, 0, 2))));
    std::string day;
    if (!env.dayNight) {
        day = ZqLang::T(900142, "Day/night: Off");
    } else if (env.dayNightMinutes < 60) {
        // Below an hour the length shows in minutes, as 30 m; from 60 on it shows in whole hours,
        // so 120 reads 2 h.
        day = ZqLang::F(900144, "Day/night: %d m", env.dayNightMinutes);
    } else {
        day = ZqLang::F(900143, "Day/night: %d h", env.dayNightMinutes / 60);
    }
    SetButtonText(_dayBtn.Get(), day);
}

void ZqOptionWindow::RefreshPhysics() {
    SetButtonText(_physBtn.Get(), PhysicsText());
}

std::string ZqOptionWindow::PresetName(int preset) {
    // The summary has room for the full word, so this text has its own number, apart from the
    // short "Cust" on the button.
    if (preset == 4) return ZqLang::T(900156, "Custom");
    static constexpr std::string_view Names[] = {"Low", "Medium", "High", "Ultra"};
    // A preset off the list reads as the nearest one; its number shows only where the language lacks that text.
    const int p = std::clamp(preset, 0, 3);
    const std::string fallback = preset < 0 || preset > 4 ? std::to_string(preset) : std::string(Names[p]);
    // The texts 900102 to 900105 lie in the order of the presets, the same ones that the preset
    // buttons use, so preset 2 reads 900104. Renumbering them would break both places.
    return ZqLang::T(900102 + p, fallback);
}

// Takes levels outside 0 to 3 as well: below 0 reads as off, above 3 as heavy.
std::string ZqOptionWindow::SnowName(int level) {
    if (level <= 0) return ZqLang::T(900138, "Off");
    if (level == 1) return ZqLang::T(900139, "Light");
    if (level == 2) return ZqLang::T(900140, "Normal");
    return ZqLang::T(900141, "Heavy");
}

std::string ZqOptionWindow::AaName(int mode) {
    if (mode == 0) return ZqLang::T(900152, "SMAA");
    if (mode == 1) return ZqLang::T(900153, "TAA");
    return ZqLang::T(900154, "Off");
}

std::string ZqOptionWindow::PhysicsText() {
    const PhysicsLevel level = ZqPhysicsFx::Level();
    const std::string name = level == PhysicsLevel::Off   ? ZqLang::T(900125, "Off")
                             : level == PhysicsLevel::Low ? ZqLang::T(900126, "Low")
                                                          : ZqLang::T(900127, "High");
    return ZqLang::F(900124, "Physics: %s", name);
}

// Builds the one-line summary, for example "High, scale 0.75, 150 / 900 m", with the shadow
// distance before the view distance. Both are rounded to whole numbers because the text expects
// integers there.
std::string ZqOptionWindow::InfoText() const {
    const GraphicsOptions options = _requests.Graphics ? _requests.Graphics() : GraphicsOptions{};
    return ZqLang::F(900155, "%s, scale %.2f, %d / %d m", PresetName(static_cast<int>(options.preset)),
                     options.renderScale, RoundEven(options.shadowDistance), RoundEven(options.viewDistance));
}

}  // namespace zq
