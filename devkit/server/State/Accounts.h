#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Base/Json.h"
#include "server/State/PasswordHash.h"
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

/// Every account and character of the server, and the numbers it gives out. The server thread owns it; the state
/// file writes and reads it as JSON.
class AccountStore {
public:
    enum class LoginCheck { Admitted, Created, WrongPassword };

    /// Admits a known account with its password, and makes an unknown one.
    LoginCheck Login(const std::string& name, std::string_view password);

    Account* Find(const std::string& name);
    Account* FindBySerial(uint32_t serial);
    bool NameTaken(std::string_view characterName) const;
    /// Searches every account.
    CharacterRecord* FindCharacter(std::string_view characterName);
    uint32_t NextCharacterSerial() { return _nextCharacter++; }

    Json ToJson() const;
    /// Throws `DataError` for a state that is not this server's.
    static AccountStore FromJson(const Json& state);

    /// Raised by every change that the state file must keep.
    bool Dirty = false;

private:
    std::vector<std::unique_ptr<Account>> _accounts;
    uint32_t _nextAccount = 1000;
    uint32_t _nextCharacter = 1;
};

}  // namespace zq
