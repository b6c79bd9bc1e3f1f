#include "App/Features/ShipNotices.h"

#include "App/Core/LoginContext.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Ship/ZqShipScene.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"
#include "Net/Session/ZqSession.h"

namespace zq {

namespace {

constexpr ZqOp MapEnvironment{8, 5};
constexpr ZqOp PortalAnswer{8, 2};
constexpr ZqOp RecallAnswer{4, 29};
constexpr uint8_t ShipType = 33;
constexpr size_t MapEnvironmentSize = 9;
constexpr size_t PortalAnswerSize = 16;
constexpr size_t RecallAnswerSize = 15;
constexpr int32_t TextWithCode = 1808;

std::string WithoutPlaceholders(std::string text) {
    for (const std::string_view mark : {"%d", "%s"}) {
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
            text.erase(at, mark.size());
    }
    return text;
}

}  // namespace

ShipNotices::ShipNotices(LoginContext& context) : _context(context) {
    context.Wiring += context.App.Router.Add(ZoneRank::Ship, this, &ShipNotices::OnShipPacket);
}

bool ShipNotices::OnShipPacket(ZqOp op, ByteView body) {
    const double now = _context.App.Clock.Real;
    const ZqShip::TextFn text = [](int32_t id) { return ZqStep3Data::Text(id); };
    if (op == MapEnvironment) {
        if (body.size() == MapEnvironmentSize) ZqShipClock::OnMapEnv(body, now);
        return false;
    }
    if (op.Type == ShipType) {
        const bool onShip = ZqShip::Aboard(_context.Session.Base.MapIndex);
        switch (op.Sub) {
            case 1:
                ShipSay(Ship.OnState(body, onShip, text));
                if (const ShipSceneFile* scene = ZqShipScene::Data(); Ship.Known && scene) {
                    ZqShipClock::Calibrate(scene->schedule, Ship.Sailing, Ship.Hurry, Ship.Direct, Ship.PassMs, now,
                                           MaxClockShift);
                }
                break;
            case 2: ShipSay(Ship.OnKick(text)); break;
            case 3: ShipSay(Ship.OnTicket(body, text)); break;
            default: break;
        }
        return true;
    }
    if (op == PortalAnswer && body.size() == PortalAnswerSize && body[0] != 0) {
        const uint8_t code = body[0];
        ++PortalRefusals;
        LastPortalRefusal = code;
        if (code == RetryCode) {
            _portalRetryArmed = true;
            _portalRetryAt = now + PortalRetrySeconds;
        }
        const int32_t id = ZqShip::PortalText(code);
        ShipSay({id, id == TextWithCode ? std::vector{std::to_string(code)} : std::vector<std::string>{}});
        return false;
    }
    if (op == RecallAnswer && body.size() == RecallAnswerSize && body[0] != 0) {
        ShipSay({ZqShip::RecallText(body[0]), {}});
        return false;
    }
    return false;
}

bool ShipNotices::PortalRetryIsDue() const {
    return _portalRetryArmed && _context.App.Clock.Real >= _portalRetryAt;
}

bool ShipNotices::PortalRetryDue(int portal) {
    if (!PortalRetryIsDue()) return false;
    _portalRetryArmed = false;
    return portal >= 0;
}

void ShipNotices::ShipSay(const ZqShip::Line& line) {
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
