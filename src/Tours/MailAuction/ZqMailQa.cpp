/*
 * Runs one role of a mail and auction check, seller, buyer or settle, against a local server. The
 * constructor spawns Main, a coroutine that waits for the app, refuses other hosts, enters the
 * world and runs the role's steps one after another. At the end it compares the client's bag and
 * purse with the server's and writes a done file. The small accessors read live state through Tour
 * and mostly need a login, so code that may run without one asks through SafeBool or inside a
 * guarded step.
 */
#include "Tours/MailAuction/ZqMailQa.h"

#include <algorithm>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/AuctionFeature.h"
#include "App/Features/MailFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Lobby/LobbyLink.h"
#include "Base/Console.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Game/Character/Step3Model.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Services/AppVersion.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Tours/Smoke/ZqMorningQa.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Auction/ZqAuctionWindows.h"
#include "UI/Windows/Mail/ZqMailWindows.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

TourParams MailParams(std::span<const std::string> arguments) {
    TourParams params = FeatureTourParams(ZqMailQa::Option, ZqMailQa::AdminOption, "ZQ mail QA", "[zq mailqa] ");
    // The role leads the picture names, so seller and buyer runs can share a folder without their
    // pictures colliding.
    params.ShotPrefix = TourHarness::Arg(arguments, ZqMailQa::RoleOption).value_or("seller");
    params.ShotFramesBefore = 4;
    params.ShotLine = ShotNote::Name;
    // A test server on this machine or on a private network of 172.16.0.0/12; the console is asked there too.
    params.IsLocalHost = [](std::string_view host) { return TourHarness::LoopbackOrPrivate172(host); };
    params.AdminAtLoginHost = true;
    params.DeadlineFirst = true;
    return params;
}

}  // namespace

// The names must match the table in RunSteps, whose lookup takes a match for granted. An unknown
// role has no steps, and RunSteps then also leaves out the comparison with the server.
std::vector<std::string_view> ZqMailQa::StepsOf(std::string_view role) {
    if (role == "seller") return {"mail send", "auction register"};
    if (role == "buyer") return {"mail receive", "auction buy"};
    if (role == "settle") return {"settle"};
    return {};
}

// Equal when the squared distance over all four channels is under 1e-10, a distance of 0.00001.
// One channel off by 1/255 gives about 0.000015 and counts as different.
bool ZqMailQa::SameColor(const Color& a, const Color& b) {
    const auto sq = [](float x) { return static_cast<double>(x) * x; };
    return sq(a.R - b.R) + sq(a.G - b.G) + sq(a.B - b.B) + sq(a.A - b.A) < 1e-10;
}

// Takes the lowest slot whose single stack is large enough; stacks are not added up. With least 3
// and stacks of 1, 3 and 5 in slots 2, 4 and 9, slot 4 is chosen. A Dur of 0 counts as one piece,
// an empty `listed` excludes nothing, and no match gives an empty item.
HeldItem ZqMailQa::Pick(const std::vector<HeldItem>& bag, int table, int index, int least,
                        const std::function<bool(const InvItem&)>& listed) {
    HeldItem found;
    for (const HeldItem& item : bag) {
        if (!item || static_cast<int>(item->Table) != table || item->Index != index) continue;
        if (static_cast<int64_t>(std::max<uint32_t>(item->Dur, 1)) < least || (listed && listed(*item))) continue;
        if (!found || item->Slot < found->Slot) found = item;
    }
    return found;
}

// Brings the console's reply into exactly the text that Holdings builds, because the two are
// compared as strings. A slot line whose sixth word is 2:15 and whose eighth is 4 becomes "2:15
// x4". The first money line is taken over word for word; without one the text starts with an empty
// entry and cannot match.
std::string ZqMailQa::ServerHoldings(const std::vector<std::string>& reply) {
    std::string money;
    std::vector<std::string> items;
    for (const std::string& line : reply) {
        const std::vector<std::string_view> fields = Split(line, " ");
        if (fields.size() == 4 && fields[0] == "rizazi" && fields[2] == "gold" && money.empty()) money = line;
        if (fields.size() >= 8 && fields[0] == "slot" && fields[4] == "item" && fields[6] == "amount")
            items.push_back(Format("{0} x{1}", fields[5], fields[7]));
    }
    std::ranges::sort(items);
    items.insert(items.begin(), money);
    return Join(items, ", ");
}

