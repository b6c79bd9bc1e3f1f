#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Signal.h"

namespace zq {

struct GuildMemberPlace;

/// The player's own guild as the guild window shows it: identity, roster, appliers, the player's membership, the
/// vote in progress, the bank's ledger and the notices of guild events, read from the messages of type 27. The
/// controller keeps one per character and sends the requests that it builds.
class ZqGuildBoard {
public:
    static constexpr uint32_t None = 0xFFFFFFFF;
    static constexpr uint8_t NotDownloaded = 255;
    static constexpr int RosterPerPage = 10;
    static constexpr int ApplierPerPage = 10;
    static constexpr int NomineePerPage = 7;
    static constexpr int EventNotice = 0;
    static constexpr int SystemNotice = 1;
    static constexpr int ChatNotice = 2;

    struct Member {
        uint32_t Serial = 0;
        std::string Name;
        uint8_t Code = 2;
        uint8_t Level = 0;
        uint32_t Pvp = 0;
        uint8_t Rank = 0;
        bool Online = false;
        uint8_t Map = 255;
        uint8_t Region = 255;
    };

    struct Applier {
        uint32_t Serial = 0;
        uint32_t ApplyTime = 0;
        uint32_t Pvp = 0;
        std::string Name;
        uint8_t Level = 0;
        bool Marked = false;
    };

    /// The proposal that the members are voting on.
    struct Case {
        uint32_t Key = 0;
        uint32_t Suggester = 0;
        uint32_t Dst = 0;
        uint32_t Obj1 = 0, Obj2 = 0, Obj3 = 0;
        std::string SuggesterName;
        std::string DestName;
        uint8_t Login = 0;
        uint8_t Total = 0;
        uint8_t Appr = 0;
        uint8_t Oppo = 0;
        uint8_t Mode = 0;
        uint8_t DestGrade = 0;
        uint8_t DestRace = 0;
        uint8_t ServerType = 0;
        bool Acted = false;
    };

    /// One movement of the guild bank, newest first.
    struct IoEntry {
        std::string Name;
        bool Input = false;
        double Rizazi = 0;
        double Gold = 0;
        double LeftRizazi = 0;
        double LeftGold = 0;
        std::array<uint8_t, 4> Date{};
    };

    static constexpr size_t LedgerMax = 100;

    void Touch();
    /// The membership state of a roster class byte, by the guild NPC's rule.
    static uint8_t CodeOfClass(uint8_t cls);
    bool InGuild() const { return Serial != 0 && Serial != None; }
    /// A member who may vote; the state of a guild whose members have not arrived is no rank at all.
    bool IsSenior() const { return State > 2 && State != NotDownloaded; }
    const Member* Leader() const;
    const Member* Find(uint32_t serial) const;
    const Member* FindByName(std::string_view name) const;
    void Note(int kind, const std::string& text);
    void Error(int code);
    void LeaveGuild();
    void Reset(uint32_t self, uint32_t guildSerial);

    static int Pages(size_t count, int per);
    int RosterPages() const { return std::max(1, Pages(Members.size(), RosterPerPage)); }
    int ApplierPages() const { return Pages(Appliers.size(), ApplierPerPage); }
    void Sort(int column, bool ascending);
    void SortBy(int column) { Sort(column, !SortAscending); }
    void SortMembers();
    bool FindPage(std::string_view name, int& page);
    void ToggleMark(int row);
    bool AnyMarked() const;
    std::vector<uint32_t> MarkedAppliers() const;

    static Bytes BuildDownload();
    static Bytes BuildApplyCancel();
    static Bytes BuildAccept(bool accept, uint32_t applier);
    static Bytes BuildSelfLeave();

    // Votes and the bank.
    /// The proposal mode of a wire matter; -1 for a matter that is no proposal.
    static int ModeOfMatter(uint8_t matter);
    static std::string MatterName(int mode);
    static Bytes BuildSuggest(uint8_t serverType, uint32_t dst, uint32_t obj1, uint32_t obj2, uint32_t obj3);
    static Bytes BuildCancelSuggest(uint32_t key);
    static Bytes BuildVote(uint32_t key, bool agree);
    static Bytes BuildPushMoney(uint32_t rizazi, uint32_t gold);
    /// The request of a proposal made in the guild window; none for a mode that proposes nothing.
    std::optional<Bytes> BuildCase(int mode, uint32_t dst, uint32_t obj1, uint32_t obj2, uint32_t obj3) const;
    /// (may vote, may cancel).
    std::pair<bool, bool> VoteButtons() const;
    static int64_t WithdrawRizaziMax(double bank);
    static int64_t WithdrawGoldMax(double bank);
    /// "1,500 Rizazi, 20 Gold"; the part of an amount that is not positive is left out.
    static std::string Amounts(double rizazi, double gold, const std::string& currency);

    bool OnVoteProcess(ByteView b);
    void OnVoteState(ByteView b);
    void OnVoteResult(ByteView b);
    void OnSuggestResult(ByteView b);
    void OnCancelResult(ByteView b);
    void OnCancelInform();
    void OnVoteStop();
    void OnVoteComplete(ByteView b);
    void OnPushMoneyResult(ByteView b);
    /// `currency` names the race currency of the player's race.
    void OnIoMoney(ByteView b, const std::string& currency);
    bool OnMoneyIoDownload(ByteView b);

    bool OnDownload(ByteView b);
    bool OnApplierDownload(ByteView b);
    void OnAddApplier(ByteView b);
    void OnDelApplier(ByteView b);
    void OnApplyResult(ByteView b);
    void OnApplyRejected();
    void OnApplyCancelResult(ByteView b);
    void OnAcceptFail(ByteView b);
    void OnAcceptInform(ByteView b);
    void OnSelfLeaveResult(ByteView b);
    void OnLeaveInform(ByteView b);
    void OnForceLeave();
    void OnAlterState(ByteView b);
    void OnAlterGrade(ByteView b);
    bool OnInfoUpdate(ByteView b);
    void OnDisjoint(ByteView b);
    void OnBuddyDownload(ByteView b);
    void OnMemberLogin(ByteView b);
    void OnMemberLogoff(ByteView b);
    void OnMemberPos(ByteView b);

    std::vector<std::pair<int, std::string>> Notices;
    Signal<> Changed;
    int Version = 0;
    uint32_t SelfSerial = 0;
    uint32_t Serial = None;
    std::string Name;
    uint8_t State = 0;
    uint32_t AppliedSerial = None;
    uint8_t Grade = 1;
    uint32_t EmblemBack = None;
    uint32_t EmblemMark = None;
    double Rizazi = 0;
    double Gold = 0;
    uint32_t Win = 0, Draw = 0, Lose = 0;
    uint8_t CurTax = 255;
    std::vector<Member> Members;
    std::vector<Applier> Appliers;
    std::vector<IoEntry> Ledger;
    std::optional<Case> Vote;
    int SortColumn = 3;
    bool SortAscending = false;
    int RosterPage = 0;
    int ApplierPage = 0;
    bool Waiting = false;
    bool CloseWindow = false;
    bool IdentityChanged = false;

private:
    Member* FindMutable(uint32_t serial);
    /// Marks a member of the roster online where the place says; null for one who is not on it.
    Member* Place(const GuildMemberPlace& place);
    void FitRosterPage();
    std::string T(int32_t id) const;
};

}  // namespace zq
