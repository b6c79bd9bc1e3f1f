/*
 * Connects the auction windows, the NPC menu, the bag and the zone connection for one login. A
 * window opens from an NPC menu choice, a toggle command or an item link; its callbacks come back
 * here and are turned into request frames. Requests share one Busy flag in `_auction`: those that
 * change listings, search or buy return early while it is set, and set it themselves once their
 * frame has gone out. A serial-to-item record is refreshed from the bag, so an item can still be
 * named after the item model no longer finds it.
 */
#include "App/Features/AuctionFeature.h"

#include <cmath>

#include "App/Core/LoginContext.h"
#include "App/Features/CashShopFeature.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/Step3Feature.h"
#include "App/Session/TextTemplates.h"
#include "Base/Text.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Items/InvItem.h"
#include "Game/Npc/ZqNpcMenu.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Net/Feeds/Services/ZqAuctionFeed.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Op.h"
#include "UI/Common/HudIcons.h"
#include "UI/Common/ZqHeldObject.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Auction/ZqAuctionWindows.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

// Identifiers for the two Closable entries the constructor registers, one per window.
constexpr int32_t RegisterCloseId = 51, BuyCloseId = 52;
// Text index for the box shown when part of a stack is to be listed and the bag has no free slot.
constexpr int TextSplitNoRoom = 1899;

// Used for the log line of a search; the default branch covers All and any value without a case of
// its own.
const char* FilterName(zq::AuctionCurrency filter) {
    switch (filter) {
        case AuctionCurrency::Race: return "Race";
        case AuctionCurrency::Credits: return "Credits";
        default: return "All";
    }
}

}  // namespace

// Handlers are stored in the login's Wiring but capture this feature, so it must stay alive for as
// long as they can be called. The two calls at the end handle what already exists at construction:
// items already in the model and an inventory window already made. Later changes arrive through
// Step3.Changed and Made.
AuctionFeature::AuctionFeature(LoginContext& login, Step3Feature& step3, ItemUseFeature& itemUse, PlayWindows& windows,
                               NpcFeature& npc, CashShopFeature& cashShop)
    : SendFrame([&login](const Bytes& frame) { return login.Send(frame); }),
      _login(login),
      _step3(step3),
      _playWindows(windows),
      _npc(npc),
      _cashShop(cashShop) {
    // A listed item stays where it is for the character model, so that taking and stacking leave it alone; the bag
    // marks it, and the dungeon gate, the mail and the ore cutter refuse it, each asking the model.
    _login.Wiring +=
        login.Step3.Locks.Add([this](const InvItem& item) { return IsAuctionListed(item); }, ItemLocks::Why::Listed);
    AppContext& app = login.App;
    login.Wiring += app.Router.Add(ZoneRank::Auction, this, &AuctionFeature::OnAuctionPacket);
    login.Wiring += app.Frame.Add(TickRank::Auction, "auction", [this] { TickAuction(); });
    login.Wiring += _npc.AddMenuTopic(
        NpcMenuRank::Auction, [this](const EntityRef& entity, int code) { return AuctionNpcMenu(entity, code); });
    // The argument is ignored and the command counts as handled even when the toggle merely
    // printed a message.
    login.Wiring += app.Commands.Add(Command::ToggleAuction, [this](int) {
        ToggleAuction();
        return true;
    });
    // In re-register mode this entry reports itself as not open, although the register window is
    // showing. The null check on `_windows` matters because the windows are not built until first
    // needed.
    login.Wiring += app.Close.Add(
        CloseRank::AuctionRegister,
        Closable{.Id = RegisterCloseId,
                 .Name = "auction register",
                 .IsOpen = [this] { return _windows && _windows->RegisterOpen() && !_auction.ReRegisterMode(); },
                 .Close =
                     [this] {
                         if (_windows) _windows->CloseRegister();
                     }});
    login.Wiring +=
        app.Close.Add(CloseRank::AuctionBuy, Closable{.Id = BuyCloseId,
                                                      .Name = "auction buy",
                                                      .IsOpen = [this] { return _windows && _windows->BuyOpen(); },
                                                      .Close =
                                                          [this] {
                                                              if (_windows) _windows->CloseBuy();
                                                          }});
    // Other service names are ignored here. The second argument marks the session as opened
    // through an NPC link, a flag that is later sent with register, search and buy requests.
    _login.Wiring += itemUse.NpcLinkOpened.Connect([this](const std::string& service) {
        if (service == "auction") OpenAuctionRemote(true, true);
    });
    _login.Wiring += login.Step3.Changed.Connect([this] { SnapAuctionBag(); });
    _login.Wiring += _playWindows.Made.Connect([this](ZqWindows&) { Hook(); });
    SnapAuctionBag();
    Hook();
}

