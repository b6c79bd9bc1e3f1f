/*
 * Tests how the server keeps its state in SQLite: accounts written and read back, commits that
 * come before answers, failed commits, the import of an older JSON file, schema steps, file
 * permissions and query plans. Most tests start a server on a folder, act through a client, the
 * console or a request run inside the server, and then look at the same database through a second
 * connection, which sees only committed rows. Kept and FullAccount serve the round trips: one
 * fills an account, the other turns it into text for comparison. The schema test works on
 * StateDatabase directly, without a server.
 */
#include <filesystem>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "Net/Feeds/Character/ZqStep4Feed.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Platform/Files.h"
#include "Support/Waiting.h"
#include "Support/server/LocalServer.h"
#include "server/State/AccountRows.h"
#include "server/State/LegacyState.h"

namespace zq {
namespace {

/// Everything of an account that the database keeps, as text, so that two can be compared whole.
std::string Kept(const Account& account) {
    // Items are written in list order, so an account that comes back with the same items in
    // another order counts as different.
    const auto items = [](const std::vector<StoredItem>& list) {
        std::string text;
        for (const StoredItem& item : list)
            text += Format(" [{0} {1}:{2} {3} {4:X} @{5}]", item.Storage, item.Table, item.Index, item.Dur, item.Upt,
                           item.Slot);
        return text;
    };
    std::string text =
        Format("{0} #{1} {2}/{3}\n", account.Name, account.Serial, account.Password.Salt, account.Password.Digest);
    for (const auto& c : account.Characters) {
        // An empty slot leaves no text, but the slot number written with each character still
        // shows one that moved.
        if (!c) continue;
        text += Format(
            "{0} #{1} slot {2} {3} {4} {5} lv {6} exp {7} map {8} {9} {10} {11} hp {12} {13} {14} money "
            "{15} {16} bags {17} lock {18}\n",
            c->Name, c->Serial, c->Slot, c->RaceSex, c->ClassCode, c->BaseShape, c->Level, c->Exp, c->Map, c->Pos[0],
            c->Pos[1], c->Pos[2], c->Hp, c->Fp, c->Sp, c->Rizazi, c->Gold, c->BagNum, c->LinkLock);
        text += "items" + items(c->Items) + "\nlinks";
        for (const uint16_t link : c->Links)
            text += Format(" {0}", link);
        text += "\nmasteries";
        for (const uint32_t points : c->Masteries)
            text += Format(" {0}", points);
        text += "\n";
    }
    // An account without a trunk gets no trunk line, so a dropped trunk and an empty one read
    // differently.
    if (const auto& t = account.Trunk) {
        text += Format("trunk {0}/{1} hint {2} {3}/{4} money {5} {6} pages {7}\nitems{8}\n", t->Password.Salt,
                       t->Password.Digest, t->Hint, t->Answer.Salt, t->Answer.Digest, t->Rizazi, t->Gold, t->Pages,
                       items(t->Items));
    }
    return text;
}

/// An account with something in every field and table, and one slot left empty.
Account FullAccount(uint32_t serial, std::string name) {
    Account account{.Name = name, .Serial = serial, .Password = PasswordHash::Make("pw")};
    for (int slot : {0, 2}) {
        // The serials follow from the account's: 5000 gives characters 50000 and 50002, which the
        // queries below rely on. The values are picked to show losses: 4'000'000'000 doesn't fit a
        // signed 32-bit number, and fractions such as 0.625 and -2.25 are exact in binary, so they
        // must come back unchanged.
        CharacterRecord c{.Serial = serial * 10 + slot,
                          .Slot = slot,
                          .Name = Format("{0}{1}", name, slot),
                          .RaceSex = 3,
                          .ClassCode = "BWB0",
                          .BaseShape = 0x010203,
                          .Level = 17,
                          .Exp = 0.625,
                          .Map = 2,
                          .Pos = {1.5f, -2.25f, 3000.75f},
                          .Hp = 90,
                          .Fp = 80,
                          .Sp = 70,
                          .Rizazi = 4'000'000'000u,
                          .Gold = 12,
                          .BagNum = 3,
                          .Masteries = {0, 5, 0, 9},
                          .LinkLock = 1};
        // One link differs from the filler, at an index that follows the slot, so a link that is
        // lost, shifted or given to the other character shows in the text.
        c.Links.assign(50, 0xFFFF);
        c.Links[slot] = 0x1234;
        // The five items differ only in their storage, so rows told apart by slot or item alone
        // would not bring them all back.
        for (uint8_t storage = 0; storage < 5; ++storage)
            c.Items.push_back({.Storage = storage, .Table = 7, .Index = 300, .Dur = 99, .Upt = 0x0FFFFFFF, .Slot = 4});
        account.Characters[slot] = std::move(c);
    }
    account.Trunk = TrunkRecord{.Password = PasswordHash::Make("vault"),
                                .Hint = 2,
                                .Answer = PasswordHash::Make("blue"),
                                .Rizazi = 1e12,
                                .Gold = 0.5,
                                .Pages = 2,
                                .Items = {{.Storage = 5, .Table = 18, .Index = 0, .Dur = 3, .Slot = 40}}};
    return account;
}

// Gives the permission bits without the file type, or -1 if the file can't be examined, so a
// missing file never passes for one with the right mode.
int Mode(const Path& file) {
    struct stat info{};
    return ::stat(file.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

TEST(ServerState, AnAccountComesBackFromTheDatabaseAsItWasWritten) {
    LocalServer server;
    const Account written = FullAccount(5000, "Full");
    // Taken in one request, written by its commit, and forgotten since nothing holds it.
    server.With([&](ServerContext& context, ServerFeatures&) { context.Accounts.Adopt(written); });
    // With no account in memory, the lookup that follows has to read the database. Without this
    // check the comparison could pass on the object just adopted.
    EXPECT_EQ(server.With([](ServerContext& context, ServerFeatures&) { return context.Accounts.Loaded(); }), 0u);

    const std::string loaded =
        server.With([](ServerContext& context, ServerFeatures&) { return Kept(*context.Accounts.FindBySerial(5000)); });
    EXPECT_EQ(loaded, Kept(written));

    // A change of every part, a deleted character and a dropped trunk are written as differences.
    Account changed = written;
    server.With([&](ServerContext& context, ServerFeatures&) {
        const auto account = context.Accounts.Find("Full");
        // Removing the first item moves the other four up one place, so the written difference has
        // to cover shifted positions and not just a missing last row.
        account->Characters[0]->Items.erase(account->Characters[0]->Items.begin());
        account->Characters[0]->Rizazi = 1;
        account->Characters[0]->Links[7] = 0x2001;
        account->Characters[0]->Masteries.push_back(4);
        account->Characters[2].reset();
        account->Trunk.reset();
        context.Accounts.Changed(*account);
        // The expected state is copied inside the same request, after the edits.
        changed = *account;
    });
    EXPECT_EQ(server.With([](ServerContext& context, ServerFeatures&) { return Kept(*context.Accounts.Find("Full")); }),
              Kept(changed));
    SqlDatabase db(server.State / StateDatabase::FileName);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM characters WHERE account = 5000"), 1);
    // 50002 is the character removed from slot 2 (5000 * 10 + 2); its items must go with it.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM character_items WHERE character = 50002"), 0);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM trunk_items"), 0);
    EXPECT_EQ(db.Scalar("PRAGMA foreign_key_check"), 0);
}

TEST(ServerState, EveryConfirmedChangeIsInTheDatabaseBeforeItsAnswer) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    // The reader has its own connection, so it can't see a change that the server has made but not
    // yet committed.
    SqlDatabase reader(server.State / StateDatabase::FileName);
    const auto stored = [&] { return reader.Scalar("SELECT rizazi FROM characters WHERE name = 'Ada'"); };

    // The console answers after the commit.
    server.Server->Command("/gm as Ada show me the rizazi 1000");
    EXPECT_EQ(stored(), int64_t{server.Options().StartMoney} + 1000);

    // So does the client's request: the trunk's answer comes once its row is there.
    const auto commits = [&] {
        return server.With([](ServerContext& context, ServerFeatures&) { return context.State.Commits; });
    };
    const int64_t before = commits();
    ada.Session.Send(ZqStep4Feed::TrunkEst("vault", 1, "blue"));
    ada.PumpUntil([&] { return ada.Received({34, 2}) == 1; }, "the new trunk");
    EXPECT_EQ(reader.Scalar("SELECT count(*) FROM trunks"), 1);
    // The whole request makes one commit, not one for each table it touches.
    EXPECT_EQ(commits(), before + 1);
    ada.Session.Send(ZqStep4Feed::TrunkDownload("vault"));
    ada.PumpUntil([&] { return ada.Received({34, 4}) == 1; }, "the open trunk");
    ada.Session.Send(ZqStep4Feed::TrunkMove(StorageCode::Bag, StorageCode::Trunk, 1, 0));
    ada.PumpUntil([&] { return ada.Received({34, 17}) == 1; }, "the deposit");
    // Serial 1 in the bag of a new character is the return item, so its table number shows that
    // the right item reached the trunk.
    EXPECT_EQ(reader.Scalar("SELECT item_table FROM trunk_items"), StarterKit::ReturnTable);

    // A request that changes nothing commits nothing.
    const int64_t quiet = commits();
    server.Server->Command("/players");
    EXPECT_EQ(commits(), quiet);

    // The account leaves memory with its last connection, its place written.
    ada.Session.Logout();
    ada.PumpUntil(SessionState::Closed);
    // The server handles the end of the connection in its own time, so the count is polled instead
    // of read once.
    EXPECT_TRUE(Eventually([&] {
        return server.With([](ServerContext& context, ServerFeatures&) { return context.Accounts.Loaded(); }) == 0;
    }));
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

TEST(ServerState, AFailedCommitIsNotReportedAsDoneAndTheNextOneKeepsTheChange) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    SqlDatabase reader(server.State / StateDatabase::FileName);
    const auto stored = [&] { return reader.Scalar("SELECT rizazi FROM characters WHERE name = 'Ada'"); };

    /// A disk that is full for one commit.
    struct FullOnce final : StateWriter {
        void Write(StateDatabase&) override {
            // The exchange clears the flag as it reads it, so one commit fails and the next goes
            // through unless the flag is set again.
            if (std::exchange(Full, false)) throw SqlError("disk full");
        }
        void Committed() override {}
        bool Full = false;
    } full;
    server.With([&](ServerContext& context, ServerFeatures&) { context.State.Add(full); });
    // A command that changes state and one that only asks for a save must both carry the failure
    // in their reply. The flag is set anew for each, since the failed commit has cleared it.
    for (const char* command : {"/gm as Ada show me the rizazi 1000", "/save"}) {
        full.Full = true;
        const std::string reply = server.Server->Command(command);
        EXPECT_NE(reply.find("state not saved: disk full"), std::string::npos) << command << ": " << reply;
    }
    // The client, whose answer told of the change, was dropped instead of hearing it.
    ada.PumpUntil(SessionState::Closed);
    // The change stayed in memory, and the commit that followed kept it.
    server.Server->Command("/players");
    EXPECT_EQ(stored(), int64_t{server.Options().StartMoney} + 1000);
    // The writer is declared after the server and so is destroyed first; it has to be taken off
    // the list while it still exists.
    server.With([&](ServerContext& context, ServerFeatures&) { context.State.Remove(full); });
}

TEST(ServerState, TheOldStateFileIsTakenInOnceAndKeptBeside) {
    TempDir folder;
    const Path state = folder / "state";
    const Account old = FullAccount(1000, "Old");
    const CharacterRecord& c = *old.Characters[0];
    // Doubled braces stand for single ones in the format string. The file's nextCharacter of 90000
    // lies far above the one character's serial, 10000, so the counter checked at the end can't
    // have been worked out from the highest serial in use.
    const std::string json = Format(
        R"({{"version": 1, "nextAccount": 1001, "nextCharacter": 90000, "accounts": [{{"name": "old", "serial": 1000,
        "salt": "{0}", "digest": "{1}", "characters": [{{"serial": {2}, "slot": 0, "name": "Old", "raceSex": 0,
        "class": "BWB0", "shape": 0, "level": 3, "exp": 0.5, "map": 0, "pos": [1, 2, 3], "hp": 50, "fp": 40, "sp": 30,
        "rizazi": 777, "gold": 2, "bags": 1, "links": [4660], "linkLock": 1, "masteries": [0, 8], "items": [
        {{"storage": 0, "table": 18, "index": 0, "dur": 4, "upt": 0, "slot": 2}}]}}],
        "trunk": {{"salt": "{3}", "digest": "{4}", "hint": 1, "answerSalt": "{3}", "answerDigest": "{4}",
        "rizazi": 10, "gold": 0, "pages": 1, "items": []}}}}]}})",
        old.Password.Salt, old.Password.Digest, c.Serial, old.Trunk->Password.Salt, old.Trunk->Password.Digest);
    Files::Write(state / LegacyState::FileName, json);
    {
        LocalServer server(state);
        HeadlessClient client(server);
        client.EnterWorld("old", "pw", "Other");
        // The client asked for "Other" but got the imported character, so the login found it and
        // made no new one.
        EXPECT_EQ(client.Session.Selected->Name, "Old");
        const std::string inventory = server.Server->Command(Format("/player inv {0}", client.Session.Base.ZoneIndex));
        EXPECT_NE(inventory.find("rizazi 777 gold 2"), std::string::npos) << inventory;
        EXPECT_NE(inventory.find("item 18:0 amount 4"), std::string::npos) << inventory;
    }
    EXPECT_FALSE(Files::IsFile(state / LegacyState::FileName));
    ASSERT_TRUE(Files::IsFile(state / LegacyState::ImportedName));

    // A start that ended between its commit and the rename finds the file again, and only renames it.
    std::filesystem::copy_file(state / LegacyState::ImportedName, state / LegacyState::FileName);
    LocalServer again(state);
    EXPECT_FALSE(Files::IsFile(state / LegacyState::FileName));
    SqlDatabase db(state / StateDatabase::FileName);
    // The second start saw the same account both in the file and in the database; a count of 1
    // shows that it wasn't taken in twice.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM accounts"), 1);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM character_items"), 1);
    // The numbers given out carry on from the file's.
    EXPECT_EQ(db.Scalar("SELECT value FROM counters WHERE name = 'next_character'"), 90000);

    // A file that cannot be read stops the start with its name, and stays for the operator to mend.
    TempDir broken;
    // The bracket closes before the brace inside it, so the text is not valid JSON.
    Files::Write(broken / LegacyState::FileName, "{\"version\": 1, \"accounts\": [{]}");
    try {
        LocalServer refused(broken.Root());
        ADD_FAILURE() << "a broken state file was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("state.json"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(Files::IsFile(broken / LegacyState::FileName));
}

