/*
 * Holds the steps that farm drivers share: timers that limit requests, the link to the zone
 * connection, saved settings with their owner, a snapshot of the bag, and the choice and use of a
 * potion. The timers read no clock; the caller passes the time in. FarmBag::Take has to run before
 * DrinkPotion, because the potion step searches the snapshot and not the model's items.
 */
#include "App/Features/FarmPlay.h"

#include <unordered_set>

#include "App/Core/LoginContext.h"
#include "App/Features/ItemUseFeature.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Items/ZqItemUse.h"
#include "Net/Session/ZqSession.h"
#include "Platform/Settings.h"
#include "Protocol/ZqWire.h"

namespace zq {

bool FarmPacing::RetryDue(double now) {
    // Both 0 (nothing pending) and -1 (the player's start) fail the first test, so only a time set
    // by Refused comes due. With RetryAt 11.5, a call at 11.4 gives false, one at 11.5 gives true
    // and clears it, and one at 11.6 gives false again.
    if (RetryAt <= 0 || now < RetryAt) return false;
    RetryAt = 0;
    return true;
}

bool FarmPacing::TakePlayerStart() {
    const bool player = RetryAt < 0;
    RetryAt = 0;
    return player;
}

void FarmPacing::Refused(double now, bool notReady, bool noMachine) {
    // An automatic retry runs with RetryAt at 0, so its refusal stops here and plans no further
    // one. For a player's start refused at 10.0, notReady gives 11.5 and noMachine 10.6; with both
    // set the later line wins.
    if (!TakePlayerStart()) return;
    if (notReady) RetryAt = now + NotReadyRetry;
    if (noMachine) RetryAt = now + MachineRetry;
}

bool FarmPacing::StopAllowed(double now) {
    // A gap of exactly StopEvery is still refused, while QueryAllowed passes at exactly
    // QueryEvery. A true answer starts the next interval, so ask only when about to send.
    if (now - LastStopSent <= StopEvery) return false;
    LastStopSent = now;
    return true;
}

bool FarmPacing::QueryAllowed(double now) {
    if (now - LastQuery < QueryEvery) return false;
    LastQuery = now;
    return true;
}

FarmLink FarmLink::Of(const LoginContext& context) {
    // Both hooks keep a reference to the context, so the link must not outlive it.
    return {.Send = [&context](const Bytes& frame) { return context.Send(frame); },
            .Open = [&context] { return context.Session.Zone != nullptr; }};
}

bool FarmLink::Post(ZqOp op, const Bytes& body) const {
    return !body.empty() && Send && Send(ZqWire::Build(op, body));
}

int64_t FarmPoints(const CombatModel& combat, int kind) {
    return kind == 0 ? combat.Hp : kind == 1 ? combat.Fp : combat.Sp;
}

int64_t FarmMaxPoints(const CombatModel& combat, int kind) {
    return kind == 0 ? combat.MaxHp : kind == 1 ? combat.MaxFp : combat.MaxSp;
}

namespace {

uint32_t CharacterSerial(const LoginContext& context) {
    const ZqSession& session = context.Session;
    // A selected slot whose serial is 0 counts as no selection and falls back to the avatar's
    // serial.
    return session.Selected && session.Selected->Serial != 0 ? session.Selected->Serial : session.AvatarSerial;
}

}  // namespace

std::string FarmSettingsKey(const LoginContext& context, std::string_view topic) {
    return SettingsText::Key(topic, context.App.Config.Host, CharacterSerial(context));
}

bool FarmSettingsOwner::Same(const LoginContext& context) const {
    // Loaded is tested first, so the default Character of 0 cannot pass for a match before Take
    // has run.
    return Loaded && Character == CharacterSerial(context) && Host == context.App.Config.Host;
}

void FarmSettingsOwner::Take(const LoginContext& context) {
    Host = context.App.Config.Host;
    Character = CharacterSerial(context);
    Loaded = true;
}

SettingsText::Getter SavedSettingsReader() {
    return [](std::string_view key) -> std::optional<std::string> {
        try {
            const Settings& store = Settings::Current();
            // A missing key gives nullopt, whereas a read that throws gives an empty string, which
            // the caller sees as a value that is present.
            if (!store.HasKey(key)) return std::nullopt;
            return store.GetString(key);
        } catch (const std::exception&) {
            return std::string();
        }
    };
}

SettingsText::Setter SavedSettingsWriter() {
    return [](std::string_view key, std::string_view value) {
        try {
            Settings& store = Settings::Current();
            store.SetString(key, value);
            store.Flush();
        } catch (const std::exception&) {
            // The choices stay in memory; the next save tries again.
        }
    };
}

void FarmBag::Take(const Step3Model& step3) {
    _items.clear();
    _refs.clear();
    step3.Items.ForEach([this](const HeldItem& held) {
        if (held->Storage != StorageCode::Bag) return;
        // The two lists grow together, so one index names the same item in both; RefOf depends on
        // that.
        _refs.push_back(held);
        _items.push_back(ZqFarmItem::Of(*held));
    });
}

const ItemRef& FarmBag::RefOf(const ZqFarmItem& item) const {
    static const ItemRef None;
    // The index comes from the item's address, so the argument must be an element of Items() and
    // not a copy. It also has to come from the latest Take, which refills the buffers.
    const auto at = static_cast<size_t>(&item - _items.data());
    return at < _refs.size() ? _refs[at] : None;
}

int FarmBag::PotionKind(const ZqFarmItem& item) {
    return item.Item ? ZqItemUse::Data::Potion(item.Item->Index).Kind : -1;
}

std::optional<FarmPotion> DrinkPotion(std::span<const int> kinds, const std::function<bool(int kind)>& wanted,
                                      const FarmBag& bag, ItemUseFeature& items, const Step3Model& step3) {
    // The use context and the hot-bar set cost something, so each is made once and only when a potion is wanted.
    std::optional<UseContext> context;
    std::optional<std::unordered_set<uint16_t>> onBar;
    const auto sendsNow = [&](const ZqFarmItem& item) {
        if (!context) context = items.BuildUseContext();
        return ZqItemUse::AutoPotionSends(bag.RefOf(item), &*context);
    };
    // The serials of the hot bar's items are gathered at the first question, so checking further
    // potions costs one lookup each.
    const auto linked = [&](const ZqFarmItem& item) {
        if (!onBar) {
            onBar.emplace();
            for (int slot = 0; slot < static_cast<int>(step3.HotBar.Links.size()); ++slot) {
                if (const ItemRef linkedItem = ZqItemUse::LinkedItem(&step3, slot)) onBar->insert(linkedItem->Serial);
            }
        }
        return onBar->contains(item.Serial);
    };
    for (const int kind : kinds) {
        if (!wanted(kind)) continue;
        const ZqFarmItem* potion =
            ZqAutofarmBrain::ChoosePotion(kind, bag.Items(), FarmBag::PotionKind, sendsNow, linked);
        // A wanted kind without a fitting potion does not end the step: with kinds 0 and 1 both
        // wanted and no HP potion found, FP is tried next.
        if (!potion) continue;
        // The reference is copied out before the use, so the result does not depend on the
        // snapshot afterwards.
        FarmPotion used{.Kind = kind, .Item = bag.RefOf(*potion)};
        items.UseItem(used.Item);
        return used;
    }
    return std::nullopt;
}

}  // namespace zq