// The inventory callback captures this feature, so it is taken off before the windows are
// destroyed and the members go away.
AuctionFeature::~AuctionFeature() {
    Unhook();
    if (_windows) _windows->Destroy();
}

// Runs at construction and again whenever the play windows are made, since a new inventory window
// starts without the callback. The callback yields true when the register window is open and takes
// the item; otherwise it yields false, and it does so without touching a null `_windows`.
void AuctionFeature::Hook() {
    InventoryWindow* inventory = _playWindows.Inventory();
    if (!inventory) return;
    inventory->ShiftBag = [this](const InvItem& item) {
        return _windows && _windows->RegisterOpen() && _windows->TryRegister(&item, true);
    };
    _hooked = true;
}

// Does nothing unless Hook once found an inventory. The window is looked up again instead of being
// remembered, because it may have been replaced or be gone by now.
void AuctionFeature::Unhook() {
    if (!_hooked) return;
    if (InventoryWindow* inventory = _playWindows.Inventory()) {
        inventory->ShiftBag = nullptr;
    }
}

// Whole milliseconds from the application clock, which counts in seconds: 12.3456 gives 12345.
// Busy times and the search interval are measured on this clock. The conversion to double comes
// before the multiplication, to keep precision.
int64_t AuctionFeature::NowMs() const {
    return static_cast<int64_t>(std::floor(static_cast<double>(_login.App.Clock.Real) * 1000));
}

// Builds the windows on first use and returns true at once afterwards. It fails without a HUD root
// or when the login is retired, so callers must test the result before using `_windows`. The
// service callbacks keep the raw HUD pointer, which therefore has to outlive these windows.
bool AuctionFeature::EnsureAuctionWindows() {
    if (_windows) return true;
    ZqHud* hud = _login.Hud();
    if (!hud || !hud->Root() || _login.Retired) return false;
    ZqAuctionWindows::Services services{
        .ItemIcon = [hud](const ItemDef* def) { return HudIcons::Item(hud->Ui.Skin, def); },
        .ItemTip = [this](
                       const ItemDef* def,
                       const InvItem* item) { return ZqTipText::ItemTip(def, item, -1, &_login.Step3, 1, 0xFFFFFFF); },
        .ShowTip = [this, hud](std::string_view key, const std::string& text, const Element& near,
                               SpritePtr icon) { hud->ShowTip(_windows.get(), key, text, near, std::move(icon)); },
        .HideTip = [this, hud](std::string_view key) { hud->HideTip(_windows.get(), key); },
        .HideAnyTip = [hud] { hud->HideAnyTip(); },
        .HeldItem = [this]() -> HeldItem {
            const ZqWindows* windows = _playWindows.Windows();
            // The const reference also keeps the temporary alive for the rest of the callback when
            // there are no windows and the value is null.
            const HeldPtr& held = windows ? windows->Hold.Held() : nullptr;
            HeldItem item = held ? held->Item() : nullptr;
            // Items held from any storage other than the bag are reported as nothing held.
            return item && item->Storage == StorageCode::Bag ? item : nullptr;
        },
        .Holding = [this] { return _playWindows.Holding(); },
        .DropHeld = [this] { _playWindows.DropHeld(); },
        .Say = [this](const std::string& text) { Say(text); },
        .SelfSerial = [this] { return _login.Step3.SelfSerial; },
        // The cart checks a listing priced in credits against the cash shop's balance, once it is known.
        .Credits = [this]() -> int64_t {
            const ZqCashShop& shop = _cashShop.Shop;
            // -1 means the balance is not known yet, which keeps it apart from a real balance of
            // 0.
            return shop.CreditsKnown ? shop.Credits : -1;
        },
        .Play = [](int sound) { ZqSound::Play(sound, 1); }};
    ZqAuctionWindows::Requests ask{
        .Register = [this](const InvItem& item, int amount, uint32_t price,
                           bool credits) { AuctionRegister(item, amount, price, credits); },
        .Reprice = [this](const ZqAuction::OwnPtr& listing, uint32_t price) { AuctionReprice(listing, price); },
        .Cancel = [this](const ZqAuction::OwnPtr& listing) { AuctionCancel(listing); },
        .ReRegister = [this] { AuctionReRegister(); },
        .Search = [this](int page) { AuctionSearch(page); },
        .Refresh = [this] { AuctionRefresh(); },
        .Buy = [this] { AuctionBuy(); }};
    _windows = std::make_unique<ZqAuctionWindows>(hud->Ui, *hud->Root(), _auction, _login.Step3, std::move(services),
                                                  std::move(ask));
    // Its boxes go with the login, whose features answer them.
    _login.Owned.Hold(_windows->Boxes);
    return true;
}

