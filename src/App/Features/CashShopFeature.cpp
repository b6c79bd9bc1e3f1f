/*
 * Keeps one login's cash shop model in step with the server's messages and shows it in one of two
 * views. Zone messages arrive in OnCashShopPacket, which feeds the model, updates the counters and
 * has bought items put into the bag. The view is built late, on a toggle or an event notice,
 * because it needs the HUD's root, and it gets its data and actions through callbacks. The premium
 * feature holds a plain pointer to the model, which the destructor takes back before the view is
 * destroyed.
 */
#include "App/Features/CashShopFeature.h"

#include <algorithm>

#include "App/Core/LoginContext.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/PremiumFeature.h"
#include "App/Session/TextTemplates.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Session/ZqSession.h"
#include "Platform/Launch.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/ItemRecords.h"
#include "UI/CashShop/ZqCashShopPanel.h"
#include "UI/CashShop/ZqCashShopWindow.h"
#include "UI/Common/HudIcons.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

constexpr int32_t NoBagRoomText = 347, ArrivedText = 2833, UnknownErrorText = 2850;

// Takes exactly one argument for the text, already turned into a string: the digits of an error
// code or the name of an item.
std::string Filled(int32_t id, std::string argument) {
    const std::string text = ZqStep3Data::Text(id);
    const std::vector<TextTemplates::Argument> arguments = {std::move(argument)};
    return TextTemplates::UseFmt(text, &arguments);
}

}  // namespace

// The SendFrame lambda captures the parameter, not _context, which is initialised after it.
CashShopFeature::CashShopFeature(LoginContext& context, PremiumFeature& premium, PlayWindows& windows,
                                 MenuMemory& memory)
    : SendFrame([&context](const Bytes& frame) { return context.Send(frame); }),
      Counts(memory.Cash),
      _context(context),
      _premium(premium),
      _windows(windows) {
    // The model asks through these callbacks each time, so it sees the current clock, limit and
    // free slots instead of copies. They refer to the login's own objects, which must outlive
    // Shop's use of them.
    Shop.Now = [&clock = context.App.Clock] { return double(clock.Real); };
    Shop.PerBuyMax = [&step3 = context.Step3] { return step3.Inventory.MaxPerOp(); };
    Shop.FreeBagSlots = [&step3 = context.Step3] { return step3.Inventory.FreeBagSlots(); };
    _premium.CashShop = &Shop;
    AppContext& app = context.App;
    // The login's Wiring holds these subscriptions while their handlers point at this object, so
    // none may be called once the feature is destroyed.
    context.Wiring += app.Router.Add(ZoneRank::CashShop, this, &CashShopFeature::OnCashShopPacket);
    _context.Wiring += app.Commands.Add(Command::ToggleCashShop, [this](int) {
        ToggleCashShop();
        return true;
    });
    // _view is null until first use, so both callbacks test it; a view never made counts as
    // closed.
    _context.Wiring += app.Close.Add(CloseRank::CashShop, Closable{.Id = CloseId,
                                                                   .Name = "cashshop",
                                                                   .IsOpen = [this] { return _view && _view->Open(); },
                                                                   .Close =
                                                                       [this] {
                                                                           if (_view) _view->Close();
                                                                       }});
}

CashShopFeature::~CashShopFeature() {
    // Clears the pointer only if it still leads to this Shop, so one set by another feature in the
    // meantime survives.
    if (_premium.CashShop == &Shop) _premium.CashShop = nullptr;
    if (_view) _view->Destroy();
}

bool CashShopFeature::OldCashShop() {
    const std::vector<std::string>& arguments = Launch::Current().Arguments;
    return std::ranges::find(arguments, "-zqOldCashShop") != arguments.end();
}

void CashShopFeature::Say(const std::string& text) const {
    _context.Combat.Message(text);
}

// Repeated calls are cheap: an existing view is kept and nothing is rebuilt. The callbacks below
// keep a plain pointer to the HUD, so the view must not be used after the HUD is gone.
bool CashShopFeature::EnsureCashShopWindow() {
    if (_view) return true;
    ZqHud* hud = _context.Hud();
    if (!hud || !hud->Root()) return false;
    CashShopRequests requests;
    LoginContext* context = &_context;
    // Goes through the SendFrame member rather than the login, so a function put there later also
    // catches the view's requests.
    requests.SendFrame = [this](const Bytes& frame) { return SendFrame(frame); };
    requests.ItemIcon = [hud](ServerItemTable table, uint16_t index) {
        return HudIcons::Item(hud->Ui.Skin, ZqStep3Data::ItemOf(table, index));
    };
    requests.ItemTip = [context](ServerItemTable table, uint16_t index) {
        const ItemDef* item = ZqStep3Data::ItemOf(table, index);
        // An index without an item definition gives an empty tip.
        return item ? ZqTipText::ItemTip(item, nullptr, -1, &context->Step3, 1, 0xFFFFFFF) : std::string();
    };
    requests.ShowTip = [hud](const void* owner, std::string_view key, std::string_view text, const Element& near,
                             SpritePtr icon) { hud->ShowTip(owner, key, text, near, std::move(icon)); };
    requests.HideTip = [hud](const void* owner, std::string_view key) { hud->HideTip(owner, key); };
    requests.HideAnyTip = [hud] { hud->HideAnyTip(); };
    requests.Premium = [premium = &_premium] { return &premium->Premium; };
    requests.Text = [](int32_t id) { return ZqStep3Data::Text(id); };
    // The window set is looked up at each call, since it may not exist yet; the list is then
    // empty.
    requests.ShownWindows = [windows = &_windows] {
        const ZqWindows* shown = windows->Windows();
        return shown ? shown->ShownRoots() : std::vector<const Element*>();
    };
    if (OldCashShop()) {
        auto window = std::make_unique<ZqCashShopWindow>(hud->Ui, *hud->Root(), Shop, std::move(requests));
        // Its boxes go with the login, whose features answer them.
        _context.Owned.Hold(window->Boxes);
        // Must come last: the move empties the local pointer, through which Boxes was reached
        // above.
        _view = std::move(window);
    } else {
        _view = std::make_unique<ZqCashShopPanel>(hud->Ui, *hud->Root(), Shop, std::move(requests));
    }
    return true;
}

