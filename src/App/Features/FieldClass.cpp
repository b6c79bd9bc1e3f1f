/*
 * Connects the class change logic in Change to the login, giving it sending, messages, boxes and
 * the time, and passing it menu choices and class packets. A list offered through OpenChoice opens
 * the class window; its OK goes to Confirm, then to a reward window if the class has rewards, and
 * ends in Change.Select. The Changed callback then brings the selected slot, the character model
 * and the windows up to date. Offered and RewardsShown follow the two windows, and a change of
 * character clears the course.
 */
#include "App/Features/FieldClass.h"

#include "App/Core/LoginContext.h"
#include "App/Features/FieldShared.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/Step3Feature.h"
#include "Base/Format.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"
#include "Game/World/WorldModel.h"
#include "Net/Connection/ZqRecvRules.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/FieldRecords.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Field/ZqClassWindows.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

constexpr int ConfirmBox = 3, OkBox = 4;

}  // namespace

FieldClass::FieldClass(LoginContext& login, Step3Feature& step3, ItemUseFeature& use, NpcFeature& npc)
    : Change(step3.ClassHistory, step3.ClassIndex), _login(login), _step3(step3) {
    Change.Send = [&login](const Bytes& frame) { return login.Send(frame); };
    Change.Say = [&login](const std::string& text) {
        if (!text.empty()) login.Combat.Message(text);
    };
    Change.Box = [this](const std::string& text) {
        ZqHud* hud = _login.Hud();
        // Without an interface root there is nowhere to put a box, so the text goes out as a
        // combat message instead.
        if (!hud || !hud->Root()) return _login.Combat.Message(text);
        _boxes.push_back(ZqUiKit::Message(_login.Owned, hud->Ui, *hud->Root(), text, OkBox));
    };
    Change.Log = [&login](const std::string& line) { FieldShared::Log(login, line); };
    Change.NowMs = [&login] { return FieldShared::NowMs(login); };
    Change.OpenChoice = [this](const std::vector<const ClassDef*>& list, const ClassDef* base) {
        Offered = list;
        if (ZqClassWindows* windows = EnsureWindows()) windows->OpenClass(list, base);
    };
    Change.Changed = [this](const std::string& code) {
        // An empty code leaves the slot's class as it was, but the steps below still run. The
        // pending class change event is removed only once Changes is above zero.
        if (auto& selected = _login.Session.Selected; selected && !code.empty()) selected->ClassCode = code;
        Sync();
        CloseWindows();
        if (Change.Changes > 0) _login.App.Events.RemoveKind(EventKind::ClassChange);
        ++Effects;
        ZqWorldView* world = _login.World();
        PlayClassEffect(world ? world->Avatar().Get() : nullptr);
    };
    // Writes the class code only; the history reaches the model through Sync when OnFieldPacket
    // has had the reset result taken.
    Change.Reset = [this](const std::string& code) {
        if (auto& selected = _login.Session.Selected; selected && !code.empty()) selected->ClassCode = code;
    };
    login.Wiring += login.App.Router.Add(ZoneRank::Field, this, &FieldClass::OnFieldPacket);
    login.Wiring +=
        login.App.Frame.Add(TickRank::Field, "TickField class", [this] { Change.Tick(FieldShared::NowMs(_login)); });
    login.Wiring += npc.AddMenuTopic(NpcMenuRank::Field, [this, &npc](const EntityRef&, int code) {
        if (code == NpcPromote) {
            npc.CloseDialog();
            Change.Ask();
            return true;
        }
        if (code == NpcRefine) {
            npc.CloseDialog();
            Change.Refine();
            return true;
        }
        return false;
    });
    login.Wiring += use.UseWindowRequested.Connect([this](const ItemRef& item, const std::string& window) {
        if (window != "classrefine" || !item) return;
        const ZqSession& session = _login.Session;
        // The request names the bag as the storage, so the item's serial has to be one from the
        // bag. The log line is written only if the frame went out.
        const Bytes request = ZqStep3Feed::BuildUsePotion(CombatKind::Player, session.Base.ZoneIndex,
                                                          session.AvatarSerial, StorageCode::Bag, item->Serial);
        if (_login.Send(request)) FieldShared::Log(_login, Format("class refine capsule {0}", item->Serial));
    });
}

// Null means that there is no interface to hold the windows. Ask again for each use instead of
// keeping the pointer, since a change of interface destroys the windows made for the former one.
ZqClassWindows* FieldClass::EnsureWindows() {
    ZqHud* hud = _login.Hud();
    if (!hud || !hud->Root()) return nullptr;
    // A new interface takes new windows.
    if (_hud != hud) _windows.reset();
    _hud = hud;
    if (!_windows) {
        const auto tips =
            ZqTips{.Show =
                       [this](std::string_view key, std::string_view text, const Element& near, SpritePtr icon) {
                           // The interface is looked up at each call and not captured, so a tip
                           // request that comes when there is none does nothing.
                           if (ZqHud* shown = _login.Hud()) shown->ShowTip(this, key, text, near, icon);
                       },
                   .Hide =
                       [this](std::string_view key) {
                           if (ZqHud* shown = _login.Hud()) shown->HideTip(this, key);
                       }};
        _windows = std::make_unique<ZqClassWindows>(
            hud->Ui, *hud->Root(),
            ZqClassWindows::Requests{.ClassOk = [this](const ClassDef& c) { Confirm(c); },
                                     .ClassClosed = [this] { Offered.clear(); },
                                     .Tips = tips});
    }
    return _windows.get();
}

