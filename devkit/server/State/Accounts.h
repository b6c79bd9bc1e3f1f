#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/State/PasswordHash.h"
#include "server/State/StateDatabase.h"
#include "server/World/ServerContent.h"

namespace zq {

/// A held item as the server keeps it. Its serial is given anew in every download, in the order of the list.
struct StoredItem {
    uint8_t Storage = 0;  ///< As the wire's storage codes: bag, worn, embellishment, force, animus, trunk.
    uint8_t Table = 0;
    uint16_t Index = 0;
    uint32_t Dur = 0;  ///< The amount of a stacking item.
    uint32_t Upt = 0;
    int Slot = 0;
    uint16_t Serial = 0;  ///< Given by the download of the current session; not kept.
    /// The auction listing that the item stands in, 0 for none; a listed item stays in the bag until it is sold.
    uint32_t Listing = 0;
};

/// Resources of one kind held at the smelter.
struct HeldResource {
    int32_t Res = 0;
    int32_t Amount = 0;
};

struct CharacterRecord {
    uint32_t Serial = 0;  ///< The record number, unique on this server.
    int Slot = 0;
    std::string Name;
    uint8_t RaceSex = 0;
    std::string ClassCode;
    uint32_t BaseShape = 0;
    int Level = 1;
    double Exp = 0;
    int Map = 0;
    Point3 Pos{};
    int Hp = 0;
    int Fp = 0;
    int Sp = 0;
    uint32_t Rizazi = 0;
    uint32_t Gold = 0;
    int BagNum = 1;
    std::vector<StoredItem> Items;
    /// The hot bar's fifty slots as the client packs them, 0xFFFF for empty, and its lock byte.
    std::vector<uint16_t> Links;
    /// The weapon masteries, by the server's stat index.
    std::vector<uint32_t> Masteries;
    uint8_t LinkLock = 0;
    /// The resources held at the smelter, by resource index and amount, in the order of their cuts; not kept.
    std::vector<HeldResource> OreResults;
};

/// The account's trunk, which every character of it shares. Its password and hint answer are kept as salted digests.
struct TrunkRecord {
    PasswordHash Password;
    uint8_t Hint = 0;
    PasswordHash Answer;
    double Rizazi = 0;
    double Gold = 0;
    int Pages = 1;
    std::vector<StoredItem> Items;
};

struct Account {
    static constexpr int Slots = 3;

    std::string Name;
    uint32_t Serial = 0;
    PasswordHash Password;
    std::array<std::optional<CharacterRecord>, Slots> Characters;
    std::optional<TrunkRecord> Trunk;
};

/// The accounts of the server and the numbers that it gives out, kept in the state database. An account is loaded
/// when a login or a connection asks for it, and held in memory while anything holds its pointer; features change
/// it in place and say so with `Changed`, and the database's commit at the end of the request writes what differs
/// from what it last wrote. The server thread owns it.
class AccountStore final : public StateWriter {
public:
    explicit AccountStore(StateDatabase& state);
    ~AccountStore() override;
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    /// Makes an account with a password's digest; nothing when the name has been taken meanwhile.
    std::shared_ptr<Account> Create(const std::string& name, PasswordHash password);

    std::shared_ptr<Account> Find(const std::string& name);
    std::shared_ptr<Account> FindBySerial(uint32_t serial);
    bool NameTaken(std::string_view characterName);
    /// Searches the accounts in memory, which hold every character in play.
    CharacterRecord* FindCharacter(std::string_view characterName);
    uint32_t NextCharacterSerial();

    /// The account's characters or trunk have changed, and the request's commit is to keep them.
    void Changed(const Account& account);
    /// Every account in memory is to be compared with what was written, such as for the places that walking moves.
    void ChangedAll();

    /// Takes an account whole, such as one read from an older form of the state, to be written as new.
    void Adopt(Account account);
    void SetCounters(uint32_t nextAccount, uint32_t nextCharacter);

    /// Accounts in memory.
    size_t Loaded() const { return _loaded.size(); }

    void Write(StateDatabase& state) override;
    void Committed() override;

private:
    struct Entry;

    std::shared_ptr<Account> Load(SqlStatement& found);
    Entry& Keep(std::shared_ptr<Account> account, bool written);

    StateDatabase& _state;
    std::unordered_map<uint32_t, std::unique_ptr<Entry>> _loaded;
    std::vector<uint32_t> _changed;
    std::vector<uint32_t> _written;  ///< Of those changed, the ones that the open transaction has rows of.
    uint32_t _nextAccount = 1000;
    uint32_t _nextCharacter = 1;
    bool _countersChanged = false;
};

}  // namespace zq