// Empty lines are dropped: two texts with a blank line between them become "a | b".
std::string ZqMailQa::OneLine(std::string_view text) {
    std::vector<std::string_view> lines;
    for (const std::string_view line : SplitLines(text)) {
        if (!line.empty()) lines.push_back(line);
    }
    return Join(lines, " | ");
}

ZqMailQa::ZqMailQa(ZqGameApp& app, std::span<const std::string> arguments)
    : Role(TourHarness::Arg(arguments, RoleOption).value_or("seller")),
      Peer(TourHarness::Arg(arguments, PeerOption).value_or("")),
      Tour(MailParams(arguments), arguments),
      _app(app),
      _roads(Tour) {
    // Set before Main is spawned, since its first wait already asks Tour for the game.
    Tour.App = &app;
    _tasks.Spawn(Main());
}

ZqMailQa::~ZqMailQa() {
    // The coroutines use this object and Tour, so they are cancelled before the app pointer is
    // cleared.
    _tasks.CancelAll();
    Tour.App = nullptr;
}

// Needs a login: the result of OfLogin is used without a test, here and in Auction.
MailFeature& ZqMailQa::Mail() const {
    return FeatureOf<MailFeature>(*Tour.Game().OfLogin());
}

AuctionFeature& ZqMailQa::Auction() const {
    return FeatureOf<AuctionFeature>(*Tour.Game().OfLogin());
}

ZqMail& ZqMailQa::Post() const {
    return Mail().Mail;
}

ZqAuction& ZqMailQa::Lots() const {
    return Auction().Auction();
}

ZqMailWindows& ZqMailQa::MailWindows() const {
    // Throws instead of returning null, so a step that needs the windows breaks off here and not
    // at some later use.
    ZqMailWindows* windows = Mail().MailWindows();
    if (!windows) throw std::logic_error("no mail windows");
    return *windows;
}

ZqAuctionWindows& ZqMailQa::AuctionWindows() const {
    ZqAuctionWindows* windows = Auction().Windows();
    if (!windows) throw std::logic_error("no auction windows");
    return *windows;
}

bool ZqMailQa::MailListOpen() const {
    // MailWindows throws while there are no windows; through SafeBool that becomes an answer
    // instead of the end of a step.
    return TourHarness::SafeBool([this] { return MailWindows().ListOpen(); });
}

// The number by which the admin commands in Give and RunSteps address this player.
int ZqMailQa::Socket() const {
    return Tour.Session().Base.ZoneIndex;
}

int64_t ZqMailQa::Gold() const {
    return Tour.Login().Step3.Gold;
}

int64_t ZqMailQa::Rizazi() const {
    return Tour.Login().Step3.Rizazi;
}

std::vector<HeldItem> ZqMailQa::Bag() const {
    return Tour.Login().Step3.Inventory.InStorage(StorageCode::Bag);
}

// Leaves out items that are already listed in the auction, so a step does not pick the same item
// twice.
HeldItem ZqMailQa::BagItem(int table, int index, int least) const {
    const AuctionFeature& auction = Auction();
    return Pick(Bag(), table, index, least, [&auction](const InvItem& item) { return auction.IsAuctionListed(item); });
}

// Must keep the format of ServerHoldings, for example "rizazi 5 gold 100, 1:7 x1, 2:15 x4". Both
// sides sort as text, so "10:3" comes before "2:15" in each, and both put the money in front after
// sorting.
std::string ZqMailQa::Holdings() const {
    std::vector<std::string> items;
    for (const HeldItem& item : Bag()) {
        if (item)
            items.push_back(Format("{0}:{1} x{2}", int(item->Table), item->Index, std::max<uint32_t>(item->Dur, 1)));
    }
    std::ranges::sort(items);
    items.insert(items.begin(), Format("rizazi {0} gold {1}", Rizazi(), Gold()));
    return Join(items, ", ");
}

