/*
 * Mirrors the party and guild as the server reports them. A full list replaces `Party`, while
 * joins, departures and member updates change single entries, and each applied change raises
 * `Changed`. `PartyBoss` is kept in step and goes back to 0 when the party empties. The only
 * request sent from here is the yes to a party question.
 */
#include "Game/Character/Step3Group.h"

#include <algorithm>

#include "Game/Character/Step3Model.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"

namespace zq {

void Step3Group::OnPartyQuestion(bool application, uint16_t index, uint32_t serial) {
    PartyAsk = Question{application, index, serial};
    _m.Changed.Emit();
}

bool Step3Group::AnswerParty(bool yes) {
    if (!PartyAsk || !_m.Send) return false;
    // Copied first, because the question is closed before the answer goes out. A no closes it too,
    // but sends nothing and returns false, as does a failed send.
    const Question ask = *PartyAsk;
    PartyAsk.reset();
    _m.Changed.Emit();
    return yes && _m.SendFrame(ZqStep3Feed::BuildPartyAnswer(ask.Application, ask.Index, ask.Serial));
}

void Step3Group::OnPartyList(uint8_t lootMode, const std::vector<PartyMember>& members) {
    // Entries are built anew, so rates and levels fall back to their defaults until
    // `OnPartyMember` reports them.
    Party.clear();
    for (const PartyMember& m : members)
        Party.push_back({.Serial = m.Serial, .Index = m.Index, .Name = m.Name});
    PartyLootMode = lootMode;
    // The first member of the list is the boss.
    PartyBoss = Party.empty() ? 0 : Party.front().Serial;
    _m.Changed.Emit();
}

void Step3Group::OnPartyJoined(const PartyMember& m) {
    if (m.Serial == _m.SelfSerial) return;
    // A repeated join adds no second entry. With no boss known, the own character becomes the
    // boss.
    if (!IsParty(m.Serial)) Party.push_back({.Serial = m.Serial, .Index = m.Index, .Name = m.Name});
    if (PartyBoss == 0) PartyBoss = _m.SelfSerial;
    _m.Changed.Emit();
}

void Step3Group::OnPartyLeave(uint32_t serial, bool) {
    // When the own character leaves, the whole party is gone for it.
    if (serial == _m.SelfSerial)
        Party.clear();
    else
        std::erase_if(Party, [&](const PartyMate& mate) { return mate.Serial == serial; });
    if (Party.empty()) PartyBoss = 0;
    _m.Changed.Emit();
}

void Step3Group::OnPartyBoss(uint32_t serial) {
    PartyBoss = serial;
    _m.Changed.Emit();
}

void Step3Group::OnPartyDisjoint() {
    Party.clear();
    PartyBoss = 0;
    _m.Changed.Emit();
}

void Step3Group::OnPartyMember(uint32_t serial, int hp, int fp, int sp, int lv) {
    const auto mate = std::ranges::find(Party, serial, &PartyMate::Serial);
    if (mate == Party.end()) return;
    // A negative value means unchanged: hp 5000 with -1 for the rest touches only `HpRate`.
    if (hp >= 0) mate->HpRate = hp;
    if (fp >= 0) mate->FpRate = fp;
    if (sp >= 0) mate->SpRate = sp;
    if (lv >= 0) mate->Level = lv;
    _m.Changed.Emit();
}

void Step3Group::OnGuild(uint32_t guildSerial, uint8_t, const std::vector<std::string>& members) {
    GuildSerial = guildSerial;
    // The first string is the guild name and the members follow. For an empty list the range is
    // `end()` to `end()`, since `begin() + 1` would run past the end.
    GuildName = members.empty() ? std::string() : members.front();
    GuildMembers.assign(members.empty() ? members.end() : members.begin() + 1, members.end());
    _m.Changed.Emit();
}

bool Step3Group::IsParty(uint32_t serial) const {
    return std::ranges::any_of(Party, [&](const PartyMate& mate) { return mate.Serial == serial; });
}

}  // namespace zq
