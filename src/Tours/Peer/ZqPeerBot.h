#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Net/Feeds/Chat/ChatLine.h"

namespace zq {

struct SessionScope;
class ZqGameApp;

/// The second player that the beta tour's social step needs: a character standing where it entered the world that
/// answers "ping X" with "pong X" on the channel it was asked on, accepts party invitations and trade requests, and
/// locks and confirms every trade that it is in, logging what each trade left in its purse and bag. It also opens every
/// unread mail of another player that carries an item and takes the item, and, asked by a whisper "buy ITEM in
/// DIVISION", walks to the auction broker, browses that division, searches, and buys the whisperer's listing of that
/// item; after each it logs its purse and bag. Driven once a frame by its own program; main thread.
class ZqPeerBot {
public:
    /// A line to send: on this channel, to `To` for a whisper.
    struct Answer {
        ChatChannel Channel = ChatChannel::Circle;
        std::string Text;
        std::string To;
        bool operator==(const Answer&) const = default;
    };

    /// The answer to a heard line: "pong " and the rest of a "ping " line, on the channel it came on (type 1 around,
    /// 2 a whisper back to the sender, 3 the party); none for its own lines, other types and other texts.
    static std::optional<Answer> AnswerTo(const ChatLine& line, std::string_view self);

    /// A listing to buy at the auction: the seller's, of the item of that name, found in the division of that name.
    struct Errand {
        std::string Seller, Item, Division;
        bool operator==(const Errand&) const = default;
    };

    /// The errand of a whisper of another player that reads "buy ITEM in DIVISION"; none for any other line.
    static std::optional<Errand> ErrandOf(const ChatLine& line, std::string_view self);

    /// One frame: new chat lines, open questions, the trade's next move.
    void Frame(ZqGameApp& app);

    int Answered = 0;
    int PartiesAccepted = 0;
    int TradesAccepted = 0;
    int MailsTaken = 0;
    int Bought = 0;

private:
    /// Where an errand at the broker stands.
    enum class Step { Walking, Browsing, Searching, Confirming, Buying };

    void TakeMail(ZqGameApp& app, SessionScope& login);
    void Buy(ZqGameApp& app, SessionScope& login);
    void GoTo(Step step, double now);
    /// The pieces in the bag, the amounts of stacks counted.
    static uint32_t Pieces(SessionScope& login);
    /// Logs the purse and the bag after `what`.
    static void Holds(SessionScope& login, const std::string& what);

    /// The combat model's count of lines already looked at, in the login of that generation.
    int _seen = 0;
    int _generation = -1;
    bool _trading = false;
    /// The mail being opened and taken, 0 for none; when it was chosen, whether it was asked to be read and taken,
    /// and the pieces in the bag before.
    uint32_t _mail = 0;
    double _mailSince = 0;
    bool _readAsked = false, _takeAsked = false;
    uint32_t _mailPieces = 0;
    std::optional<Errand> _errand;
    Step _step = Step::Walking;
    double _stepSince = 0;
    bool _clicked = false;
    /// Whether a search of this errand found nothing yet.
    bool _searched = false;
    uint32_t _boughtPieces = 0;
};

}  // namespace zq