// Adds up all potion stacks, unlike Pick, which looks at one stack at a time.
int ZqMailQa::Potions() const {
    int count = 0;
    for (const HeldItem& item : Bag()) {
        if (item && static_cast<int>(item->Table) == PotionTable && item->Index == PotionIndex)
            count += static_cast<int>(std::max<uint32_t>(item->Dur, 1));
    }
    return count;
}

std::string ZqMailQa::T(int id) {
    return ZqStep3Data::Text(id);
}

std::optional<std::string> ZqMailQa::Box() {
    const std::shared_ptr<ZqUiKit::MessageBox> box = ZqUiKit::LastMessage;
    // The last message is still held after it has been closed, so the pointer alone does not mean
    // that a box is showing.
    if (!box || !box->Open()) return std::nullopt;
    return box->Text;
}

bool ZqMailQa::BoxStarts(int text) {
    const std::optional<std::string> box = Box();
    return box && box->starts_with(T(text));
}

void ZqMailQa::PressOk() {
    if (const std::shared_ptr<ZqUiKit::MessageBox> box = ZqUiKit::LastMessage) box->PressOk();
}

Task<> ZqMailQa::Shot(std::string name) {
    co_await Tour.Shot(std::move(name));
}

void ZqMailQa::ToggleInventory() {
    Tour.Windows().Toggle(ZqWindows::Kind::Inventory);
}

// The wait ends after 8 s whether or not the item came, so the caller has to look for itself.
Task<> ZqMailQa::Give(std::string code, int amount, std::function<bool()> arrived) {
    Tour.Admin(Format("/player give {0} {1} {2}", Socket(), code, amount));
    co_await Tour.Until(arrived, 8);
}

Task<EntityRef> ZqMailQa::GoToNpc(std::function<bool(const StoreEntry&)> want) {
    co_return co_await _roads.NearNpc(std::move(want), {.OffsetX = 14, .OffsetZ = 8});
}

// The merchant is recognised by having RegisterMenu in its menu, whichever entry `code` then
// chooses. If none is found, the failed check is recorded and the method returns with nothing
// opened.
Task<> ZqMailQa::OpenAuction(int code) {
    const EntityRef broker = co_await GoToNpc(
        [](const StoreEntry& store) { return std::ranges::find(store.menu, RegisterMenu) != store.menu.end(); });
    if (!Tour.Check("the auction merchant is in view", broker != nullptr)) co_return;
    NpcFeature& npcs = FeatureOf<NpcFeature>(*Tour.Game().OfLogin());
    npcs.Talk(broker);
    co_await Tour.Until([this] { return _app.Hud && _app.Hud->NpcDialog && _app.Hud->NpcDialog->DialogOpen(); }, 5);
    // The menu looks the same for the other entries, so its picture is taken for one code only.
    if (code == RegisterMenu) co_await Shot("npc_menu");
    npcs.NpcMenu(broker, code);
    co_await Tour.Wait(0.6);
}

// Holds the next search back until no request is running and 600 ms have passed since the last
// result: after a result at 10000 ms it opens at 10600. It gives up waiting after 5 s.
Task<> ZqMailQa::SearchGate() {
    co_await Tour.Until([this] { return !Lots().Busy && Auction().NowMs() - Lots().LastResultMs >= 600; }, 5);
}

