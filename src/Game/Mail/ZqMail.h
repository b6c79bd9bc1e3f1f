#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Signal.h"
#include "Net/Feeds/Services/ZqMailFeed.h"

namespace zq {

struct InvItem;

/// The post of one game session: the mailbox, the mails that came back, the open mail, and the rules that the mail
/// windows apply before they send, attach, take or accept. The controller passes it the mail feed's records.
class ZqMail {
public:
    static constexpr uint32_t PostFee = 5;
    static constexpr size_t NameMax = 16;
    static constexpr size_t TitleMax = 20;
    static constexpr size_t ContentMax = 200;
    static constexpr int GoldDigits = 7;
    static constexpr int PageRows = 10;
    static constexpr int WarnCount = 45;
    static constexpr int64_t GoldCap = 5000000;
    static constexpr uint8_t TblUnitKey = 19;
    static constexpr uint8_t TblMap = 21;
    static constexpr uint8_t TblTicket = 28;

    enum class Notice : uint8_t { None, NewMail, Unread };
    enum class SendCheck : uint8_t { Ok, Empty, FeeMissing, NotEnoughGold, TooLong };

    using ContentPtr = std::shared_ptr<MailContent>;

    void Touch() { Changed.Emit(); }
    void Clear();
    const MailEntry* Find(uint32_t serial) const;
    ContentPtr FindReturn(uint32_t id) const;
    int Pages() const;

    Notice OnDelivery(const MailEntry* e, bool listOpen);
    void Sort();
    ContentPtr OnContent(ContentPtr c);
    void OnTaken();
    /// The attachment of that mail was taken: its row loses its marks, and the open mail, when it is that one, its
    /// gold.
    void OnTaken(uint32_t serial);
    void OnItemArrived();
    /// Whether the open mail was the one deleted, so that the read window closes.
    bool OnDeleted(uint32_t serial);
    void OnReturned(ContentPtr c);
    void OnReturnConfirmed(uint32_t id);
    void ShowReturn(ContentPtr c);

    static int KindFrame(const MailEntry* e);
    static int32_t ErrorText(uint8_t code);
    static SendCheck CheckSend(std::optional<std::string_view> receiver, std::optional<std::string_view> title,
                               std::optional<std::string_view> content, int64_t attachGold, int64_t gold);
    static int32_t SendCheckText(SendCheck c);
    static uint32_t GoldOf(std::string_view field);
    /// -1 refuses without a word, a text id refuses with it, 0 allows.
    static int32_t AttachCheck(const InvItem* item, bool linked, bool listed);
    static uint32_t MaxAttach(const InvItem* item, int maxPerOp);
    static bool TakeNeedsSlot(const MailContent& c) { return c.HasItem(); }
    static bool ReturnOverCap(const MailContent& c, int64_t gold);

    std::vector<MailEntry> Mails;
    std::vector<ContentPtr> Returns;
    ContentPtr Current;
    bool ShowingReturn = false;
    bool UnreadNoticed = false;
    bool Requested = false;
    Signal<> Changed;
};

}  // namespace zq
