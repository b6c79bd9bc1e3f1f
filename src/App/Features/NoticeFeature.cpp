/*
 * Takes the server's announcements from the zone chain, reads each body through the feed or
 * message readers and hands the result to the combat model's chat and messages, the HUD's notice
 * lists, the event list or the effects and sounds. Most handling ends inside the packet switch;
 * fanfares, level-ups, world messages and recall errors have their own methods. Radar pages and
 * recall asks also send frames back. In the other direction, the shout keys and the GM chat
 * commands become frames here, the shouts from texts that an earlier packet stored. HUD and world
 * are looked up at each use and may be absent.
 */
#include "App/Features/NoticeFeature.h"

#include <exception>

#include "App/Core/LoginContext.h"
#include "App/Play/EffectHooks.h"
#include "App/Session/ZoneDispatch.h"
#include "Base/Text.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CombatResultRecords.h"
#include "Protocol/Records/DefenceRecords.h"
#include "UI/Hud/HudNotices.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Input/ZqInput.h"
#include "View/Characters/CharacterView.h"
#include "View/Effects/ZqFx.h"
#include "View/Effects/ZqFxData.h"
#include "View/Sound/ZqSound.h"
#include "View/World/ZqWorldView.h"

namespace zq {

namespace {

constexpr EventKind RecallEvent = EventKind(2);
// The one recall error text that is filled with a map's name; the others get the error code.
constexpr int MapNameText = 3236;
// The one fanfare text that takes the item's grade as a third argument.
constexpr int GradeText = 2803;

}  // namespace

NoticeFeature::NoticeFeature(LoginContext& context, EffectHooks& effects, ZoneDispatch& zone)
    : _context(context), _effects(effects), _zone(zone) {
    context.Wiring += context.App.Router.Add(ZoneRank::Notice, this, &NoticeFeature::OnNoticePacket);
    context.Wiring += context.App.Commands.Add(Command::ShoutKey, [this](int index) { return ShoutKey(index); });
}

// Milliseconds of the run's real-time clock, cut to whole ones: 12.3456 s gives 12345. The GM
// notice list, radar delay, recall asks and shout keys all take their time from here, so their
// times share one base.
int64_t NoticeFeature::NoticeNowMs() const {
    return int64_t(double(_context.App.Clock.Real) * 1000);
}

bool NoticeFeature::Send(const Bytes& frame) {
    return _context.Send(frame);
}

// A body that cannot be read is still consumed for the ops handled here, but it raises no counter
// and shows nothing where the reader returns an optional. Ops outside the switch go on down the
// chain.
bool NoticeFeature::OnNoticePacket(ZqOp op, ByteView body) {
    CombatModel* combat = &_context.Combat;
    switch (op.Key()) {
        case Op::all_user_msg_inform.Key():
            if (const auto text = ZqNoticeFeed::TryGmMsg(body)) {
                ++WorldMessages;
                OnWorldMessage(*text);
            }
            return true;
        case Op::all_user_gm_notice_inform.Key():
            if (const auto text = ZqNoticeFeed::TryGmMsg(body)) {
                ++GmNotices;
                if (ZqHud* hud = _context.Hud())
                    hud->Notices->GmNotices.Push(NoticeLine(*text), GmNoticeArgb, NoticeNowMs());
            }
            return true;
        case Op::radar_char_list_result.Key():
            if (const auto page = ZqNoticeFeed::TryRadar(body)) {
                ++RadarPages;
                if (ZqHud* hud = _context.Hud()) hud->Notices->Scan.Add(&page->Blips);
                // The pages are pulled one by one: each page that is not the last asks for the
                // next, with or without a HUD. An unreadable page sends no request, so the pull
                // ends there.
                if (!page->End) Send(ZqNoticeFeed::BuildRadarNext());
            }
            return true;
        case Op::radar_delay_inform_zocl.Key():
            if (ZqHud* hud = _context.Hud()) hud->Notices->Scan.SetDelay(NoticeNowMs(), ZqNoticeFeed::RadarDelay(body));
            return true;
        case Op::item_fanfare_zocl.Key():
            if (const auto fanfare = ZqNoticeFeed::TryFanfare(body)) OnFanfare(*fanfare);
            return true;
        // Only the effect is played here. Returning false leaves the packet for the handlers after
        // this one.
        case Op::level_up.Key():
            if (const auto up = ZqMessages::TryRead<_level_up_zocl>(body)) OnLevelUpFx(up->dwSerial);
            return false;
        case Op::max_dp_zocl.Key():
            // Riding a battle unit changes the cap's meaning.
            if (const auto cap = ZqMessages::TryRead<_max_dp_zocl>(body); cap && combat)
                combat->OnMaxDp(cap->wMaxDP, _context.App.Queries.Any(Query::RidingUnit));
            return true;
        // Each message replaces all the slots and reloads the keys from them, so the keys and
        // Shouts hold the same texts.
        case Op::notify_raceboss_cry_msg_request_zocl.Key(): {
            Shouts = ZqNoticeFeed::CryMessages(body);
            const std::vector<std::string> texts(Shouts.begin(), Shouts.end());
            ShoutKeys.Load(&texts);
            return true;
        }
        case Op::recall_request_result.Key():
            if (combat) {
                const auto result = ZqNoticeFeed::RecallResult(body);
                const int text = ZqNoticeFeed::RecallResultText(result.Code);
                // The code chooses the text and is also handed to it as an argument, for wordings
                // that print it.
                combat->Message(ZqLang::Printf(ZqStep3Data::Text(text), int(result.Code)));
            }
            return true;
        case Op::notify_recall_request.Key(): {
            ++RecallAsks;
            const auto ask = ZqNoticeFeed::RecallRequest(body);
            const uint16_t id = ask.Id;
            // The callbacks run after this call has returned, so they hold the name and the id as
            // copies. The first answer callback sends the acceptance, the second the refusal, both
            // under the id of this ask.
            _context.App.Events.Add(
                RecallEvent, true, [name = ask.Name] { return ZqLang::Printf(ZqStep3Data::Text(2033), name); },
                [this, id] { Send(ZqNoticeFeed::BuildRecallDecide(id, true)); },
                [this, id] { Send(ZqNoticeFeed::BuildRecallDecide(id, false)); }, NoticeNowMs());
            return true;
        }
        case Op::decide_recall_error_result.Key():
            if (combat) ShowRecallError(body);
            return true;
        case Op::set_dp_inform_zocl.Key():
            if (const auto dp = ZqMessages::TryRead<_set_dp_inform_zocl>(body); dp && combat) combat->OnSetDp(dp->wDP);
            return true;
        default: return false;
    }
}

void NoticeFeature::ShowRecallError(ByteView body) {
    const auto failure = ZqNoticeFeed::RecallError(body);
    const int text = ZqNoticeFeed::RecallErrorText(failure.Code);
    CombatModel& combat = _context.Combat;
    // Every text but the map one is printed with the error code, and the map is not looked up for
    // it.
    if (text != MapNameText) {
        combat.Message(ZqLang::Printf(ZqStep3Data::Text(text), int(failure.Code)));
        return;
    }
    const MapEntry* map = ZqTables::Map(failure.MapCode);
    // With an unknown map code there is no name to fill in, so no message is shown.
    if (!map) return;
    std::string name = map->name.empty() ? std::string() : ZqLang::Data(map->name);
    // A missing or empty translation falls back to the map's code, so the message does not show a
    // gap.
    if (name.empty()) name = map->code;
    combat.Message(ZqLang::Printf(ZqStep3Data::Text(text), name));
}

void NoticeFeature::OnWorldMessage(const std::string& text) {
    // The same word serves as the chat line's sender and as the prefix that TickerText strips.
    // Chat keeps the whole text; the ticker gets the shortened one, which can be empty.
    std::string word = ZqStep3Data::Text(310);
    if (word.empty()) word = "Notice";
    _context.Combat.OnChat(ChatLine{.Type = 240,
                                    .SenderSerial = 0xFFFFFFFF,
                                    .Sender = word,
                                    .Race = 255,
                                    .Filtered = false,
                                    .Text = text,
                                    .Announce = false});
    LastTicker = TickerText(text, word);
    if (ZqHud* hud = _context.Hud()) hud->Notices->ShowNotice(LastTicker);
}

// With the word "Notice", "Notice Leader The gate is open" gives "The gate is open", while
// "Notice" and "Notice Leader" give an empty string. A message that starts with another word comes
// back whole.
std::string NoticeFeature::TickerText(std::string_view message, std::string_view noticeWord) {
    if (message.empty()) return {};
    const size_t space = message.find(' ');
    std::string_view first = message.substr(0, space);
    // Only the first 32 characters of a first word that a space follows are compared. A message
    // without a space is compared at full length.
    if (space != std::string_view::npos) first = first.substr(0, 32);
    if (!EqualsIgnoreCase(first, noticeWord)) return std::string(message);
    if (space == std::string_view::npos) return {};
    const size_t second = message.find(' ', space + 1);
    return second == std::string_view::npos ? std::string() : std::string(message.substr(second + 1));
}

// The text is spliced in at the first "%s" instead of being formatted, so percent signs in it stay
// as they are: "Restart at 5%" becomes "[Notice] Restart at 5%" with the fallback pattern.
std::string NoticeFeature::NoticeLine(std::string_view text) {
    std::string pattern = ZqStep3Data::Text(2949);
    if (pattern.find("%s") == std::string::npos) pattern = "[Notice] %s";
    const size_t at = pattern.find("%s");
    return pattern.substr(0, at) + std::string(text) + pattern.substr(at + 2);
}

std::tuple<int, int, int> NoticeFeature::LevelUpFx(int raceSex) {
    // Values up to 1 give r = 0, 2 and 3 give 1, and the rest give 2. A raceSex of 3 thus yields
    // effects 0x1FFF0021 and 0x1FF00021 and sound 277018.
    const int r = raceSex <= 1 ? 0 : raceSex <= 3 ? 1 : 2;
    return {0x1FFF0020 + r, 0x1FF00020 + r, 277015 + 3 * r};
}

void NoticeFeature::OnFanfare(const Fanfare& fanfare) {
    ++Fanfares;
    LoginContext& login = _context;
    const bool self = fanfare.Serial == login.Combat.SelfSerial;
    ZqWorldView* world = _context.World();
    if (world) {
        // The visuals have their own guard: when they throw, the failure is logged and the sound
        // and the message below still follow.
        try {
            const CharacterView* view = nullptr;
            // The own character is drawn by the avatar; other players are found through the world
            // model, and one that is not there gets no effect or gesture.
            if (self) {
                view = world->Avatar() ? &*world->Avatar() : nullptr;
            } else if (const EntityRef player = login.Model.TryGet(ObjKind::Player, fanfare.Serial)) {
                view = world->ViewOf(player.get());
            }
            if (view) {
                const FxRef* effect = ZqFxData::ListMagic(uint32_t(FanfareEffect));
                if (!effect) effect = ZqFxData::ById(uint32_t(FanfareEffect));
                if (effect && effect->Script) PlayOn(*view, *effect->Script);
                world->Casts.PlayGesture(fanfare.Serial, FanfareGesture, self);
            }
        } catch (const std::exception& failure) {
            _context.App.Log.Warning("fanfare", "{0}", failure.what());
        }
    }
    ZqSound::Play(FanfareSound, 1);
    // The sound is for everyone who gets the packet, the wording only for fanfares marked for all
    // and not for the winner himself.
    if (!fanfare.AllSend || self) return;
    const ZqNoticeFeed::FanfareWording wording = ZqNoticeFeed::FanfareText(fanfare);
    const ItemDef* item = ZqStep3Data::ItemOf(fanfare.Table, fanfare.Index);
    // Nothing is announced without a wording or when the item is not in the tables.
    if (wording.TextId == 0 || !item) return;
    const std::string pattern = ZqStep3Data::Text(wording.TextId);
    const std::string text = wording.TextId == GradeText
                                 ? ZqLang::Printf(pattern, fanfare.Name, item->Name(), fanfare.Grade())
                                 : ZqLang::Printf(pattern, fanfare.Name, item->Name());
    if (wording.ChatOnly) {
        login.Combat.OnChat(ChatLine{.Type = 0, .SenderSerial = 0xFFFFFFFF, .Race = 255, .Text = text});
    } else {
        login.Combat.Message(text);
    }
}

void NoticeFeature::PlayOn(const CharacterView& view, const std::string& script) {
    const Handle<CharacterView> anchor = view.GetNode().Get<CharacterView>();
    // The hooks go in before each play, so callers need not install them first.
    _effects.InstallHooks();
    ZqFx::Play(script, FxAnchor::Of(anchor), FxAnchor::Of(anchor));
}

void NoticeFeature::OnLevelUpFx(uint32_t serial) {
    LoginContext& login = _context;
    const ZqWorldView* world = _context.World();
    if (!world) return;
    try {
        const CharacterView* view = nullptr;
        int raceSex = 0;
        if (serial == login.Combat.SelfSerial) {
            // The own race and sex come from the local player, or from the selected character
            // while there is none. With neither, raceSex stays 0.
            if (const LocalPlayer* local = _context.Local()) {
                raceSex = local->RaceSex;
            } else if (login.Session.Selected) {
                raceSex = login.Session.Selected->RaceSex;
            }
            view = world->Avatar() ? &*world->Avatar() : nullptr;
        } else {
            const EntityRef player = login.Model.TryGet(ObjKind::Player, serial);
            if (!player) return;
            raceSex = player->RaceSex;
            view = world->ViewOf(player.get());
        }
        // A character that is not drawn gets neither the effects nor the sound.
        if (!view || !view->GetNode().IsActiveInHierarchy()) return;
        const auto [first, second, sound] = LevelUpFx(raceSex);
        for (const int id : {first, second}) {
            const FxRef* effect = ZqFxData::ById(uint32_t(id));
            if (!effect) effect = ZqFxData::ListMagic(uint32_t(id));
            // A missing or scriptless effect is skipped by itself, so the other one still plays.
            if (!effect || effect->None || !effect->Script) continue;
            PlayOn(*view, *effect->Script);
        }
        ZqSound::Play(sound, 1);
        ++LevelUpFxShown;
    } catch (const std::exception& failure) {
        _context.App.Log.Warning("levelup", "{0}", failure.what());
    }
}

bool NoticeFeature::ShoutKey(int index) {
    // Press is told whether a text field has the focus, because the same keys may then be typing.
    const bool chatting = _context.App.Input && _context.App.Input->TextFocus;
    const auto [result, text] = ShoutKeys.Press(index, NoticeNowMs(), chatting, _context.Model.SelfStateFlag);
    // A locked key shows its message and still returns false, as no frame goes out.
    if (result == ZqShoutKeys::Result::NeedLock) _context.Combat.Message(ZqStep3Data::Text(ShoutLockedText));
    if (result != ZqShoutKeys::Result::Send || !text) return false;
    const auto frame = ZqNoticeFeed::BuildShout(*text);
    return frame && Send(*frame);
}

bool NoticeFeature::SendGmChat(int kind, std::string_view text, std::string_view line) {
    const ZqSession* session = &_context.Session;
    const bool gm = session->UserGrade != 0;
    // A builder that returns no frame counts as not sent.
    const auto send = [this](const std::optional<Bytes>& frame) { return frame && Send(*frame); };
    switch (GmKind(kind)) {
        // Without a GM grade a notice is dropped and false returned; it does not become ordinary
        // chat like the two kinds below.
        case GmKind::Notice: return gm && send(ZqNoticeFeed::BuildGmNotice(text));
        case GmKind::Whisper:
            // For other users the whole typed line, not just `text`, goes out as normal chat on
            // the circle channel.
            if (!gm) return _zone.SendChatLine(line, ChatChannel::Circle);
            return send(ZqNoticeFeed::BuildMgrWhisper(session->Selected ? session->Selected->Name : "", text));
        case GmKind::Operator:
            if (!gm) return _zone.SendChatLine(line, ChatChannel::Circle);
            return send(ZqNoticeFeed::BuildOperator(text));
        default: return false;
    }
}

}  // namespace zq
