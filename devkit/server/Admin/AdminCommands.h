#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace zq {

/// The console's commands by their leading words. A handler gets the words that follow them and answers with the
/// reply's lines. The server owns it; features add their commands when they are made.
class AdminCommands {
public:
    using Words = std::span<const std::string>;
    using Handler = std::function<std::string(Words arguments)>;

    /// `verb` is one or more words, such as "/player give". Throws `std::logic_error` when it is taken.
    void Add(const std::string& verb, std::string help, Handler handler);

    /// Runs one console line. Never throws: a failure is the reply.
    std::string Execute(const std::string& line);

    static std::vector<std::string> Split(std::string_view line);

private:
    struct Command {
        std::string Help;
        Handler Handle;
    };

    std::map<std::string, Command> _commands;
};

/// The two forms of naming a player: a name in "/gm as", an index elsewhere.
struct AdminArguments {
    static int Int(AdminCommands::Words words, size_t at);
    static float Float(AdminCommands::Words words, size_t at);
    static const std::string& Word(AdminCommands::Words words, size_t at);
};

}  // namespace zq
