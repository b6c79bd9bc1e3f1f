#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "Base/Bytes.h"
#include "Game/Presentation/ZqRadarScan.h"
#include "Net/Feeds/Services/ZqNoticeFeed.h"
#include "Protocol/ZqOp.h"

namespace zq {

class CharacterView;
class EffectHooks;
class LoginContext;
class ZoneDispatch;

/// The server's announcements to one login: world messages, GM notices, radar pages, recalls, item fanfares,
/// level-ups and the defence points; and the sending side of the GM chat commands. A feature of the login.
class NoticeFeature {
public:
    static constexpr uint32_t GmNoticeArgb = 0xFFFFFF00;
    static constexpr int FanfareEffect = 1358040880;
    static constexpr int FanfareGesture = 15;
    static constexpr int FanfareSound = 2780105;
    /// The command kinds of the chat line that are GM chat.
    enum class GmKind : int { Operator = 8, Whisper = 9, Notice = 10 };

    NoticeFeature(LoginContext& context, EffectHooks& effects, ZoneDispatch& zone);

    /// The zone chain's handler; true when consumed.
    bool OnNoticePacket(ZqOp op, ByteView body);
    void OnWorldMessage(const std::string& text);
    void OnFanfare(const Fanfare& fanfare);
    void OnLevelUpFx(uint32_t serial);
    /// Sends a GM command typed in the chat line; `line` is the whole typed line. True when a frame was sent.
    bool SendGmChat(int kind, std::string_view text, std::string_view line);
    /// A press of shout key `index`: sends its shout, or says that the key is locked; false when nothing was sent.
    bool ShoutKey(int index);
    /// Shown when a locked shout key is pressed.
    static constexpr int ShoutLockedText = 2778;

    /// The notice word's line for the GM notice list: game text 2949, or "[Notice] %s" without a usable one.
    static std::string NoticeLine(std::string_view text);
    /// What the ticker shows of a world message: the server's "word sender " prefix is left out.
    static std::string TickerText(std::string_view message, std::string_view noticeWord);
    /// The two effects and the sound of a level-up, by race and sex.
    static std::tuple<int, int, int> LevelUpFx(int raceSex);
    int64_t NoticeNowMs() const;

    // Read by the tours.
    int GmNotices = 0;
    int WorldMessages = 0;
    int RadarPages = 0;
    int RecallAsks = 0;
    int Fanfares = 0;
    int LevelUpFxShown = 0;
    /// The race leader's ten prepared shouts, for the shout keys.
    std::array<std::string, ZqNoticeFeed::CrySlots> Shouts;
    /// The ten shout keys over those texts.
    ZqShoutKeys ShoutKeys;
    /// What the ticker was given last.
    std::string LastTicker;

private:
    /// Plays an effect script on a character, as both its source and its target.
    void PlayOn(const CharacterView& view, const std::string& script);
    void ShowRecallError(ByteView body);
    bool Send(const Bytes& frame);

    LoginContext& _context;
    EffectHooks& _effects;
    ZoneDispatch& _zone;
};

}  // namespace zq
