#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Base/Bytes.h"
#include "Net/Connection/RecvRule.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Protocol/Records/MailRecords.h"

namespace zq {

/// One entry of the mailbox.
struct MailEntry {
    uint8_t Index = 0;    ///< Its mailbox slot.
    uint32_t Serial = 0;  ///< How requests name it.
    std::string Sender;
    std::string Title;
    bool Item = false;
    bool Gold = false;
    uint8_t State = 0;

    bool Unread() const { return (State & 1) == 0; }
    bool operator==(const MailEntry&) const = default;
};

/// An opened mail, or one that came back. Only the latter has `RecvName` and `Title`.
struct MailContent {
    static constexpr uint16_t NoItem = 0xFFFF;

    uint32_t Serial = 0;
    uint8_t Err = 0;
    std::string Content;
    std::string RecvName;
    std::string Title;
    ServerItemTable Table{};
    uint16_t ItemIndex = NoItem;
    uint32_t Dur = 0;  ///< Durability or amount.
    uint32_t Lv = 0;   ///< The upgrade word.
    uint32_t Gold = 0;

    bool HasItem() const { return ItemIndex != NoItem && Table != ServerItemTable::None; }
    bool HasGold() const { return Gold != 0; }
    bool operator==(const MailContent&) const = default;
};

/// The wire side of the post. Each parser gives nothing for a body of the wrong length.
namespace ZqMailFeed {

/// Field sizes, each with its terminating zero.
constexpr size_t NameField = 17;
constexpr size_t TitleField = 21;
constexpr size_t ContentField = 201;
constexpr size_t SendBytes = 247;
/// The item serial of a mail without an attachment.
constexpr uint16_t NoItem = NoItemSerial;

/// The answer to sending a mail, as its record lays it out.
using SendResult = _post_result_zocl;

/// The answer to a request about one mail.
struct Answer {
    uint8_t Err = 0;
    uint32_t Serial = 0;
};

RecvRuleList Rules();

std::optional<MailEntry> ParseDelivery(ByteView body);
std::optional<MailContent> ParseContent(ByteView body);
std::optional<MailContent> ParseReturn(ByteView body);
std::optional<SendResult> ParseSendResult(ByteView body);
std::optional<Answer> ParseDelete(ByteView body);
std::optional<Answer> ParseReturnConfirm(ByteView body);

/// Texts are cut to their fields. The attachment comes from the bag.
Bytes BuildSend(std::string_view receiver, std::string_view title, std::string_view content, uint16_t itemSerial,
                uint8_t amount, uint32_t gold);
Bytes BuildList();
Bytes BuildContent(uint32_t serial);
Bytes BuildTake(uint32_t serial);
Bytes BuildDelete(uint32_t serial);
Bytes BuildReturnConfirm(uint32_t id);

}  // namespace ZqMailFeed
}  // namespace zq