Task<bool> ZqMailQa::Enter() {
    const ZqGameConfig& config = _app.App.Config;
    // A failed login is the failed check "login", so that it never ends the run with 0.
    const bool entered =
        co_await _roads.Enter({.Account = config.Account, .Password = _app.App.Password, .Name = _name, .RaceSex = 0});
    if (!entered || !TourHarness::SafeBool([this] { return Tour.Session().State == SessionState::InWorld; }))
        co_return false;
    co_await _roads.CharacterLoaded(30);
    const int map = Tour.Session().Base.MapIndex;
    Tour.Write(Format("in world: map {0}, socket {1}, bags {2}, gold {3}, rizazi {4}", TourRoads::MapCode(map),
                      Socket(), Tour.Login().Step3.BagNum, Gold(), Rizazi()));
    Tour.Admin("/gm as " + _name + " matchless");
    Tour.CloseWindows();
    Tour.CloseDialogs();
    // The check repeats the condition because the wait also ends at its deadline, without saying
    // which of the two happened.
    co_await Tour.Until([this] { return Mail().Mail.Requested; }, 10);
    Tour.Check("(58,3) mail list requested at the world entry",
               TourHarness::SafeBool([this] { return Mail().Mail.Requested; }));
    // Requested only says that the list was asked for; the pause leaves the answer time to arrive
    // before the steps begin.
    co_await Tour.Wait(2);
    co_return true;
}

Task<> ZqMailQa::RunSteps() {
    using Body = Task<> (ZqMailQa::*)();
    const std::vector<std::pair<std::string_view, Body>> steps = {
        {"mail send", &ZqMailQa::SellerMail},   {"auction register", &ZqMailQa::SellerAuction},
        {"mail receive", &ZqMailQa::BuyerMail}, {"auction buy", &ZqMailQa::BuyerAuction},
        {"settle", &ZqMailQa::Settle},
    };
    for (const std::string_view name : StepsOf(Role)) {
        const auto step = std::ranges::find(steps, name, &std::pair<std::string_view, Body>::first);
        // The member pointer is copied into the closure, so the step does not depend on the loop's
        // iterator.
        co_await Tour.Step(std::string(name), [this, body = step->second] { return (this->*body)(); });
    }
    if (StepsOf(Role).empty()) co_return;
    // What the steps moved, the server holds too: nothing was lost or made on the way.
    co_await Tour.Wait(1);
    const std::string server = ServerHoldings(Tour.QuietAdmin(Format("/player inv {0} 0", Socket())));
    const std::string client = Holdings();
    Tour.Check("the bag and the purse agree with the server's", server == client,
               server == client ? client : Format("client {0} / server {1}", client, server));
}

Task<> ZqMailQa::Main() {
    const auto appeared = [this] { return Tour.Game().Started && Tour.Game().Lobby.Lobby() != nullptr; };
    // The wait ends at its deadline before it looks again, so what decides is whether the controller is there now.
    co_await Tour.Until(appeared, Tour.Params.AppWaitSeconds);
    if (!TourHarness::SafeBool(appeared) || !Tour.HostIsLocal()) {
        Console::Warning("[zq mailqa] local stack only");
        if (_app.App.Quit) _app.App.Quit(NotLocalExit);
        co_return;
    }
    _name = _app.App.Config.CharName;
    // An empty folder means a run without a log file, and without the done file below.
    if (!Tour.Folder.empty()) Tour.Log.Open(Tour.Folder / Format("mailqa_{0}.log", Role), false);
    const Vec2i screen = Engine::Exists() ? Engine::Current().GetWindow().Size() : Vec2i(0);
    Tour.Write(Format("=== mail / auction QA {0} role {1} peer {2}, build {3}, screen {4}x{5}, lang {6}", _name, Role,
                      Peer, AppVersion(), screen.x, screen.y, ZqLang::Code()));
    // Whatever goes wrong outside a step is a failed check, so that the run still reaches its end and exit code.
    co_await Tour.Guard("tour", [this]() -> Task<> {
        // The steps need a character in the world, so a failed entry skips them and goes straight
        // to the closing part.
        if (co_await Enter()) co_await RunSteps();
    });
    // The done file follows the totals line, so that whoever waits for it finds the log whole.
    co_await Tour.LeaveAndQuit(2, [this] {
        if (!Tour.Folder.empty())
            ZqMorningQa::WriteWhole(Tour.Folder / Format("done_{0}.txt", Role),
                                    Format("{0} {1}", Tour.Log.Passed(), Tour.Log.Failed()));
    });
}

}  // namespace zq
