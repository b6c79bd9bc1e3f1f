#pragma once

#include <memory>
#include <optional>
#include <string>

#include "App/Features/FieldShared.h"
#include "Base/Bytes.h"
#include "Base/Handle.h"
#include "Base/Task.h"
#include "Game/Field/ZqMining.h"
#include "Protocol/ZqOp.h"

namespace zq {

class CharacterRig;
class LoginContext;
class ZqHud;
class ZqMiningWindow;

/// Mining by hand for one login: the mode and its cycles (`ZqMining`) with the avatar's swing between a cycle's
/// start and its end, stopped when the avatar steps or leaves combat mode. The swing clip comes from the race's clip
/// library, loaded onto the avatar once when its model lacks it. A feature of the login.
class FieldMining {
public:
    static constexpr const char* SwingKey = "COMBAT_ATTACK_MININGTOOL";

    explicit FieldMining(LoginContext& login);
    ~FieldMining();
    FieldMining(const FieldMining&) = delete;
    FieldMining& operator=(const FieldMining&) = delete;

    /// The mining window's mode button.
    void ToggleMode();
    bool OnFieldPacket(ZqOp op, ByteView body);
    void Tick();
    /// Whether the mining window stands: combat mode, a mining tool and a living avatar.
    bool Possible() const;

    /// Null until mining first becomes possible.
    ZqMiningWindow* Window() const { return _window.get(); }

    ZqMining Mining;
    int Swings = 0;
    /// The swing clip once found, empty before.
    const std::string& Clip() const { return _clip; }
    /// Loads of the swing clip from the clip library, begun and finished with the clip in place.
    int ClipLoads = 0;
    int ClipsLoaded = 0;

private:
    void PlayLoop();
    /// The swing clip's name for the avatar's rig: the clip library's for its race, else one of its own clips.
    std::optional<std::string> SwingClip(const CharacterRig& rig) const;
    Task<> LoadClip(Handle<CharacterRig> rig, std::string race, std::string name);
    void StopLoop();
    void TickWindow(bool possible);

    LoginContext& _login;
    FieldShared::CharacterWatch _character;
    std::string _clip;
    float _nextSwing = 0;
    bool _missingLogged = false;
    bool _clipLoading = false;
    std::unique_ptr<ZqMiningWindow> _window;
    const ZqHud* _hud = nullptr;
    /// The clip load, cancelled with the feature; declared last, so that it goes before what the load uses.
    TaskScope _tasks;
};

}  // namespace zq
