/*
 * Shows the farm tab in one of two forms, autofarm or training, chosen by _training. Build creates
 * the widgets, mostly without text, and Refresh fills them from the service, the saved settings
 * and the menu's requests. A press on a choice changes the settings and ends in Changed, which
 * saves and refreshes the menu, so widgets are painted from the settings and not by the handlers.
 * RefreshList rebuilds the zone or dummy rows when their signature changes and repaints their
 * status on each call. FitLists then sizes the list, moves what lies beneath it and resizes the
 * window.
 */
#include "UI/ServerMenu/ZqFarmPage.h"

#include <cmath>

#include "Base/Format.h"
#include "Engine/Canvas/Label.h"
#include "Game/Autofarm/ZqAutofarm.h"
#include "Game/Autofarm/ZqAutofarmSettings.h"
#include "Game/Extension/TextTable.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Game/Training/ZqTraining.h"
#include "Game/Training/ZqTrainingSettings.h"
#include "UI/Kit/ZqUi.h"
#include "UI/ServerMenu/ServerMenuPaint.h"
#include "UI/ServerMenu/ZqServerMenuWindow.h"

namespace zq {
namespace {

using namespace ZqBrand;

// The two differ by 80, the same distance by which Start and Stop sit lower on the autofarm page
// (560 against 480) to make room for targets and loot.
constexpr float FullHeight = 786, TrainingHeight = 706;
// Keeps two texts apart that are painted into one label.
const std::string Gap = "     ";

// Makes a named label without text; its content comes later from Paint.
zq::Label& Small(ZqUi& ui, Element& parent, const std::string& name, float x, float y, float w, float h,
                 bool wrap = false) {
    zq::Label& label =
        ZqBrand::Label(ui, parent, "", x, y, w, h, 12, Muted(), TextAnchor::MiddleLeft, false, false, wrap);
    label.Owner()->Name = name;
    return label;
}

void Section(ZqUi& ui, Element& parent, const std::string& text, float y) {
    ZqBrand::Label(ui, parent, text, 16, y, 568, 18, 13, Gold2(), TextAnchor::MiddleLeft, true).Owner()->Name =
        "section";
}

/// The map's name in the player's language; the fallback when the table has none.
std::string MapName(int32_t map, const std::string& fallback) {
    const MapEntry* entry = ZqTables::Map(map);
    // A missing entry and an empty name are treated alike. Zones pass their map code as the
    // fallback, dummies the map's number.
    return entry && !entry->name.empty() ? ZqLang::Data(entry->name) : fallback;
}

std::string Duration(int64_t seconds) {
    return ZqTimedService::Duration(seconds);
}

}  // namespace

// Nothing is deleted here: the pointers refer to widgets that belong to the page's elements, so
// they are just dropped. Clearing _sig makes the next RefreshList build the rows anew, even if the
// zones are still the same.
void ZqFarmPage::Forget() {
    Rows.clear();
    Status = Used = Left = Warn = Reason = PremiumHint = nullptr;
    Pct = {};
    Start = Stop = Normal = Siege = Pickup = Any = Only = nullptr;
    Below = nullptr;
    List = {};
    _content = {};
    _sig.clear();
}

// Both settings share this base, which lets the potion steppers and the normal attack chip work on
// either page. Null when the request is not set or returns nothing.
ZqPlayChoices* ZqFarmPage::Choices() const {
    const ZqServerMenuRequests& ask = _menu.Ask();
    if (_training) return ask.TrainingSettings ? static_cast<ZqPlayChoices*>(ask.TrainingSettings()) : nullptr;
    return ask.AutofarmSettings ? static_cast<ZqPlayChoices*>(ask.AutofarmSettings()) : nullptr;
}

std::shared_ptr<ZqBrand::Button> ZqFarmPage::Chip(Element& parent, float& x, float y, const std::string& label,
                                                  std::function<void()> action) {
    const float w = std::ceil(TextWidth(_menu.Ui(), label, 12)) + 28;
    auto chip = MakeButton(_menu.Ui(), parent, Kind::Chip, x, y, w, 28, label, std::move(action), 14, 12);
    x += w + 8;
    return chip;
}

// Three steppers 186 apart, starting at 16, 202 and 388; the heading goes 20 above `y`. The
// percentages stay blank until PaintChoices fills the Pct labels, which are indexed by the same
// `k` that the buttons pass to StepPct.
void ZqFarmPage::Steppers(Element& parent, float y) {
    ZqUi& ui = _menu.Ui();
    Section(ui, parent, ZqLang::T(902117, "Drink a potion when below"), y - 20);
    for (int k = 0; k < 3; ++k) {
        const float x = 16 + 186.0f * float(k);
        ZqBrand::Label(ui, parent, PotionKindText(k), x, y, 30, 28, 13, Ink(), TextAnchor::MiddleLeft, true);
        MakeButton(ui, parent, Kind::Ghost, x + 32, y, 28, 28, "", [this, k] { StepPct(k, -1); }, 8, 12, Minus(), 12);
        Pct[size_t(k)] = &ZqBrand::Label(ui, parent, "", x + 62, y, 54, 28, 13, Ink(), TextAnchor::MiddleCenter, true);
        Pct[size_t(k)]->Owner()->Name = "pct" + std::to_string(k);
        MakeButton(ui, parent, Kind::Ghost, x + 118, y, 28, 28, "", [this, k] { StepPct(k, 1); }, 8, 12, Plus(), 12);
    }
}

// Adds its bars to the ZqFarmBarRows that the menu shares among its pages and does not empty it,
// so old rows must have been cleared beforehand. The page shows its state only after a Refresh.
void ZqFarmPage::Build(Element& page) {
    Forget();
    ZqUi& ui = _menu.Ui();
    Element& today = *ZqBrand::Box(page, "today", 16, 0, 568, 78, Bg3(), 12, Line()).Owner();
    Status = &ZqBrand::Label(ui, today, "", 14, 6, 540, 20, 14, Ink(), TextAnchor::MiddleLeft, true);
    Status->Owner()->Name = "status";
    Used = &Small(ui, today, "used", 14, 28, 540, 18);
    Left = &Small(ui, today, "left", 14, 46, 540, 18);
    Warn = &ZqBrand::Label(ui, page, "", 16, 80, 568, 18, 12, Bad(), TextAnchor::MiddleLeft, true);
    Warn->Owner()->Name = "warn";
    Section(ui, page, _training ? ZqLang::T(902201, "Training dummies") : ZqLang::T(902102, "Farm zones"), 100);
    List = Scroll(page, _training ? "dummies" : "zones", 16, ListY, ListW, ListFull, true);
    // RefreshList reads this through Get and skips the rebuild when it yields null.
    _content = ElementHandle(*List.Content);
    // What lies beneath the list is a child of this one element and is laid out for a full-height
    // list. FitLists can then move it all up in one step when the list is short.
    Element& below = ZqUi::NewRect("below", page, 0, 0, 600, 606);
    Below = &below;

    ZqFarmBarRows& bars = _menu.Bars();
    const std::string attack = ZqLang::T(902183, "Attack"), buffs = ZqLang::T(902184, "Buffs"),
                      debuffs = ZqLang::T(902185, "Debuffs");
    float x = 16;
    // The flag passed to Row decides whose bars the slots read and write. Rows are 50 apart for
    // bars 46 high, and the training page lists its attack bar last.
    if (_training) {
        bars.Head(below, ZqLang::T(902206, "What to train"), ZqFarmBarRows::SkillsY);
        const std::string dummy = ZqLang::T(902194, "on the dummy");
        bars.Row(below, true, ZqFarmBars::Buff, 226, buffs, ZqLang::T(902193, "on yourself"));
        bars.Row(below, true, ZqFarmBars::Debuff, 276, debuffs, dummy);
        bars.Row(below, true, ZqFarmBars::Attack, 326, attack, dummy);
        Normal = Chip(below, x, 380, ZqLang::T(902115, "Normal attack"), [this] { ToggleNormal(); });
    } else {
        bars.Head(below, ZqLang::T(902157, "Skills and forces"), ZqFarmBarRows::SkillsY);
        bars.Row(below, false, ZqFarmBars::Attack, 226, attack, ZqLang::T(902190, "in slot order"));
        bars.Row(below, false, ZqFarmBars::Buff, 276, buffs, ZqLang::T(902191, "kept up"));
        bars.Row(below, false, ZqFarmBars::Debuff, 326, debuffs, ZqLang::T(902192, "once per target"));
        Normal = Chip(below, x, 380, ZqLang::T(902115, "Normal attack"), [this] { ToggleNormal(); });
        // Chip has already moved `x` past the first chip, so this one lands beside it.
        Siege = Chip(below, x, 380, ZqLang::T(902173, "Siege mode"), [this] { ToggleSiege(); });
    }
    Normal->Rect->Name = "normal";
    Steppers(below, 436);

    float startY = 480;
    if (!_training) {
        Siege->Rect->Name = "siege";
        Section(ui, below, ZqLang::T(902123, "Targets"), 470);
        // Each new line of chips starts again at the left margin.
        x = 16;
        Any = Chip(below, x, 490, ZqLang::T(902124, "Any free monster"), [this] { SetOnly(false); });
        Only = Chip(below, x, 490, ZqLang::T(902125, "Only monsters that attack me"), [this] { SetOnly(true); });
        x = 16;
        Pickup = Chip(below, x, 524, ZqLang::T(902121, "Pick up loot"), [this] { TogglePickup(); });
        Pickup->Rect->Name = "pickup";
        // The hint takes the same place as the pick-up chip; PaintChoices shows one of the two and
        // hides the other.
        PremiumHint = &ZqBrand::Label(ui, below, ZqLang::T(902122, "Premium: your loot goes to the bag by itself"), 16,
                                      524, 568, 28, 12, Gold());
        PremiumHint->Owner()->Name = "premiumloot";
        startY = 560;
    }
    const ZqServerMenuRequests& ask = _menu.Ask();
    const bool training = _training;
    // The handler captures the requests by reference, so it relies on Ask() giving an object that
    // outlives the button. The page kind is copied, so the handler keeps the kind it was built
    // for.
    Start = MakeButton(
        ui, below, Kind::Primary, 16, startY, 130, 38, ZqLang::T(902112, "Start"),
        [this, &ask, training] {
            const auto& start = training ? ask.RequestTrainingStart : ask.RequestAutofarmStart;
            if (start) start();
            // Refreshes at once, so that a pending start already enables Stop.
            _menu.Refresh();
        },
        10, 15);
    Start->Rect->Name = "start";
    Stop = MakeButton(
        ui, below, Kind::Ghost, 156, startY, 110, 38, ZqLang::T(902113, "Stop"),
        [this, &ask, training] {
            const auto& stop = training ? ask.RequestTrainingStop : ask.RequestAutofarmStop;
            if (stop) stop();
            _menu.Refresh();
        },
        10, 14);
    Stop->Rect->Name = "stop";
    Reason = &Small(ui, below, "reason", 278, startY - 4, 306, 46, true);
    // Starts with the short list. The cleared signature makes the next RefreshList fit it to the
    // real number of rows.
    FitLists(0);
}

// Saves before refreshing, and saves the settings of the page that is shown. Handlers call it
// after they have written their change.
void ZqFarmPage::Changed() {
    const ZqServerMenuRequests& ask = _menu.Ask();
    const auto& save = _training ? ask.SaveTrainingSettings : ask.SaveAutofarmSettings;
    if (save) save();
    _menu.Refresh();
}

// `dir` is -1 or 1. The autofarm's Step picks the next percentage for both pages, so their
// steppers follow the same scale.
void ZqFarmPage::StepPct(int kind, int dir) {
    ZqPlayChoices* choices = Choices();
    if (!choices) return;
    choices->SetPct(kind, ZqAutofarmSettings::Step(choices->Pct(kind), dir));
    Changed();
}

// Two chips stand for one flag: "Any free monster" clears it and the other sets it. Pressing the
// chip that is already selected changes nothing but still saves.
void ZqFarmPage::SetOnly(bool on) {
    ZqAutofarmSettings* settings = _menu.Ask().AutofarmSettings ? _menu.Ask().AutofarmSettings() : nullptr;
    if (!settings) return;
    settings->OnlyAttackers = on;
    Changed();
}

// Reads the autofarm settings directly and not through Choices, since this field is not shared and
// the chip exists on the autofarm page alone.
void ZqFarmPage::TogglePickup() {
    ZqAutofarmSettings* settings = _menu.Ask().AutofarmSettings ? _menu.Ask().AutofarmSettings() : nullptr;
    if (!settings) return;
    settings->Pickup = !settings->Pickup;
    Changed();
}

// Flips the stored choice; whether the chip can be seen is settled apart from it in PaintChoices.
void ZqFarmPage::ToggleSiege() {
    ZqAutofarmSettings* settings = _menu.Ask().AutofarmSettings ? _menu.Ask().AutofarmSettings() : nullptr;
    if (!settings) return;
    settings->Siege = !settings->Siege;
    Changed();
}

// Goes through Choices because both pages have this chip.
void ZqFarmPage::ToggleNormal() {
    ZqPlayChoices* choices = Choices();
    if (!choices) return;
    choices->NormalAttack = !choices->NormalAttack;
    Changed();
}

// Two or more rows get the full list height; none or one get the short one. The height saved is
// taken both from the position of what follows and from the window. With a full list the shift is
// 0, and the page asks for 786 - 188 = 598, or 706 - 188 = 518 for training.
void ZqFarmPage::FitLists(size_t rows) {
    const float height = rows > 1 ? ListFull : ListOne;
    PlaceScroll(List, ListY, height);
    const float shift = ListFull - height;
    if (Below) ZqUi::Place(*Below, 0, -shift);
    const float base = _training ? TrainingHeight : FullHeight;
    // The window's height and its footer, as a page of that height gives them.
    _menu.SizeToPage(base - shift - 188);
}

void ZqFarmPage::PaintChoices() {
    const ZqServerMenuRequests& ask = _menu.Ask();
    const ZqPlayChoices* choices = Choices();
    for (int k = 0; k < 3; ++k) {
        const int pct = choices ? choices->Pct(k) : 0;
        // 0 reads "Off" and 35 reads "35%". Without settings the value counts as 0, so it reads
        // "Off" too.
        Paint(Pct[size_t(k)], pct == 0 ? ZqLang::T(902136, "Off") : std::to_string(pct) + "%");
    }
    // Accepts a null chip, so it can be called before the page is built or after Forget.
    const auto select = [](const std::shared_ptr<ZqBrand::Button>& chip, bool on) {
        if (!chip) return;
        chip->Selected = on;
        chip->Paint();
    };
    select(Normal, choices && choices->NormalAttack);
    // The chips that follow are not built on the training page.
    if (_training) return;
    const ZqAutofarmSettings* settings = ask.AutofarmSettings ? ask.AutofarmSettings() : nullptr;
    // Both tests include the settings pointer, so without settings neither chip is selected.
    select(Any, settings && !settings->OnlyAttackers);
    select(Only, settings && settings->OnlyAttackers);
    const bool autoLoot = ask.PremiumAutoLoot && ask.PremiumAutoLoot();
    // With premium auto loot the chip gives way to the hint. The stored pick-up choice is not
    // altered and shows again when the chip returns.
    if (Pickup) Pickup->SetVisible(!autoLoot);
    if (PremiumHint) PremiumHint->Owner()->SetActive(autoLoot);
    select(Pickup, settings && settings->Pickup);
    if (Siege) Siege->SetVisible(ask.AutofarmSiegeOffered && ask.AutofarmSiegeOffered());
    select(Siege, settings && settings->Siege);
}

// Repaints from the current state. Farm and dummy are never both set, as _training decides which
// one is asked for; both are null when the request is missing or gives nothing, and the code below
// allows for that.
void ZqFarmPage::Refresh() {
    const ZqServerMenuRequests& ask = _menu.Ask();
    const ZqAutofarm* farm = !_training && ask.Autofarm ? ask.Autofarm() : nullptr;
    const ZqTraining* dummy = _training && ask.Training ? ask.Training() : nullptr;
    const ZqTimedService* service = _training ? static_cast<const ZqTimedService*>(dummy) : farm;
    const bool known = farm ? farm->Known() : dummy ? dummy->Known() : false;
    const bool playing =
        _training ? ask.TrainingPlaying && ask.TrainingPlaying() : ask.AutofarmPlaying && ask.AutofarmPlaying();
    // Either sign is enough: a session the service reports as active, or play that is going on
    // here. Status, warning and buttons all follow this one value.
    const bool running = (service && service->Active) || playing;

    if (_training) {
        if (running) {
            Paint(Status,
                  ZqLang::F(902202, "Training: on (%s)",
                            dummy ? ZqTraining::DummyTitle(dummy->DummyById(dummy->SessionDummy)) : ""),
                  Good());
        } else {
            Paint(Status, ZqLang::T(902203, "Training: off"), Ink());
        }
    } else {
        if (running) {
            // The session's zone may be missing from the list; the name in the brackets is then
            // left empty.
            const ZqAutofarm::Zone* zone = farm ? farm->ZoneById(farm->SessionZone) : nullptr;
            Paint(Status, ZqLang::F(902138, "Autofarm: on (%s)", zone ? ZqAutofarm::ZoneTitle(zone) : ""), Good());
        } else {
            Paint(Status, ZqLang::T(902139, "Autofarm: off"), Ink());
        }
    }
    // The times are shown once the service's state has arrived. Before that the line is blank for
    // a known service, and otherwise says that the server has none.
    if (service && service->StateKnown) {
        Paint(Used,
              ZqLang::F(902109, "Used today: %s of %s", Duration(service->UsedNow()), Duration(service->Time.Limit)));
        Paint(Left, ZqLang::F(902110, "Left today: %s", Duration(service->Remaining())) + Gap +
                        ZqLang::F(902111, "New day in %s (00:00 UTC)", Duration(service->ResetIn())));
    } else {
        const std::string none = _training ? ZqLang::T(902215, "This server has no training")
                                           : ZqLang::T(902127, "This server has no autofarm");
        Paint(Used, known ? std::string() : none);
        Paint(Left, "");
    }
    // A warning appears during a session alone, with the text taken from whichever service this
    // page has.
    Paint(Warn, !running ? std::string() : farm ? farm->OutsideText() : dummy ? dummy->AwayText() : std::string());
    RefreshList();
    if (!_training) {
        ZqAutofarmSettings* settings = ask.AutofarmSettings ? ask.AutofarmSettings() : nullptr;
        // Until the player has changed an autofarm bar, the slots are sorted after the codes this
        // request returns. An answer without a value skips the sorting for now. This has to
        // precede the Update below, so that the icons show the new order.
        if (settings && !settings->Ordered && ask.AutofarmBarCodes) {
            const std::optional<std::vector<uint16_t>> order = ask.AutofarmBarCodes();
            if (order) settings->NormalizeOrder(&*order);
        }
    }
    // A full pass, because a refresh may follow changes that decide which skills are usable.
    _menu.Bars().Update(true);
    PaintChoices();
    // No value means that a start is possible. Any value blocks it, even an empty text, which is
    // also what a missing request yields: Start is then disabled with no reason shown.
    const std::optional<std::string> reason =
        _training ? (ask.TrainingStartBlock ? ask.TrainingStartBlock() : std::optional<std::string>(""))
                  : (ask.AutofarmStartBlock ? ask.AutofarmStartBlock() : std::optional<std::string>(""));
    const bool pending = service && service->StartPending;
    Repaint(Start, true, !running && !reason);
    // Stop is available during a pending start too, before the session counts as running.
    Repaint(Stop, true, running || pending);
    // The reason is left out during a session, when it would only explain the disabled Start
    // button.
    Paint(Reason, running || !reason ? std::string() : *reason);
}

// Works in two steps: rows are rebuilt if the signature changed, and then each row's status is
// painted, as that depends on position and level, which can change between calls.
void ZqFarmPage::RefreshList() {
    const ZqServerMenuRequests& ask = _menu.Ask();
    const ZqAutofarm* farm = !_training && ask.Autofarm ? ask.Autofarm() : nullptr;
    const ZqTraining* dummy = _training && ask.Training ? ask.Training() : nullptr;
    // Without the request this is -1, which the casts to uint16_t below turn into 65535.
    const int32_t map = ask.MapIndex ? ask.MapIndex() : -1;
    const glm::vec3 pos = ask.Position ? ask.Position() : glm::vec3(0);
    const int32_t level = ask.Level ? ask.Level() : 0;
    const size_t count = farm ? farm->Zones.size() : dummy ? dummy->Dummies.size() : 0;
    const uint32_t version = farm ? farm->ZonesVersion : dummy ? dummy->DummiesVersion : 0;
    // Version 3 with 2 zones in language "en" gives "3/2/en". The language is part of it because
    // titles and map names are written once, when the rows are built.
    const std::string sig = Format("{0}/{1}/{2}", version, count, ZqLang::Code());
    Element* content = _content.Get();
    ZqUi& ui = _menu.Ui();
    // The signature is stored only when there is content to fill, so a call without it does not
    // use up the rebuild.
    if (sig != _sig && content) {
        _sig = sig;
        // The rows point at labels among these children, so both must go together.
        content->DestroyChildren();
        Rows.clear();
        const bool known = farm ? farm->Known() : dummy ? dummy->Known() : false;
        if (count == 0) {
            const std::string text = _training ? (known ? ZqLang::T(902216, "No training dummies stand now")
                                                        : ZqLang::T(902215, "This server has no training"))
                                               : (known ? ZqLang::T(902128, "No farm zones are open now")
                                                        : ZqLang::T(902127, "This server has no autofarm"));
            ZqBrand::Label(ui, *content, text, 4, 0, 548, 28, 12, Dim());
        }
        for (size_t i = 0; i < count; ++i) {
            const float y = RowStep * float(i);
            uint16_t id = 0;
            std::string title, second;
            if (farm) {
                const ZqAutofarm::Zone& zone = farm->Zones[i];
                id = zone.Id;
                title = ZqAutofarm::ZoneTitle(&zone);
                second = ZqLang::F(902103, "Levels %d-%d", int(zone.LevelMin), int(zone.LevelMax)) + Gap +
                         MapName(zone.Map, zone.MapCode);
            } else {
                // `dummy` needs no check here: with no farm, a count above 0 can come from the
                // dummies alone.
                const ZqTraining::Dummy& d = dummy->Dummies[i];
                id = d.Id;
                title = ZqTraining::DummyTitle(&d);
                second = MapName(d.Map, std::to_string(d.Map));
            }
            Element& row = *ZqBrand::Box(*content, (_training ? "dummy" : "zone") + std::to_string(id), 0, y, 556, 36,
                                         Bg2(), 8, Line())
                                .Owner();
            ZqBrand::Label(ui, row, title, 10, 2, 300, 18, 13, Ink(), TextAnchor::MiddleLeft, true);
            ZqBrand::Label(ui, row, second, 10, 18, 300, 16, 11, Muted());
            zq::Label& status = ZqBrand::Label(ui, row, "", 300, 0, 246, 36, 12, Muted(), TextAnchor::MiddleRight);
            // Keeps the id and not a pointer to the entry, which could dangle once the service
            // changes its list. The status step looks the entry up again.
            Rows.push_back({.Status = &status, .Id = id});
        }
        // Takes 4 off the last row's step so that the list does not end in a full gap. An empty
        // list keeps 28, the height of its one message.
        SetContentHeight(List, count == 0 ? 28 : RowStep * float(count) - 4, true);
        FitLists(count);
    }
    const bool playing =
        _training ? ask.TrainingPlaying && ask.TrainingPlaying() : ask.AutofarmPlaying && ask.AutofarmPlaying();
    for (const ZoneRow& row : Rows) {
        if (farm) {
            const ZqAutofarm::Zone* zone = farm->ZoneById(row.Id);
            // An entry that has gone since the rows were built keeps its last status text.
            if (!zone) continue;
            // The session's own zone is marked as such and skips the check of map, position and
            // level.
            if ((farm->Active || playing) && farm->SessionZone == row.Id) {
                Paint(row.Status, ZqLang::T(902101, "Autofarm"), Good());
                continue;
            }
            const auto status = ZqAutofarm::StatusOf(*zone, uint16_t(map), pos, level);
            Paint(row.Status, ZqAutofarm::StatusText(status),
                  status == ZqAutofarm::ZoneStatus::Here ? Good() : Muted());
        } else if (dummy) {
            const ZqTraining::Dummy* d = dummy->DummyById(row.Id);
            if (!d) continue;
            if ((dummy->Active || playing) && dummy->SessionDummy == row.Id) {
                Paint(row.Status, ZqLang::T(902200, "Training"), Good());
                continue;
            }
            // Dummies are judged by race where zones are judged by level; without the request the
            // race is 0.
            const int32_t race = ask.Race ? ask.Race() : 0;
            const auto status = ZqTraining::StatusOf(*d, uint16_t(map), pos, uint8_t(race));
            // The distance is passed along with the status, for texts that mention it.
            Paint(row.Status, ZqTraining::StatusText(status, d->Dist(pos)),
                  status == ZqTraining::DummyStatus::Here ? Good() : Muted());
        }
    }
}

}  // namespace zq
