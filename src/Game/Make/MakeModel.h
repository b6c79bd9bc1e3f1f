#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Game/Make/ZqMake.h"

namespace zq {

class Step3Model;
struct InvItem;

/// The make window: the tool that opened it, the tabs of recipes, the chosen recipe with its material lines and the
/// stacks that pay for it, and the make request in flight. The controller keeps one per character model.
class MakeModel {
public:
    static constexpr double PendingTimeout = 10.0;

    explicit MakeModel(Step3Model* character) : _s(character) {}

    int32_t OpenWith(const InvItem* tool);
    void Rebuild();
    void SelectTab(int t);
    void SetPage(int p);
    bool Pick(int slot);
    bool Compute();
    void ClearRecipe();
    void Close();
    bool Busy(double now);
    bool Make(double now);
    void OnResult(int code);
    void Consume(uint16_t serial, int32_t amount);
    int MasteryLevel(int kind) const;
    void Tick();

    const std::vector<const MakeRecipe*>* TabList() const;
    int Pages() const;
    const MakeRecipe* At(int slot) const;

    bool Open = false;
    bool LeonOpen = false;
    int Kind = -1;
    uint16_t ToolSerial = 0xFFFF;
    int Tab = 0;
    int Page = 0;
    int Selected = -1;
    const MakeRecipe* Recipe = nullptr;
    std::array<MakeLine, ZqMake::Lines> Lines{};
    ZqMake::Stacks Entries;
    bool CanMake = false;
    bool Pending = false;
    double PendingSince = -1;
    std::vector<std::vector<const MakeRecipe*>> Lists;
    int ListLevel = -1;
    int32_t Requests = 0, Results = 0, Made = 0, Failed = 0, Refusals = 0, Opens = 0;
    int LastResult = -1;

    Hook<bool(ByteView frame)> Send{"MakeModel.Send"};
    Hook<void(const std::string&)> Say{"MakeModel.Say"};
    Hook<void(int32_t sound)> Sound{"MakeModel.Sound"};
    Hook<std::vector<int32_t>()> Classes{"MakeModel.Classes"};
    Hook<int()> CurrentBag{"MakeModel.CurrentBag"};
    Hook<bool(const InvItem&)> Skip{"MakeModel.Skip"};

private:
    void SayText(const std::string& text) const {
        if (Say) Say(text);
    }

    // One request on the wire: the stacks it carried and the serials held when it went out. The server answers
    // in order, so each answer belongs to the oldest request still waiting, also after a pending mark timed out
    // and a second request followed.
    struct Sent {
        ZqMake::Stacks Materials;
        std::set<uint16_t> Before;
    };

    const InvItem* NewItem(const Sent& sent) const;

    Step3Model* _s;
    std::deque<Sent> _sent;
};

}  // namespace zq
