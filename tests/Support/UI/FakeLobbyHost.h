#pragma once

#include <map>
#include <memory>
#include <string>

#include "Net/Session/ZqSession.h"
#include "UI/Lobby/LobbyHost.h"

namespace zq {

/// A host whose session the test puts into each state by hand, as the server's answers would.
class FakeLobbyHost final : public LobbyHost {
public:
    ZqSession* CurrentSession() override { return Session.get(); }
    int LoginGeneration() override { return Generation; }
    void BeginLogin() override {
        ++Logins;
        Session = std::make_unique<ZqSession>();
        ++Generation;
    }
    void SetPassword(std::string password) override { Password = std::move(password); }
    std::string& Account() override { return AccountName; }
    bool WorldEntryAllowed(std::string* why) override {
        if (why) *why = Refusal;
        return Refusal.empty() && !Checking;
    }
    bool DataCheckRunning() override { return Checking; }
    double Now() override { return Clock; }
    void QuitGame() override { ++Quits; }
    InputSystem* Keys() override { return Input; }
    Path ClientDataRoot() override { return DataRoot; }
    std::optional<int> LastMap(uint32_t serial) override {
        const auto found = Maps.find(serial);
        return found == Maps.end() ? std::nullopt : std::optional(found->second);
    }

    std::unique_ptr<ZqSession> Session = std::make_unique<ZqSession>();
    int Generation = 1;
    int Logins = 0;
    int Quits = 0;
    std::string Password;
    std::string AccountName;
    std::string Refusal;
    bool Checking = false;
    double Clock = 0;
    Path DataRoot;
    InputSystem* Input = nullptr;  ///< None: no keyboard or mouse.
    std::map<uint32_t, int> Maps;  ///< Where characters were last seen, by serial.
};

}  // namespace zq
