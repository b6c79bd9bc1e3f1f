#include "server/State/Accounts.h"

#include <algorithm>

namespace zq {
namespace {

constexpr int StateVersion = 1;

Json PointJson(const Point3& point) {
    return Json::ArrayOf(point);
}

Json ItemJson(const StoredItem& item) {
    return Json::Object({{"storage", item.Storage},
                         {"table", item.Table},
                         {"index", item.Index},
                         {"dur", item.Dur},
                         {"upt", item.Upt},
                         {"slot", item.Slot}});
}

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

Json ItemsJson(const std::vector<StoredItem>& items) {
    Json list = Json::Array();
    for (const StoredItem& item : items)
        list.Add(ItemJson(item));
    return list;
}

std::vector<StoredItem> ReadItems(const Json& value) {
    std::vector<StoredItem> items;
    for (const Json& item : value.Items())
        items.push_back(ReadItem(item));
    return items;
}

Json TrunkJson(const TrunkRecord& trunk) {
    return Json::Object({{"salt", trunk.Password.Salt},
                         {"digest", trunk.Password.Digest},
                         {"hint", trunk.Hint},
                         {"answerSalt", trunk.Answer.Salt},
                         {"answerDigest", trunk.Answer.Digest},
                         {"rizazi", trunk.Rizazi},
                         {"gold", trunk.Gold},
                         {"pages", trunk.Pages},
                         {"items", ItemsJson(trunk.Items)}});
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

Json CharacterJson(const CharacterRecord& character) {
    return Json::Object({{"serial", character.Serial},
                         {"slot", character.Slot},
                         {"name", character.Name},
                         {"raceSex", character.RaceSex},
                         {"class", character.ClassCode},
                         {"shape", character.BaseShape},
                         {"level", character.Level},
                         {"exp", character.Exp},
                         {"map", character.Map},
                         {"pos", PointJson(character.Pos)},
                         {"hp", character.Hp},
                         {"fp", character.Fp},
                         {"sp", character.Sp},
                         {"rizazi", character.Rizazi},
                         {"gold", character.Gold},
                         {"bags", character.BagNum},
                         {"items", ItemsJson(character.Items)},
                         {"links", Json::ArrayOf(character.Links)},
                         {"linkLock", character.LinkLock},
                         {"masteries", Json::ArrayOf(character.Masteries)}});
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

}  // namespace

AccountStore::LoginCheck AccountStore::Login(const std::string& name, std::string_view password) {
    if (const Account* account = Find(name)) {
        return account->Password.Matches(password) ? LoginCheck::Admitted : LoginCheck::WrongPassword;
    }
    auto account = std::make_unique<Account>();
    account->Name = name;
    account->Serial = _nextAccount++;
    account->Password = PasswordHash::Make(password);
    _accounts.push_back(std::move(account));
    Dirty = true;
    return LoginCheck::Created;
}

Account* AccountStore::Find(const std::string& name) {
    const auto found = std::ranges::find(_accounts, name, [](const auto& account) { return account->Name; });
    return found == _accounts.end() ? nullptr : found->get();
}

Account* AccountStore::FindBySerial(uint32_t serial) {
    const auto found = std::ranges::find(_accounts, serial, [](const auto& account) { return account->Serial; });
    return found == _accounts.end() ? nullptr : found->get();
}

CharacterRecord* AccountStore::FindCharacter(std::string_view characterName) {
    for (const auto& account : _accounts) {
        for (auto& character : account->Characters) {
            if (character && character->Name == characterName) return &*character;
        }
    }
    return nullptr;
}

bool AccountStore::NameTaken(std::string_view characterName) const {
    return std::ranges::any_of(_accounts, [&](const auto& account) {
        return std::ranges::any_of(
            account->Characters, [&](const auto& character) { return character && character->Name == characterName; });
    });
}

Json AccountStore::ToJson() const {
    Json accounts = Json::Array();
    for (const auto& account : _accounts) {
        Json characters = Json::Array();
        for (const auto& character : account->Characters) {
            if (character) characters.Add(CharacterJson(*character));
        }
        Json entry = Json::Object({{"name", account->Name},
                                   {"serial", account->Serial},
                                   {"salt", account->Password.Salt},
                                   {"digest", account->Password.Digest},
                                   {"characters", std::move(characters)}});
        if (account->Trunk) entry.Set("trunk", TrunkJson(*account->Trunk));
        accounts.Add(std::move(entry));
    }
    return Json::Object({{"version", StateVersion},
                         {"nextAccount", _nextAccount},
                         {"nextCharacter", _nextCharacter},
                         {"accounts", std::move(accounts)}});
}

AccountStore AccountStore::FromJson(const Json& state) {
    if (state.Int("version") != StateVersion) throw DataError("state file: unknown version");
    AccountStore store;
    state.Read("nextAccount", store._nextAccount);
    state.Read("nextCharacter", store._nextCharacter);
    for (const Json& value : state["accounts"].Items()) {
        auto account = std::make_unique<Account>();
        account->Name = value.Str("name");
        account->Serial = value.Int<uint32_t>("serial");
        account->Password = {.Salt = value.Str("salt"), .Digest = value.Str("digest")};
        for (const Json& character : value["characters"].Items()) {
            CharacterRecord record = ReadCharacter(character);
            if (record.Slot < 0 || record.Slot >= Account::Slots) throw DataError("state file: bad slot");
            account->Characters[record.Slot] = std::move(record);
        }
        if (value.Has("trunk")) account->Trunk = ReadTrunk(value["trunk"]);
        store._accounts.push_back(std::move(account));
    }
    return store;
}

}  // namespace zq
