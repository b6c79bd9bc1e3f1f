#pragma once

#include <functional>
#include <map>
#include <memory>

#include "App/Registry/Names.h"
#include "App/Registry/RankedChain.h"
#include "Game/World/WorldEntity.h"

namespace zq {

/// Actions by name, shared by keys, touch, the gamepad, menus and tours. The controller owns the registry.
class CommandRegistry {
public:
    /// Takes the command's argument and answers whether it did something.
    using Action = std::function<bool(int)>;

    /// A later command of the same name replaces an earlier one while it lives.
    Subscription Add(Command name, Action action) {
        auto link = std::make_shared<Entry>(std::move(action));
        _commands[name] = link;
        return Subscription(link);
    }

    /// False when no command of that name is signed in, or when it did nothing.
    bool Run(Command name, int argument = 0) const {
        const auto found = _commands.find(name);
        if (found == _commands.end() || !found->second->Connected) return false;
        const auto held = found->second;  // the command may remove itself
        return held->Run(argument);
    }

    bool Has(Command name) const {
        const auto found = _commands.find(name);
        return found != _commands.end() && found->second->Connected;
    }

private:
    struct Entry : Subscription::Link {
        explicit Entry(Action action) : Run(std::move(action)) {}
        Action Run;
    };

    std::map<Command, std::shared_ptr<Entry>> _commands;
};

/// Who takes a click or a key first: the first interceptor that answers true takes it.
enum class InterceptRank : int { Modal, Aim, Placement, Hud, World };

/// Questions that several features answer, such as whether a cast is pending: a question is true when any answer that
/// is signed in to it is, so a question that nobody answers yet is false.
class QueryRegistry {
public:
    using Answer = std::function<bool()>;

    Subscription Add(Query question, Answer answer) { return _questions[question].Add(0, std::move(answer)); }
    bool Any(Query question) const {
        const auto found = _questions.find(question);
        return found != _questions.end() && found->second.Walk([](int, const Answer& answer) { return answer(); });
    }
    /// Whether anything answers the question now.
    bool Has(Query question) const {
        const auto found = _questions.find(question);
        return found != _questions.end() && found->second.Count() > 0;
    }

private:
    std::map<Query, RankedChain<int, Answer>> _questions;
};

class InputInterceptors {
public:
    using Take = std::function<bool()>;

    Subscription Add(InterceptRank rank, Take take) { return _chain.Add(rank, std::move(take)); }
    bool Offer() const {
        return _chain.Walk([](InterceptRank, const Take& take) { return take(); });
    }
    /// Offers a click on an entity, which the interceptors read from `Clicked` while it is offered; `ctrl` is a
    /// click with the Ctrl key held or a long press.
    bool Offer(const EntityRef& entity, bool ctrl = false) {
        Clicked = entity;
        ClickedCtrl = ctrl;
        const bool taken = Offer();
        Clicked.reset();
        ClickedCtrl = false;
        return taken;
    }

    /// The entity of the click being offered; none for a click on the ground.
    EntityRef Clicked;
    bool ClickedCtrl = false;

private:
    RankedChain<InterceptRank, Take> _chain;
};

}  // namespace zq
