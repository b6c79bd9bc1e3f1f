#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Base/Closers.h"
#include "Base/Signal.h"
#include "Game/CashShop/ZqCashShop.h"
#include "UI/CashShop/IZqCashShopView.h"
#include "UI/CashShop/ZqCashSaleNotice.h"
#include "UI/Kit/ZqUiKit.h"

namespace zq {

class CanvasImage;
class Label;
class ZqDropdown;
class ZqUi;
class ZqUiWindow;
struct ItemDef;

/// The classic cash shop: a skin window of eight goods cells with category, sort, order and event drop-downs, a
/// pager, the balance and a buy board; beside it the set window, and its own sale notice for cash events. It reads and
/// drives the login's cash shop model and repaints on its `Changed`; its feature makes it and owns it.
class ZqCashShopWindow final : public IZqCashShopView {
public:
    /// The boxes that the window opens on its parent: they close with the window, and with the scope that holds them.
    Closers Boxes;

    static constexpr float W = 706, H = 674, SetW = 309, SetH = 344;
    static constexpr int32_t Cells = ZqCashShop::PerPage;
    static constexpr const char* MainClass = "CGUICashShopWindow";
    static constexpr const char* SetClass = "CGUICashSetPlusEventWindow";
    static constexpr int Pack = 30;
    static constexpr int32_t TextPrev = 964, TextNext = 965, TextRefresh = 1645, TextSaleRow = 3325, TextSetRow = 3326,
                             TextRental = 3112, TextBuy0 = 2957, TextNoCredits = 2712, TextSetTitle = 3501,
                             TextSetAdvert = 3327, TextMode0 = 3328, TextSetTotal = 3334, TextSetPrice = 3335,
                             TextSetBuy = 968, TextSetReset = 1515, TextSetNoCredits = 3113;
    static constexpr int OpenSound = 273000, CloseSound = 273001, ClickSound = 273002;

    ZqCashShopWindow(ZqUi& ui, Element& root, ZqCashShop& shop, CashShopRequests requests);
    ~ZqCashShopWindow() override;
    ZqCashShopWindow(const ZqCashShopWindow&) = delete;
    ZqCashShopWindow& operator=(const ZqCashShopWindow&) = delete;

    // The view interface.
    bool Open() const override;
    std::string CreditsText() const override;
    std::string PageText() const override;
    bool BuyBoardShown() const override;
    Element* Root() const override;
    std::optional<std::string> CellName(int32_t i) const override;
    void ClickCell(int32_t i) override;
    void PressBuyNow() override { BuyNow(); }
    void Show() override;
    void Close() override;
    void Toggle() override;
    void OnEvent(const CashEventInfo& event) override;
    void Destroy() override;

    bool SetShown() const;
    Element* SetRoot() const;
    const ZqCashSaleNotice& Notice() const { return _notice; }
    void ShowSet() { ToggleSet(true); }
    void Refresh();
    std::string GoodName(const CashGood& good) const;

    // Read by the tools and tests.
    std::vector<std::string> EventNames();
    void PickEvent(int32_t i);
    int32_t EventPick() const { return _eventPick; }
    ZqDropdown* Combo(int32_t i) const { return _combos[static_cast<size_t>(i)].get(); }
    ZqDropdown* EventCombo() const { return _eventCombo.get(); }
    ZqDropdown* SetCombo(int32_t i) const { return _setCombos[static_cast<size_t>(i)].get(); }
    Element* PrevButton() const { return _prev; }
    Element* NextButton() const { return _next; }
    Element* BuyButton(int32_t k) const { return _buyButtons[static_cast<size_t>(k)]; }
    std::string BuyInfo() const;
    std::string SetTexts() const;

    ZqCashShop& Shop;

private:
    std::string T(int32_t id) const;
    const ItemDef* DefOf(const CashGood& good) const;
    SpritePtr IconOf(const CashGood& good) const;
    CanvasImage& Place(Element& parent, std::string_view id, std::string name, bool withSprite);
    void SetImg(CanvasImage& image, const ZqSpriteRef& ref);
    /// Puts the frame lettered in the current language, where the content letters it.
    void LetterFrame();
    void Build();
    void BuildCell(int32_t i);
    void BuildBuyBoard();
    void BuildSet();
    void SyncEventCombo(int32_t pick);
    void RefreshBoard();
    void RefreshSet();
    void SelectGood(const CashGood& good);
    void AskCount();
    void BuyNow();
    void BuySet();
    /// Sends a purchase the model built, or tells why it built none.
    void Settle(ZqCashShop::BuyCheck check, const Bytes& frame, int32_t noCredits);
    void ToggleSet(bool on);
    std::vector<std::string> SetNames(int32_t slot) const;
    int32_t SetIndex(int32_t slot) const;
    void PickSetSlot(int32_t slot, int32_t j);

    ZqUi& _ui;
    Element& _root;
    CashShopRequests _requests;
    std::unique_ptr<ZqUiWindow> _win, _set;
    Element* _buy = nullptr;
    std::array<Element*, Cells> _cells{};
    std::array<std::optional<CashGood>, Cells> _cellGood{};
    std::array<std::shared_ptr<ZqDropdown>, 3> _combos{};
    std::shared_ptr<ZqDropdown> _eventCombo;
    std::array<std::shared_ptr<ZqDropdown>, 3> _setCombos{};
    CanvasImage *_frame = nullptr, *_buyIcon = nullptr, *_buyCard = nullptr;
    Element *_prev = nullptr, *_next = nullptr;
    zq::Label *_buyName = nullptr, *_buyInfo = nullptr, *_credits = nullptr, *_pageText = nullptr;
    zq::Label *_setTotal = nullptr, *_setDiscounted = nullptr, *_setRate = nullptr;
    std::array<CanvasImage*, 3> _setIcons{};
    std::array<Element*, 3> _buyButtons{};
    int32_t _eventPick = 0;
    std::vector<int32_t> _eventKinds;
    std::shared_ptr<ZqUiKit::MessageBox> _message;
    ZqCashSaleNotice _notice;
    Subscription _changed, _language;
};

}  // namespace zq
