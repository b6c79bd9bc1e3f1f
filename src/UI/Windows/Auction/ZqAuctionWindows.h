#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Closers.h"
#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Engine/Canvas/Events.h"
#include "Engine/Canvas/Sprite.h"
#include "Engine/Canvas/TextLayout.h"
#include "Engine/Core/Color.h"
#include "Game/Auction/ZqAuction.h"
#include "Game/Character/ItemBag.h"
#include "UI/Kit/ZqSpriteRef.h"

namespace zq {

class CanvasImage;
class Element;
class InputField;
class Label;
class Step3Model;
class ZqDropdown;
class ZqUi;
struct ItemDef;

/// The auction's four windows over the auction model: the player's own listings (and the expired ones to re-list),
/// the price dialog, the buy window with its search, pages and cart, and the tax-rate window. They draw only from
/// the models, redraw when the auction model changes, and send nothing themselves: every request goes through the
/// functions that their owner fills. Built in code, each on its first opening. One per login, owned by the login's
/// auction feature.
class ZqAuctionWindows {
public:
    /// The boxes that the window opens on its parent: they close with the window, and with the scope that holds them.
    Closers Boxes;

    static constexpr float RegW = 228, RegPitch = 42, RegTop = 55;
    static constexpr float BuyW = 531, BuyBaseH = 544, PortRowH = 28;
    static constexpr float DialogW = 275, TaxW = 320, TaxH = 295;
    static constexpr int DialogNew = 100, DialogReprice = 101;
    static constexpr uint64_t MaxReRegisterFee = 2'000'000'000;
    static constexpr int ClickSound = 273002;

    static constexpr Color Head = Color::FromBytes(0x92, 0xAC, 0xD4, 255);
    static constexpr Color Cur = Color::FromBytes(0xE3, 0xE0, 0xD9, 255);
    static constexpr Color Txt = Color::FromBytes(0xC4, 0xC4, 0xC4, 255);
    static constexpr Color Title = Color::FromBytes(0xC7, 0xBD, 0xB6, 255);
    static constexpr Color Border = Color::FromBytes(0x6A, 0x6E, 0x72, 255);
    static constexpr Color Fill = Color::FromBytes(0x22, 0x26, 0x28, 216);
    static constexpr Color Line = Color::FromBytes(0x03, 0x03, 0x03, 176);
    static constexpr Color Box = Color::FromBytes(0x0F, 0x11, 0x11, 255);
    static constexpr Color ButtonText = Color::FromBytes(0xE8, 0xE8, 0xE8, 255);
    static constexpr Color OwnTint = Color::FromBytes(0xA0, 0x50, 0x50, 128);
    static constexpr Color LimitTint = Color::FromBytes(0xA0, 0x50, 0x50, 112);
    static constexpr Color Pager = Color::FromBytes(0x8A, 0x8A, 0x8A, 255);
    static constexpr Color CoinCol = Color::FromBytes(0xF2, 0xC7, 0x5C, 255);
    static constexpr Color BadCol = Color::FromBytes(0xE0, 0x60, 0x60, 255);

    /// What the windows ask of the rest of the client; their owner fills every one.
    struct Services {
        Hook<SpritePtr(const ItemDef*)> ItemIcon;
        /// The item tooltip of a definition with the held item, which may be null.
        Hook<std::string(const ItemDef*, const InvItem*)> ItemTip;
        Hook<void(std::string_view key, const std::string& text, const Element& near, SpritePtr icon)> ShowTip;
        Hook<void(std::string_view key)> HideTip;
        Hook<void()> HideAnyTip;
        /// The bag item held on the cursor, null when none or another kind of object is held.
        Hook<HeldItem()> HeldItem;
        Hook<bool()> Holding;
        Hook<void()> DropHeld;
        /// A line of the system log.
        Hook<void(const std::string&)> Say;
        Hook<uint32_t()> SelfSerial;
        /// The known credit balance, -1 while unknown.
        Hook<int64_t()> Credits;
        Hook<void(int)> Play;
    };

