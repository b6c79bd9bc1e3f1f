#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Base/Bytes.h"
#include "Game/Party/ZqBuddyList.h"
#include "Game/World/WorldEntity.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;
class GuildBoardFeature;
class SocialFeature;
class ZqBuddyWindow;

/// The own character's buddies: the list the server keeps, asked for once the character stands in the world, the
/// add, answer and delete requests, the login and logout notices, and the buddy window that the buddy key toggles.
/// A feature of the login.
class BuddiesFeature {
public:
    static constexpr int CloseId = 53;
    static constexpr int TextFull = 1628, TextListed = 1554, TextNoName = 1370, TextLoggedIn = 2752,
                         TextLoggedOff = 2753, TextAsked = 1531, TextRefused = 1532, TextAccepted = 1533;

    BuddiesFeature(LoginContext& context, SocialFeature& social, GuildBoardFeature& guild);
    ~BuddiesFeature();
    BuddiesFeature(const BuddiesFeature&) = delete;
    BuddiesFeature& operator=(const BuddiesFeature&) = delete;

    /// The character menu's entry: asks the player to become a buddy.
    void CharMenuBuddy(const EntityRef& player);
    void BuddyAddByName(std::string name);
    void BuddyDelete(uint32_t serial);
    void ToggleBuddy();
    bool OnBuddyPacket(ZqOp op, ByteView body);
    void TickBuddies();
    static std::string BuddyErrorText(int code);

    ZqBuddyList List;
    ZqBuddyWindow* Window() const { return _window.get(); }
    int BuddyRequests = 0;
    int Notices = 0;

private:
    void AskAdd(uint16_t index, uint32_t serial, const std::string& name);
    bool Refused(const std::string& name) const;
    void Say(const std::string& text) const;
    void Event(bool question, std::string text, std::function<void()> yes, std::function<void()> no);
    void OnAsk(ByteView body);
    void OnAnswerResult(ByteView body);
    /// Whether the player is in the own guild's roster, whose notices the guild gives.
    bool InOwnGuild(const std::string& name) const;
    std::string OwnName() const;

    LoginContext& _context;
    SocialFeature& _social;
    GuildBoardFeature& _guild;
    std::unique_ptr<ZqBuddyWindow> _window;
    std::map<uint32_t, std::string> _askName;
    bool _asked = false;
    uint32_t _for = 0;
};

}  // namespace zq
