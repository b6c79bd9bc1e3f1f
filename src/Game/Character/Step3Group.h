/*
 * Declares the state of party and guild along with the handlers that fill it. Readers use the
 * public fields directly and learn of updates through the model's `Changed` signal, which the
 * handlers raise. Members are told apart by serial.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Net/Feeds/Character/Step3Sink.h"

namespace zq {

class Step3Model;

/// One member of the own party.
struct PartyMate {
    uint32_t Serial = 0;
    uint16_t Index = 0;
    std::string Name;
    // The three rates start at 10000 and keep that value until an update brings one that isn't
    // negative.
    int32_t HpRate = 10000;
    int32_t FpRate = 10000;
    int32_t SpRate = 10000;
    int32_t Level = 0;
};

/// The own party, an open party question, and the own guild. Owned by `Step3Model`.
class Step3Group {
public:
    // Keeps the values that the answer has to send back.
    struct Question {
        bool Application = false;
        uint16_t Index = 0;
        uint32_t Serial = 0;
    };

    explicit Step3Group(Step3Model& model) : _m(model) {}

    void OnPartyQuestion(bool application, uint16_t index, uint32_t serial);
    bool AnswerParty(bool yes);
    void OnPartyList(uint8_t lootMode, const std::vector<PartyMember>& members);
    void OnPartyJoined(const PartyMember& member);
    void OnPartyLeave(uint32_t serial, bool kicked);
    void OnPartyBoss(uint32_t serial);
    void OnPartyDisjoint();
    void OnPartyMember(uint32_t serial, int hp, int fp, int sp, int lv);
    void OnGuild(uint32_t guildSerial, uint8_t grade, const std::vector<std::string>& members);
    bool IsParty(uint32_t serial) const;
    bool InParty() const { return !Party.empty(); }

    std::vector<PartyMate> Party;
    // 0 while no boss is known.
    uint32_t PartyBoss = 0;
    uint8_t PartyLootMode = 0;
    // Empty while no question is open; a new question replaces an unanswered one.
    std::optional<Question> PartyAsk;
    std::string GuildName;
    std::vector<std::string> GuildMembers;
    uint32_t GuildSerial = 0;

private:
    Step3Model& _m;
};

}  // namespace zq
