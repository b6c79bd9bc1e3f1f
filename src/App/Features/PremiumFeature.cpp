/*
 * Keeps the premium model up to date from three zone messages and carries the auto loot switch
 * from the options and the chat command to the zone. A request does not change the model here: the
 * new state comes in with auto_loot_state, which also brings the lines to show and refreshes an
 * open option window. Trunk page counts go on to the Step4 trunk. The model is lent to the login
 * context for as long as this feature lives.
 */
#include "App/Features/PremiumFeature.h"

#include "App/Core/LoginContext.h"
#include "App/Session/TextTemplates.h"
#include "Base/Text.h"
#include "Game/CashShop/ZqCashShop.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Exchange/Step4Model.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Net/Feeds/Chat/ZqChatCommands.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/ZqWire.h"
#include "UI/Options/ZqOptionWindow.h"

namespace zq {
namespace {

// Number of the ZqStep3Data text that announces a bought premium good; the good's name is filled
// in as its argument.
constexpr int32_t ArrivedText = 2833;

std::string_view ResultName(ZqPremium::AutoLootResult result) {
    switch (result) {
        case ZqPremium::AutoLootResult::State: return "State";
        case ZqPremium::AutoLootResult::Changed: return "Changed";
        case ZqPremium::AutoLootResult::Same: return "Same";
        case ZqPremium::AutoLootResult::NotStored: return "NotStored";
    }
    // Reached only by a value outside the four named results, which then logs as an empty name.
    return "";
}

}  // namespace

PremiumFeature::PremiumFeature(LoginContext& context)
    : Premium([&clock = context.App.Clock] { return double(clock.Real); }),
      SendFrame([&context](const Bytes& frame) { return context.Send(frame); }),
      _context(context) {
    context.Wiring += context.App.Router.Add(ZoneRank::Premium, this, &PremiumFeature::OnPremiumPacket);
    // The context gets a plain pointer to a member of this object, so the destructor has to take
    // it back.
    context.Premium = &Premium;
    _context.Wiring +=
        context.App.Commands.Add(Command::RequestAutoLoot, [this](int on) { return RequestAutoLoot(on != 0); });
    // The command reports true even when the request was refused or the argument was wrong;
    // RequestAutoLoot above passes on whether it was sent.
    _context.Wiring += context.App.Commands.Add(Command::AutoLootCommand, [this](int argument) {
        AutoLootCommand(argument);
        return true;
    });
}

PremiumFeature::~PremiumFeature() {
    _context.Premium = nullptr;
}

void PremiumFeature::RefreshOptions() const {
    // A hidden option window is left as it is; only a visible one is redrawn from the changed
    // model.
    if (ZqOptionWindow* options = _context.App.OptionWindow; options && options->Visible()) options->Refresh();
}

bool PremiumFeature::RequestAutoLoot(bool on) {
    // Until the model knows that the server has the switch, the player is told so and nothing is
    // sent. Outside the world the refusal below is silent.
    if (!Premium.AutoLootSwitchKnown) {
        _context.Combat.Message(ZqLang::T(901682, "This server does not support the auto loot switch"));
        return false;
    }
    // Without a zone connection the send itself fails, and says so in the log.
    if (_context.Session.State != SessionState::InWorld) return false;
    const bool sent = SendFrame(ZqWire::Build(Op::auto_loot_set, ZqPremium::AutoLootSetBody(on)));
    _context.App.Log.Info("premium", "{0} auto-loot {1} sent {2}", Op::auto_loot_set, on ? "on" : "off",
                          sent ? "True" : "False");
    return sent;
}

// Chat text is parsed to a number first, so typed and programmed commands share the same range
// check.
void PremiumFeature::AutoLootCommand(std::string_view argument) {
    AutoLootCommand(static_cast<int>(ZqChatCommands::ParseAutoLootArg(argument)));
}

void PremiumFeature::AutoLootCommand(int argument) {
    // Only -1, 0 and 1 go on to AutoLootTarget, which turns them into the wanted state; a 2, for
    // example, shows the usage line and sends nothing.
    if (argument < -1 || argument > 1) {
        _context.Combat.Message(ZqLang::T(901683, "Usage: /autoloot [on|off]"));
        return;
    }
    RequestAutoLoot(Premium.AutoLootTarget(argument));
}

// An empty body or another op is left to other handlers. A malformed body of the three known ops
// is logged and consumed, without messages to the player or a refresh.
bool PremiumFeature::OnPremiumPacket(ZqOp op, ByteView body) {
    if (body.empty()) return false;
    INetLog& log = _context.App.Log;
    switch (op.Key()) {
        case Op::premium_info.Key(): {
            if (!Premium.OnInfo(body)) {
                log.Warning("premium", "{0} malformed ({1} B)", Op::premium_info, body.size());
                return true;
            }
            std::string bonus;
            // Joins the values with commas for the log: 10 and 20 become "10,20".
            for (const uint16_t value : Premium.Bonus)
                bonus += (bonus.empty() ? "" : ",") + std::to_string(value);
            log.Info("premium", "{0} active {1} until {2} remain {3}s auto-loot {4} bonus [{5}]", Op::premium_info,
                     Premium.Active, Premium.Until, Premium.RemainAtReceipt, Premium.AutoLoot, bonus);
            // The first status after a premium good was bought announces it, as an item from the shop is.
            if (CashShop && CashShop->PremiumBoughtDays > 0) {
                const std::vector<TextTemplates::Argument> name = {ZqPremium::GoodName(CashShop->PremiumBoughtDays)};
                _context.Combat.Message(TextTemplates::UseFmt(ZqStep3Data::Text(ArrivedText), &name));
                // Cleared once announced, so that later status messages do not repeat the line for
                // the same purchase.
                CashShop->PremiumBoughtDays = 0;
            }
            RefreshOptions();
            return true;
        }
        case Op::auto_loot_state.Key():
            if (!Premium.OnAutoLootState(body)) {
                log.Warning("premium", "{0} malformed ({1} B)", Op::auto_loot_state, body.size());
                return true;
            }
            log.Info("premium", "{0} auto-loot switch {1} available {2} result {3}", Op::auto_loot_state,
                     Premium.AutoLootWanted ? "on" : "off", Premium.AutoLootAvailable ? "True" : "False",
                     ResultName(Premium.LastAutoLootResult));
            // The lines are read after OnAutoLootState has taken in the body, so they speak of the
            // new state.
            for (const std::string& line : Premium.AutoLootLines())
                _context.Combat.Message(line);
            RefreshOptions();
            return true;
        case Op::trunk_pages.Key():
            if (!Premium.OnPages(body)) {
                log.Warning("premium", "{0} malformed ({1} B)", Op::trunk_pages, body.size());
                return true;
            }
            log.Info("premium", "{0} trunk pages base {1} put {2} show {3}", Op::trunk_pages, Premium.BasePages,
                     Premium.PutPages, Premium.ShowPages);
            // The trunk is given the counts as the model has just read them, and only after a
            // well-formed message.
            _context.Step4.Trunk.OnTrunkPages(Premium.BasePages, Premium.PutPages, Premium.ShowPages);
            return true;
        default: return false;
    }
}

}  // namespace zq
