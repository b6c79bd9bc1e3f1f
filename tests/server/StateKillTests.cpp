/*
 * Runs a server as a child process, kills it fifty times over one state folder, and checks that
 * the database keeps exactly what was confirmed. A round starts a server, logs two players in,
 * compares their holdings with those of the round before, then makes a few seeded changes and
 * waits for their answers. It records the holdings and a text dump of the tables, kills the server
 * and compares that dump with a new one. The folder, the random sequence and the recorded holdings
 * carry over, so a round depends on those before it.
 */
#include <algorithm>
#include <thread>

#include <gtest/gtest.h>

#include "Base/Random.h"
#include "Base/Text.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Feeds/Character/ZqStep4Feed.h"
#include "Net/Feeds/Common/ItemCodes.h"
#include "Net/Feeds/World/ZqGameFeed.h"
#include "Support/TempDir.h"
#include "Support/server/ChildServer.h"
#include "Support/server/PlayedClient.h"
#include "server/Admin/AdminCommands.h"
#include "server/State/StateDatabase.h"

namespace zq {
namespace {

constexpr int Kills = 50;
constexpr uint8_t PotionTable = 13;

/// Everything that the database keeps of the players but where they stand and how hurt they are, which the server may
/// rightly change between two requests.
std::string Dump(const Path& folder) {
    // The ORDER BY clauses let two dumps be compared as plain strings, since SQL promises no row
    // order without them. A column that a list doesn't name may change without failing the test,
    // while the SELECT * queries take in new columns by themselves.
    constexpr SqlText Tables[] = {
        "SELECT name, value FROM counters ORDER BY name",
        "SELECT serial, name, password_salt, password_digest FROM accounts ORDER BY serial",
        "SELECT serial, account, slot, name, level, exp, rizazi, gold, bags, link_lock FROM characters ORDER BY serial",
        "SELECT * FROM character_items ORDER BY character, position",
        "SELECT * FROM character_links ORDER BY character, position",
        "SELECT * FROM character_masteries ORDER BY character, stat",
        "SELECT account, password_salt, password_digest, hint, rizazi, gold, pages FROM trunks ORDER BY account",
        "SELECT * FROM trunk_items ORDER BY account, position",
    };
    // A connection of its own sees only committed rows, so a dump taken while the server runs
    // shows what a kill must leave behind.
    SqlDatabase db(folder / StateDatabase::FileName);
    std::string dump;
    for (const SqlText table : Tables) {
        SqlStatement& rows = db.Prepare(table).Bind();
        // The query heads its rows, so a failed comparison shows which table differs.
        dump += std::string(table.Text) + "\n";
        while (rows.Step()) {
            // The bar after each value keeps neighbours apart: columns 1 and 23 give 1|23|, while
            // 12 and 3 give 12|3|.
            for (int column = 0; column < rows.Columns(); ++column)
                dump += rows.Text(column) + "|";
            dump += "\n";
        }
    }
    return dump;
}

std::string IntegrityOf(const Path& folder) {
    SqlDatabase db(folder / StateDatabase::FileName);
    SqlStatement& check = db.Prepare("PRAGMA integrity_check").Bind();
    std::string result = check.Step() ? check.Text(0) : "no answer";
    check.Bind();
    return result;
}

/// One line of the console's inventory: its slot, serial, item, amount and storage.
struct Held {
    int Slot = 0;
    // Sell, equip, take-off and trunk requests name their item by this number. It holds for one
    // session only, so it must be looked up again after a restart.
    uint16_t Serial = 0;
    int Table = 0;
    int Amount = 0;
    int Storage = 0;
};

/// Two players who buy, sell, wear, trade, fill the trunk and are given money, each change awaited, on a server that
/// is killed right after one of them.
class Players {
public:
    Players(ServerEnd& server, bool first) : _server(server) {
        Ada.EnterWorld("killa", "pw", "Killa");
        Bob.EnterWorld("killb", "pw", "Killb");
        // Money and the trunk stay in the state folder, so only the first round makes them.
        if (first) {
            Command("/gm as Killa show me the rizazi 5000");
            Command("/gm as Killb show me the rizazi 5000");
            Ada.Session.Send(ZqStep4Feed::TrunkEst("vault", 1, "blue"));
            Await(Ada, {34, 2});
        }
        // Each round has new connections, so the trunk is opened again every time, before Deposit
        // can use it.
        Ada.Session.Send(ZqStep4Feed::TrunkDownload("vault"));
        Await(Ada, {34, 4});
        for (PlayedClient* client : {&Ada, &Bob})
            client->PumpUntil([&] { return client->Character.Inventory.InventoryLoaded; }, "the bag");
    }

