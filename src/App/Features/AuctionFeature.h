#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Game/Auction/ZqAuction.h"
#include "Game/World/WorldEntity.h"
#include "Protocol/ZqOp.h"

namespace zq {

class CashShopFeature;
class LoginContext;
class NpcFeature;
class PlayWindows;
class ItemUseFeature;
class Step3Feature;
class ZqAuctionWindows;
struct InvItem;

/// The auction of one login: its model and windows, opened at a broker's menu, from the in-world bar or by a link
/// item; every request of the auction with its busy rule and log line; the answers, which keep the model, the bag,
/// the purse and the cash shop's credit balance as the server says; the bag's marks of listed items; and the rule that
/// closes the windows opened at a broker when the player walks away. A feature of the login.
class AuctionFeature {
public:
    static constexpr int TextBusy = 494;

    /// A registration that waits for its answer.
    struct RegPending {
        uint16_t Serial = 0;
        int32_t Amount = 0;
        ServerItemTable Table{};
        uint16_t Index = 0;
        uint32_t Price = 0;
        bool Coin = false;
    };
    struct RepricePending {
        ZqAuction::OwnPtr Listing;
        uint32_t OldPrice = 0;
    };
    /// What a listed item was, so that it can be named after it left the bag.
    struct Snapshot {
        ServerItemTable Table{};
        uint16_t Index = 0;
        int32_t Amount = 1;
    };

    AuctionFeature(LoginContext& login, Step3Feature& step3, ItemUseFeature& itemUse, PlayWindows& windows,
                   NpcFeature& npc, CashShopFeature& cashShop);
    ~AuctionFeature();
    AuctionFeature(const AuctionFeature&) = delete;
    AuctionFeature& operator=(const AuctionFeature&) = delete;

    ZqAuction& Auction() { return _auction; }
    ZqAuctionWindows* Windows() const { return _windows.get(); }
    bool EnsureAuctionWindows();
    bool IsAuctionListed(const InvItem& item) const;

    // Opening
    bool AuctionNpcMenu(const EntityRef& npc, int code);
    void RequestAuctionOptions();
    void ToggleAuction();
    void OpenAuctionRemote(bool buy, bool npcLink);

    // Requests
    bool SendAuction(const Bytes& frame, const std::string& text);
    void AuctionRegister(const InvItem& item, int amount, uint32_t price, bool credits);
    void AuctionReprice(const ZqAuction::OwnPtr& listing, uint32_t price);
    void AuctionCancel(const ZqAuction::OwnPtr& listing);
    void AuctionReRegister();
    void AuctionSearch(int page);
    void SearchRequest(const ZqAuction::Key& key);
    void AuctionRefresh();
    void AuctionBuy();
    void AuctionSay(int code);

    // Names of listed items
    void SnapAuctionBag();
    void FillAuctionItems();
    std::string AuctionItemName(uint32_t serial, int32_t& amount) const;
    std::string AuctionCurrency() const;

    // Answers
    bool OnAuctionPacket(ZqOp op, ByteView body);
    bool OnAuctionPortPacket(ZqOp op, ByteView body);
    void TickAuction();

    /// The real time since start-up in whole milliseconds.
    int64_t NowMs() const;

    /// Hands a finished request to the zone connection; false when it did not go out.
    Seam<bool(const Bytes&)> SendFrame;
    int AuctionRequests = 0;
    int AuctionAnswers = 0;
    uint8_t LastAuctionCode = 0;
    /// The server's answer to the last purchase of a listing priced in credits, kept for whoever checks the auction.
    std::optional<market_coin_buy> LastCoinBuy;
    EntityRef AuctionNpc;
    /// The last search request sent.
    ZqAuction::Key LastRequest{};
    std::optional<RegPending> RegWaiting;
    std::optional<RepricePending> RepriceWaiting;
    bool TaxShow = false;

private:
    void OnSold(ByteView body);
    void OnRepriced(ByteView body);
    void OnCancelled(ByteView body);
    void OnSoldAway(ByteView body);
    void OnExpired(ByteView body, bool list);
    void OnRegistered(ByteView body);
    void OnBought(ByteView body);
    void OnSearched(ByteView body);
    void OnReRegistered(ByteView body);
    void Say(const std::string& text) const;
    void Box(const std::string& text) const;
    void SetRizazi(uint32_t rizazi) const;
    void SetBusy();
    bool Specialist() const;
    void Hook();
    void Unhook();

    LoginContext& _login;
    Step3Feature& _step3;
    PlayWindows& _playWindows;
    NpcFeature& _npc;
    CashShopFeature& _cashShop;
    ZqAuction _auction;
    std::unique_ptr<ZqAuctionWindows> _windows;
    std::map<uint16_t, Snapshot> _items;
    bool _hooked = false;
};

}  // namespace zq
