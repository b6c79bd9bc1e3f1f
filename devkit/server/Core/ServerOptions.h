#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Game/Nuclear/ZqNuclear.h"
#include "Platform/Files.h"

namespace zq {

/// How `zqserver` was started.
struct ServerOptions {
    static constexpr std::string_view Usage =
        "usage: zqserver [--data DIR] [--state DIR] [--port 10791] [--admin-port 28790|0|off] [--seed N]\n"
        "                [--stack-cap 99] [--web-port N] [--web-tls 0|1] [--site DIR] [--voice-port N]\n"
        "                [--voice-mock 0|1] [--voice-loss PERCENT] [-zqField | -zqNoField] [-zqNoAnimus]\n"
        "                [--election-every SECONDS] [--guild-battle-every SECONDS] [--hq-defence-every SECONDS]\n"
        "                [--events-ahead SECONDS] [--strike-after SECONDS] [--start-money N] [--loot-money N]\n"
        "                [--kill-exp N] [--ship-time MINUTE] [--ship-pace N] [--new-accounts N] [--settings FILE]\n"
        "                [--report-space MIB] [--report-free MIB] [--command CONSOLE_LINE]...\n"
        "  --port 0 and --web-port 0 take free ports. --admin-port 0 opens the console on a free port, named in\n"
        "  the ready line (\"admin N\"); --admin-port off opens no console, and the ready line says \"admin 0\".\n"
        "  The site keeps bug reports in the state folder's reports/, at most --report-space MiB of them (2048)\n"
        "  and never leaving less than --report-free MiB free on its disk (1024); past either a report is refused.";

    Path Data;         ///< The game folder, with ServerData/ and ZqData/.
    Path State;        ///< Where the state file lives.
    int Port = 10791;  ///< The login server's; the zone server takes the next one. 0 picks free ports for both.
    /// The console's; 0 picks a free one, and `Off` opens none. The keyboard-shortcut check of the client talks to
    /// 28792 unless it is told another, so the default leaves that port to a server started for it.
    int AdminPort = 28790;
    static constexpr int Off = -1;
    uint64_t Seed = 1;
    int StackCap = 99;  ///< The largest amount in one bag entry.
    /// Console lines run once at start-up, in order, before any player can come in.
    std::vector<std::string> Commands;
    /// The web side: distribution site, sign-in, relay and feedback portal. -1 leaves it off; 0 picks a free port.
    int WebPort = -1;
    bool WebTls = false;
    Path Site;  ///< the published content tree that the site serves
    /// The voice relay's UDP port; its mock control takes the next one. 0 picks a free pair.
    int VoicePort = 0;
    bool VoiceMock = false;  ///< The relay echoes each player's own voice, as the self-test's mock relay does.
    int VoiceLoss = 0;       ///< Percent of the relay's datagrams lost each way, with duplicates and swaps.
    /// The field works other than class change: mining, miners, towers and traps. On unless ZQ_FEATURE_FIELD is "0";
    /// the last of -zqField and -zqNoField decides over that.
    bool Field = true;
    /// The operators' settings: streamers and badges by character name. Empty: settings.json in the state folder,
    /// which need not exist.
    Path Settings;
    /// The race currency that a new character starts with.
    uint32_t StartMoney = 1000;
    /// How many times its worth a monster's pouch of money holds: 1 as the sample game plays. More lets a test or a
    /// tour earn the dear goods by hunting in a short run, as the ship's pace shortens its timetable.
    uint32_t LootMoney = 1;
    /// How many times its experience a kill brings: 1 as the sample game plays. More lets a test or a tour reach the
    /// level of the dear goods (a battle unit's rounds) by hunting in a short run.
    int KillExp = 1;
    /// The minute of the day at which the airship's timetable stands when the server starts; -1 follows the local
    /// time of day, as the client's picture of the ship does.
    int ShipMinute = -1;
    /// Timetable seconds that pass in one second; 0 leaves the ship to the console's `/ship step`. Anything but 1 is
    /// for tests and tours: the client's picture of the ship then no longer matches where the server has it.
    int ShipPace = 1;
    /// Summoning animus companions. On unless ZQ_FEATURE_ANIMUS is "0" or -zqNoAnimus is given, as the client does.
    bool Animus = true;
    /// How often the race leader election runs, in seconds: a day unless told otherwise; 0 leaves it to the console.
    int ElectionEvery = 86400;
    /// How often the stand-in books a guild battle and fights it, in seconds; 0 leaves the battles to the console.
    int GuildBattleEvery = 86400;
    /// How often the mutants march on a race's headquarters, in seconds; 0 leaves the event to the console.
    int HqDefenceEvery = 86400;
    /// How far into their first period the three schedules above stand when the server starts, in seconds: each
    /// holds its event in the second half of a period, so with a period of an hour 1500 brings the first of them five
    /// minutes after start-up. 0 by default.
    int EventsAhead = 0;
    /// How long after a strike is announced its missile flies, in seconds: when the countdown that the other races'
    /// clients run from the announcement ends. Anything else is for tests that hold a strike: the countdown then no
    /// longer ends with the missile.
    int StrikeAfter = ZqNuclear::CountdownSec;
    /// How many accounts one address may make in ten minutes, by a game login or a sign-in on the site; 0 sets no
    /// bound.
    int NewAccounts = 20;
    /// What the site's bug reports may take on the disk in all, and what they must leave free there, in MiB.
    uint64_t ReportSpaceMiB = 2048;
    uint64_t ReportFreeMiB = 1024;

    /// Throws `std::invalid_argument` with the usage for anything it does not understand.
    static ServerOptions Parse(std::span<const std::string> arguments, const Path& programFolder);
};

}  // namespace zq