    /// What both players hold by the console's word, without the serials that each session counts afresh.
    std::vector<std::string> Holdings() {
        std::vector<std::string> lines;
        for (PlayedClient* client : {&Ada, &Bob}) {
            const std::string inventory = Inventory(*client);
            for (const std::string_view line : SplitLines(inventory)) {
                auto fields = AdminCommands::Split(line);
                // The guard ensures that the four fields the erase reaches over exist. "slot 2
                // serial 7 item 13:0" becomes "slot 2 item 13:0", and a line without a serial is
                // kept whole.
                if (fields.size() > 3 && fields[2] == "serial") fields.erase(fields.begin() + 2, fields.begin() + 4);
                // Without the owner's name in front, an item that passed from one player to the
                // other could leave the sorted list unchanged.
                std::string kept = client->Session.Selected->Name;
                for (const std::string& field : fields)
                    kept += " " + field;
                lines.push_back(kept);
            }
        }
        // Sorting makes the comparison ignore the order in which the console lists things.
        std::ranges::sort(lines);
        return lines;
    }

    /// One change of a seeded kind, awaited until the client or the console has seen it confirmed.
    std::string Change(Random& random) {
        // Draws above 4 fall to the default and make a deposit. The returned word is the key under
        // which the test counts the change, so a change that could not be made returns a word of
        // its own.
        switch (random.Range(0, 6)) {
            case 0: {
                const int amount = random.Range(1, 300);
                Command(Format("/gm as Killa show me the rizazi {0}", amount));
                return "money";
            }
            case 1: {
                const ZqStep3Feed::BuyLine line[] = {
                    {.Storage = 0, .GoodSerial = 0, .Amount = static_cast<uint8_t>(random.Range(1, 4))}};
                Ada.Session.Send(ZqStep3Feed::BuildBuy(0, line));
                // Either op ends the wait, and the outcome is not looked at here: the dump and the
                // holdings show what was kept.
                AwaitAny(Ada, {{12, 2}, {12, 3}});
                return "buy";
            }
            case 2: {
                const auto potion = Find(Ada, StorageCode::Bag, PotionTable);
                if (!potion) return "nothing to sell";
                const ZqStep3Feed::SellLine line[] = {
                    {.Storage = StorageCode::Bag, .Serial = potion->Serial, .Amount = 1}};
                Ada.Session.Send(ZqStep3Feed::BuildSell(0, line));
                Await(Ada, {12, 5});
                return "sell";
            }
            case 3: {
                // What the weapon does depends on where it is: worn, it is taken off; in the bag,
                // it is put on. Repeated draws thus move it back and forth.
                if (const auto worn = Find(Ada, StorageCode::Worn, StarterKit::WeaponTable)) {
                    Ada.Session.Send(ZqStep3Feed::BuildUnequip(StorageCode::Worn, worn->Serial));
                    Await(Ada, {7, 14});
                    return "take off";
                }
                const auto weapon = Find(Ada, StorageCode::Bag, StarterKit::WeaponTable);
                if (!weapon) return "nothing to wear";
                Ada.Session.Send(ZqGameFeed::BuildEquip(weapon->Serial, StorageCode::Bag));
                Await(Ada, {7, 10});
                return "equip";
            }
            case 4: return Trade(random);
            default: return Deposit(random);
        }
    }

private:
    // Must stay declared before Ada and Bob: members are initialised in order of declaration, and
    // both clients are built from this reference.
    ServerEnd& _server;

public:
    PlayedClient Ada{_server};
    PlayedClient Bob{_server};

private:
    std::string Trade(Random& random) {
        Step4Trade& asking = Ada.Exchange.Trade;
        Step4Trade& asked = Bob.Exchange.Trade;
        // Runs both clients on one thread: Ada's frames are driven by the wait, and Bob gets one
        // frame each time the condition is tested. Waiting on Ada alone would leave Bob's side
        // standing still.
        const auto both = [&](const std::function<bool()>& condition, std::string_view what) {
            Ada.FramesUntil(
                [&] {
                    Bob.Frame();
                    return condition();
                },
                what);
        };
        if (!asking.AskTrade(Bob.Session.Base.ZoneIndex, Bob.Session.AvatarSerial, "Killb", false)) return "no trade";
        both([&] { return asked.Asked.has_value(); }, "the question");
        EXPECT_TRUE(asked.AnswerTrade(true));
        both([&] { return asking.Trading && asked.Trading; }, "the open trade");
        // One potion is offered if the bag has any; otherwise the trade goes on with money alone.
        // Bob must see the offer before the locks are set.
        for (const HeldItem& item : Ada.Character.Inventory.InStorage(StorageCode::Bag)) {
            if (static_cast<int>(item->Table) == PotionTable) {
                EXPECT_TRUE(asking.Offer(item, 1));
                both([&] { return asked.Theirs[0] != nullptr; }, "the offer");
                break;
            }
        }
        EXPECT_TRUE(asking.Lock(static_cast<uint32_t>(random.Range(0, 50)), 0));
        EXPECT_TRUE(asked.Lock(static_cast<uint32_t>(random.Range(0, 50)), 0));
        // Each side waits to see the other's lock before it confirms.
        both([&] { return asking.PartnerLocked && asked.PartnerLocked; }, "both locks");
        EXPECT_TRUE(asking.Confirm());
        EXPECT_TRUE(asked.Confirm());
        both([&] { return !asking.Trading && !asked.Trading; }, "the exchange");
        return "trade";
    }

