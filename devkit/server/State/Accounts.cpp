/*
 * Keeps accounts in memory behind shared pointers and brings them to the database as differences.
 * A lookup tries memory first and loads from the database otherwise; callers change the live
 * account in place and mark it as changed. A commit of the state database calls `Write`, which
 * compares the marked accounts with the copies last written, and once the transaction has
 * succeeded `Committed`, which renews those copies, clears the marks and drops accounts that
 * nobody else holds. After a failed commit the marks stay, so the next one tries the same accounts
 * again.
 */
#include "server/State/Accounts.h"

#include <algorithm>

#include "server/State/AccountRows.h"

namespace zq {

struct AccountStore::Entry {
    std::shared_ptr<Account> Live;
    /// What the database holds of it, or nothing before its first commit.
    std::optional<Account> Written;
};

AccountStore::AccountStore(StateDatabase& state) : _state(state) {
    SqlDatabase& db = state.Read();
    _nextAccount =
        static_cast<uint32_t>(db.Scalar("SELECT value FROM counters WHERE name = 'next_account'", _nextAccount));
    _nextCharacter =
        static_cast<uint32_t>(db.Scalar("SELECT value FROM counters WHERE name = 'next_character'", _nextCharacter));
    // The state holds a plain pointer to this store until the destructor removes it, so the state
    // must outlive the store.
    state.Add(*this);
}

AccountStore::~AccountStore() {
    _state.Remove(*this);
}

std::shared_ptr<Account> AccountStore::Create(const std::string& name, PasswordHash password) {
    // `Find` asks the database too, so the name of an account that is not in memory is also
    // refused.
    if (Find(name)) return nullptr;
    auto account = std::make_shared<Account>();
    account->Name = name;
    // With no counter row yet, the first account gets 1000 and the commit stores 1001.
    account->Serial = _nextAccount++;
    account->Password = std::move(password);
    _countersChanged = true;
    return Keep(std::move(account), false).Live;
}

std::shared_ptr<Account> AccountStore::Find(const std::string& name) {
    for (const auto& [serial, entry] : _loaded) {
        if (entry->Live->Name == name) return entry->Live;
    }
    return Load(_state.Read().Prepare(AccountRows::ByName).Bind(name));
}

std::shared_ptr<Account> AccountStore::FindBySerial(uint32_t serial) {
    if (const auto found = _loaded.find(serial); found != _loaded.end()) return found->second->Live;
    return Load(_state.Read().Prepare(AccountRows::BySerial).Bind(serial));
}

std::shared_ptr<Account> AccountStore::Load(SqlStatement& found) {
    if (!found.Step()) return nullptr;
    auto account = std::make_shared<Account>(AccountRows::ReadAccount(found));
    // Resets the cached statement, but only after its row has been read; `Step` does so itself
    // only at the end or on an error.
    found.Bind();
    AccountRows::ReadRest(_state.Read(), *account);
    return Keep(std::move(account), true).Live;
}

AccountStore::Entry& AccountStore::Keep(std::shared_ptr<Account> account, bool written) {
    auto& entry = _loaded[account->Serial];
    entry = std::make_unique<Entry>();
    if (written) {
        // Has to be copied before `account` is moved from below.
        entry->Written = *account;
    } else {
        _changed.push_back(account->Serial);
    }
    entry->Live = std::move(account);
    return *entry;
}

bool AccountStore::NameTaken(std::string_view characterName) {
    if (FindCharacter(characterName)) return true;
    SqlStatement& taken = _state.Read().Prepare("SELECT 1 FROM characters WHERE name = ?").Bind(characterName);
    const bool found = taken.Step();
    taken.Bind();
    return found;
}

// The pointer leads into the live account, so it is good only while that account stays loaded and
// its slot is not replaced.
CharacterRecord* AccountStore::FindCharacter(std::string_view characterName) {
    for (const auto& [serial, entry] : _loaded) {
        for (auto& character : entry->Live->Characters) {
            if (character && character->Name == characterName) return &*character;
        }
    }
    return nullptr;
}

uint32_t AccountStore::NextCharacterSerial() {
    _countersChanged = true;
    return _nextCharacter++;
}

// Marks a serial once. The written copy is renewed only after the commit, so a second mark would
// compare the account with the same old copy again.
void AccountStore::Changed(const Account& account) {
    if (std::ranges::find(_changed, account.Serial) == _changed.end()) _changed.push_back(account.Serial);
}

void AccountStore::ChangedAll() {
    for (const auto& [serial, entry] : _loaded)
        Changed(*entry->Live);
}

void AccountStore::Adopt(Account account) {
    Keep(std::make_shared<Account>(std::move(account)), false);
}

void AccountStore::SetCounters(uint32_t nextAccount, uint32_t nextCharacter) {
    _nextAccount = nextAccount;
    _nextCharacter = nextCharacter;
    _countersChanged = true;
}

void AccountStore::Write(StateDatabase& state) {
    _written.clear();
    for (const uint32_t serial : _changed) {
        const auto found = _loaded.find(serial);
        if (found == _loaded.end()) continue;
        const Entry& entry = *found->second;
        // `Writes` counts the calls of `state.Write()`, so an unmoved count means that no row was
        // written and the account's copy needs no renewal.
        const int64_t writes = state.Writes;
        AccountRows::WriteChanges(state, entry.Written ? &*entry.Written : nullptr, *entry.Live);
        if (state.Writes != writes) _written.push_back(serial);
    }
    if (_countersChanged) {
        state.Write().Run(AccountRows::SetCounter, "next_account", _nextAccount);
        state.Write().Run(AccountRows::SetCounter, "next_character", _nextCharacter);
    }
}

void AccountStore::Committed() {
    // Most of what is compared, such as the places of players who stood still, has not changed.
    for (const uint32_t serial : _written) {
        if (const auto found = _loaded.find(serial); found != _loaded.end())
            found->second->Written = *found->second->Live;
    }
    _written.clear();
    _changed.clear();
    _countersChanged = false;
    // What nobody holds any more is all in the database now.
    std::erase_if(_loaded, [](const auto& entry) { return entry.second->Live.use_count() == 1; });
}

}  // namespace zq
