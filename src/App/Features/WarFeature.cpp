/*
 * Takes the war's packets from the router, has the war feed decode them, and receives the feed's
 * calls back on the same object while the dispatch runs. Those calls change the world model first
 * and then refresh the view or the HUD, either of which may be absent, so each use checks for it.
 * The notices keep the war state: the master race, the quest code and whether the player carries
 * the chip. The refusal reason is worked out later from that quest code, so it is as fresh as the
 * last notice.
 */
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
#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Feeds/World/ZqWarFeed.h"
#include "Net/Session/ZqSession.h"
#include "Platform/Device.h"
#include "Platform/Settings.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "Protocol/Records/WarRecords.h"
#include "UI/Hud/HudWar.h"
#include "UI/Hud/ZqHud.h"
#include "View/World/ZqHolyObjects.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

/// What the war feed may take: the stones and keepers, their hit points, and every message of the war's own group.
bool WarOp(ZqOp op) {
    // Takes every sub number from stone_destroy to keeper_create, both ends included, within one
    // type. This relies on the catalogue numbering these messages in a row: a sub placed between
    // them counts as a war message too.
    const bool holyObject =
        op.Type == Op::stone_destroy.Type && op.Sub >= Op::stone_destroy.Sub && op.Sub <= Op::keeper_create.Sub;
    // The holystone_inform group is matched by type alone, so each of its subs passes; the others
    // must match type and sub.
    return op == Op::stone_fixposition || op == Op::keeper_fixposition || op.Type == Op::holystone_inform_1.Type ||
           op == Op::holy_stone_hp_inform_zocl || op == Op::notify_holy_stone_destroyed_zocl || holyObject;
}

}  // namespace

// The packet route and the wiki command are held by the login's wiring; the refusal reason is a
// plain callback that reads this object's state when it is called.
WarFeature::WarFeature(LoginContext& context) : _context(context) {
    context.Wiring += context.App.Router.Add(ZoneRank::War, this, &WarFeature::OnWarPacket);
    context.Wiring += context.App.Commands.Add(Command::OpenWiki, [this](int) {
        OpenWiki();
        return true;
    });
    // The combat model's log line of a refused blow at a holy stone reads why from here.
    context.Combat.HolyRefusalReason = [this](const WorldEntity& stone) { return HolyRefusalReason(&stone); };
}

// Returns true when the packet is taken. A refused packet, whether not of the war or not accepted
// by the feed, is neither counted nor logged here.
bool WarFeature::OnWarPacket(ZqOp op, ByteView body) {
    if (op == Op::attack_keeper_inform) {
        // A keeper's blow goes to the combat model like other attacks. A body that does not decode
        // hits nobody, but the packet still counts as taken.
        if (const std::optional<AttackResult> attack = ZqWarFeed::TryKeeperAttack(body))
            _context.Combat.OnAttack(*attack);
        ++WarPackets;
        return true;
    }
    // The op is tested first, so the feed sees only war messages. Dispatch calls the On... methods
    // below before it returns, so their effects come before the log line.
    if (!WarOp(op) || !ZqWarFeed::Dispatch(op, body, *this)) return false;
    ++WarPackets;
    // Guards the log alone; the handlers have already run by now, outside the lock.
    const std::scoped_lock lock(_warLogLock);
    WarLog.push_back(Format("{0} {1} B", op.ToString(), body.size()));
    // One line is added at a time, so dropping one is enough: the 201st line pushes out the oldest
    // and 200 remain.
    if (WarLog.size() > WarLogLines) WarLog.pop_front();
    return true;
}

// The rates are stored even when there is no HUD to show them.
void WarFeature::OnStoneHp(const std::array<uint16_t, 3>& rate) {
    StoneRates = rate;
    if (ZqHud* hud = _context.Hud()) hud->War->ShowCrystalHp({rate.begin(), rate.end()});
}

// An empty optional tells "not shown" apart from three rates of zero.
void WarFeature::OnStoneHpClose() {
    StoneRates.reset();
    if (ZqHud* hud = _context.Hud()) hud->War->HideCrystalHp();
}

// Counts appearances, not objects present: nothing lowers the number when a stone or keeper goes.
void WarFeature::OnHolyAppear(const HolyObject& object) {
    ++HolyObjects;
    const EntityRef entity = ZqHolyObjects::Appear(&_context.Model, object);
    if (ZqWorldView* world = _context.World()) world->RefreshHolyLook(entity);
}

// A destroyed stone is handled as a change of its look, while the other kinds leave the model by
// the general removal, as monsters with their holy kind set.
void WarFeature::OnHolyDestroy(CombatKind kind, uint32_t serial, uint8_t code) {
    if (kind == CombatKind::HolyStone) {
        const EntityRef entity = ZqHolyObjects::Destroyed(&_context.Model, serial);
        if (ZqWorldView* world = _context.World()) world->RefreshHolyLook(entity);
        return;
    }
    // The removal code is reduced to 0 or 1, so a code of 3 arrives as 1.
    _context.Model.OnRemove(
        {.Kind = ObjKind::Monster, .Serial = serial, .Code = uint8_t(code != 0), .Holy = uint8_t(kind)});
}