// The storage test comes first: an item outside the bag is never reported as listed, even if its
// serial matches a listing. The item lock set up in the constructor asks this method.
bool AuctionFeature::IsAuctionListed(const InvItem& item) const {
    return item.Storage == StorageCode::Bag && _auction.IsListed(item.Serial);
}

bool AuctionFeature::Specialist() const {
    const ClassDef* cls = ZqField::ClassByIndex(_step3.ClassIndex);
    return cls && cls->type == 3;
}

// Returns false for codes that are not auction topics, before anything is changed. For its own
// topics it returns true even if sending or opening fails, because the choice has been dealt with
// and the dialog is already closed.
bool AuctionFeature::AuctionNpcMenu(const EntityRef& talking, int code) {
    // A copy: the NPC talk's own record of the NPC goes when its dialog closes.
    const EntityRef npc = talking;
    const NpcAction action = ZqNpcMenu::ActionOf(code);
    if (action != NpcAction::AuctionRegister && action != NpcAction::AuctionBuy && action != NpcAction::TaxRate)
        return false;
    _npc.CloseDialog();
    if (action == NpcAction::TaxRate) {
        // The flag is raised once the frame is out, so a failed send does not leave it set with no
        // answer to come.
        if (SendAuction(ZqAuctionFeed::BuildTaxRate(), Format("{0} tax rate", Op::atrade_tax_rate))) TaxShow = true;
        return true;
    }
    // The tax rate branch needs neither NPC nor windows, so this check comes after it.
    if (!npc || !EnsureAuctionWindows()) return true;
    AuctionNpc = npc;
    _auction.NpcLink = false;
    // Keeps the low byte of the index: 300 (0x12C) would become 44 (0x2C). These fields are set
    // before the window opens, because later requests take the store index and link flag from
    // them.
    _auction.StoreIndex = static_cast<uint8_t>(npc->StoreIndex & 0xFF);
    _auction.Specialist = Specialist();
    RequestAuctionOptions();
    if (action == NpcAction::AuctionRegister) {
        _windows->OpenRegister();
    } else {
        _windows->OpenBuy();
    }
    return true;
}

// Asks for the tax rate without raising TaxShow, unlike the menu topic that sends the same frame.
// It neither checks nor sets Busy, so it can go out while another request is pending.
void AuctionFeature::RequestAuctionOptions() {
    SendAuction(ZqAuctionFeed::BuildTaxRate(), Format("{0} tax rate / options (window open)", Op::atrade_tax_rate));
}

// Does nothing outside a zone. If either window is open, both are closed, so one press never swaps
// one window for the other. When remote use is not allowed, the player gets a message and the
// options are still requested.
void AuctionFeature::ToggleAuction() {
    if (!_login.Session.Zone) return;
    if (_windows && (_windows->BuyOpen() || _windows->RegisterOpen())) {
        _windows->CloseBuy();
        _windows->CloseRegister();
        return;
    }
    if (_auction.RemoteAllowed()) return OpenAuctionRemote(true, false);
    Say(ZqLang::T(905401, "The auction is only available at an auction NPC."));
    RequestAuctionOptions();
}

