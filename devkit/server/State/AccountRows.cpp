/*
 * Turns accounts into database rows and back. Loading goes in two steps: `ReadAccount` takes the
 * account's own row, then `ReadRest` fills in characters, their lists and the trunk. Saving goes
 * through `WriteChanges`, which compares the account with its earlier state and writes only the
 * parts that differ. Values are bound and read by place, so the column order of each statement,
 * the `Row` functions and the column numbers in the readers must be changed together.
 */
#include "server/State/AccountRows.h"

#include <tuple>

namespace zq::AccountRows {
namespace {

// The columns of a character row after its serial and account, in the order of `Row`.
constexpr SqlText InsertCharacter =
    "INSERT INTO characters (serial, account, slot, name, race_sex, class, shape, level, exp, map, x, y, z, hp, fp, "
    "sp, rizazi, gold, bags, link_lock) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// The serial is bound last here but first in the insert. The account is not among the columns set,
// so a character's row keeps its owner.
constexpr SqlText UpdateCharacter =
    "UPDATE characters SET slot = ?, name = ?, race_sex = ?, class = ?, shape = ?, level = ?, exp = ?, map = ?, "
    "x = ?, y = ?, z = ?, hp = ?, fp = ?, sp = ?, rizazi = ?, gold = ?, bags = ?, link_lock = ? WHERE serial = ?";
// The column numbers in `ReadRest` follow this list, with the serial at 0 and the slot at 1.
constexpr SqlText SelectCharacters =
    "SELECT serial, slot, name, race_sex, class, shape, level, exp, map, x, y, z, hp, fp, sp, rizazi, gold, bags, "
    "link_lock FROM characters WHERE account = ?";

constexpr SqlText InsertItem =
    "INSERT INTO character_items (character, position, storage, item_table, item_index, dur, upt, slot, listing) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
// One query fetches the items of all the account's characters. Sorting by position restores the
// order that each list had when it was written.
constexpr SqlText SelectItems =
    "SELECT character, storage, item_table, item_index, dur, upt, slot, listing FROM character_items "
    "WHERE character IN (SELECT serial FROM characters WHERE account = ?) ORDER BY character, position";
// Unlike a character's items, these have no listing column.
constexpr SqlText InsertTrunkItem =
    "INSERT INTO trunk_items (account, position, storage, item_table, item_index, dur, upt, slot) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
constexpr SqlText SelectTrunkItems =
    "SELECT storage, item_table, item_index, dur, upt, slot FROM trunk_items WHERE account = ? ORDER BY position";

constexpr SqlText InsertLink = "INSERT INTO character_links (character, position, link) VALUES (?, ?, ?)";
constexpr SqlText SelectLinks =
    "SELECT character, link FROM character_links "
    "WHERE character IN (SELECT serial FROM characters WHERE account = ?) ORDER BY character, position";
// The stat is the index in the character's mastery list, which is why loading can sort by it and
// simply append the points.
constexpr SqlText InsertMastery = "INSERT INTO character_masteries (character, stat, points) VALUES (?, ?, ?)";
constexpr SqlText SelectMasteries =
    "SELECT character, points FROM character_masteries "
    "WHERE character IN (SELECT serial FROM characters WHERE account = ?) ORDER BY character, stat";

// Serves for a new trunk and a changed one alike: if the account already has a row, that row takes
// the new values, which `excluded` stands for.
constexpr SqlText TrunkColumns =
    "INSERT INTO trunks (account, password_salt, password_digest, hint, answer_salt, answer_digest, rizazi, gold, "
    "pages) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (account) DO UPDATE SET password_salt = excluded."
    "password_salt, password_digest = excluded.password_digest, hint = excluded.hint, answer_salt = excluded."
    "answer_salt, answer_digest = excluded.answer_digest, rizazi = excluded.rizazi, gold = excluded.gold, pages = "
    "excluded.pages";
constexpr SqlText SelectTrunk =
    "SELECT password_salt, password_digest, hint, answer_salt, answer_digest, rizazi, gold, pages FROM trunks "
    "WHERE account = ?";

// Ties references to the fields, without copying them, so the same function serves to compare two
// records and to bind one. The result must not outlive the record. A field added here needs its
// column at the same place in both the insert and the update.
auto Row(const CharacterRecord& c) {
    return std::tie(c.Slot, c.Name, c.RaceSex, c.ClassCode, c.BaseShape, c.Level, c.Exp, c.Map, c.Pos[0], c.Pos[1],
                    c.Pos[2], c.Hp, c.Fp, c.Sp, c.Rizazi, c.Gold, c.BagNum, c.LinkLock);
}

// The trunk's items are not part of this, so `WriteTrunk` compares them separately.
auto Row(const TrunkRecord& t) {
    return std::tie(t.Password.Salt, t.Password.Digest, t.Hint, t.Answer.Salt, t.Answer.Digest, t.Rizazi, t.Gold,
                    t.Pages);
}

/// The serial is the session's, so it is no part of what is kept.
auto Kept(const StoredItem& item) {
    return std::tie(item.Storage, item.Table, item.Index, item.Dur, item.Upt, item.Slot, item.Listing);
}

// Order counts, because an item's place in the list is stored as its position: two items swapped
// make the lists differ. A changed serial alone does not.
bool SameItems(const std::vector<StoredItem>& a, const std::vector<StoredItem>& b) {
    return std::ranges::equal(a, b, [](const StoredItem& x, const StoredItem& y) { return Kept(x) == Kept(y); });
}

// Binds the eight columns of a statement without a listing, the index in the list serving as the
// position.
template <class Owner>
void InsertItems(SqlDatabase& db, SqlText sql, Owner owner, const std::vector<StoredItem>& items) {
    SqlStatement& insert = db.Prepare(sql);
    for (size_t at = 0; at < items.size(); ++at) {
        const StoredItem& item = items[at];
        insert.Bind(owner, at, item.Storage, item.Table, item.Index, item.Dur, item.Upt, item.Slot).Run();
    }
}

/// A character's items also say which auction listing each stands in.
void InsertCharacterItems(SqlDatabase& db, const CharacterRecord& c) {
    SqlStatement& insert = db.Prepare(InsertItem);
    for (size_t at = 0; at < c.Items.size(); ++at) {
        const StoredItem& item = c.Items[at];
        insert.Bind(c.Serial, at, item.Storage, item.Table, item.Index, item.Dur, item.Upt, item.Slot, item.Listing)
            .Run();
    }
}

// Reads six columns in a row from `first`: 1 for a character's items, where column 0 is the
// character, and 0 for the trunk's. The serial and listing are not set here.
StoredItem ReadItem(const SqlStatement& row, int first) {
    return {.Storage = row.Get<uint8_t>(first),
            .Table = row.Get<uint8_t>(first + 1),
            .Index = row.Get<uint16_t>(first + 2),
            .Dur = row.Get<uint32_t>(first + 3),
            .Upt = row.Get<uint32_t>(first + 4),
            .Slot = row.Get<int>(first + 5)};
}

// The whole list is replaced instead of single rows, because taking out one item moves every later
// one to a new position. With items at 0, 1 and 2, dropping the first turns 1 and 2 into 0 and 1.
void WriteItems(SqlDatabase& db, const CharacterRecord& c) {
    db.Run("DELETE FROM character_items WHERE character = ?", c.Serial);
    InsertCharacterItems(db, c);
}

void WriteLinks(SqlDatabase& db, const CharacterRecord& c) {
    db.Run("DELETE FROM character_links WHERE character = ?", c.Serial);
    SqlStatement& insert = db.Prepare(InsertLink);
    for (size_t at = 0; at < c.Links.size(); ++at)
        insert.Bind(c.Serial, at, c.Links[at]).Run();
}

void WriteMasteries(SqlDatabase& db, const CharacterRecord& c) {
    db.Run("DELETE FROM character_masteries WHERE character = ?", c.Serial);
    SqlStatement& insert = db.Prepare(InsertMastery);
    for (size_t at = 0; at < c.Masteries.size(); ++at)
        insert.Bind(c.Serial, at, c.Masteries[at]).Run();
}

// A null `before` means a character not yet stored, which is inserted with all its lists.
// Otherwise the row and each of the three lists are compared on their own, so a changed link does
// not rewrite the items.
void WriteCharacter(StateDatabase& state, uint32_t account, const CharacterRecord* before, const CharacterRecord& c) {
    if (!before) {
        SqlDatabase& db = state.Write();
        std::apply([&](const auto&... fields) { db.Prepare(InsertCharacter).Bind(c.Serial, account, fields...).Run(); },
                   Row(c));
        InsertCharacterItems(db, c);
        WriteLinks(db, c);
        WriteMasteries(db, c);
        return;
    }
    if (Row(*before) != Row(c)) {
        // Unpacks the tied fields into separate arguments, with the serial after them for the
        // WHERE clause.
        std::apply(
            [&](const auto&... fields) { state.Write().Prepare(UpdateCharacter).Bind(fields..., c.Serial).Run(); },
            Row(c));
    }
    // `Write` is called only inside the branches that found a difference, here and in the
    // functions below, so an unchanged account never asks for it.
    if (!SameItems(before->Items, c.Items)) WriteItems(state.Write(), c);
    if (before->Links != c.Links) WriteLinks(state.Write(), c);
    if (before->Masteries != c.Masteries) WriteMasteries(state.Write(), c);
}

// A null `now` means that the account has no trunk, and a row is deleted only if there was one
// before. A null `before` writes both the row and the items without comparing.
void WriteTrunk(StateDatabase& state, uint32_t account, const TrunkRecord* before, const TrunkRecord* now) {
    if (!now) {
        if (before) state.Write().Run("DELETE FROM trunks WHERE account = ?", account);
        return;
    }
    if (!before || Row(*before) != Row(*now)) {
        std::apply([&](const auto&... fields) { state.Write().Prepare(TrunkColumns).Bind(account, fields...).Run(); },
                   Row(*now));
    }
    if (!before || !SameItems(before->Items, now->Items)) {
        SqlDatabase& db = state.Write();
        // Also runs for a new trunk, so its items go in with no older rows of this account at the
        // same positions.
        db.Run("DELETE FROM trunk_items WHERE account = ?", account);
        InsertItems(db, InsertTrunkItem, account, now->Items);
    }
}

// Has to be kept in step with the statements used for loading; a query left out here is missing
// from what `LoadQueries` hands out.
constexpr SqlText Loads[] = {ByName,      BySerial,        SelectCharacters, SelectItems,
                             SelectLinks, SelectMasteries, SelectTrunk,      SelectTrunkItems};

}  // namespace

std::span<const SqlText> LoadQueries() {
    return Loads;
}

// Relies on `ByName` and `BySerial` selecting the same four columns in the same order. Characters
// and trunk stay empty until `ReadRest` is called.
Account ReadAccount(const SqlStatement& row) {
    Account account;
    account.Serial = row.Get<uint32_t>(0);
    account.Name = row.Text(1);
    account.Password = {.Salt = row.Text(2), .Digest = row.Text(3)};
    return account;
}

void ReadRest(SqlDatabase& db, Account& account) {
    // Leads from a character's serial to its record inside `account`, so that the rows of the
    // later queries can be handed to the right character.
    std::unordered_map<uint32_t, CharacterRecord*> bySerial;
    SqlStatement& characters = db.Prepare(SelectCharacters).Bind(account.Serial);
    while (characters.Step()) {
        const int slot = characters.Get<int>(1);
        // A row with a slot out of range is passed over before it enters the map, so its items,
        // links and masteries are dropped as well.
        if (slot < 0 || slot >= Account::Slots) continue;
        CharacterRecord& c = account.Characters[slot].emplace();
        c.Serial = characters.Get<uint32_t>(0);
        c.Slot = slot;
        c.Name = characters.Text(2);
        c.RaceSex = characters.Get<uint8_t>(3);
        c.ClassCode = characters.Text(4);
        c.BaseShape = characters.Get<uint32_t>(5);
        c.Level = characters.Get<int>(6);
        c.Exp = characters.Real(7);
        c.Map = characters.Get<int>(8);
        c.Pos = {static_cast<float>(characters.Real(9)), static_cast<float>(characters.Real(10)),
                 static_cast<float>(characters.Real(11))};
        c.Hp = characters.Get<int>(12);
        c.Fp = characters.Get<int>(13);
        c.Sp = characters.Get<int>(14);
        c.Rizazi = characters.Get<uint32_t>(15);
        c.Gold = characters.Get<uint32_t>(16);
        c.BagNum = characters.Get<int>(17);
        c.LinkLock = characters.Get<uint8_t>(18);
        bySerial[c.Serial] = &c;
    }
    // Each query that uses this must have the character's serial in column 0. Null means that the
    // character was not loaded, and the row is ignored.
    const auto owner = [&](const SqlStatement& row) {
        const auto found = bySerial.find(row.Get<uint32_t>(0));
        return found == bySerial.end() ? nullptr : found->second;
    };
    for (SqlStatement& items = db.Prepare(SelectItems).Bind(account.Serial); items.Step();) {
        if (CharacterRecord* c = owner(items)) {
            c->Items.push_back(ReadItem(items, 1));
            // The listing is column 7, right after the six that `ReadItem` takes from column 1 on.
            c->Items.back().Listing = items.Get<uint32_t>(7);
        }
    }
    for (SqlStatement& links = db.Prepare(SelectLinks).Bind(account.Serial); links.Step();) {
        if (CharacterRecord* c = owner(links)) c->Links.push_back(links.Get<uint16_t>(1));
    }
    for (SqlStatement& masteries = db.Prepare(SelectMasteries).Bind(account.Serial); masteries.Step();) {
        // The stat itself is not read. As the masteries are written without gaps from 0, the rows
        // in order of stat land at their old indexes.
        if (CharacterRecord* c = owner(masteries)) c->Masteries.push_back(masteries.Get<uint32_t>(1));
    }
    SqlStatement& trunk = db.Prepare(SelectTrunk).Bind(account.Serial);
    // Without a row the account's trunk is left as it was, which is empty after `ReadAccount`.
    if (trunk.Step()) {
        account.Trunk = TrunkRecord{.Password = {.Salt = trunk.Text(0), .Digest = trunk.Text(1)},
                                    .Hint = trunk.Get<uint8_t>(2),
                                    .Answer = {.Salt = trunk.Text(3), .Digest = trunk.Text(4)},
                                    .Rizazi = trunk.Real(5),
                                    .Gold = trunk.Real(6),
                                    .Pages = trunk.Get<int>(7)};
        // The loops above step their statements until no row is left, but this one stops on its
        // single row. The bind without values therefore comes here, once all its columns have been
        // read.
        trunk.Bind();
        for (SqlStatement& items = db.Prepare(SelectTrunkItems).Bind(account.Serial); items.Step();)
            account.Trunk->Items.push_back(ReadItem(items, 0));
    }
}

// The order is account, deleted characters, remaining characters, trunk. With a null `before`
// nothing counts as stored, so everything the account has is inserted.
void WriteChanges(StateDatabase& state, const Account* before, const Account& now) {
    if (!before) {
        state.Write().Run("INSERT INTO accounts (serial, name, password_salt, password_digest) VALUES (?, ?, ?, ?)",
                          now.Serial, now.Name, now.Password.Salt, now.Password.Digest);
    } else if (before->Password.Salt != now.Password.Salt || before->Password.Digest != now.Password.Digest) {
        // For a known account only the password is compared and updated; a changed name would not
        // be written.
        state.Write().Run("UPDATE accounts SET password_salt = ?, password_digest = ? WHERE serial = ?",
                          now.Password.Salt, now.Password.Digest, now.Serial);
    }
    // The stored character of a slot, or null for a new account or an empty slot.
    const auto held = [&](int slot) -> const CharacterRecord* {
        return before && before->Characters[slot] ? &*before->Characters[slot] : nullptr;
    };
    // The stored character only if the same one still stands in that slot. If slot 1 held serial
    // 40 and now holds 57, this gives null, so 40 is deleted and 57 inserted as new. A character
    // that changed slots is likewise deleted and inserted again.
    const auto earlier = [&](int slot) -> const CharacterRecord* {
        const CharacterRecord* written = held(slot);
        const auto& current = now.Characters[slot];
        return written && current && written->Serial == current->Serial ? written : nullptr;
    };
    // Deleted characters go first, so that a name freed and taken again in one commit meets no conflict.
    for (int slot = 0; slot < Account::Slots; ++slot) {
        // Covers both a slot that is now empty and one that holds another character.
        if (held(slot) && !earlier(slot))
            state.Write().Run("DELETE FROM characters WHERE serial = ?", held(slot)->Serial);
    }
    for (int slot = 0; slot < Account::Slots; ++slot) {
        // An empty slot needs nothing more, since the loop above has removed whatever it held.
        if (const auto& current = now.Characters[slot]) WriteCharacter(state, now.Serial, earlier(slot), *current);
    }
    // Optional trunks are passed as pointers, null for none, which is how `WriteTrunk` tells a new
    // trunk from a removed one.
    WriteTrunk(state, now.Serial, before && before->Trunk ? &*before->Trunk : nullptr,
               now.Trunk ? &*now.Trunk : nullptr);
}

}  // namespace zq::AccountRows