void WarFeature::OnStoneState(uint32_t serial, uint8_t oper, uint16_t rate) {
    const EntityRef entity = ZqHolyObjects::State(&_context.Model, serial, oper, rate);
    if (ZqWorldView* world = _context.World()) world->RefreshHolyLook(entity);
}

// Reads each notice by its sub number. Where a record is needed and the body does not yield one,
// the case ends without touching state or saying a line; subs 13, 18 and 45 need no body.
void WarFeature::OnWarInform(uint8_t sub, ByteView body) {
    const auto text = [](int id) { return ZqStep3Data::Text(id); };
    const int mine = MyRace();
    switch (sub) {
        case Op::holystone_inform_1.Sub:
            if (const auto run = ZqMessages::TryRead<holystone_inform_1>(body)) ShowRunTimer(run->wRunTime);
            return;
        case Op::stone_exit_inform_zocl.Sub: {
            const auto exit = ZqMessages::TryRead<_stone_exit_inform_zocl>(body);
            if (!exit) return;
            HolyMasterRace = exit->byHolyMasterRace;
            // NoRace is tested first, as it is no real race: 255 gives text 1680, the own race
            // 2918 and another race 2919.
            WarSay(text(HolyMasterRace == NoRace ? 1680 : HolyMasterRace == mine ? 2918 : 2919));
            return;
        }
        case Op::holystone_inform_3.Sub: {
            const auto end = ZqMessages::TryRead<holystone_inform_3>(body);
            if (!end) return;
            CloseRunTimer();
            HolyMasterRace = end->byHolyMasterRace;
            // The flag for no master outranks the rest. Text 728 needs both the own race as master
            // and no lost keeper; with byKeeperLost at 1 even the master's own race reads 729.
            WarSay(text(end->byNoMaster != 0                                      ? 2920
                        : end->byHolyMasterRace == mine && end->byKeeperLost == 0 ? 728
                                                                                  : 729));
            return;
        }
        case Op::holystone_inform_10.Sub:
            if (const auto quest = ZqMessages::TryRead<holystone_inform_10>(body)) HskQuest = quest->byQuest;
            return;
        case Op::create_holy_master_zocl.Sub: {
            const auto master = ZqMessages::TryRead<_create_holy_master_zocl>(body);
            if (!master) return;
            HolyMasterRace = master->byHolyMasterRace;
            // Set anew by each such notice, so a carrier with another serial also clears the flag.
            IAmChipCarrier = master->dwChipCarrierSerial == _context.Model.SelfSerial;
            WarSay(
                Fmt(text(731), {RaceName(master->byDestroyerRace), ZqText::CStr(ByteView(master->wszDestroyerName))}));
            return;
        }
        // Back to the value that HolyRefusalReason reads as having no quest.
        case Op::holystone_inform_13.Sub: HskQuest = NoQuest; return;
        case Op::holystone_inform_15.Sub: {
            const auto keeper = ZqMessages::TryRead<holystone_inform_15>(body);
            if (!keeper) return;
            const int race = keeper->byKeeperRace;
            WarSay(race == NoRace ? text(729) : race == mine ? text(1571) : Fmt(text(1572), {RaceName(race)}));
            return;
        }
        case Op::holystone_inform_16.Sub: {
            const auto start = ZqMessages::TryRead<holystone_inform_16>(body);
            if (!start) return;
            const int seconds = start->wSeconds;
            // No title: a countdown keeps the one that the clock has.
            if (ZqHud* hud = _context.Hud()) hud->War->ShowBattleTime(seconds, true, 0);
            // The clock gets the full seconds, but the line gets whole minutes rounded down: 90
            // seconds are announced as 1.
            WarSay(Fmt(text(1573), {std::to_string(seconds / 60)}));
            if (start->byQuestEvent == 1) HolyQuestEvent();
            return;
        }
        case Op::holystone_inform_17.Sub: {
            const auto taken = ZqMessages::TryRead<holystone_inform_17>(body);
            if (!taken) return;
            // Cleared whatever byCode says; the code only chooses the text.
            IAmChipCarrier = false;
            // Arguments are used up in order, so the race name is passed twice, to fill the first
            // and the third place around the player's name.
            WarSay(Fmt(text(taken->byCode == 0 ? 2117 : 2116),
                       {RaceName(taken->byRace), ZqText::CStr(ByteView(taken->wszName)), RaceName(taken->byRace)}));
            return;
        }
        case Op::holystone_inform_18.Sub:
            if (ZqHud* hud = _context.Hud()) hud->War->ShowBattleBanner(0, mine);
            ShowRunTimer(0);
            return;
        case Op::holystone_inform_19.Sub: {
            const auto outcome = ZqMessages::TryRead<holystone_inform_19>(body);
            if (!outcome) return;
            // The war's end: won when the first race byte is ours, lost to us as the second, else a draw.
            if (ZqHud* hud = _context.Hud())
                hud->War->ShowBattleBanner(outcome->byWinRace == mine ? 1 : outcome->byLoseRace == mine ? 3 : 2, mine);
            return;
        }
        case Op::move_to_own_stonemap_result_zocl.Sub: {
            // The refusal is told by its code alone; the place behind it matters only to a granted move.
            using Move = _move_to_own_stonemap_result_zocl;
            if (!Holds(body, &Move::byRet)) return;
            const uint8_t code = DecodeRecord<Move>(body).byRet;
            // Code 50 says nothing. Code 60 has a text of its own, and any other is put as a
            // number into text 3245.
            if (code == 50) return;
            WarSay(code == 60 ? ZqLang::T(901980, "Unable to teleport during a battle.")
                              : Fmt(text(3245), {std::to_string(code)}));
            return;
        }
        case Op::move_to_own_stonemap_inform_zocl.Sub: {
            const auto quest = ZqMessages::TryRead<_move_to_own_stonemap_inform_zocl>(body);
            if (quest && quest->byQuestEvent == 1) HolyQuestEvent();
            return;
        }
        case Op::holystone_inform_44.Sub: {
            // Closed before the body is read, so a body that does not decode still stops the
            // clock.
            CloseRunTimer();
            const auto over = ZqMessages::TryRead<holystone_inform_44>(body);
            if (over && over->byResult == 1) WarSay(text(2921));
            return;
        }
        case Op::holystone_inform_45.Sub: CloseRunTimer(); return;
        default: return;
    }
}

