#pragma once

#include <set>
#include <string>

#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Exchange/Step4Model.h"
#include "Game/Navigation/ZqWalls.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"
#include "Support/server/LocalServer.h"

namespace zq {

/// A headless client with the real session and the real game models, fed as the controller feeds them: every zone
/// message goes to the feeds, the base download starts the character model over, and the models send through the
/// session. One per login; it lives on the test's thread.
class PlayedClient {
public:
    explicit PlayedClient(ServerEnd& server);

    void EnterWorld(const std::string& account, const std::string& password, const std::string& character,
                    uint8_t raceSex = 0) {
        Client.EnterWorld(account, password, character, raceSex);
    }
    void PumpUntil(const std::function<bool()>& condition, std::string_view what) { Client.PumpUntil(condition, what); }
    /// Puts on a bag item through the character model and, on the server's yes, moves it as the controller does.
    bool Equip(const HeldItem& item);
    /// One frame: the session, the world and the avatar, with the time since the last frame.
    void Frame();
    /// Runs frames until `condition` holds.
    void FramesUntil(const std::function<bool()>& condition, std::string_view what);
    /// Pumps until the model's item version moves past `version`.
    void AwaitChange(int32_t version, std::string_view what);

    /// What the models hold: "money R G" and one "serial table:index amount storage upgrade-word" line per item.
    std::set<std::string> Held() const;
    /// The same for the character on the server, read through the admin console.
    std::set<std::string> HeldOnServer() const;
    /// `Held` of any character model, and `HeldOnServer` of the player of that zone index.
    static std::set<std::string> HeldOf(const Step3Model& character);
    static std::set<std::string> HeldOnServer(ServerEnd& server, int zoneIndex);

    HeadlessClient Client;
    ZqSession& Session = Client.Session;
    GameClock Clock;
    WorldModel World{Clock};
    CombatModel Combat;
    Step3Model Character;
    Step4Model Exchange;
    /// The map's walls, read from its wall file, and the avatar, both made again on every map entry.
    std::unique_ptr<ZqWalls> Walls;
    std::unique_ptr<LocalPlayer> Avatar;
    int FeedErrors = 0;

private:
    ServerEnd& _server;
    uint16_t _pendingEquip = InvItem::NoSerial;
    Subscriptions _subscriptions;
    double _lastFrame = 0;
};

}  // namespace zq
