/*
 * Supplies the wording for training: answers to a start request, reasons for a stop, the state of
 * a dummy and the lines of the indicator. Codes from the server go through two tables ordered like
 * the enums in `ZqTraining`, each with a general text beside it. Stops decided by the client have
 * their own switch, because some of them show nothing.
 */
#include <cmath>

#include "Base/Numbers.h"
#include "Game/Extension/TextTable.h"
#include "Game/Training/ZqTraining.h"

namespace zq {
namespace {

// In the order of `ZqTraining::Result`, so a new result needs its text at the same position:
// `NoTime` is 14, and so is its text, counted from 0. The ids do not run on evenly and cannot be
// computed from the code.
constexpr LangText Results[] = {
    {902230, "Training started"},
    {902231, "The training is already running"},
    {902142, "Wait until the map has loaded, then try again"},
    {902232, "The training cannot start while you are dead"},
    {902233, "The training cannot start while riding a unit, trading or observing"},
    {902234, "This training dummy is not available now. The list was refreshed."},
    {902235, "This training dummy is on another map"},
    {902236, "Walk closer to the training dummy to start"},
    {902237, "This training dummy is for another race"},
    {902238, "Another character of your account is already training"},
    {902239, "Another character on this computer is already training"},
    {902240, "The training cannot start: restart the game and try again"},
    {902241, "Stop the autofarm first: training and autofarm cannot run together"},
    {902152, "The server is not ready yet. Try again in a moment."},
    {902242, "Today's training time is used up. It comes back in %s"},
    {902243, "Training is turned off on this server"},
    {902244, "Mastery does not grow inside the HQ: train at a dummy outside it"},
    {902245, "This training dummy is busy: use the other one"},
};
constexpr LangText ResultOther{902246, "The training could not start (%d)"};

// In the order of `ZqTraining::Stop`; `BadState`, value 8, is the entry about mounting a unit.
constexpr LangText Stops[] = {
    {902250, "Training stopped"},
    {902251, "Training stopped: you moved away from the dummy"},
    {902252, "Training stopped: your character died"},
    {902253, "Training stopped: today's time is used up"},
    {902254, "Training stopped: you left the game"},
    {902255, "Training stopped: you left the map"},
    {902256, "Training stopped: the training dummy was removed"},
    {902257, "Training stopped: you attacked something other than your dummy"},
    {902258, "Training stopped: you mounted a unit"},
    {902259, "Training stopped by a GM"},
    {902260, "Training stopped: it was turned off on the server"},
    {902261, "Training stopped: the autofarm started"},
    {902262, "Training stopped: you entered the HQ"},
};
constexpr LangText StopOther{902263, "Training stopped (%d)"};

}  // namespace

std::string ZqTraining::DummyName() {
    return ZqLang::T(902205, "Training dummy");
}

// Null gives an empty title, so the result of `DummyById` can be passed in directly.
std::string ZqTraining::DummyTitle(const Dummy* d) {
    if (d == nullptr) return {};
    return DummyName() + " " + std::to_string(d->Id);
}

std::string ZqTraining::StatusText(DummyStatus s, float dist) {
    switch (s) {
        case DummyStatus::Here: return ZqLang::T(902104, "You are here");
        case DummyStatus::OtherMap: return ZqLang::T(902105, "On another map");
        case DummyStatus::WrongRace: return ZqLang::T(902208, "For another race");
        case DummyStatus::NotStanding: return ZqLang::T(902209, "Not standing now");
        // Covers `TooFar`, the one status whose text needs the distance.
        default: {
            // Server units are tenths of a metre.
            const int metres = CeilToInt(std::max(0.0f, dist) / 10);
            return ZqLang::F(902207, "%d m away", metres);
        }
    }
}

std::string ZqTraining::ResultText(uint8_t code, int64_t resetIn) {
    // Only the `NoTime` text has a place for a time, so its code goes along with `resetIn`.
    return ResultTextOf(Results, code, static_cast<uint8_t>(Result::NoTime), resetIn, ResultOther);
}

std::string ZqTraining::StopText(uint8_t reason) {
    return CodeText(Stops, reason, StopOther);
}

std::optional<std::string> ZqTraining::LocalStopText(LocalStop s) {
    switch (s) {
        case LocalStop::ManualMove: return ZqLang::T(902265, "Training stopped: you moved the character yourself");
        case LocalStop::ManualAttack:
            return ZqLang::T(902266, "Training stopped: you attacked another target yourself");
        case LocalStop::Attacked: return ZqLang::T(902267, "Training stopped: you are under attack");
        case LocalStop::NoPotionHp:
        case LocalStop::NoPotionFp:
        case LocalStop::NoPotionSp:
            // The difference turns the stop into a potion kind: `NoPotionHp` gives 0, `NoPotionFp`
            // 1 and `NoPotionSp` 2, the numbering that `ZqTrainingBrain::Cost` uses as well.
            return ZqLang::F(902268, "Training stopped: no %s potions left",
                             PotionKindText(static_cast<int>(s) - static_cast<int>(LocalStop::NoPotionHp)));
        // `None`, `Button`, `Died`, `MapChange` and `Disconnect` end up here and give no text.
        default: return std::nullopt;
    }
}

std::string ZqTraining::DummyRefusedText() {
    return ZqLang::T(902270, "This training dummy is not yours: start your own training at it in the server menu");
}

std::string ZqTraining::IndicatorText() const {
    return ZqLang::F(902222, "Training %s", Duration(Remaining()));
}

std::string ZqTraining::AwayText() const {
    // `Away` is the value of the last state message; when no grace time follows from it, the line
    // is empty.
    const std::optional<int> left = GraceLeft(Away);
    return left ? ZqLang::F(902223, "Back to the dummy! Training stops in %d s", *left) : std::string();
}

}  // namespace zq
