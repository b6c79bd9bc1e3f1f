/*
 * Gathers the numbers of the character information window from the session, combat, character,
 * race and unit models, and redraws the window when they change. The window is built on its first
 * opening, and the tick and refresh return early without it. While it is visible, each frame
 * compares a fresh snapshot from Inputs with the one stored at the last refresh; a difference
 * makes RefreshInfo collect the full data through FromApp and show it. The server's resistance
 * packet only updates stored state, which reaches the window through that same comparison.
 */
#include "App/Features/CharInfoFeature.h"

#include <algorithm>
#include <span>

#include "App/Core/LoginContext.h"
#include "App/Features/GestureFeature.h"
#include "App/Features/RaceManagerFeature.h"
#include "App/Features/UnitFeature.h"
#include "Game/Character/Step3Model.h"
#include "Game/Character/ZqCharInfo.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Race/ZqRaceManager.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "UI/Hud/ZqHud.h"

namespace zq {
namespace {

// TextFirstRace is a base to which the race number is added, so race 1 reads text 7.
constexpr int TextFirstRace = 6, TextMale = 15, TextFemale = 16;
// The one ability row whose level comes from force mastery instead of a points count.
constexpr int ForceRow = 3;

// A code without a known name is shown as it stands.
std::string ClassNameOf(std::string_view code) {
    if (std::optional<std::string> name = ZqCharInfo::ClassName(code)) return *name;
    return std::string(code);
}

}  // namespace

// The callbacks registered here capture this object, so the registrations kept in the login's
// Wiring must not fire after it is destroyed.
CharInfoFeature::CharInfoFeature(LoginContext& context, RaceManagerFeature& race, GestureFeature& gestures,
                                 UnitFeature& units)
    : _context(context), _race(race), _gestures(gestures), _units(units) {
    AppContext& app = context.App;
    context.Wiring += app.Router.Add(ZoneRank::CharInfo, this, &CharInfoFeature::OnZone);
    context.Wiring += app.Frame.Add(TickRank::Windows5, "charinfo", [this] { TickInfo(); });
    context.Wiring += app.Commands.Add(Command::ToggleCharInfo, [this](int) {
        ShowInfo(!InfoVisible());
        return true;
    });
    context.Wiring += app.Close.Add(CloseRank::CharInfo, Closable{.Id = CloseId,
                                                                  .Name = "charinfo",
                                                                  .IsOpen = [this] { return InfoVisible(); },
                                                                  .Close = [this] { ShowInfo(false); }});
}

CharInfoFeature::~CharInfoFeature() = default;

bool CharInfoFeature::OnZone(ZqOp op, ByteView body) {
    if (op == Op::base_download_result_zocl) {
        // The server's resistances hold until the next world entry.
        _resist.Clear();
        // The world entry packet is only observed here; false leaves it to the other handlers.
        return false;
    }
    if (op != Op::alter_tol_inform_zocl) return false;
    OnTol(body);
    return true;
}

// Opening builds the window on demand, but not for a retired login or before the HUD has a root.
// Closing never builds one, so hiding a window that was never opened does nothing.
void CharInfoFeature::ShowInfo(bool on) {
    if (on && !_window && !_context.Retired) {
        ZqHud* hud = _context.Hud();
        if (!hud || !hud->Root()) return;
        ZqCharInfoWindow::Requests requests{
            .UseGesture = [this](int32_t id) { _gestures.UseGesture(id); },
            .Refresh = [this] { RefreshInfo(); },
            .Tips = {.Show =
                         [this](std::string_view key, std::string_view text, const Element& near, SpritePtr) {
                             // The HUD is looked up at each call because the one present when the
                             // window was built may be gone by then.
                             if (ZqHud* shown = _context.Hud()) shown->ShowTip(this, key, text, near);
                         },
                     .Hide =
                         [this](std::string_view key) {
                             if (ZqHud* shown = _context.Hud()) shown->HideTip(this, key);
                         }},
        };
        _window = std::make_unique<ZqCharInfoWindow>(hud->Ui, *hud->Root(), std::move(requests));
    }
    if (!_window) return;
    ZqHud* hud = _context.Hud();
    const Vec2 screen = hud ? Vec2(hud->Ui.SW(), hud->Ui.SH()) : Vec2(0);
    // Data is gathered only on opening, and only when the window answers true.
    if (_window->ShowInfo(on, screen) && on) RefreshInfo();
}

// Everything that FromApp shows and that can change while the window is open needs a counterpart
// here; a value left out would stay stale until some other input changed. Larger sources are
// represented by version counters, so a changed bag shows as a new InventoryVersion without
// comparing items.
ZqCharInfoInputs CharInfoFeature::Inputs() const {
    ZqCharInfoInputs in;
    const CombatModel& c = _context.Combat;
    in.Hp = c.Hp, in.MaxHp = c.MaxHp, in.Fp = c.Fp, in.MaxFp = c.MaxFp, in.Sp = c.Sp, in.MaxSp = c.MaxSp;
    in.Dp = c.Dp, in.MaxDp = c.MaxDp, in.Level = c.Level, in.ExpRate = c.ExpRate;
    const Step3Model& s = _context.Step3;
    in.PotionEffectsStarted = s.Inventory.PotionEffectsStarted;
    in.PotionEffectsEnded = s.Inventory.PotionEffectsEnded;
    in.SetChanges = s.SetChanges, in.StatVersion = s.StatVersion, in.InventoryVersion = s.InventoryVersion;
    in.CumLoaded = s.CumLoaded;
    in.Guild = s.Group.GuildName;
    // ClassIndexOf is a callback that may be unset, in which case the index is 0.
    in.ClassIndex = s.Abilities.ClassIndexOf ? s.Abilities.ClassIndexOf() : 0;
    in.ResistVersion = _resist.Version;
    if (const ZqRaceManager* race = _race.RaceMgr()) in.PvpPoint = race->PvpPoint, in.PvpClass = race->PvpClass;
    if (const ZqUnitSlot* ridden = _units.Units.Ridden()) in.Ridden = ridden->Parts;
    // Makes the arrival or loss of a chosen character count as a change by itself.
    in.Present = _context.Session.Selected.has_value();
    return in;
}

std::optional<ZqCharInfoWindow::InfoData> CharInfoFeature::FromApp() const {
    const ZqSession& session = _context.Session;
    if (!session.Selected) return std::nullopt;
    const CharacterSlot& chosen = *session.Selected;
    const CombatModel& c = _context.Combat;
    const Step3Model& step3 = _context.Step3;
    ZqCharInfoWindow::InfoData d;
    d.Name = chosen.Name;
    d.RaceSex = chosen.RaceSex;
    d.ClassCode = chosen.ClassCode;
    d.Class = ClassNameOf(chosen.ClassCode);
    // The first entry of the class history gives the base class. With NoClass there, or an index
    // the table does not know, the current class name is shown as the base class too.
    const uint16_t first = step3.Abilities.ClassHistory[0];
    const ClassDef* base = first != ZqField::NoClass ? ZqField::ClassByIndex(first) : nullptr;
    if (base) {
        std::optional<std::string> name = ZqCharInfo::ClassName(base->code);
        d.BaseClass = name ? *name : base->name;
    } else {
        d.BaseClass = d.Class;
    }
    const int race = RaceOfCode(static_cast<uint8_t>(d.RaceSex));
    d.Race = std::string(ZqStep3Data::Text(TextFirstRace + race));
    if (d.Race.empty()) d.Race = race == 0 ? "Zivoror" : race == 1 ? "Rivo" : "Davadezi";
    // Code 4 has no gender and must be tested first, since it is even and would otherwise read as
    // male. Of the other codes, 0 gives text 15 and 1 gives text 16.
    d.Gender = d.RaceSex == 4 ? "-" : std::string(ZqStep3Data::Text(d.RaceSex % 2 == 0 ? TextMale : TextFemale));
    d.Level = c.Level, d.Hp = c.Hp, d.MaxHp = c.MaxHp, d.Fp = c.Fp, d.MaxFp = c.MaxFp, d.Sp = c.Sp;
    d.MaxSp = c.MaxSp, d.Dp = c.Dp, d.MaxDp = c.MaxDp, d.ExpRate = c.ExpRate;
    if (const ZqRaceManager* manager = _race.RaceMgr()) {
        d.Rank = ZqRaceManager::ClassName(manager->PvpClass, race).value_or(std::string());
        d.Contribution = manager->PvpPoint;
    }
    d.Guild = step3.Group.GuildName;

    // This only views the parameter list of the active potion and stays empty when there is no
    // potion or no entry for it.
    std::span<const ZqCharStats::PotionParam> potion;
    if (step3.Inventory.Potion)
        if (const auto* params = ZqPotionEffects::Params(step3.Inventory.Potion->ItemIndex)) potion = *params;
    // Needs d.Level, and Compute below needs d.RaceSex, so both must be filled in before this
    // point.
    const std::vector<ZqCharStats::Worn> worn = ZqCharStats::WornOf(step3, d.Level);
    const std::vector<ZqCharStats::SetEffect> sets = step3.SetEffects();
    d.Stats = ZqCharStats::Compute(worn, d.RaceSex, chosen.BaseShape, nullptr, potion, sets);
    // Riding a battle unit, the window shows the unit's attack and defence in place of the character's.
    if (const ZqUnitSlot* ridden = _units.Units.Ridden()) d.Stats.RideUnit(ridden->Parts);
    // Resistances received from the server take precedence over those computed from the equipment.
    d.Resist = _resist.Set ? _resist.Values : d.Stats.Resist;

    // Until the masteries have loaded, Abilities stays unset, so missing data is not presented as
    // rows of zeros.
    if (step3.CumLoaded) {
        std::array<ZqCharInfoWindow::InfoData::Ability, ZqCharInfoWindow::AbilityRows> rows{};
        for (int row = 0; row < ZqCharInfoWindow::AbilityRows; ++row) {
            auto& a = rows[static_cast<size_t>(row)];
            if (row == ForceRow) {
                a.Level = ZqCharInfo::ForceLevel(step3.ForceMastery);
                // No points are read for this row, so its progress is a fixed 1.
                a.Progress = 1;
            } else {
                const uint32_t points = ZqCharInfo::PointsOfRow(step3.Masteries, row);
                a.Points = points;
                a.Level = ZqCharInfo::Level(row, points, false);
                a.Progress = ZqCharInfo::Progress(row, points, false);
            }
            a.Limit = ZqCharInfo::Limit(d.ClassCode, d.Level, row);
        }
        d.Abilities = rows;
    }
    return d;
}

void CharInfoFeature::RefreshInfo() {
    if (!_window) return;
    // Stored before the data is gathered, and even when no character is chosen. Otherwise the tick
    // would find a difference and try again every frame.
    _seen = Inputs();
    if (std::optional<ZqCharInfoWindow::InfoData> data = FromApp()) _window->Show(*data);
}

void CharInfoFeature::TickInfo() {
    // A hidden window is not compared at all; ShowInfo refreshes it when it opens again.
    if (!InfoVisible()) return;
    _window->Tick(_context.App.Clock.Real);
    if (Inputs() != _seen) RefreshInfo();
}

}  // namespace zq
