#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "App/Registry/RankedChain.h"

namespace zq {

/// Actions by name, shared by keys, touch, the gamepad, menus and tours. The controller owns the registry.
class CommandRegistry {
public:
    using Action = std::function<void()>;

    /// A later command of the same name replaces an earlier one while it lives.
    Subscription Add(std::string name, Action action) {
        auto link = std::make_shared<Command>(std::move(action));
        _commands[std::move(name)] = link;
        return Subscription(link);
    }

    /// False when no command of that name is signed in.
    bool Run(std::string_view name) const {
        const auto found = _commands.find(name);
        if (found == _commands.end() || !found->second->Connected) return false;
        const auto held = found->second;  // the command may remove itself
        held->Run();
        return true;
    }

    bool Has(std::string_view name) const {
        const auto found = _commands.find(name);
        return found != _commands.end() && found->second->Connected;
    }

private:
    struct Command : Subscription::Link {
        explicit Command(Action action) : Run(std::move(action)) {}
        Action Run;
    };

    std::map<std::string, std::shared_ptr<Command>, std::less<>> _commands;
};

/// Who takes a click or a key first: the first interceptor that answers true takes it.
enum class InterceptRank : int { Modal, Aim, Placement, Hud, World };

/// Questions that several features answer, such as "is a cast pending?": a question is true when any answer that
/// is signed in to it is, so a question that nobody answers yet is false.
class QueryRegistry {
public:
    using Answer = std::function<bool()>;

    Subscription Add(std::string question, Answer answer) {
        return _questions[std::move(question)].Add(0, std::move(answer));
    }
    bool Any(std::string_view question) const {
        const auto found = _questions.find(question);
        return found != _questions.end() && found->second.Walk([](int, const Answer& answer) { return answer(); });
    }

private:
    std::map<std::string, RankedChain<int, Answer>, std::less<>> _questions;
};

class InputInterceptors {
public:
    using Take = std::function<bool()>;

    Subscription Add(InterceptRank rank, Take take) { return _chain.Add(rank, std::move(take)); }
    bool Offer() const {
        return _chain.Walk([](InterceptRank, const Take& take) { return take(); });
    }

private:
    RankedChain<InterceptRank, Take> _chain;
};

}  // namespace zq
