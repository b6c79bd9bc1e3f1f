/*
 * Tests when the voice feature contacts its relay, which chat lines it takes and how its run
 * options are parsed. The fixture puts a login in the world and feeds it a zone message naming the
 * test's own UDP socket as the relay; each Frame call then lets the feature act, and the socket
 * shows whether a hello went out. Voice settings are shared static state, so every test starts and
 * ends by resetting them.
 */
#include <gmock/gmock.h>

#include "App/Features/VoiceFeature.h"
#include "Net/Session/ZqSession.h"
#include "Net/Voice/VoiceProto.h"
#include "Platform/Settings.h"
#include "Support/App/LoginFixture.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/Net/UdpPeer.h"
#include "Voice/Client/VoiceClient.h"
#include "Voice/Settings/VoiceSettings.h"

namespace zq {
namespace {

using testing::Contains;
using testing::HasSubstr;

/// One login's voice feature on a headless engine, its settings in a store of the test's own, and a relay played
/// by the test.
class VoiceFeatureTest : public ::testing::Test {
protected:
    static constexpr uint32_t Account = 4242;

    VoiceFeatureTest() {
        VoiceSettings::UseStore(&_store);
        VoiceSettings::ClearCurrent();
        _login.Login().Session.AccountSerial = Account;
        _login.Login().Session.ZoneHost = "127.0.0.1";
        _login.Login().Session.State = SessionState::InWorld;
        _login.Answers.Ready = true;
    }
    ~VoiceFeatureTest() override {
        // The static settings must let go of _store here, because the member is destroyed right
        // after this body and a later test would reach a dead store.
        VoiceSettings::UseStore(nullptr);
        VoiceSettings::ClearCurrent();
    }

    VoiceFeature& Voice() { return _login.Feature<VoiceFeature>(); }
    // The port is that of _relay, which together with the loopback zone host brings the client's
    // datagrams to this test. The 77 comes back as the client's Info().Serial.
    Bytes Info() const {
        return VoiceProto::BuildInfo(true, Bytes(16, 3), 77, 0, uint16_t(_relay.Port()), 300, VoiceProto::Ver);
    }
    // Runs up to 20 frames and lets the first readable client message decide: a hello gives true,
    // another type false at once. Silence through all the frames also gives false, so a negative
    // check takes the full wait.
    bool HelloArrives() {
        for (int frame = 0; frame < 20; ++frame) {
            Voice().Frame();
            VoiceProto::ClientMessage message;
            if (const auto d = _relay.Receive(10); d && VoiceProto::TryReadClient(*d, message))
                return message.Type == VoiceProto::THello;
        }
        return false;
    }
    std::deque<std::string>& System() { return _login.Login().Combat.System; }

    HeadlessEngine _engine;
    Settings _store;
    MemoryLog _log;
    // Takes _log by reference, so it has to be declared after it.
    LoginFixture _login{_log};
    UdpPeer _relay;
};

TEST_F(VoiceFeatureTest, SaysNoHelloUntilTheTermsAreAcceptedForTheAccount) {
    VoiceSettings::Current().enabled = true;
    _login.Zone({90, 1}, Info());
    EXPECT_EQ(Voice().InfosReceived, 1);
    ASSERT_TRUE(Voice().Client());
    EXPECT_FALSE(HelloArrives());
    EXPECT_EQ(Voice().Client()->State(), VoiceClient::Status::Off);

    VoiceSettings::Current().AddConsent(Account + 1);  // another account's acceptance counts for nothing
    EXPECT_FALSE(HelloArrives());
    // Consent is picked up by the running client: no new login or zone message is needed before
    // the hello.
    VoiceSettings::Current().AddConsent(Account);
    EXPECT_TRUE(HelloArrives());
    EXPECT_EQ(Voice().Client()->Info().Serial, 77u);

    _login.Zone({90, 1}, Bytes(29, 0));
    EXPECT_TRUE(_log.Has("(90,1) bad length 29"));
    // Leaving the world for the lobby ends the voice session.
    _login.Login().Session.State = SessionState::CharSelect;
    // The state change alone does nothing to the client; the feature notices it in its next frame.
    Voice().Frame();
    EXPECT_FALSE(Voice().Client());
}

TEST_F(VoiceFeatureTest, TakesItsTwoChatCommandsAndLeavesTheRest) {
    struct Case {
        const char* Line;
        bool Taken;
        const char* Says;  ///< the last system line after it, or empty
    };
    // Voice is never enabled here, so a call with a name is refused. The usage lines still appear,
    // which shows that the missing name is checked first. A command counts only at the start of
    // the line, after optional spaces, and "@CALL" is not among the accepted spellings.
    const Case cases[] = {
        {"@call Bob", true, "Voice chat is disabled. Turn it on in Options > Voice."},
        {"@Call", true, "Usage: @Call name"},
        {"  @Call   ", true, "Usage: @Call name"},
        {"@CALL Bob", false, ""},
        {"@hangup", true, ""},
        {"@Hangup now", true, ""},
        {"@", false, ""},
        {"hello @Call Bob", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        // Emptied for each case, so that a message from the previous line cannot pass for this
        // one's.
        System().clear();
        EXPECT_EQ(Voice().ChatLine(c.Line), c.Taken);
        EXPECT_EQ(System().empty() ? "" : System().back(), c.Says);
    }
}

TEST_F(VoiceFeatureTest, ReadsItsOptionsFromTheCommandLineAndTheEnvironment) {
    using O = VoiceRunOptions;
    EXPECT_EQ(O::Parse({"-zqVoiceTone"}, "").ToneHz, 440);
    EXPECT_EQ(O::Parse({"-zqVoiceTone", "1000"}, "").ToneHz, 1000);
    EXPECT_EQ(O::Parse({"-zqVoiceTone", "0"}, "").ToneHz, 0) << "the microphone, not a tone";
    EXPECT_EQ(O::Parse({"-zqVoiceTone", "loud"}, "").ToneHz, 440);
    // A following option is not swallowed as the tone's value: the tone falls back to 440 and, as
    // the next check shows, -zqVoiceOn still takes effect.
    EXPECT_EQ(O::Parse({"-zqVoiceTone", "-zqVoiceOn"}, "").ToneHz, 440);
    EXPECT_TRUE(O::Parse({"-zqVoiceTone", "-zqVoiceOn"}, "").VoiceOn);
    // The second argument stands for the environment's relay address, which -zqVoiceRelay
    // overrides below. With no folder after -zqVoiceTest, the directory becomes "Docs".
    const O test = O::Parse({"-zqVoiceTest", "-zqVoiceTestRole", "a"}, "127.0.0.1:9000");
    EXPECT_EQ(test.TestDir, "Docs");
    EXPECT_TRUE(test.ConsentRun);
    EXPECT_EQ(test.TestRole, "a");
    EXPECT_EQ(test.DebugRelay, "127.0.0.1:9000");
    EXPECT_EQ(O::Parse({"-zqVoiceRelay", "127.0.0.1:9001"}, "127.0.0.1:9000").DebugRelay, "127.0.0.1:9001");
    EXPECT_FALSE(O::Parse({}, "").ConsentRun);
    EXPECT_EQ(O::Parse({"-zqVoiceControl", "9001"}, "").ControlPort, 9001);
    // Values outside 1 to 65535, words and a following option all leave the port at 0. 65536
    // matters because cutting it to 16 bits would also give 0, while a wider field would keep it.
    for (const char* port : {"0", "65536", "next", "-zqVoiceOn"})
        EXPECT_EQ(O::Parse({"-zqVoiceControl", port}, "").ControlPort, 0) << port;
}

}  // namespace
}  // namespace zq
