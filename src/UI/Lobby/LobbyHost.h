#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Files.h"

namespace zq {

class InputSystem;
class ZqSession;
class ZqWorldView;

/// What the lobby needs of the controller that owns it. The lobby never keeps the session: it asks for the current
/// one every frame, since a new login replaces it.
class LobbyHost {
public:
    virtual ~LobbyHost() = default;

    /// The current session; null before the first.
    virtual ZqSession* CurrentSession() = 0;
    /// Grows with every new session, so that "is it the same login?" needs no address.
    virtual int LoginGeneration() = 0;
    virtual void BeginLogin() = 0;
    virtual void SetPassword(std::string password) = 0;
    /// The configured account, which a login replaces.
    virtual std::string& Account() = 0;
    /// The data check's gate; refused without a reason while the check runs.
    virtual bool WorldEntryAllowed(std::string* why) = 0;
    virtual bool DataCheckRunning() = 0;
    /// Unscaled seconds since the start.
    virtual double Now() = 0;
    virtual void QuitGame() = 0;
    /// Null without a keyboard.
    virtual InputSystem* Keys() = 0;
    /// The client's data folder, which holds the title logo and the credits.
    virtual Path ClientDataRoot() = 0;
    /// The world view that draws the lobby's scene; null where there is no 3D picture.
    virtual ZqWorldView* WorldView() { return nullptr; }
    /// The map on which a character of the account was last seen in this client, by its serial; none when unknown.
    virtual std::optional<int> LastMap(uint32_t /*serial*/) { return std::nullopt; }
};

}  // namespace zq
