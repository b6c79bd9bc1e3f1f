#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Task.h"
#include "Engine/Core/Color.h"
#include "Game/Character/ItemBag.h"
#include "Game/World/WorldEntity.h"
#include "Tours/Harness/TourHarness.h"
#include "Tours/Harness/TourRoads.h"

namespace zq {

class AuctionFeature;
class ZqAuction;
class ZqMail;
class MailFeature;
class ZqAuctionWindows;
class ZqGameApp;
class ZqMailWindows;
struct StoreEntry;

/// The mail and auction tour, in three runs against one server state: the seller mails potions and gold to its peer
/// and lists a knife and potions at the broker, reprices one listing and opens the tax window; the buyer takes the
/// mail, deletes it, provokes two refusals of the post and buys the knife and potions; the settle run, the seller
/// again, sees both sales at its login, accepts a returned mail, and lists its expired listing again and takes it
/// back. It drives the real windows by direct calls and reads the models after every answer. Made by the run's start
/// when "-zqMailQa" is given; quits with 1 when a check failed, 3 off the local stack; main thread.
class ZqMailQa {
public:
    static constexpr std::string_view Option = "-zqMailQa";
    static constexpr std::string_view AdminOption = "-zqMailQaAdmin";
    static constexpr std::string_view RoleOption = "-zqMailQaRole";
    static constexpr std::string_view PeerOption = "-zqMailQaPeer";
    static constexpr int NotLocalExit = 3;
    static constexpr int PotionTable = 13, PotionIndex = 0, KnifeTable = 6, KnifeIndex = 0;
    /// The buy window's division that lists them.
    static constexpr int PotionDivision = 7;
    static constexpr std::string_view PotionCode = "ipbhp01", KnifeCode = "iwkna01";
    static constexpr int RegisterMenu = 19, BuyMenu = 20, TaxMenu = 34;
    static constexpr int Postage = 5;
    static constexpr int TextFeeBox = 3042, TextSent = 2773, TextRefused = 2774, TextReprice = 1744,
                         TextConfirmBuy = 2092, TextBought = 1901, TextSoldAway = 2851, TextReturnedTitle = 3028,
                         TextReRegistered = 1910;
    static constexpr Color Unread{0, 1, 0, 1}, Read{1, 1, 1, 1};

    /// The names of a role's steps in their order; none for a role that is none of the three.
    static std::vector<std::string_view> StepsOf(std::string_view role);
    /// Two colours are the same when their squared difference is below 1e-10.
    static bool SameColor(const Color& a, const Color& b);
    /// Among the items that are not listed and hold at least `least`, the one of the lowest slot.
    static HeldItem Pick(const std::vector<HeldItem>& bag, int table, int index, int least,
                         const std::function<bool(const InvItem&)>& listed);

    /// What the console's "/player inv" reply says a character holds: "rizazi R gold G", then the bag's items as
    /// "TABLE:INDEX xAMOUNT" in order.
    static std::string ServerHoldings(const std::vector<std::string>& reply);
    /// A detail on one line: every line break of a box text becomes " | ".
    static std::string OneLine(std::string_view text);

    ZqMailQa(ZqGameApp& app, std::span<const std::string> arguments);
    ~ZqMailQa();
    ZqMailQa(const ZqMailQa&) = delete;
    ZqMailQa& operator=(const ZqMailQa&) = delete;

    const std::string Role;
    const std::string Peer;
    TourHarness Tour;

private:
    Task<> Main();
    Task<bool> Enter();
    Task<> RunSteps();

    // The steps.
    Task<> SellerMail();
    Task<> SellerAuction();
    Task<> BuyerMail();
    Task<> BuyerAuction();
    Task<> Settle();

    // Helpers shared by the steps.
    HeldItem BagItem(int table, int index, int least) const;
    /// Every potion of the bag, listed or not.
    int Potions() const;
    Task<> Give(std::string code, int amount, std::function<bool()> arrived);
    Task<EntityRef> GoToNpc(std::function<bool(const StoreEntry&)> want);
    Task<> OpenAuction(int code);
    /// Until the broker takes another search: no request waits and half a second has passed since its last answer.
    Task<> SearchGate();
    /// The text of the open message box; none while no box is open.
    static std::optional<std::string> Box();
    static bool BoxStarts(int text);
    /// OK on the last message box, open or not.
    static void PressOk();
    static std::string T(int id);
    Task<> Shot(std::string name);
    void ToggleInventory();

    MailFeature& Mail() const;
    AuctionFeature& Auction() const;
    /// The models, asked afresh each time, so that a login that went is never reached.
    ZqMail& Post() const;
    ZqAuction& Lots() const;
    /// The windows; throws while they are missing.
    ZqMailWindows& MailWindows() const;
    ZqAuctionWindows& AuctionWindows() const;
    bool MailListOpen() const;
    int Socket() const;
    int64_t Gold() const;
    int64_t Rizazi() const;
    std::vector<HeldItem> Bag() const;
    /// The client's holdings in the shape of `ServerHoldings`.
    std::string Holdings() const;

    ZqGameApp& _app;
    TourRoads _roads;
    std::string _name;
    TaskScope _tasks;  // last: the run uses everything above
};

}  // namespace zq
