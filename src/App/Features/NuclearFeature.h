#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include <glm/vec3.hpp>

#include "Base/Bytes.h"
#include "Base/Handle.h"
#include "Game/Nuclear/ZqNuclearState.h"
#include "Protocol/ZqOp.h"

namespace zq {

class ItemUseFeature;
class LoginContext;
class ZqMagic;
namespace ZqUiKit {
struct MessageBox;
}

/// The nuclear strike of one login: feeds the strike model with its messages, the leader's clicks and the time, and
/// carries out what it asks: texts, requests, the drop-point picker under the mouse, its confirmation, the markers,
/// missile and explosion on the ground, and the marks on the big map. A feature of the login.
class NuclearFeature {
public:
    NuclearFeature(LoginContext& context, ItemUseFeature& items);
    ~NuclearFeature();
    NuclearFeature(const NuclearFeature&) = delete;
    NuclearFeature& operator=(const NuclearFeature&) = delete;

    /// The zone chain's handler for type 60; true when consumed.
    bool OnNuclearPacket(ZqOp op, ByteView body);
    void TickNuclear();
    /// A press on the world at a screen point (pixels from the top left); true when the picker took it.
    bool NukeClick(float x, float y);
    void NuclearOnEnterMap();
    /// Esc while the leader picks: cancels the picking; false when nothing was picked.
    bool NukeEscape();
    /// Carries out and forgets what the model asks.
    void ApplyNuke();
    /// Copies the own race, level, leader rank and death into the model.
    void SyncNuke();
    int64_t NukeNowMs() const;

    ZqNuclearState Nuke;
    int NukePackets = 0, NukeMissiles = 0, NukeExplosions = 0;
    /// Markers on the ground, by class + race x 256, for the tours.
    size_t MarkersShown() const { return _nukeMarkers.size(); }
    bool PickerShown() const { return _pickerOn; }
    bool MarkerSoundOn() const { return _nukeSoundOn; }
    bool ConfirmOpen() const;

private:
    void Carry(const NukeAction& action);
    Handle<ZqMagic> PlayNukeLoop(glm::vec3 pos);
    static void StopNukeMagic(Handle<ZqMagic>& effect);
    void NukeSound(bool on);
    void Confirm();

    LoginContext& _context;
    ItemUseFeature& _items;
    Handle<ZqMagic> _nukePicker;
    std::map<int32_t, Handle<ZqMagic>> _nukeMarkers;
    bool _pickerOn = false;
    bool _nukeSoundOn = false;
    std::shared_ptr<ZqUiKit::MessageBox> _confirm;
    /// Lets the confirmation's buttons find out whether this login still lives.
    std::shared_ptr<NuclearFeature*> _self;
};

}  // namespace zq
