/*
 * Holds the SQL that builds the server's database as numbered steps, which Schema hands out as one
 * list. The steps build on each other and need their order: nearly every later table refers to
 * characters or accounts from step 1, and step 3 alters character_items from step 1. Deletion runs
 * down the same references, where the connection enforces foreign keys: a deleted account takes
 * its characters and its trunk, and these take their items, quests, mail and listings. Stored
 * state is thus tied together by serials rather than by code.
 */
#include "server/State/StateDatabase.h"

namespace zq {
namespace {

// Characters and trunks own their rows in other tables through foreign keys that cascade, so a feature's table that
// hangs off a character or an account goes when its owner goes, without the owner's code knowing of it.
constexpr SchemaStep Steps[] = {
    {1, R"sql(
CREATE TABLE counters (
    name TEXT PRIMARY KEY,
    value INTEGER NOT NULL
) WITHOUT ROWID;

CREATE TABLE accounts (
    serial INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    password_salt TEXT NOT NULL,
    password_digest TEXT NOT NULL
);

CREATE TABLE characters (
    serial INTEGER PRIMARY KEY,
    account INTEGER NOT NULL REFERENCES accounts (serial) ON DELETE CASCADE,
    slot INTEGER NOT NULL,
    name TEXT NOT NULL UNIQUE,
    race_sex INTEGER NOT NULL,
    class TEXT NOT NULL,
    shape INTEGER NOT NULL,
    level INTEGER NOT NULL,
    exp REAL NOT NULL,
    map INTEGER NOT NULL,
    x REAL NOT NULL,
    y REAL NOT NULL,
    z REAL NOT NULL,
    hp INTEGER NOT NULL,
    fp INTEGER NOT NULL,
    sp INTEGER NOT NULL,
    rizazi INTEGER NOT NULL,
    gold INTEGER NOT NULL,
    bags INTEGER NOT NULL,
    link_lock INTEGER NOT NULL,
    UNIQUE (account, slot)
);

CREATE TABLE character_items (
    character INTEGER NOT NULL REFERENCES characters (serial) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    storage INTEGER NOT NULL,
    item_table INTEGER NOT NULL,
    item_index INTEGER NOT NULL,
    dur INTEGER NOT NULL,
    upt INTEGER NOT NULL,
    slot INTEGER NOT NULL,
    PRIMARY KEY (character, position)
) WITHOUT ROWID;

CREATE TABLE character_links (
    character INTEGER NOT NULL REFERENCES characters (serial) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    link INTEGER NOT NULL,
    PRIMARY KEY (character, position)
) WITHOUT ROWID;

CREATE TABLE character_masteries (
    character INTEGER NOT NULL REFERENCES characters (serial) ON DELETE CASCADE,
    stat INTEGER NOT NULL,
    points INTEGER NOT NULL,
    PRIMARY KEY (character, stat)
) WITHOUT ROWID;

CREATE TABLE trunks (
    account INTEGER PRIMARY KEY REFERENCES accounts (serial) ON DELETE CASCADE,
    password_salt TEXT NOT NULL,
    password_digest TEXT NOT NULL,
    hint INTEGER NOT NULL,
    answer_salt TEXT NOT NULL,
    answer_digest TEXT NOT NULL,
    rizazi REAL NOT NULL,
    gold REAL NOT NULL,
    pages INTEGER NOT NULL
);

CREATE TABLE trunk_items (
    account INTEGER NOT NULL REFERENCES trunks (account) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    storage INTEGER NOT NULL,
    item_table INTEGER NOT NULL,
    item_index INTEGER NOT NULL,
    dur INTEGER NOT NULL,
    upt INTEGER NOT NULL,
    slot INTEGER NOT NULL,
    PRIMARY KEY (account, position)
) WITHOUT ROWID;
)sql"},
    {2, R"sql(
CREATE TABLE character_quests (
    character INTEGER NOT NULL REFERENCES characters (serial) ON DELETE CASCADE,
    quest INTEGER NOT NULL,
    slot INTEGER NOT NULL,
    count0 INTEGER NOT NULL,
    count1 INTEGER NOT NULL,
    count2 INTEGER NOT NULL,
    state INTEGER NOT NULL,
    PRIMARY KEY (character, quest)
) WITHOUT ROWID;
)sql"},
    {3, R"sql(
ALTER TABLE character_items ADD COLUMN listing INTEGER NOT NULL DEFAULT 0;

CREATE TABLE auction_listings (
    registration INTEGER PRIMARY KEY,
    seller INTEGER NOT NULL REFERENCES characters (serial) ON DELETE CASCADE,
    account INTEGER NOT NULL,
    seller_name TEXT NOT NULL,
    item_table INTEGER NOT NULL,
    item_index INTEGER NOT NULL,
    dur INTEGER NOT NULL,
    upt INTEGER NOT NULL,
    price INTEGER NOT NULL,
    coin INTEGER NOT NULL,
    listed_at INTEGER NOT NULL,
    ends_at INTEGER NOT NULL,
    state INTEGER NOT NULL,
    tax INTEGER NOT NULL
);
CREATE INDEX auction_listings_seller ON auction_listings (seller);

CREATE TABLE account_credits (
    account INTEGER PRIMARY KEY REFERENCES accounts (serial) ON DELETE CASCADE,
    credits INTEGER NOT NULL
);
)sql"},
    {4, R"sql(
CREATE TABLE mail (
    id INTEGER PRIMARY KEY,
    owner INTEGER NOT NULL REFERENCES characters (serial) ON DELETE CASCADE,
    sender INTEGER NOT NULL,
    sender_name TEXT NOT NULL,
    receiver_name TEXT NOT NULL,
    title TEXT NOT NULL,
    content TEXT NOT NULL,
    item_table INTEGER NOT NULL,
    item_index INTEGER NOT NULL,
    dur INTEGER NOT NULL,
    upt INTEGER NOT NULL,
    gold INTEGER NOT NULL,
    read INTEGER NOT NULL,
    returned INTEGER NOT NULL
);
CREATE INDEX mail_by_owner ON mail (owner, id);
)sql"},
    {5, R"sql(
CREATE TABLE character_pvp (
    character INTEGER PRIMARY KEY REFERENCES characters (serial) ON DELETE CASCADE,
    points REAL NOT NULL,
    cash REAL NOT NULL,
    grade INTEGER NOT NULL
);
)sql"},
    {6, R"sql(
CREATE TABLE character_classes (
    character INTEGER PRIMARY KEY REFERENCES characters (serial) ON DELETE CASCADE,
    first INTEGER NOT NULL,
    second INTEGER NOT NULL,
    third INTEGER NOT NULL
);
)sql"},
    {7, R"sql(
CREATE TABLE character_macros (
    character INTEGER PRIMARY KEY REFERENCES characters (serial) ON DELETE CASCADE,
    record TEXT NOT NULL
);
)sql"},
    {8, R"sql(
CREATE TABLE miner_storages (
    character INTEGER PRIMARY KEY REFERENCES characters (serial) ON DELETE CASCADE
);
CREATE TABLE miner_storage_ores (
    character INTEGER NOT NULL REFERENCES characters (serial) ON DELETE CASCADE,
    slot INTEGER NOT NULL,
    ore INTEGER NOT NULL,
    count INTEGER NOT NULL,
    PRIMARY KEY (character, slot)
);
CREATE TABLE mining_machines (
    character INTEGER PRIMARY KEY REFERENCES characters (serial) ON DELETE CASCADE,
    working INTEGER NOT NULL,
    ore INTEGER NOT NULL,
    gauge INTEGER NOT NULL
);
CREATE TABLE mining_machine_places (
    character INTEGER NOT NULL REFERENCES characters (serial) ON DELETE CASCADE,
    place INTEGER NOT NULL,
    item_table INTEGER NOT NULL,
    item_index INTEGER NOT NULL,
    amount INTEGER NOT NULL,
    PRIMARY KEY (character, place)
);
)sql"},
};

}  // namespace

// Gives the steps in ascending order, 1 to 8. A table made by an earlier step is extended by a
// later one, not by editing its CREATE TABLE: a database that already has step 1 gets the listing
// column from the ALTER TABLE in step 3. That column needs its DEFAULT 0, since SQLite adds a NOT
// NULL column only with a default that is not null, and the existing rows take that value. Some
// columns carry no reference on purpose of survival: mail.sender and auction_listings.account are
// plain numbers, so mail stays with its owner after the sender's character is deleted.
std::span<const SchemaStep> StateDatabase::Schema() {
    // The span points at the array itself and copies nothing. The array has static storage, so the
    // result stays valid for the whole run. The names in it are UNIQUE under SQLite's default
    // comparison, which tells upper from lower case: "Bob" and "bob" can both be stored.
    return Steps;
}

}  // namespace zq
