#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/TextLayout.h"

namespace zq {

class Label;
class VoiceClient;
class ZqDropdown;
class ZqOptionWindow;
class ZqSlider;
class ZqUi;

/// The voice page of the options window: every voice setting, written and saved the moment it changes, with the
/// microphone's level against the voice-activation threshold, the connection status, the nearby radius and the
/// number of blocked players. It hangs on the window's right edge behind a "Voice" button of the window. The voice
/// feature of a login makes it on the run's options window and owns it; what it built goes with it.
class ZqVoicePage {
public:
    static constexpr float Width = 228, Height = 571;
    static constexpr float MeterW = 182;
    static constexpr double RefreshEvery = 0.1;

    /// What the page reads of the voice host; an empty function is a host without it.
    struct Requests {
        /// The login's voice client, or null.
        Hook<const VoiceClient*()> Client{"ZqVoicePage.Requests.Client"};
        /// The microphone's level in dB while the capture runs, none otherwise.
        Hook<std::optional<float>()> Level{"ZqVoicePage.Requests.Level"};
        Hook<bool()> Rebinding{"ZqVoicePage.Requests.Rebinding"};
        Hook<void()> BeginRebind{"ZqVoicePage.Requests.BeginRebind"};
        /// Lets the host try the microphone again after the switch was flipped; a running capture goes on, or stops
        /// by the host's own update when voice is now off.
        Hook<void()> MicRetry{"ZqVoicePage.Requests.MicRetry"};
        /// The device changed: the host may try the microphone again, and a running capture stops so that the host
        /// opens it again on the new device.
        Hook<void()> MicChanged{"ZqVoicePage.Requests.MicChanged"};
        /// The microphones that the platform offers, in its order.
        Hook<std::vector<std::string>()> Devices{"ZqVoicePage.Requests.Devices"};
        /// Unscaled seconds.
        Hook<double()> Now{"ZqVoicePage.Requests.Now"};
    };

    /// `dirty` is the host's flag that asks for a full refresh when the page is next seen.
    ZqVoicePage(ZqOptionWindow& window, Requests requests, bool& dirty);
    ~ZqVoicePage();
    ZqVoicePage(const ZqVoicePage&) = delete;
    ZqVoicePage& operator=(const ZqVoicePage&) = delete;

    bool PageVisible() const;
    void ShowPage(bool on);
    /// Opens the options window when it is closed, then the page.
    void OpenVoicePage();
    void RefreshPage();
    /// Once a frame, before the voice HUD's step.
    void PageTick();

    std::vector<std::string> DeviceNames();
    int DeviceIndex() const;
    void PickDevice(int index);

    // Read by the tests and the tours.
    Element* Page() const { return _page.Get(); }
    Element* VoiceButton() const { return _button.Get(); }
    Element* EnableBox() const { return _enableChk.Get(); }
    Element* ModeButton(int mode) const { return (mode == 0 ? _modePtt : _modeVa).Get(); }
    Element* KeyButton() const { return _keyBtn.Get(); }
    Element* HearBox(int channel) const;
    ZqSlider* VolumeSlider(int channel) const;
    ZqSlider* ThresholdSlider() const { return _thrSlider; }
    ZqSlider* MicSlider() const { return _micSlider; }
    ZqSlider* MasterSlider() const { return _masterSlider; }
    Element* ClearButton() const { return _clearBtn.Get(); }
    Element* MeterFill() const { return _meterFill.Get(); }
    Element* MeterMark() const { return _meterMark.Get(); }
    std::string Shown(const Label* text) const;
    Label* KeyText() const { return _keyText; }
    Label* StatusLine() const { return _statusText; }
    Label* RadiusLine() const { return _radiusText; }
    Label* BlockedLine() const { return _blockedText; }
    Label* ThresholdText() const { return _thrText; }
    Label* MicText() const { return _micText; }
    Label* MasterText() const { return _masterText; }
    int Builds = 0;

private:
    void Build();
    void Drop();
    void OnLanguage();
    Element& Check(Element& parent, float x, float y, const std::string& label, std::function<void()> click,
                   float labelW);
    Element& Btn(Element& parent, float x, float y, float w, float h, const std::string& label,
                 std::function<void()> click);
    void SetCheck(Element* image, bool on);
    static void Mark(Element* button, bool on);
    Label& Value(Element& parent, float x, float y, float w, float h, TextAnchor anchor);

    ZqOptionWindow& _window;
    ZqUi& _ui;
    Requests _requests;
    bool& _dirty;
    ElementHandle _button;
    ElementHandle _page;
    ElementHandle _enableChk, _agcChk, _noCallsChk;
    std::array<ElementHandle, 6> _hearChk;
    std::array<ZqSlider*, 6> _volSlider{};
    ZqSlider* _thrSlider = nullptr;
    ZqSlider* _micSlider = nullptr;
    ZqSlider* _masterSlider = nullptr;
    Label* _thrText = nullptr;
    Label* _micText = nullptr;
    Label* _masterText = nullptr;
    ElementHandle _modePtt, _modeVa;
    ElementHandle _keyBtn;
    Label* _keyText = nullptr;
    ElementHandle _meterFill, _meterMark;
    ElementHandle _clearBtn;
    Label* _blockedText = nullptr;
    Label* _radiusText = nullptr;
    Label* _statusText = nullptr;
    std::shared_ptr<ZqDropdown> _devices;
    std::vector<std::string> _devNames;
    double _pageRefreshAt = 0;
    bool _rebuild = false;
    bool _reopenPage = false;
    Subscription _language;
};

}  // namespace zq
