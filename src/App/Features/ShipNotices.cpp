/*
 * Turns the server's ship, portal and recall messages into lines of the combat log and keeps the
 * ship's last known state. A packet enters through OnShipPacket, which updates that state, sets
 * the shared ship clock by it and hands the resulting line to ShipSay. A portal refusal with the
 * retry code also arms a timer, which a caller polls and uses up through PortalRetryDue.
 */
#include "App/Features/ShipNotices.h"

#include "App/Core/LoginContext.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Ship/ZqShipScene.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "Protocol/Records/MoveRecords.h"
#include "View/Map/Environment/MapShips.h"

namespace zq {

namespace {

constexpr int32_t TextWithCode = 1808;

std::string WithoutPlaceholders(std::string text) {
    // The search goes on from the place of the cut, so neighbouring marks are caught too: "Code
    // %d%s." becomes "Code .".
    for (const std::string_view mark : {"%d", "%s"}) {
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
            text.erase(at, mark.size());
    }
    return text;
}

}  // namespace

ShipNotices::ShipNotices(LoginContext& context) : _context(context) {
    context.Wiring += context.App.Router.Add(ZoneRank::Ship, this, &ShipNotices::OnShipPacket);
    // The map's ships outlive a login: they ask through a token that dies with this one, and a later login's
    // answer replaces it.
    MapShips::AnchoredAt = [self = std::weak_ptr<const ShipNotices*>(_self)](int port) -> std::optional<bool> {
        // The token has no other owner than this object, so the lock fails once the object is gone
        // and the answer is then none.
        const auto notices = self.lock();
        return notices ? (*notices)->AnchoredAt(port) : std::nullopt;
    };
}

ShipNotices::~ShipNotices() = default;

std::optional<bool> ShipNotices::AnchoredAt(int port) const {
    // At rest with direction 0, port 0 gives true and port 1 gives false; with direction 1 it is
    // the reverse, and under way both give false.
    if (!Ship.Known) return std::nullopt;
    // Anchored after a voyage with direction 0 it lies at the home ports, after one with direction 1 at the far port.
    return !Ship.Sailing && (port == 0) == (Ship.Direct == 0);
}

bool ShipNotices::OnShipPacket(ZqOp op, ByteView body) {
    const double now = _context.App.Clock.Real;
    const ZqShip::TextFn text = [](int32_t id) { return ZqStep3Data::Text(id); };
    if (op == Op::map_env_code_inform) {
        // The clock only reads this message along: false lets it go on to other handlers.
        if (ZqMessages::Fits(op, false, body)) ZqShipClock::OnMapEnv(body, now);
        return false;
    }
    // Every message of the ship's group ends here, also one that is not read.
    if (op.Type == Op::trans_ship_state_inform_zocl.Type) {
        // The ship serves the own race's home port, which names the first station.
        const auto& selected = _context.Session.Selected;
        // The race is set before the message is handled, because the ship's lines are chosen from
        // it; 0 stands for no selected character.
        Ship.Race = selected ? RaceOfCode(selected->RaceSex) : 0;
        const bool onShip = ZqShip::Aboard(_context.Session.Base.MapIndex);
        if (op == Op::trans_ship_state_inform_zocl) {
            ShipSay(Ship.OnState(body, onShip, text));
            // This has to follow OnState, since the calibration uses the values just taken from
            // the body. It is skipped while the state is unknown or the scene's schedule is not
            // loaded.
            if (const ShipSceneFile* scene = ZqShipScene::Data(); Ship.Known && scene) {
                ZqShipClock::Calibrate(scene->schedule, Ship.Sailing, Ship.Hurry, Ship.Direct, Ship.PassMs, now,
                                       MaxClockShift);
            }
        } else if (op == Op::trans_ship_kick_inform) {
            ShipSay(Ship.OnKick(text));
        } else if (op == Op::trans_ship_ticket_pass_inform_zocl) {
            ShipSay(Ship.OnTicket(body, text));
        }
        return true;
    }
    const auto portal = op == Op::move_portal_result ? ZqMessages::TryRead<move_portal_result>(body) : std::nullopt;
    if (portal && portal->byRet != 0) {
        const uint8_t code = portal->byRet;
        ++PortalRefusals;
        LastPortalRefusal = code;
        // A further refusal with this code moves the time on: one at 10.0 seconds is due at 10.6,
        // another at 10.4 makes it 11.0.
        if (code == RetryCode) {
            _portalRetryArmed = true;
            _portalRetryAt = now + PortalRetrySeconds;
        }
        const int32_t id = ZqShip::PortalText(code);
        // Just the one text takes the code as an argument; the others go without, and ShipSay then
        // strips their placeholders.
        ShipSay({id, id == TextWithCode ? std::vector{std::to_string(code)} : std::vector<std::string>{}});
        return false;
    }
    if (op == Op::recall_result) {
        if (const auto recall = ZqMessages::TryRead<recall_result>(body); recall && recall->byRet != 0)
            ShipSay({ZqShip::RecallText(recall->byRet), {}});
        return false;
    }
    return false;
}

bool ShipNotices::PortalRetryIsDue() const {
    return _portalRetryArmed && _context.App.Clock.Real >= _portalRetryAt;
}

bool ShipNotices::PortalRetryDue(int portal) {
    if (!PortalRetryIsDue()) return false;
    // The retry is used up even when the portal is negative, so an old refusal cannot prompt at a
    // portal reached later.
    _portalRetryArmed = false;
    return portal >= 0;
}

void ShipNotices::ShipSay(const ZqShip::Line& line) {
    // An id below 1 means there is nothing to say. Such a line, like one with an empty text,
    // leaves the counters and the last line as they were.
    if (line.Text < 1) return;
    const std::string text = ZqStep3Data::Text(line.Text);
    if (text.empty()) return;
    std::string said;
    if (line.Args.empty()) {
        said = WithoutPlaceholders(text);
    } else {
        std::vector<FormatArg> args(line.Args.begin(), line.Args.end());
        said = FillList(FillStyle::Bare, text, args);
    }
    LastShipLine = said;
    LastShipText = line.Text;
    ++ShipLines;
    _context.Combat.Message(said);
    _context.App.Log.Info("app", "ship / portal line {0}: {1}", line.Text, said);
}

}  // namespace zq