void WarFeature::HolyQuestEvent() {
    _context.App.Commands.Run(Command::HolyQuestEvent);
}

// The second argument is the direction: false counts up, where the countdown notice passes true.
void WarFeature::ShowRunTimer(int seconds) {
    if (ZqHud* hud = _context.Hud()) hud->War->ShowBattleTime(seconds, false, RunTimerTitle);
}

// Both clocks share one HUD element, so the direction is checked to keep a running countdown from
// being closed by the end of the other.
void WarFeature::CloseRunTimer() {
    ZqHud* hud = _context.Hud();
    if (hud && hud->War->BattleTimeOpen() && !hud->War->BattleTimeCountsDown()) hud->War->HideBattleTime();
}

// An empty text, as from an unknown race name, leaves neither a blank message nor a log line.
void WarFeature::WarSay(const std::string& text) {
    if (text.empty()) return;
    _context.Say(text);
    // The text is passed as an argument, not as the format, so braces in a player's name stay
    // plain characters.
    _context.App.Log.Info("war", "{0}", text);
}

std::string WarFeature::WikiRegion() {
    try {
        const Settings& store = Settings::Current();
        std::string region = store.GetString(ZqBootstrap::PrefServer, "auto");
        // The saved choice "auto" leads to the second setting; with that unset too, the result is
        // "eu".
        if (region == "auto") region = store.GetString(ZqBootstrap::PrefServerAuto, "eu");
        return region;
    } catch (const std::exception&) {
        return "eu";
    }
}

void WarFeature::OpenWiki() {
    const std::string url = ZqWiki::Url(WikiRegion(), ZqLang::Code());
    _context.App.Log.Debug("war", "[zq wiki] {0}", url);
    // The platform may offer no way to open an address; then the log line above is all that
    // happens.
    if (const auto& open = Device::Current().OpenUrl) open(url);
}

// Judges from the client's own state, in order: no stone gives an empty text, then the own race,
// then the stone's look. The quest code matters only for a stone whose look is on.
std::string WarFeature::HolyRefusalReason(const WorldEntity* stone) const {
    if (!stone) return {};
    const int race = RaceOfCode(stone->RaceSex);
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
    // Without a selected character the result is 0, which is also a real race number.
    return selected ? RaceOfCode(selected->RaceSex) : 0;
}

// The race number is itself the text id. Anything outside 0 to 2, such as NoRace, gives an empty
// name.
std::string WarFeature::RaceName(int race) {
    return race >= 0 && race <= 2 ? ZqStep3Data::Text(race) : std::string();
}

// Cleans a text that may still carry the quoting of a table file, then fills it. An empty format
// stays empty whatever the arguments.
std::string WarFeature::Fmt(std::string format, const std::vector<std::string>& args) {
    if (format.empty()) return format;
    format = std::string(Trim(format));
    // Needs two characters, since a lone quote would otherwise count as both the opening and the
    // closing one.
    if (format.size() > 1 && format.front() == '"' && format.back() == '"') {
        std::string inner = format.substr(1, format.size() - 2);
        format.clear();
        for (size_t i = 0; i < inner.size(); ++i) {
            format += inner[i];
            // Skips the second quote of a doubled pair: "Say ""%s"" now" becomes Say "%s" now.
            // Only quoted formats are treated so; others keep their doubled quotes.
            if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
        }
    }
    std::vector<FormatArg> filled(args.begin(), args.end());
    return FillList(FillStyle::NumberOrText, format, filled);
}

}  // namespace zq
