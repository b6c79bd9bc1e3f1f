#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Base/Scheduler.h"
#include "Base/Task.h"
#include "Game/World/WorldEntity.h"

namespace zq {

class LoginContext;
class VoiceFeature;

/// The developer's self-test of voice chat inside a running client: the solo run against the mock relay, or the
/// pair run of two clients on a real relay. It drives the voice feature as a player would, counts its checks, logs
/// each as "test ok" or "test FAIL", and ends with one PASSED or FAILED line. One run a process.
class VoiceSelfTest {
public:
    static constexpr uint32_t EchoSerial = 2130706433;

    VoiceSelfTest(LoginContext& context, VoiceFeature& voice);

    /// Each frame: starts the run once the player is in the world.
    void Tick();
    /// Sends a command to the mock relay's control port, when the relay is on this machine.
    void Control(const std::string& command);

    int Checks = 0, Passed = 0;
    std::vector<std::string> Failed;

private:
    /// Waits for the own character, switches voice on with push-to-talk on Nearby, and waits for the relay's news.
    Task<> Prepare(double infoSeconds);
    Task<> Solo();
    Task<> Pair();
    void T(const std::string& text);
    void Check(bool ok, const std::string& what);
    /// Ends once the condition holds or the real time has passed.
    FrameWait WaitFor(std::function<bool()> condition, double seconds);
    FrameWait Wait(double seconds);
    Task<> Talk(double seconds);
    Task<> Shot(std::string name);
    EntityRef PeerInView() const;
    EntityRef AnyOtherPlayer() const;
    void Finish(const std::string& savedSettings);
    double RealNow() const;
    int64_t FramesSent() const;

    LoginContext& _context;
    VoiceFeature& _voice;
};

}  // namespace zq
