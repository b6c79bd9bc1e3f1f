#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Base/Closers.h"
#include "Base/Hook.h"
#include "Engine/Canvas/InputField.h"
#include "Game/Character/ItemBag.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Trunk/ZqTrunkItemBoard.h"
#include "UI/Windows/Trunk/ZqTrunkPwBoards.h"

namespace zq {

class Step3Model;
class Step4Model;

/// The account storage window at a storage keeper: creating the storage with a password and hint question, logging
/// in, recovering a lost password, changing it, and, once open, 20-slot pages of items, money in and out and more
/// pages. It keeps only what the player sees (mode, page, chosen hint, typed texts); the trade model holds the
/// storage and checks and sends every request through the functions of `Requests`. Owned by the storage feature of
/// a login, made on first use.
class ZqTrunkWindow {
public:
    /// The boxes that the window opens on its parent: they close with the window, and with the scope that holds them.
    Closers Boxes;

    enum Mode : int { Hidden = -1, Create = 0, Login = 1, Forget = 2, Items = 3, ChangePw = 5 };
    static constexpr Vec2 Size{228, 395};
    static constexpr int64_t FeeRizazi = 100000;
    static constexpr int64_t RizaziCap = 2000000000;
    static constexpr int64_t TrunkGoldCap = 50000000;
    static constexpr int64_t OwnGoldCap = 5000000;

    struct Requests {
        Hook<bool(const std::string& password, uint8_t hint, const std::string& answer)> CreateTrunk;
        Hook<bool(const std::string& password)> OpenTrunk;
        Hook<bool()> RequestHint;
        Hook<bool(const std::string& answer)> SendHintAnswer;
        Hook<bool(const std::string& previous, const std::string& password, const std::string& repeat, uint8_t hint,
                  const std::string& answer)>
            ChangePassword;
        /// Tells the model that the storage closed; nothing is sent.
        Hook<void()> CloseTrunk;
        Hook<void()> ForgetRecovered;
        Hook<bool()> Extend;
        Hook<bool(bool deposit, uint32_t rizazi, uint32_t gold)> Money;
        Hook<bool(const HeldItem& item, TrunkSlot to)> Deposit;
        Hook<bool(const HeldItem& item, BagSlot to)> Withdraw;
        Hook<bool(const HeldItem& item, TrunkSlot to)> MoveInTrunk;
        Hook<void(const std::string& text)> Say;
        Hook<void(std::string_view key, std::string_view text, const Element& near)> ShowTip;
        Hook<void(std::string_view key)> HideTip;
        /// The item on the cursor, none without one; putting one there and dropping it back.
        Hook<HeldItem()> Held;
        Hook<void(const HeldItem& item)> PickUp;
        Hook<void()> DropHeld;
        /// Whether Shift is held.
        Hook<bool()> Shift;
        /// Runs when the window opens, so that the inventory opens beside it.
        Hook<void()> Opened;
    };

    ZqTrunkWindow(ZqUi& ui, Element& parent, const Step4Model& trade, const Step3Model& character, Requests requests);
    ~ZqTrunkWindow();
    ZqTrunkWindow(const ZqTrunkWindow&) = delete;
    ZqTrunkWindow& operator=(const ZqTrunkWindow&) = delete;

    /// Opens on the create board when `create`, else on the login board; `remote` for a storage opened without a
    /// keeper, which no distance closes.
    void OpenTrunk(bool create, bool remote);
    void CloseTrunk();
    void CreateOk();
    void LoginOk();
    void LostPassword();
    void OpenChangePassword();
    /// The bag's Shift-click: true when the storage took the item, or had no room for it.
    bool ShiftDeposit(const HeldItem& item);
    void ClickTrunkSlot(int k);
    void MoneyDialog(bool deposit, bool rizazi);
    void SetTrunkInputs(std::string_view password, std::string_view repeat, std::string_view answer);
    void NextCreateHint();
    /// Every frame while shown.
    void UpdateTrunk();

    int TrunkMode() const { return Visible() ? _mode : Hidden; }
    bool Visible() const { return _frame->Visible(); }
    bool Remote() const { return _remote; }
    int TrunkPageState() const;
    std::string TrunkPageNote() const;
    std::string PageTip() const;
    static std::string TrunkMoneyTip();
    /// The largest amount that a money move may take.
    int64_t MoneyLimit(bool deposit, bool rizazi) const;
    int Page() const { return _trunkPage; }
    int HintIndex() const { return _hint; }

    ZqUiWindow& Frame() const { return *_frame; }
    ZqTrunkItemBoard& TrunkBoard() const { return *_tBoard; }
    ZqTrunkPwBoards& PwBoards() const { return *_pw; }
    InputField& CreatePassword() const { return *_cPw; }
    InputField& CreateRepeat() const { return *_cPw2; }
    InputField& CreateAnswer() const { return *_cAnswer; }
    InputField& LoginPassword() const { return *_lPw; }
    Element& CreateBoard() const { return *_tCreate; }
    Element& LoginBoard() const { return *_tLogin; }
    Element* CreateOkButton() const { return _cOk; }
    Element* LoginOkButton() const { return _lOk; }
    Element* LostButton() const { return _lLost; }
    Element* CreateHintButton() const { return _cHintButton; }
    Element* Slot(int k) const { return _tSlots[static_cast<size_t>(k)]; }
    const std::string& FeeShown() const;
    const std::string& CreateHintShown() const;
    /// The last money box opened; closed with the storage and with the window.
    const std::shared_ptr<ZqUiKit::NumInput>& MoneyBox() const { return _money; }

    // Read by the tours.
    std::array<uint16_t, ZqTrunkItemBoard::SlotCount> SlotSerialsShown{};

private:
    void SetMode(int mode);
    void UpdatePwBoards();
    void UpdateTrunkPageState();
    void DrawSlot(int k, const HeldItem& item);
    void LeavePwBoards();
    void SeenPwCounters();
    void BuildCreate();
    void BuildLogin();
    void Tip(zq::Label& label, std::string key, std::function<std::string()> text);
    int Pages() const;
    void ClearLogin();

    ZqUi& _ui;
    const Step4Model& _trade;
    const Step3Model& _character;
    Requests _requests;
    std::unique_ptr<ZqUiWindow> _frame;
    std::unique_ptr<ZqTrunkPwBoards> _pw;
    int _seenHint = 0, _seenPwOk = 0;
    Element* _tCreate = nullptr;
    Element* _tLogin = nullptr;
    InputField* _cPw = nullptr;
    InputField* _cPw2 = nullptr;
    InputField* _cAnswer = nullptr;
    InputField* _lPw = nullptr;
    zq::Label* _cHint = nullptr;
    zq::Label* _fee = nullptr;
    Element* _cHintButton = nullptr;
    Element* _cOk = nullptr;
    Element* _lOk = nullptr;
    Element* _lLost = nullptr;
    std::unique_ptr<ZqTrunkItemBoard> _tBoard;
    int _tPageState = -1;
    std::string _tPageLang;
    int _hint = 0;
    int _trunkPage = 0;
    int _mode = Hidden;
    bool _remote = false;
    std::array<Element*, ZqTrunkItemBoard::SlotCount> _tSlots{};
    std::shared_ptr<ZqUiKit::NumInput> _money;
    Subscriptions _subscriptions;
};

}  // namespace zq
