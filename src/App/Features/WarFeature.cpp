#include "App/Features/WarFeature.h"

#include <algorithm>

#include "App/Core/LoginContext.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Launcher/ZqBootstrap.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "Net/Delivery/ZqWiki.h"
#include "Net/Feeds/World/ZqWarFeed.h"
#include "Net/Session/ZqSession.h"
#include "Platform/Device.h"
#include "Platform/Settings.h"
#include "UI/Hud/HudWar.h"
#include "UI/Hud/ZqHud.h"
#include "View/World/ZqHolyObjects.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

bool WarOp(ZqOp op) {
    const uint8_t type = op.Type, sub = op.Sub;
    return op == ZqOp{4, 166} || op == ZqOp{4, 167} || type == 25 || op == ZqOp{13, 33} || op == ZqOp{13, 34} ||
           (type == 3 && sub >= 209 && sub <= 212);
}

}  // namespace

WarFeature::WarFeature(LoginContext& context) : _context(context) {
    context.Wiring += context.App.Router.Add(ZoneRank::War, this, &WarFeature::OnWarPacket);
    context.Wiring += context.App.Commands.Add(Command::OpenWiki, [this](int) {
        OpenWiki();
        return true;
    });
}

bool WarFeature::OnWarPacket(ZqOp op, ByteView body) {
    if (op == ZqOp{5, 151}) {
        if (const std::optional<AttackResult> attack = ZqWarFeed::TryKeeperAttack(body))
            _context.Combat.OnAttack(*attack);
        ++WarPackets;
        return true;
    }
    if (!WarOp(op) || !ZqWarFeed::Dispatch(op, body, *this)) return false;
    ++WarPackets;
    const std::scoped_lock lock(_warLogLock);
    WarLog.push_back(Format("{0} {1} B", op.ToString(), body.size()));
    if (WarLog.size() > WarLogLines) WarLog.pop_front();
    return true;
}

void WarFeature::OnStoneHp(const std::array<uint16_t, 3>& rate) {
    StoneRates = rate;
    if (ZqHud* hud = _context.Hud()) hud->War->ShowCrystalHp({rate.begin(), rate.end()});
}

void WarFeature::OnStoneHpClose() {
    StoneRates.reset();
    if (ZqHud* hud = _context.Hud()) hud->War->HideCrystalHp();
}

void WarFeature::OnHolyAppear(const HolyObject& object) {
    CombatModel& combat = _context.Combat;
    ++HolyObjects;
    if (!combat.HolyRefusalReason)
        combat.HolyRefusalReason = [this](const WorldEntity& stone) { return HolyRefusalReason(&stone); };
    const EntityRef entity = ZqHolyObjects::Appear(&_context.Model, object);
    if (ZqWorldView* world = _context.World()) world->RefreshHolyLook(entity);
}

void WarFeature::OnHolyDestroy(CombatKind kind, uint32_t serial, uint8_t code) {
    if (kind == CombatKind::HolyStone) {
        const EntityRef entity = ZqHolyObjects::Destroyed(&_context.Model, serial);
        if (ZqWorldView* world = _context.World()) world->RefreshHolyLook(entity);
        return;
    }
    _context.Model.OnRemove(
        {.Kind = ObjKind::Monster, .Serial = serial, .Code = uint8_t(code != 0), .Holy = uint8_t(kind)});
}

void WarFeature::OnStoneState(uint32_t serial, uint8_t oper, uint16_t rate) {
    const EntityRef entity = ZqHolyObjects::State(&_context.Model, serial, oper, rate);
    if (ZqWorldView* world = _context.World()) world->RefreshHolyLook(entity);
}

