#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "Base/Closers.h"
#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Engine/Canvas/Sprite.h"
#include "Engine/Core/Color.h"
#include "Game/Character/ItemBag.h"
#include "Game/Mail/ZqMail.h"
#include "UI/Kit/ZqSpriteRef.h"
#include "UI/Kit/ZqUiKit.h"

namespace zq {

class Element;
class InputField;
class Label;
class ZqUi;
class ZqUiWindow;
struct ItemDef;

/// The player's mailbox: the list of mails ten a page, the read window of one mail with its attachment, and the
/// write window that composes a mail with gold and one bag item. At most one of them shows at a time. The windows
/// never talk to the network: they ask the mail feature through `Requests`, which answers back through `ShowRead`,
/// `OnTaken`, `OnDeletedCurrent`, `OnReturnConfirmed` and `OnSent`. One per login, owned by its mail feature.
class ZqMailWindows {
public:
    /// The boxes that the window opens on its parent: they close with the window, and with the scope that holds them.
    Closers Boxes;

    static constexpr int ListId = 213, ReadId = 214, WriteId = 215;
    static constexpr int Rows = ZqMail::PageRows;
    static constexpr float ListW = 320, ListH = 447, ReadW = 320, ReadH = 358, WriteW = 320, WriteH = 358;
    static constexpr int ClickSound = 273002;
    static constexpr double BusySeconds = 10;

    static constexpr Color White{1, 1, 1, 1};
    static constexpr Color Unread{0, 1, 0, 1};
    static constexpr Color Header = Color::FromBytes(0xBA, 0xAA, 0x9F, 255);
    static constexpr Color Hint = Color::FromBytes(0xC4, 0xC4, 0xC4, 255);
    static constexpr Color Legend = Color::FromBytes(0xE3, 0xE0, 0xD9, 255);
    static constexpr Color EditText = Color::FromBytes(0x5F, 0x4E, 0xFC, 255);
    static constexpr Color LabelColor = Color::FromBytes(0xE3, 0xE0, 0xD9, 255);
    static constexpr Color ButtonText = Color::FromBytes(0xE8, 0xE8, 0xE8, 255);
    static constexpr Color PagerColor = Color::FromBytes(0x8A, 0x8A, 0x8A, 255);
    static constexpr Color PagerHover = Color::FromBytes(0xBC, 0xBC, 0xBC, 255);

    static constexpr ZqSpriteRef RowBack{6, 10, 3};
    static constexpr ZqSpriteRef RowSelected{6, 10, 4};
    static constexpr ZqSpriteRef TickOff{1, 9, 2};
    static constexpr ZqSpriteRef TickOn{1, 9, 3};
    static constexpr int KindPack = 6, KindGroup = 10;

    /// What the mail feature does for the windows.
    struct Requests {
        Hook<void(uint32_t serial)> RequestContent;
        Hook<void(uint32_t serial)> Delete;
        Hook<void(const MailContent& mail)> Take;
        Hook<void(const MailContent& mail)> ReturnConfirm;
        Hook<void(uint32_t serial)> ConfirmReturned;
        Hook<void(const std::string& receiver, const std::string& title, const std::string& content,
                  const HeldItem& item, int amount, uint32_t gold)>
            Send;
        /// Whether the item is on the hot bar, or listed at the auction.
        Hook<bool(const InvItem& item)> Linked;
        Hook<bool(const InvItem& item)> Listed;
        /// The own character's gold, its item of a serial (null when it holds none) and the most per operation.
        Hook<int64_t()> Gold;
        Hook<HeldItem(uint16_t serial)> ItemOf;
        Hook<int()> MaxPerOp;
        /// Redraws the bag, so that the attached item shows its lock or loses it.
        Hook<void()> TouchBag;
        /// The bag item on the cursor (null for none), whether anything is held, and dropping it.
        Hook<HeldItem()> HeldItem;
        Hook<bool()> Holding;
        Hook<void()> DropHeld;
        /// A line in the system log.
        Hook<void(const std::string& text)> Say;
        /// Takes the mail events off the HUD's event list.
        Hook<void()> RemoveMailEvents;
        /// The top of the HUD's bars along the bottom of the screen, which the windows leave clear; unset, none.
        Hook<float()> BarsTop;
        Hook<SpritePtr(const ItemDef* def)> ItemIcon;
        Hook<std::string(const ItemDef* def, const InvItem* item)> ItemTip;
        Hook<void(std::string_view key, const std::string& text, const Element& near)> ShowTip;
        Hook<void(std::string_view key)> HideTip;
        Hook<void()> HideAnyTip;
        /// Real seconds since start-up.
        Hook<double()> Now;
    };

    ZqMailWindows(ZqUi& ui, Element& root, ZqMail& mail, Requests requests);
    ~ZqMailWindows();
    ZqMailWindows(const ZqMailWindows&) = delete;
    ZqMailWindows& operator=(const ZqMailWindows&) = delete;

    void Destroy();

    bool ListOpen() const;
    bool ReadOpen() const;
    bool WriteOpen() const;
    bool AnyOpen() const { return ListOpen() || ReadOpen() || WriteOpen(); }

    void HotKey();
    void MenuToggle();
    void CloseAll();
    void OpenList();
    void BackToList();
    void Refresh();
    void ClearAttach();
    /// The last quantity box opened by attaching a stack; closed with the write window and with the windows.
    const std::shared_ptr<ZqUiKit::NumInput>& AttachBox() const { return _attachBox; }

