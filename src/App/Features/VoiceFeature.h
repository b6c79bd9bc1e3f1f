#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Engine/Core/Math.h"
#include "Engine/Input/Keys.h"
#include "Engine/Scene/Node.h"
#include "Protocol/ZqOp.h"
#include "Voice/Diag/VoiceDiag.h"

namespace zq {

class LoginContext;
class VoiceCapture;
class VoiceClient;
class VoicePlayback;
class VoiceSelfTest;
class ZoneDispatch;
class ZqUiWindow;
class ZqVoiceHud;
class ZqVoicePage;
struct VoiceNotice;
struct WorldEntity;
enum class VoiceChannel : uint8_t;

/// The voice options of the process's own command line and environment, read again whenever the launch is another.
struct VoiceRunOptions {
    std::string DebugRelay;  ///< "-zqVoiceRelay", else ZQ_VOICE_RELAY: a loopback relay announced by the client
    int ToneHz = 0;          ///< "-zqVoiceTone [HZ]": the test tone instead of the microphone
    std::string TestDir, TestRole, TestPeer;
    /// "-zqVoiceControl PORT": the mock relay's control port on this machine, for a self-test through the web relay,
    /// whose relay has no address of its own to find the control port beside
    int ControlPort = 0;
    bool ConsentRun = false;  ///< "-zqVoiceTest" or "-zqVoiceOn": the terms count as accepted in this run
    bool VoiceOn = false;     ///< "-zqVoiceOn": voice switched on for this run, without saving it

    static VoiceRunOptions Parse(const std::vector<std::string>& arguments, std::string_view relayVariable);
    static const VoiceRunOptions& Current();
};

/// Voice chat in one login: the zone's announcement makes the voice client, playback and capture, and each frame
/// drives them: the relay protocol, push-to-talk or voice activation within the relay's rights, the microphone, the
/// status line, the voices placed at their characters and the listener at the player's. Notices become lines of the
/// system messages; the chat line's @Call and @Hangup and the character menu make and end calls and mute players.
/// A feature of the login, so that a logout or a new login ends voice with it.
class VoiceFeature {
public:
    enum class BindKind { None, Key, MouseMiddle, MouseBack, MouseForward };

    VoiceFeature(LoginContext& context, ZoneDispatch& zone);
    ~VoiceFeature();
    VoiceFeature(const VoiceFeature&) = delete;
    VoiceFeature& operator=(const VoiceFeature&) = delete;

    bool OnZonePacket(ZqOp op, ByteView body);
    void OnInfoPacket(ByteView body);
    /// True when the line was a voice command.
    bool ChatLine(std::string_view line);
    void CallPlayer(const std::string& name);
    void Answer(uint8_t answer);
    void SetMuted(uint32_t serial, const std::string& name, bool on);
    /// Entries for the menu of another player: call him, mute or unmute his voice.
    std::vector<std::pair<std::string, std::function<void()>>> CharMenuItems(const WorldEntity& entity);
    void BeginRebind();
    /// The answer of the terms box: accepted for the account, or voice switched off again.
    void AnswerConsent(bool accept);
    void Frame();

    /// Voice switched on in the settings and its terms accepted for the account.
    bool VoiceOn() const;
    bool Consented() const;
    std::string NoRightWhy(VoiceChannel channel) const;
    /// Where the live character of that serial stands in the scene, when it is in view.
    std::optional<Vec3> ViewOf(uint32_t serial) const;

    VoiceClient* Client() const { return _client.get(); }
    VoicePlayback* Playback() const { return _playback.get(); }
    VoiceCapture* Capture() const { return _capture.get(); }
    /// What voice shows on the in-world screen.
    ZqVoiceHud& Ui() const { return *_ui; }
    /// The voice page of the options window, or null before the window exists.
    ZqVoicePage* Page() const { return _page.get(); }

    // Read by the self-test and the tours.
    int InfosReceived = 0;
    bool ForceTalk = false;
    bool Rebinding = false;
    /// What the voice page shows has changed since it last looked.
    bool UiDirty = true;
    uint32_t AccountSerial() const;
    BindKind Binding() const { return _bind; }

private:
    void EnsurePage();
    void EnsureClient();
    void ResetSession();
    void InjectDebugInfo();
    void OnSettingsChanged();
    void ParseBinding();
    void RebindStep();
    bool PttHeld() const;
    bool WantMic() const;
    void TickCapture();
    void RefuseTalk(VoiceChannel channel);
    void DiagTick();
    void FollowListener();
    void Say(const VoiceNotice& notice);
    void Say(int id, std::string_view english, const std::vector<std::string>& args = {});
    void Log(const std::string& text) const;
    double RealNow() const;

    LoginContext& _context;
    std::unique_ptr<VoiceClient> _client;
    std::unique_ptr<VoicePlayback> _playback;
    std::unique_ptr<VoiceCapture> _capture;
    Subscriptions _clientWiring;
    VoiceDiag _diag;
    std::set<uint32_t> _muted;
    std::string _debugRelay;
    bool _inWorld = false;
    double _inWorldAt = 0;
    bool _micFailed = false;
    bool _pttWas = false;
    bool _bindDirty = true;
    /// A rebind took a button or was cancelled in this frame; the game's keys leave that press alone.
    bool _rebindEnded = false;
    BindKind _bind = BindKind::None;
    Key _bindKey{};
    double _lastRefuse = -100;
    NodeHandle _listener;
    std::unique_ptr<VoiceSelfTest> _test;
    std::unique_ptr<ZqVoiceHud> _ui;
    /// The voice page on the run's options window, made once that exists; it goes before what it reads.
    std::unique_ptr<ZqVoicePage> _page;
};

}  // namespace zq
