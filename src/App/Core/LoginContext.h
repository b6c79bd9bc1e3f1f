#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "App/Core/AppContext.h"
#include "Base/Bytes.h"
#include "Base/Closers.h"
#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Base/Task.h"

namespace zq {

class CombatModel;
class LocalPlayer;
class Step3Model;
class Step4Model;
class WorldModel;
class ZqHud;
class ZqPremium;
class ZqSession;
class ZqWorldView;
struct MapScope;
struct SessionScope;

/// What changes around the run's topics and a login's features: the world view and the in-world screen, which the
/// run makes once it can, and the current login and map entry. The controller answers; a test can answer for it.
class ScopeHost {
public:
    virtual ~ScopeHost() = default;
    virtual ZqWorldView* World() const = 0;
    virtual ZqHud* Hud() const = 0;
    virtual SessionScope* Login() const = 0;
    virtual MapScope* Map() const = 0;
    /// The current map entry's scene is loaded and the avatar placed.
    virtual bool MapReady() const = 0;

    /// The current login's session, or null.
    ZqSession* Session() const;
    /// The current map entry's avatar, or null.
    LocalPlayer* Local() const;
    /// The map whose scene the current login has loaded, or -1.
    int LoadedMap() const;
};

/// What a feature of one login may use: the run's context, the login's session and models, the world view and the
/// HUD where they exist, and the subscriptions that every sign-in of the login's features goes through. Retiring
/// the login clears them at once, so that no handler of an old login runs again. Owned by the login's scope.
class LoginContext {
public:
    using MerchantPlaces = std::unordered_map<uint16_t, glm::vec3>;

    LoginContext(AppContext& app, const ScopeHost& host, ZqSession& session, WorldModel& model, CombatModel& combat,
                 Step3Model& step3, Step4Model& step4, MerchantPlaces& merchants, int generation)
        : App(app),
          Session(session),
          Model(model),
          Combat(combat),
          Step3(step3),
          Step4(step4),
          MerchantPositions(merchants),
          Generation(generation),
          _host(host) {
        OwnEvents();
    }
    LoginContext(const LoginContext&) = delete;
    LoginContext& operator=(const LoginContext&) = delete;

    AppContext& App;
    ZqSession& Session;
    WorldModel& Model;
    CombatModel& Combat;
    Step3Model& Step3;
    Step4Model& Step4;
    /// Where the server of this login puts each merchant, by store index.
    MerchantPlaces& MerchantPositions;
    const int Generation;

    ZqWorldView* World() const { return _host.World(); }
    ZqHud* Hud() const { return _host.Hud(); }
    MapScope* Map() const { return _host.Map(); }
    /// The avatar of the current map entry, or null.
    LocalPlayer* Local() const;
    bool MapReady() const { return _host.MapReady(); }
    /// The map whose scene this run has loaded, or -1.
    int LoadedMap() const { return _host.LoadedMap(); }

    /// Sends a finished request to the zone server; false without one or when it refused the frame.
    bool Send(const Bytes& frame) const;
    /// Puts a line on the message line of the interface.
    void Say(const std::string& text) const;

    /// Stops every handler and task of the login's features and takes down what they left on the run's roots; the
    /// scope itself goes a little later.
    void Retire() {
        Retired = true;
        Owned.CloseAll();
        Wiring.Clear();
        Tasks.CancelAll();
    }

    bool Retired = false;
    /// What the login's features put on what the run keeps: boxes and pop-ups on the in-world screen and the
    /// events in the run's queue (every event added while the login lives is its own). Closed when it retires.
    Closers Owned;
    /// The login's premium account, which the run's options window reads; set by the feature that keeps it.
    const ZqPremium* Premium = nullptr;
    /// The pad's stick and the touch overlay's; the avatar walks by their sum.
    glm::vec2 TouchStick{0};
    glm::vec2 StickTouch{0};
    /// Whether a touch that began at a pixel in this frame belongs to the touch overlay rather than the world. Only a
    /// run by touch has an overlay to claim it, so on the desktop it stays unset and every touch is the world's.
    OptionalHook<bool(glm::vec2)> TouchClaims;
    /// Work of the login's features that spans frames.
    TaskScope Tasks;
    Subscriptions Wiring;  // last, so that it disconnects first

private:
    void OwnEvents();

    const ScopeHost& _host;
};

}  // namespace zq