    /// The auction requests of the controller.
    struct Requests {
        Hook<void(const InvItem&, int amount, uint32_t price, bool credits)> Register;
        Hook<void(const ZqAuction::OwnPtr&, uint32_t price)> Reprice;
        Hook<void(const ZqAuction::OwnPtr&)> Cancel;
        Hook<void()> ReRegister;
        Hook<void(int page)> Search;
        Hook<void()> Refresh;
        Hook<void()> Buy;
    };

    ZqAuctionWindows(ZqUi& ui, Element& root, ZqAuction& model, Step3Model& character, Services services, Requests ask);
    ~ZqAuctionWindows();
    ZqAuctionWindows(const ZqAuctionWindows&) = delete;
    ZqAuctionWindows& operator=(const ZqAuctionWindows&) = delete;

    void Destroy();
    bool RegisterOpen() const;
    bool BuyOpen() const;
    bool DialogOpen() const;
    bool TaxOpen() const;
    Element* RegisterRoot() const;
    Element* BuyRoot() const;
    Element* DialogRoot() const;
    Element* TaxRoot() const;
    void OpenRegister();
    void OpenBuy();
    void CloseRegister();
    void CloseBuy();
    /// Closes everything but the tax-rate window, also in re-register mode.
    void ForceClose();
    void Refresh();
    void ShowTax(uint8_t rate, const std::optional<std::string>& guild);
    std::optional<std::string> TaxText() const;

    /// The race money's name of the character.
    std::string Currency() const;
    float Fh() const;

    // Register window
    bool TryRegister(const InvItem* item, bool fromBag);
    void DropOnRegister();
    void PricePressed(int k);
    void CancelPressed(int k);
    void TogglePick(int k);
    void PickAll(bool on);
    void ReRegisterOk();
    void PressPrice(int k) { PricePressed(k); }
    void PressPickAll() { PickAll(true); }
    void PressReRegisterOk() { ReRegisterOk(); }
    Element* RegisterPriceBox(int k) const;
    Element* RegisterEndButton(int k) const;
    Element* RegisterSlot(int k) const;
    Element* RegisterOkButton() const;

    // Price dialog
    void OpenDialog(int kind, const InvItem* item, bool amountEditable, int amount, uint32_t price,
                    ZqAuction::OwnPtr listing);
    void CloseDialog();
    void UpdateFee();
    void SetDialogCoin(bool coin);
    void PriceTyped(const std::string& text);
    void DialogOk();
    uint32_t DialogMaxPrice() const;
    static int64_t ParseNum(std::optional<std::string_view> text);
    int DialogId() const;
    bool DialogCoin() const { return _dlg && _dlgCoin; }
    bool DialogHasCurrencyChoice() const;
    std::optional<std::string> FeeText() const;
    std::optional<std::string> DialogInfoText() const;
    std::string DialogPriceText() const;
    void SetDialogValues(int amount, int64_t price);
    InputField* DialogAmountField() const { return _amount; }
    InputField* DialogPriceField() const { return _price; }
    Element* DialogOkButton() const;

    // Buy window
    void PickDivision(int d);
    void PickCombo(int which, int i);
    void PickFilter(int f);
    bool SearchEnabled() const;
    void OpenMyListings();
    bool PortRow() const { return _a.Options.has_value(); }
    float BuyHeight() const { return Fh() + BuyBaseH + (PortRow() ? PortRowH : 0); }
    static std::string PriceTip();
    static std::string PriceTipCoin();
    bool SearchButtonEnabled() const;
    std::optional<std::string> RowName(int k) const;
    std::optional<std::string> RowPrice(int k) const;
    bool FilterShown() const;
    bool MyListingsShown() const;
    Element* RowRect(int k) const;
    Element* SearchButton() const { return _search; }
    Element* PurchaseButton() const { return _purchase; }
    Element* PageLabel(int page) const;
    ZqDropdown* Combo(int which) const;

