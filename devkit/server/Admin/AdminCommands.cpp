/*
 * Keeps the console's commands in a sorted map and runs a typed line against it. Execute splits
 * the line, finds the longest registered verb at its start and passes the remaining words to that
 * handler. Handlers read them through AdminArguments, whose exceptions Execute turns into an error
 * reply with the usage.
 */
#include "server/Admin/AdminCommands.h"

#include <charconv>
#include <stdexcept>

#include "Base/Format.h"

namespace zq {

void AdminCommands::Add(const std::string& verb, std::string help, Handler handler) {
    if (!_commands.try_emplace(verb, Command{std::move(help), std::move(handler)}).second) {
        throw std::logic_error("two console commands " + verb);
    }
}

std::vector<std::string> AdminCommands::Split(std::string_view line) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start < line.size()) {
        // Without a further space, find gives npos and the minimum makes it the line's end.
        // Repeated spaces yield empty stretches, which are skipped.
        const size_t end = std::min(line.find(' ', start), line.size());
        if (end > start) words.emplace_back(line.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

std::string AdminCommands::Execute(const std::string& line) {
    const std::vector<std::string> words = Split(line);
    if (words.empty() || words[0] == "help") {
        std::string reply;
        for (const auto& [verb, command] : _commands)
            reply += Format("{0} {1}\n", verb, command.Help);
        return reply;
    }
    // The longest verb that the line begins with wins, so "/gm as" goes before "/gm".
    for (size_t count = std::min<size_t>(words.size(), 3); count > 0; --count) {
        std::string verb = words[0];
        for (size_t i = 1; i < count; ++i)
            verb += " " + words[i];
        const auto found = _commands.find(verb);
        if (found == _commands.end()) continue;
        try {
            // The handler gets a view into `words`, which is valid only during the call.
            return found->second.Handle(Words(words).subspan(count));
        } catch (const std::exception& error) {
            return Format("error: {0}\nusage: {1} {2}", error.what(), verb, found->second.Help);
        }
    }
    return Format("error: unknown command {0}", words[0]);
}

const std::string& AdminArguments::Word(AdminCommands::Words words, size_t at) {
    // Positions count from 0 in code and from 1 in the message.
    if (at >= words.size()) throw std::invalid_argument(Format("argument {0} is missing", at + 1));
    return words[at];
}

int AdminArguments::Int(AdminCommands::Words words, size_t at) {
    const std::string& word = Word(words, at);
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character that does not fit, so the end is checked too: "12x"
    // and "2.5" are refused instead of being read as 12 and 2.
    if (error != std::errc{} || end != word.data() + word.size()) throw std::invalid_argument("not a number: " + word);
    return value;
}

float AdminArguments::Float(AdminCommands::Words words, size_t at) {
    const std::string& word = Word(words, at);
    float value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size()) throw std::invalid_argument("not a number: " + word);
    return value;
}

}  // namespace zq