    std::string Deposit(Random& random) {
        if (random.Range(0, 2) == 0) {
            Ada.Session.Send(ZqStep4Feed::TrunkMoney(0, static_cast<uint32_t>(random.Range(1, 40)), 0));
            Await(Ada, {34, 19});
            return "trunk money";
        }
        // A full trunk gives back its first item instead of taking another. This also bounds the
        // search below: with fewer items than slots, a free slot exists within the page.
        const std::vector<Held> trunk = All(Ada, StorageCode::Trunk);
        if (trunk.size() >= TrunkFeature::SlotsPerPage) {
            Ada.Session.Send(ZqStep4Feed::TrunkMove(StorageCode::Trunk, StorageCode::Bag, trunk.front().Serial, 0));
            Await(Ada, {34, 17});
            return "trunk withdrawal";
        }
        const auto potion = Find(Ada, StorageCode::Bag, PotionTable);
        if (!potion) return "nothing to deposit";
        // Takes the lowest free slot: with 0, 1 and 3 held, the loop stops at 2.
        uint8_t slot = 0;
        while (std::ranges::any_of(trunk, [&](const Held& held) { return held.Slot == slot; }))
            ++slot;
        Ada.Session.Send(ZqStep4Feed::TrunkMove(StorageCode::Bag, StorageCode::Trunk, potion->Serial, slot));
        Await(Ada, {34, 17});
        return "trunk deposit";
    }