// Opens without an NPC, so the one from an earlier talk is cleared. The link flag is overwritten
// on every call, which stops it carrying over from a previous opening.
void AuctionFeature::OpenAuctionRemote(bool buy, bool npcLink) {
    if (!EnsureAuctionWindows()) return;
    AuctionNpc = {};
    _auction.NpcLink = npcLink;
    _auction.Specialist = Specialist();
    RequestAuctionOptions();
    if (buy) {
        _windows->OpenBuy();
    } else {
        _windows->OpenRegister();
    }
}

// The counter and the log cover sent frames alone. Callers rely on the result: pending records and
// Busy are set after true, so a failed send leaves the player free to try again.
bool AuctionFeature::SendAuction(const Bytes& frame, const std::string& text) {
    if (!SendFrame(frame)) return false;
    ++AuctionRequests;
    _login.App.Log.Info("auction", text);
    return true;
}

// Call this after a successful send. The start time is stored with the flag so that the length of
// the wait can be measured.
void AuctionFeature::SetBusy() {
    _auction.Busy = true;
    _auction.BusySinceMs = NowMs();
}

// Just the serial of the given item is used; the item is looked up again, so one that has since
// left the model ends the request. A stackable amount is held between 1 and the allowed maximum:
// with a maximum of 20, asking for 50 lists 20 and asking for 0 lists 1. Anything else is listed
// as 1.
void AuctionFeature::AuctionRegister(const InvItem& given, int amount, uint32_t price, bool credits) {
    if (_auction.Busy) return;
    const HeldItem item = _login.Step3.Items.Find(given.Serial);
    if (!item) return;
    const ItemDef* def = item->Def();
    const int listed =
        def && def->Stackable()
            ? std::max(1, std::min(amount, ZqAuction::MaxAmount(item.get(), _login.Step3.Inventory.MaxPerOp())))
            : 1;
    // Listing part of a stack needs a free bag slot for the split: 30 out of 99 does, all 99 does
    // not. Checked before sending, so nothing is left pending.
    if (listed < static_cast<int>(item->Amount()) && _login.Step3.Inventory.FreeBagSlot() < 0) {
        Box(ZqStep3Data::Text(TextSplitNoRoom));
        return;
    }
    const bool coin = credits && _auction.CoinAllowed();
    const Bytes frame =
        ZqAuctionFeed::BuildRegist(_auction.StoreIndex, item->Serial, static_cast<uint8_t>(listed), item->Table,
                                   item->Index, price, _auction.FeeRate, _auction.NpcLink, coin);
    if (!SendAuction(frame, Format("{0} register {1} {2}:{3} x{4} for {5}{6}", Op::a_trade_reg_item_request_clzo,
                                   item->Serial, int(item->Table), item->Index, listed, price, coin ? " credits" : "")))
        return;
    // Keeps what was actually sent, after clamping and the currency check, rather than what the
    // window asked for.
    RegWaiting = RegPending{item->Serial, listed, item->Table, item->Index, price, coin};
    SetBusy();
}

void AuctionFeature::AuctionReprice(const ZqAuction::OwnPtr& listing, uint32_t price) {
    if (!listing || _auction.Busy) return;
    const Bytes frame =
        ZqAuctionFeed::BuildReprice(_auction.StoreIndex, listing->Serial, price, listing->Regist, _auction.FeeRate);
    if (!SendAuction(frame, Format("{0} reprice {1} {2} -> {3}", Op::a_trade_adjust_price_request_clzo, listing->Regist,
                                   listing->Price, price)))
        return;
    // The price before the change is kept beside the listing, so it stays known whatever the
    // listing's price becomes.
    RepriceWaiting = RepricePending{listing, listing->Price};
    SetBusy();
}

