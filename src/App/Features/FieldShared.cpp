/*
 * Small helpers that read the login's log, clock, session and avatar for the field features, and a
 * watch that compares the selected character at each base download.
 */
#include "App/Features/FieldShared.h"

#include "App/Core/LoginContext.h"
#include "Base/Format.h"
#include "Game/Field/ZqMining.h"
#include "Game/Player/LocalPlayer.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Op.h"

namespace zq {

void FieldShared::Log(const LoginContext& login, const std::string& line) {
    login.App.Log.Info("field", line);
}

int64_t FieldShared::NowMs(const LoginContext& login) {
    // Widened before the multiplication, so that the product is not rounded to a float's
    // precision.
    return static_cast<int64_t>(double(login.App.Clock.Real) * 1000);
}

MiningSpot FieldShared::Spot(const LoginContext& login) {
    const LocalPlayer* local = login.Local();
    if (!local) return {};
    return {.Map = int(login.Session.Base.MapIndex), .X = local->Pos.x, .Z = local->Pos.z};
}

bool FieldShared::CharacterWatch::Changed(const LoginContext& login, ZqOp op) {
    if (op != Op::base_download_result_zocl) return false;
    const auto& selected = login.Session.Selected;
    const std::string who = selected ? Format("{0}|{1}", selected->Slot, selected->Name) : std::string();
    // The first download only records who is playing; a change needs an earlier one to compare
    // with, and the same character entering again is none.
    const bool changed = _seen && who != _last;
    _seen = true;
    _last = who;
    return changed;
}

}  // namespace zq