    std::string Command(const std::string& line) { return _server.Command(line); }
    std::string Inventory(PlayedClient& client) {
        return Command(Format("/player inv {0}", client.Session.Base.ZoneIndex));
    }

    // Asks the console anew on each call, so serials and slots are current. Lines that don't start
    // with "slot" or have fewer than ten fields are passed over.
    std::vector<Held> All(PlayedClient& client, int storage) {
        std::vector<Held> found;
        const std::string inventory = Inventory(client);
        for (const std::string_view line : SplitLines(inventory)) {
            const auto fields = AdminCommands::Split(line);
            if (fields.size() < 10 || fields[0] != "slot") continue;
            // The item field reads table:index, and only the part before the colon is kept, so
            // "13:0" gives table 13.
            const Held held{.Slot = std::stoi(fields[1]),
                            .Serial = static_cast<uint16_t>(std::stoi(fields[3])),
                            .Table = std::stoi(fields[5].substr(0, fields[5].find(':'))),
                            .Amount = std::stoi(fields[7]),
                            .Storage = std::stoi(fields[9])};
            if (held.Storage == storage) found.push_back(held);
        }
        return found;
    }

    std::optional<Held> Find(PlayedClient& client, int storage, int table) {
        for (const Held& held : All(client, storage)) {
            if (held.Table == table) return held;
        }
        return std::nullopt;
    }

    void Await(PlayedClient& client, ZqOp op) { AwaitAny(client, {op}); }

    void AwaitAny(PlayedClient& client, std::initializer_list<ZqOp> ops) {
        const auto count = [&] {
            int total = 0;
            for (const ZqOp op : ops)
                total += client.Client.Received(op);
            return total;
        };
        // Counting before pumping keeps earlier answers to the same op from ending the wait: with
        // three received, it takes a fourth. A caller must therefore not pump the client between
        // its request and this call.
        const int before = count();
        client.PumpUntil([&] { return count() > before; }, "the answer");
    }
};

TEST(ServerKill, EveryConfirmedChangeOutlivesAKillAndNothingElseChanges) {
    TempDir folder;
    const Path state = folder / "state";
    Random random(21);
    std::vector<std::string> held;
    std::string dump;
    std::map<std::string, int> kinds;
    for (int kill = 0; kill < Kills; ++kill) {
        SCOPED_TRACE(Format("kill {0}", kill));
        ChildServer server(state, static_cast<uint64_t>(kill + 1));
        // Declared after the server, so the clients are destroyed before the server they refer to.
        Players players(server, kill == 0);
        // From the second round on, this shows that the restarted server gives the players back
        // what they held before the kill. It must come before any new change.
        if (kill > 0) ASSERT_EQ(players.Holdings(), held);
        // The clients were told nothing but what the server holds.
        EXPECT_EQ(players.Ada.Held(), players.Ada.HeldOnServer());
        for (int change = random.Range(1, 4); change > 0; --change)
            ++kinds[players.Change(random)];
        // Both records are taken after the last answer and before the kill. A change answered
        // before its commit could be missing from the dump, or turn up later and make the two
        // dumps differ.
        held = players.Holdings();
        dump = Dump(state);
        // The kill comes at a seeded moment after the last answer, from at once to a few ticks later.
        std::this_thread::sleep_for(std::chrono::microseconds(random.Range(0, 250'000)));
        server.Kill();

        // Later rounds build on this state, so a mismatch ends the test instead of being carried
        // on.
        ASSERT_EQ(IntegrityOf(state), "ok");
        ASSERT_EQ(Dump(state), dump);
    }
    // Guards against an empty success: if a kind had never been carried out, its count would be 0
    // and the kills would have proved nothing about it.
    for (const char* kind : {"money", "buy", "sell", "take off", "equip", "trade", "trunk deposit", "trunk money"})
        EXPECT_GT(kinds[kind], 0) << kind;
}

}  // namespace
}  // namespace zq