void AuctionFeature::AuctionCancel(const ZqAuction::OwnPtr& listing) {
    if (!listing || _auction.Busy) return;
    const Bytes frame = ZqAuctionFeed::BuildCancel(_auction.StoreIndex, listing->Serial, listing->Regist);
    if (SendAuction(frame, Format("{0} cancel {1}", Op::a_trade_clear_item_request_clzo, listing->Regist))) SetBusy();
}

// Sends a row for every expired listing, not just the picked ones; the Regist field carries the
// choice. With three expired and one picked, three rows go out and the log reads "1 of 3".
void AuctionFeature::AuctionReRegister() {
    if (_auction.Busy || _auction.Expired.empty()) return;
    std::vector<ZqAuctionFeed::ReRegistRow> rows;
    int picked = 0;
    for (const ZqAuction::OwnPtr& own : _auction.Expired) {
        ZqAuctionFeed::ReRegistRow row{.Regist = own->Picked,
                                       .Serial = own->Serial,
                                       .Amount = 1,
                                       .Price = own->Price,
                                       .RegistSerial = own->Regist};
        // A listing whose item is not found still gets a row, with amount 1 and the default table
        // and index. The cap at 255 comes before the narrowing cast, which would otherwise turn
        // 300 into 44.
        if (const HeldItem item = _login.Step3.Items.Find(own->Serial)) {
            row.Amount = static_cast<uint8_t>(std::min<uint32_t>(item->Amount(), 255));
            row.Table = item->Table;
            row.Index = item->Index;
        }
        picked += own->Picked ? 1 : 0;
        rows.push_back(row);
    }
    const Bytes frame = ZqAuctionFeed::BuildReRegist(_auction.FeeRate, rows);
    if (SendAuction(frame, Format("{0} re-register {1} of {2}", Op::unmannedtrader_re_regist_request_clzo, picked,
                                  rows.size())))
        SetBusy();
}

// Any page but 0 reuses the key of the list on show, so paging stays within that result even if
// the selectors have been changed since. Page 0, or having no list yet, builds a new key from the
// selectors. Pages are held to 0 through 99, so 150 asks for 99.
void AuctionFeature::AuctionSearch(int page) {
    ZqAuction::Key key{};
    if (page != 0 && _auction.Shown) {
        key = *_auction.Shown;
        key[4] = static_cast<uint8_t>(std::clamp(page, 0, 99));
    } else {
        // Fills the first four key parts; when the selection gives no valid request, nothing is
        // sent and no message appears.
        if (!ZqAuction::RequestOf(_auction.Division, _auction.Class, _auction.SubClass, _auction.Sort, key[0], key[1],
                                  key[2], key[3]))
            return;
        key[4] = static_cast<uint8_t>(std::clamp(page, 0, 99));
    }
    SearchRequest(key);
}

// Shared by new searches, paging and refresh. The known version for the key goes along with the
// request.
void AuctionFeature::SearchRequest(const ZqAuction::Key& key) {
    // A search must come at least 500 ms after the last result: 499 ms is refused, 500 ms passes.
    // Unlike the other requests, a refusal here is told to the player.
    if (_auction.Busy || NowMs() - _auction.LastResultMs <= 499) {
        Say(ZqStep3Data::Text(TextBusy));
        return;
    }
    // Until options have been received the chosen filter is not applied and All is sent.
    const zq::AuctionCurrency filter = _auction.Options ? _auction.Filter : zq::AuctionCurrency::All;
    const uint32_t version = _auction.VersionOf(key);
    const Bytes frame = ZqAuctionFeed::BuildSearch(_auction.StoreIndex, key[0], key[1], key[2], key[3], version, key[4],
                                                   _auction.NpcLink, filter);
    if (!SendAuction(frame, Format("{0} search {1}/{2}/{3} sort {4} page {5} ver {6} filter {7}",
                                   Op::unmannedtrader_search_list_request_clzo, key[0], key[1], key[2], key[3], key[4],
                                   version, FilterName(filter))))
        return;
    // Remembers the key just sent, which can differ from Shown while the answer is outstanding.
    LastRequest = key;
    SetBusy();
}

void AuctionFeature::AuctionRefresh() {
    if (_auction.Shown) SearchRequest(*_auction.Shown);
}

