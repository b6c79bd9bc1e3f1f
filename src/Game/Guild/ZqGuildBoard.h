#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Signal.h"

namespace zq {

/// The player's own guild as the guild window shows it: identity, roster, appliers, the player's membership and
/// the notices of guild events, read from the messages of type 27. The controller keeps one per character.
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

    void Touch();
    bool InGuild() const { return Serial != 0 && Serial != None; }
    /// A member who may vote; the state of a guild whose members have not arrived is no rank at all.
    bool IsSenior() const { return State > 2 && State != NotDownloaded; }
    const Member* Leader() const;
    const Member* Find(uint32_t serial) const;
    const Member* FindByName(std::string_view name) const;
    void Note(int kind, const std::string& text);
    void Error(int code);
    static std::string Str(ByteView b, size_t o, int n);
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
    int SortColumn = 3;
    bool SortAscending = false;
    int RosterPage = 0;
    int ApplierPage = 0;
    bool Waiting = false;
    bool CloseWindow = false;
    bool IdentityChanged = false;

private:
    Member* FindMutable(uint32_t serial);
    void Online(ByteView b, bool notice);
    void FitRosterPage();
    std::string T(int32_t id) const;
};

}  // namespace zq