TEST(ServerState, SchemaStepsRunOnceInOrderAndANewerDatabaseIsRefused) {
    TempDir folder;
    constexpr SchemaStep First[] = {{1, "CREATE TABLE notes (text TEXT NOT NULL)"}};
    // Repeats the first step and adds a second, as a list grows: a database at version 1 must run
    // only step 2.
    constexpr SchemaStep Second[] = {{1, "CREATE TABLE notes (text TEXT NOT NULL)"},
                                     {2, "ALTER TABLE notes ADD COLUMN page INTEGER NOT NULL DEFAULT 1"}};
    {
        StateDatabase state(folder.Root(), First);
        EXPECT_EQ(state.Version(), 1);
        // A value is only ever a value, whatever it says.
        const std::string hostile = "x'); DROP TABLE notes; --";
        state.Write().Run("INSERT INTO notes (text) VALUES (?)", hostile);
        state.Commit();
        SqlStatement& read = state.Read().Prepare("SELECT text FROM notes");
        ASSERT_TRUE(read.Bind().Step());
        EXPECT_EQ(read.Text(0), hostile);
        read.Bind();
    }
    {
        // Running the first step again would fail on its table.
        StateDatabase state(folder.Root(), Second);
        EXPECT_EQ(state.Version(), 2);
        // The row written under version 1 is still there, and the new column has its default of 1.
        EXPECT_EQ(state.Read().Scalar("SELECT page FROM notes"), 1);
    }
    // The database stands at version 2 while this list ends at 1, so opening it must fail.
    EXPECT_THROW(StateDatabase(folder.Root(), First), SqlError);
    // A list out of order is refused before any of it is taken, or its first step would be passed over for good.
    constexpr SchemaStep Backwards[] = {{2, "CREATE TABLE later (a INTEGER)"}, {1, "CREATE TABLE sooner (a INTEGER)"}};
    TempDir other;
    EXPECT_THROW(StateDatabase(other.Root(), Backwards), std::logic_error);
    // Zero rows means that not even step 2, which stands first in the list, was recorded before
    // the refusal.
    EXPECT_EQ(SqlDatabase(other / StateDatabase::FileName).Scalar("SELECT count(*) FROM schema_steps"), 0);

    // An uncommitted request leaves nothing behind.
    StateDatabase state(folder.Root(), Second);
    // Writes a row and then throws, so the failure comes in the middle of a commit with work
    // already done.
    struct Failing final : StateWriter {
        void Write(StateDatabase& db) override {
            db.Write().Run("INSERT INTO notes (text) VALUES ('lost')");
            throw SqlError("disk full");
        }
        void Committed() override { ADD_FAILURE() << "a failed commit was reported as kept"; }
    } failing;
    state.Add(failing);
    EXPECT_THROW(state.Commit(), SqlError);
    state.Remove(failing);
    // The one row left is the note from the start of the test; "lost" was rolled back.
    EXPECT_EQ(state.Read().Scalar("SELECT count(*) FROM notes"), 1);
}