void FieldClass::CloseWindows() {
    // The lists are cleared before the null test, so they end up empty even if no window was ever
    // made.
    Offered.clear();
    RewardsShown.clear();
    if (!_windows) return;
    _windows->CloseClass();
    _windows->CloseReward();
}

// The boxes are also handed to the login's Owned and may live on there, while their answers
// capture this object. Those still open are therefore closed before it goes.
FieldClass::~FieldClass() {
    for (const auto& box : _boxes)
        if (box && box->Open()) box->Close();
}

void FieldClass::Sync() {
    _login.Step3.Abilities.ClassHistory = _step3.ClassHistory;
    // Touch follows the copy, so that whoever reacts to it finds the new history.
    _login.Step3.Touch();
}

void FieldClass::Ask(int text, std::function<void()> ok) {
    ZqHud* hud = _login.Hud();
    // With no interface nobody can be asked, so the action runs at once as though it had been
    // confirmed.
    if (!hud || !hud->Root()) return ok();
    // Boxes already answered are dropped before the new one is added, so the list does not grow
    // with each question.
    std::erase_if(_boxes, [](const auto& box) { return !box || !box->Open(); });
    _boxes.push_back(
        ZqUiKit::Message(_login.Owned, hud->Ui, *hud->Root(), ZqStep3Data::Text(text), ConfirmBox, std::move(ok)));
}

void FieldClass::Confirm(const ClassDef& chosen) {
    // The pointer and the captures below refer to the caller's ClassDef, which must therefore
    // outlive the boxes and the reward window; a temporary copy would not do.
    Change.Pick = &chosen;
    Ask(ZqClassChange::TextConfirm, [this, &chosen] {
        if (!Change.OffersReward(chosen)) {
            Change.Select(chosen, ZqClassChange::NoReward);
            return;
        }
        if (_windows) _windows->CloseClass();
        Offered.clear();
        // The list is filled before the window opens, because ConfirmReward checks the chosen
        // index against it.
        RewardsShown = ZqClassChange::Rewards(chosen);
        if (ZqClassWindows* windows = EnsureWindows())
            windows->OpenReward(RewardsShown, [this, &chosen](int reward) { ConfirmReward(chosen, reward); });
    });
}

void FieldClass::ConfirmReward(const ClassDef& chosen, int reward) {
    // With three rewards shown, 0 to 2 pass, while -1 and 3 are ignored.
    if (reward < 0 || reward >= int(RewardsShown.size())) return;
    // Once the list is empty no index is in range, so a second OK from the same window raises no
    // further box.
    RewardsShown.clear();
    Ask(ZqClassChange::TextConfirmReward,
        [this, &chosen, reward] { Change.Select(chosen, static_cast<uint8_t>(reward)); });
}

void FieldClass::PlayClassEffect(const CharacterView* view) {
    // The line names the scene object that shows the change; without a view there is nothing to show it on.
    if (view) FieldShared::Log(_login, "class change action on " + view->GetNode().Name);
}

bool FieldClass::OnFieldPacket(ZqOp op, ByteView body) {
    // Runs before the opcode is tested, so that a new character is noticed with whatever packet
    // brings it here. The half-finished choice belongs to the former character and must not carry
    // over.
    if (_character.Changed(_login, op)) {
        Change.Waiting.Lower();
        Change.Rewarded = false;
        Change.Pick = nullptr;
        CloseWindows();
    }
    // Only the class messages work with the other field works off; their rules are installed either way.
    if (op.Type != Op::change_class_command_zocl.Type || !ZqRecvRules::IsHandled(op)) return false;
    if (op == Op::change_class_command_zocl) {
        FieldShared::Log(_login, Format("{0} change class command", Op::change_class_command_zocl));
        // The event is added only while the history counts at most one promotion. With two or more
        // the command is logged and still counts as taken.
        if (ZqField::Promotions(_step3.ClassHistory) <= 1) {
            const auto& selected = _login.Session.Selected;
            const std::string text =
                Fill(FillStyle::Bare, ZqStep3Data::Text(TextCommand), selected ? selected->Name : std::string());
            // The finished text is captured by value, so the event keeps its wording if the
            // selected slot changes later.
            _login.App.Events.Add(
                EventKind::ClassChange, false, [text] { return text; }, nullptr, nullptr, FieldShared::NowMs(_login));
        }
        return true;
    }
    if (op == Op::class_change_other) {
        const auto other = ZqMessages::TryRead<class_change_other>(body);
        // An unreadable body or a player who is not in the model gives null: the message is still
        // taken, but no effect is counted.
        if (const EntityRef player = other ? _login.Model.TryGet(ObjKind::Player, other->dwPlayerSerial) : nullptr) {
            ++Effects;
            ZqWorldView* world = _login.World();
            PlayClassEffect(world ? world->ViewOf(player.get()) : nullptr);
        }
        return true;
    }
    const bool taken = Change.OnPacket(op, body);
    // Change has to handle the packet first, so that Sync copies the history as it stands after
    // the reset.
    if (taken && op == Op::init_class_result_zocl) Sync();
    return taken;
}

}  // namespace zq
