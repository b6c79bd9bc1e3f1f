/*
 * Turns the command line into `ServerOptions`. Defaults come first, then two environment
 * variables, then the arguments from left to right, so a later source overrides an earlier one.
 * Bad input throws `std::invalid_argument` with the usage text at its end, and no options are
 * returned.
 */
#include "server/Core/ServerOptions.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>

#include "Base/Format.h"

namespace zq {
namespace {

// Both bounds are allowed values. `T` follows from the bounds, so plain literals read an `int`,
// and the wider or unsigned options name their type.
template <class T>
T ReadNumber(std::string_view name, std::string_view text, T low, T high) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // `from_chars` stops at the first character that does not belong: "80x" parses as 80 but
    // leaves `end` short of the text, and is refused. Empty text, a leading space or plus sign,
    // and a number too big for `T` are refused as well.
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
        throw std::invalid_argument(
            Format("{0}: not a number from {1} to {2}: {3}\n{4}", name, low, high, text, ServerOptions::Usage));
    }
    return value;
}

}  // namespace

ServerOptions ServerOptions::Parse(std::span<const std::string> arguments, const Path& programFolder) {
    // Both folders start from the program's own, so `--data` alone leaves the state folder where
    // it was.
    ServerOptions options{.Data = programFolder, .State = programFolder / "ServerState"};
    const char* field = std::getenv("ZQ_FEATURE_FIELD");
    // Only the exact text "0" turns this off; unset, empty or "false" leaves it on.
    options.Field = !field || std::string_view(field) != "0";
    const char* animus = std::getenv("ZQ_FEATURE_ANIMUS");
    options.Animus = !animus || std::string_view(animus) != "0";
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Switches take no value, so they are handled before the check for one and may stand last.
        if (name == "-zqField" || name == "-zqNoField") {
            options.Field = name == "-zqField";
            continue;
        }
        // No switch turns this back on, so either the variable or this argument is enough to keep
        // it off.
        if (name == "-zqNoAnimus") {
            options.Animus = false;
            continue;
        }
        if (i + 1 == arguments.size()) throw std::invalid_argument(Format("{0}: needs a value\n{1}", name, Usage));
        // The next argument is taken as it stands, even if it looks like an option: `--state
        // --port` names a folder "--port".
        const std::string& value = arguments[++i];
        if (name == "--data") {
            options.Data = value;
        } else if (name == "--state") {
            options.State = value;
        } else if (name == "--port") {
            options.Port = ReadNumber(name, value, 0, 65534);
        } else if (name == "--admin-port") {
            // A word is needed here because the range admits no negative port, the kind for which
            // `Network::Bind` opens no console.
            options.AdminPort = value == "off" ? Off : ReadNumber(name, value, 0, 65535);
        } else if (name == "--seed") {
            options.Seed = ReadNumber<uint64_t>(name, value, 0, UINT64_MAX);
        } else if (name == "--web-port") {
            options.WebPort = ReadNumber(name, value, 0, 65535);
        } else if (name == "--web-tls") {
            options.WebTls = ReadNumber(name, value, 0, 1) == 1;
        } else if (name == "--site") {
            options.Site = value;
        } else if (name == "--voice-port") {
            options.VoicePort = ReadNumber(name, value, 0, 65534);
        } else if (name == "--voice-mock") {
            options.VoiceMock = ReadNumber(name, value, 0, 1) == 1;
        } else if (name == "--voice-loss") {
            options.VoiceLoss = ReadNumber(name, value, 0, 50);
        } else if (name == "--election-every") {
            // The ceiling is 2,678,400, which is 31 days in seconds; 0 is allowed, and a
            // `PeriodClock` given 0 does not run.
            options.ElectionEvery = ReadNumber(name, value, 0, 31 * 86400);
        } else if (name == "--guild-battle-every") {
            options.GuildBattleEvery = ReadNumber(name, value, 0, 31 * 86400);
        } else if (name == "--hq-defence-every") {
            options.HqDefenceEvery = ReadNumber(name, value, 0, 31 * 86400);
        } else if (name == "--events-ahead") {
            options.EventsAhead = ReadNumber(name, value, 0, 31 * 86400);
        } else if (name == "--strike-after") {
            options.StrikeAfter = ReadNumber(name, value, 1, 86400);
        } else if (name == "--new-accounts") {
            options.NewAccounts = ReadNumber(name, value, 0, 1'000'000);
        } else if (name == "--report-space") {
            // The ceiling of 2^30 MiB is 2^50 bytes, so the size in bytes still fits in 64 bits.
            options.ReportSpaceMiB = ReadNumber<uint64_t>(name, value, 1, uint64_t{1} << 30);
        } else if (name == "--report-free") {
            options.ReportFreeMiB = ReadNumber<uint64_t>(name, value, 0, uint64_t{1} << 30);
        } else if (name == "--command") {
            // Repeats add up here in the order given, whereas a repeated option elsewhere replaces
            // the earlier value.
            options.Commands.push_back(value);
        } else if (name == "--settings") {
            options.Settings = value;
        } else if (name == "--start-money") {
            options.StartMoney = ReadNumber<uint32_t>(name, value, 0, 2'000'000'000);
        } else if (name == "--loot-money") {
            options.LootMoney = ReadNumber<uint32_t>(name, value, 1, 10'000);
        } else if (name == "--kill-exp") {
            options.KillExp = ReadNumber(name, value, 1, 10'000);
        } else if (name == "--ship-time") {
            // The ceiling is 1439, the last minute of a day counted from 0.
            options.ShipMinute = ReadNumber(name, value, 0, 24 * 60 - 1);
        } else if (name == "--ship-pace") {
            options.ShipPace = ReadNumber(name, value, 0, 3600);
        } else if (name == "--stack-cap") {
            options.StackCap = ReadNumber(name, value, 1, 65535);
        } else {
            throw std::invalid_argument(Format("unknown option {0}\n{1}", name, Usage));
        }
    }
    return options;
}

}  // namespace zq