TEST(ServerState, TheDatabaseIsTheOwnersAloneAndLoginsReadItByIndex) {
    TempDir folder;
    // A file left readable by others is narrowed when the server opens it.
    Files::Write(folder / StateDatabase::FileName, "");
    ::chmod((folder / StateDatabase::FileName).c_str(), 0644);
    LocalServer server(folder.Root());
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    // The files are checked while the server still runs, because SQLite normally deletes the -wal
    // and -shm files when the last connection closes.
    for (const char* file : {"state.db", "state.db-wal", "state.db-shm"})
        EXPECT_EQ(Mode(folder / file), 0600) << file;

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((folder / StateDatabase::FileName).c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    for (const SqlText query : AccountRows::LoadQueries()) {
        // SQLite describes how it would run the query without running it, so the parameters can
        // stay unbound.
        const std::string explain = "EXPLAIN QUERY PLAN " + std::string(query.Text);
        sqlite3_stmt* plan = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, explain.c_str(), -1, &plan, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        while (sqlite3_step(plan) == SQLITE_ROW) {
            const std::string step = reinterpret_cast<const char*>(sqlite3_column_text(plan, 3));
            // Column 3 holds the description of a step. One that starts with SEARCH goes straight
            // to the matching rows and passes, while "SCAN characters" would mean reading the
            // whole table. The call returns 0 only when the text begins with SCAN.
            EXPECT_NE(step.rfind("SCAN", 0), 0u) << query.Text << ": " << step;
        }
        // Statements must be finalized before the database is closed, or sqlite3_close refuses
        // with SQLITE_BUSY.
        sqlite3_finalize(plan);
    }
    sqlite3_close(db);
}

}  // namespace
}  // namespace zq
