#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Game/Combine/ZqCombine.h"

namespace zq {

class Step3Model;
struct InvItem;

/// The combine window and the result window after it: the five material slots, the recipe found for them, the
/// combining animation, the pending request and the result the player picks from. Sends and speaks through the
/// functions it is given. A request that waits longer than `PendingTimeout` for its answer stops blocking the window;
/// an answer that comes after that is still taken as it is, since the server acted on the request: a success opens
/// the result view, a refusal says its text. Answers come in the order of the requests, so a late answer to an older
/// request leaves a newer one pending, and a success that comes while a paid result is still open waits behind it.
class CombineModel {
public:
    static constexpr double PendingTimeout = 10;

    struct Slot {
        std::shared_ptr<const InvItem> Item;
        int32_t Amount = 0;
    };

    explicit CombineModel(const Step3Model* character) : _s(character) {}

    bool Busy(double now) const {
        return (Pending && now - PendingSince <= PendingTimeout) || (AnimUntil >= 0 && now < AnimUntil);
    }
    void OpenWindow();
    void CloseWindow();
    void Clear();
    int Filled() const;
    bool Holds(const InvItem& item) const;
    /// 0 when placed, -1 when refused without a word, else the refusal's text id.
    int32_t Put(int i, std::shared_ptr<const InvItem> item, int32_t amount, double now);
    bool Take(int i, double now);
    void Validate();
    std::vector<CombineMat> Mats() const;
    int64_t Search();
    void StartAnim(double now);
    void Tick(double now);
    /// An answer came: `Answered` and then `Deliver`.
    void OnResult(const std::optional<CombineResult>& r);
    /// Counts an answer; the request pending is over once every request sent has its answer.
    void Answered();
    /// Says a refusal, or opens a success, or queues it behind the result still open.
    void Deliver(const std::optional<CombineResult>& r);
    int SelectedCount() const;
    bool Toggle(int i);
    /// False when the answer could not be sent (the result stays open) or when the window is not opened again.
    bool Accept(bool again);

    std::array<std::optional<Slot>, ZqCombine::Slots> Slots;
    bool Open = false;
    bool ResultOpen = false;
    std::optional<CombineResult> Result;
    int32_t Recipe = -1;
    double AnimUntil = -1;
    bool Pending = false;
    double PendingSince = 0;
    /// Requests sent whose answer has not come yet, timed out or not.
    int32_t Unanswered = 0;
    /// Successes that came while another result was open, oldest first; each opens when the one before is accepted.
    std::deque<CombineResult> Queued;
    /// Requests whose answer did not come within `PendingTimeout`.
    int32_t TimedOut = 0;
    int32_t Requests = 0;
    int32_t Results = 0;
    int32_t Accepts = 0;
    int32_t Refusals = 0;
    uint8_t LastError = 0;
    Hook<bool(ByteView frame)> Send{"CombineModel.Send"};
    Hook<void(int32_t text, bool box, int32_t code)> Say{"CombineModel.Say"};

private:
    const Step3Model* _s;
};

}  // namespace zq
