/*
 * Gives three pills callbacks that read the login's services afresh at every call, and stacks the
 * visible ones with no empty rows. Tick chooses the top edge from the touch buttons, places the
 * pills, and places them again lower down if one would meet the notice window. The middle pill
 * serves two modes, and its words, tip and click all ask Training which one holds. Bottom works
 * from the top that Place last used, so it describes the stack as of the latest Tick.
 */
#include "UI/Hud/HudPills.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "Game/Autofarm/ZqAutofarm.h"
#include "Game/Mutant/ZqMutant.h"
#include "Game/Premium/ZqPremium.h"
#include "Game/Text/ZqLang.h"
#include "Game/Training/ZqTraining.h"
#include "UI/Hud/HudNotices.h"
#include "UI/Hud/HudPill.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqBrand.h"

namespace zq {
namespace {

constexpr Color FarmRing{0.36f, 0.79f, 0.88f, 0.6f};
constexpr Color MutantRing{0.62f, 0.85f, 0.35f, 0.6f};
constexpr Color MutantText{0.72f, 0.93f, 0.45f, 1};
constexpr Color PremiumRing{0.88f, 0.71f, 0.37f, 0.55f};

template <class Model>
const Model* Get(const Hook<const Model*()>& of) {
    return of ? of() : nullptr;
}

bool Flag(const Hook<bool()>& of) {
    return of && of();
}

}  // namespace

HudPills::HudPills(ZqHud& hud) : _hud(hud) {
    Premium = std::make_unique<HudPill>(
        hud,
        HudPill::Look{.Name = "ZqPremiumIndicator",
                      .TipKey = "premium",
                      .Ring = PremiumRing,
                      .Icon = ZqBrand::Emblem(),
                      .IconRect = {5, 3, HudPill::IconW, HudPill::IconW},
                      .IconColour = Color::White,
                      .LabelX = 23,
                      .LabelW = 200,
                      .Text = ZqBrand::Gold2(),
                      .Extra = 31},
        [this] {
            const ZqPremium* premium = Get(_hud.Login().Premium);
            if (!premium || !premium->ShowIndicator()) return HudPill::State{};
            return HudPill::State{.Wanted = true, .Text = premium->IndicatorText()};
        },
        [this] {
            const ZqPremium* premium = Get(_hud.Login().Premium);
            // An empty tip makes HudPill::ShowTip show nothing.
            return premium && premium->ShowIndicator() ? premium->Tooltip() : std::string();
        });

    Autofarm = std::make_unique<HudPill>(
        hud,
        HudPill::Look{.Name = "ZqAutofarmIndicator",
                      .TipKey = "autofarm",
                      .Ring = FarmRing,
                      .Icon = ZqBrand::Circle(),
                      .IconColour = ZqBrand::Good(),
                      .Text = ZqBrand::Cyan()},
        [this] {
            const HudLogin& login = _hud.Login();
            const ZqAutofarm* farm = Get(login.Autofarm);
            const ZqTraining* training = Get(login.Training);
            // The hook alone is enough to count as farming, so the pill can be wanted with no
            // autofarm model; its words are then empty.
            const bool farming = (farm && farm->Active) || Flag(login.AutofarmPlaying);
            const bool trainingMode = Training();
            if (!trainingMode && !farming) return HudPill::State{};
            const std::string warning =
                trainingMode ? (training ? training->AwayText() : "") : (farm ? farm->OutsideText() : "");
            // A warning replaces the usual words and turns on the alarm colours.
            if (!warning.empty()) return HudPill::State{.Wanted = true, .Text = warning, .Alarm = true};
            return HudPill::State{.Wanted = true,
                                  .Text = trainingMode ? (training ? training->IndicatorText() : "")
                                                       : (farm ? farm->IndicatorText() : "")};
        },
        [this] {
            const HudLogin& login = _hud.Login();
            // The casts bring the two unrelated pointer types to their common base, which the
            // conditional needs.
            const ZqTimedService* service = Training() ? static_cast<const ZqTimedService*>(Get(login.Training))
                                                       : static_cast<const ZqTimedService*>(Get(login.Autofarm));
            if (!service) return std::string();
            const std::string used = ZqTimedService::Duration(service->UsedNow());
            const std::string limit = ZqTimedService::Duration(service->Time.Limit);
            return ZqLang::F(902109, "Used today: %s of %s", used, limit) + "\n" +
                   ZqLang::F(902111, "New day in %s (00:00 UTC)", ZqTimedService::Duration(service->ResetIn())) + "\n" +
                   ZqLang::T(902182, "Click: server menu");
        },
        [this] {
            // The mode is read at the moment of the click, so the tab matches what runs then: 1
            // for training, 0 for autofarm.
            if (const auto& open = _hud.Login().Ask.OpenServerMenu) open(Training() ? TrainingTab : AutofarmTab);
        });

    Mutant = std::make_unique<HudPill>(
        hud,
        HudPill::Look{.Name = "ZqMutantIndicator",
                      .TipKey = "mutant",
                      .Ring = MutantRing,
                      .Icon = ZqBrand::Circle(),
                      .IconColour = MutantText,
                      .Text = MutantText},
        [this] {
            const ZqMutant* mutant = Get(_hud.Login().Mutant);
            const std::string text = mutant ? mutant->IndicatorText() : std::string();
            // The words alone decide whether the pill shows; an alarm with empty words stays
            // hidden.
            return HudPill::State{.Wanted = !text.empty(), .Text = text, .Alarm = mutant && mutant->IndicatorAlarm()};
        },
        [this] {
            const ZqMutant* mutant = Get(_hud.Login().Mutant);
            return mutant ? mutant->IndicatorTip() : std::string();
        });
}

// Defined here, where HudPill is a complete type; the header only declares it, and the unique_ptr
// members could not delete it there.
HudPills::~HudPills() = default;

// Farming wins: when both run, this returns false and the pill shows autofarm.
bool HudPills::Training() const {
    const HudLogin& login = _hud.Login();
    const ZqAutofarm* farm = Get(login.Autofarm);
    const ZqTraining* training = Get(login.Training);
    const bool farming = (farm && farm->Active) || Flag(login.AutofarmPlaying);
    return ((training && training->Active) || Flag(login.TrainingPlaying)) && !farming;
}

void HudPills::Tick() {
    float top = Top;
    // Buttons that end at 50.2 put the stack at 51 + 4 = 55; buttons that end very high leave it
    // at Top.
    if (const std::optional<float> buttons = TouchTopRightBottom())
        top = std::max(Top, std::ceil(*buttons) + HudPill::Gap / 2);
    Place(top);
    // A long pill reaches under the notice window at the top centre, which stands in front of it and would hide the
    // start of its words: while the window shows there, the pills stand below it.
    const std::optional<Rect> notice = _hud.Notices ? _hud.Notices->NoticeWindowRect() : std::nullopt;
    if (!notice) return;
    // Left and Width are those of the Place just done, so the test must follow it. It compares
    // horizontal extents alone, and hidden pills do not count.
    const bool meets = std::ranges::any_of(std::array{Premium.get(), Autofarm.get(), Mutant.get()}, [&](HudPill* pill) {
        return pill->Visible() && pill->Left() < notice->X + notice->Width + HudPill::Gap &&
               pill->Left() + pill->Width() > notice->X;
    });
    // The larger value keeps pills that already stand lower where they are. A notice from 0 to 40
    // moves a top of 6 to 44. This second Place runs the state callbacks again in the same frame.
    if (meets) Place(std::max(top, notice->Y + notice->Height + HudPill::Gap / 2));
}

std::optional<float> HudPills::Bottom() const {
    const int shown = int(Premium->Visible()) + int(Autofarm->Visible()) + int(Mutant->Visible());
    if (shown == 0) return std::nullopt;
    // Two pills from a top of 6 end at 6 + 24 + 20 = 50.
    return _top + Step * float(shown - 1) + HudPill::H;
}

void HudPills::Place(float top) {
    _top = top;
    // The order matters: a pill's Tick settles whether it is visible, and the rows below depend on
    // that. From a top of 6 with premium hidden and autofarm shown, autofarm stands at 6 and
    // mutant at 30.
    Premium->Tick(top);
    const bool premium = Premium->Visible();
    Autofarm->Tick(top + (premium ? Step : 0));
    Mutant->Tick(top + (premium ? Step : 0) + (Autofarm->Visible() ? Step : 0));
}

void HudPills::Hide() {
    Premium->Hide();
    Autofarm->Hide();
    Mutant->Hide();
}

}  // namespace zq