// Needs a list on show as well as a filled cart, because the frame carries that list's first three
// key parts and its version.
void AuctionFeature::AuctionBuy() {
    if (_auction.Busy || _auction.Cart.empty() || !_auction.Shown) return;
    std::vector<ZqAuctionFeed::CartEntry> lines;
    std::string registrations;
    for (const auto& [regist, price] : _auction.BuyLines()) {
        lines.push_back({regist, price});
        // Comma-separated for the log, with no leading comma: 12 and 15 give "12,15".
        registrations += (registrations.empty() ? "" : ",") + std::to_string(regist);
    }
    const ZqAuction::Key& shown = *_auction.Shown;
    const Bytes frame = ZqAuctionFeed::BuildBuy(shown[0], shown[1], shown[2], _auction.VersionOf(shown),
                                                _auction.StoreIndex, lines, _auction.NpcLink, _auction.CartIsCoin());
    if (SendAuction(frame,
                    Format("{0} buy {1}: {2}", Op::unmannedtrader_buy_item_request_clzo, lines.size(), registrations)))
        SetBusy();
}

// A credits error text takes precedence over the general table. Codes that map to an id below 1
// are passed over in silence.
void AuctionFeature::AuctionSay(int code) {
    if (const std::optional<std::string> coin = ZqAuction::CoinErrorText(code)) return Say(*coin);
    if (const int32_t id = ZqAuction::ResultText(code); id >= 1) Say(ZqStep3Data::Text(id));
}

// Adds or overwrites entries and removes none, so an item that has left the bag keeps its last
// known table, index and amount for AuctionItemName.
void AuctionFeature::SnapAuctionBag() {
    _login.Step3.Items.ForEach([this](const HeldItem& item) {
        if (item->Storage == StorageCode::Bag)
            _items[item->Serial] = {item->Table, item->Index, static_cast<int32_t>(item->Amount())};
    });
}

// Does the same for items behind own and expired listings, with no storage test. Serials the model
// cannot find leave their earlier entry untouched.
void AuctionFeature::FillAuctionItems() {
    for (const auto* list : {&_auction.Own, &_auction.Expired}) {
        for (const ZqAuction::OwnPtr& own : *list) {
            if (const HeldItem item = _login.Step3.Items.Find(own->Serial))
                _items[item->Serial] = {item->Table, item->Index, static_cast<int32_t>(item->Amount())};
        }
    }
}

// Asks the live model first and falls back on the recorded entry. The amount is 1 unless an item
// or entry is found; an unknown serial gives an empty name.
std::string AuctionFeature::AuctionItemName(uint32_t serial, int32_t& amount) const {
    amount = 1;
    // The serial is wider than the lookup key, so 65541 would be cut to 5 and match some other
    // item. The range test rejects such a match here, and again for the recorded entry below.
    if (const HeldItem item = _login.Step3.Items.Find(static_cast<uint16_t>(serial)); item && serial <= 0xFFFF) {
        amount = static_cast<int32_t>(item->Amount());
        const ItemDef* def = item->Def();
        return def ? def->Name() : std::string();
    }
    const auto found = _items.find(static_cast<uint16_t>(serial));
    if (found == _items.end() || serial > 0xFFFF) return {};
    amount = found->second.Amount;
    const ItemDef* def = ZqStep3Data::ItemOf(found->second.Table, found->second.Index);
    return def ? def->Name() : std::string();
}

std::string AuctionFeature::AuctionCurrency() const {
    return ZqStep3Data::CurrencyName(_login.Step3.RaceSex);
}

void AuctionFeature::Say(const std::string& text) const {
    _login.Combat.Message(text);
}

// Without a HUD root there is nowhere to put the box, and the text is dropped.
void AuctionFeature::Box(const std::string& text) const {
    ZqHud* hud = _login.Hud();
    if (hud && hud->Root()) ZqUiKit::Message(_login.Owned, hud->Ui, *hud->Root(), text, 4);
}

// OnMoney takes both amounts together, so the current Gold is passed back unchanged.
void AuctionFeature::SetRizazi(uint32_t rizazi) const {
    _login.Step3.OnMoney(_login.Step3.Gold, rizazi);
}

}  // namespace zq
