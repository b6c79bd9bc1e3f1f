#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Base/Signal.h"
#include "Engine/Canvas/TextLayout.h"
#include "Game/CashShop/ZqCashShop.h"
#include "UI/CashShop/IZqCashShopView.h"
#include "UI/CashShop/ZqCashSaleNotice.h"
#include "UI/Kit/ZqBrandWidgets.h"
#include "UI/Kit/ZqUiKit.h"

namespace zq {

class CanvasImage;
class InputField;
class Label;
class ZqUi;

/// The modern cash shop: one 1000 x 620 panel with a header (search, set offer, balance), a category sidebar, five
/// sort chips over a scrolling grid of good cards, and a detail pane with the purchase controls. It reads and drives
/// the login's cash shop model and repaints on its `Changed`; its feature makes it and owns it.
class ZqCashShopPanel final : public IZqCashShopView {
public:
    static constexpr float W = 1000, H = 620, SideX = 16, SideW = 176, MidX = 212, MidW = 470, DetX = 704, DetW = 280,
                           TopY = 72, BodyH = 532, CardW = 150, CardH = 172, Gap = 10;
    static constexpr int32_t Cols = 3;
    static constexpr const char* PrefCat = "zq.cashshop.category";
    static constexpr const char* PrefOrder = "zq.cashshop.order";
    static constexpr const char* PrefRecent = "zq.cashshop.recent";

    /// One grid cell.
    struct Card {
        ElementHandle Rt;
        CanvasImage *Bg = nullptr, *Ring = nullptr, *Icon = nullptr, *Badge = nullptr, *Rent = nullptr, *Coin = nullptr,
                    *Strike = nullptr;
        zq::Label *BadgeText = nullptr, *RentText = nullptr, *Name = nullptr, *Price = nullptr, *Old = nullptr;
        std::optional<CashGood> Good;
        bool Hover = false, Down = false;
    };

    /// One sidebar row.
    struct CatRow {
        ElementHandle Rt;
        CanvasImage *Bg = nullptr, *Bar = nullptr;
        zq::Label *Label = nullptr, *Count = nullptr;
        int32_t Cat = 0, N = 0;
        bool Hover = false;
    };

    ZqCashShopPanel(ZqUi& ui, Element& root, ZqCashShop& shop, CashShopRequests requests);
    ~ZqCashShopPanel() override;
    ZqCashShopPanel(const ZqCashShopPanel&) = delete;
    ZqCashShopPanel& operator=(const ZqCashShopPanel&) = delete;

    // The view interface.
    bool Open() const override;
    std::string CreditsText() const override;
    std::string PageText() const override { return {}; }
    bool BuyBoardShown() const override { return Open() && Shop.Selected.has_value(); }
    Element* Root() const override { return _win.Get(); }
    std::optional<std::string> CellName(int32_t i) const override;
    void ClickCell(int32_t i) override;
    void PressBuyNow() override { DoBuy(); }
    void Show() override;
    void Close() override;
    void Toggle() override;
    void OnEvent(const CashEventInfo& event) override;
    void Destroy() override;

    void Build();
    void Place();
    void Refresh();
    void Tick();
    void SelectGood(const CashGood* good);
    void DoubleClickCell(int32_t i);
    void PressBuy() { OpenConfirm(); }
    void DoBuy();
    void OpenConfirm();
    void ConfirmYes();
    void ConfirmNo() { CloseOverlays(); }
    void OpenSet();
    void BuySet();
    void SetSearchText(std::string_view text);
    void CloseOverlays();
    void LoadPrefs();
    void SavePrefs();

    /// The panel's scale and top-left place on a screen of that size in UI units.
    static std::pair<float, Vec2> Centre(float screenW, float screenH);
    /// The grid's content height for n cards.
    static float GridHeight(size_t n);
    /// Reads a saved recent list into the model's, without doubles and at most `ZqCashShop::RecentMax` long.
    static void ReadRecent(std::string_view saved, std::vector<uint16_t>& recent);
    std::string GoodName(const CashGood& good) const;
    std::string CatName(int32_t category) const;
    std::string LendShort(int32_t seconds) const;

