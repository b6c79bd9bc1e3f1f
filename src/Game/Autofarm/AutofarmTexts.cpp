/*
 * Turns the autofarm's states and codes into texts for the player. Status, result and stop codes
 * serve as positions in the tables below, each with a separate text for codes outside its table,
 * while the client's own stop reasons go through a switch. Each entry pairs a language id with its
 * English wording.
 */
#include "Game/Autofarm/ZqAutofarm.h"
#include "Game/Extension/TextTable.h"

namespace zq {
namespace {

// The order must follow ZoneStatus, because StatusText passes the status number as the index. A
// new entry in the middle would shift the texts after it.
constexpr LangText Statuses[] = {
    {902104, "You are here"},
    {902105, "On another map"},
    {902106, "Go into the zone area to start"},
    {902107, "Your level is too low"},
};
constexpr LangText StatusOther{902108, "Your level is too high"};

// Indexed by the result code. The entry with %s is the one for Result::NoTime and needs the
// remaining time filled in.
constexpr LangText Results[] = {
    {902140, "Autofarm started"},
    {902141, "The autofarm is already running"},
    {902142, "Wait until the map has loaded, then try again"},
    {902143, "The autofarm cannot start while you are dead"},
    {902144, "The autofarm cannot start while riding a unit, trading or observing"},
    {902145, "This zone is no longer available. The zone list was refreshed."},
    {902146, "This zone is on another map"},
    {902147, "Stand inside the zone area to start the autofarm"},
    {902148, "Your level is too low for this zone"},
    {902149, "Your level is too high for this zone"},
    {902150, "Another character of your account is already autofarming"},
    {902151, "Today's autofarm time is used up. It comes back in %s"},
    {902152, "The server is not ready yet. Try again in a moment."},
    {902153, "The autofarm is turned off on this server"},
    {902154, "Another character on this computer is already autofarming"},
    {902155, "The autofarm cannot start: restart the game and try again"},
};
// The %d takes the code itself, so an unknown result can still be told apart.
constexpr LangText ResultOther{902156, "The autofarm could not start (%d)"};

// Indexed by the stop reason, so entries are added at the end and not in between.
constexpr LangText Stops[] = {
    {902160, "Autofarm stopped"},
    {902161, "Autofarm stopped: you left the zone"},
    {902162, "Autofarm stopped: your character died"},
    {902163, "Autofarm stopped: today's time is used up"},
    {902164, "Autofarm stopped: you left the game"},
    {902165, "Autofarm stopped: you left the map"},
    {902166, "Autofarm stopped: the zone was closed"},
    {902167, "Autofarm stopped: your level no longer fits the zone"},
    {902168, "Autofarm stopped: you mounted a unit"},
    {902169, "Autofarm stopped by a GM"},
    {902170, "Autofarm stopped: it was turned off on the server"},
};
constexpr LangText StopOther{902171, "Autofarm stopped (%d)"};

}  // namespace

// The name is sought in three steps: the translation of the key, the zone's title, then its map
// code. A null zone gives an empty name.
std::string ZqAutofarm::ZoneTitle(const Zone* z) {
    if (z == nullptr) return {};
    if (!z->Key.empty()) {
        const std::string translated = ZqLang::Data("autofarm_zone", z->Key);
        // A translation equal to the key counts as none, so the raw key is not shown in place of
        // the title.
        if (!translated.empty() && translated != z->Key) return translated;
    }
    return !z->Title.empty() ? z->Title : z->MapCode;
}

std::string ZqAutofarm::StatusText(ZoneStatus s) {
    return TextFor(Statuses, static_cast<size_t>(s), StatusOther).Text();
}

// resetIn matters for the NoTime text, which says when the time comes back.
std::string ZqAutofarm::ResultText(uint8_t code, int64_t resetIn) {
    return ResultTextOf(Results, code, static_cast<uint8_t>(Result::NoTime), resetIn, ResultOther);
}

std::string ZqAutofarm::StopText(uint8_t reason) {
    return CodeText(Stops, reason, StopOther);
}

std::optional<std::string> ZqAutofarm::LocalStopText(LocalStop s) {
    switch (s) {
        case LocalStop::ManualMove: return ZqLang::T(902175, "Autofarm stopped: you moved the character yourself");
        case LocalStop::NoPotionHp:
        case LocalStop::NoPotionFp:
        case LocalStop::NoPotionSp:
            return ZqLang::F(902176, "Autofarm stopped: no %s potions left",
                             PotionKindText(static_cast<int>(s) - static_cast<int>(LocalStop::NoPotionHp)));
        case LocalStop::BagFull: return ZqLang::T(902177, "Autofarm stopped: the bag is full");
        case LocalStop::UnitNoRounds: return ZqLang::T(902342, "Autofarm stopped: the MAU has no rounds left");
        // Any other value has no text, and the caller gets an empty optional.
        default: return std::nullopt;
    }
}

std::string ZqAutofarm::RefusedText() {
    return ZqLang::T(902178, "That monster is fighting another player: choosing another one");
}

std::string ZqAutofarm::IndicatorText() const {
    return ZqLang::F(902126, "Autofarm %s", Duration(Remaining()));
}

std::string ZqAutofarm::OutsideText() const {
    const std::optional<int> left = GraceLeft(Outside);
    // The test asks whether a countdown exists, not whether it is above zero, so 0 seconds left
    // still shows the text.
    return left ? ZqLang::F(902130, "Back into the zone! Autofarm stops in %d s", *left) : std::string();
}

}  // namespace zq
