#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "View/World/FxPort.h"

namespace zq {

/// A running effect that ends when the test says so.
struct FakeRun final : FxRun {
    std::string Script;
    bool Loop = false;
    float Scale = 1;
    bool Alive = true;
    bool Stopped = false;
    /// The scene object it plays on, when the test gives it one.
    NodeHandle Node;

    bool Running() const override { return Alive; }
    NodeHandle Object() const override { return Node; }
    void Stop() override {
        Alive = false;
        Stopped = true;
    }
};

/// Stands in for the effects runtime: a magic list by id and a record of every effect started.
struct FakeFx {
    std::map<uint32_t, std::string> List;
    std::vector<std::shared_ptr<FakeRun>> Runs;
    bool Refuse = false;

    std::optional<std::string> ScriptOf(uint32_t id) const {
        const auto found = List.find(id);
        return found == List.end() ? std::nullopt : std::optional(found->second);
    }
    FxRunPtr Start(const std::string& script, bool loop = false, float scale = 1) {
        if (Refuse) return nullptr;
        auto run = std::make_shared<FakeRun>();
        run->Script = script;
        run->Loop = loop;
        run->Scale = scale;
        Runs.push_back(run);
        return run;
    }
    int Alive() const {
        int alive = 0;
        for (const auto& run : Runs)
            alive += run->Alive;
        return alive;
    }
};

}  // namespace zq