    // Cart
    void RowPressed(int k);
    void AllToCart();
    void ClearCart();
    void PurchasePressed();
    std::string UnitOf(const AuctionListing& listing) const;
    static std::string CoinAloneText();
    std::string TotalText() const;

    /// Rebuilds of the buy window, for the tours and the benches.
    int BuyRebuilds = 0;

private:
    struct Frame {
        std::string_view Name;
        int32_t TitleText = 0;
        ZqSpriteRef Bar, CloseSprite;
        float W = 0, H = 0;
        std::array<float, 4> BarRect{}, CloseRect{};
        std::function<void()> Close;
    };

    // Shared drawing
    static void Fit(Label& text);
    Element& Btn(Element& parent, ZqSpriteRef sprite, float x, float y, float w, float h, std::string_view label,
                 std::function<void()> click);
    Element& Window(const Frame& frame, Label** title);
    Label& Text(Element& parent, std::string_view text, float x, float y, float w, float h, TextAnchor anchor,
                Color color);
    /// The sprite over the whole window, tinted see-through; the fill colour where the skin lacks it.
    void Backdrop(Element& window, const ZqSpriteRef& sprite, float w, float h);
    /// A box that catches the pointer.
    Element& HitBox(Element& parent, float x, float y, float w, float h, Color fill);
    void Hover(Element& element, std::string key, std::function<std::string()> text,
               std::function<SpritePtr()> icon = nullptr);
    Vec2 Centre(float w, float h) const;

    // Register window
    void BuildRegister();
    void RebuildRegister();
    /// Keeps an element of the register window's rebuild.
    Element& R(Element& element);

    // Buy window
    void BuildBuy();
    void RebuildBuy();
    Element& B(Element& element);
    void LayoutPortRow();
    void DrawBuyPager();
    void PagerLabel(std::string text, float x, float w, std::function<void()> click, Color colour);
    void BuyRow(int i, const AuctionListing& listing, int mode);
    void Message(const std::string& text, std::function<void()> ok = nullptr, bool question = false);

    ZqUi& _ui;
    Element& _root;
    ZqAuction& _a;
    Step3Model& _character;
    Services _services;
    Requests _ask;
    Subscription _changed;

    // Register window
    ElementHandle _reg, _regRows;
    Label* _regTitle = nullptr;
    std::vector<ElementHandle> _regDyn;

    // Price dialog
    ElementHandle _dlg;
    InputField* _amount = nullptr;
    InputField* _price = nullptr;
    Label* _fee = nullptr;
    Label* _feeLabel = nullptr;
    Label* _info = nullptr;
    Label* _priceCur = nullptr;
    int _dlgId = 0;
    HeldItem _dlgItem;
    ZqAuction::OwnPtr _dlgRow;
    int _dlgMax = 1;
    bool _dlgCoin = false;
    std::array<CanvasImage*, 2> _dlgPick{};
    bool _priceFix = false;
    Subscription _priceTyped;

    // Buy window
    ElementHandle _buy, _buyRows, _pager;
    std::array<std::shared_ptr<ZqDropdown>, 4> _combos;
    std::shared_ptr<ZqDropdown> _filter;
    Element* _myListings = nullptr;
    Element* _search = nullptr;
    Element* _refresh = nullptr;
    Element* _purchase = nullptr;
    Label* _total = nullptr;
    Label* _hdrLevel = nullptr;
    Label* _hdrInfo = nullptr;
    std::vector<ElementHandle> _buyDyn;
    std::array<std::array<int, 3>, 10> _remember{};

    // Tax-rate window
    ElementHandle _tax;
    Label* _taxGuild = nullptr;
    Label* _taxRate = nullptr;
};

}  // namespace zq
