/*
 * Moves a JSON state file into the database, once. The readers turn its values into records,
 * `ReadInto` hands the counters and accounts to the store, which only holds them in memory as
 * unwritten, and `Import` then commits them together with a mark in the counters table. The store
 * must have been built on the same `state`, because the commit reaches it as one of that
 * database's writers. The file is renamed last, so it stays in place until its contents are
 * committed.
 */
#include "server/State/LegacyState.h"

#include "Base/Format.h"
#include "Base/Json.h"

namespace zq::LegacyState {
namespace {

constexpr int FileVersion = 1;

// `Serial` and `Listing` are not read and stay 0.
StoredItem ReadItem(const Json& value) {
    StoredItem item;
    value.Read("storage", item.Storage);
    value.Read("table", item.Table);
    value.Read("index", item.Index);
    value.Read("dur", item.Dur);
    value.Read("upt", item.Upt);
    value.Read("slot", item.Slot);
    return item;
}

std::vector<StoredItem> ReadItems(const Json& value) {
    std::vector<StoredItem> items;
    for (const Json& item : value.Items())
        items.push_back(ReadItem(item));
    return items;
}

TrunkRecord ReadTrunk(const Json& value) {
    TrunkRecord trunk{.Password = {.Salt = value.Str("salt"), .Digest = value.Str("digest")},
                      .Answer = {.Salt = value.Str("answerSalt"), .Digest = value.Str("answerDigest")}};
    value.Read("hint", trunk.Hint);
    value.Read("rizazi", trunk.Rizazi);
    value.Read("gold", trunk.Gold);
    value.Read("pages", trunk.Pages);
    trunk.Items = ReadItems(value["items"]);
    return trunk;
}

CharacterRecord ReadCharacter(const Json& value) {
    CharacterRecord character;
    value.Read("serial", character.Serial);
    value.Read("slot", character.Slot);
    value.Read("name", character.Name);
    value.Read("raceSex", character.RaceSex);
    value.Read("class", character.ClassCode);
    value.Read("shape", character.BaseShape);
    value.Read("level", character.Level);
    value.Read("exp", character.Exp);
    value.Read("map", character.Map);
    value.Read("pos", character.Pos);
    value.Read("hp", character.Hp);
    value.Read("fp", character.Fp);
    value.Read("sp", character.Sp);
    value.Read("rizazi", character.Rizazi);
    value.Read("gold", character.Gold);
    value.Read("bags", character.BagNum);
    value.Read("links", character.Links);
    value.Read("masteries", character.Masteries);
    value.Read("linkLock", character.LinkLock);
    character.Items = ReadItems(value["items"]);
    return character;
}

void ReadInto(const Json& state, AccountStore& accounts) {
    // Checked before anything reaches the store, so a file of another version changes nothing
    // there.
    if (state.Int("version") != FileVersion) throw DataError("unknown version");
    uint32_t nextAccount = 1000;
    uint32_t nextCharacter = 1;
    state.Read("nextAccount", nextAccount);
    state.Read("nextCharacter", nextCharacter);
    accounts.SetCounters(nextAccount, nextCharacter);
    for (const Json& value : state["accounts"].Items()) {
        Account account;
        account.Name = value.Str("name");
        account.Serial = value.Int<uint32_t>("serial");
        // The digest is taken as it stands; one without rounds in front is later checked with the
        // first 20,000.
        account.Password = {.Salt = value.Str("salt"), .Digest = value.Str("digest")};
        for (const Json& character : value["characters"].Items()) {
            CharacterRecord record = ReadCharacter(character);
            // The slot comes from the file and indexes an array of three: 0 to 2 pass, while -1 or
            // 3 ends the import. Of two characters with the same slot, the later one stays.
            if (record.Slot < 0 || record.Slot >= Account::Slots) throw DataError("bad slot");
            account.Characters[record.Slot] = std::move(record);
        }
        if (value.Has("trunk")) account.Trunk = ReadTrunk(value["trunk"]);
        accounts.Adopt(std::move(account));
    }
}

}  // namespace

bool Import(const Path& folder, StateDatabase& state, AccountStore& accounts) {
    const Path file = folder / FileName;
    if (!Files::IsFile(file)) return false;
    // The mark and the accounts commit together, so a start killed before the rename never imports twice.
    const bool done = state.Read().Scalar("SELECT value FROM counters WHERE name = 'imported_state_file'") == 1;
    if (!done) {
        try {
            ReadInto(MiniJson::Parse(Files::ReadText(file)), accounts);
        } catch (const std::exception& error) {
            // Wraps parse and content errors alike, so that the message names the file. The mark
            // is not yet written at this point, so the next start reads the file again.
            throw std::runtime_error(Format("state file {0}: {1}", file.string(), error.what()));
        }
        // Opens the transaction that the accounts' rows join when `Commit` lets the store write.
        state.Write().Run("INSERT INTO counters (name, value) VALUES ('imported_state_file', 1)");
        state.Commit();
    }
    Files::Rename(file, folder / ImportedName);
    // True only when this call took the file in, not when it merely finished an earlier rename.
    return !done;
}

}  // namespace zq::LegacyState
