#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "Base/Bytes.h"
#include "Net/Feeds/World/WarSink.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;
struct WorldEntity;

/// The holy stone war of one login: routes the war messages to the war feed and takes its calls, putting the stones
/// and keepers into the world and their looks onto the view, and saying the war's notices on the message line. A
/// feature of the login, so the war state starts afresh with each.
class WarFeature : public IWarSink {
public:
    static constexpr uint8_t NoRace = 255;
    static constexpr uint8_t NoQuest = 100;
    static constexpr size_t WarLogLines = 200;
    /// The battle clock's title while it counts the battle's time up.
    static constexpr int RunTimerTitle = 2266;

    explicit WarFeature(LoginContext& context);

    bool OnWarPacket(ZqOp op, ByteView body);

    void OnStoneHp(const std::array<uint16_t, 3>& rate) override;
    void OnStoneHpClose() override;
    void OnHolyAppear(const HolyObject& object) override;
    void OnHolyDestroy(CombatKind kind, uint32_t serial, uint8_t code) override;
    void OnStoneState(uint32_t serial, uint8_t oper, uint16_t rate) override;
    void OnWarInform(uint8_t sub, ByteView body) override;

    /// The likely reason why the server refused a blow at a holy stone.
    std::string HolyRefusalReason(const WorldEntity* stone) const;
    /// The race of the own character, 0 to 2.
    int MyRace() const;
    static std::string RaceName(int race);
    /// Fills a format of the text table: "%s" and "%d" take the next argument, "%%" is a percent sign.
    static std::string Fmt(std::string format, const std::vector<std::string>& args);

    int WarPackets = 0;
    int HolyObjects = 0;
    uint8_t HolyMasterRace = NoRace;
    uint8_t HskQuest = NoQuest;
    bool IAmChipCarrier = false;
    std::deque<std::string> WarLog;
    /// The last three stone HP rates, in 1/10000, while the server shows them.
    std::optional<std::array<uint16_t, 3>> StoneRates;

    /// Hides the battle clock when it counts up; a countdown stays.
    void CloseRunTimer();
    /// Opens the wiki of the player's region in the current language.
    void OpenWiki();
    /// The region whose wiki opens: the saved server, the automatic choice for "auto", "eu" when neither reads.
    static std::string WikiRegion();

private:
    void ShowRunTimer(int seconds);
    void WarSay(const std::string& text);
    void HolyQuestEvent();

    LoginContext& _context;
    std::mutex _warLogLock;
};

}  // namespace zq
