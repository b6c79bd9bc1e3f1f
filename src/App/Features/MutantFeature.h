#pragma once

#include <cstdint>
#include <string>

#include "Base/Bytes.h"
#include "Game/Mutant/ZqMutant.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;

/// The HQ-defence event of one login: the mutants' attack on a race's terminal and the penalty after a lost one,
/// told in chat, the ticker and the system log; the terminal carries its name in the world, and the HUD's event pill
/// reads the event model. A feature of the login, so the first penalty message of each login is its state, not news.
class MutantFeature {
public:
    explicit MutantFeature(LoginContext& context);
    MutantFeature(const MutantFeature&) = delete;
    MutantFeature& operator=(const MutantFeature&) = delete;

    /// The zone chain's handler for (90,48) and (90,49); true when consumed.
    bool OnMutantPacket(ZqOp op, ByteView body);
    /// One event text: a chat line, and the ticker for a notice or else the system log.
    void MutantLine(const std::string& text, bool notice);
    void NameMutantTerminal();

    ZqMutant Mutant;

private:
    LoginContext& _context;
    bool _muDebuffSeen = false;
};

}  // namespace zq
