#include "Tours/Peer/ZqPeerBot.h"

#include <algorithm>

#include "App/Core/ZqGameApp.h"
#include "Base/Console.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "Net/Session/ZqSession.h"

namespace zq {
namespace {

constexpr std::string_view Ping = "ping ";
constexpr std::string_view Pong = "pong ";
constexpr uint8_t AroundType = 1, WhisperType = 2, PartyType = 3;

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

void ZqPeerBot::Frame(ZqGameApp& app) {
    SessionScope* login = app.Login();
    if (!login || login->Session.State != SessionState::InWorld) return;
    // A new login starts its lines afresh; the scope's generation tells it, where an address could be reused.
    if (_generation != login->Generation) {
        _generation = login->Generation;
        _seen = login->Combat.ChatLines;
    }
    CombatModel& combat = login->Combat;
    const int fresh = std::min<int>(combat.ChatLines - _seen, static_cast<int>(combat.Chat.size()));
    _seen = combat.ChatLines;
    const std::string self = app.App.Config.CharName;
    for (auto line = combat.Chat.end() - std::max(fresh, 0); line != combat.Chat.end(); ++line) {
        const std::optional<Answer> answer = AnswerTo(*line, self);
        if (!answer) continue;
        if (const std::optional<Bytes> frame = ZqChat::Build(answer->Channel, answer->Text, answer->To);
            frame && login->Session.Send(*frame)) {
            ++Answered;
            Console::Info("[zq peer] answered {0} with '{1}'", line->Sender, answer->Text);
        }
    }

    Step3Group& group = login->Step3.Group;
    if (group.PartyAsk && !group.PartyAsk->Application && group.AnswerParty(true)) ++PartiesAccepted;

    Step4Trade& trade = login->Step4.Trade;
    if (trade.Asked && trade.AnswerTrade(true)) ++TradesAccepted;
    // What a trade left in the purse and the bag, for whoever watches this client from outside.
    if (_trading && !trade.Trading) {
        uint32_t pieces = 0;
        login->Step3.Items.ForEach([&pieces](const HeldItem& item) {
            if (item->Storage == StorageCode::Bag) pieces += item->Amount();
        });
        Console::Info("[zq peer] trade over: {0} rizazi, {1} pieces in the bag", login->Step3.Rizazi, pieces);
    }
    _trading = trade.Trading;
    if (!trade.Trading || trade.InFlight()) return;
    if (trade.PartnerLocked && !trade.Locked) {
        trade.Lock(0, 0);
    } else if (trade.LockConfirmed && trade.PartnerLocked && !trade.OkSent) {
        trade.Confirm();
    }
}

}  // namespace zq
