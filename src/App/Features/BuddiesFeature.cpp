/*
 * Keeps the buddy list of the current character in step with the server and turns the player's
 * wishes into requests. A tick asks for the list once per character in the world; after that the
 * server's messages change List, and its Changed signal is emitted so that listeners can follow.
 * Adding and deleting only send a request: the list itself changes when the result message
 * arrives. An incoming ask becomes a yes/no event whose answer goes back to the server. The window
 * is built on first toggle and reaches this class through callbacks.
 */
#include "App/Features/BuddiesFeature.h"

#include "App/Core/LoginContext.h"
#include "App/Features/GuildBoardFeature.h"
#include "App/Features/SocialFeature.h"
#include "Base/Text.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/BuddyRecords.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Buddy/ZqBuddyWindow.h"

namespace zq {
namespace {

// Sent in place of index and serial when a buddy is added by typed name, where no player entity is
// at hand.
constexpr uint16_t NoIndex = 0xFFFF;
constexpr uint32_t NoSerial = 0xFFFFFFFF;

std::string NameOf(const TextField<ZqBuddyList::NameField>& field) {
    return ZqText::CStr(ByteView(field));
}

}  // namespace

BuddiesFeature::BuddiesFeature(LoginContext& context, SocialFeature& social, GuildBoardFeature& guild)
    : _context(context), _social(social), _guild(guild) {
    AppContext& app = context.App;
    context.Wiring += app.Router.Add(ZoneRank::Social, this, &BuddiesFeature::OnBuddyPacket);
    context.Wiring += app.Frame.Add(TickRank::NpcStubs, "buddies", [this] { TickBuddies(); });
    context.Wiring += app.Commands.Add(Command::CharMenuBuddy, [this](int serial) {
        // The command carries only a serial, so the player is looked up when it runs; one who has
        // left the world makes the command return false.
        const EntityRef player = _context.Model.TryGet(ObjKind::Player, static_cast<uint32_t>(serial));
        if (!player) return false;
        CharMenuBuddy(player);
        return true;
    });
    // The guild tab lists the own guild, which a new guild, or none, changes.
    context.Wiring += guild.IdentityCopied.Connect([this](uint8_t) {
        // The window exists only after the first ToggleBuddy, so each use outside it checks for
        // null.
        if (_window) _window->Refresh();
    });
    context.Wiring += app.Commands.Add(Command::ToggleBuddy, [this](int) {
        ToggleBuddy();
        return true;
    });
    context.Wiring += app.Close.Add(CloseRank::Buddy, Closable{.Id = CloseId,
                                                               .Name = "buddy",
                                                               .IsOpen = [this] { return _window && _window->Open(); },
                                                               .Close =
                                                                   [this] {
                                                                       if (_window) _window->Close();
                                                                   }});
}

// Defined here, where the window's type is complete for its destruction.
BuddiesFeature::~BuddiesFeature() = default;

std::string BuddiesFeature::BuddyErrorText(int code) {
    const int32_t id = ZqBuddyList::ErrorTextId(code);
    // Only the OtherError text takes the code as an argument; the other texts are shown as they
    // are.
    return id == ZqBuddyList::OtherError ? ZqLang::Printf(ZqStep3Data::Text(id), code) : ZqStep3Data::Text(id);
}

void BuddiesFeature::Say(const std::string& text) const {
    _context.Combat.Message(text);
}

std::string BuddiesFeature::OwnName() const {
    const ZqSession& session = _context.Session;
    return session.Selected ? session.Selected->Name : std::string();
}

// Says the reason itself, so a caller just returns on true. A full list is reported before a name
// already listed.
bool BuddiesFeature::Refused(const std::string& name) const {
    if (List.Full()) {
        Say(ZqStep3Data::Text(TextFull));
        return true;
    }
    if (List.FindName(name)) {
        Say(ZqStep3Data::Text(TextListed));
        return true;
    }
    return false;
}

void BuddiesFeature::AskAdd(uint16_t index, uint32_t serial, const std::string& name) {
    // Counts only requests that SendStub reports as sent.
    if (_social.SendStub(ZqBuddyList::BuildAdd(index, serial, name),
                         Format("{0} buddy add {1}", Op::buddy_add_request_clzo, name)))
        ++BuddyRequests;
}

void BuddiesFeature::CharMenuBuddy(const EntityRef& player) {
    if (!player || player->Name.empty() || Refused(player->Name)) return;
    AskAdd(player->Index, player->Serial, player->Name);
}

void BuddiesFeature::BuddyAddByName(std::string name) {
    // Trimmed first, so " Ann " is compared and sent as "Ann", and a name of blanks counts as
    // empty.
    name = std::string(Trim(name));
    if (name.empty() || name == OwnName()) {
        Say(ZqStep3Data::Text(TextNoName));
        return;
    }
    if (Refused(name)) return;
    AskAdd(NoIndex, NoSerial, name);
}

// The entry stays listed until buddy_del_result comes back with code 0.
void BuddiesFeature::BuddyDelete(uint32_t serial) {
    _social.SendStub(ZqBuddyList::BuildDelete(serial),
                     Format("{0} buddy delete {1}", Op::buddy_del_request_clzo, serial));
}

void BuddiesFeature::ToggleBuddy() {
    ZqHud* hud = _context.Hud();
    // Without a HUD root there is nothing to hang the window on, so the toggle does nothing.
    if (!hud || !hud->Root()) return;
    if (!_window) {
        ZqBuddyWindow::Requests requests{
            .Whisper =
                [this](const std::string& name) {
                    // The HUD is fetched anew at each whisper, because the callback outlives this
                    // call and the HUD may be gone by then.
                    if (ZqHud* h = _context.Hud()) {
                        h->SetInput("/" + name + " ");
                        h->FocusChat();
                    }
                },
            .AddByName = [this](const std::string& name) { BuddyAddByName(name); },
            .Delete = [this](uint32_t serial) { BuddyDelete(serial); },
            .GuildMembers =
                [this] {
                    std::vector<ZqBuddyWindow::Member> members;
                    // The members are copied into the window's own type on each call, so the
                    // window sees the guild board as it is at that moment.
                    for (const ZqGuildBoard::Member& m : _guild.GuildBoard.Members)
                        members.push_back({.Name = m.Name, .Serial = m.Serial, .Online = m.Online, .Map = m.Map});
                    return members;
                },
            .MapName =
                [](uint8_t map) {
                    const MapEntry* entry = ZqTables::Map(map);
                    // An unknown map code and a map without a name both give an empty string.
                    return entry && !entry->name.empty() ? ZqLang::Data(entry->name) : std::string();
                },
            .SelfSerial = [this] { return _context.Step3.SelfSerial; },
        };
        _window = std::make_unique<ZqBuddyWindow>(hud->Ui, *hud->Root(), List, std::move(requests));
    }
    if (_window->Open()) {
        _window->Close();
    } else {
        _window->Show();
    }
}

bool BuddiesFeature::InOwnGuild(const std::string& name) const {
    // The guild tells of its own members' coming and going.
    return _guild.GuildBoard.FindByName(name) != nullptr;
}

void BuddiesFeature::Event(bool question, std::string text, std::function<void()> yes, std::function<void()> no) {
    // The event takes a function for its text, so the finished string is moved into one. The time
    // is the real clock times 1000, cut to a whole number: 12.5 becomes 12500.
    _context.App.Events.Add(
        EventKind::Buddy, question, [text = std::move(text)] { return text; }, std::move(yes), std::move(no),
        static_cast<int64_t>(_context.App.Clock.Real * 1000));
}

void BuddiesFeature::TickBuddies() {
    const uint32_t self = _context.Step3.SelfSerial;
    // Checked before the early return below, so the old character's list goes even when the new
    // serial is 0 or the session is not in the world.
    if (self != _for) {
        // Another character: its list comes afresh.
        _for = self;
        _asked = false;
        _askName.clear();
        List.Clear();
        if (_window) _window->Close();
    }
    // A serial of 0 means no character is known yet; the request then waits for a later tick.
    if (_asked || self == 0 || _context.Session.State != SessionState::InWorld) return;
    _asked = true;
    _social.SendStub(ZqBuddyList::BuildDownload(), Format("{0} buddy download", Op::buddy_download_request_clzo));
}

bool BuddiesFeature::OnBuddyPacket(ZqOp op, ByteView body) {
    // Messages of other types are turned away before any body is read.
    if (op.Type != Op::buddy_download_request_clzo.Type) return false;
    if (op == Op::buddy_download_result_zocl) {
        // Cleared first, because Parse fills the states along with the list and old serials would
        // otherwise stay.
        List.States.clear();
        List.Buddies = ZqBuddyList::Parse(body, &List.States);
        List.Changed.Emit();
    } else if ((op == Op::buddy_login_inform || op == Op::buddy_pos_inform_zocl) && ZqMessages::Fits(op, false, body)) {
        // Both messages lay the buddy's place out alike.
        const auto at = DecodeRecord<buddy_login_inform>(body);
        const uint32_t serial = at.dwSerial;
        // The state is kept even for a serial not in the list; only the notice needs an entry, for
        // its name.
        List.States[serial] = {true, at.byMapCode, at.byRegion};
        const ZqBuddyList::Entry* buddy = List.Find(serial);
        // A place update runs through the same branch without a notice, and guild members are left
        // out because the guild already announces them.
        if (op == Op::buddy_login_inform && buddy && !InOwnGuild(buddy->Name)) {
            Say(ZqLang::Printf(ZqStep3Data::Text(TextLoggedIn), buddy->Name));
            ++Notices;
        }
        List.Changed.Emit();
    } else if (op == Op::buddy_off_reged_player_inform_zocl && ZqMessages::Fits(op, false, body)) {
        const uint32_t serial = DecodeRecord<_buddy_off_reged_player_inform_zocl>(body).dwSerial;
        // A default state takes the place of the old one, so the last map and region go too.
        List.States[serial] = {};
        const ZqBuddyList::Entry* buddy = List.Find(serial);
        if (buddy && !InOwnGuild(buddy->Name)) {
            Say(ZqLang::Printf(ZqStep3Data::Text(TextLoggedOff), buddy->Name));
            ++Notices;
        }
        List.Changed.Emit();
    } else if (op == Op::buddy_add_fail_zocl && Holds(body, &_buddy_add_fail_zocl::byRetCode)) {
        // The code alone is the answer; the name behind it is not read.
        const uint8_t code = DecodeRecord<_buddy_add_fail_zocl>(body).byRetCode;
        // Code 0 is no error and is passed over silently, though the message still counts as
        // handled.
        if (code != 0) Say(BuddyErrorText(code));
    } else if (op == Op::buddy_add_ask_zocl && ZqMessages::Fits(op, false, body)) {
        OnAsk(body);
    } else if (op == Op::buddy_add_result && ZqMessages::Fits(op, false, body)) {
        OnAnswerResult(body);
    } else if (op == Op::buddy_del_result && ZqMessages::Fits(op, false, body)) {
        const auto deleted = DecodeRecord<buddy_del_result>(body);
        if (deleted.byRetCode != 0) {
            Say(BuddyErrorText(deleted.byRetCode));
        } else {
            // Removed by the serial the server names, not by what was last requested.
            List.Remove(deleted.dwSerial);
            List.Changed.Emit();
        }
    } else {
        // The size checks are part of the conditions above, so a known message with a body that
        // does not fit ends here as not handled.
        return false;
    }
    return true;
}

void BuddiesFeature::OnAsk(ByteView body) {
    const auto ask = DecodeRecord<_buddy_add_ask_zocl>(body);
    const uint16_t index = ask.wAskerIndex;
    const uint32_t serial = ask.dwAskerSerial;
    const std::string name = NameOf(ask.wszAskerName);
    // Kept for OnAnswerResult, which looks the asker's name up by serial; a repeated ask
    // overwrites it.
    _askName[serial] = name;
    // Index, serial and name are captured by value, since the player may answer long after the
    // packet body is gone.
    const auto answer = [this, index, serial, name](bool accept) {
        _social.SendStub(ZqBuddyList::BuildAnswer(accept, index, serial),
                         Format("{0} buddy answer {1} to {2}", Op::buddy_add_answer_clzo, accept ? 1 : 0, name));
    };
    Event(true, ZqLang::Printf(ZqStep3Data::Text(TextAsked), name), _social.Guarded([answer] { answer(true); }),
          _social.Guarded([answer] { answer(false); }));
}

void BuddiesFeature::OnAnswerResult(ByteView body) {
    const auto result = DecodeRecord<buddy_add_result>(body);
    // An error ends it here: the list stays as it was and no event is added.
    if (result.byRetCode != 0) {
        Say(BuddyErrorText(result.byRetCode));
        return;
    }
    const bool accepted = result.bAccept != 0;
    const uint32_t asker = result.dwAskerSerial;
    const uint32_t target = result.dwTargetSerial;
    const std::string name = NameOf(result.wszName);
    // The same result message serves both sides; this tells whether the own character was the one
    // who asked.
    const bool mine = asker == _context.Step3.SelfSerial;
    if (!accepted) {
        // Only the asker is told of a refusal; the one who refused already knows.
        if (mine) Event(false, ZqLang::Printf(ZqStep3Data::Text(TextRefused), name), nullptr, nullptr);
        return;
    }
    // The buddy is the other side of the pair: if 7 asked 9, character 7 lists serial 9 and
    // character 9 lists serial 7.
    const uint32_t serial = mine ? target : asker;
    const auto remembered = _askName.find(asker);
    // The asked side lists the asker under the name remembered from the ask; the asker, or a side
    // with no remembered ask, takes the name in the result.
    const std::string buddy = mine || remembered == _askName.end() ? name : remembered->second;
    List.AddNew(buddy, serial);
    List.Changed.Emit();
    Event(false, ZqLang::Printf(ZqStep3Data::Text(TextAccepted), name), nullptr, nullptr);
}

}  // namespace zq