void WarFeature::OnWarInform(uint8_t sub, ByteView body) {
    const size_t n = body.size();
    const auto text = [](int id) { return ZqStep3Data::Text(id); };
    const int mine = MyRace();
    switch (sub) {
        case 1:
            if (n < 9) return;
            ShowRunTimer(uint32_t(body[7]) | uint32_t(body[8]) << 8);
            return;
        case 2:
            if (n < 1) return;
            HolyMasterRace = body[0];
            WarSay(text(body[0] == NoRace ? 1680 : body[0] == mine ? 2918 : 2919));
            return;
        case 3:
            if (n < 10) return;
            CloseRunTimer();
            HolyMasterRace = body[7];
            WarSay(text(body[9] != 0 ? 2920 : body[7] == mine && body[8] == 0 ? 728 : 729));
            return;
        case 10:
            if (n >= 1) HskQuest = body[0];
            return;
        case 11: {
            if (n < 28) return;
            HolyMasterRace = body[0];
            IAmChipCarrier = ByteReader(body).U32At(24) == _context.Model.SelfSerial;
            WarSay(Fmt(text(731), {RaceName(body[1]), ZqWarFeed::NameAt(body, 3)}));
            return;
        }
        case 13: HskQuest = NoQuest; return;
        case 15:
            if (n < 5) return;
            WarSay(body[4] == NoRace ? text(729) : body[4] == mine ? text(1571) : Fmt(text(1572), {RaceName(body[4])}));
            return;
        case 16: {
            if (n < 3) return;
            const int seconds = int(uint32_t(body[0]) | uint32_t(body[1]) << 8);
            // No title: a countdown keeps the one that the clock has.
            if (ZqHud* hud = _context.Hud()) hud->War->ShowBattleTime(seconds, true, 0);
            WarSay(Fmt(text(1573), {std::to_string(seconds / 60)}));
            if (body[2] == 1) HolyQuestEvent();
            return;
        }
        case 17:
            if (n < 23) return;
            IAmChipCarrier = false;
            WarSay(Fmt(text(body[0] == 0 ? 2117 : 2116),
                       {RaceName(body[1]), ZqWarFeed::NameAt(body, 2), RaceName(body[1])}));
            return;
        case 18:
            if (ZqHud* hud = _context.Hud()) hud->War->ShowBattleBanner(0, mine);
            ShowRunTimer(0);
            return;
        case 19:
            if (n < 2) return;
            // The war's end: won when the first race byte is ours, lost to us as the second, else a draw.
            if (ZqHud* hud = _context.Hud())
                hud->War->ShowBattleBanner(body[0] == mine ? 1 : body[1] == mine ? 3 : 2, mine);
            return;
        case 25:
            if (n < 1 || body[0] == 50) return;
            WarSay(body[0] == 60 ? ZqLang::T(901980, "Unable to teleport during a battle.")
                                 : Fmt(text(3245), {std::to_string(body[0])}));
            return;
        case 26:
            if (n >= 1 && body[0] == 1) HolyQuestEvent();
            return;
        case 44:
            CloseRunTimer();
            if (n >= 1 && body[0] == 1) WarSay(text(2921));
            return;
        case 45: CloseRunTimer(); return;
        default: return;
    }
}

void WarFeature::HolyQuestEvent() {
    _context.App.Commands.Run(Command::HolyQuestEvent);
}

void WarFeature::ShowRunTimer(int seconds) {
    if (ZqHud* hud = _context.Hud()) hud->War->ShowBattleTime(seconds, false, RunTimerTitle);
}

void WarFeature::CloseRunTimer() {
    ZqHud* hud = _context.Hud();
    if (hud && hud->War->BattleTimeOpen() && !hud->War->BattleTimeCountsDown()) hud->War->HideBattleTime();
}

void WarFeature::WarSay(const std::string& text) {
    if (text.empty()) return;
    _context.Say(text);
    _context.App.Log.Info("war", "{0}", text);
}

std::string WarFeature::WikiRegion() {
    try {
        const Settings& store = Settings::Current();
        std::string region = store.GetString(ZqBootstrap::PrefServer, "auto");
        if (region == "auto") region = store.GetString(ZqBootstrap::PrefServerAuto, "eu");
        return region;
    } catch (const std::exception&) {
        return "eu";
    }
}

void WarFeature::OpenWiki() {
    const std::string url = ZqWiki::Url(WikiRegion(), ZqLang::Code());
    _context.App.Log.Debug("war", "[zq wiki] {0}", url);
    if (const auto& open = Device::Current().OpenUrl) open(url);
}

std::string WarFeature::HolyRefusalReason(const WorldEntity* stone) const {
    if (!stone) return {};
    const int race = stone->RaceSex / 2;
    if (race == MyRace()) return "the own race's chip";
    if (stone->HolyLook == ZqHolyObjects::LookOn) {
        return HskQuest == NoQuest
                   ? "no holy stone quest (byHSKQuestCode 100: below the war's minimum level, or the quest is over)"
                   : "server rule (staff / dead / matchless)";
    }
    return "the chip does not operate (no battle scene)";
}

int WarFeature::MyRace() const {
    // The selected character's, which stays while a map loads and the avatar is not there yet.
    const std::optional<CharacterSlot>& selected = _context.Session.Selected;
    return selected ? std::min(selected->RaceSex / 2, 2) : 0;
}

std::string WarFeature::RaceName(int race) {
    return race >= 0 && race <= 2 ? ZqStep3Data::Text(race) : std::string();
}

std::string WarFeature::Fmt(std::string format, const std::vector<std::string>& args) {
    if (format.empty()) return format;
    format = std::string(Trim(format));
    if (format.size() > 1 && format.front() == '"' && format.back() == '"') {
        std::string inner = format.substr(1, format.size() - 2);
        format.clear();
        for (size_t i = 0; i < inner.size(); ++i) {
            format += inner[i];
            if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
        }
    }
    std::vector<FormatArg> filled(args.begin(), args.end());
    return FillList(FillStyle::NumberOrText, format, filled);
}

}  // namespace zq
