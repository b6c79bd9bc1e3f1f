#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Base/Hook.h"
#include "Engine/Canvas/Events.h"
#include "Engine/Core/Math.h"
#include "Net/Voice/VoiceProto.h"

namespace zq {

class Element;
class VoiceCapture;
class VoiceClient;
class VoicePlayback;
class VoiceSpeaker;
class ZqHud;
class ZqUiWindow;
struct VoiceCall;

/// Everything that voice chat draws on the in-world screen: the widget with the talk channel and the microphone, its
/// tooltip and quick channel popup, the box of an incoming call, the bar of the running call, the list of who talks,
/// the marks over talking players' heads and in the party window's rows, and the box that asks for the voice terms.
/// It reads the voice host through `Source` each frame and acts through `Requests`; the voice feature of a login makes
/// it, ticks it once a frame and drops it with the login, which takes all its parts off the screen.
class ZqVoiceHud {
public:
    static constexpr int MaxListed = 4;
    static constexpr float WidgetW = 92, PopupW = 132, RowStep = 22;
    static constexpr float CallBoxW = 300, CallBoxH = 92, CallBarW = 230, CallBarH = 26;
    static constexpr float TermsW = 340, TermsH = 120;
    static constexpr float TalkListW = 220, TalkListH = 64;
    static constexpr float MarkSize = 16;

    /// What the host answers, asked afresh every frame; the voice feature binds each.
    struct Source {
        Hook<VoiceClient*()> Client;
        Hook<VoicePlayback*()> Playback;
        Hook<VoiceCapture*()> Capture;
        /// The player is in the world with the map ready.
        Hook<bool()> InWorld;
        /// Voice switched on in the settings, and its terms accepted for the account.
        Hook<bool()> VoiceOn;
        Hook<bool()> Consented;
        Hook<uint32_t()> Account;
        /// The player muted this serial's voice.
        Hook<bool(uint32_t serial)> Muted;
    };
    struct Requests {
        /// 0 decline, 1 accept, 2 block the waiting caller.
        Hook<void(uint8_t answer)> Answer;
        Hook<void()> Hangup;
        Hook<void()> OpenVoicePage;
        Hook<void(bool accept)> AnswerConsent;
        /// Something the voice page shows has changed.
        Hook<void()> PageDirty;
        /// A line of the voice log.
        Hook<void(const std::string&)> Log;
    };

    ZqVoiceHud(Source source, Requests requests);
    ~ZqVoiceHud();
    ZqVoiceHud(const ZqVoiceHud&) = delete;
    ZqVoiceHud& operator=(const ZqVoiceHud&) = delete;

    /// Once a frame, with the HUD of the run (none before it exists) and the unscaled time in seconds.
    void UiTick(ZqHud* hud, double now);
    /// The voice session ended: what belongs to it closes and the widget hides until the next one shows it.
    void UiReset();
    /// The party window's hook: shows the microphone in a member's row while that member talks.
    void PartyMember(ZqUiWindow& row, uint32_t serial);

    void TogglePopup();
    bool PopupOpen() const { return static_cast<bool>(_popup); }
    bool CallBoxOpen() const { return static_cast<bool>(_callBox); }
    bool ConsentBoxOpen() const { return static_cast<bool>(_consentBox); }
    /// The widget's tooltip; empty without a voice client.
    std::string WidgetTip() const;
    /// The name the screen shows for a speaker: the world's player, the party member or the call's peer.
    std::optional<std::string> NameOf(uint32_t serial) const;

    Element* Widget() const { return _widget.Get(); }
    Element* Popup() const { return _popup.Get(); }
    Element* CallBox() const { return _callBox.Get(); }
    Element* CallBar() const { return _callBar.Get(); }
    Element* TalkList() const { return _talkList.Get(); }
    Element* ConsentBox() const { return _consentBox.Get(); }

    // Read by the tours and tests.
    std::string WidgetText;
    /// The lines of the talking list: channel and name of each speaker shown.
    std::vector<std::pair<VoiceChannel, std::string>> Listed;
    int HeadMarksShown = 0;
    uint32_t CallBoxFor = 0;

private:
    struct TalkLine {
        ElementHandle Row, Channel, Name;
    };

    void BuildHud(ZqHud& hud);
    void DropHud();
    void ConsentTick(ZqHud& hud);
    void ShowConsentBox(ZqHud& hud);
    void CloseConsentBox();
    void AnswerConsent(bool accept);
    void ShowCallBox(const VoiceCall& incoming);
    void CloseCallBox();
    void HideAll();
    void PlaceWidget(const VoiceClient& client);
    /// Where the quick-link bar stands (x, y, w, h from the top left), zero while it is hidden.
    Vec4 LinkBarRect() const;
    void UpdateCallBar(const VoiceClient& client);
    void UpdateTalking(double now);
    void RebuildTalkList();
    void HeadIcons();
    Element& HeadIcon(size_t i);
    bool Heard(const VoiceSpeaker& speaker) const;
    std::string NearbyTip() const;

    VoiceClient* Client() const { return _source.Client ? _source.Client() : nullptr; }
    VoicePlayback* Playback() const { return _source.Playback ? _source.Playback() : nullptr; }
    VoiceCapture* Capture() const { return _source.Capture ? _source.Capture() : nullptr; }
    bool InWorld() const { return _source.InWorld && _source.InWorld(); }
    bool VoiceOn() const { return _source.VoiceOn && _source.VoiceOn(); }
    bool IsMuted(uint32_t serial) const { return _source.Muted && _source.Muted(serial); }

    Source _source;
    Requests _requests;
    ZqHud* _hud = nullptr;
    /// The HUD's root, which tells whether the HUD seen last is still there.
    ElementHandle _hudRoot;
    ElementHandle _widget, _widgetMic, _widgetSlash, _widgetText;
    ElementHandle _popup, _callBox, _callBar, _callBarText, _talkList, _icons, _consentBox;
    Vec2 _widgetAt{0};
    float _lineH = 14;
    std::vector<TalkLine> _talkLines;
    std::vector<std::shared_ptr<VoiceSpeaker>> _talking;
    int64_t _talkSig = 0;
    double _talkNamesAt = 0;
    std::vector<ElementHandle> _headIcons;
    size_t _headUsed = 0;
};

}  // namespace zq
