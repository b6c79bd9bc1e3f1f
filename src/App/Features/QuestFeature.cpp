/*
 * Joins the login's quest flow to the network, the HUD and the app's commands. Server messages
 * enter through OnQuestPacket, are decoded and handed to Quests, which calls back through the
 * hooks the constructor fills. The slots that a quest list wants briefed queue in _pending, and
 * TickQuest opens them one at a time, with _shown marking the one on screen until BriefingClosed
 * frees it. The windows are made on demand and need a HUD root, so code that reads _windows
 * without EnsureQuestWindows must allow for null.
 */
#include "App/Features/QuestFeature.h"

#include "App/Core/LoginContext.h"
#include "App/Features/DungeonFeature.h"
#include "App/Features/RewardItems.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Net/Connection/ZqRecvRules.h"
#include "Net/Feeds/Services/ZqQuestFeed.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/QuestRecords.h"
#include "UI/Common/HudIcons.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"
#include "View/Sound/ZqSound.h"

namespace zq {
QuestFeature::QuestFeature(LoginContext& context, DungeonFeature& dungeon)
    : Quests(&context.App.Events), _context(context), _dungeon(dungeon) {
    AppContext& app = context.App;
    context.Wiring += app.Router.Add(ZoneRank::Quest, this, &QuestFeature::OnQuestPacket);
    context.Wiring += app.Frame.Add(TickRank::Quest, "quest", [this] { TickQuest(); });
    // The dungeon topic comes first in the list; the mission's briefing and the tracker's place reach it this way.
    dungeon.QuestWindows = [this](bool make) { return make ? EnsureQuestWindows() : _windows.get(); };

    // The clock counts seconds and the flow wants whole milliseconds, cut off and not rounded: 2.5
    // becomes 2500. The clock is captured by reference, so each call reads the current time.
    Quests.Now = [&clock = app.Clock] { return int64_t(clock.Real * 1000); };
    // Looked up at each call and not stored, because the selected character can still be absent
    // here; the name is then empty.
    Quests.AvatarName = [this] {
        const auto& selected = _context.Session.Selected;
        return selected ? selected->Name : std::string();
    };
    Quests.Text = [](int32_t id) { return ZqStep3Data::Text(id); };
    // The flow passes only a view of its frame, so the bytes are copied into a buffer that the
    // send can own.
    Quests.Send = [this](ByteView frame) { return _context.Send(Bytes(frame.begin(), frame.end())); };
    Quests.Message = [this](const std::string& text) { _context.Combat.Message(text); };
    Quests.Info = [this](const std::string& text) { _context.Combat.Message(text); };
    // The answer is false while no windows can be made, so the flow learns that nothing was shown.
    Quests.ShowBriefing = [this](const QuestEntry& entry) {
        ZqQuestWindows* windows = EnsureQuestWindows();
        return windows && windows->ShowBriefing(entry.Def, RaceSex());
    };
    Quests.ShowResult = [this](const QuestEntry& entry, bool ok) {
        ZqQuestWindows* windows = EnsureQuestWindows();
        return windows && windows->ShowResult(entry.Def, ok, RaceSex());
    };
    // Unlike the two hooks above, this one has no answer: without windows the reward is skipped
    // and the flow is not told.
    Quests.ShowReward = [this](const QuestEntry& entry, bool select) {
        if (ZqQuestWindows* windows = EnsureQuestWindows()) windows->ShowReward(entry, select, RaceSex());
    };
    context.Wiring += app.Commands.Add(Command::HolyQuestEvent, [this](int) {
        Quests.AddEvent(0, ZqQuestFlow::SlotHolyQuest);
        return true;
    });
    // Reports false when there is no journal to toggle, for instance before the HUD exists.
    context.Wiring += app.Commands.Add(Command::ToggleJournal, [this](int) {
        ZqQuestWindows* windows = EnsureQuestWindows();
        if (windows) windows->ToggleJournal();
        return windows != nullptr;
    });
    // Both closables test _windows directly instead of calling EnsureQuestWindows, so merely
    // asking what is open never builds the windows.
    context.Wiring +=
        app.Close.Add(CloseRank::Journal, Closable{.Id = JournalCloseId,
                                                   .Name = "journal",
                                                   .IsOpen = [this] { return _windows && _windows->JournalVisible(); },
                                                   .Close =
                                                       [this] {
                                                           if (_windows) _windows->ShowJournal(false);
                                                       }});
    context.Wiring += app.Close.Add(CloseRank::DungeonBriefing,
                                    Closable{.Id = PlainBriefingCloseId,
                                             .Name = "dungeon briefing",
                                             .IsOpen = [this] { return _windows && _windows->BriefingIsPlain(); },
                                             .Close =
                                                 [this] {
                                                     if (_windows) _windows->CloseBriefing();
                                                 }});
}

// The dungeon feature's hook captures this object, so it is emptied before the object goes; the
// dungeon feature must therefore still be alive at this point.
QuestFeature::~QuestFeature() {
    _dungeon.QuestWindows = nullptr;
    if (_windows) _windows->Destroy();
}

// Windows that already exist are returned even after the login has retired; the conditions below
// only stop new ones from being made.
ZqQuestWindows* QuestFeature::EnsureQuestWindows() {
    if (_windows) return _windows.get();
    ZqHud* hud = _context.Hud();
    if (!hud || !hud->Root() || _context.Retired) return nullptr;
    // The HUD pointer is captured as it is now, so the windows stay tied to the HUD they were made
    // with. The tip callbacks instead read _windows when they are called, since it is still null
    // while this list is built. Random yields 0 to 4, and the touch hooks may be unset, in which
    // case no rectangle and a side of 0 are given.
    ZqQuestWindows::Services services{
        .Now = [&clock = _context.App.Clock] { return double(clock.Real); },
        .Random = [this] { return int(_random.NextU64() % 5); },
        .Text = [](int32_t id) { return ZqStep3Data::Text(id); },
        .ItemIcon = [hud](const ItemDef* def) { return HudIcons::Item(hud->Ui.Skin, def); },
        .ItemTip =
            [this](const ItemDef* def) { return ZqTipText::ItemTip(def, nullptr, -1, &_context.Step3, 1, 0xFFFFFFF); },
        .ShowTip = [this, hud](std::string_view key, const std::string& text,
                               const Element& near) { hud->ShowTip(_windows.get(), key, text, near); },
        .HideTip = [this, hud](std::string_view key) { hud->HideTip(_windows.get(), key); },
        .Play = [](int sound) { ZqSound::Play(sound, 1); },
        .RaceInfo = [this] { return &RaceInfo; },
        .DarkHole = [this] { return &_dungeon.DarkHole; },
        .Touch = [this] { return _context.App.TouchActive; },
        .RaceSex = [this] { return RaceSex(); },
        .Level = [this] { return _context.Combat.Level; },
        .DataText = [](std::string_view name) { return ZqLang::Data(name); },
        .BarsTop = [hud] { return hud->BarsTop(); },
        .TouchTopLeft = [this] { return TouchTopLeft ? TouchTopLeft() : std::nullopt; },
        .TouchHandleSide = [this] { return TouchHandleSide ? TouchHandleSide() : 0.0f; }};
    _windows = std::make_unique<ZqQuestWindows>(hud->Ui, *hud->Root(), std::move(services));
    // Closing goes through the feature and not straight to the flow, because _shown has to be
    // reset as well; otherwise the slot would still be marked as the one opened from the list.
    _windows->BriefingClosed = [this] { BriefingClosed(); };
    _windows->RewardOk = [this](int index) { return Quests.RewardOk(index); };
    _windows->RewardClosed = [this] { Quests.RewardClosed(); };
    _windows->Flow = &Quests;
    return _windows.get();
}

uint8_t QuestFeature::RaceSex() const {
    const auto& selected = _context.Session.Selected;
    return selected ? selected->RaceSex : 0;
}

bool QuestFeature::InputHeld() const {
    return _context.App.Queries.Any(Query::LoadingHoldsInput);
}

// The text is passed as an argument and not as the format itself, so braces in a quest's name or
// note are printed as they are.
void QuestFeature::QuestLog(const std::string& text) {
    _context.App.Log.Info("quest", "{0}", text);
}

// A false result leaves the message to the handlers further down the chain, even where its content
// has already been used here, as with the quest list and the town flag.
bool QuestFeature::OnQuestPacket(ZqOp op, ByteView body) {
    if (body.empty()) return false;
    if (op == Op::quest_download_result_zocl) {
        OnQuestList(body);
        return false;
    }
    if (op == Op::town_or_field_inform_zocl) {
        const auto place = ZqMessages::TryRead<_town_or_field_inform_zocl>(body);
        // A body that does not read leaves Town at its last known value.
        if (!place) return false;
        Quests.Town = place->byTownOrField;
        QuestLog(Format("{0} town/field {1}", Op::town_or_field_inform_zocl, place->byTownOrField));
        return false;
    }
    if (op == Op::reward_add_item_zocl) return OnRewardItem(body);
    return OnQuestMessage(op, body);
}

// A new list replaces the waiting briefings instead of adding to them: with slots 2 and 5 waiting,
// a list that asks for slot 1 leaves only 1. _shown is kept, so a briefing still on screen is
// finished before the first new one opens.
void QuestFeature::OnQuestList(ByteView body) {
    const std::vector<QuestSlotInfo> slots = ZqQuestFeed::Download(body);
    const std::vector<int32_t> briefings = Quests.OnDownload(&slots);
    _pending.assign(briefings.begin(), briefings.end());
    QuestLog(Quests.Last);
}

bool QuestFeature::OnRewardItem(ByteView body) {
    if (!RewardItems::Fits(body)) return false;
    // Counted before the field works are asked, so the number covers the items that are put away
    // elsewhere too; bodies that do not fit are not counted.
    ++QuestRewardItems;
    // With the field works on, their topic puts the item away.
    if (ZqFieldFeed::Enabled()) return false;
    RewardItems::Place(_context, body, "quest");
    return true;
}

bool QuestFeature::OnQuestMessage(ZqOp op, ByteView body) {
    if (!ZqRecvRules::IsHandled(op)) return false;
    // This first switch only filters, so that the counter and the log below are touched for quest
    // messages alone. A new message needs a case here as well as in the second switch, or it is
    // turned away before it gets there.
    switch (op.Key()) {
        case Op::insert_new_quest_inform_zocl.Key():
        case Op::select_waited_quest_command.Key():
        case Op::insert_quest_failure_zocl.Key():
        case Op::quest_complete_inform_zocl.Key():
        case Op::quest_process_inform.Key():
        case Op::quest_fail_inform.Key():
        case Op::quest_select_reward_inform_zocl.Key():
        case Op::insert_quest_item_inform_zocl.Key():
        case Op::insert_next_quest_inform_zocl.Key(): break;
        default: return false;
    }
    ++QuestPackets;
    switch (op.Key()) {
        // The flag tells the flow how the quest arrived: false for a newly inserted one, true for
        // the next quest.
        case Op::insert_new_quest_inform_zocl.Key(): Quests.OnInsert(ZqQuestFeed::Slot(body), false); break;
        case Op::insert_next_quest_inform_zocl.Key(): Quests.OnInsert(ZqQuestFeed::Slot(body), true); break;
        case Op::select_waited_quest_command.Key(): {
            const ZqQuestFeed::WaitedEvent waited = ZqQuestFeed::Waited(body);
            Quests.OnWaited(waited.EventType, waited.EventIndex, waited.NodeIndex);
            break;
        }
        case Op::quest_complete_inform_zocl.Key():
            Quests.OnComplete(DecodeRecord<_quest_complete_inform_zocl>(body).byQuestDBSlot);
            break;
        case Op::quest_process_inform.Key(): {
            const ZqQuestFeed::Progress progress = ZqQuestFeed::Process(body);
            Quests.OnProcess(progress.Slot, progress.Act, progress.Count);
            break;
        }
        case Op::quest_fail_inform.Key(): {
            const ZqQuestFeed::Failure failure = ZqQuestFeed::Fail(body);
            Quests.OnFail(failure.Code, failure.Slot);
            break;
        }
        case Op::quest_select_reward_inform_zocl.Key():
            Quests.OnSelectReward(DecodeRecord<_quest_select_reward_inform_zocl>(body).byQuestDBSlot);
            break;
        case Op::insert_quest_item_inform_zocl.Key(): {
            const ZqQuestFeed::Item item = ZqQuestFeed::QuestItem(body);
            const ItemDef* def = ZqStep3Data::ItemOf(item.Table, item.ItemIndex);
            const std::string name = def ? def->Name() : std::string();
            // An item missing from the tables is passed as null, not as an empty name. The pointer
            // refers to the local string above and is valid only during this call.
            Quests.OnQuestItemInform(def ? &name : nullptr);
            break;
        }
        case Op::insert_quest_failure_zocl.Key():  // only counted and logged
        default: break;
    }
    // The flow's note names the message it came from, mostly this one; the message is written once.
    const std::string name = Format("{0}", op);
    // If the name is N, a note "N slot 3" is logged unchanged, while "slot 3" becomes "N slot 3".
    // The added space keeps N from matching a longer word that merely begins with it.
    QuestLog(Quests.Last.starts_with(name + " ") ? Quests.Last : Format("{0} {1}", name, Quests.Last));
    return true;
}

bool QuestFeature::BriefingShown() const {
    // A briefing hidden without its close (all windows put away for a tour) no longer holds up the next one.
    return _shown != ZqQuestFlow::NoSlot && (!_windows || _windows->BriefingVisible());
}

// While the loading screen holds the input nothing is taken from the queue, so the briefings wait
// there in order.
void QuestFeature::OpenNextBriefing() {
    if (InputHeld() || BriefingShown()) return;
    // A briefing that cannot be shown (its quest is gone, or it has no text) does not hold up the ones after it.
    while (!_pending.empty()) {
        const int32_t slot = _pending.front();
        // Taken out before it is tried, so that a slot that fails is not tried again and the loop
        // ends. With 4, 7 and 9 waiting and 4 refused, 4 is dropped, 7 opens and 9 stays for
        // later.
        _pending.pop_front();
        if (!Quests.OpenBriefing(slot)) continue;
        _shown = slot;
        ++BriefingsOpened;
        return;
    }
}

void QuestFeature::BriefingClosed() {
    // Freed before the flow is told. The next briefing is not opened here but by a later
    // TickQuest.
    _shown = ZqQuestFlow::NoSlot;
    Quests.BriefingClosed();
}

void QuestFeature::TickQuest() {
    // Everything below relies on _windows being there. Stopping here also keeps waiting briefings
    // in the queue while there is nowhere to show them.
    if (!EnsureQuestWindows()) return;
    // A new screen size puts the quest windows back in their places.
    if (ZqHud* hud = _context.Hud()) {
        const Vec2 screen{hud->Ui.SW(), hud->Ui.SH()};
        // The first tick only records the size, as there is nothing to compare it with; a later
        // change, say from 1920 by 1080 to 1280 by 720, lays the windows out once.
        if (_screen && *_screen != screen) _windows->Relayout();
        _screen = screen;
    }
    _windows->EnsureTracker();
    // Comes before the windows' own tick, so a briefing opened now is already ticked in this
    // frame.
    OpenNextBriefing();
    _windows->Tick();
}

}  // namespace zq