    // Read by the tools.
    bool ConfirmOpen() const { return bool(_confirm); }
    bool SetOpen() const { return bool(_setDlg); }
    const ZqCashSaleNotice& Notice() const { return _notice; }
    std::string BuyLabel() const;
    bool BuyEnabled() const;
    std::string AfterText() const;
    std::string TotalText() const;
    const std::vector<std::unique_ptr<Card>>& Cards() const { return _cards; }
    const std::vector<std::unique_ptr<CatRow>>& CatRows() const { return _cats; }
    const ZqBrand::Button* SortChip(int32_t i) const { return _sorts[static_cast<size_t>(i)].get(); }
    const ZqBrand::Button* BuyButton() const { return _buy.get(); }
    /// The confirmation's buy button; null while it is closed.
    const ZqBrand::Button* ConfirmBuyButton() const { return _confirmBuy.get(); }
    ZqBrand::Scrolled& Grid() { return _grid; }

    ZqCashShop& Shop;
    bool Persist = true;

private:
    static void Flag(zq::Label& label, bool TextStyle::* field, bool on);
    /// The label that an input field of the kit shows its text in.
    static zq::Label* EditLabel(InputField& field);
    std::string L(int32_t id, std::string_view english) const;
    SpritePtr GoodIcon(const CashGood& good) const;
    std::string ItemTipOf(const CashGood& good) const;
    std::string PremiumTip(const CashGood& good) const;
    void ShowTip(const CashGood& good, const Element& near, std::string_view key);
    void HideTip(std::string_view key);
    Element& Overlay(std::string name);
    void Modal(Element& root, std::function<void()> ok, std::function<void()> cancel);
    void KillModal();
    bool ToastOn() const;
    /// The open confirmation no longer shows what OK would buy: another good, count or price, or no longer
    /// affordable.
    bool ConfirmStale() const;
    void OnLanguage();

    void BuildHeader(Element& win);
    void BuildSidebar(Element& win);
    void BuildCentre(Element& win);
    void BuildDetail(Element& win);
    CatRow& NewCatRow();
    Card& NewCard();
    void PaintCat(CatRow& row);
    void PaintCard(Card& card);
    void FillCard(Card& card, const CashGood& good);
    void RefreshCats();
    void RefreshGrid();
    void RefreshDetail();
    void BuildSet();

    ZqUi& _ui;
    Element& _root;
    CashShopRequests _requests;
    ElementHandle _win;
    zq::Label* _balance = nullptr;
    std::shared_ptr<ZqBrand::Button> _close, _setBtn, _clear;
    InputField* _search = nullptr;
    ElementHandle _searchHint;
    ZqBrand::Scrolled _catScroll;
    std::vector<std::unique_ptr<CatRow>> _cats;
    std::array<std::shared_ptr<ZqBrand::Button>, 5> _sorts{};
    ZqBrand::Scrolled _grid;
    std::vector<std::unique_ptr<Card>> _cards;
    zq::Label* _empty = nullptr;

    // The detail pane.
    ElementHandle _dHint, _dBody;
    CanvasImage* _dIcon = nullptr;
    zq::Label *_dName = nullptr, *_dCat = nullptr, *_dTags = nullptr, *_dTip = nullptr;
    ZqBrand::Scrolled _dTipScroll;
    InputField* _qty = nullptr;
    std::shared_ptr<ZqBrand::Button> _minus, _plus, _max, _buy;
    zq::Label *_unit = nullptr, *_unitOld = nullptr, *_total = nullptr, *_totalOld = nullptr;
    CanvasImage *_unitStrike = nullptr, *_totalStrike = nullptr;
    zq::Label *_afterLabel = nullptr, *_after = nullptr, *_note = nullptr, *_toast = nullptr;

    ElementHandle _confirm, _setDlg;
    /// What the open confirmation shows.
    struct ConfirmFor {
        uint16_t Store = 0;
        int32_t Count = 0;
        int64_t Cost = 0;
    } _confirmFor;
    std::shared_ptr<ZqBrand::Button> _confirmBuy;
    std::shared_ptr<ZqUiKit::MessageBox> _modal;
    /// The buttons of the open dialog, kept while it lives.
    std::vector<std::shared_ptr<ZqBrand::Button>> _dialogButtons;
    bool _setOpen = false, _setNoCredits = false;
    bool _loaded = false;
    bool _lastBusy = false, _lastToast = false, _lastRoom = true;
    std::optional<std::string> _gridKey;
    std::string _savedRecent;
    std::optional<uint16_t> _tipFor;
    ZqCashSaleNotice _notice;
    Subscription _changed, _language;
    Subscriptions _wiring;  // of the built scene's widgets
};

}  // namespace zq
