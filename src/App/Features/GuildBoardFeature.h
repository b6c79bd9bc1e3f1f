#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Game/Guild/ZqGuildBoard.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;
class PlayWindows;
class SocialFeature;
class ZqGuildWindow;
class ZqWindows;

/// The player's own guild for one login: the guild board that the guild window reads, fed by the messages of type
/// 27 and the character's base download, its download when the player enters the world or opens the window, the
/// notices it turns into lines and events, the guild's identity copied into the character model, and the guild window
/// on the play windows' guild frame with its requests. At most one request that waits for its answer is out at a
/// time. A feature of the login.
class GuildBoardFeature {
public:
    /// A request that waits for its answer, and a download without one, are given up after this long.
    static constexpr double AnswerSeconds = 10;

    GuildBoardFeature(LoginContext& login, PlayWindows& windows, SocialFeature& social);
    ~GuildBoardFeature();
    GuildBoardFeature(const GuildBoardFeature&) = delete;
    GuildBoardFeature& operator=(const GuildBoardFeature&) = delete;

    ZqGuildBoard& EnsureGuildBoard();
    bool OnGuildBoardPacket(ZqOp op, ByteView body);
    void TickGuildBoard(double now);
    /// Asks for the guild's data while it has not arrived, at most once in `AnswerSeconds`.
    void GuildDownload(std::string_view reason);
    /// Sends a request that waits for its answer; false when one is out already or nothing went.
    bool GuildLocked(const Bytes& frame, const std::string& what);
    /// Sends a guild request through the login's NPC service sender, which counts and logs it.
    bool GuildSend(const Bytes& frame, const std::string& what);
    /// The guild window's join application; none while one is in flight from either the window or the character
    /// menu, whose wait the social feature keeps.
    void GuildApply(const std::string& name);
    /// The name of the player's race currency.
    std::string Currency() const;

    ZqGuildWindow* Window() const { return _window.get(); }

    ZqGuildBoard GuildBoard;
    /// Emitted with the board's state whenever the guild's identity is copied to the character.
    Signal<uint8_t> IdentityCopied;
    // Read by the tours.
    int Downloads = 0;

private:
    void Build(ZqWindows& windows);
    void WireGuildWindow(ZqGuildWindow& window);
    void Notices();
    void CopyIdentity();
    double Now() const;
    uint32_t SelfSerial() const;

    LoginContext& _login;
    PlayWindows& _windows;
    SocialFeature& _social;
    bool _boardSet = false;
    double _guildDownloadAt = -1;
    double _guildLockAt = -1;
    std::unique_ptr<ZqGuildWindow> _window;
};

}  // namespace zq
