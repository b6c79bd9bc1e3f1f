#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Net/Feeds/Chat/ChatLine.h"

namespace zq {

class ZqGameApp;

/// The second player that the beta tour's social step needs: a character standing where it entered the world that
/// answers "ping X" with "pong X" on the channel it was asked on, accepts party invitations and trade requests, and
/// locks and confirms every trade that it is in, logging what each trade left in its purse and bag. Driven once a frame
/// by its own program; main thread.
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

    /// One frame: new chat lines, open questions, the trade's next move.
    void Frame(ZqGameApp& app);

    int Answered = 0;
    int PartiesAccepted = 0;
    int TradesAccepted = 0;

private:
    /// The combat model's count of lines already looked at, in the login of that generation.
    int _seen = 0;
    int _generation = -1;
    bool _trading = false;
};

}  // namespace zq