void CashShopFeature::ToggleCashShop() {
    // The zone is tested first, so no view is built while there is no connection.
    if (!_context.Session.Zone || !EnsureCashShopWindow()) return;
    _view->Toggle();
}

bool CashShopFeature::OnCashShopPacket(ZqOp op, ByteView body) {
    INetLog& log = _context.App.Log;
    if (op == Op::cash_catalog) {
        ++Counts.CashCatalogParts;
        // A part that cannot be read is logged and still consumed. The goods are logged only after
        // a part that leaves CatalogFromServer set.
        if (!Shop.OnCatalogPart(body)) {
            log.Warning("cash", "{0} malformed part ({1} B)", Op::cash_catalog, body.size());
        } else if (Shop.CatalogFromServer) {
            log.Info("cash", "{0} catalogue v{1:X8}: {2} goods", Op::cash_catalog, Shop.CatalogVersion,
                     Shop.Goods.size());
        }
        return true;
    }
    switch (op.Key()) {
        case Op::result_csi_error.Key(): {
            const uint8_t code = DecodeRecord<result_csi_error>(body).byErrCode;
            Counts.LastCashError = code;
            ++Counts.CashErrors;
            const int32_t id = Shop.OnError(code);
            // Most codes have their own text. Only when OnError answers with the general text 2850
            // is the code filled in, so the player can still quote the number.
            Say(id == UnknownErrorText ? Filled(id, std::to_string(code)) : ZqStep3Data::Text(id));
            log.Info("cash", "{0} error {1}", Op::result_csi_error, code);
            // For codes that CatalogMismatch picks out, the goods list is requested again at once.
            if (ZqCashShop::CatalogMismatch(code)) SendFrame(ZqCashShopFeed::BuildGoodsList());
            return true;
        }
        case Op::result_csi_goods_list_zocl.Key():
            Shop.OnGoodsList(body);
            log.Info("cash", "{0} credits {1}, events discount {2} 1+1 {3} set {4}", Op::result_csi_goods_list_zocl,
                     Shop.Credits, Shop.DiscountOn ? "True" : "False", Shop.OnePlusOn ? "True" : "False",
                     Shop.SetOn ? "True" : "False");
            return true;
        case Op::result_csi_buy_zocl.Key(): {
            std::vector<CashBought> items;
            // When OnBuy returns false the message is still consumed, but nothing goes into the
            // bag and no item is counted.
            if (!Shop.OnBuy(body, items)) return true;
            PutCashItems(items);
            log.Info("cash", "{0} {1} item(s), credits {2}", Op::result_csi_buy_zocl, items.size(), Shop.Credits);
            return true;
        }
        case Op::cash_discount_event_inform_zocl.Key():
            // A notice that does not parse leaves the flags alone and is consumed all the same.
            if (const std::optional<CashEventInfo> event = ZqCashShopFeed::ParseDiscountEvent(body)) OnEvent(*event);
            return true;
        case Op::cash_event_inform_zocl.Key():
            if (const std::optional<CashEventInfo> event = ZqCashShopFeed::ParseCashEvent(body)) OnEvent(*event);
            return true;
        default: return false;
    }
}

void CashShopFeature::OnEvent(const CashEventInfo& event) {
    // Status 2, 3 and 4 count as running; 1 or 5 switches the event off.
    const bool on = event.Status >= 2 && event.Status <= 4;
    switch (event.Kind) {
        case CashEventKind::OnePlusOne: Shop.OnePlusOn = on; break;
        case CashEventKind::Discount: Shop.DiscountOn = on; break;
        // Any kind other than the two above sets the set-event flag.
        default: Shop.SetOn = on; break;
    }
    // The flags are set before the view is told, so it finds the new state in Shop. Without a HUD
    // the flags change anyway.
    if (EnsureCashShopWindow()) _view->OnEvent(event);
}

void CashShopFeature::PutCashItems(std::span<const CashBought> items) {
    Step3Items& bag = _context.Step3.Inventory;
    for (const CashBought& item : items) {
        // The bag works with 16-bit serials, so only the low half is kept: 0x00012345 becomes
        // 0x2345.
        const auto serial = static_cast<uint16_t>(item.Serial & 0xFFFF);
        // A serial that is already known needs no new slot and passes even when the bag is full.
        // The free slot is asked for again for each item, because the one before may have taken
        // the last. The return ends the whole batch, so the message appears once.
        if (!_context.Step3.Items.Contains(serial) && bag.FreeBagSlot() < 0) {
            Say(ZqStep3Data::Text(NoBagRoomText));
            return;
        }
        const auto table = static_cast<ServerItemTable>(item.Table);
        bag.Received(table, item.Index, serial, item.Dur, item.Up, item.CsMethod, item.T);
        ++Counts.CashItemsReceived;
        const ItemDef* def = ZqStep3Data::ItemOf(table, item.Index);
        // An item without a definition is still announced, with an empty name.
        Say(Filled(ArrivedText, def ? def->Name() : std::string()));
    }
}

}  // namespace zq
