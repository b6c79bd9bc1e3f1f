#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Game/Character/ItemBag.h"
#include "Game/Mail/ZqMail.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;
class InventoryWindow;
class PlayWindows;
class ZqMailWindows;

/// The post of one login: the mailbox asked for once in the world, the requests of the mail windows with their
/// guards and log lines, the server's mail messages and the attachments that reach the bag, the mail events of the
/// HUD and the lock on the item being attached. The windows are made on first need; a new login starts afresh.
class MailFeature {
public:
    static constexpr uint8_t MailOrigin = 5;
    static constexpr uint16_t NoItem = 0xFFFF;
    static constexpr double BusySeconds = 10;
    static constexpr int TextBagFull = 364, TextOverCap = 3105, TextReturnGone = 3124, TextNewMail = 2706,
                         TextUnreadMail = 2707, TextReturnedMail = 2708, TextBoxFilling = 2771, TextItemPlaced = 2916,
                         TextNoRoom = 2917, TextArrived = 2932, TextCameBack = 2933;

    MailFeature(LoginContext& context, PlayWindows& windows);
    ~MailFeature();
    MailFeature(const MailFeature&) = delete;
    MailFeature& operator=(const MailFeature&) = delete;

    /// The zone chain's handler: type 58, and (11,9) of origin 5; true when consumed.
    bool OnMailPacket(ZqOp op, ByteView body);
    void TickMail();
    /// The windows, made when the HUD exists; false without it.
    bool EnsureMailWindows();
    ZqMailWindows* MailWindows() const { return _windows.get(); }
    /// The menu entry and the mail key.
    void ToggleMail();
    void MailHotKey();

    void RequestMailContent(uint32_t serial);
    void DeleteMail(uint32_t serial);
    void TakeMail(const MailContent& mail);
    void ReturnConfirm(const MailContent& mail);
    void SendMail(const std::string& receiver, const std::string& title, const std::string& content,
                  const HeldItem& item, int amount, uint32_t gold);
    void ConfirmReturnedMail(uint32_t serial);
    bool IsLinked(const InvItem& item) const;
    /// Whether the item is locked in the bag because it is attached to the mail being written.
    bool AttachLocked(const InvItem& item) const;

    ZqMail Mail;
    int MailRequests = 0;
    int MailAnswers = 0;
    int MailDelivered = 0;
    uint8_t LastMailError = 0;
    /// Sends a finished request on the zone connection; false when it did not go.
    Seam<bool(const Bytes&)> Send;

private:
    bool SendMailFrame(const Bytes& frame, const std::string& what);
    /// The take and accept requests share their guards: no repeat while one waits, and room for an item. True when
    /// the request went.
    bool GuardedTake(const MailContent& mail, const Bytes& frame, const std::string& what);
    void MailError(uint8_t code);
    void OnSendResult(ByteView body);
    void OnDelivery(ByteView body);
    void OnContent(ByteView body);
    void OnTakeResult(ByteView body);
    void OnDeleteResult(ByteView body);
    void OnReturned(ByteView body);
    void OnAcceptResult(ByteView body);
    void OnMailItemArrived(ByteView body);
    void Event(bool question, int text, std::function<void()> yes);
    void Say(const std::string& text) const;
    void Log(const std::string& line) const;
    double Now() const;
    bool ListShown() const;

    LoginContext& _context;
    PlayWindows& _playWindows;
    std::unique_ptr<ZqMailWindows> _windows;
    uint16_t _mailSentSerial = NoItem;
    int _mailSentAmount = 0;
    uint32_t _takeSerial = 0;
};

}  // namespace zq
