/*
 * Plays a second character, one frame at a time: it answers chat, accepts parties and trades,
 * takes items out of mail and buys listings at the auction. Frame is the entry and does nothing
 * outside the world; it reads new chat lines before it calls Buy, so a whispered errand is acted
 * on in the same frame. TakeMail and Buy never block: each call makes the move that is possible
 * now, keeps its place in the members and returns. Both take a fuller bag as the sign of success
 * and begin again when StepPatience runs out.
 */
#include "Tours/Peer/ZqPeerBot.h"

#include <algorithm>
#include <cmath>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/AuctionFeature.h"
#include "App/Features/MailFeature.h"
#include "App/Features/NpcFeature.h"
#include "Base/Console.h"
#include "Game/Npc/ZqNpcMenu.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Game/World/WorldModel.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "Net/Session/ZqSession.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Auction/ZqAuctionWindows.h"
#include "UI/Windows/Mail/ZqMailWindows.h"

namespace zq {
namespace {

// Each word keeps its space, so a bare "ping" gets no answer. An answer begins with "pong ", so
// two such players cannot keep answering each other.
constexpr std::string_view Ping = "ping ";
constexpr std::string_view Pong = "pong ";
constexpr std::string_view BuyWord = "buy ", InWord = " in ";
constexpr uint8_t AroundType = 1, WhisperType = 2, PartyType = 3;
/// How long a step of an errand may wait for its answer before it is begun again; a broker's dialog that did not
/// open is asked for again after a shorter wait, as a click that met a passer-by leads nowhere.
constexpr double StepPatience = 20, TalkPatience = 8;
/// How long a search that did not find the listing waits before it asks again.
constexpr double SearchAgainAfter = 2;
/// The spacing of searches that the broker asks for, in milliseconds.
constexpr int64_t SearchSpacingMs = 600;

/// The broker nearest the avatar and his dialog's menu code of the buy window; null when none is in view.
std::pair<EntityRef, int> Broker(ZqGameApp& app) {
    std::pair<EntityRef, int> best{nullptr, -1};
    const glm::vec3 at = app.Local()->Pos;
    const auto flat = [at](const EntityRef& e) { return std::hypot(e->Pos.x - at.x, e->Pos.z - at.z); };
    for (const EntityRef& entity : app.Login()->Model.Entities()) {
        const StoreEntry* store = entity->Kind == ObjKind::Npc ? ZqTables::Store(entity->StoreIndex) : nullptr;
        if (!store) continue;
        for (const int32_t code : ZqNpcMenu::Buttons(store)) {
            if (ZqNpcMenu::ActionOf(code) != NpcAction::AuctionBuy) continue;
            // The strict comparison keeps the first of two equally near brokers. The code is
            // stored beside the NPC whose menu it was read from.
            if (!best.first || flat(entity) < flat(best.first)) best = {entity, code};
        }
    }
    return best;
}

/// The open message box, or null.
std::shared_ptr<ZqUiKit::MessageBox> OpenBox() {
    const std::shared_ptr<ZqUiKit::MessageBox> box = ZqUiKit::LastMessage;
    // The caller holds its own shared pointer, so the box lives on while its button is pressed,
    // even if LastMessage is replaced meanwhile.
    return box && box->Open() ? box : nullptr;
}

}  // namespace

std::optional<ZqPeerBot::Answer> ZqPeerBot::AnswerTo(const ChatLine& line, std::string_view self) {
    if (line.Announce || line.Sender.empty() || line.Sender == self || !line.Text.starts_with(Ping))
        return std::nullopt;
    Answer answer{.Text = std::string(Pong) + line.Text.substr(Ping.size())};
    switch (line.Type) {
        case AroundType: answer.Channel = ChatChannel::Circle; break;
        case WhisperType:
            answer.Channel = ChatChannel::Whisper;
            answer.To = line.Sender;
            break;
        case PartyType: answer.Channel = ChatChannel::Party; break;
        default: return std::nullopt;
    }
    return answer;
}

std::optional<ZqPeerBot::Errand> ZqPeerBot::ErrandOf(const ChatLine& line, std::string_view self) {
    if (line.Announce || line.Type != WhisperType || line.Sender.empty() || line.Sender == self ||
        !line.Text.starts_with(BuyWord))
        return std::nullopt;
    const std::string_view rest = std::string_view(line.Text).substr(BuyWord.size());
    // The last " in " divides the line, so an item's name may contain one: "buy Ring in Gold in
    // Armor" asks for "Ring in Gold" in "Armor".
    const size_t in = rest.rfind(InWord);
    // An empty item or division makes no errand. In "Iron Sword in Weapons" the divider stands at
    // 10, and 10 + 4 = 14 is below the length of 21, so both names have text.
    if (in == std::string_view::npos || in == 0 || in + InWord.size() == rest.size()) return std::nullopt;
    return Errand{.Seller = line.Sender,
                  .Item = std::string(rest.substr(0, in)),
                  .Division = std::string(rest.substr(in + InWord.size()))};
}

uint32_t ZqPeerBot::Pieces(SessionScope& login) {
    uint32_t pieces = 0;
    login.Step3.Items.ForEach([&pieces](const HeldItem& item) {
        if (item->Storage == StorageCode::Bag) pieces += item->Amount();
    });
    return pieces;
}

void ZqPeerBot::Holds(SessionScope& login, const std::string& what) {
    Console::Info("[zq peer] {0}: {1} rizazi, {2} gold, {3} pieces in the bag", what, login.Step3.Rizazi,
                  login.Step3.Gold, Pieces(login));
}

// One mail at a time, in steps spread over frames: choose it, open the list, read its row, ask for
// the item, then wait until the item has left the window and the bag has grown. _mail holds the
// serial meanwhile and returns to 0 when the mail is done or given up.
void ZqPeerBot::TakeMail(ZqGameApp& app, SessionScope& login) {
    MailFeature& post = FeatureOf<MailFeature>(*app.OfLogin());
    const double now = app.App.Clock.Real;
    const std::string self = app.App.Config.CharName;
    if (_mail == 0) {
        const auto mail = std::ranges::find_if(post.Mail.Mails, [&self](const MailEntry& entry) {
            return entry.Item && entry.Unread() && entry.Sender != self;
        });
        // _mail stays 0 here, so the next frame simply looks again.
        if (mail == post.Mail.Mails.end() || !post.EnsureMailWindows()) return;
        _mail = mail->Serial;
        _mailSince = now;
        _readAsked = _takeAsked = false;
        _mailPieces = Pieces(login);
        if (!post.MailWindows()->ListOpen()) post.MailHotKey();
        return;
    }
    ZqMailWindows& windows = *post.MailWindows();
    // The limit runs from the choice of the mail to the arrival of its item, not for each step.
    if (now - _mailSince > StepPatience) {
        Console::Info("[zq peer] mail {0} not taken in time; again", _mail);
        windows.CloseAll();
        _mail = 0;
        return;
    }
    const MailContent* open = post.Mail.Current.get();
    // The serial is compared because the current content could belong to another mail.
    if (windows.ReadOpen() && open && open->Serial == _mail) {
        if (!_takeAsked) {
            // _takeAsked, like _readAsked below, lets the request go out once although this code
            // runs every frame.
            post.TakeMail(*open);
            _takeAsked = true;
        } else if (!windows.ReadItemShown() && Pieces(login) > _mailPieces) {
            const MailEntry* entry = post.Mail.Find(_mail);
            ++MailsTaken;
            Holds(login, "took the mail of " + (entry ? entry->Sender : std::string("?")));
            windows.CloseAll();
            _mail = 0;
        }
        return;
    }
    if (_readAsked || !windows.ListOpen()) return;
    for (int k = 0; k < ZqMailWindows::Rows; ++k) {
        const MailEntry* row = windows.RowMail(k);
        if (!row || row->Serial != _mail) continue;
        windows.SelectRow(k);
        windows.ReadSelected();
        _readAsked = true;
        return;
    }
}

// Each change of step restarts the clock, so StepPatience limits a single step and not the whole
// errand.
void ZqPeerBot::GoTo(Step step, double now) {
    _step = step;
    _stepSince = now;
}

// Walking opens the broker's dialog and then the buy window, Browsing sets the lists and searches,
// Searching looks through the page, Confirming and Buying see the purchase through. A step whose
// condition does not hold yet is left as it is for the next frame.
void ZqPeerBot::Buy(ZqGameApp& app, SessionScope& login) {
    if (!_errand) return;
    AuctionFeature& auction = FeatureOf<AuctionFeature>(*app.OfLogin());
    ZqAuction& lots = auction.Auction();
    ZqAuctionWindows* windows = auction.Windows();
    const double now = app.App.Clock.Real;
    // Walking is left out as it has its own, shorter limit. The open box and the window are
    // cleared away, but the errand is kept.
    if (_step != Step::Walking && now - _stepSince > StepPatience) {
        Console::Info("[zq peer] the purchase of {0} waited too long; again from the broker", _errand->Item);
        if (const auto box = OpenBox()) box->PressOk();
        if (windows) windows->CloseBuy();
        _clicked = false;
        GoTo(Step::Walking, now);
        return;
    }
    switch (_step) {
        case Step::Walking: {
            const auto [broker, code] = Broker(app);
            if (!broker) return;
            // The code comes from this broker's menu, so it is run only once he is the one being
            // talked to.
            if (FeatureOf<NpcFeature>(*app.OfLogin()).Talking == broker) {
                app.App.Commands.Run(Command::NpcMenu, code);
                GoTo(Step::Browsing, now);
            } else if (!_clicked || now - _stepSince > TalkPatience) {
                // The first click goes out at once; later ones wait for TalkPatience, counted from
                // the last click.
                app.App.Commands.Run(Command::ClickNpc, static_cast<int>(broker->Serial));
                _clicked = true;
                _stepSince = now;
            }
            return;
        }
        case Step::Browsing: {
            if (!windows || !windows->BuyOpen() || !lots.Options || lots.Busy) return;
            // Two waits: after a search without a find, and the spacing since the last result.
            // With LastResultMs at 1000 the next search can go out from 1600 on.
            if (_searched && now - _stepSince < SearchAgainAfter) return;
            if (auction.NowMs() - lots.LastResultMs < SearchSpacingMs) return;
            const auto& texts = ZqAuction::DivisionTexts;
            // The name must equal the table's text exactly. Its place in DivisionTexts is the
            // number that PickDivision gets.
            const auto named = std::ranges::find_if(
                texts, [this](int32_t text) { return ZqStep3Data::Text(text) == _errand->Division; });
            if (named == texts.end()) {
                Console::Info("[zq peer] no division '{0}' at the broker", _errand->Division);
                // Asking again could not help with an unknown name, so the errand is dropped.
                _errand.reset();
                return;
            }
            windows->PickDivision(static_cast<int>(named - texts.begin()));
            // The class, sub-class and sort lists take their first entries where the division has no choice yet.
            if (lots.Class < 0) windows->PickCombo(1, 0);
            if (lots.SubClass < 0) windows->PickCombo(2, 0);
            if (!windows->SearchButtonEnabled() && lots.Sort < 0) windows->PickCombo(3, 0);
            auction.AuctionSearch(0);
            GoTo(Step::Searching, now);
            return;
        }
        case Step::Searching: {
            const AuctionPage* page = lots.ShownPage();
            if (!page || lots.Busy) return;
            for (size_t k = 0; k < page->Items.size(); ++k) {
                // Seller and item must both match: the seller from the page, the name from the
                // window's row of the same index. A row without a name does not match.
                if (page->Items[k].OwnerName != _errand->Seller ||
                    windows->RowName(static_cast<int>(k)).value_or("") != _errand->Item)
                    continue;
                windows->RowPressed(static_cast<int>(k));
                // With nothing in the cart the step stays, and the next frame presses the row
                // again.
                if (lots.Cart.empty()) return;
                // Counted before the purchase is asked for, as Buying waits for a higher number.
                _boughtPieces = Pieces(login);
                windows->PurchasePressed();
                GoTo(Step::Confirming, now);
                return;
            }
            // Not there yet: the listing may have come after this answer, so the broker is asked again soon.
            _searched = true;
            // As GoTo restarts the clock, an absent listing is searched for over and over until it
            // appears, another errand comes or a new login begins.
            GoTo(Step::Browsing, now);
            return;
        }
        case Step::Confirming:
            if (const auto box = OpenBox()) {
                box->PressOk();
                GoTo(Step::Buying, now);
            }
            return;
        case Step::Buying:
            // Until the bag has grown, an open box is left alone; the time limit above answers it
            // if the purchase never arrives.
            if (lots.Busy || Pieces(login) <= _boughtPieces) return;
            if (const auto box = OpenBox()) box->PressOk();
            windows->CloseBuy();
            ++Bought;
            Holds(login, "bought " + _errand->Item + " of " + _errand->Seller + " at the auction");
            _errand.reset();
            return;
    }
}

void ZqPeerBot::Frame(ZqGameApp& app) {
    SessionScope* login = app.Login();
    if (!login || login->Session.State != SessionState::InWorld) return;
    // A new login starts its lines afresh; the scope's generation tells it, where an address could be reused.
    if (_generation != login->Generation) {
        _generation = login->Generation;
        // Lines that the new login already holds count as seen and get no answer.
        _seen = login->Combat.ChatLines;
        // An errand of the last login is not carried into this one's windows.
        _mail = 0;
        _errand.reset();
        _clicked = _searched = false;
        GoTo(Step::Walking, app.App.Clock.Real);
    }
    CombatModel& combat = login->Combat;
    // The new lines are the last of those kept. With 105 counted, 100 seen and 3 kept, fresh is 3
    // and two lines are passed over. A count that fell gives a negative number, which the loop
    // takes as 0.
    const int fresh = std::min<int>(combat.ChatLines - _seen, static_cast<int>(combat.Chat.size()));
    _seen = combat.ChatLines;
    const std::string self = app.App.Config.CharName;
    for (auto line = combat.Chat.end() - std::max(fresh, 0); line != combat.Chat.end(); ++line) {
        if (std::optional<Errand> errand = ErrandOf(*line, self)) {
            Console::Info("[zq peer] asked by {0} to buy {1} in {2}", errand->Seller, errand->Item, errand->Division);
            // The latest errand replaces one under way, at whatever step that stood.
            _errand = std::move(errand);
            _clicked = _searched = false;
            GoTo(Step::Walking, app.App.Clock.Real);
        }
        const std::optional<Answer> answer = AnswerTo(*line, self);
        if (!answer) continue;
        if (const std::optional<Bytes> frame = ZqChat::Build(answer->Channel, answer->Text, answer->To);
            frame && login->Session.Send(*frame)) {
            ++Answered;
            Console::Info("[zq peer] answered {0} with '{1}'", line->Sender, answer->Text);
        }
    }

    Step3Group& group = login->Step3.Group;
    // An ask marked as an application is left unanswered.
    if (group.PartyAsk && !group.PartyAsk->Application && group.AnswerParty(true)) ++PartiesAccepted;

    TakeMail(app, *login);
    Buy(app, *login);

    Step4Trade& trade = login->Step4.Trade;
    if (trade.Asked && trade.AnswerTrade(true)) ++TradesAccepted;
    // What a trade left in the purse and the bag, for whoever watches this client from outside.
    if (_trading && !trade.Trading)
        Console::Info("[zq peer] trade over: {0} rizazi, {1} pieces in the bag", login->Step3.Rizazi, Pieces(*login));
    _trading = trade.Trading;
    // One move at a time, in a fixed order: the partner locks, this side locks, the lock is
    // confirmed, and then Confirm goes out unless OkSent is set.
    if (!trade.Trading || trade.InFlight()) return;
    if (trade.PartnerLocked && !trade.Locked) {
        trade.Lock(0, 0);
    } else if (trade.LockConfirmed && trade.PartnerLocked && !trade.OkSent) {
        trade.Confirm();
    }
}

}  // namespace zq
