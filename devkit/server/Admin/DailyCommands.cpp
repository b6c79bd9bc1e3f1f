/*
 * Registers console commands that change daily tasks, chains, the pass, credits, the cash shop,
 * bind answers and badges while the server runs. Each handler reads its arguments by position,
 * with the first word after the command name at 0, acts on one of the server's features and
 * returns the line to show. Commands that take an INDEX first turn it into a client through
 * InWorld. Input refused here leaves as std::invalid_argument, so a reply is formed only after the
 * change went through.
 */
#include "server/Admin/DailyCommands.h"

#include <stdexcept>

#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/WorldAnswerRecords.h"
#include "server/Admin/HudPushCommands.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

using Args = AdminArguments;

// Gives an optional trailing count: "/daily progress 4 2" has two words, so position 2 is absent
// and the step is 1, while "/daily progress 4 2 5" gives 5.
int Amount(AdminCommands::Words words, size_t at) {
    return words.size() > at ? Args::Int(words, at) : 1;
}

}  // namespace

// The handlers hold the features by reference and run after this function has returned, so the
// features must outlive every call to a command.
void AddDailyCommands(ServerFeatures& features) {
    AdminCommands& commands = features.Commands;
    commands.Add("/daily progress", "INDEX SLOT [AMOUNT]", [&features](auto words) {
        ZoneClient& client = InWorld(features, words, 0);
        const int slot = Args::Int(words, 1);
        if (!features.Daily.AddTaskProgress(client, slot, Amount(words, 2)))
            throw std::invalid_argument("no task in progress in that slot");
        // Slots count from 1 at the console and from 0 in the array, so slot 2 reads Tasks[1]. The
        // read has to follow the refusal above, since slot 0 would wrap to a huge index.
        const auto& task = features.Daily.BoardOf(client).Tasks[size_t(slot - 1)];
        return Format("task {0}: {1} of {2}", slot, task.Progress, task.Target);
    });
    commands.Add("/daily switch", "INDEX on|off", [&features](auto words) {
        // Any word other than "on" switches off, unlike the cash and bind commands, which refuse
        // unknown words.
        const bool on = Args::Word(words, 1) == "on";
        features.Daily.SetDaily(InWorld(features, words, 0), on);
        return std::string(on ? "daily tasks on" : "daily tasks off");
    });
    commands.Add("/chain progress", "INDEX CHAIN STAGE [AMOUNT]", [&features](auto words) {
        ZoneClient& client = InWorld(features, words, 0);
        if (!features.Daily.AddStageProgress(client, Args::Int(words, 1), Args::Int(words, 2), Amount(words, 3)))
            throw std::invalid_argument("no stage in progress there");
        return Format("chain {0} stage {1} moved", Args::Int(words, 1), Args::Int(words, 2));
    });
    commands.Add("/pass points", "INDEX POINTS", [&features](auto words) {
        ZoneClient& client = InWorld(features, words, 0);
        const int points = Args::Int(words, 1);
        // Must come before the cast, which would turn -1 into 4294967295 points.
        if (points < 0) throw std::invalid_argument("points are added, never taken");
        features.Pass.AddPoints(client, static_cast<uint32_t>(points));
        return Format("pass points {0}", features.Pass.HolderOf(client).Current.Points);
    });
    commands.Add("/pass switch", "INDEX on|off", [&features](auto words) {
        const bool on = Args::Word(words, 1) == "on";
        features.Pass.SetEnabled(InWorld(features, words, 0), on);
        return std::string(on ? "battle pass on" : "battle pass off");
    });
    commands.Add("/credits", "INDEX [AMOUNT]", [&features](auto words) {
        const ZoneClient& client = InWorld(features, words, 0);
        // The amount replaces the balance and is not added to it; without one the command only
        // reads.
        if (words.size() > 1) {
            const int amount = Args::Int(words, 1);
            if (amount < 0) throw std::invalid_argument("a balance is 0 or more");
            features.Credits.Set(client, static_cast<uint32_t>(amount));
        }
        return Format("credits {0}", features.Credits.Balance(client));
    });
    commands.Add("/cash seed", "NAME FREE_SLOTS", [&features](auto words) {
        // For a character that is yet to be made: its bag is filled up to that many free slots, and its account
        // gets the credits for buying the cheapest good into each of them, and two more.
        const int free = Args::Int(words, 1);
        features.CreditShop.SeedFor(Args::Word(words, 0), {.Free = free});
        // The sum is worked out here, not read back, so it must keep step with what SeedFor
        // grants: 3 free slots and a cheapest price of 50 give (3 + 2) * 50 = 250.
        return Format("cash seed for {0}: {1} free slots, {2} credits", Args::Word(words, 0), free,
                      (int64_t{free} + 2) * features.CreditShop.Cheapest());
    });
    commands.Add("/cash rule", "credits|price|room on|off", [&features](auto words) {
        // Lifting a rule lets the shop sell what it must refuse: above the balance, at a wrong price, into a full bag.
        using Rule = CreditShopFeature::Rule;
        const std::string& name = Args::Word(words, 0);
        // An unknown name throws inside the expression, so no rule is touched.
        const Rule rule = name == "credits" ? Rule::Credits
                          : name == "price" ? Rule::Price
                          : name == "room"  ? Rule::Room
                                            : throw std::invalid_argument("the rules are credits, price and room");
        const std::string& state = Args::Word(words, 1);
        if (state != "on" && state != "off") throw std::invalid_argument("a rule is on or off");
        features.CreditShop.SetRule(rule, state == "on");
        return Format("cash rule {0} {1}", name, state);
    });
    commands.Add("/bind answers", "on|off", [&features](auto words) {
        const std::string& state = Args::Word(words, 0);
        if (state != "on" && state != "off") throw std::invalid_argument("bind answers are on or off");
        features.MoneyDesk.AnswerBinds = state == "on";
        return Format("bind answers {0}", state);
    });
    commands.Add("/badge", "INDEX BITS", [&features](auto words) {
        // One character's emblems, told to everyone in the world.
        const ZoneClient& wearer = InWorld(features, words, 0);
        const int bits = Args::Int(words, 1);
        // The bits travel in one byte, where 256 would become 0.
        if (bits < 0 || bits > 255) throw std::invalid_argument("the badge bits are 0 to 255");
        // The count must match the entries filled in, as it also tells BuildCounted how many to
        // write.
        badge_list badges{.wNum = 1};
        badges.Badge[0] = {.dwSerial = wearer.AvatarSerial, .byBits = static_cast<uint8_t>(bits)};
        const Bytes frame = ZqWire::BuildCounted(badges, &badge_list::Badge, badges.wNum);
        int told = 0;
        features.Clients.ForEach([&](ZoneClient& client) {
            // Leaves only this client out; the loop goes on, and the reply counts just those sent
            // the frame.
            if (!client.InWorld()) return;
            client.Link.Send(frame);
            ++told;
        });
        return Format("badges of {0} to {1}", wearer.Character->Name, told);
    });
}

}  // namespace zq
