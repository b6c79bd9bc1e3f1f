/*
 * Builds and runs the voice page of the options window. Build makes the controls, their callbacks
 * change VoiceSettings through Edit, which saves at once, and RefreshPage copies the settings back
 * into the controls. PageTick carries out a rebuild asked for by a language change, answers the
 * host's dirty flag and moves the level meter at most ten times a second. The host is reached
 * through the optional functions in _requests, each tested before it is called. When a page
 * already exists, Drop has to run before Build, because it destroys the old elements and clears
 * the raw pointers into them.
 */
#include "UI/Voice/ZqVoicePage.h"

#include <algorithm>
#include <cmath>

#include "Base/Format.h"
#include "Engine/Canvas/Label.h"
#include "Game/Text/ZqLang.h"
#include "UI/Common/ZqSlider.h"
#include "UI/Kit/ZqDropdown.h"
#include "UI/Kit/ZqLangUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Options/ZqOptionWindow.h"
#include "UI/Voice/ZqVoiceLook.h"
#include "View/Sound/ZqSound.h"
#include "Voice/Client/VoiceClient.h"
#include "Voice/Settings/VoiceSettings.h"

namespace zq {
namespace {

constexpr ZqSpriteRef Background{5, 0, 17};
constexpr ZqSpriteRef TitleBar{1, 4, 0};
constexpr ZqSpriteRef CheckOn{5, 0, 0};
constexpr ZqSpriteRef CheckOff{5, 0, 1};
constexpr int ClickSound = 273002;
constexpr Color MeterBack{0.03f, 0.03f, 0.03f, 0.8f};
constexpr Color MeterLine{0.57f, 0.57f, 0.5f, 0.6f};
constexpr Color MeterOn{0.55f, 0.88f, 0.48f, 0.95f};
constexpr Color MeterIdle{0.62f, 0.62f, 0.58f, 0.95f};
constexpr Color MarkColour{1, 0.89f, 0.54f, 1};
// Build and PageTick both use MeterX and MeterY, so the moving parts stay on the meter's
// background. The channel rows start at 325 and follow every 24 units: 325, 349, 373, 397, 421.
constexpr float MeterX = 24, MeterY = 188, RowTop = 325, RowStep = 24;

// In the default rounding mode a half goes to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
int RoundEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

/// Saves the settings in force after a change to them.
template <class Change>
void Edit(Change change) {
    // The change is made on the shared settings object itself, so code that reads Current() right
    // after Edit, such as a host callback or RefreshPage, already sees the new value.
    VoiceSettings& settings = VoiceSettings::Current();
    change(settings);
    settings.Save();
}

}  // namespace

ZqVoicePage::ZqVoicePage(ZqOptionWindow& window, Requests requests, bool& dirty)
    : _window(window), _ui(window.Ui()), _requests(std::move(requests)), _dirty(dirty) {
    // Without a window root Build leaves _page empty; OpenVoicePage tries again later.
    Build();
    // A language change rebuilds the page in the new texts on the next step, open again if it was.
    _language = ZqLangUi::Changed().Connect([this] { OnLanguage(); });
}

ZqVoicePage::~ZqVoicePage() {
    Drop();
}

// Destroys the two top elements, the window's button and the page; the rest was built beneath
// them. Sliders and labels are held as raw pointers, so they are nulled here, and the null tests
// in RefreshPage and PageTick then skip them until Build has made new ones.
void ZqVoicePage::Drop() {
    for (ElementHandle* made : {&_button, &_page}) {
        if (Element* element = made->Get()) element->Destroy();
        *made = {};
    }
    _devices.reset();
    _thrSlider = _micSlider = _masterSlider = nullptr;
    _volSlider.fill(nullptr);
    _keyText = _thrText = _micText = _masterText = _blockedText = _radiusText = _statusText = nullptr;
}

Element& ZqVoicePage::Check(Element& parent, float x, float y, const std::string& label, std::function<void()> click,
                            float labelW) {
    // Makes a 12 x 12 box and, 17 units to its right, an optional label. The callback has only to
    // change the setting: the RefreshPage that follows it draws the tick from the stored value, so
    // the box keeps no state of its own.
    Element& box = _ui.Sprite(parent, CheckOff, x, y, 12, 12);
    box.HitTarget = true;
    ZqUiMouse::Of(box).Left = [this, click = std::move(click)](PointerEvent&) {
        ZqSound::Play(ClickSound);
        click();
        RefreshPage();
    };
    if (!label.empty()) _ui.Label(parent, label, x + 17, y - 1, labelW, 14, TextAnchor::UpperLeft, ZqVoice::OLbl);
    return box;
}

void ZqVoicePage::SetCheck(Element* image, bool on) {
    if (image) ZqUiKit::Set(_ui, image, on ? CheckOn : CheckOff);
}

Element& ZqVoicePage::Btn(Element& parent, float x, float y, float w, float h, const std::string& label,
                          std::function<void()> click) {
    // The kit's button ignores clicks while it is dimmed.
    return ZqVoice::Button(_ui, parent, "button", x, y, w, h, label, ZqVoice::OBtn, std::move(click));
}

void ZqVoicePage::Mark(Element* button, bool on) {
    // The text is found by the child name "label"; a button without such a child keeps its colour.
    Element* label = button ? button->Find("label") : nullptr;
    if (Label* text = label ? label->As<Label>() : nullptr) text->SetTint(on ? ZqVoice::TextSel : ZqVoice::OBtn);
}

Label& ZqVoicePage::Value(Element& parent, float x, float y, float w, float h, TextAnchor anchor) {
    return _ui.Label(parent, "", x, y, w, h, anchor, ZqVoice::OLbl);
}

// Makes everything under the window's root and leaves the page hidden, with texts and slider
// positions still to be filled in by RefreshPage. The page is placed at x = ZqOptionWindow::Width,
// which puts it just outside the window's right edge.
void ZqVoicePage::Build() {
    Element* root = _window.Root();
    if (!root) return;
    ++Builds;
    Element& button = Btn(*root, 150, 72, 70, 18, ZqLang::T(901000, "Voice"), [this] { ShowPage(!PageVisible()); });
    button.Name = "voice_button";
    _button = button;
    Element& page = ZqUi::NewRect("CGUIOptionWindow (voice)", *root, ZqOptionWindow::Width, 0, Width, Height);
    _page = page;
    _ui.Sprite(page, Background, 0, 0, Width, Height).HitTarget = true;
    _ui.Sprite(page, TitleBar, 5, 6, 217, 22);
    _ui.Label(page, ZqLang::T(901000, "Voice"), 5, 6, 217, 22, TextAnchor::MiddleCenter, ZqVoice::OLbl);
    ZqUiKit::Button(_ui, page, {1, 0, 0}, {1, 0, 1}, {1, 0, 2}, 194, 10, 24, 14, {}, Color::White, [this] {
        ShowPage(false);
    }).Name = "close";
    _enableChk = Check(
        page, 8, 38, ZqLang::T(901001, "Enable voice chat"),
        [this] {
            // The flipped switch is saved before MicRetry runs, so the host decides on the new
            // value.
            Edit([](VoiceSettings& s) { s.enabled = !s.enabled; });
            if (_requests.MicRetry) _requests.MicRetry();
        },
        190);
    _ui.Label(page, ZqLang::T(901002, "Microphone"), 11, 60, 200, 14, TextAnchor::UpperLeft, ZqVoice::OHead);
    _devices = ZqUiKit::DropDown(
        _ui, page, 11, 76, 206, 21, [this] { return DeviceNames(); }, [this] { return DeviceIndex(); },
        [this](int i) { PickDevice(i); }, ZqVoice::OBtn);
    // Mode 0 is push to talk and mode 1 voice activation. Unlike Check, Btn does not refresh the
    // page after a click, so these callbacks do it themselves to move the highlight and to enable
    // or dim the key button.
    _modePtt = Btn(page, 11, 104, 102, 21, ZqLang::T(901004, "Push to talk"), [this] {
        Edit([](VoiceSettings& s) { s.mode = 0; });
        RefreshPage();
    });
    _modeVa = Btn(page, 115, 104, 102, 21, ZqLang::T(901005, "Voice activation"), [this] {
        Edit([](VoiceSettings& s) { s.mode = 1; });
        RefreshPage();
    });
    // The button is made without a text and gets its own label over its full size, kept in
    // _keyText, because RefreshPage switches it between the bound key and the prompt for a new
    // one.
    Element& key = Btn(page, 11, 129, 206, 21, "", [this] {
        if (_requests.BeginRebind) _requests.BeginRebind();
        RefreshPage();
    });
    _keyBtn = key;
    _keyText = &_ui.Label(key, "", 0, 0, 206, 21, TextAnchor::MiddleCenter, ZqVoice::OBtn);
    _keyText->Owner()->Name = "label";

    _ui.Label(page, ZqLang::T(901008, "Threshold"), 11, 157, 140, 14, TextAnchor::UpperLeft, ZqVoice::OHead);
    _thrText = &Value(page, 150, 157, 66, 14, TextAnchor::UpperRight);
    // The slider counts from 0 while the threshold is in dB, from -70 upwards: step 25 stores -45
    // dB. RefreshPage adds the same 70 to get back to the step, and the two must change together.
    _thrSlider = &ZqSlider::Create(_ui, page, 24, 173, 182, 60, [this](int v) {
        Edit([v](VoiceSettings& s) { s.thresholdDb = v - 70; });
        RefreshPage();
    });
    _ui.Box(page, MeterX, MeterY, MeterW, 6, MeterBack, MeterLine);
    // The fill starts with no width and the mark at the left end; PageTick gives both their real
    // size and place.
    _meterFill = *_ui.Box(page, MeterX, MeterY, 0, 6, MeterOn).Owner();
    _meterMark = *_ui.Box(page, MeterX, MeterY - 2, 2, 10, MarkColour).Owner();
    _ui.Label(page, ZqLang::T(901010, "Mic level"), 11, 196, 200, 14, TextAnchor::UpperLeft, ZqVoice::OLbl, 11);
    _agcChk = Check(
        page, 8, 215, ZqLang::T(901058, "Automatic microphone level"),
        [] { Edit([](VoiceSettings& s) { s.agc = !s.agc; }); }, 190);
    _ui.Label(page, ZqLang::T(901057, "Microphone volume"), 11, 235, 150, 14, TextAnchor::UpperLeft, ZqVoice::OHead);
    _micText = &Value(page, 150, 235, 66, 14, TextAnchor::UpperRight);
    // One step is 5 percent, so step 20 stores 100. The callback writes its own percentage and
    // leaves the other controls alone; the master slider works the same way.
    _micSlider = &ZqSlider::Create(_ui, page, 24, 251, 182, 40, [this](int v) {
        Edit([v](VoiceSettings& s) { s.micVolume = 5 * v; });
        if (_micText) _micText->SetText(Format("{0}%", VoiceSettings::Current().micVolume));
    });
    _ui.Label(page, ZqLang::T(901009, "Master volume"), 11, 271, 150, 14, TextAnchor::UpperLeft, ZqVoice::OHead);
    _masterText = &Value(page, 150, 271, 66, 14, TextAnchor::UpperRight);
    _masterSlider = &ZqSlider::Create(_ui, page, 24, 287, 182, 40, [this](int v) {
        Edit([v](VoiceSettings& s) { s.master = 5 * v; });
        if (_masterText) _masterText->SetText(Format("{0}%", VoiceSettings::Current().master));
    });
    _ui.Label(page, ZqLang::T(901055, "Hear"), 8, 307, 90, 14, TextAnchor::UpperLeft, ZqVoice::OHead);
    _ui.Label(page, ZqLang::T(901056, "Volume"), 104, 307, 110, 14, TextAnchor::UpperLeft, ZqVoice::OHead);
    float y = RowTop;
    for (const VoiceChannel channel : ZqVoice::Order) {
        // The arrays are indexed by the channel's own value, not by its position in Order, so the
        // display order can change without touching the settings. The callbacks capture c by
        // value, since they run long after the loop.
        const auto c = static_cast<size_t>(channel);
        _hearChk[c] = Check(
            page, 8, y + 2, ZqVoice::ChannelName(channel),
            [c] { Edit([c](VoiceSettings& s) { s.hear[c] = !s.hear[c]; }); }, 74);
        _volSlider[c] = &ZqSlider::Create(_ui, page, 104, y + 3, 114, 100,
                                          [c](int v) { Edit([c, v](VoiceSettings& s) { s.volume[c] = v; }); });
        y += RowStep;
    }
    // The first free line below the five channel rows: 325 + 24 * 5 + 4 = 449. The status text,
    // the last item, then covers 511 to 551 and stays within the page's height of 571.
    const float e = RowTop + RowStep * static_cast<float>(ZqVoice::Order.size()) + 4;
    _noCallsChk = Check(
        page, 8, e, ZqLang::T(901011, "Do not accept calls"),
        [] { Edit([](VoiceSettings& s) { s.noCalls = !s.noCalls; }); }, 190);
    _blockedText = &Value(page, 11, e + 22, 132, 14, TextAnchor::UpperLeft);
    _clearBtn = Btn(page, 146, e + 20, 72, 18, ZqLang::T(901013, "Clear"), [this] {
        Edit([](VoiceSettings& s) { s.blocked.clear(); });
        RefreshPage();
    });
    _radiusText = &Value(page, 11, e + 44, 206, 14, TextAnchor::UpperLeft);
    _statusText = &Value(page, 11, e + 62, 206, 40, TextAnchor::UpperLeft);
    TextStyle wrapping = _statusText->Style();
    wrapping.Wrap = true;
    _statusText->SetStyle(wrapping);
    page.SetActive(false);
}

bool ZqVoicePage::PageVisible() const {
    const Element* page = _page.Get();
    return page && page->IsActive();
}

void ZqVoicePage::ShowPage(bool on) {
    Element* page = _page.Get();
    if (!page) return;
    // The page is made active before it is refreshed and brought to the front. Hiding it changes
    // no setting, since every change was saved when it was made.
    page->SetActive(on);
    if (!on) return;
    page->SetAsLastSibling();
    RefreshPage();
}

void ZqVoicePage::OpenVoicePage() {
    if (!_window.Visible()) _window.Show(true);
    // An empty handle means that no page was built or that it is gone. Drop first removes a button
    // that may be left and clears the old pointers, so that Build does not add a second button.
    if (!_page) {
        Drop();
        Build();
    }
    ShowPage(true);
}

// Writes the settings and the host's state into every control. Parts that do not exist are
// skipped, and a channel beyond the end of the stored arrays shows as off with volume 0.
void ZqVoicePage::RefreshPage() {
    if (!_page) return;
    const VoiceSettings& settings = VoiceSettings::Current();
    SetCheck(_enableChk.Get(), settings.enabled);
    SetCheck(_noCallsChk.Get(), settings.noCalls);
    for (const VoiceChannel channel : ZqVoice::Order) {
        const auto c = static_cast<size_t>(channel);
        SetCheck(_hearChk[c].Get(), c < settings.hear.size() && settings.hear[c]);
        if (_volSlider[c]) _volSlider[c]->Set(c < settings.volume.size() ? settings.volume[c] : 0, false);
    }
    if (_thrSlider) _thrSlider->Set(settings.thresholdDb + 70, false);
    SetCheck(_agcChk.Get(), settings.agc);
    // The slider shows the nearest 5 percent step while the text keeps the exact value: a stored
    // 62 puts the slider on step 12, and the text reads 62%.
    if (_masterSlider) _masterSlider->Set(RoundEven(settings.master / 5.0), false);
    if (_micSlider) _micSlider->Set(RoundEven(settings.micVolume / 5.0), false);
    if (_masterText) _masterText->SetText(Format("{0}%", settings.master));
    if (_micText) _micText->SetText(Format("{0}%", settings.micVolume));
    if (_thrText) _thrText->SetText(Format("{0} dB", settings.thresholdDb));
    Mark(_modePtt.Get(), settings.mode == 0);
    Mark(_modeVa.Get(), settings.mode == 1);
    const bool rebinding = _requests.Rebinding && _requests.Rebinding();
    if (_keyText)
        _keyText->SetText(rebinding ? ZqLang::T(901007, "Press a key or a mouse button (Esc: cancel)")
                                    : ZqLang::F(901006, "Key: %s", ZqVoice::BindingName(settings.pttKey)));
    // The key matters in push to talk alone, so the button is dimmed in voice activation.
    ZqUiKit::SetEnabled(_keyBtn.Get(), settings.mode == 0);
    if (_blockedText)
        _blockedText->SetText(ZqLang::F(901012, "Blocked players: %d", static_cast<int>(settings.blocked.size())));
    const VoiceClient* client = _requests.Client ? _requests.Client() : nullptr;
    // NearRadius is in tenths of a metre: 400 reads as 40 m. Without a client, or with a radius of
    // 0, the line is empty.
    if (_radiusText)
        _radiusText->SetText(client && client->NearRadius != 0
                                 ? ZqLang::F(901044, "Nearby radius: %d m", RoundEven(client->NearRadius * 0.1))
                                 : std::string());
    if (_statusText) _statusText->SetText(ZqVoice::StatusText(client));
    if (_devices) _devices->Refresh();
}

void ZqVoicePage::PageTick() {
    // The order matters: the rebuild comes first, then the reopening, which has to find the new
    // page, and then the visibility test, because a rebuilt page is hidden until ShowPage. If
    // Build made no page, _reopenPage stays set for a later step.
    if (_rebuild) {
        _rebuild = false;
        Drop();
        Build();
    }
    if (_reopenPage && _page) {
        _reopenPage = false;
        ShowPage(true);
    }
    if (!PageVisible()) return;
    // The flag is cleared only while the page is visible, so a request made while it is hidden is
    // kept until it is seen.
    if (_dirty) {
        _dirty = false;
        RefreshPage();
    }
    const double now = _requests.Now ? _requests.Now() : 0;
    if (now < _pageRefreshAt) return;
    _pageRefreshAt = now + RefreshEvery;
    const VoiceSettings& settings = VoiceSettings::Current();
    const std::optional<float> level = _requests.Level ? _requests.Level() : std::nullopt;
    // No level counts as -100 dB, which is below the scale and empties the bar. The scale runs
    // from -70 to -10 dB: -40 dB fills half of the 182 units, 91.
    const float db = level.value_or(-100);
    if (Element* fill = _meterFill.Get()) {
        fill->SetSize({ZqUi::Round(Clamp01((db + 70) / 60) * MeterW), 6});
        // The bar turns green when the level would pass the threshold, which has a meaning in
        // voice activation only.
        if (CanvasImage* image = fill->As<CanvasImage>())
            image->SetTint(settings.mode == 1 && db >= static_cast<float>(settings.thresholdDb) ? MeterOn : MeterIdle);
    }
    if (Element* mark = _meterMark.Get()) {
        // Uses the same scale as the fill, so the two can be compared by eye. At -45 dB the mark
        // lies about 76 units along the meter; the 1 taken off centres its width of 2 on that
        // point.
        const float x = ZqUi::Round(Clamp01(static_cast<float>(settings.thresholdDb + 70) / 60) * MeterW) + MeterX - 1;
        ZqUi::Place(*mark, x, MeterY - 2);
    }
    const VoiceClient* client = _requests.Client ? _requests.Client() : nullptr;
    if (_statusText) _statusText->SetText(ZqVoice::StatusText(client));
    const bool rebinding = _requests.Rebinding && _requests.Rebinding();
    // The end of a rebinding is noticed by the prompt still standing in the label, and the refresh
    // puts the key's name back. The text must therefore be the same one that RefreshPage writes.
    if (!rebinding && _keyText && _keyText->Text() == ZqLang::T(901007, "Press a key or a mouse button (Esc: cancel)"))
        RefreshPage();
}

// Only notes what to do; the elements are destroyed and made again in PageTick, not inside the
// signal. The visibility is read now because a new page starts hidden.
void ZqVoicePage::OnLanguage() {
    if (!_page) return;
    _reopenPage = PageVisible();
    _rebuild = true;
}

std::vector<std::string> ZqVoicePage::DeviceNames() {
    // Entry 0 is the default microphone, so a device at position k of the host's list is entry k +
    // 1. DeviceIndex and PickDevice count the same way.
    _devNames = {ZqLang::T(901003, "Default microphone")};
    if (_requests.Devices) {
        for (std::string& name : _requests.Devices())
            _devNames.push_back(std::move(name));
    }
    return _devNames;
}

int ZqVoicePage::DeviceIndex() const {
    const std::string& device = VoiceSettings::Current().device;
    if (device.empty() || !_requests.Devices) return 0;
    const std::vector<std::string> devices = _requests.Devices();
    const auto found = std::ranges::find(devices, device);
    // A saved device that is not in the list, perhaps unplugged, shows as entry 0 while its name
    // stays in the settings. The second device of the list gives 2.
    return found == devices.end() ? 0 : static_cast<int>(found - devices.begin()) + 1;
}

void ZqVoicePage::PickDevice(int index) {
    const std::vector<std::string> devices = _requests.Devices ? _requests.Devices() : std::vector<std::string>{};
    Edit([&](VoiceSettings& s) {
        // The name is saved, not the position, so the choice survives a change in the list's
        // order. Entry 0 and an index past the end store an empty name, the default microphone.
        // The save comes before MicChanged, which lets the host open the new device.
        s.device = index >= 1 && index <= static_cast<int>(devices.size()) ? devices[static_cast<size_t>(index - 1)]
                                                                           : std::string();
    });
    if (_requests.MicChanged) _requests.MicChanged();
    if (_devices) _devices->Refresh();
}

Element* ZqVoicePage::HearBox(int channel) const {
    // Slot 0 of the arrays is left unused, and a number outside 1 to 5 gives null.
    return channel >= 1 && channel <= 5 ? _hearChk[static_cast<size_t>(channel)].Get() : nullptr;
}

ZqSlider* ZqVoicePage::VolumeSlider(int channel) const {
    return channel >= 1 && channel <= 5 ? _volSlider[static_cast<size_t>(channel)] : nullptr;
}

std::string ZqVoicePage::Shown(const Label* text) const {
    return text ? text->Text() : std::string();
}

}  // namespace zq
