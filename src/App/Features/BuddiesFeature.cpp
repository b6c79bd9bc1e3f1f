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
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Buddy/ZqBuddyWindow.h"

namespace zq {
namespace {

constexpr uint16_t NoIndex = 0xFFFF;
constexpr uint32_t NoSerial = 0xFFFFFFFF;

std::string NameAt(ByteView body, size_t at) {
    return ZqText::CStr(body.subspan(at, std::min(ZqBuddyList::NameField, body.size() - at)));
}

}  // namespace

BuddiesFeature::BuddiesFeature(LoginContext& context, SocialFeature& social, GuildBoardFeature& guild)
    : _context(context), _social(social), _guild(guild) {
    AppContext& app = context.App;
    context.Wiring += app.Router.Add(ZoneRank::Social, this, &BuddiesFeature::OnBuddyPacket);
    context.Wiring += app.Frame.Add(TickRank::NpcStubs, "buddies", [this] { TickBuddies(); });
    context.Wiring += app.Commands.Add(Command::CharMenuBuddy, [this](int serial) {
        const EntityRef player = _context.Model.TryGet(ObjKind::Player, static_cast<uint32_t>(serial));
        if (!player) return false;
        CharMenuBuddy(player);
        return true;
    });
    // The guild tab lists the own guild, which a new guild, or none, changes.
    context.Wiring += guild.IdentityCopied.Connect([this](uint8_t) {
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

BuddiesFeature::~BuddiesFeature() = default;

std::string BuddiesFeature::BuddyErrorText(int code) {
    const int32_t id = ZqBuddyList::ErrorTextId(code);
    return id == ZqBuddyList::OtherError ? ZqLang::Printf(ZqStep3Data::Text(id), code) : ZqStep3Data::Text(id);
}

void BuddiesFeature::Say(const std::string& text) const {
    _context.Combat.Message(text);
}

std::string BuddiesFeature::OwnName() const {
    const ZqSession& session = _context.Session;
    return session.Selected ? session.Selected->Name : std::string();
}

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
    if (_social.SendStub(ZqBuddyList::BuildAdd(index, serial, name), "(31,8) buddy add " + name)) ++BuddyRequests;
}

void BuddiesFeature::CharMenuBuddy(const EntityRef& player) {
    if (!player || player->Name.empty() || Refused(player->Name)) return;
    AskAdd(player->Index, player->Serial, player->Name);
}

void BuddiesFeature::BuddyAddByName(std::string name) {
    name = std::string(Trim(name));
    if (name.empty() || name == OwnName()) {
        Say(ZqStep3Data::Text(TextNoName));
        return;
    }
    if (Refused(name)) return;
    AskAdd(NoIndex, NoSerial, name);
}

void BuddiesFeature::BuddyDelete(uint32_t serial) {
    _social.SendStub(ZqBuddyList::BuildDelete(serial), Format("(31,15) buddy delete {0}", serial));
}

void BuddiesFeature::ToggleBuddy() {
    ZqHud* hud = _context.Hud();
    if (!hud || !hud->Root()) return;
    if (!_window) {
        ZqBuddyWindow::Requests requests{
            .Whisper =
                [this](const std::string& name) {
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
                    for (const ZqGuildBoard::Member& m : _guild.GuildBoard.Members)
                        members.push_back({.Name = m.Name, .Serial = m.Serial, .Online = m.Online, .Map = m.Map});
                    return members;
                },
            .MapName =
                [](uint8_t map) {
                    const MapEntry* entry = ZqTables::Map(map);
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
    _context.App.Events.Add(
        EventKind::Buddy, question, [text = std::move(text)] { return text; }, std::move(yes), std::move(no),
        static_cast<int64_t>(_context.App.Clock.Real * 1000));
}

void BuddiesFeature::TickBuddies() {
    const uint32_t self = _context.Step3.SelfSerial;
    if (self != _for) {
        // Another character: its list comes afresh.
        _for = self;
        _asked = false;
        _askName.clear();
        List.Clear();
        if (_window) _window->Close();
    }
    if (_asked || self == 0 || _context.Session.State != SessionState::InWorld) return;
    _asked = true;
    _social.SendStub(ZqBuddyList::BuildDownload(), "(31,3) buddy download");
}

bool BuddiesFeature::OnBuddyPacket(ZqOp op, ByteView body) {
    if (op.Type != ZqBuddyList::Download.Type) return false;
    const ByteReader in(body);
    if (op == ZqBuddyList::DownloadResult) {
        List.States.clear();
        List.Buddies = ZqBuddyList::Parse(body, &List.States);
        List.Changed.Emit();
    } else if ((op == ZqBuddyList::LoggedIn || op == ZqBuddyList::Position) && body.size() >= 6) {
        const uint32_t serial = in.U32At(0);
        List.States[serial] = {true, body[4], body[5]};
        const ZqBuddyList::Entry* buddy = List.Find(serial);
        if (op == ZqBuddyList::LoggedIn && buddy && !InOwnGuild(buddy->Name)) {
            Say(ZqLang::Printf(ZqStep3Data::Text(TextLoggedIn), buddy->Name));
            ++Notices;
        }
        List.Changed.Emit();
    } else if (op == ZqBuddyList::LoggedOff && body.size() >= 4) {
        const uint32_t serial = in.U32At(0);
        List.States[serial] = {};
        const ZqBuddyList::Entry* buddy = List.Find(serial);
        if (buddy && !InOwnGuild(buddy->Name)) {
            Say(ZqLang::Printf(ZqStep3Data::Text(TextLoggedOff), buddy->Name));
            ++Notices;
        }
        List.Changed.Emit();
    } else if (op == ZqBuddyList::AddFail && !body.empty()) {
        if (body[0] != 0) Say(BuddyErrorText(body[0]));
    } else if (op == ZqBuddyList::AddAsk && body.size() >= 23) {
        OnAsk(body);
    } else if (op == ZqBuddyList::AnswerResult && body.size() >= 29) {
        OnAnswerResult(body);
    } else if (op == ZqBuddyList::DeleteResult && body.size() >= 5) {
        if (body[0] != 0) {
            Say(BuddyErrorText(body[0]));
        } else {
            List.Remove(in.U32At(1));
            List.Changed.Emit();
        }
    } else {
        return false;
    }
    return true;
}

void BuddiesFeature::OnAsk(ByteView body) {
    const ByteReader in(body);
    const uint16_t index = in.U16At(0);
    const uint32_t serial = in.U32At(2);
    const std::string name = NameAt(body, 6);
    _askName[serial] = name;
    const auto answer = [this, index, serial, name](bool accept) {
        _social.SendStub(ZqBuddyList::BuildAnswer(accept, index, serial),
                         Format("(31,12) buddy answer {0} to {1}", accept ? 1 : 0, name));
    };
    Event(true, ZqLang::Printf(ZqStep3Data::Text(TextAsked), name), _social.Guarded([answer] { answer(true); }),
          _social.Guarded([answer] { answer(false); }));
}

void BuddiesFeature::OnAnswerResult(ByteView body) {
    if (body[0] != 0) {
        Say(BuddyErrorText(body[0]));
        return;
    }
    const ByteReader in(body);
    const bool accepted = body[1] != 0;
    const uint32_t asker = in.U32At(2);
    const uint32_t target = in.U32At(8);
    const std::string name = NameAt(body, 12);
    const bool mine = asker == _context.Step3.SelfSerial;
    if (!accepted) {
        if (mine) Event(false, ZqLang::Printf(ZqStep3Data::Text(TextRefused), name), nullptr, nullptr);
        return;
    }
    const uint32_t serial = mine ? target : asker;
    const auto remembered = _askName.find(asker);
    const std::string buddy = mine || remembered == _askName.end() ? name : remembered->second;
    List.AddNew(buddy, serial);
    List.Changed.Emit();
    Event(false, ZqLang::Printf(ZqStep3Data::Text(TextAccepted), name), nullptr, nullptr);
}

}  // namespace zq
