#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Base/Closers.h"
#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Engine/Canvas/InputField.h"
#include "Game/Character/ItemBag.h"
#include "Game/Exchange/Step4Trade.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {

class Step3Model;
class Step4Model;

/// The trade window between two players: both offers of 15 slots, both bets, the partner's lock and confirm lights
/// and the player's own lock and confirm buttons. It shows exactly while the trade model trades, holds nothing of
/// the trade itself and asks the model through `Requests`, which checks, says its refusals and sends. Owned by the
/// trade feature of a login, made on first use.
class ZqTradeWindow {
public:
    /// The boxes that the window opens on its parent: they close with the window, and with the scope that holds them.
    Closers Boxes;

    static constexpr Vec2 Size{228, 571};
    static constexpr int Slots = Step4Trade::TradeSlots;
    static constexpr int64_t MaxOfferAmount = 255;

    struct Requests {
        Hook<bool(const HeldItem& item, int amount)> Offer;
        Hook<bool(int slot)> RemoveOffer;
        Hook<bool(uint32_t rizazi, uint32_t gold)> Lock;
        Hook<bool()> Confirm;
        Hook<bool()> Cancel;
        /// The item on the cursor, none without one, and dropping it back.
        Hook<HeldItem()> Held;
        Hook<void()> DropHeld;
        /// The name of the player of that serial while in view; the feature keeps it as the partner's name.
        Hook<std::optional<std::string>(uint32_t serial)> NameOf;
        /// The selected character's name.
        Hook<std::string()> OwnName;
        /// Runs when the window shows, so that the inventory opens beside it.
        Hook<void()> Opened;
        /// The one tooltip, for the items of both offers.
        Hook<void(std::string_view key, std::string_view text, const Element& near)> ShowTip;
        Hook<void(std::string_view key)> HideTip;
        /// Where the HUD's bars begin, from the top; the screen's height without it.
        Hook<float()> BarsTop;
    };

    ZqTradeWindow(ZqUi& ui, Element& parent, const Step4Model& trade, const Step3Model& character, Requests requests);
    ~ZqTradeWindow();
    ZqTradeWindow(const ZqTradeWindow&) = delete;
    ZqTradeWindow& operator=(const ZqTradeWindow&) = delete;

    /// Every frame: follows the model's trading, then draws both sides.
    void UpdateTrade();
    void ClickMySlot(int k);
    void OfferHeld(const HeldItem& item);
    void TradeLock();
    /// An unsigned 32-bit number, 0 for anything else.
    static uint32_t Bet(std::string_view text);
    /// A bet as typed with its leading zeros dropped: the field starts at "0", and a digit typed after it replaces it.
    static std::string BetShown(std::string_view text);

    bool TradeVisible() const { return _frame->Visible(); }
    /// Below 1 where the screen above the bars is shorter than the window.
    float Scale() const;
    ZqUiWindow& Frame() const { return *_frame; }
    InputField& RizaziBet() const { return *_rizazi; }
    InputField& GoldBet() const { return *_gold; }
    Element* LockButton() const { return _lockBtn; }
    Element* ConfirmButton() const { return _confirmBtn; }
    Element* MySlot(int k) const { return _mySlots[static_cast<size_t>(k)]; }
    const std::shared_ptr<ZqUiKit::NumInput>& TradeQuantity() const { return _quantity; }

    // Read by the tours.
    std::string PartnerLineShown;
    std::array<uint16_t, Slots> MineShown{};
    std::array<uint16_t, Slots> TheirsShown{};
    bool PartnerLockShown = false, PartnerOkShown = false;

private:
    void Build();
    void Show(bool on);
    /// The window is as tall as a small screen: there it is drawn smaller to end above the bars.
    void FitAboveBars();
    std::string TipOf(const HeldItem& item) const;

    ZqUi& _ui;
    const Step4Model& _model;
    const Step3Model& _character;
    Requests _requests;
    std::unique_ptr<ZqUiWindow> _frame;
    std::array<Element*, Slots> _mySlots{};
    std::array<Element*, Slots> _theirSlots{};
    zq::Label* _partnerLine = nullptr;
    zq::Label* _myName = nullptr;
    zq::Label* _pRizazi = nullptr;
    zq::Label* _pGold = nullptr;
    zq::Label* _pCur = nullptr;
    zq::Label* _mCur = nullptr;
    InputField* _rizazi = nullptr;
    InputField* _gold = nullptr;
    Element* _lockBtn = nullptr;
    Element* _confirmBtn = nullptr;
    Element* _pLock = nullptr;
    Element* _pConfirm = nullptr;
    std::shared_ptr<ZqUiKit::NumInput> _quantity;
    Subscriptions _typed;
};

}  // namespace zq