    // The list
    int RowIndex(int k) const { return k + Rows * _page; }
    const MailEntry* RowMail(int k) const;
    void SelectRow(int k);
    void ToggleCheck(int k);
    void CheckAll();
    void SetPage(int p);
    void ReadSelected();
    void DeletePressed();
    int Page() const { return _page; }
    int Selected() const { return _selected; }
    bool CheckedAny() const { return !_checked.empty(); }
    std::optional<std::string> RowSender(int i) const;
    std::optional<std::string> RowTitle(int i) const;
    Color RowColor(int i) const;
    /// The texts of the pager's labels, left to right, and the x of the first.
    std::vector<std::string> PagerLabels() const;
    float PagerStart = 0;

    // The read window
    void ShowRead();
    void ReceivePressed();
    void ReplyPressed();
    void DeleteReadPressed();
    void OkPressed();
    void ConfirmReturn();
    void ReadSlotClick();
    void OnTaken();
    void OnDeletedCurrent();
    void OnReturnConfirmed();
    /// The server refused to give a returned mail back: from now on it may be closed and shown again later.
    void OnReturnRefused();
    /// A returned mail waits for its acceptance and nothing closes it.
    bool ReturnLocked() const { return Mail.ShowingReturn && !_returnRefused; }
    std::string SenderOf(const MailContent& mail) const;
    static bool Attached(const MailContent& mail) { return mail.HasItem() || mail.HasGold(); }
    std::optional<std::string> ReadSender() const;
    std::optional<std::string> ReadTitleText() const;
    std::optional<std::string> ReadContent() const;
    std::optional<std::string> ReadGold() const;
    bool ReadItemShown() const;
    int Pending() const { return _pending; }

    // The write window
    void OpenWrite(const std::string& receiver = {});
    std::string Receiver() const;
    std::string Title() const;
    std::string Content() const;
    std::string GoldText() const;
    void SetReceiver(std::string_view text);
    void SetTitle(std::string_view text);
    void SetContent(std::string_view text);
    void SetGoldText(std::string_view text);
    void WriteSlotClick();
    bool TryAttach(const HeldItem& item);
    void SetAttach(const HeldItem& item, int amount);
    void SendPressed();
    void CancelWritePressed();
    void OnSent(uint8_t error);

    Element* ListRoot() const;
    Element* ReadRoot() const;
    Element* WriteRoot() const;
    /// Elements that a player clicks, for the tours and tests: list buttons, rows and the read and write buttons.
    Element* ListButton(std::string_view id) const;
    Element* RowRect(int k) const;
    Element* ReadButton(std::string_view id) const;
    Element* WriteButton(std::string_view id) const;
    Element* WriteSlot() const { return _writeHit; }
    Element* ReadSlot() const { return _readHit; }
    InputField* WriteField(std::string_view id) const;

    ZqMail& Mail;
    HeldItem Attach;
    int AttachAmount = 0;
    double SendBusyUntil = -1;
    double TakeBusyUntil = -1;

private:
    struct Slot {
        Element* Icon = nullptr;
        Element* Unusable = nullptr;
        Element* Highlight = nullptr;
        Label* Count = nullptr;
        Element* Hit = nullptr;
    };

    std::unique_ptr<ZqUiWindow> Frame(std::string_view windowClass, int titleText, float w, float h,
                                      std::function<void()> close);
    Element& Btn(ZqUiWindow& window, std::string_view id, int text, std::function<void()> action);
    Element& FlatBtn(ZqUiWindow& window, std::string_view id, int text, std::function<void()> action);
    Label& Lbl(ZqUiWindow& window, std::string_view id, std::string_view text, Color color, int alignment);
    Slot BuildSlot(ZqUiWindow& window, bool doubleClick, std::function<void()> action,
                   std::function<std::string()> tip);
    void ShowItem(const Slot& slot, const ItemDef* def, int64_t amount);
    void Box(int text, bool cancel, std::function<void()> ok, std::function<void()> no = nullptr);
    double Now() const { return _requests.Now ? _requests.Now() : 0; }
    void Say(int text) const;
    void Show(ZqUiWindow* window);
    void Hide(ZqUiWindow* window);
    static bool Shown(const ZqUiWindow* window);
    void AskReturns();

    void BuildList();
    void RefreshList();
    void DrawPager();
    void PagerLabel(float x, float w, std::string text, Color color, std::function<void()> click);

    void BuildRead();
    void RefreshRead();
    void CloseMail();
    std::string ReadSlotTip() const;

    void BuildWrite();
    void RefreshWrite();
    void CloseAttachBox();
    std::string WriteSlotTip() const;
    InputField& Field(ZqUiWindow& window, std::string_view id, float inset, size_t max);

    ZqUi& _ui;
    Element& _root;
    Requests _requests;
    Subscription _changed;

    std::unique_ptr<ZqUiWindow> _list, _read, _write;
    int _page = 0;
    int _selected = -1;
    std::set<uint32_t> _checked;
    Element* _checkAll = nullptr;
    std::array<Element*, Rows> _rows{}, _rowBack{}, _rowIcon{}, _rowCheck{};
    std::array<Label*, Rows> _rowOrder{}, _rowSender{}, _rowTitle{};
    Element* _pager = nullptr;

    Label* _readTitle = nullptr;
    Label* _sender = nullptr;
    Label* _mailTitle = nullptr;
    Label* _content = nullptr;
    Label* _gold = nullptr;
    Slot _readSlot, _writeSlot;
    Element* _readHit = nullptr;
    Element* _writeHit = nullptr;
    Element* _receive = nullptr;
    Element* _reply = nullptr;
    Element* _delete = nullptr;
    std::shared_ptr<ZqUiKit::NumInput> _attachBox;
    InputField* _recvEdit = nullptr;
    InputField* _titleEdit = nullptr;
    InputField* _contentEdit = nullptr;
    InputField* _goldEdit = nullptr;
    Element* _sendButton = nullptr;
    int _pending = 0;
    bool _returnRefused = false;
};

}  // namespace zq
